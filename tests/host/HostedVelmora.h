#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loads the built bundle the way a host does, through JUCE's VST3 hosting. */
namespace velmora::hosttest
{
    /** The plug-in's description as the VST3 scan reports it (scanned once). */
    const juce::PluginDescription& description();

    /** A new instance, stereo in and out, at 48 kHz; null when loading failed. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

    /** The host-side parameter with this name (host IDs are hashes); null if none. */
    juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name);
}
