#include "ui/widgets/AvPushButton.h"

#include "ui/kit/ControlPainters.h"

AvPushButton::AvPushButton (juce::String labelText, juce::Colour keyColour)
    : label (std::move (labelText)),
      colour (keyColour)
{
}

AvPushButton::~AvPushButton() = default;

void AvPushButton::setLit (bool shouldBeLit)
{
    if (isLit == shouldBeLit)
        return;

    isLit = shouldBeLit;
    repaint();
}

void AvPushButton::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void AvPushButton::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    isPressed = false;
    repaint();
}

void AvPushButton::mouseDown (const juce::MouseEvent&)
{
    isPressed = true;
    repaint();
}

void AvPushButton::mouseUp (const juce::MouseEvent& e)
{
    const bool inside = isPressed && getLocalBounds().contains (e.getPosition());
    isPressed = false;
    repaint();

    // The callback may delete this button: nothing touches it afterwards.
    if (inside && isEnabled() && onClick)
        onClick();
}

void AvPushButton::paint (juce::Graphics& g)
{
    draw::keySwitchWidget (g, *this, colour, isLit, isHovered, isPressed, label);
}
