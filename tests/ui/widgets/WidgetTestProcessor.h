#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** A processor that only holds parameters, so widget tests can bind controls to real
    parameters and watch what reaches the host: value changes and gesture begin/end. */
struct WidgetTestProcessor : public juce::AudioProcessor
{
    WidgetTestProcessor()
    {
        addParameter (choice = new juce::AudioParameterChoice (juce::ParameterID { "mode", 1 }, "Mode",
                                                               juce::StringArray { "Soft", "Warm", "Hard" }, 0));
        addParameter (level = new juce::AudioParameterFloat (juce::ParameterID { "level", 1 }, "Level",
                                                             juce::NormalisableRange<float> (-24.0f, 6.0f), 0.0f));
    }

    const juce::String getName() const override                         { return "WidgetTest"; }
    void prepareToPlay (double, int) override                            {}
    void releaseResources() override                                     {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override                         { return 0.0; }
    bool acceptsMidi() const override                                    { return false; }
    bool producesMidi() const override                                   { return false; }
    juce::AudioProcessorEditor* createEditor() override                  { return nullptr; }
    bool hasEditor() const override                                      { return false; }
    int getNumPrograms() override                                        { return 1; }
    int getCurrentProgram() override                                     { return 0; }
    void setCurrentProgram (int) override                                {}
    const juce::String getProgramName (int) override                     { return {}; }
    void changeProgramName (int, const juce::String&) override           {}
    void getStateInformation (juce::MemoryBlock&) override               {}
    void setStateInformation (const void*, int) override                 {}

    juce::AudioParameterChoice* choice = nullptr;
    juce::AudioParameterFloat* level = nullptr;
};

/** Records what a parameter reports to the host, in order: "begin", "end" and
    "value <normalised>". */
struct HostEventLog : public juce::AudioProcessorParameter::Listener
{
    explicit HostEventLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostEventLog() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override      { events.push_back (("value " + juce::String (value, 3)).toStdString()); }
    void parameterGestureChanged (int, bool starting) override  { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> events;
};
