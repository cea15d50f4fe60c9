// Loads any bytes as a stored state into a fresh processor, the way a host hands over a
// project, and checks what the next save holds: each parameter exactly once with a finite
// value in 0..1, nothing changed at all when the chunk was refused, and values that the
// save brings back unchanged.
//
// No JUCE initialiser: without a message manager the parameter tree's timer never runs, and
// nothing is left to shut down when libFuzzer exits.

#include "plugin/StateChunkReader.h"
#include "plugin/VelmoraProcessor.h"

#include "fuzz/FuzzChecks.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
    using fuzzcheck::require;

    juce::MemoryBlock saved (VelmoraProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    std::vector<float> values (VelmoraProcessor& processor)
    {
        std::vector<float> v;

        for (const auto& param : params::all)
            v.push_back (processor.requireRawValue (param.id).load());

        return v;
    }

    /** The save reads back and names each parameter exactly once, with a number in 0..1. */
    void checkSave (const juce::MemoryBlock& chunk)
    {
        const auto contents = statechunk::read (chunk.getData(), chunk.getSize());
        require (contents.has_value());
        require (contents->params.size() == std::size (params::all));

        for (const auto& param : params::all)
        {
            int seen = 0;

            for (const auto& stored : contents->params)
            {
                if (stored.id != param.id)
                    continue;

                ++seen;
                require (stored.value.has_value());
                const auto number = statechunk::readNumber (*stored.value);
                require (number && std::isfinite (*number) && *number >= 0.0 && *number <= 1.0);
            }

            require (seen == 1);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    VelmoraProcessor processor;
    const auto before = saved (processor);

    const auto contents = statechunk::read (data, size);
    const bool accepted = contents && contents->rootTag.equalsIgnoreCase (processor.parameters.state.getType().toString());

    processor.setStateInformation (data, (int) size);
    const auto after = saved (processor);

    if (! accepted)
        require (after == before);   // a refused chunk changes nothing

    checkSave (after);

    VelmoraProcessor reloaded;
    reloaded.setStateInformation (after.getData(), (int) after.getSize());
    require (values (reloaded) == values (processor));   // the save brings the values back

    return 0;
}
