#include <gtest/gtest.h>

#include "support/ImageTestSupport.h"
#include "ui/kit/Fonts.h"

#include <BinaryData.h>

#include <cmath>
#include <cstring>
#include <vector>

using velmora::test::sameImage;

namespace
{
    const juce::String arrow = juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x94"));
    const juce::String caption = "WARM " + arrow + " BRIGHT";

    /** White text on a transparent image, through the given drawing call. */
    juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& draw)
    {
        return velmora::test::render (w, h, [&draw] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            draw (g);
        });
    }

    /** Bounds of the pixels with any ink, optionally only within columns [x0, x1). */
    juce::Rectangle<int> inkBounds (const juce::Image& image, int x0 = 0, int x1 = -1)
    {
        if (x1 < 0)
            x1 = image.getWidth();

        juce::Rectangle<int> bounds;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 96)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });
        return bounds;
    }

    /** A "↔" in the inked columns [x0, x1): wider than tall, with a shaft that runs through
        the middle row (the ".notdef" box a font draws instead is tall and hollow). */
    bool looksLikeArrow (const juce::Image& image, int x0 = 0, int x1 = -1)
    {
        const auto ink = inkBounds (image, x0, x1);

        if (ink.isEmpty() || ink.getWidth() * 10 < ink.getHeight() * 14)
            return false;

        int inked = 0;
        for (int x = ink.getX(); x < ink.getRight(); ++x)
            if (image.getPixelAt (x, ink.getCentreY()).getAlpha() > 96)
                ++inked;

        return inked * 10 >= ink.getWidth() * 8;
    }
}

TEST (Fonts, EmbeddedTypefacesAreSharedAndOfTheirFamilies)
{
    struct Case
    {
        const char* family;
        const char* style;
        juce::Typeface::Ptr (*typeface)();
        juce::Font (*font) (float);
    };

    const Case cases[] = {
        { "Oswald", "Regular", fonts::oswaldTypeface, fonts::oswald },
        { "Bebas Neue", "Regular", fonts::bebasNeueTypeface, fonts::bebasNeue },
        { "Righteous", "Regular", fonts::righteousTypeface, fonts::righteous },
        { "Space Mono", "Bold", fonts::spaceMonoBoldTypeface, fonts::spaceMonoBold },
        { "Space Mono", "Regular", fonts::spaceMonoTypeface, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + " " + c.style);
        const auto typeface = c.typeface();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface, c.typeface());   // created once, shared
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);

        if (c.font != nullptr)
        {
            const auto font = c.font (13.5f);
            EXPECT_EQ (font.getTypefacePtr(), typeface);
            EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
        }
    }
}

TEST (Fonts, ArrowMissingFromTheDisplayFontsIsDrawnFromTheFallback)
{
    for (auto* makeFont : { fonts::oswald, fonts::bebasNeue, fonts::righteous })
    {
        const auto font = makeFont (40.0f);
        SCOPED_TRACE (font.getTypefaceName());

        // Drawn plainly, the font answers with its ".notdef" glyph: what we must not show.
        const auto plain = render (80, 60, [&] (juce::Graphics& g) {
            g.setFont (font);
            g.drawText (arrow, 0, 0, 80, 60, juce::Justification::centred);
        });
        const auto kit = render (80, 60, [&] (juce::Graphics& g) {
            fonts::drawText (g, arrow, { 0, 0, 80, 60 }, font, juce::Justification::centred);
        });
        const auto fitted = render (80, 60, [&] (juce::Graphics& g) {
            fonts::drawFittedText (g, arrow, { 0, 0, 80, 60 }, font, juce::Justification::centred, 1, 1.0f);
        });

        EXPECT_FALSE (looksLikeArrow (plain));
        EXPECT_TRUE (looksLikeArrow (kit));
        EXPECT_TRUE (looksLikeArrow (fitted));

        // Its width is the fallback's arrow, not the placeholder's.
        const auto fallbackWidth = fonts::defaultSans (40.0f, false).getStringWidthFloat (arrow);
        EXPECT_NEAR (fonts::getStringWidth (font, arrow), fallbackWidth, 0.01f);
    }
}

TEST (Fonts, CaptionShowsTheArrowBetweenTheWords)
{
    const auto font = fonts::oswald (30.0f);
    const auto image = render (300, 40, [&] (juce::Graphics& g) {
        fonts::drawText (g, caption, { 0, 0, 300, 40 }, font, juce::Justification::centredLeft);
    });

    const auto left = (int) std::ceil (fonts::getStringWidth (font, "WARM "));
    const auto right = (int) std::floor (fonts::getStringWidth (font, "WARM " + arrow));
    ASSERT_GT (right - left, 10);

    EXPECT_TRUE (looksLikeArrow (image, left, right));

    // The words around it keep their own font's widths.
    EXPECT_FLOAT_EQ (fonts::getStringWidth (font, caption),
                     font.getStringWidthFloat ("WARM ") + fonts::getStringWidth (font, arrow) + font.getStringWidthFloat (" BRIGHT"));
}

TEST (Fonts, TextWithoutMissingGlyphsDrawsExactlyAsJuceDoes)
{
    struct Case
    {
        const char* text;
        juce::Justification justification;
        bool ellipsis;
        int width;
    };

    const Case cases[] = {
        { "TONE", juce::Justification::centred, false, 120 },
        { "AIR 9 kHz", juce::Justification::centredRight, false, 120 },
        { "A LONG CAPTION THAT WILL NOT FIT", juce::Justification::centredLeft, true, 90 },
        { "A LONG CAPTION THAT WILL NOT FIT", juce::Justification::centredLeft, false, 90 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto font = fonts::oswald (16.0f);
        const juce::Rectangle<float> area (3.5f, 2.0f, (float) c.width, 24.0f);

        const auto expected = render (130, 30, [&] (juce::Graphics& g) {
            g.setFont (font);
            g.drawText (c.text, area, c.justification, c.ellipsis);
        });
        const auto actual = render (130, 30, [&] (juce::Graphics& g) {
            fonts::drawText (g, c.text, area, font, c.justification, c.ellipsis);
        });
        EXPECT_TRUE (sameImage (expected, actual));

        const auto fittedExpected = render (130, 30, [&] (juce::Graphics& g) {
            g.setFont (font);
            g.drawFittedText (c.text, area.toNearestInt(), c.justification, 2, 0.7f);
        });
        const auto fittedActual = render (130, 30, [&] (juce::Graphics& g) {
            fonts::drawFittedText (g, c.text, area.toNearestInt(), font, c.justification, 2, 0.7f);
        });
        EXPECT_TRUE (sameImage (fittedExpected, fittedActual));

        EXPECT_FLOAT_EQ (fonts::getStringWidth (font, c.text), font.getStringWidthFloat (c.text));
    }
}

TEST (Fonts, FallbackFontsUseTheDefaultsAtTheHeight)
{
    EXPECT_TRUE (fonts::defaultSans (12.0f, true).isBold());
    EXPECT_FALSE (fonts::defaultSans (12.0f, false).isBold());
    EXPECT_EQ (fonts::defaultSans (12.0f, false).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (fonts::defaultSans (12.0f, true).getHeight(), 12.0f);

    // drawText leaves the caller's font set, even when it drew through the fallback.
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    const auto font = fonts::oswald (11.0f);
    fonts::drawText (g, caption, { 0, 0, 10, 10 }, font, juce::Justification::centred);
    EXPECT_EQ (g.getCurrentFont(), font);
}

namespace
{
    juce::MemoryBlock oswaldData() { return { BinaryData::Oswald_ttf, (size_t) BinaryData::Oswald_ttfSize }; }

    void write32 (juce::MemoryBlock& data, size_t at, juce::uint32 value)
    {
        for (size_t i = 0; i < 4; ++i)
            data[at + i] = (char) (juce::uint8) (value >> (24 - 8 * i));
    }

    juce::uint32 read32 (const juce::MemoryBlock& data, size_t at)
    {
        juce::uint32 value = 0;

        for (size_t i = 0; i < 4; ++i)
            value = (value << 8) | (juce::uint8) data[at + i];

        return value;
    }

    int numTables (const juce::MemoryBlock& font) { return ((juce::uint8) font[4] << 8) | (juce::uint8) font[5]; }

    /** Where the font's last table ends. */
    size_t endOfTables (const juce::MemoryBlock& font)
    {
        size_t end = 0;

        for (int i = 0; i < numTables (font); ++i)
            end = juce::jmax (end, (size_t) read32 (font, 12 + 16 * (size_t) i + 8) + read32 (font, 12 + 16 * (size_t) i + 12));

        return end;
    }

    /** The font as the only font of a collection: the collection header, then the font
        with its table offsets moved to count from the start of the collection. */
    juce::MemoryBlock asCollection (const juce::MemoryBlock& font, juce::uint32 fontOffset = 16)
    {
        juce::MemoryBlock result;
        result.append ("ttcf\0\1\0\0\0\0\0\1\0\0\0\0", 16);
        write32 (result, 12, fontOffset);

        auto moved = font;
        for (int i = 0; i < numTables (font); ++i)
            write32 (moved, 12 + 16 * (size_t) i + 8, read32 (font, 12 + 16 * (size_t) i + 8) + 16);

        result.append (moved.getData(), moved.getSize());
        return result;
    }

    juce::MemoryBlock randomBytes (size_t size, juce::int64 seed)
    {
        juce::MemoryBlock data (size);
        juce::Random random (seed);

        for (size_t i = 0; i < size; ++i)
            data[i] = (char) random.nextInt (256);

        return data;
    }

    juce::MemoryBlock righteousData() { return { BinaryData::Righteous_ttf, (size_t) BinaryData::Righteous_ttfSize }; }

    void write16 (juce::MemoryBlock& data, size_t at, int value)
    {
        data[at] = (char) (juce::uint8) (value >> 8);
        data[at + 1] = (char) (juce::uint8) value;
    }

    /** Index of the font's table record with the tag (the font must have the table). */
    size_t tableRecord (const juce::MemoryBlock& font, const char* tag)
    {
        for (int i = 0; i < numTables (font); ++i)
            if (std::memcmp (font.begin() + 12 + 16 * i, tag, 4) == 0)
                return 12 + 16 * (size_t) i;

        ADD_FAILURE() << "no table " << tag;
        return 0;
    }

    size_t tableOffset (const juce::MemoryBlock& font, const char* tag) { return read32 (font, tableRecord (font, tag) + 8); }

    /** The font with the tag of one table changed, so that readers no longer find that table. */
    juce::MemoryBlock withTableRenamed (juce::MemoryBlock font, const char* tag, const char* newTag)
    {
        font.copyFrom (newTag, (int) tableRecord (font, tag), 4);
        return font;
    }

    /** The font with each of its character maps relabelled as a Macintosh Roman one. */
    juce::MemoryBlock withoutUnicodeCharmap (juce::MemoryBlock font)
    {
        const auto cmap = tableOffset (font, "cmap");
        const auto numMaps = ((juce::uint8) font[cmap + 2] << 8) | (juce::uint8) font[cmap + 3];

        for (size_t i = 0; i < (size_t) numMaps; ++i)
        {
            write16 (font, cmap + 4 + 8 * i, 1);
            write16 (font, cmap + 4 + 8 * i + 2, 0);
        }

        return font;
    }

    /** The font with its horizontal header's ascender and descender set. */
    juce::MemoryBlock withAscenderAndDescender (juce::MemoryBlock font, int ascender, int descender)
    {
        const auto hhea = tableOffset (font, "hhea");
        write16 (font, hhea + 4, ascender);
        write16 (font, hhea + 6, descender);
        return font;
    }

    juce::MemoryBlock withNumGlyphs (juce::MemoryBlock font, int numGlyphs)
    {
        write16 (font, tableOffset (font, "maxp") + 4, numGlyphs);
        return font;
    }

    /** Text in a font, drawn into a small image: whether any of it shows. */
    bool drawsInk (const juce::Font& font)
    {
        const auto image = render (120, 30, [&] (juce::Graphics& g) {
            g.setFont (font);
            g.drawText ("TONE 9", 0, 0, 120, 30, juce::Justification::centred);
        });
        return velmora::test::anyInk (image, image.getBounds());
    }
}

TEST (Fonts, DataThatIsNoReadableFontGivesNoTypefaceAndTheBoldDefaultFont)
{
    // Handed to JUCE, most of these crash it (a null FreeType face is read).
    const auto oswald = oswaldData();
    ASSERT_EQ (endOfTables (oswald), oswald.getSize());

    auto withGarbageAfterTag = randomBytes (64, 2);
    write32 (withGarbageAfterTag, 0, 0x00010000);

    auto tableBeyondEnd = oswald;
    write32 (tableBeyondEnd, 12 + 8, (juce::uint32) oswald.getSize() - 10);   // first table: 10 bytes left, more claimed

    auto tooManyTables = oswald;
    tooManyTables[4] = (char) 0xff;
    tooManyTables[5] = (char) 0xff;

    // A sound directory whose one table is no "head" table: only FreeType can tell.
    juce::MemoryBlock hollowFont;
    hollowFont.append ("\0\1\0\0\0\1\0\0\0\0\0\0"
                       "head\0\0\0\0\0\0\0\x1c\0\0\0\x36",
                       28);
    hollowFont.append (randomBytes (54, 3).getData(), 54);

    juce::MemoryBlock emptyCollection;
    emptyCollection.append ("ttcf\0\1\0\0\0\0\0\0", 12);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };

    const Case cases[] = {
        { "empty", {} },
        { "64 garbage bytes", randomBytes (64, 1) },
        { "garbage after a TrueType tag", withGarbageAfterTag },
        { "only the offset table of a real font", { oswald.getData(), 12 } },
        { "a real font cut in half", { oswald.getData(), oswald.getSize() / 2 } },
        { "a real font one byte short", { oswald.getData(), oswald.getSize() - 1 } },
        { "a table claimed beyond the end", tableBeyondEnd },
        { "more tables than the data holds", tooManyTables },
        { "tables that are no font", hollowFont },
        { "a collection of no fonts", emptyCollection },
        { "a collection whose font lies beyond it", asCollection (oswald, 0xfffffff0) },
        { "a collection of a cut font", asCollection ({ oswald.getData(), oswald.getSize() - 1 }) },
        // FreeType opens these, and JUCE would read what they lack.
        // (Without a Unicode map FreeType makes one from the glyph names in "post", if any.)
        { "a font with no character map", withTableRenamed (withTableRenamed (righteousData(), "cmap", "cmaq"), "post", "posu") },
        { "a font with no Unicode character map", withTableRenamed (withoutUnicodeCharmap (righteousData()), "post", "posu") },
        { "a font whose ascender is its descender", withAscenderAndDescender (righteousData(), 100, 100) },
        { "a font whose ascender is below its descender", withAscenderAndDescender (righteousData(), -300, 200) },
        { "a font with no glyphs", withNumGlyphs (righteousData(), 0) },
        { "a font with no name", withTableRenamed (oswald, "name", "namf") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto typeface = fonts::typefaceFromData (c.data.getData(), c.data.getSize());
        EXPECT_EQ (typeface, nullptr);

        const auto font = fonts::fontOrBoldFallback (typeface, 12.5f, juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (font, fonts::defaultSans (12.5f, true));
        EXPECT_TRUE (font.isBold());

        const auto mono = fonts::fontOrBoldFallback (typeface, 9.0f, juce::Font::getDefaultMonospacedFontName());
        EXPECT_EQ (mono.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
        EXPECT_TRUE (mono.isBold());
        EXPECT_FLOAT_EQ (mono.getHeight(), 9.0f);

        // The fallback really draws.
        EXPECT_TRUE (drawsInk (font));
        EXPECT_TRUE (drawsInk (mono));
    }

    EXPECT_EQ (fonts::typefaceFromData (nullptr, 100), nullptr);
}

TEST (Fonts, ReadableFontDataGivesItsTypeface)
{
    const auto oswald = oswaldData();

    for (const auto& data : { oswald, asCollection (oswald) })
    {
        const auto typeface = fonts::typefaceFromData (data.getData(), data.getSize());
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Oswald");

        const auto font = fonts::fontOrBoldFallback (typeface, 13.5f, juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (font.getTypefacePtr(), typeface);
        EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
    }
}

TEST (Fonts, MutatedCopiesOfTheEmbeddedFontsGiveNoTypefaceOrOneThatDraws)
{
    // Damage of the kinds a corrupted file shows: single bit flips anywhere in the offset
    // table and in the tags, offsets and lengths of the table directory, and runs of random
    // bytes at random places. Taken by JUCE unchecked, some of these give a typeface that
    // measures text as infinitely wide (its ascender equals its descender).
    const juce::MemoryBlock embedded[] = { oswaldData(), righteousData() };

    for (const auto& font : embedded)
    {
        std::vector<juce::MemoryBlock> mutants;
        const auto directoryEnd = 12 + 16 * (size_t) numTables (font);

        for (size_t byte = 0; byte < directoryEnd; ++byte)
        {
            if (byte >= 12 && (byte - 12) % 16 >= 4 && (byte - 12) % 16 < 8)
                continue;   // the table checksums, which nothing reads

            for (int bit = 0; bit < 8; ++bit)
            {
                auto mutant = font;
                mutant[byte] = (char) ((juce::uint8) mutant[byte] ^ (1 << bit));
                mutants.push_back (mutant);
            }
        }

        juce::Random random (0xf0a7);

        for (int i = 0; i < 200; ++i)
        {
            auto mutant = font;
            const auto run = (size_t) random.nextInt ({ 1, 64 });
            const auto at = (size_t) random.nextInt ((int) (font.getSize() - run));

            for (size_t j = 0; j < run; ++j)
                mutant[at + j] = (char) random.nextInt (256);

            mutants.push_back (mutant);
        }

        int accepted = 0;

        for (const auto& mutant : mutants)
        {
            if (auto typeface = fonts::typefaceFromData (mutant.getData(), mutant.getSize()))
            {
                ++accepted;
                EXPECT_FALSE (typeface->getName().isEmpty());
                EXPECT_TRUE (std::isfinite (typeface->getAscent()));

                juce::Font face (typeface);
                face.setHeight (20.0f);
                drawsInk (face);
                EXPECT_TRUE (std::isfinite (face.getStringWidthFloat (caption)));
            }
        }

        // Most damage leaves a usable font: the checks refuse what JUCE cannot take, not more.
        EXPECT_GT (accepted * 2, (int) mutants.size());
    }
}
