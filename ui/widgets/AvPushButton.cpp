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
    const bool inside = isPressed
                        && e.x >= 0 && e.x < getWidth()
                        && e.y >= 0 && e.y < getHeight();
    isPressed = false;
    repaint();

    // The callback may delete this button: nothing touches it afterwards.
    if (inside && isEnabled() && onClick)
        onClick();
}

void AvPushButton::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);

    // Graphics::setOpacity only affects the current colour, which the painter replaces:
    // a transparency layer dims the whole key.
    const bool dimmed = ! isEnabled();

    if (dimmed)
        g.beginTransparencyLayer (0.45f);

    const juce::Rectangle<float> area (1.0f, 1.0f,
                                       (float) juce::jmax (getWidth() - 2, 0),
                                       (float) juce::jmax (getHeight() - 2, 0));

    draw::keySwitch (g, area, colour, isLit, isHovered, isPressed, label);

    if (dimmed)
        g.endTransparencyLayer();
}
