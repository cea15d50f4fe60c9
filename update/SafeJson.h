#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** Deepest nesting of arrays and objects that the JSON readers accept. Real update
        files nest a handful of levels; the cap keeps the recursive parser's stack use
        bounded for any text that fits within the size limits.
    */
    constexpr int maxJsonNesting = 64;

    /** Parses JSON from bytes that should be UTF-8 text, such as a downloaded body.
        Returns void unless the bytes are strictly valid UTF-8 without a NUL byte, nest
        no deeper than maxNesting, hold no integer beyond the 64-bit range (nor an
        exponent of 10^8 or more), and hold a JSON text whose root is an object or an
        array. No juce::String is made of the bytes before they passed these tests.
        Safe on any thread.
    */
    juce::var parseJsonBytes (const void* data, size_t size, int maxNesting = maxJsonNesting);

    /** Parses the bytes of a JSON file: as parseJsonBytes, except that a leading UTF-8
        byte-order mark is skipped, and text that begins with a UTF-16 byte-order mark
        (either byte order) is decoded from UTF-16 first, which then must be well-formed
        (surrogates in pairs, an even number of bytes). Safe on any thread.
    */
    juce::var parseJsonFileData (const void* data, size_t size, int maxNesting = maxJsonNesting);

    /** Parses the bytes of a file that people edit (state.json) as leniently as
        juce::JSON would read the file's text, but without its faults: as
        parseJsonFileData, except that
        - a byte sequence that is no UTF-8 reads as U+FFFD, one for each maximal
          subpart (after a UTF-16 mark: a lone surrogate, and an odd last byte);
        - an integer beyond the 64-bit range reads as 9223372036854775807 (with its
          sign), an exponent of 10^8 or more as 99999999.
        NUL bytes, nesting deeper than maxNesting, and text that is no JSON still give
        void. Safe on any thread.
    */
    juce::var parseLenientJsonFileData (const void* data, size_t size, int maxNesting = maxJsonNesting);

    /** Parses a JSON text held in a juce::String, with the tests of parseJsonBytes. */
    juce::var parseJsonText (const juce::String& text, int maxNesting = maxJsonNesting);

    /** True when the value is a JSON object (a juce::DynamicObject). Unlike
        juce::var::isObject, this is false for arrays.
    */
    inline bool isJsonObject (const juce::var& value) { return value.getDynamicObject() != nullptr; }

    /** A value read "as text": var's text conversion, except that objects, arrays and
        other non-scalar values read as an empty text (their conversion would show an
        internal address). Safe on any thread.
    */
    juce::String jsonText (const juce::var& value);

    /** A value's 64-bit integer conversion, with numbers outside the 64-bit range
        (and infinities) saturated and NaN read as 0. Texts are read as var reads them
        (leading blanks, an optional minus and the digits that follow), saturated in the
        same way. Safe on any thread.
    */
    juce::int64 jsonInt64 (const juce::var& value);

    /** A value's integer conversion, saturated to the int range like jsonInt64. */
    int jsonInt (const juce::var& value);

    /** A value's bool conversion; a text is true, as var reads it, when it holds a
        number other than 0 (read as jsonInt64 reads it) or is "true" in any letter
        case. Safe on any thread. */
    bool jsonBool (const juce::var& value);
}
