#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** How a JSON text is laid out. */
    enum class JsonLayout
    {
        multiLine,   ///< as juce::JSON::toString (value, false): each entry on a line of its
                     ///< own, indented two spaces per level, "key": value, CR LF line ends;
                     ///< for files people edit
        oneLine      ///< compact, no blanks or line ends between tokens (a text may hold
                     ///< line ends of its own)
    };

    /** Writes a JSON value as UTF-8 text that the JSON readers of SafeJson.h read back
        as the same value: the same kinds of value, texts, keys in the same order, and
        numbers of the same kind and the very same value.

        Unlike juce::JSON's writer, text outside ASCII is written as it is, so characters
        beyond the Basic Multilingual Plane come back whole (JUCE writes them as
        surrogate escapes, which its parser does not join again). Quotes, backslashes
        and lone surrogate code units are escaped, and in the multi-line layout control
        characters too.

        Numbers are written in forms JUCE's parser reads exactly: integers as their
        digits (the lowest int64, whose magnitude overflows the parser, as a number
        with a fraction of the same value); numbers with a fraction in their shortest
        digits, with a point or an exponent so they stay numbers with a fraction, in
        scientific form wherever a run of digits would exceed what the parser keeps,
        subnormals at an exponent the parser still reads (0.0000000000000005e-308),
        -0.0 with its sign, and infinities as 1e999 and -1e999.

        Growth, in the one-line layout: a number's text is at most two bytes longer than
        any text it was read from, and a text no longer than in the JSON it was read from
        but for quotes inside a single-quoted text, which take two bytes instead of one;
        so a parsed document's text is at most twice as long as the document. The
        multi-line layout escapes control characters (up to six bytes each) and adds a
        line end and the indent to every entry, up to two spaces per level of nesting.

        Thread safety: none needed; it only reads the value.
    */
    void writeJson (juce::OutputStream& out, const juce::var& value, JsonLayout layout);

    /** The whole text of a JSON file holding the value, as writeJson writes it (UTF-8,
        no byte-order mark). Thread safety: as writeJson.
    */
    juce::MemoryBlock jsonFileText (const juce::var& value, JsonLayout layout);
}
