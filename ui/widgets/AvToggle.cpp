/*
 * Binds a key switch to a parameter through a ParameterAttachment. Host values arrive in
 * onParameterValue, which sets isOn. A click sends the opposite value back.
 */
#include "ui/widgets/AvToggle.h"

AvToggle::AvToggle (juce::RangedAudioParameter& parameter, juce::String on, juce::String off)
    : onText (std::move (on)),
      offText (std::move (off)),
      attachment (
          parameter, [this] (float value) {
              onParameterValue (value);
          },
          nullptr)
{
    // Repaints on hover and press for the key's hover look.
    setRepaintsOnMouseActivity (true);
    setTooltip ("Switch the unit in or out of the signal path");
    // Run after construction so isOn matches the parameter from the start.
    attachment.sendInitialUpdate();
}

AvToggle::~AvToggle() = default;

void AvToggle::onParameterValue (float value)
{
    // Values above 0.5 count as on.
    const bool on = value > 0.5f;

    if (on == isOn)
        return;

    isOn = on;
    repaint();
}

void AvToggle::keyClicked()
{
    // The new state arrives back through the attachment.
    attachment.setValueAsCompleteGesture (isOn ? 0.0f : 1.0f);
}

void AvToggle::paint (juce::Graphics& g)
{
    paintKey (g, onColour, isOn, isOn ? onText : offText);
}
