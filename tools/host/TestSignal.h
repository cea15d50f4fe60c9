#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velmora::host
{
    /** Three seconds of stereo programme for listening to the chain: a low and a
        high tone, a little noise, and in the middle a passage driven 3 dB over full
        scale so the clip shows.
    */
    juce::AudioBuffer<float> makeTestSignal (double sampleRate);

    /** One line saying what makeTestSignal() produces. */
    juce::String describeTestSignal();
}
