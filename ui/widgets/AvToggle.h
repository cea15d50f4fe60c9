#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A two-state key switch bound to a boolean parameter.

    A click sends the opposite value to the host as one complete gesture; the switch
    shows onText while the parameter is on (above 0.5) and offText otherwise. Its own
    state follows the parameter only: the new state arrives back through the attachment.

    Message thread only; parameter changes from other threads reach it through the
    attachment on the message thread.
*/
class AvToggle : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    AvToggle (juce::RangedAudioParameter& parameter, juce::String onText, juce::String offText);
    ~AvToggle() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String onText;
    juce::String offText;
    juce::ParameterAttachment attachment;
    juce::Colour onColour { 0xfff4a63a };
    bool isOn = false;
    bool isHovered = false;
    bool isPressed = false;

    void onParameterValue (float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvToggle)
};
