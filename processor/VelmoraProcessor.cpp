/*
 * Wraps the remaster engine as a JUCE audio plugin with a mono or stereo main bus and a single
 * program. The constructor resolves four parameters to their raw atomic values once. Each
 * processBlock hands the switch and three unit-range controls to the engine, runs it in place on
 * the first one or two channels, and publishes the block's peak in outputPeak. prepareToPlay and
 * reset clear the engine, and the parameter tree is the only saved state.
 */
#include "processor/VelmoraProcessor.h"

#include "processor/PluginIdentity.h"
#include "ui/VelmoraEditor.h"

#include <stdexcept>

namespace
{
    /** A float parameter's raw value limited to 0..1. A value that is not a number
        carries no setting: the engine keeps the value it already has, so a bad value
        from the host or from a stored project can never reach the filters.
    */
    inline float unitOrPrevious (const std::atomic<float>& raw, float previous) noexcept
    {
        // value == value is false only for NaN, so an infinity is not kept back but clamped to 0
        // or 1.
        const float value = raw.load();
        return value == value ? juce::jlimit (0.0f, 1.0f, value) : previous;
    }
}

VelmoraProcessor::VelmoraProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier (identity::name), createParameterLayout())
{
    // Resolving each pointer once lets processBlock read it without a lookup, and a missing ID
    // throws here instead of leaving a null pointer for the audio thread.
    inParam = &requireRawValue (params::in.id);
    airParam = &requireRawValue (params::air.id);
    toneParam = &requireRawValue (params::tone.id);
    wideParam = &requireRawValue (params::wide.id);
}

VelmoraProcessor::~VelmoraProcessor() = default;

const juce::String VelmoraProcessor::getName() const     { return identity::name; }
void VelmoraProcessor::releaseResources()                {}
// Fifteen milliseconds, the delay after which the widener's echo follows the signal.
double VelmoraProcessor::getTailLengthSeconds() const    { return 0.015; }
bool VelmoraProcessor::acceptsMidi() const               { return false; }
bool VelmoraProcessor::producesMidi() const              { return false; }
void VelmoraProcessor::reset()                           { engine.reset(); }

juce::AudioProcessorEditor* VelmoraProcessor::createEditor()
{
    return new VelmoraEditor (*this);
}

bool VelmoraProcessor::hasEditor() const
{
    return true;
}

int VelmoraProcessor::getNumPrograms()                                   { return 1; }
int VelmoraProcessor::getCurrentProgram()                                { return 0; }
void VelmoraProcessor::setCurrentProgram (int)                           {}
const juce::String VelmoraProcessor::getProgramName (int)                { return {}; }
void VelmoraProcessor::changeProgramName (int, const juce::String&)      {}

//==============================================================================
void VelmoraProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    // Zeroing the peak stops a reading from before this preparation from being shown.
    outputPeak.store (0.0f);
}

void VelmoraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();

    // The engine writes only channels 0 and 1, so output channels with no matching input are
    // cleared here to keep them silent.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // The switch counts as on from 0.5 upward, and a NaN fails the comparison, which switches the
    // engine off.
    engine.enabled = inParam->load() >= 0.5f;
    engine.air = unitOrPrevious (*airParam, engine.air);
    engine.tone = unitOrPrevious (*toneParam, engine.tone);
    engine.wide = unitOrPrevious (*wideParam, engine.wide);

    // The controls above are still updated, but with no channels there is nothing to run or
    // measure.
    if (buffer.getNumChannels() == 0)
    {
        outputPeak.store (0.0f);
        return;
    }

    float* left = buffer.getWritePointer (0);
    // In a mono layout the engine gets a null right channel and processes only the left.
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    engine.process (left, right, numSamples);

    // The peak is measured after processing, so it is what the host receives: the larger of the
    // two channel maxima in stereo.
    float peak = buffer.getMagnitude (0, 0, numSamples);

    if (right != nullptr)
        peak = juce::jmax (peak, buffer.getMagnitude (1, 0, numSamples));

    outputPeak.store (peak);
}

juce::RangedAudioParameter& VelmoraProcessor::requireParameter (juce::StringRef id)
{
    if (auto* parameter = parameters.getParameter (id))
        return *parameter;

    // Thrown for an ID the layout lacks, with the ID in the message.
    throw std::invalid_argument ("Velmora has no parameter \"" + juce::String (id).toStdString() + "\"");
}

std::atomic<float>& VelmoraProcessor::requireRawValue (juce::StringRef id)
{
    if (auto* value = parameters.getRawParameterValue (id))
        return *value;

    throw std::invalid_argument ("Velmora has no parameter \"" + juce::String (id).toStdString() + "\"");
}

bool VelmoraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::stereo() && out != juce::AudioChannelSet::mono())
        return false;

    // Input must match output, so mono in with stereo out is rejected.
    return layouts.getMainInputChannelSet() == out;
}

//==============================================================================
void VelmoraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    // If createXml fails, destData is left untouched.
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VelmoraProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // Data that is not this plugin's XML, or whose root tag differs from the tree's type, is
    // ignored and the current values stay.
    if (xml != nullptr && xml->hasTagName (parameters.state.getType()))
        parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host's factory entry point; the caller owns the returned processor.
    return new VelmoraProcessor();
}
