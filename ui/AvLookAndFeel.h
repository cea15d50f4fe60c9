#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look-and-feel of the kit's editors: a warm dark colour scheme with the kit's
    orange accent and fonts, and its own drawing of tooltips, the window's corner
    resizer, text buttons, labels, combo boxes and popup menus. Every text it draws or
    hands on to JUCE is repaired for double UTF-8 encoding first.

    A text button draws in the colour given by its "onColour" property (hexadecimal
    ARGB) when toggled on, else in the kit's accent.

    The editor owns one; it must outlive every component that uses it.
    Message thread only.
*/
class AvLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AvLookAndFeel();

    /** The tooltip's text, repaired, centred, in the default sans-serif font bold at 13,
        wrapped into balanced lines at most 400 px wide. */
    static juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvLookAndFeel)
};
