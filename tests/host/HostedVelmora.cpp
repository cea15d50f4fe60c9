/*
 * Loads the built VST3 bundle through JUCE's hosting classes. description scans the bundle once
 * and caches the first type found. createInstance loads a new instance from that description with
 * a fresh format manager on each call. parameterNamed finds a host-side parameter by its display
 * name.
 */
#include "host/HostedVelmora.h"

namespace velmora::hosttest
{
    namespace
    {
        juce::VST3PluginFormat& format()
        {
            static juce::VST3PluginFormat vst3;
            return vst3;
        }
    }

    const juce::PluginDescription& description()
    {
        // The description is a function-local static, so the scan runs once per process; if the
        // scan finds no type, an empty description is cached instead.
        static const juce::PluginDescription scanned = [] {
            juce::OwnedArray<juce::PluginDescription> types;
            const auto bundle = juce::File (VELMORA_BUNDLE_DIR).getFullPathName();
            format().findAllTypesForFile (types, bundle);
            return types.isEmpty() ? juce::PluginDescription() : *types[0];
        }();

        return scanned;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
    {
        juce::AudioPluginFormatManager manager;
        manager.addFormat (new juce::VST3PluginFormat());
        juce::String error;
        return manager.createPluginInstance (description(), sampleRate, blockSize, error);
    }

    juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
    {
        // Searches linearly, comparing names up to 100 characters; the first match wins.
        for (auto* p : plugin.getParameters())
            if (p->getName (100) == name)
                return p;

        return nullptr;
    }
}
