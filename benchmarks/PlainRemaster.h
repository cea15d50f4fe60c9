/*
 * A plain per-sample stereo chain. Each channel gets a one-pole low-pass tilt, with the low band
 * scaled by lowGain and the rest by highGain. A second one-pole follows, whose residue is boosted
 * by twice air, and the result is clipped to [-1, 1]. A widener then adds the delayed mid to left
 * and subtracts it from right. prepare() sizes the delay and calls reset(), which zeroes filter
 * and delay state. process() carries that state and the write position across calls, so blocks
 * must arrive in order.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

/**
    The remaster chain written down as plainly as possible, one channel after the
    other and then the widener as a separate pass. The benchmark measures the
    engine against it, and the tests require the engine's output to match it bit
    for bit on finite input.
*/
struct PlainRemaster
{
    float sampleRate = 48000.0f;
    bool enabled = true;
    float air = 0.3f, tone = 0.5f, wide = 0.35f;
    float filterState[2][2] = { { 0.0f, 0.0f }, { 0.0f, 0.0f } };
    std::vector<float> delayLine;
    int lineLength = 1152, delaySamples = 720, writeIndex = 0;

    void prepare (double rate)
    {
        /* Rates below 8000 are clamped to 8000, giving at least a 192-sample line and a 120-sample
           delay. */
        float fs = (float) (rate >= 8000.0 ? rate : 8000.0);
        sampleRate = fs;
        /* At 48 kHz this gives lineLength 1152 and delaySamples 720, the field defaults. */
        lineLength = std::max (2, (int) (fs * 24.0f / 1000.0f));
        delaySamples = std::max (1, (int) (fs * 15.0f / 1000.0f));

        if (delaySamples >= lineLength)
            delaySamples = lineLength - 1;

        delayLine.assign ((size_t) lineLength, 0.0f);
        reset();
    }

    void reset()
    {
        for (auto& c : filterState)
            c[0] = c[1] = 0.0f;

        for (auto& s : delayLine)
            s = 0.0f;

        writeIndex = 0;
    }

    void process (float* left, float* right, int numSamples)
    {
        if (! enabled || numSamples <= 0 || left == nullptr)
            return;

        const float fs = sampleRate;
        /* Coefficients and gains are recomputed on every call, so changes to air, tone or wide
           apply from the next block. For example, tone 1.0 gives tilt 0.4, lowGain 0.6 and
           highGain 1.4. */
        const float aLow = expf (-4398.23f / fs);
        const float aAir = expf (-56548.668f / fs);
        const float tilt = (tone - 0.5f) * 0.8f;
        const float lowGain = 1.0f - tilt;
        const float highGain = 1.0f + tilt;
        const float airGain = air + air;

        float* channels[2] = { left, right };

        for (int c = 0; c < 2; ++c)
        {
            float* data = channels[c];

            /* A null channel is skipped while the other is still filtered; a null right also ends
               the call before the widener. */
            if (data == nullptr)
                continue;

            float lp = filterState[c][0];
            float hs = filterState[c][1];

            for (int i = 0; i < numSamples; ++i)
            {
                const float x = data[i];
                lp = (x - lp) * (1.0f - aLow) + lp;
                const float y = (x - lp) * highGain + lp * lowGain;
                hs = (y - hs) * (1.0f - aAir) + hs;
                const float z = (y - hs) * airGain + y;
                data[i] = juce::jlimit (-1.0f, 1.0f, z);
            }

            filterState[c][0] = lp;
            filterState[c][1] = hs;
        }

        if (right == nullptr || lineLength <= 1)
            return;

        /* Below 0.01 the output is left dry, but the line is still fed, so raising wide later
           reads recent mid. */
        if (wide < 0.01f)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                delayLine[(size_t) writeIndex] = (left[i] + right[i]) * 0.5f;
                if (++writeIndex >= lineLength) writeIndex = 0;
            }
            return;
        }

        const float k = wide * 0.5f;
        const float dry = 1.0f - k;

        for (int i = 0; i < numSamples; ++i)
        {
            /* The read happens before the write, so d is the mid from delaySamples frames ago;
               with writeIndex 100 and delay 720 in 1152, r wraps to 532. */
            int r = writeIndex - delaySamples;
            while (r < 0)
                r += lineLength;

            const float d = delayLine[(size_t) r];
            delayLine[(size_t) writeIndex] = (left[i] + right[i]) * 0.5f;
            if (++writeIndex >= lineLength) writeIndex = 0;

            /* With the default wide 0.35, k is 0.175 and dry is 0.825. */
            left[i] = dry * left[i] + k * d;
            right[i] = dry * right[i] - k * d;
        }
    }
};
