#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/**
    The remaster chain assembled from JUCE's own building blocks: first-order
    juce::dsp::IIR low-passes, FloatVectorOperations for the tilt, air and clip,
    and a juce::dsp::DelayLine for the widener. Channels one after the other, as
    juce::dsp processes blocks. Coefficients are computed once in prepare().
*/
class DspRemaster
{
public:
    void prepare (double rate, int maxBlock, float air, float tone, float wide)
    {
        const auto fs = (float) rate;
        const float aLow = std::exp (-4398.23f / fs);
        const float aAir = std::exp (-56548.668f / fs);
        const juce::dsp::ProcessSpec mono { rate, (juce::uint32) maxBlock, 1 };

        for (int c = 0; c < 2; ++c)
        {
            low[c].coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f - aLow, 0.0f, 1.0f, -aLow);
            high[c].coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f - aAir, 0.0f, 1.0f, -aAir);
            low[c].prepare (mono);
            high[c].prepare (mono);
        }

        const int delaySamples = (int) (fs * 15.0f / 1000.0f);
        delay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> (delaySamples + 1);
        delay.prepare (mono);
        delay.setDelay ((float) delaySamples);

        const float tilt = (tone - 0.5f) * 0.8f;
        lowGain = 1.0f - tilt;
        highGain = 1.0f + tilt;
        airGain = air + air;
        k = wide * 0.5f;

        lp.resize ((size_t) maxBlock);
        y.resize ((size_t) maxBlock);
    }

    void process (float* left, float* right, int n)
    {
        float* channels[2] = { left, right };

        for (int c = 0; c < 2; ++c)
        {
            float* x = channels[c];
            using FVO = juce::FloatVectorOperations;

            // lp = low-pass (x); y = (x - lp) * highGain + lp * lowGain
            FVO::copy (lp.data(), x, n);
            float* lpChannels[] = { lp.data() };
            juce::dsp::AudioBlock<float> lpBlock (lpChannels, 1, (size_t) n);
            low[c].process (juce::dsp::ProcessContextReplacing<float> (lpBlock));
            FVO::subtract (y.data(), x, lp.data(), n);
            FVO::multiply (y.data(), highGain, n);
            FVO::addWithMultiply (y.data(), lp.data(), lowGain, n);

            // hs = low-pass (y); z = (y - hs) * airGain + y, clipped
            FVO::copy (lp.data(), y.data(), n);
            high[c].process (juce::dsp::ProcessContextReplacing<float> (lpBlock));
            FVO::subtract (x, y.data(), lp.data(), n);
            FVO::multiply (x, airGain, n);
            FVO::add (x, y.data(), n);
            FVO::clip (x, x, -1.0f, 1.0f, n);
        }

        const float dry = 1.0f - k;

        for (int i = 0; i < n; ++i)
        {
            delay.pushSample (0, (left[i] + right[i]) * 0.5f);
            const float d = delay.popSample (0);
            left[i] = dry * left[i] + k * d;
            right[i] = dry * right[i] - k * d;
        }
    }

private:
    juce::dsp::IIR::Filter<float> low[2], high[2];
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> delay;
    std::vector<float> lp, y;
    float lowGain = 1.0f, highGain = 1.0f, airGain = 0.0f, k = 0.0f;
};
