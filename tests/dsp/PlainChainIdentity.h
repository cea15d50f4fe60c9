#pragma once

#include <gtest/gtest.h>

#include "benchmarks/PlainRemaster.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace velmora::test
{
    /** Runs an engine type and the plain one-channel-at-a-time chain side by side over
        many blocks of hot stereo and mono signal, at several rates, block sizes and
        controls (switch and controls changing between blocks as automation would), and
        fails unless every output sample, filter state and ring slot has the same bits.

        The engine reorders the work (both channels in one loop, widener fused in) but
        must compute every sample exactly as the plain chain does.
    */
    template <typename Engine>
    void expectBitIdenticalToThePlainChain()
    {
        struct Settings
        {
            double rate;
            bool stereo;
            float air, tone, wide;
        };

        const auto sameBits = [] (const std::vector<float>& a, const std::vector<float>& b) {
            return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
        };

        const Settings settings[] = {
            { 48000.0, true, 0.3f, 0.5f, 0.35f },   // defaults
            { 44100.0, true, 1.0f, 0.0f, 1.0f },
            { 96000.0, true, 0.0f, 1.0f, 0.0f },   // ring written, no widening
            { 48000.0, true, 0.7f, 0.2f, 0.0099f },
            { 48000.0, true, 0.7f, 0.2f, 0.01f },
            { 8000.0, true, 0.5f, 0.75f, 0.6f },
            { 22050.0, false, 0.9f, 0.1f, 0.5f },   // mono
            { 192000.0, true, 0.25f, 0.6f, 0.9f },
        };

        const int blockSizes[] = { 1, 7, 64, 333, 512, 4096, 2 };

        for (const auto& s : settings)
        {
            Engine engine;
            PlainRemaster plain;
            engine.prepare (s.rate);
            plain.prepare (s.rate);

            juce::Random random (42);
            int block = 0;

            for (int round = 0; round < 40; ++round)
            {
                const int n = blockSizes[(size_t) round % std::size (blockSizes)];
                std::vector<float> l ((size_t) n), r ((size_t) n);

                // Hot signal: a good share of samples clip, which exercises the clip and the widener.
                for (int i = 0; i < n; ++i)
                {
                    l[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * 1.6f;
                    r[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
                }

                auto pl = l, pr = r;

                const bool enabled = round % 9 != 5;
                engine.enabled = plain.enabled = enabled;
                engine.air = plain.air = round % 5 == 3 ? 0.9f : s.air;
                engine.tone = plain.tone = s.tone;
                engine.wide = plain.wide = round % 7 == 4 ? 0.0f : s.wide;

                engine.process (l.data(), s.stereo ? r.data() : nullptr, n);
                plain.process (pl.data(), s.stereo ? pr.data() : nullptr, n);

                ASSERT_TRUE (sameBits (l, pl)) << "rate " << s.rate << " block " << block;
                ASSERT_TRUE (sameBits (r, pr)) << "rate " << s.rate << " block " << block;
                ++block;
            }

            EXPECT_EQ (std::memcmp (engine.filterState, plain.filterState, sizeof plain.filterState), 0) << "rate " << s.rate;
            EXPECT_TRUE (sameBits (engine.delayLine, plain.delayLine)) << "rate " << s.rate;
            EXPECT_EQ (engine.writeIndex, plain.writeIndex) << "rate " << s.rate;
        }
    }
}
