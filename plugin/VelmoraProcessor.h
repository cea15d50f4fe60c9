#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/ParameterIds.h"
#include "dsp/RemasterEngine.h"

#include <atomic>

/**
    The plug-in's audio processor: owns the parameter tree ("in", "air", "tone",
    "wide"), the remaster engine and the output peak that the editor's meter reads.

    Threads: processBlock runs on the host's audio thread and touches only the
    engine, the four raw parameter atomics and outputPeak; it allocates nothing and
    takes no lock. State save/load may run on any thread and takes only the
    parameter tree's own lock.
*/
class VelmoraProcessor final : public juce::AudioProcessor
{
public:
    VelmoraProcessor();
    ~VelmoraProcessor() override;

    /** The four parameters in host order: in, air, tone, wide. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The parameter tree; the editor finds the parameters here by ID. */
    juce::AudioProcessorValueTreeState parameters;

    /** The parameter with this ID (see params); throws std::invalid_argument when there
        is none, in every build. Not for the audio thread.
    */
    juce::RangedAudioParameter& requireParameter (juce::StringRef id);

    /** The raw value of the parameter with this ID, as the audio thread reads it;
        throws std::invalid_argument when there is none, in every build.
    */
    std::atomic<float>& requireRawValue (juce::StringRef id);

    /** Largest absolute sample of the latest processed block over channels 0 and 1
        (0 after prepareToPlay). Written on the audio thread, read by the editor's timer.
    */
    std::atomic<float> outputPeak { 0.0f };

    /** The engine as the last block left it; for tests and tools on the same thread. */
    const RemasterEngine& getEngine() const noexcept { return engine; }

private:
    RemasterEngine engine;

    std::atomic<float>* inParam = nullptr;
    std::atomic<float>* airParam = nullptr;
    std::atomic<float>* toneParam = nullptr;
    std::atomic<float>* wideParam = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraProcessor)
};
