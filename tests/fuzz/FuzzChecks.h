#pragma once

// Checks shared by the update fuzz targets: a broken expectation aborts, which
// libFuzzer reports like a crash and keeps the input.

#include "update/DisplayText.h"
#include "update/SafeJson.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

    /** True when two JSON values are the same: of the same kind (void, bool, integer,
        number with a fraction, text, array, object; an int and an int64 are both
        integers), integers of the same value, numbers with a fraction equal bit for
        bit (so -0.0 is not 0.0, and an infinity is itself), texts of the same bytes,
        arrays of the same values, objects of the same keys in the same order with the
        same values. Values that JSON cannot hold are never the same.
    */
    inline bool sameJson (const juce::var& a, const juce::var& b)
    {
        const auto isInteger = [] (const juce::var& v) {
            return v.isInt() || v.isInt64();
        };

        if (a.isVoid() || b.isVoid())
            return a.isVoid() && b.isVoid();

        if (a.isBool() || b.isBool())
            return a.isBool() && b.isBool() && (bool) a == (bool) b;

        if (isInteger (a) || isInteger (b))
            return isInteger (a) && isInteger (b) && (juce::int64) a == (juce::int64) b;

        if (a.isDouble() || b.isDouble())
        {
            if (! (a.isDouble() && b.isDouble()))
                return false;

            const double x = a, y = b;
            return std::memcmp (&x, &y, sizeof (double)) == 0;
        }

        if (a.isString() || b.isString())
            return a.isString() && b.isString() && a.toString().toStdString() == b.toString().toStdString();

        if (a.isArray() || b.isArray())
        {
            const auto* x = a.getArray();
            const auto* y = b.getArray();

            if (x == nullptr || y == nullptr || x->size() != y->size())
                return false;

            for (int i = 0; i < x->size(); ++i)
                if (! sameJson (x->getReference (i), y->getReference (i)))
                    return false;

            return true;
        }

        auto* x = a.getDynamicObject();
        auto* y = b.getDynamicObject();

        if (x == nullptr || y == nullptr)
            return false;

        const auto& xs = x->getProperties();
        const auto& ys = y->getProperties();

        if (xs.size() != ys.size())
            return false;

        for (int i = 0; i < xs.size(); ++i)
            if (xs.getName (i) != ys.getName (i) || ! sameJson (xs.getValueAt (i), ys.getValueAt (i)))
                return false;

        return true;
    }
}
