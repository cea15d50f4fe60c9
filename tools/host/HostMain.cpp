// velmora-host: loads a VST3 bundle through JUCE's own hosting, prints what a host
// sees (identity, parameters with their texts), renders a WAV file (or a generated
// test signal) through it and writes the result.
//
//   velmora-host <bundle.vst3> [input.wav] --output <out.wav>
//                [--set "<parameter name>=<text>"]... [--sample-rate <Hz>] [--block-size <n>]

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <iostream>

#include "tools/host/TestSignal.h"

namespace
{
    // Command-line settings. settings maps parameter names to the text to apply. sampleRate is
    // used only for the generated signal, because a WAV input supplies its own rate.
    struct Options
    {
        juce::String bundle, input, output;
        juce::StringPairArray settings;
        double sampleRate = 48000.0;
        int blockSize = 512;
    };

    // Exit code 2 marks bad arguments, while failures during the run return 1.
    int usage (const juce::String& problem)
    {
        std::cerr << "velmora-host: " << problem << "\n"
                  << "usage: velmora-host <bundle.vst3> [input.wav] --output <out.wav>\n"
                  << "                    [--set \"<parameter name>=<text>\"]... [--sample-rate <Hz>] [--block-size <n>]\n";
        return 2;
    }

    // Each option takes its value from the next argument. An option given last without a value
    // falls to the unknown-or-incomplete branch, and a later --set for the same name replaces an
    // earlier one.
    bool parse (int argc, char** argv, Options& options, juce::String& problem)
    {
        juce::StringArray positional;

        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            const bool hasValue = i + 1 < argc;

            if (arg == "--output" && hasValue)
                options.output = argv[++i];
            else if (arg == "--sample-rate" && hasValue)
                options.sampleRate = juce::String (argv[++i]).getDoubleValue();
            else if (arg == "--block-size" && hasValue)
                options.blockSize = juce::String (argv[++i]).getIntValue();
            else if (arg == "--set" && hasValue)
            {
                const juce::String pair (argv[++i]);
                if (! pair.contains ("="))
                {
                    problem = "--set needs \"name=text\"";
                    return false;
                }
                // Both sides are trimmed and only the first "=" splits, so "Gain = 3 dB" sets Gain
                // to "3 dB" and the text may itself contain "=".
                options.settings.set (pair.upToFirstOccurrenceOf ("=", false, false).trim(),
                                      pair.fromFirstOccurrenceOf ("=", false, false).trim());
            }
            else if (arg.startsWith ("--"))
            {
                problem = "unknown or incomplete option " + arg;
                return false;
            }
            else
                positional.add (arg);
        }

        if (positional.isEmpty() || positional.size() > 2)
        {
            problem = "expected a bundle and at most one input file";
            return false;
        }

        options.bundle = positional[0];
        // With one positional argument, index 1 is out of range and StringArray yields an empty
        // string, which later selects the generated test signal.
        options.input = positional[1];

        // Non-numeric text for --sample-rate or --block-size parses to 0 and is caught as out of
        // range; only the first failing check is reported.
        if (options.output.isEmpty())
            problem = "--output is required";
        else if (options.sampleRate < 8000.0 || options.sampleRate > 384000.0)
            problem = "sample rate out of range";
        else if (options.blockSize < 1 || options.blockSize > 65536)
            problem = "block size out of range";

        return problem.isEmpty();
    }

    // Zero or negative gives -inf. Results within 0.005 dB of zero print as 0.00 so rounding
    // cannot show -0.00. A peak of 0.5 prints as -6.02 dBFS.
    juce::String decibels (float linear)
    {
        if (linear <= 0.0f)
            return "-inf dBFS";

        const float db = juce::Decibels::gainToDecibels (linear);
        return juce::String (std::abs (db) < 0.005f ? 0.0f : db, 2) + " dBFS";
    }

    // One "linear (dB)" entry per channel, with the linear peak to four decimals, e.g. 0.5000
    // (-6.02 dBFS).
    juce::String peaksOf (const juce::AudioBuffer<float>& buffer)
    {
        juce::StringArray parts;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            parts.add (juce::String (buffer.getMagnitude (c, 0, buffer.getNumSamples()), 4)
                       + " (" + decibels (buffer.getMagnitude (c, 0, buffer.getNumSamples())) + ")");
        return parts.joinIntoString (", ");
    }

    // Case-insensitive match on names of up to 100 characters; the first match wins, and nullptr
    // is returned when none matches.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (100).equalsIgnoreCase (name))
                return p;
        return nullptr;
    }

    int run (const Options& options)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());

        // Relative paths resolve against the working directory; absolute ones are kept as given.
        const juce::File bundle = juce::File::getCurrentWorkingDirectory().getChildFile (options.bundle);
        if (! bundle.exists())
        {
            std::cerr << "velmora-host: no such bundle: " << bundle.getFullPathName() << "\n";
            return 1;
        }

        juce::OwnedArray<juce::PluginDescription> types;
        // Format 0 is the only format added, VST3, and only the first type found in the bundle is
        // hosted.
        formats.getFormat (0)->findAllTypesForFile (types, bundle.getFullPathName());

        if (types.isEmpty())
        {
            std::cerr << "velmora-host: no VST3 plug-in found in " << bundle.getFullPathName() << "\n";
            return 1;
        }

        const auto& description = *types[0];
        std::cout << "Plug-in      " << description.name << "\n"
                  << "Vendor       " << description.manufacturerName << "\n"
                  << "Version      " << description.version << "\n"
                  << "Category     " << description.category << "\n"
                  << "Format       " << description.pluginFormatName << " (" << bundle.getFullPathName() << ")\n"
                  << "Channels     " << description.numInputChannels << " in, " << description.numOutputChannels << " out\n";

        // Input: the given WAV file, or the built-in test signal.
        juce::AudioBuffer<float> audio;
        double sampleRate = options.sampleRate;
        juce::String source;

        if (options.input.isNotEmpty())
        {
            juce::AudioFormatManager audioFormats;
            audioFormats.registerBasicFormats();
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
            std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (file));

            // Inputs longer than 2^28 frames are refused, which also keeps the length within the
            // int the buffer uses.
            if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 28))
            {
                std::cerr << "velmora-host: cannot read audio from " << file.getFullPathName() << "\n";
                return 1;
            }

            sampleRate = reader->sampleRate;
            // At most two channels are kept, so wider files are cut to stereo. For mono, the last
            // read argument is false and only the left channel is read.
            const int channels = juce::jlimit (1, 2, (int) reader->numChannels);
            audio.setSize (channels, (int) reader->lengthInSamples);
            reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, channels > 1);
            source = file.getFileName() + " (" + juce::String (reader->numChannels) + " channels, "
                   + juce::String (sampleRate) + " Hz)";
        }
        else
        {
            audio = velmora::host::makeTestSignal (sampleRate);
            source = "generated test signal (" + velmora::host::describeTestSignal() + ")";
        }

        juce::String error;
        // The instance is created at the audio's rate, which for a WAV input may differ from
        // --sample-rate.
        auto plugin = formats.createPluginInstance (description, sampleRate, options.blockSize, error);
        if (plugin == nullptr)
        {
            std::cerr << "velmora-host: cannot create the plug-in: " << error << "\n";
            return 1;
        }

        // Input and output buses both match the audio's channel count, because the same buffer is
        // processed in place. A plug-in that rejects this layout ends the run.
        const auto channelSet = audio.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelSet);
        layout.outputBuses.add (channelSet);

        if (! plugin->setBusesLayout (layout))
        {
            std::cerr << "velmora-host: the plug-in refuses " << channelSet.getDescription() << "\n";
            return 1;
        }

        // Text goes through getValueForText, so the plug-in itself turns "3 dB" into the
        // parameter's normalised value; an unknown name aborts before anything is rendered.
        for (const auto& name : options.settings.getAllKeys())
        {
            auto* parameter = findParameter (*plugin, name);
            if (parameter == nullptr)
            {
                std::cerr << "velmora-host: no parameter named " << name << "\n";
                return 1;
            }
            parameter->setValueNotifyingHost (parameter->getValueForText (options.settings[name]));
        }

        std::cout << "Parameters\n";
        // The label is appended only when the value text does not already end with it, so "3 dB"
        // with the label "dB" is not printed as "3 dB dB".
        for (auto* p : plugin->getParameters())
            std::cout << "  " << p->getName (100).paddedRight (' ', 12) << " " << p->getCurrentValueAsText()
                      << (p->getLabel().isNotEmpty() && ! p->getCurrentValueAsText().endsWith (p->getLabel()) ? " " + p->getLabel() : juce::String())
                      << "   (value " << juce::String (p->getValue(), 4) << ", default " << juce::String (p->getDefaultValue(), 4) << ")\n";

        // Input peaks are taken now because processing overwrites the buffer in place.
        const auto inputPeaks = peaksOf (audio);

        plugin->prepareToPlay (sampleRate, options.blockSize);
        juce::MidiBuffer midi;

        // Each block refers into the audio buffer without copying, so processBlock writes its
        // output straight back. The last block may be short: 144000 frames in blocks of 512 leave
        // 144000 - 281*512 = 128 frames. The MIDI buffer stays empty.
        for (int start = 0; start < audio.getNumSamples(); start += options.blockSize)
        {
            const int n = juce::jmin (options.blockSize, audio.getNumSamples() - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
            plugin->processBlock (block, midi);
        }

        plugin->releaseResources();

        // The parent folder is created and any old file deleted first, because FileOutputStream
        // appends to an existing file.
        const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
        outFile.getParentDirectory().createDirectory();
        outFile.deleteFile();

        std::unique_ptr<juce::OutputStream> stream (new juce::FileOutputStream (outFile));
        std::unique_ptr<juce::AudioFormatWriter> writer;

        // Writes a 24-bit WAV at the render rate with the audio's channel count and no metadata.
        if (static_cast<juce::FileOutputStream*> (stream.get())->openedOk())
            writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(),
                                                                  24, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            std::cerr << "velmora-host: cannot write " << outFile.getFullPathName() << "\n";
            return 1;
        }

        stream.release();   // now owned by the writer
        // Destroying the writer finishes the WAV and closes the file before the summary reports it
        // as written.
        writer.reset();

        std::cout << "Rendered     " << source << "\n"
                  << "             " << audio.getNumSamples() << " frames, " << juce::String (audio.getNumSamples() / sampleRate, 3)
                  << " s at " << sampleRate << " Hz in blocks of " << options.blockSize << "\n"
                  << "Input peak   " << inputPeaks << "\n"
                  << "Output peak  " << peaksOf (audio) << "\n"
                  << "Wrote        " << outFile.getFullPathName() << " (24-bit WAV)\n";
        return 0;
    }
}

// Arguments are checked before JUCE is initialised. The initialiser then stays alive for the whole
// run.
int main (int argc, char** argv)
{
    Options options;
    juce::String problem;

    if (! parse (argc, argv, options, problem))
        return usage (problem);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (options);
}
