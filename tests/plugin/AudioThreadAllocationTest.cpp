#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "plugin/VelmoraProcessor.h"

#include <limits>
#include <memory>

using velmora::test::ScopedAllocationCount;

// Without this the test below could pass by counting nothing at all.
TEST (AudioThread, AllocationCounterSeesAllocations)
{
    ScopedAllocationCount count;
    auto p = std::make_unique<int> (3);
    auto v = std::make_unique<float[]> (100);
    juce::String s ("a string long enough to need the heap, surely");
    s << " and more";
    p.reset();

    EXPECT_GE (count.allocations(), 3);
    EXPECT_GE (count.releases(), 1);
}

// processBlock allocates and frees nothing: many blocks at many sizes (also beyond
// the prepared block size), stereo and mono, parameters moving between blocks,
// NaN samples, and a new sample rate in between.
TEST (AudioThread, ProcessBlockNeverAllocates)
{
    VelmoraProcessor processor;
    juce::MidiBuffer midi;
    const int blockSizes[] = { 1, 32, 64, 441, 512, 2048, 8192, 0 };

    // Buffers are made before counting: the host owns them.
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> buffers;
    for (int size : blockSizes)
        for (int channels : { 2, 1 })
            buffers.push_back (std::make_unique<juce::AudioBuffer<float>> (channels, size));

    juce::Random random (9);
    auto* air = &processor.requireParameter (params::air.id);
    auto* tone = &processor.requireParameter (params::tone.id);
    auto* wide = &processor.requireParameter (params::wide.id);
    auto* in = &processor.requireParameter (params::in.id);

    for (double rate : { 44100.0, 96000.0, 8000.0 })
    {
        processor.prepareToPlay (rate, 512);   // may allocate: not on the audio road

        for (int round = 0; round < 20; ++round)
        {
            // Parameter changes arrive from other threads; here they land between blocks.
            air->setValueNotifyingHost (random.nextFloat());
            tone->setValueNotifyingHost (random.nextFloat());
            wide->setValueNotifyingHost (round % 4 == 0 ? 0.0f : random.nextFloat());
            in->setValueNotifyingHost (round % 7 == 3 ? 0.0f : 1.0f);

            for (auto& buffer : buffers)
            {
                for (int c = 0; c < buffer->getNumChannels(); ++c)
                    for (int i = 0; i < buffer->getNumSamples(); ++i)
                        buffer->setSample (c, i, random.nextFloat() * 3.0f - 1.5f);

                if (buffer->getNumSamples() > 10)
                    buffer->setSample (0, 10, std::numeric_limits<float>::quiet_NaN());

                ScopedAllocationCount count;
                processor.processBlock (*buffer, midi);
                ASSERT_EQ (count.allocations(), 0) << "block of " << buffer->getNumSamples() << " at " << rate;
                ASSERT_EQ (count.releases(), 0) << "block of " << buffer->getNumSamples() << " at " << rate;
            }
        }
    }
}
