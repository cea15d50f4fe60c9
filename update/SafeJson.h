#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** What a JSON text may hold before the readers hand it to JUCE's parser, counted
        outside string literals in the byte scan that precedes the parse.

        The parser's time is not only a matter of size. A JUCE object finds each of its
        properties by a linear search, so an object's keys cost the square of their
        number; every key also becomes a juce::Identifier, whose text is looked up and
        inserted in one sorted array shared by the whole program, so the keys in all cost
        about the square of their number as well, and each lookup compares key texts
        character by character. Values each cost an allocation or more, and the parser
        recurses once per level of nesting. These limits keep every text that fits within
        a reader's size cap to a parse of a few milliseconds, whatever its shape.

        A real feed lists tens of products, each with about a dozen keys and values: a few
        hundred keys and values in all, with short names, nested four levels deep.
        state.json holds fewer still. Both stay far below these limits.
    */
    struct JsonLimits
    {
        int nesting;         ///< deepest nesting of arrays and objects
        int values;          ///< commas and opened arrays and objects, which bound the number of values
        int keys;            ///< colons, one after each key, in the whole text
        int keysPerObject;   ///< colons directly inside any one object
        int keyCharacters;   ///< characters of all keys together, an escape sequence counting as one
    };

    /** The limits of the files in the update folder (feed.json and state.json). */
    constexpr JsonLimits fileJsonLimits { 64, 16384, 4096, 1024, 65536 };

    /** The limits of a downloaded feed body. feed.json stores the body one level down,
        beside at most 16 keys of its own (with values and names of up to 32 characters),
        so every body that is accepted also reads back from feed.json. Writing the feed
        there keeps its keys, their characters and its values, or drops some (repeated
        keys, a comma before a closing bracket).
    */
    constexpr JsonLimits feedBodyJsonLimits { fileJsonLimits.nesting - 1,
                                              fileJsonLimits.values - 16,
                                              fileJsonLimits.keys - 16,
                                              fileJsonLimits.keysPerObject,
                                              fileJsonLimits.keyCharacters - 16 * 32 };

    /** Parses JSON from bytes that should be UTF-8 text, such as a downloaded body.
        Returns void unless the bytes are strictly valid UTF-8 without a NUL byte, no more
        than maxJsonFileSize (UpdateFiles.h) of them, and hold a JSON text whose root is
        an object or an array (after blanks, if any), which stays within the limits and
        holds no integer beyond the 64-bit range (nor an exponent of 10^8 or more). Only the root is parsed: whatever follows its closing
        bracket is ignored, as juce::JSON ignores it. No juce::String is made of the bytes
        before they passed these tests. Safe on any thread.
    */
    juce::var parseJsonBytes (const void* data, size_t size, const JsonLimits& limits = fileJsonLimits);

    /** Parses the bytes of a JSON file: as parseJsonBytes, except that a leading UTF-8
        byte-order mark is skipped, and text that begins with a UTF-16 byte-order mark
        (either byte order) is decoded from UTF-16 first, which then must be well-formed
        (surrogates in pairs, an even number of bytes). The parser's time grows with the
        length of its text as well: a text that decoding makes longer than
        maxJsonFileSize bytes is refused too. Safe on any thread.
    */
    juce::var parseJsonFileData (const void* data, size_t size, const JsonLimits& limits = fileJsonLimits);

    /** Parses the bytes of a JSON file as parseJsonFileData, but only when nothing but
        blanks follows the root, every escape in its texts and keys is one that JSON
        defines (JUCE reads any other as it likes: \d as d, \x41 as x41, \a as BEL) and no
        object repeats a key (JUCE keeps the last value of a repeated key): a text that is
        read whole, so that writing its value again keeps everything it says. Safe on any
        thread.
    */
    juce::var parseWholeJsonFileData (const void* data, size_t size, const JsonLimits& limits = fileJsonLimits);

    /** Parses the bytes of a file that people edit (state.json) as leniently as
        juce::JSON would read the file's text, but without its faults: as
        parseJsonFileData, except that
        - a byte sequence that is no UTF-8 reads as U+FFFD, one for each maximal
          subpart (after a UTF-16 mark: a lone surrogate, and an odd last byte);
        - an integer beyond the 64-bit range reads as 9223372036854775807 (with its
          sign), an exponent of 10^8 or more as 99999999;
        - a NUL byte after the root is ignored with the rest of what follows it.
        A NUL byte inside the root, text beyond the limits (counted once it is repaired,
        and its root no longer than maxJsonFileSize bytes), and text that is no JSON still
        give void. Safe on any thread.
    */
    juce::var parseLenientJsonFileData (const void* data, size_t size, const JsonLimits& limits = fileJsonLimits);

    /** Parses a JSON text held in a juce::String, with the tests of parseJsonBytes. */
    juce::var parseJsonText (const juce::String& text, const JsonLimits& limits = fileJsonLimits);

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
