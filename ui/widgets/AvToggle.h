#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/AvKeyBase.h"

/** A two-state key switch bound to a boolean parameter.

    A click sends the opposite value to the host as one complete gesture; the switch
    shows onText while the parameter is on (above 0.5) and offText otherwise. Its own
    state follows the parameter only: the new state arrives back through the attachment.

    Message thread only; parameter changes from other threads reach it through the
    attachment on the message thread.
*/
class AvToggle : public AvKeyBase,
                 public juce::SettableTooltipClient
{
public:
    AvToggle (juce::RangedAudioParameter& parameter, juce::String onText, juce::String offText);
    ~AvToggle() override;

    void paint (juce::Graphics&) override;

private:
    juce::String onText;
    juce::String offText;
    juce::ParameterAttachment attachment;
    juce::Colour onColour { 0xfff4a63a };
    bool isOn = false;

    void onParameterValue (float value);
    void keyClicked() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvToggle)
};
