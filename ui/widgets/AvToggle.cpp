#include "ui/widgets/AvToggle.h"

#include "ui/kit/ControlPainters.h"

AvToggle::AvToggle (juce::RangedAudioParameter& parameter, juce::String on, juce::String off)
    : onText (std::move (on)),
      offText (std::move (off)),
      attachment (parameter, [this] (float value) { onParameterValue (value); }, nullptr)
{
    setRepaintsOnMouseActivity (true);
    setTooltip ("Switch the unit in or out of the signal path");
    attachment.sendInitialUpdate();
}

AvToggle::~AvToggle() = default;

void AvToggle::onParameterValue (float value)
{
    const bool on = value > 0.5f;

    if (on == isOn)
        return;

    isOn = on;
    repaint();
}

void AvToggle::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void AvToggle::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    isPressed = false;
    repaint();
}

void AvToggle::mouseDown (const juce::MouseEvent&)
{
    // Shown pressed even while disabled; only the release decides whether anything is sent.
    isPressed = true;
    repaint();
}

void AvToggle::mouseUp (const juce::MouseEvent& e)
{
    const bool inside = isPressed && getLocalBounds().contains (e.getPosition());
    isPressed = false;

    if (inside && isEnabled())
        attachment.setValueAsCompleteGesture (isOn ? 0.0f : 1.0f);

    repaint();
}

void AvToggle::paint (juce::Graphics& g)
{
    draw::keySwitchWidget (g, *this, onColour, isOn, isHovered, isPressed, isOn ? onText : offText);
}
