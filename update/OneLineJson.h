#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** Writes a JSON value as compact one-line text (UTF-8, no blanks between tokens)
        that JUCE's JSON parser reads back as the same value.

        Unlike juce::JSON's writer, text outside ASCII is written as it is, so characters
        beyond the Basic Multilingual Plane come back whole (JUCE writes them as
        surrogate escapes, which its parser does not join again); only control
        characters and lone surrogate code units are escaped. Numbers with a fraction
        are written in their shortest form that reads back exactly, always with a
        fraction or an exponent so that they stay numbers with a fraction. A text grows
        at most six times (a control character becomes a six-character escape); nothing
        else grows as much.

        Thread safety: none needed; it only reads the value.
    */
    void writeOneLineJson (juce::OutputStream& out, const juce::var& value);
}
