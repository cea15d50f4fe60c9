#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A row of illuminated key switches, one per option of a parameter whose plain
    values are the option indices (a choice parameter).

    A press and release on the same option sets the parameter to that option's
    index as one complete gesture (nothing is sent when it already has it); the
    parameter's value lights the matching key. The options are laid out centred,
    each at most maxOptionWidth and at least 10 pixels wide, gap pixels apart;
    half the gap widens each option's hit area on both sides. A disabled row draws
    at 45 % opacity and ignores clicks. Each option may carry its own tooltip; an
    option without one shows the row's own tooltip (setTooltip).

    Initial values: the labels given, no per-option tooltips, the lit colour
    0xfff4a63a (the amber of the kit's IN key), no alert option, gap 4,
    maxOptionWidth 60; the selected option comes from the parameter at once. The
    attachment has no undo manager unless one is passed.

    The setters for labels, gap and maximum width lay the row out again and
    repaint; the colour setters repaint.

    The parameter must outlive the row.

    Thread safety: message thread only; host changes reach the row through the
    attachment on the message thread.
*/
class AvChoiceRow : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    AvChoiceRow (juce::RangedAudioParameter& parameter, juce::StringArray labels,
                 juce::UndoManager* undoManager = nullptr);
    ~AvChoiceRow() override;

    void setLabels (const juce::StringArray& newLabels);
    void setOptionTooltips (const juce::StringArray& newTooltips);
    void setOnColour (juce::Colour newColour);

    /** Draws this option in theme::clipRed; an index that matches no option disables this. */
    void setAlertIndex (int index);

    void setGap (int newGap);
    void setMaxOptionWidth (int newMaxWidth);

    /** The index of the option at a point in component coordinates, −1 if none. */
    int getOptionAt (juce::Point<int> position) const;

    const juce::Array<juce::Rectangle<int>>& getOptionBounds() const noexcept { return optionBounds; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getHoverIndex() const noexcept { return hoverIndex; }
    int getPressedIndex() const noexcept { return pressedIndex; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    void parameterChanged (float value);

    juce::StringArray labels;
    juce::StringArray tooltips;
    juce::Colour colour { 0xfff4a63a };
    int alertIndex = -1;
    int selectedIndex = -1;
    int hoverIndex = -1;
    int pressedIndex = -1;
    int maxOptionWidth = 60;
    int gap = 4;
    juce::Array<juce::Rectangle<int>> optionBounds;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvChoiceRow)
};
