#include "ui/kit/FontData.h"

#include <juce_core/juce_core.h>

#include <limits>

#if JUCE_LINUX || JUCE_BSD
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

namespace
{
    constexpr juce::uint32 tag (char a, char b, char c, char d)
    {
        return ((juce::uint32) (juce::uint8) a << 24) | ((juce::uint32) (juce::uint8) b << 16)
             | ((juce::uint32) (juce::uint8) c << 8) | (juce::uint32) (juce::uint8) d;
    }

    juce::uint32 read32 (const juce::uint8* p)
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
    }

    juce::uint32 read16 (const juce::uint8* p)
    {
        return ((juce::uint32) p[0] << 8) | (juce::uint32) p[1];
    }

    constexpr size_t offsetTableSize = 12;
    constexpr size_t tableRecordSize = 16;

    /** Whether the font whose offset table starts at fontStart is an sfnt (TrueType
        outlines, CFF outlines, or Apple's old TrueType tag) with at least one table,
        its table directory within the data, and every table after the directory and
        within the data. Table offsets count from the start of the data. */
    bool hasSaneTableDirectory (const juce::uint8* bytes, size_t size, size_t fontStart)
    {
        if (fontStart > size || size - fontStart < offsetTableSize)
            return false;

        const auto* font = bytes + fontStart;
        const auto version = read32 (font);

        if (version != 0x00010000 && version != tag ('O', 'T', 'T', 'O') && version != tag ('t', 'r', 'u', 'e'))
            return false;

        const auto numTables = (size_t) read16 (font + 4);

        if (numTables == 0 || (size - fontStart - offsetTableSize) / tableRecordSize < numTables)
            return false;

        const auto directoryEnd = fontStart + offsetTableSize + numTables * tableRecordSize;

        for (size_t i = 0; i < numTables; ++i)
        {
            const auto* record = font + offsetTableSize + i * tableRecordSize;
            const auto offset = (size_t) read32 (record + 8);
            const auto length = (size_t) read32 (record + 12);

            if (offset < directoryEnd || offset > size || length > size - offset)
                return false;
        }

        return true;
    }

    /** Whether the data is one sfnt font, or a collection whose first font is one. */
    bool hasSaneStructure (const juce::uint8* bytes, size_t size)
    {
        if (size < offsetTableSize)
            return false;

        if (read32 (bytes) != tag ('t', 't', 'c', 'f'))
            return hasSaneTableDirectory (bytes, size, 0);

        // A collection: its header, the number of fonts and their offsets, then the fonts.
        const auto numFonts = (size_t) read32 (bytes + 8);

        if (numFonts == 0 || (size - offsetTableSize) / 4 < numFonts)
            return false;

        return hasSaneTableDirectory (bytes, size, (size_t) read32 (bytes + 12));
    }

    /** Whether FreeType opens the data's first face as JUCE does on this platform, and the
        face holds what JUCE then takes from it without checking:
        - a Unicode charmap: JUCE selects one, and when there is none sets charmaps[0]
          (a null read on a face without charmaps; the wrong glyphs on any other);
        - glyphs: without any, every character would come from JUCE's own fallback
          typeface instead of the kit's fallback font;
        - an ascender above the descender: JUCE divides the ascent and every glyph by
          their difference. */
    bool freeTypeFaceIsUsable (const void* data, size_t size)
    {
#if JUCE_LINUX || JUCE_BSD
        if (size > (size_t) std::numeric_limits<FT_Long>::max())
            return false;

        FT_Library library = nullptr;

        if (FT_Init_FreeType (&library) != 0)
            return false;

        FT_Face face = nullptr;
        bool usable = false;

        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
        {
            usable = face->num_charmaps > 0
                  && FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0
                  && face->num_glyphs > 0
                  && (int) face->ascender - (int) face->descender > 0;

            FT_Done_Face (face);
        }

        FT_Done_FreeType (library);
        return usable;
#else
        juce::ignoreUnused (data, size);
        return true;
#endif
    }
}

bool fonts::isReadableFontData (const void* data, size_t size)
{
    if (data == nullptr)
        return false;

    return hasSaneStructure (static_cast<const juce::uint8*> (data), size) && freeTypeFaceIsUsable (data, size);
}
