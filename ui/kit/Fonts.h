#pragma once

#include <juce_graphics/juce_graphics.h>

/** The kit's embedded typefaces and the fonts made from them.

    Typefaces are created once per process on first use (thread-safe) and live until
    the module unloads. Each font getter returns a fresh juce::Font at the height.

    This namespace is also the one place that stands in for font APIs that
    JUCE 7.0.5 lacks, and that draws text with a fallback typeface for characters
    the embedded fonts have no glyph for (such as the arrow in "WARM ↔ BRIGHT").
*/
namespace fonts
{
    /** The typeface made from font data, or null when the data holds no font that can be
        read (see isReadableFontData, which is checked before JUCE sees the data) or the
        font has no family name. Safe to call from any thread. */
    juce::Typeface::Ptr typefaceFromData (const void* data, size_t size);

    /** A font of the typeface at the height; when the typeface is null, the font named
        fallbackTypefaceName (such as juce::Font::getDefaultSansSerifFontName()) in bold
        at the height. */
    juce::Font fontOrBoldFallback (const juce::Typeface::Ptr& typeface, float height,
                                   const juce::String& fallbackTypefaceName);

    juce::Typeface::Ptr oswaldTypeface();
    juce::Typeface::Ptr bebasNeueTypeface();
    juce::Typeface::Ptr righteousTypeface();
    juce::Typeface::Ptr spaceMonoBoldTypeface();
    juce::Typeface::Ptr spaceMonoTypeface();

    juce::Font oswald (float height);
    juce::Font bebasNeue (float height);
    juce::Font righteous (float height);
    juce::Font spaceMonoBold (float height);

    /** The default sans-serif font at a height, bold or plain (stands in for a
        FontOptions built from an empty typeface name). */
    juce::Font defaultSans (float height, bool bold);

    /** Width of a single line of text in a font (stands in for the static
        GlyphArrangement::getStringWidth), fallback glyphs included. */
    float getStringWidth (const juce::Font& font, const juce::String& text);

    /** Draws a single line like juce::Graphics::drawText, but characters that the
        font has no glyph for are drawn with a fallback typeface that has them.
        Uses the graphics context's current colour/fill; leaves its font set to font. */
    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   const juce::Font& font, juce::Justification justification, bool useEllipsesIfTooBig = false);

    /** Like juce::Graphics::drawFittedText (integer area, maximum lines, minimum
        horizontal scale), with the same glyph fallback as drawText. */
    void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                         const juce::Font& font, juce::Justification justification,
                         int maximumNumberOfLines, float minimumHorizontalScale);
}
