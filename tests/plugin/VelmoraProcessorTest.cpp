/*
 * Tests for the audio processor on its own: host-facing answers, bus layouts, block processing and
 * the peak it publishes in outputPeak, handling of raw parameter values, and prepare/reset sizing.
 * They go through getEngine to inspect engine fields such as writeIndex, filterState, delayLine
 * and the limited knob values. setRaw writes straight into a parameter's raw atomic, skipping the
 * parameter's own range, so out-of-range and NaN values reach processBlock unfiltered.
 */
#include <gtest/gtest.h>

#include "plugin/VelmoraProcessor.h"

#include <limits>

namespace
{
    void setRaw (VelmoraProcessor& p, const char* id, float value)
    {
        p.requireRawValue (id).store (value);
    }

    // Uniform noise in [-level, level) from a seeded Random, so a given seed always yields the
    // same buffer.
    juce::AudioBuffer<float> noiseBuffer (int channels, int samples, float level, juce::int64 seed = 1)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (seed);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * level);

        return buffer;
    }

    // Peak absolute sample over the first `channels` channels only. The mono test passes 1 to
    // ignore any other channel.
    float largestAbs (const juce::AudioBuffer<float>& b, int channels)
    {
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                peak = std::max (peak, std::abs (b.getSample (c, i)));
        return peak;
    }
}

TEST (VelmoraProcessor, AnswersTheHostsQuestions)
{
    VelmoraProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("Velmora"));
    // The tail length the processor reports is 15 ms.
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.015);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (p.outputPeak.load(), 0.0f);
}

TEST (VelmoraProcessor, AcceptsOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
    };

    VelmoraProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (VelmoraProcessor, StereoBlockIsProcessedAndItsPeakPublished)
{
    VelmoraProcessor p;
    p.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    float lastPeak = 0.0f;

    for (int block = 0; block < 4; ++block)
    {
        auto buffer = noiseBuffer (2, 512, 0.9f, block);
        const auto input = buffer;
        p.processBlock (buffer, midi);

        // Against the bare engine: same settings, same signal.
        lastPeak = p.outputPeak.load();
        // The published peak is exactly the largest output sample, so it is measured after
        // processing rather than on the input.
        EXPECT_EQ (lastPeak, largestAbs (buffer, 2));
        EXPECT_NE (buffer.getSample (1, 100), input.getSample (1, 100));
    }

    EXPECT_GT (lastPeak, 0.5f);
    // writeIndex moves only when stereo blocks run. MonoProcessesChannelZeroOnly shows it still at
    // 0 after a mono block.
    EXPECT_NE (p.getEngine().writeIndex, 0);   // the widener ran

    // A block of no samples publishes 0 and leaves the engine alone.
    const auto before = p.getEngine();
    juce::AudioBuffer<float> empty (2, 0);
    // A zero-length block still overwrites outputPeak, with 0 rather than the previous block's
    // peak.
    p.processBlock (empty, midi);
    EXPECT_EQ (p.outputPeak.load(), 0.0f);
    EXPECT_EQ (p.getEngine().writeIndex, before.writeIndex);
}

TEST (VelmoraProcessor, MonoProcessesChannelZeroOnly)
{
    VelmoraProcessor p;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (mono));
    p.prepareToPlay (48000.0, 256);

    auto buffer = noiseBuffer (1, 256, 1.5f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    // The input reaches 1.5 but the published peak is at most 1.0, so the mono path limits its
    // output while the switch is on.
    EXPECT_EQ (p.outputPeak.load(), largestAbs (buffer, 1));
    EXPECT_LE (p.outputPeak.load(), 1.0f);
    // With one channel the widener does not run, and channel 1's filter state stays at its cleared
    // value.
    EXPECT_EQ (p.getEngine().writeIndex, 0);
    EXPECT_EQ (p.getEngine().filterState[1][0], 0.0f);
}

TEST (VelmoraProcessor, SwitchedOffPassesAudioAndStillMeters)
{
    VelmoraProcessor p;
    p.prepareToPlay (48000.0, 128);
    // A raw 0.4 turns the processing off, since the switch reads on only from 0.5 upwards.
    setRaw (p, params::in.id, 0.4f);

    auto buffer = noiseBuffer (2, 128, 1.3f);
    const auto input = buffer;
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));

    EXPECT_EQ (p.outputPeak.load(), largestAbs (input, 2));
    // Input up to 1.3 passes unchanged, and the peak above 1.0 shows that nothing limits the
    // signal while switched off.
    EXPECT_GT (p.outputPeak.load(), 1.0f);
    EXPECT_FALSE (p.getEngine().enabled);
}

// Raw values reach the engine limited to 0..1; a value that is not a number is ignored.
TEST (VelmoraProcessor, RawValuesReachTheEngineLimited)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* id;
        float raw;
        float expected;
    };
    const Case cases[] = {
        { "air", 1.7f, 1.0f },
        { "air", -0.2f, 0.0f },
        { "air", 0.42f, 0.42f },
        { "tone", inf, 1.0f },
        { "tone", -inf, 0.0f },
        { "wide", 0.5f, 0.5f },
        { "air", nan, 0.3f },
        { "tone", nan, 0.5f },
        { "wide", nan, 0.35f },
    };

    // Each case uses a fresh processor, so a NaN case shows the value the engine keeps from its
    // start: 0.3 for air, 0.5 for tone and 0.35 for wide.
    for (const auto& c : cases)
    {
        VelmoraProcessor p;
        p.prepareToPlay (48000.0, 64);
        setRaw (p, c.id, c.raw);

        auto buffer = noiseBuffer (2, 64, 0.5f);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        const auto& e = p.getEngine();
        const float actual = juce::String (c.id) == "air" ? e.air : (juce::String (c.id) == "tone" ? e.tone : e.wide);
        EXPECT_EQ (actual, c.expected) << c.id << " = " << c.raw;
    }

    struct SwitchCase
    {
        float raw;
        bool on;
    };
    // The threshold is inclusive: 0.5 is on and 0.49 is off. NaN fails the comparison and reads as
    // off.
    for (const auto& c : { SwitchCase { 1.0f, true }, SwitchCase { 0.5f, true }, SwitchCase { 0.49f, false },
                           SwitchCase { 0.0f, false }, SwitchCase { nan, false } })
    {
        VelmoraProcessor p;
        p.prepareToPlay (48000.0, 64);
        setRaw (p, params::in.id, c.raw);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        EXPECT_EQ (p.getEngine().enabled, c.on) << c.raw;
    }
}

// A NaN from the host keeps the last good value: the sound does not jump, and the
// output stays finite.
TEST (VelmoraProcessor, NotANumberFromTheHostKeepsTheLastGoodValue)
{
    VelmoraProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;

    auto* tone = &p.requireParameter (params::tone.id);
    tone->setValueNotifyingHost (0.8f);
    auto buffer = noiseBuffer (2, 64, 0.5f);
    // The tone set through the parameter reaches the engine on this block, and the raw value read
    // back is the good value the engine must keep.
    p.processBlock (buffer, midi);
    const float goodTone = p.requireRawValue (params::tone.id).load();
    ASSERT_EQ (p.getEngine().tone, goodTone);

    for (const auto& param : { params::air, params::tone, params::wide })
        p.requireParameter (param.id).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    ASSERT_TRUE (std::isnan (p.requireRawValue (params::tone.id).load()));

    for (int block = 0; block < 10; ++block)
    {
        buffer = noiseBuffer (2, 64, 0.5f, block);
        p.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }

    EXPECT_EQ (p.getEngine().tone, goodTone);
    EXPECT_TRUE (std::isfinite (p.outputPeak.load()));
}

TEST (VelmoraProcessor, PrepareResizesAndClearsResetKeepsSize)
{
    VelmoraProcessor p;
    p.prepareToPlay (96000.0, 512);
    juce::MidiBuffer midi;
    auto buffer = noiseBuffer (2, 512, 0.8f);
    p.processBlock (buffer, midi);
    ASSERT_GT (p.outputPeak.load(), 0.0f);

    // Preparing again at a new rate zeroes the published peak. It also resizes the delay line from
    // its 96 kHz size to 1058 samples, all zero.
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.outputPeak.load(), 0.0f);
    EXPECT_EQ (p.getEngine().lineLength, 1058);
    EXPECT_EQ (p.getEngine().delaySamples, 661);
    EXPECT_EQ (p.getEngine().delayLine, std::vector<float> (1058, 0.0f));

    buffer = noiseBuffer (2, 512, 0.8f);
    p.processBlock (buffer, midi);
    // reset zeroes the delay line, the write position and the filter state but keeps the size
    // chosen by the last prepareToPlay.
    p.reset();
    EXPECT_EQ (p.getEngine().lineLength, 1058);
    EXPECT_EQ (p.getEngine().writeIndex, 0);
    EXPECT_EQ (p.getEngine().delayLine, std::vector<float> (1058, 0.0f));
    EXPECT_EQ (p.getEngine().filterState[0][0], 0.0f);
}
