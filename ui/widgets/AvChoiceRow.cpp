/*
 * Drives a row of key switches from a parameter attachment. The attachment's callback stores the
 * rounded value as the lit index. resized splits the width into centred option rectangles, the
 * mouse handlers track hover and press against those rectangles, and paint hands each rectangle to
 * the key-switch painter. Every index is matched against optionBounds, so the setters that change
 * labels, gap or width call resized to rebuild it.
 */
#include "ui/widgets/AvChoiceRow.h"

#include "ui/kit/ControlPainters.h"
#include "ui/kit/Theme.h"

AvChoiceRow::AvChoiceRow (juce::RangedAudioParameter& parameter, juce::StringArray initialLabels,
                          juce::UndoManager* undoManager)
    : labels (std::move (initialLabels)),
      attachment (
          parameter, [this] (float value) {
              parameterChanged (value);
          },
          undoManager)
{
    // Pulls the parameter's current value through parameterChanged, so the right key is lit before
    // the first paint.
    attachment.sendInitialUpdate();
}

AvChoiceRow::~AvChoiceRow() = default;

//==============================================================================
void AvChoiceRow::setLabels (const juce::StringArray& newLabels)
{
    labels = newLabels;
    resized();
    repaint();
}

void AvChoiceRow::setOptionTooltips (const juce::StringArray& newTooltips)
{
    tooltips = newTooltips;
}

void AvChoiceRow::setOnColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void AvChoiceRow::setAlertIndex (int index)
{
    alertIndex = index;
    repaint();
}

void AvChoiceRow::setGap (int newGap)
{
    gap = newGap;
    resized();
    repaint();
}

void AvChoiceRow::setMaxOptionWidth (int newMaxWidth)
{
    maxOptionWidth = newMaxWidth;
    resized();
    repaint();
}

void AvChoiceRow::parameterChanged (float value)
{
    // Rounding turns the plain value into an option index. An index with no matching rectangle
    // lights no key, because paint only compares it with the options that exist.
    const auto index = juce::roundToInt (value);

    if (index != selectedIndex)
    {
        selectedIndex = index;
        repaint();
    }
}

//==============================================================================
void AvChoiceRow::resized()
{
    optionBounds.clearQuick();
    const int n = labels.size();

    // With no labels the row stays empty, and getOptionAt returns −1 everywhere.
    if (n == 0)
        return;

    const int width = getWidth();
    const int gaps = (n - 1) * gap;
    // Example: width 200, three options, gap 4. The gaps total 8, w = 192/3 = 64 is clamped to 60,
    // and x = 100 − 188/2 = 6, so the options start at 6, 70 and 134.
    int w = (width - gaps) / n;
    w = juce::jmin (w, maxOptionWidth);
    w = juce::jmax (w, 10);

    int x = width / 2 - (w * n + gaps) / 2;

    for (int i = 0; i < n; ++i)
    {
        optionBounds.add ({ x, 0, w, getHeight() });
        x += w + gap;
    }
}

int AvChoiceRow::getOptionAt (juce::Point<int> position) const
{
    // Widening each option by half the gap closes the dead zone between keys; with gap 4 each hit
    // area reaches 2 px further on both sides. The first option that matches wins.
    const int half = gap / 2;

    for (int i = 0; i < optionBounds.size(); ++i)
        if (optionBounds.getReference (i).expanded (half, 0).contains (position))
            return i;

    return -1;
}

//==============================================================================
void AvChoiceRow::mouseMove (const juce::MouseEvent& e)
{
    const auto i = getOptionAt (e.getPosition());

    if (i != hoverIndex)
    {
        hoverIndex = i;
        repaint();
    }
}

void AvChoiceRow::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    // Clears hover and press, so no key stays highlighted after the mouse leaves.
    pressedIndex = -1;
    repaint();
}

void AvChoiceRow::mouseDown (const juce::MouseEvent& e)
{
    pressedIndex = getOptionAt (e.getPosition());
    repaint();
}

void AvChoiceRow::mouseUp (const juce::MouseEvent& e)
{
    const auto i = getOptionAt (e.getPosition());

    // Only a release over the same option that was pressed counts; sliding to another key cancels
    // the press.
    if (i >= 0 && i == pressedIndex && isEnabled())
        attachment.setValueAsCompleteGesture ((float) i);

    pressedIndex = -1;
    repaint();
}

juce::String AvChoiceRow::getTooltip()
{
    auto i = hoverIndex;

    // If no mouseMove has set a hover index yet, the option is looked up from the current mouse
    // position.
    if (i < 0)
        i = getOptionAt (getMouseXYRelative());

    if (i >= 0 && i < tooltips.size())
        return tooltips[i];

    // Options beyond the end of the tooltip list fall back to the row's own tooltip.
    return juce::SettableTooltipClient::getTooltip();
}

//==============================================================================
void AvChoiceRow::paint (juce::Graphics& g)
{
    // Restores the context at the end, because the key-switch painter leaves colour and fill
    // changed.
    juce::Graphics::ScopedSaveState state (g);

    // A transparency layer dims everything the painter draws; an opacity set on the
    // context would be replaced by the painter's first colour.
    const bool dimmed = ! isEnabled();

    if (dimmed)
        g.beginTransparencyLayer (0.45f);

    // The alert index replaces only the colour; lit, hover and pressed states still come from
    // their own indices.
    for (int i = 0; i < optionBounds.size(); ++i)
        draw::keySwitch (g, optionBounds.getReference (i).toFloat().reduced (0.5f),
                         i == alertIndex ? theme::clipRed : colour,
                         i == selectedIndex, i == hoverIndex, i == pressedIndex,
                         labels[i]);

    if (dimmed)
        g.endTransparencyLayer();
}
