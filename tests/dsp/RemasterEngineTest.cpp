#include <gtest/gtest.h>

#include "dsp/RemasterEngine.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    RemasterEngine preparedEngine (double rate, float air, float tone, float wide)
    {
        RemasterEngine engine;
        engine.prepare (rate);
        engine.air = air;
        engine.tone = tone;
        engine.wide = wide;
        return engine;
    }

    std::uint32_t bitsOf (float f)
    {
        std::uint32_t b;
        std::memcpy (&b, &f, sizeof b);
        return b;
    }

    /** The chain's small-signal response at a frequency: tilt times air (no clip). */
    double analyticGain (double rate, float air, float tone, double hz)
    {
        const auto onePole = [&] (float exponent) {
            const double a = std::exp ((double) exponent / rate);
            const std::complex<double> zInv = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz / rate);
            return (1.0 - a) / (1.0 - a * zInv);
        };

        const double tilt = (tone - 0.5) * 0.8;
        const auto low = onePole (RemasterEngine::lowExponent);
        const auto airLow = onePole (RemasterEngine::airExponent);
        const auto tiltResponse = (1.0 + tilt) * (1.0 - low) + (1.0 - tilt) * low;
        const auto airResponse = 1.0 + 2.0 * (double) air * (1.0 - airLow);
        return std::abs (tiltResponse * airResponse);
    }

    /** Puts a sine through a mono engine and returns output amplitude / input amplitude. */
    double measuredGain (double rate, float air, float tone, double hz, float amplitude)
    {
        auto engine = preparedEngine (rate, air, tone, 0.0f);
        const int settle = (int) rate / 2, measure = (int) rate / 2;
        std::vector<float> x ((size_t) (settle + measure));

        for (size_t i = 0; i < x.size(); ++i)
            x[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);

        engine.process (x.data(), nullptr, (int) x.size());

        // Amplitude at the sine's frequency (sample peaks miss the crest of high sines).
        std::complex<double> sum;
        for (size_t i = (size_t) settle; i < x.size(); ++i)
            sum += (double) x[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);

        return 2.0 * std::abs (sum) / (double) measure / amplitude;
    }
}

TEST (RemasterEngine, CoefficientConstantsAreTheSinglePrecisionValues)
{
    EXPECT_EQ (bitsOf (RemasterEngine::lowExponent), 0xC58971D7u);
    EXPECT_EQ (bitsOf (RemasterEngine::airExponent), 0xC75CE4ABu);
}

// One unit sample into cleared states leaves (1 - a) in each low-pass (tone flat, so y = x).
TEST (RemasterEngine, CoefficientsAtCommonRates)
{
    struct Case
    {
        double rate;
        float aLow, aAir;
    };
    const Case cases[] = { { 48000.0, 0.91244f, 0.30786f }, { 44100.0, 0.90508f, 0.27740f } };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (c.rate, 0.0f, 0.5f, 0.0f);
        float x = 1.0f;
        engine.process (&x, nullptr, 1);

        EXPECT_NEAR (1.0f - engine.filterState[0][0], c.aLow, 1.0e-5f) << c.rate;
        EXPECT_NEAR (1.0f - engine.filterState[0][1], c.aAir, 1.0e-5f) << c.rate;
    }
}

TEST (RemasterEngine, RingAndDelaySizesPerSampleRate)
{
    struct Case
    {
        double rate;
        int ring, delay;
    };
    const Case cases[] = { { 4000.0, 192, 120 }, { 8000.0, 192, 120 }, { 22050.0, 529, 330 }, { 44100.0, 1058, 661 }, { 48000.0, 1152, 720 }, { 88200.0, 2116, 1323 }, { 96000.0, 2304, 1440 }, { 192000.0, 4608, 2880 }, { std::numeric_limits<double>::quiet_NaN(), 192, 120 } };

    for (const auto& c : cases)
    {
        RemasterEngine engine;
        engine.prepare (c.rate);
        EXPECT_EQ (engine.lineLength, c.ring) << c.rate;
        EXPECT_EQ (engine.delaySamples, c.delay) << c.rate;
        EXPECT_EQ ((int) engine.delayLine.size(), c.ring) << c.rate;
        EXPECT_GE (engine.sampleRate, 8000.0f);
    }
}

TEST (RemasterEngine, PrepareAndResetClearEverything)
{
    auto engine = preparedEngine (96000.0, 0.5f, 0.7f, 1.0f);
    std::vector<float> l (3000, 0.3f), r (3000, -0.2f);
    engine.process (l.data(), r.data(), 3000);
    ASSERT_NE (engine.writeIndex, 0);

    engine.reset();
    EXPECT_EQ (engine.lineLength, 2304);
    EXPECT_EQ (engine.writeIndex, 0);
    EXPECT_EQ (engine.filterState[0][0] + engine.filterState[0][1] + engine.filterState[1][0] + engine.filterState[1][1], 0.0f);

    engine.process (l.data(), r.data(), 3000);
    engine.prepare (44100.0);
    EXPECT_EQ (engine.lineLength, 1058);
    EXPECT_EQ (engine.delaySamples, 661);
    EXPECT_EQ (engine.writeIndex, 0);
    EXPECT_EQ (engine.filterState[1][1], 0.0f);

    for (float s : engine.delayLine)
        ASSERT_EQ (s, 0.0f);
}

// A flat, air-free, unwidened chain only passes the signal (while still feeding the ring).
TEST (RemasterEngine, NeutralSettingsPassTheSignal)
{
    auto engine = preparedEngine (48000.0, 0.0f, 0.5f, 0.0f);
    juce::Random random (7);
    std::vector<float> l (500), r (500);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = random.nextFloat() * 2.0f - 1.0f;
        r[i] = random.nextFloat() * 2.0f - 1.0f;
    }

    auto outL = l, outR = r;
    engine.process (outL.data(), outR.data(), 500);

    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_NEAR (outL[i], l[i], 1.0e-6f);
        ASSERT_NEAR (outR[i], r[i], 1.0e-6f);
    }

    EXPECT_EQ (engine.writeIndex, 500);
    EXPECT_NEAR (engine.delayLine[499], (outL[499] + outR[499]) * 0.5f, 1.0e-7f);
}

TEST (RemasterEngine, ClipsAtFullScale)
{
    auto engine = preparedEngine (48000.0, 0.0f, 0.5f, 0.0f);
    float x[] = { 1.5f, -3.0f };
    engine.process (x, nullptr, 2);
    EXPECT_EQ (x[0], 1.0f);
    EXPECT_EQ (x[1], -1.0f);
}

// Steady-state sine gains follow the chain's transfer function; the rough figures
// (tilt 1.4 / 0.6 far below and above 700 Hz) hold where the one-poles allow it.
TEST (RemasterEngine, TiltAndAirGainsOnSines)
{
    struct Case
    {
        float air, tone;
        double hz;
        double roughGain;
        double roughTolerance;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 40.0, 1.4, 0.01 },       // warm: lows up
        { 0.0f, 0.0f, 12000.0, 0.6, 0.05 },    // warm: highs down
        { 0.0f, 1.0f, 40.0, 0.6, 0.01 },       // bright: lows down
        { 0.0f, 1.0f, 12000.0, 1.4, 0.05 },    // bright: highs up
        { 0.0f, 0.5f, 1000.0, 1.0, 1.0e-4 },   // flat
        { 1.0f, 0.5f, 100.0, 1.0, 0.01 },      // air leaves the lows alone
        { 1.0f, 0.5f, 20000.0, 1.88, 0.05 },   // air at 48 kHz: the 9 kHz one-pole still passes half at 20 kHz
        { 0.5f, 0.8f, 5000.0, 0.0, 10.0 },
    };

    for (const auto& c : cases)
    {
        const double measured = measuredGain (48000.0, c.air, c.tone, c.hz, 0.25f);
        EXPECT_NEAR (measured, analyticGain (48000.0, c.air, c.tone, c.hz), 2.0e-3)
            << "air " << c.air << " tone " << c.tone << " at " << c.hz << " Hz";
        EXPECT_NEAR (measured, c.roughGain, c.roughTolerance)
            << "air " << c.air << " tone " << c.tone << " at " << c.hz << " Hz";
    }

    // Air's full gain of 3 is only approached where 9 kHz is far below the sample rate.
    EXPECT_NEAR (measuredGain (192000.0, 1.0f, 0.5f, 60000.0, 0.2f), analyticGain (192000.0, 1.0f, 0.5f, 60000.0), 2.0e-3);
    EXPECT_GT (analyticGain (192000.0, 1.0f, 0.5f, 90000.0), 2.5);
}

// An impulse in the left channel, placed so that its echo is read across the ring's wrap.
TEST (RemasterEngine, WidenerEchoesTheMidAfterFifteenMilliseconds)
{
    auto engine = preparedEngine (48000.0, 0.0f, 0.5f, 1.0f);
    const int n = 1000, length = 2400;
    std::vector<float> l ((size_t) length, 0.0f), r ((size_t) length, 0.0f);
    l[(size_t) n] = 0.8f;

    // Process in uneven blocks to cross block boundaries too.
    for (int start = 0, block = 37; start < length; start += block)
        engine.process (l.data() + start, r.data() + start, std::min (block, length - start));

    EXPECT_NEAR (l[(size_t) n], 0.4f, 1.0e-6f);
    EXPECT_NEAR (r[(size_t) n], 0.0f, 1.0e-6f);
    EXPECT_NEAR (l[(size_t) n + 720], 0.2f, 1.0e-6f);
    EXPECT_NEAR (r[(size_t) n + 720], -0.2f, 1.0e-6f);

    for (int i = 0; i < length; ++i)
    {
        if (i == n || i == n + 720)
            continue;

        ASSERT_NEAR (l[(size_t) i], 0.0f, 1.0e-6f) << i;
        ASSERT_NEAR (r[(size_t) i], 0.0f, 1.0e-6f) << i;
    }

    EXPECT_EQ (engine.writeIndex, length % engine.lineLength);
}

TEST (RemasterEngine, CallsThatChangeNothing)
{
    auto engine = preparedEngine (48000.0, 0.7f, 0.2f, 0.6f);
    std::vector<float> l (300, 0.5f), r (300, -0.25f);
    engine.process (l.data(), r.data(), 300);

    const auto check = [&] (const RemasterEngine& before, const char* what) {
        EXPECT_EQ (std::memcmp (before.filterState, engine.filterState, sizeof engine.filterState), 0) << what;
        EXPECT_EQ (before.delayLine, engine.delayLine) << what;
        EXPECT_EQ (before.writeIndex, engine.writeIndex) << what;
    };

    std::vector<float> inL (300), inR (300);
    for (size_t i = 0; i < 300; ++i)
    {
        inL[i] = std::sin ((float) i * 0.1f) * 1.3f;
        inR[i] = std::cos ((float) i * 0.3f);
    }

    {
        const auto before = engine;
        auto outL = inL, outR = inR;
        engine.enabled = false;
        engine.process (outL.data(), outR.data(), 300);
        engine.enabled = true;
        EXPECT_EQ (outL, inL);
        EXPECT_EQ (outR, inR);
        check (before, "switched off");
    }

    {
        const auto before = engine;
        auto outL = inL;
        engine.process (outL.data(), inR.data(), 0);
        engine.process (nullptr, inR.data(), 300);
        EXPECT_EQ (outL, inL);
        check (before, "empty block, no left channel");
    }

    {
        const auto before = engine;
        auto outL = inL;
        engine.process (outL.data(), nullptr, 300);
        EXPECT_NE (outL, inL);
        EXPECT_NE (before.filterState[0][0], engine.filterState[0][0]);
        EXPECT_EQ (before.filterState[1][0], engine.filterState[1][0]);
        EXPECT_EQ (before.filterState[1][1], engine.filterState[1][1]);
        EXPECT_EQ (before.delayLine, engine.delayLine);
        EXPECT_EQ (before.writeIndex, engine.writeIndex);
    }
}

// A NaN or infinite sample is processed as silence: the rest of the signal comes out
// exactly as if a 0 had been there, and nothing inside the engine stays non-finite.
TEST (RemasterEngine, NonFiniteSamplesAreProcessedAsSilence)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

    for (bool mono : { false, true })
    {
        for (float value : bad)
        {
            auto engine = preparedEngine (48000.0, 1.0f, 0.9f, 0.8f);
            auto twin = engine;

            juce::Random random (3);
            std::vector<float> l (2000), r (2000);
            for (size_t i = 0; i < l.size(); ++i)
            {
                l[i] = random.nextFloat() - 0.5f;
                r[i] = random.nextFloat() - 0.5f;
            }

            auto twinL = l, twinR = r;

            // First and last samples of blocks and of the engine's internal stretches, and a tail sample.
            for (size_t i : { size_t { 0 }, size_t { 255 }, size_t { 1002 } })
            {
                l[i] = value;
                twinL[i] = 0.0f;
            }

            for (size_t i : { size_t { 256 }, size_t { 1999 } })
            {
                r[i] = value;
                twinR[i] = 0.0f;
            }

            engine.process (l.data(), mono ? nullptr : r.data(), 1003);
            engine.process (l.data() + 1003, mono ? nullptr : r.data() + 1003, 997);
            twin.process (twinL.data(), mono ? nullptr : twinR.data(), 2000);

            EXPECT_EQ (l, twinL) << value << (mono ? " mono" : " stereo");
            if (! mono)
            {
                EXPECT_EQ (r, twinR) << value;
            }

            for (auto& channel : engine.filterState)
                EXPECT_TRUE (std::isfinite (channel[0]) && std::isfinite (channel[1])) << value;

            for (float s : engine.delayLine)
                ASSERT_TRUE (std::isfinite (s)) << value;
        }
    }
}

// Finite but absurd input (around 1e38, some 760 dB over full scale) overflows the
// filter arithmetic itself. The plain chain would then stay NaN for good; here the
// block still leaves within full scale, and the damage ends with the block in which
// the filters come back into range.
TEST (RemasterEngine, OverflowDoesNotStick)
{
    for (bool mono : { false, true })
    {
        auto engine = preparedEngine (48000.0, 1.0f, 1.0f, 1.0f);
        std::vector<float> l (64, 3.0e38f), r (64, -3.0e38f);
        engine.process (l.data(), mono ? nullptr : r.data(), 64);

        // Even the overflowing block itself leaves clipped, never NaN.
        for (size_t i = 0; i < l.size(); ++i)
        {
            ASSERT_LE (std::abs (l[i]), 1.0f) << (mono ? "mono " : "stereo ") << i;
            ASSERT_LE (std::abs (r[i]), mono ? 3.0e38f : 1.0f) << i;
        }

        std::vector<float> quiet (2000), quietRight (2000);

        for (int block = 0; block < 3; ++block)
        {
            std::fill (quiet.begin(), quiet.end(), 0.0f);
            std::fill (quietRight.begin(), quietRight.end(), 0.0f);
            engine.process (quiet.data(), mono ? nullptr : quietRight.data(), 2000);

            for (auto& channel : engine.filterState)
                EXPECT_TRUE (std::isfinite (channel[0]) && std::isfinite (channel[1]));
        }

        // The third block of silence is silence again (up to the filters' last denormal decay).
        for (size_t i = 0; i < quiet.size(); ++i)
        {
            ASSERT_LT (std::abs (quiet[i]), 1.0e-30f) << (mono ? "mono " : "stereo ") << i;
            ASSERT_LT (std::abs (quietRight[i]), 1.0e-30f) << i;
        }
    }
}

// A value type: a copy carries its own ring and continues independently.
TEST (RemasterEngine, CopiesAreIndependent)
{
    auto engine = preparedEngine (48000.0, 0.3f, 0.5f, 0.35f);
    std::vector<float> l (900, 0.4f), r (900, 0.1f);
    engine.process (l.data(), r.data(), 900);

    auto copy = engine;
    std::vector<float> a (400, 0.2f), b (400, -0.3f), c = a, d = b;
    engine.process (a.data(), b.data(), 400);
    copy.process (c.data(), d.data(), 400);

    EXPECT_EQ (a, c);
    EXPECT_EQ (b, d);
    EXPECT_NE (engine.delayLine.data(), copy.delayLine.data());
}
