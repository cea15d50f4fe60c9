#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

/** A typeface that draws with a primary typeface and takes the characters the primary
    has no glyph for from fallback typefaces (for instance the arrow in "WARM ↔ BRIGHT",
    which the embedded display fonts lack).

    A font loaded from TrueType data answers a missing character with its ".notdef"
    glyph (usually an empty box) rather than with nothing, so a character counts as
    missing when its outline and advance are exactly those of a character no font maps.

    Glyph numbers of the primary pass through unchanged; those of fallback number i
    carry i in their top byte. Metrics (ascent, descent, hinting) are the primary's.
    The name is the primary's with a suffix, so that JUCE's font-keyed caches never
    mistake a font of this typeface for a font of the primary.

    Thread safety: all methods may be called from any thread; the per-character lookup
    table is guarded by a lock.
*/
class FallbackTypeface : public juce::Typeface
{
public:
    /** The shared fallback typeface for a primary (created on first request). */
    static juce::Typeface::Ptr forPrimary (const juce::Typeface::Ptr& primary);

    /** True when the typeface has a real glyph for the character (whitespace and
        control characters always count as present). */
    static bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character);

    FallbackTypeface (juce::Typeface::Ptr primary, juce::Array<juce::Typeface::Ptr> fallbacks);

    /** True when any character of the text would be drawn from a fallback. */
    bool needsFallback (const juce::String& text);

    juce::Typeface::Ptr getPrimary() const { return sources.getFirst(); }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    static constexpr int sourceShift = 24;
    static constexpr int glyphMask = (1 << sourceShift) - 1;

    /** Index into sources of the typeface that draws the character. */
    int sourceFor (juce::juce_wchar character);

    /** Calls fn (sourceIndex, run) for each run of characters drawn by one source. */
    template <typename Fn>
    void forEachRun (const juce::String& text, Fn&& fn);

    juce::Array<juce::Typeface::Ptr> sources;   // [0] is the primary
    juce::CriticalSection lock;
    std::unordered_map<juce::juce_wchar, int> sourceByCharacter;

    // Instances live for the whole process (see forPrimary), so no leak detector here:
    // it would be destroyed before the shared instances and report them.
    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};
