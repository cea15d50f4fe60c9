#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A round indicator lamp with a coloured lens, lit or dark. Starts dark in the clip red.
    It is a circle of the smaller side of its bounds, centred; below 5 px it draws nothing.
    Message thread only. */
class AvLamp : public juce::Component
{
public:
    AvLamp();
    ~AvLamp() override;

    /** Sets the lens colour and whether the lamp is lit; repaints only on a change. */
    void setState (juce::Colour newColour, bool on);

    void paint (juce::Graphics&) override;

private:
    juce::Colour colour;
    bool isOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvLamp)
};
