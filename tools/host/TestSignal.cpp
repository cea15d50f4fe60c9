/*
 * Builds the fixed stereo signal rendered when no input file is given: three seconds of two tones
 * per channel plus noise, louder in the middle half second, together with the text that describes
 * it.
 */
#include "tools/host/TestSignal.h"

namespace velmora::host
{
    juce::AudioBuffer<float> makeTestSignal (double sampleRate)
    {
        const int length = (int) (sampleRate * 3.0);
        juce::AudioBuffer<float> buffer (2, length);
        // A fixed seed gives identical noise on every run, so renders can be compared.
        juce::Random random (1234);
        const double twoPi = juce::MathConstants<double>::twoPi;

        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            // From 1.25 to 1.75 s the gain rises from 0.5 to 1.41, letting peaks exceed full
            // scale.
            const bool hot = t >= 1.25 && t < 1.75;
            const float gain = hot ? 1.41f : 0.5f;
            const float noise = (random.nextFloat() * 2.0f - 1.0f) * 0.05f;

            buffer.setSample (0, i, gain * (0.7f * (float) std::sin (twoPi * 110.0 * t) + 0.3f * (float) std::sin (twoPi * 12000.0 * t)) + noise);
            buffer.setSample (1, i, gain * (0.7f * (float) std::sin (twoPi * 165.0 * t) + 0.3f * (float) std::sin (twoPi * 10000.0 * t)) + noise);
        }

        return buffer;
    }

    juce::String describeTestSignal()
    {
        return "3 s stereo: 110/165 Hz and 12/10 kHz tones with noise, +3 dBFS from 1.25 to 1.75 s";
    }
}
