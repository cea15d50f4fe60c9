/*
 * Stores a label, a key colour and a lit flag. AvKeyBase's clicks reach onClick, and paint() uses
 * the shared key painter.
 */
#include "ui/widgets/AvPushButton.h"

AvPushButton::AvPushButton (juce::String labelText, juce::Colour keyColour)
    : label (std::move (labelText)),
      colour (keyColour)
{
}

AvPushButton::~AvPushButton() = default;

void AvPushButton::setLit (bool shouldBeLit)
{
    // No repaint when unchanged.
    if (isLit == shouldBeLit)
        return;

    isLit = shouldBeLit;
    repaint();
}

void AvPushButton::keyClicked()
{
    if (onClick)
        onClick();
}

void AvPushButton::paint (juce::Graphics& g)
{
    paintKey (g, colour, isLit, label);
}
