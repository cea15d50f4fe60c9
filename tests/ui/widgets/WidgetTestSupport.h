#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velmora::test
{
    /** A mouse event at a position in a component's own coordinates. */
    inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position, int clicks = 1,
                                          juce::Time time = juce::Time::getCurrentTime())
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY,
                                 &c, &c, time, position, time, clicks, false);
    }

    /** Records what a parameter tells its listeners, in order: "b" begin gesture,
        "v" value change, "e" end gesture. */
    struct ParameterLog : juce::AudioProcessorParameter::Listener
    {
        explicit ParameterLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterLog() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float) override { log << "v"; }
        void parameterGestureChanged (int, bool starting) override { log << (starting ? "b" : "e"); }

        juce::AudioProcessorParameter& parameter;
        juce::String log;
    };
}
