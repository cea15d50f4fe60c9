#include "ui/widgets/AvKeyBase.h"

#include "ui/kit/ControlPainters.h"

AvKeyBase::AvKeyBase() = default;

AvKeyBase::~AvKeyBase() = default;

void AvKeyBase::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void AvKeyBase::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    isPressed = false;
    repaint();
}

void AvKeyBase::mouseDown (const juce::MouseEvent&)
{
    // Shown pressed even while disabled; only the release decides whether it was a click.
    isPressed = true;
    repaint();
}

void AvKeyBase::mouseUp (const juce::MouseEvent& e)
{
    const bool inside = isPressed && getLocalBounds().contains (e.getPosition());
    isPressed = false;
    repaint();

    // keyClicked may delete this key: nothing touches it afterwards.
    if (inside && isEnabled())
        keyClicked();
}

void AvKeyBase::paintKey (juce::Graphics& g, juce::Colour onColour, bool isLit, const juce::String& label) const
{
    draw::keySwitchWidget (g, *this, onColour, isLit, isHovered, isPressed, label);
}
