#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "tools/snapshot/ParameterOnlyProcessor.h"

#include <vector>

/** A processor that only holds parameters, so widget tests can bind controls to real
    parameters and watch what reaches the host: value changes and gesture begin/end. */
struct WidgetTestProcessor : public ParameterOnlyProcessor
{
    WidgetTestProcessor() : ParameterOnlyProcessor ("WidgetTest")
    {
        addParameter (choice = new juce::AudioParameterChoice (juce::ParameterID { "mode", 1 }, "Mode",
                                                               juce::StringArray { "Soft", "Warm", "Hard" }, 0));
        addParameter (level = new juce::AudioParameterFloat (juce::ParameterID { "level", 1 }, "Level",
                                                             juce::NormalisableRange<float> (-24.0f, 6.0f), 0.0f));
    }

    juce::AudioParameterChoice* choice = nullptr;
    juce::AudioParameterFloat* level = nullptr;
};

/** Records what a parameter reports to the host, in order: "begin", "end" and
    "value <normalised>". */
struct HostEventLog : public juce::AudioProcessorParameter::Listener
{
    explicit HostEventLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostEventLog() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { events.push_back (("value " + juce::String (value, 3)).toStdString()); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> events;
};
