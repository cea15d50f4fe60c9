#include "dsp/RemasterEngine.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

// The stereo loop runs on SSE2 where the target has it, otherwise on portable scalar
// code that computes the same bits. Defining VELMORA_PORTABLE_ENGINE=1 builds the
// portable loop everywhere (the tests build the engine that way too).
#ifndef VELMORA_PORTABLE_ENGINE
 #define VELMORA_PORTABLE_ENGINE 0
#endif

#if (defined(__SSE2__) || defined(_M_X64)) && ! VELMORA_PORTABLE_ENGINE
 #define VELMORA_ENGINE_SSE2 1
 #include <emmintrin.h>
#else
 #define VELMORA_ENGINE_SSE2 0
#endif

namespace
{
    /** NaN and infinities become silence; every finite value passes unchanged.
        Checked per sample where a channel runs on its own (mono); stereo checks
        whole stretches first and only takes this road where one holds a bad sample.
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
            return clip (z);
        }

        /** Limits to -1..1 exactly as juce::jlimit does for every number, and gives -1
            for a NaN (left by overflowing input) as the stereo road's min/max does, so
            the output is never NaN.
        */
        static inline float clip (float z) noexcept
        {
            const float lower = z > -1.0f ? z : -1.0f;
            return lower < 1.0f ? lower : 1.0f;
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
        clearNonFiniteStates();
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

    clearNonFiniteStates();
}

// Finite samples beyond about 1e38 can still overflow the filter arithmetic; a state
// left infinite or NaN that way is dropped at the end of the block instead of
// spoiling everything after it.
void RemasterEngine::clearNonFiniteStates() noexcept
{
    for (auto& channel : filterState)
        for (auto& state : channel)
            if (! (std::abs (state) <= FLT_MAX))
                state = 0.0f;
}

namespace
{
#if VELMORA_ENGINE_SSE2
    /** True when no sample of either range is NaN or infinite. Four samples per
        step and no compare: x * 0 is 0 for every finite x and NaN otherwise, and a
        NaN in the running sums stays there. Far cheaper than a check per sample
        inside the filter loop.
    */
    bool allFinite (const float* left, const float* right, int n) noexcept
    {
        const __m128 zero = _mm_setzero_ps();
        __m128 sumLeft = zero, sumRight = zero;
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            sumLeft = _mm_add_ps (sumLeft, _mm_mul_ps (_mm_loadu_ps (left + i), zero));
            sumRight = _mm_add_ps (sumRight, _mm_mul_ps (_mm_loadu_ps (right + i), zero));
        }

        for (; i < n; ++i)
        {
            sumLeft = _mm_add_ss (sumLeft, _mm_mul_ss (_mm_load_ss (left + i), zero));
            sumRight = _mm_add_ss (sumRight, _mm_mul_ss (_mm_load_ss (right + i), zero));
        }

        const __m128 sum = _mm_add_ps (sumLeft, sumRight);
        return _mm_movemask_ps (_mm_cmpunord_ps (sum, sum)) == 0;
    }

    /** The state one stereo run carries from sample to sample. */
    struct StereoRun
    {
        __m128 lp, hs;
        float* ring;
        int length, w, r;
    };

    struct StereoGains
    {
        __m128 cLow, high, low, cAir, air, dry;
        float k;
    };

    // Left and right share one register, each lane doing the scalar arithmetic of
    // its channel: exactly the operations, order and precision of the plain chain.
    template <int mode, bool sanitise>   // mode: 0 no ring, 1 ring only, 2 widen
    void runStereo (const StereoGains& g, StereoRun& s, float* left, float* right, int n) noexcept
    {
        const __m128 plusOne = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
        const __m128 largest = _mm_set1_ps (FLT_MAX), signBit = _mm_set1_ps (-0.0f);
        const __m128 half = _mm_set_ss (0.5f);
        const __m128 rightSign = _mm_setr_ps (0.0f, -0.0f, 0.0f, 0.0f);
        __m128 lp = s.lp, hs = s.hs;
        int w = s.w, r = s.r;

        for (int i = 0; i < n; ++i)
        {
            __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));

            if constexpr (sanitise)   // NaN and infinities compare false against FLT_MAX and become 0
                x = _mm_and_ps (x, _mm_cmple_ps (_mm_andnot_ps (signBit, x), largest));

            lp = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (x, lp), g.cLow), lp);
            const __m128 y = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (x, lp), g.high), _mm_mul_ps (lp, g.low));
            hs = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (y, hs), g.cAir), hs);
            const __m128 z = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (y, hs), g.air), y);
            __m128 out = _mm_min_ps (_mm_max_ps (z, minusOne), plusOne);

            if constexpr (mode != 0)
            {
                const float d = s.ring[r];
                const __m128 sum = _mm_add_ss (out, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
                s.ring[w] = _mm_cvtss_f32 (_mm_mul_ss (sum, half));

                if (++w == s.length) w = 0;
                if (++r == s.length) r = 0;

                if constexpr (mode == 2)
                {
                    // left: dry * l + k * d; right: dry * r - k * d, as the addition of the negated term
                    const __m128 kd = _mm_xor_ps (_mm_set1_ps (g.k * d), rightSign);
                    out = _mm_add_ps (_mm_mul_ps (g.dry, out), kd);
                }
            }

            _mm_store_ss (left + i, out);
            _mm_store_ss (right + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        s.lp = lp;
        s.hs = hs;
        s.w = w;
        s.r = r;
    }
#endif
}

template <RemasterEngine::StereoMode mode>
void RemasterEngine::processStereo (float* left, float* right, int numSamples,
                                    float cLow, float highGain, float lowGain, float cAir, float airGain) noexcept
{
    float* const ring = delayLine.data();
    const int length = lineLength;
    int w = writeIndex;
    int r = w - delaySamples;

    if (r < 0)
        r += length;

    const float k = wide * 0.5f;
    const float dry = 1.0f - k;

#if VELMORA_ENGINE_SSE2
    constexpr int modeIndex = mode == StereoMode::noRing ? 0 : (mode == StereoMode::ringOnly ? 1 : 2);

    const StereoGains gains { _mm_set1_ps (cLow), _mm_set1_ps (highGain), _mm_set1_ps (lowGain),
                              _mm_set1_ps (cAir), _mm_set1_ps (airGain), _mm_set1_ps (dry), k };

    StereoRun run { _mm_setr_ps (filterState[0][0], filterState[1][0], 0.0f, 0.0f),
                    _mm_setr_ps (filterState[0][1], filterState[1][1], 0.0f, 0.0f),
                    ring, length, w, r };

    // The common case, clean input, runs without any per-sample check; a stretch
    // holding a NaN or an infinity runs through the loop that treats those as 0.
    constexpr int stretch = 256;

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int n = std::min (stretch, numSamples - start);

        if (allFinite (left + start, right + start, n))
            runStereo<modeIndex, false> (gains, run, left + start, right + start, n);
        else
            runStereo<modeIndex, true> (gains, run, left + start, right + start, n);
    }

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, run.lp);
    filterState[0][0] = lanes[0];
    filterState[1][0] = lanes[1];
    _mm_store_ps (lanes, run.hs);
    filterState[0][1] = lanes[0];
    filterState[1][1] = lanes[1];
    w = run.w;
#else
    const ChannelChain chain { cLow, highGain, lowGain, cAir, airGain };

    float lpL = filterState[0][0], hsL = filterState[0][1];
    float lpR = filterState[1][0], hsR = filterState[1][1];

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
                left[i] = l;
                right[i] = rt;
            }
        }
    }

    filterState[0][0] = lpL;
    filterState[0][1] = hsL;
    filterState[1][0] = lpR;
    filterState[1][1] = hsR;
#endif

    if constexpr (mode != StereoMode::noRing)
        writeIndex = w;
}
