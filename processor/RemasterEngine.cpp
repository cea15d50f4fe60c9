#include "processor/RemasterEngine.h"

#include <juce_core/juce_core.h>

#include <cfloat>
#include <cmath>

namespace
{
    /** NaN and infinities become silence; every finite value passes unchanged.
        Sits beside the filter recursion rather than on it, so it costs next to nothing.
    */
    inline float finiteOrSilence (float x) noexcept
    {
        return std::abs (x) <= FLT_MAX ? x : 0.0f;
    }

    /** The per-channel chain: tilt, air, clip. Updates the channel's two states. */
    struct ChannelChain
    {
        float cLow, highGain, lowGain, cAir, airGain;

        inline float operator() (float input, float& lp, float& hs) const noexcept
        {
            const float x = finiteOrSilence (input);
            lp = (x - lp) * cLow + lp;
            const float y = (x - lp) * highGain + lp * lowGain;
            hs = (y - hs) * cAir + hs;
            const float z = (y - hs) * airGain + y;
            return juce::jlimit (-1.0f, 1.0f, z);
        }
    };
}

void RemasterEngine::prepare (double newSampleRate)
{
    // The comparison is false for NaN, which therefore also gives 8000.
    const double rate = newSampleRate >= 8000.0 ? newSampleRate : 8000.0;
    sampleRate = (float) rate;

    lineLength = juce::jmax (2, (int) (sampleRate * 24.0f / 1000.0f));
    delaySamples = juce::jmax (1, (int) (sampleRate * 15.0f / 1000.0f));

    if (delaySamples >= lineLength)
        delaySamples = lineLength - 1;

    delayLine.assign ((size_t) lineLength, 0.0f);
    reset();
}

void RemasterEngine::reset() noexcept
{
    for (auto& channel : filterState)
        channel[0] = channel[1] = 0.0f;

    std::fill (delayLine.begin(), delayLine.end(), 0.0f);
    writeIndex = 0;
}

void RemasterEngine::process (float* left, float* right, int numSamples) noexcept
{
    if (! enabled || numSamples <= 0 || left == nullptr)
        return;

    const float fs = sampleRate;
    const float aLow = std::exp (lowExponent / fs);
    const float aAir = std::exp (airExponent / fs);
    const float tilt = (tone - 0.5f) * 0.8f;
    const float lowGain = 1.0f - tilt;
    const float highGain = 1.0f + tilt;
    const float airGain = air + air;

    if (right == nullptr)
    {
        const ChannelChain chain { 1.0f - aLow, highGain, lowGain, 1.0f - aAir, airGain };
        float lp = filterState[0][0], hs = filterState[0][1];

        for (int i = 0; i < numSamples; ++i)
            left[i] = chain (left[i], lp, hs);

        filterState[0][0] = lp;
        filterState[0][1] = hs;
        return;
    }

    // An engine that was never prepared has no ring: it filters but cannot widen.
    const bool hasRing = lineLength > 1 && (int) delayLine.size() >= lineLength;

    if (! hasRing)
        processStereo<StereoMode::noRing> (left, right, numSamples, 1.0f - aLow, highGain, lowGain, 1.0f - aAir, airGain);
    else if (wide < 0.01f)
        processStereo<StereoMode::ringOnly> (left, right, numSamples, 1.0f - aLow, highGain, lowGain, 1.0f - aAir, airGain);
    else
        processStereo<StereoMode::widen> (left, right, numSamples, 1.0f - aLow, highGain, lowGain, 1.0f - aAir, airGain);
}

// Both channels run in one loop: their filter recursions are independent, so the
// processor overlaps them instead of waiting on one channel's chain at a time.
// Every sample still sees exactly the same operations in the same order as when
// the channels are processed one after the other.
template <RemasterEngine::StereoMode mode>
void RemasterEngine::processStereo (float* left, float* right, int numSamples,
                                    float cLow, float highGain, float lowGain, float cAir, float airGain) noexcept
{
    const ChannelChain chain { cLow, highGain, lowGain, cAir, airGain };

    float lpL = filterState[0][0], hsL = filterState[0][1];
    float lpR = filterState[1][0], hsR = filterState[1][1];

    float* const ring = delayLine.data();
    const int length = lineLength;
    int w = writeIndex;
    int r = w - delaySamples;

    if (r < 0)
        r += length;

    const float k = wide * 0.5f;
    const float dry = 1.0f - k;

    for (int i = 0; i < numSamples; ++i)
    {
        const float l = chain (left[i], lpL, hsL);
        const float rt = chain (right[i], lpR, hsR);

        if constexpr (mode == StereoMode::noRing)
        {
            left[i] = l;
            right[i] = rt;
        }
        else
        {
            const float d = ring[r];
            ring[w] = (l + rt) * 0.5f;

            if (++w == length) w = 0;
            if (++r == length) r = 0;

            if constexpr (mode == StereoMode::widen)
            {
                left[i] = dry * l + k * d;
                right[i] = dry * rt - k * d;
            }
            else
            {
                juce::ignoreUnused (d);
                left[i] = l;
                right[i] = rt;
            }
        }
    }

    filterState[0][0] = lpL; filterState[0][1] = hsL;
    filterState[1][0] = lpR; filterState[1][1] = hsR;

    if constexpr (mode != StereoMode::noRing)
        writeIndex = w;
}
