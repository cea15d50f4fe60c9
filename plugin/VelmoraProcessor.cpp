#include "plugin/VelmoraProcessor.h"

#include "common/PluginIdentity.h"
#include "plugin/StateChunkReader.h"
#include "plugin/VelmoraEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace
{
    /** A float parameter's raw value limited to 0..1. A value that is not a number
        carries no setting: the engine keeps the value it already has, so a bad value
        from the host or from a stored project can never reach the filters.
    */
    inline float unitOrPrevious (const std::atomic<float>& raw, float previous) noexcept
    {
        const float value = raw.load();
        return value == value ? juce::jlimit (0.0f, 1.0f, value) : previous;
    }

    /** What the parameter tree is to hold as a stored "value" text: a number limited to 0..1,
        or nothing when the text is not a number. In-range plain decimals stay the text as
        written (the tree reads them the same way), so a chunk saves back byte for byte.
    */
    std::optional<juce::var> storedValue (const juce::String& text)
    {
        const auto number = statechunk::readNumber (text);

        if (! number)
            return {};

        const auto limited = juce::jlimit (0.0, 1.0, *number);

        if (limited == *number && text.length() <= 32 && ! text.containsAnyOf ("eE"))
            return juce::var (text);

        return juce::var (limited);
    }

    /** The tree a chunk stands for: its root tag and root attributes, and exactly one PARAM per
        parameter. As in the parameter tree itself, the last PARAM with a parameter's ID decides
        its value, and a parameter without one (or without a value) takes its default; a value
        that is not a number carries no setting, so that parameter keeps its current value.
        Unknown IDs, other children and other PARAM attributes are dropped.
        PARAMs keep the chunk's order; the missing ones follow, ordered by ID as the parameter
        tree adds them.
    */
    juce::ValueTree treeFor (const statechunk::Contents& chunk, VelmoraProcessor& processor)
    {
        const juce::Identifier paramType ("PARAM"), idName ("id"), valueName ("value");

        struct Entry
        {
            const params::Definition* parameter;
            size_t position;
            std::optional<juce::var> value;
            bool valueBeforeId;
            bool notANumber;
        };

        std::vector<Entry> entries;

        for (const auto& parameter : params::all)
        {
            Entry entry { &parameter, chunk.params.size(), {}, false, false };

            for (size_t i = 0; i < chunk.params.size(); ++i)
            {
                const auto& param = chunk.params[i];

                if (param.id != parameter.id)
                    continue;

                entry.position = std::min (entry.position, i);
                entry.value = param.value ? storedValue (*param.value) : std::nullopt;
                entry.notANumber = param.value && ! entry.value;
                entry.valueBeforeId = param.valueBeforeId;
            }

            if (! entry.value)
            {
                auto& p = processor.requireParameter (parameter.id);
                const auto current = p.getValue();
                const auto normalised = entry.notANumber && std::isfinite (current) ? current : p.getDefaultValue();
                entry.value = (double) p.convertFrom0to1 (normalised);
                entry.valueBeforeId = false;
            }

            entries.push_back (entry);
        }

        std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) {
            if (a.position != b.position)
                return a.position < b.position;

            return std::strcmp (a.parameter->id, b.parameter->id) < 0;
        });

        juce::ValueTree tree { juce::Identifier (chunk.rootTag) };

        for (const auto& [name, value] : chunk.rootAttributes)
            tree.setProperty (juce::Identifier (name), value, nullptr);

        for (const auto& entry : entries)
        {
            juce::ValueTree param (paramType);

            if (entry.valueBeforeId)
                param.setProperty (valueName, *entry.value, nullptr);

            param.setProperty (idName, juce::String (entry.parameter->id), nullptr);
            param.setProperty (valueName, *entry.value, nullptr);
            tree.appendChild (param, nullptr);
        }

        return tree;
    }
}

VelmoraProcessor::VelmoraProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true).withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier (identity::name), createParameterLayout())
{
    inParam = &requireRawValue (params::in.id);
    airParam = &requireRawValue (params::air.id);
    toneParam = &requireRawValue (params::tone.id);
    wideParam = &requireRawValue (params::wide.id);
}

VelmoraProcessor::~VelmoraProcessor() = default;

const juce::String VelmoraProcessor::getName() const { return identity::name; }
void VelmoraProcessor::releaseResources() {}
double VelmoraProcessor::getTailLengthSeconds() const { return 0.015; }
bool VelmoraProcessor::acceptsMidi() const { return false; }
bool VelmoraProcessor::producesMidi() const { return false; }
void VelmoraProcessor::reset() { engine.reset(); }

juce::AudioProcessorEditor* VelmoraProcessor::createEditor()
{
    return new VelmoraEditor (*this);
}

bool VelmoraProcessor::hasEditor() const
{
    return true;
}

int VelmoraProcessor::getNumPrograms() { return 1; }
int VelmoraProcessor::getCurrentProgram() { return 0; }
void VelmoraProcessor::setCurrentProgram (int) {}
const juce::String VelmoraProcessor::getProgramName (int) { return {}; }
void VelmoraProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void VelmoraProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    outputPeak.store (0.0f);
}

void VelmoraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    engine.enabled = inParam->load() >= 0.5f;
    engine.air = unitOrPrevious (*airParam, engine.air);
    engine.tone = unitOrPrevious (*toneParam, engine.tone);
    engine.wide = unitOrPrevious (*wideParam, engine.wide);

    if (buffer.getNumChannels() == 0)
    {
        outputPeak.store (0.0f);
        return;
    }

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    engine.process (left, right, numSamples);

    float peak = buffer.getMagnitude (0, 0, numSamples);

    if (right != nullptr)
        peak = juce::jmax (peak, buffer.getMagnitude (1, 0, numSamples));

    outputPeak.store (peak);
}

juce::RangedAudioParameter& VelmoraProcessor::requireParameter (juce::StringRef id)
{
    if (auto* parameter = parameters.getParameter (id))
        return *parameter;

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

    return layouts.getMainInputChannelSet() == out;
}

//==============================================================================
void VelmoraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VelmoraProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    const auto chunk = statechunk::read (data, (size_t) sizeInBytes);

    if (chunk && chunk->rootTag.equalsIgnoreCase (parameters.state.getType().toString()))
        parameters.replaceState (treeFor (*chunk, *this));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmoraProcessor();
}
