#pragma once

// Checks shared by the update fuzz targets: a broken expectation aborts, which
// libFuzzer reports like a crash and keeps the input.

#include "update/DisplayText.h"
#include "update/SafeJson.h"

#include <cstdint>
#include <cstdlib>

/** The entry point that libFuzzer calls with each input. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace fuzzcheck
{
    inline void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    /** The first property names of a JSON object: enough to reach the entries that
        small inputs hold, bounded for large ones. */
    inline juce::StringArray firstKeys (const juce::var& object, int limit = 16)
    {
        juce::StringArray keys;

        if (auto* o = object.getDynamicObject())
            for (const auto& property : o->getProperties())
                if (keys.size() < limit && property.name.toString().isNotEmpty())
                    keys.add (property.name.toString());

        return keys;
    }

    /** What the badge and the panel make of a feed text is one bounded line. */
    inline void requireDisplayLine (const juce::String& text)
    {
        constexpr int limit = 200;
        const auto line = ksupdate::toDisplayLine (text, limit);
        require (line.length() <= limit);

        for (auto p = line.getCharPointer(); ! p.isEmpty();)
            require (! ksupdate::isLineBreaking (p.getAndAdvance()));
    }
}
