/*
 * Implements the kit's look-and-feel. The constructor sets a dark colour scheme and then overrides
 * the colours of individual widgets from a table. The overrides draw tooltips, the corner resizer,
 * text buttons, combo boxes, labels and popup menus, or adjust them before delegating to JUCE's
 * LookAndFeel_V4 or LookAndFeel_V2. Every text passes through repairDoubleEncodedUtf8 before it is
 * drawn or handed on. Tooltip sizing and tooltip drawing both call layoutTooltipText, so the
 * window they measure matches the text they paint.
 */
#include "ui/AvLookAndFeel.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/TextRepair.h"
#include "ui/kit/Theme.h"

namespace
{
    const juce::Colour lightText { 0xffe9e8e6 };
    const juce::Colour darkField { 0xff14110f };
    const juce::Colour menuFill { 0xff211d1a };
    const juce::Colour frameLine { 0xff3e3a36 };
    const juce::Colour popoverFill { 0xff2a2622 };
}

AvLookAndFeel::AvLookAndFeel()
{
    setColourScheme ({ theme::background,      // windowBackground
                       darkField,              // widgetBackground
                       menuFill,               // menuBackground
                       frameLine,              // outline
                       lightText,              // defaultText
                       frameLine,              // defaultFill
                       juce::Colours::white,   // highlightedText
                       theme::accent,          // highlightedFill
                       lightText });           // menuText

    // Shared by the tooltip outline and the text editor's selection highlight.
    const auto accentHaze = theme::accent.withAlpha (0.35f);

    // Applied after setColourScheme(), so these IDs take these values over whatever the scheme
    // gave them.
    const std::pair<int, juce::Colour> table[] = {
        { juce::Slider::rotarySliderFillColourId, theme::accent },
        { juce::Slider::rotarySliderOutlineColourId, theme::outline },
        { juce::Slider::thumbColourId, juce::Colour (0xffcbcbce) },
        { juce::Slider::trackColourId, theme::accent },
        { juce::Slider::backgroundColourId, juce::Colour (0xff100e0c) },
        { juce::Slider::textBoxTextColourId, lightText },
        { juce::Slider::textBoxBackgroundColourId, darkField },
        { juce::Slider::textBoxOutlineColourId, frameLine },
        { juce::TextButton::buttonColourId, juce::Colour (0xff3a3a40) },
        { juce::TextButton::buttonOnColourId, theme::accent },
        { juce::TextButton::textColourOffId, lightText },
        { juce::TextButton::textColourOnId, juce::Colours::white },
        { juce::ToggleButton::textColourId, theme::textMuted },
        { juce::ToggleButton::tickColourId, theme::accent },
        { juce::Label::textColourId, lightText },
        { juce::Label::backgroundColourId, juce::Colour (0x00000000) },
        { juce::Label::outlineColourId, juce::Colour (0x00000000) },
        { juce::ComboBox::backgroundColourId, darkField },
        { juce::ComboBox::textColourId, lightText },
        { juce::ComboBox::outlineColourId, frameLine },
        { juce::ComboBox::arrowColourId, theme::accent },
        { juce::ComboBox::focusedOutlineColourId, theme::accent },
        { juce::PopupMenu::backgroundColourId, menuFill },
        { juce::PopupMenu::textColourId, lightText },
        { juce::PopupMenu::headerTextColourId, theme::textMuted },
        { juce::PopupMenu::highlightedBackgroundColourId, theme::accent },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::TooltipWindow::backgroundColourId, popoverFill },
        { juce::TooltipWindow::textColourId, lightText },
        { juce::TooltipWindow::outlineColourId, accentHaze },
        { juce::TextEditor::backgroundColourId, darkField },
        { juce::TextEditor::textColourId, lightText },
        { juce::TextEditor::highlightColourId, accentHaze },
        { juce::TextEditor::outlineColourId, frameLine },
        { juce::TextEditor::focusedOutlineColourId, theme::accent },
        { juce::CaretComponent::caretColourId, theme::accent },
        { juce::AlertWindow::backgroundColourId, popoverFill },
        { juce::AlertWindow::textColourId, lightText },
        { juce::AlertWindow::outlineColourId, frameLine },
        { juce::ResizableWindow::backgroundColourId, theme::background },
        { juce::ScrollBar::thumbColourId, theme::outline },
        { juce::BubbleComponent::backgroundColourId, theme::background },
        { juce::BubbleComponent::outlineColourId, frameLine },
    };

    for (auto& [id, colour] : table)
        setColour (id, colour);
}

//==============================================================================
juce::TextLayout AvLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (repairDoubleEncodedUtf8 (text), fonts::defaultSans (13.0f, true), colour);

    juce::TextLayout layout;
    // Lines are balanced within a 400 px wrap width, so a long tip becomes several lines of
    // similar length rather than one long line followed by a short one.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> AvLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    // Only the size matters here, so the colour is arbitrary; drawTooltip() lays out the same text
    // again to paint it.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Adds 14 px horizontally and 10 px vertically around the laid-out text, giving the rounded
    // card its margins.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 10.0f);

    // In the right half of the area the tip opens left of the pointer, otherwise 24 px to its
    // right. For example, with a 1920×1080 area, the pointer at (1500, 300) and w = 200, h = 30,
    // it goes to x = 1288, y = 306.
    const auto x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12
                                                                               : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6
                                                                                : screenPos.y + 6;

    // The final clamp keeps the whole tip inside the parent area, even when the offset would push
    // it past an edge.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void AvLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    // The card is filled without clearing the corners first, which is why the editor makes the
    // tooltip window non-opaque.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Inset by half a pixel so the 1 px stroke falls on pixel centres. The jmax calls guard
    // against a window smaller than a pixel.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 6.0f, 1.0f);

    // Drawn into the whole window; the layout's centred justification places the text inside the
    // padding that getTooltipBounds() added.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId)).draw (g, { 0.0f, 0.0f, w, h });
}

void AvLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // Nothing is drawn unless the pointer is over the resizer or dragging it.
    if (! (isMouseOver || isMouseDragging))
        return;

    g.setColour (juce::Colours::white.withAlpha (0.4f));

    // Draws a staircase of six dots on a 4 px pitch: three in the right column, two in the next
    // and one in the last, filling the bottom-right corner.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= 2 - i; ++j)
            g.fillEllipse ((float) (w - 4 - 4 * i), (float) (h - 4 - 4 * j), 1.8f, 1.8f);
}

//==============================================================================
void AvLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Two pixels are held back from each dimension for the drop shadow, the pressed offset and the
    // glow ring.
    const auto w = (float) juce::jmax (button.getWidth() - 2, 0);
    const auto h = (float) juce::jmax (button.getHeight() - 2, 0);
    const auto on = button.getToggleState();
    // Disabled buttons are drawn at 45% opacity throughout.
    const auto e = button.isEnabled() ? 1.0f : 0.45f;
    // The corner radius is 30% of the face height, capped at 5. A 10 px face gets 3, and anything
    // over about 17 px gets 5.
    const auto r = juce::jmin (0.3f * h, 5.0f);

    auto a = theme::accent;

    // The colour passed to this method is ignored. An "onColour" property, parsed as hexadecimal
    // ARGB by Colour::fromString, replaces the accent for the on state.
    if (auto* onColour = button.getProperties().getVarPointer ("onColour"))
        a = juce::Colour::fromString (onColour->toString());

    float oy = 2.0f;

    // A raised button casts a shadow and sits 1 px higher. A pressed one has no shadow and drops
    // to oy 2, so it appears pushed in.
    if (! shouldDrawButtonAsDown)
    {
        draw::softShadow (g, { 1.0f, 1.0f, w, h }, r, 0.3f * e, 2.5f, 1.5f);
        oy = 1.0f;
    }

    // The toggle state chooses between the accent gradient and a neutral grey gradient. The
    // pressed and hover states then shade whichever was chosen.
    auto top = on ? a.brighter (0.12f) : juce::Colour (0xff45454b);
    auto bottom = on ? a.darker (0.18f) : juce::Colour (0xff2c2c31);

    if (shouldDrawButtonAsDown)
    {
        top = top.darker (0.15f);
        bottom = bottom.darker (0.15f);
    }
    else if (shouldDrawButtonAsHighlighted)
    {
        top = top.brighter (0.08f);
        bottom = bottom.brighter (0.08f);
    }

    top = top.withMultipliedAlpha (e);
    bottom = bottom.withMultipliedAlpha (e);

    const juce::Rectangle<float> face (1.0f, oy, w, h);

    g.setGradientFill (juce::ColourGradient (top, 1.0f, oy, bottom, 1.0f, oy + h, false));
    g.fillRoundedRectangle (face, r);

    g.setColour (juce::Colours::white.withAlpha ((on ? 0.3f : 0.12f) * e));
    // A one-pixel top highlight, inset by the corner radius so it stays within the rounded
    // corners. It is brighter when the button is on.
    g.drawLine (r + 1.0f, oy + 1.0f, w + 1.0f - r, oy + 1.0f, 1.0f);

    g.setColour (on ? a.darker (0.5f).withAlpha (0.8f * e) : juce::Colours::black.withAlpha (0.5f * e));
    g.drawRoundedRectangle (face, r, 1.0f);

    if (on)
    {
        g.setColour (a.withAlpha (0.28f * e));
        // An outer ring 1.5 px beyond the face on each side marks the on state.
        g.drawRoundedRectangle ({ -0.5f, oy - 1.5f, juce::jmax (w + 3.0f, 0.0f), juce::jmax (h + 3.0f, 0.0f) },
                                r + 1.5f, 1.5f);
    }
}

juce::Font AvLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The size is 42% of the button height, clamped to 9 to 11. A 24 px button gets 10.08, a 40 px
    // one 11.
    return fonts::spaceMonoBold (juce::jlimit (9.0f, 11.0f, 0.42f * (float) buttonHeight));
}

void AvLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colour = button.getToggleState() ? juce::Colours::white : juce::Colour (0xffe4e4e8);
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto font = getTextButtonFont (button, button.getHeight());
    // Inset 4 px on each side and 1 px vertically; the text is fitted onto a single line with 0.8
    // as its horizontal-scale limit.
    const juce::Rectangle<int> area (4, 1, juce::jmax (button.getWidth() - 8, 0), juce::jmax (button.getHeight() - 2, 0));

    fonts::drawFittedText (g, repairDoubleEncodedUtf8 (button.getButtonText()), area, font,
                           juce::Justification::centred, 1, 0.8f);
}

//==============================================================================
juce::Font AvLookAndFeel::getAlertWindowTitleFont()
{
    return fonts::righteous (19.0f);
}

juce::Font AvLookAndFeel::getAlertWindowMessageFont()
{
    return fonts::defaultSans (14.0f, false);
}

//==============================================================================
void AvLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // A solid fill, then a faint one-pixel highlight along the top edge and an accent frame around
    // the whole menu.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (0, 0, width, 1);

    g.setColour (theme::accent.withAlpha (0.35f));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void AvLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                       bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Only the text is changed; the layout of ticks, submenus, icons and shortcuts is left to
    // LookAndFeel_V4.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                             repairDoubleEncodedUtf8 (text), repairDoubleEncodedUtf8 (shortcutKeyText),
                                             icon, textColour);
}

void AvLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName)
{
    // The header text is repaired, then drawn by LookAndFeel_V2's version rather than V4's.
    juce::LookAndFeel_V2::drawPopupMenuSectionHeader (g, area, repairDoubleEncodedUtf8 (sectionName));
}

juce::Font AvLookAndFeel::getPopupMenuFont()
{
    return fonts::defaultSans (13.0f, false);
}

//==============================================================================
void AvLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    // A one-pixel inset keeps the 1 px outline inside the component bounds.
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0));

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, 5.0f);

    draw::innerShadow (g, area, 5.0f, 0.5f, 4, 1);

    // Passing true to hasKeyboardFocus also counts focus held by the box's child components, such
    // as its editable label.
    g.setColour (box.findColour (box.hasKeyboardFocus (true) ? juce::ComboBox::focusedOutlineColourId
                                                             : juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area, 5.0f, 1.0f);

    // The arrow's centre sits 12 px in from the right of the inset area. A 100×24 box gives cx =
    // 87 and cy = 12. The triangle is 8 px wide and 5 px tall.
    const auto cx = 1.0f + area.getWidth() - 12.0f;
    const auto cy = 1.0f + area.getHeight() / 2.0f;

    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 1.0f : 0.4f));
    g.fillPath (arrow);
}

juce::Font AvLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return fonts::spaceMonoBold (11.0f);
}

//==============================================================================
void AvLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled even while the label is being edited.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
    {
        // While its text editor is open, the label is drawn by LookAndFeel_V2.
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));

    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // Allows as many lines as fit in the height, with at least one. A 40 px area with a 13 px font
    // allows 3 lines; a 10 px area still allows 1.
    const auto maxLines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

    fonts::drawFittedText (g, repairDoubleEncodedUtf8 (label.getText()), area, font,
                           label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());
}

juce::Font AvLookAndFeel::getLabelFont (juce::Label& label)
{
    // Returning the label's own font makes drawLabel() use whatever font each label was given.
    return label.getFont();
}
