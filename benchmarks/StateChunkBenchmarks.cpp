// How long loading a stored state takes: the chunk a processor writes, and chunks of about
// 1 MB shaped to make the reader work hardest (it must stay proportional to the size).

#include <benchmark/benchmark.h>

#include "plugin/VelmoraProcessor.h"

#include <string>

namespace
{
    juce::MemoryBlock chunkAround (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    std::string repeated (const std::string& s, size_t totalSize)
    {
        std::string result;
        result.reserve (totalSize + s.size());

        while (result.size() < totalSize)
            result += s;

        return result;
    }

    const std::string four ("<PARAM id=\"in\" value=\"1.0\"/><PARAM id=\"air\" value=\"0.75\"/>"
                            "<PARAM id=\"tone\" value=\"0.2\"/><PARAM id=\"wide\" value=\"0.9\"/>");
    constexpr size_t megabyte = 1 << 20;

    juce::MemoryBlock chunkOfKind (int kind)
    {
        switch (kind)
        {
            case 0:
            {
                VelmoraProcessor p;
                juce::MemoryBlock b;
                p.getStateInformation (b);
                return b;
            }
            case 1: return chunkAround ("<Velmora><!--" + repeated ("-x", megabyte) + "-->" + four + "</Velmora>");
            case 2: return chunkAround ("<Velmora>" + repeated ("<PARAM id=\"air\" value=\"0.5\"/>", megabyte) + four + "</Velmora>");
            case 3: return chunkAround ("<Velmora note=\"" + repeated ("&#233;&amp;x", megabyte) + "\">" + four + "</Velmora>");
            case 4: return chunkAround ("<Velmora>" + repeated ("<a><b/></a>", megabyte) + four + "</Velmora>");
            case 5: return chunkAround ("<Velmora>" + four + repeated ("text ", megabyte) + "\xff</Velmora>");
            default: return chunkAround ("<Velmora>" + repeated ("<a>", megabyte) + "</Velmora>");
        }
    }
}

// 0: as written; 1: a comment; 2: PARAM elements; 3: references in a root attribute;
// 4: other elements; 5: refused (invalid UTF-8 at the end); 6: refused (nested too deep).
static void StateLoad (benchmark::State& state)
{
    const auto chunk = chunkOfKind ((int) state.range (0));
    VelmoraProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) chunk.getSize());
}

BENCHMARK (StateLoad)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);
