#pragma once

#include <cstddef>

namespace fonts
{
    /** Whether font data can safely be handed to juce::Typeface::createSystemTypefaceFor.

        JUCE 7 on Linux reads the FreeType face it made from the data without checking
        that FreeType could open it, and crashes on data that is no font. So the data
        must be an sfnt font (TrueType or OpenType, or a collection, of which JUCE takes
        the first font) whose table directory and tables all lie within the data, and,
        where JUCE draws through FreeType, FreeType must open it as JUCE does, with what
        JUCE then reads from the face unchecked: a Unicode charmap, glyphs and an
        ascender above the descender.

        Safe to call from any thread.
    */
    bool isReadableFontData (const void* data, size_t size);
}
