/*
 * Draws text with a primary typeface and takes each character the primary lacks from the first
 * fallback that has it. forPrimary builds one wrapper per primary under a static lock and keeps it
 * for the whole process. hasGlyph spots a missing character by comparing its shape with the glyph
 * returned for U+FFFF. sourceFor caches the chosen source for each character; forEachRun splits
 * text into single-source runs. Width and glyph positions are then built run by run, and the
 * source index is packed into the glyph number's top bits for outline and edge-table lookups.
 */
#include "ui/kit/FallbackTypeface.h"

#include <map>

namespace
{
    // found is false when the typeface produced no glyph for the character.
    struct GlyphShape
    {
        bool found = false;
        juce::Path outline;
        float advance = 0.0f;
    };

    // The advance is the gap between the first two offsets. Fewer than two offsets count as not
    // found, since no advance can be measured.
    GlyphShape shapeOf (juce::Typeface& typeface, juce::juce_wchar character)
    {
        GlyphShape shape;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

        if (glyphs.isEmpty() || offsets.size() < 2)
            return shape;

        shape.found = true;
        shape.advance = offsets[1] - offsets[0];
        typeface.getOutlineForGlyph (glyphs.getFirst(), shape.outline);
        return shape;
    }
}

juce::Typeface::Ptr FallbackTypeface::forPrimary (const juce::Typeface::Ptr& primary)
{
    if (primary == nullptr)
        return {};

    // Function-local statics keyed by the primary's raw pointer, guarded by one lock because
    // forPrimary may be called from any thread.
    static juce::CriticalSection mapLock;
    static std::map<juce::Typeface*, juce::Typeface::Ptr> byPrimary;

    const juce::ScopedLock sl (mapLock);

    if (auto it = byPrimary.find (primary.get()); it != byPrimary.end())
        return it->second;

    // The platform's default sans-serif (DejaVu Sans on Debian, Segoe UI on Windows,
    // Helvetica on macOS) carries arrows and other symbols; JUCE's own fallback follows.
    juce::Array<juce::Typeface::Ptr> fallbacks;
    // The candidates are the default sans-serif and JUCE's fallback, in that order. Null entries,
    // the primary itself and repeats are skipped, so the list may end up empty.
    for (auto candidate : { juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::plain).getTypefacePtr(),
                            getFallbackTypeface() })
        if (candidate != nullptr && candidate != primary && ! fallbacks.contains (candidate))
            fallbacks.add (candidate);

    juce::Typeface::Ptr result = new FallbackTypeface (primary, fallbacks);
    // The map's reference keeps each wrapper alive until the process ends.
    byPrimary[primary.get()] = result;
    return result;
}

bool FallbackTypeface::hasGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    // Control characters below 0x20 and whitespace count as present, so they never trigger a
    // fallback.
    if (character < 0x20 || juce::CharacterFunctions::isWhitespace (character))
        return true;

    const auto shape = shapeOf (typeface, character);

    if (! shape.found)
        return false;

    // U+FFFF is a noncharacter that no font maps: whatever comes back is the ".notdef" glyph.
    const auto notdef = shapeOf (typeface, (juce::juce_wchar) 0xffff);

    // If even U+FFFF yields no glyph, there is nothing to compare with, so the found glyph is
    // accepted.
    if (! notdef.found)
        return true;

    // A character is missing only when both its outline and its advance equal those of the .notdef
    // glyph.
    return ! (shape.outline == notdef.outline && shape.advance == notdef.advance);
}

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primary, juce::Array<juce::Typeface::Ptr> fallbacks)
    : juce::Typeface (primary->getName() + " (with fallback)", primary->getStyle())
{
    sources.add (primary);
    sources.addArray (fallbacks);
}

int FallbackTypeface::sourceFor (juce::juce_wchar character)
{
    const juce::ScopedLock sl (lock);

    if (auto it = sourceByCharacter.find (character); it != sourceByCharacter.end())
        return it->second;

    int source = 0;

    // The primary is tried first, then the fallbacks in order. When none has a real glyph the
    // result stays 0, so the primary draws its .notdef glyph.
    if (! hasGlyph (*sources.getFirst(), character))
        for (int i = 1; i < sources.size(); ++i)
            if (hasGlyph (*sources[i], character))
            {
                source = i;
                break;
            }

    sourceByCharacter[character] = source;
    return source;
}

bool FallbackTypeface::needsFallback (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (sourceFor (p.getAndAdvance()) != 0)
            return true;

    return false;
}

// Splits text into maximal runs from one source. "WARM ↔ BRIGHT" with the arrow from source 1
// gives "WARM ", "↔" and " BRIGHT". Empty text makes no call.
template <typename Fn>
void FallbackTypeface::forEachRun (const juce::String& text, Fn&& fn)
{
    auto runStart = text.getCharPointer();
    int runSource = -1;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto here = p;
        const auto source = sourceFor (p.getAndAdvance());

        if (source != runSource)
        {
            // A run is emitted only when the source changes; the -1 start value keeps an empty
            // first run from being emitted.
            if (runSource >= 0)
                fn (runSource, juce::String (runStart, here));

            runStart = here;
            runSource = source;
        }
    }

    // The run still open at the end of the text is emitted here.
    if (runSource >= 0)
        fn (runSource, juce::String (runStart));
}

// All vertical metrics and hinting come from the primary alone, so the line height never changes
// with the characters drawn.
float FallbackTypeface::getAscent() const { return sources.getFirst()->getAscent(); }
float FallbackTypeface::getDescent() const { return sources.getFirst()->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return sources.getFirst()->getHeightToPointsFactor(); }
bool FallbackTypeface::isHinted() const { return sources.getFirst()->isHinted(); }

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;
    forEachRun (text, [&] (int source, const juce::String& run) {
        width += sources[source]->getStringWidth (run);
    });
    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Writes the single leading 0 offset, then appends each run's offsets shifted by x, the width
    // of the runs before it.
    xOffsets.add (0.0f);
    float x = 0.0f;

    forEachRun (text, [&] (int source, const juce::String& run) {
        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        sources[source]->getGlyphPositions (run, runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            // The source index goes into the top bits: glyph 37 from source 1 becomes (1 << 24) |
            // 37 = 16777253, while primary glyphs stay unchanged.
            glyphs.add ((source << sourceShift) | (runGlyphs[i] & glyphMask));
            // Subtracting the run's first offset makes the offsets relative to the run before x is
            // added.
            xOffsets.add (x + runOffsets[i + 1] - runOffsets[0]);
        }

        // x advances by the run's total width, its last offset minus its first.
        if (! runOffsets.isEmpty())
            x += runOffsets.getLast() - runOffsets.getFirst();
    });
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // The top bits select the source. An out-of-range index yields a null pointer from Array's
    // bounds-checked operator[], so the call returns false.
    if (auto source = sources[glyphNumber >> sourceShift])
        return source->getOutlineForGlyph (glyphNumber & glyphMask, path);

    return false;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    if (auto source = sources[glyphNumber >> sourceShift])
        return source->getEdgeTableForGlyph (glyphNumber & glyphMask, transform, fontHeight);

    return nullptr;
}
