#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** How a JSON text is laid out. */
    enum class JsonLayout
    {
        multiLine,   ///< JUCE's indented form with CR LF line ends, for files people edit
        oneLine      ///< compact, no blanks between tokens
    };

    /** Writes a JSON value as UTF-8 text that JUCE's JSON parser reads back as the
        same value.

        In the one-line layout, unlike juce::JSON's writer, text outside ASCII is written
        as it is, so characters beyond the Basic Multilingual Plane come back whole (JUCE writes them as
        surrogate escapes, which its parser does not join again); only control
        characters and lone surrogate code units are escaped. Numbers with a fraction
        are written in their shortest form that reads back exactly, always with a
        fraction or an exponent so that they stay numbers with a fraction. A text grows
        at most six times (a control character becomes a six-character escape); nothing
        else grows as much.

        Thread safety: none needed; it only reads the value.
    */
    void writeJson (juce::OutputStream& out, const juce::var& value, JsonLayout layout);

    /** The whole text of a JSON file holding the value, as writeJson writes it (UTF-8,
        no byte-order mark). Thread safety: as writeJson.
    */
    juce::MemoryBlock jsonFileText (const juce::var& value, JsonLayout layout);
}
