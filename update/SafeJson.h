#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** Deepest nesting of arrays and objects that parseJsonText accepts. Real update
        files nest a handful of levels; the cap keeps the recursive parser's stack use
        bounded for any text that fits within the size limits.
    */
    constexpr int maxJsonNesting = 64;

    /** Parses a JSON text whose root is an object or an array; void when the text is no
        valid JSON or nests deeper than maxNesting. Safe on any thread.
    */
    juce::var parseJsonText (const juce::String& text, int maxNesting = maxJsonNesting);

    /** True when the value is a JSON object (a juce::DynamicObject). Unlike
        juce::var::isObject, this is false for arrays.
    */
    inline bool isJsonObject (const juce::var& value)   { return value.getDynamicObject() != nullptr; }

    /** A value read "as text": var's text conversion, except that objects, arrays and
        other non-scalar values read as an empty text (their conversion would show an
        internal address). Safe on any thread.
    */
    juce::String jsonText (const juce::var& value);

    /** A value's 64-bit integer conversion, with numbers outside the 64-bit range
        (and infinities) saturated and NaN read as 0. Safe on any thread.
    */
    juce::int64 jsonInt64 (const juce::var& value);

    /** A value's integer conversion, saturated to the int range like jsonInt64. */
    int jsonInt (const juce::var& value);
}
