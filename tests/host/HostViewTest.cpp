/*
 * Tests the built VST3 bundle as a host sees it, through the loader in HostedVelmora. It covers
 * the scanned description and identity, the host-side parameters with their display texts and
 * parsers, the accepted bus layouts, in-place processing with clipping, state moving between
 * instances, and automation heard during playback. Every test except Identity starts from
 * createInstance, which loads a fresh instance from a description scanned once per process. The
 * tests therefore share only that cached description. Parameters are reached by display name
 * through parameterNamed rather than by the plug-in's own IDs.
 */
#include <gtest/gtest.h>

#include "host/HostedVelmora.h"
#include "plugin/ParameterIds.h"
#include "common/PluginIdentity.h"

using namespace velmora::hosttest;

namespace
{
    // Fills a buffer with uniform noise between -level and level. The same seed always yields the
    // same samples, which AutomationDuringPlayback relies on to feed two instances identical
    // input.
    juce::AudioBuffer<float> noise (int channels, int samples, float level, juce::int64 seed)
    {
        juce::AudioBuffer<float> b (channels, samples);
        juce::Random random (seed);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * level);
        return b;
    }

    // Compares sample by sample with no tolerance, so any change the plug-in makes, however small,
    // counts as different audio. Buffers with different channel or sample counts never compare
    // equal.
    bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return false;

        return true;
    }

    // Builds one input and one output bus, the only shape these tests ask the plug-in to check or
    // adopt.
    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }
}

TEST (HostView, Identity)
{
    const auto& d = description();
    EXPECT_EQ (d.name, juce::String (identity::name));
    EXPECT_EQ (d.manufacturerName, juce::String (identity::company));
    EXPECT_EQ (d.version, juce::String (identity::version));
    EXPECT_EQ (d.category, juce::String ("Fx|Mastering|EQ"));
    EXPECT_EQ (d.pluginFormatName, juce::String ("VST3"));
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    // The audio component's class ID: 0xABCDEF01, 0x9182FAEB, 'Kstn', 'Vlmr'. Outside
    // Windows the VST3 SDK lays the four words out big-endian; the scan hashes those bytes.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, 0x4b73746eu, 0x566c6d72u };
    juce::uint32 hash = 0;
    for (auto word : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            hash = hash * 31 + (juce::uint32) (char) ((word >> shift) & 0xff);
    // The description stores the hash as an int, so the unsigned result is compared after the same
    // conversion.
    EXPECT_EQ (d.deprecatedUid, (int) hash);

    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), juce::String (identity::name));
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->hasEditor());
    // The tail is checked only to within one millisecond around 15 ms.
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 0.015, 1.0e-3);
}

TEST (HostView, ParametersWithTextsAndParsers)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // The host side lists five parameters, while ParameterLayoutTest shows the processor declaring
    // four. The fifth, Bypass, is the one getBypassParameter returns.
    ASSERT_EQ (parameters.size(), 5);

    struct Expected
    {
        const char* name;
        float defaultValue;
        const char* defaultText;
    };
    const Expected expected[] = {
        { "In", 1.0f, "On" },
        { "Air", 0.3f, "30 %" },
        { "Warm/Bright", 0.5f, "FLAT" },
        { "Wide", 0.35f, "35 %" },
        { "Bypass", 0.0f, "Off" },
    };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), juce::String (expected[i].name));
        EXPECT_NEAR (parameters[i]->getDefaultValue(), expected[i].defaultValue, 1.0e-6f) << expected[i].name;
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), juce::String (expected[i].defaultText)) << expected[i].name;
    }

    EXPECT_EQ (plugin->getBypassParameter(), parameterNamed (*plugin, "Bypass"));

    struct TextCase
    {
        const char* name;
        float value;
        const char* text;
    };
    // Worked texts: air 0.125 is 12.5 % and shows as 13 %. Tone is measured from the centre 0.5,
    // so 0.25 lies 0.25 below it, which at 200 % per unit gives WARM 50 %, and 1.0 gives BRIGHT
    // 100 %.
    for (const auto& c : { TextCase { params::air.name, 0.125f, "13 %" }, TextCase { params::wide.name, 1.0f, "100 %" },
                           TextCase { params::tone.name, 0.25f, "WARM 50 %" }, TextCase { params::tone.name, 1.0f, "BRIGHT 100 %" },
                           TextCase { params::in.name, 0.0f, "Off" } })
        EXPECT_EQ (parameterNamed (*plugin, c.name)->getText (c.value, 100), juce::String (c.text)) << c.name << " " << c.value;

    struct ParseCase
    {
        const char* name;
        const char* text;
        float value;
    };
    // Typed numbers are percentages, so air "0.5" means 0.5 % and parses to 0.005, and wide "150
    // %" is limited to 1. Tone texts map back around the centre: bright 30 gives 0.5 + 0.15 =
    // 0.65, and warm 30 gives 0.35.
    for (const auto& c : { ParseCase { params::air.name, "50", 0.5f }, ParseCase { params::air.name, "0.5", 0.005f }, ParseCase { params::wide.name, "150 %", 1.0f },
                           ParseCase { params::tone.name, "bright 30", 0.65f }, ParseCase { params::tone.name, "Warm 30 %", 0.35f },
                           ParseCase { params::tone.name, "FLAT 0", 0.0f } })
        EXPECT_NEAR (parameterNamed (*plugin, c.name)->getValueForText (c.text), c.value, 1.0e-4f) << c.name << " '" << c.text << "'";
}

TEST (HostView, LayoutsStereoAndMonoOnly)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only matching input and output sets are accepted; mono in with stereo out is refused, and so
    // is the reverse.
    const Case cases[] = {
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

// Flat tilt and no widening, so only the clip acts on the first samples.
TEST (HostView, ProcessesInPlaceAndClips)
{
    // Each layout gets a fresh instance whose layout is set before prepareToPlay.
    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        auto plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->setBusesLayout (layoutOf (set, set)));
        // Wide defaults to 0.35, so it is zeroed by hand; tone's default of 0.5 is already flat.
        parameterNamed (*plugin, params::wide.name)->setValueNotifyingHost (0.0f);
        plugin->prepareToPlay (48000.0, 64);

        juce::AudioBuffer<float> buffer (set.size(), 64);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.5f, 64);

        // Kept to show that processBlock wrote into the host's own buffer instead of handing back
        // other storage.
        const float* before = buffer.getReadPointer (0);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);

        EXPECT_EQ (buffer.getReadPointer (0), before);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            EXPECT_EQ (buffer.getSample (c, 0), 1.0f) << set.getDescription();

        plugin->releaseResources();
    }
}

TEST (HostView, StateMovesToASecondInstance)
{
    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Each value differs from its default (in 1, air 0.3, tone 0.5, wide 0.35), so a restore that
    // fell back to defaults would be caught.
    const char* names[] = { params::in.name, params::air.name, params::tone.name, params::wide.name };
    const float values[] = { 0.0f, 0.8f, 0.15f, 0.6f };
    for (int i = 0; i < 4; ++i)
        parameterNamed (*first, names[i])->setValueNotifyingHost (values[i]);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (parameterNamed (*second, names[i])->getValue(), values[i], 1.0e-4f) << names[i];
        // Texts are compared between the two instances as well, so the second shows the restored
        // values with the same rounding.
        EXPECT_EQ (parameterNamed (*second, names[i])->getCurrentValueAsText(),
                   parameterNamed (*first, names[i])->getCurrentValueAsText())
            << names[i];
    }
}

// Two instances play the same audio; halfway through, one parameter of the second
// is automated. Until then both sound the same; afterwards the change is heard.
TEST (HostView, AutomationDuringPlayback)
{
    struct Case
    {
        const char* name;
        float value;
    };
    // Every target differs from the default, so each change must be audible: In off and Bypass on
    // pass the input through unchanged, while Air and Wide at 1 and Tone at full warm reshape it.
    const Case cases[] = { { params::in.name, 0.0f }, { params::air.name, 1.0f }, { params::tone.name, 0.0f }, { params::wide.name, 1.0f }, { "Bypass", 1.0f } };

    for (const auto& c : cases)
    {
        auto reference = createInstance();
        auto automated = createInstance();
        ASSERT_NE (automated, nullptr);
        reference->prepareToPlay (48000.0, 256);
        automated->prepareToPlay (48000.0, 256);
        juce::MidiBuffer midi;

        // Runs sixteen blocks of 256 samples; the parameter change lands just before block 8 is
        // processed.
        for (int block = 0; block < 16; ++block)
        {
            if (block == 8)
                parameterNamed (*automated, c.name)->setValueNotifyingHost (c.value);

            // The noise is seeded by the block number so both instances get the same input, and
            // each gets its own copy so neither output feeds the other.
            auto input = noise (2, 256, 0.5f, block);
            auto a = input, b = input;
            reference->processBlock (a, midi);
            automated->processBlock (b, midi);

            if (block < 8)
                ASSERT_TRUE (sameAudio (a, b)) << c.name << " block " << block;
            else
                EXPECT_FALSE (sameAudio (a, b)) << c.name << " block " << block;

            // Switched out or bypassed, the audio passes untouched.
            if (block >= 8 && (juce::String (c.name) == params::in.name || juce::String (c.name) == "Bypass"))
                EXPECT_TRUE (sameAudio (b, input)) << c.name << " block " << block;
        }
    }
}
