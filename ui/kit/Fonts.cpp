/*
 * Turns the kit's embedded font data into typefaces, each made once, and builds fonts from them,
 * falling back to a bold system font by name when a typeface could not be made. Data reaches
 * juce::Typeface::createSystemTypefaceFor only after isReadableFontData accepts it, and a typeface
 * with no name is discarded as well. Measuring and both drawing helpers pass text through
 * withFallbackFor, which swaps in a FallbackTypeface composite only when the text has characters
 * the font's typeface cannot draw. The drawing helpers then put the caller's font back on the
 * graphics context.
 */
#include "ui/kit/Fonts.h"
#include "ui/kit/FallbackTypeface.h"
#include "ui/kit/FontData.h"

#include <BinaryData.h>

namespace
{
    /** The font itself, or, when the text has characters its typeface cannot draw,
        the same font on a typeface that takes those from a fallback. */
    juce::Font withFallbackFor (const juce::Font& font, const juce::String& text)
    {
        // forPrimary may return a typeface that is not a FallbackTypeface, or null; the
        // dynamic_cast turns both cases into the early return below.
        auto composite = FallbackTypeface::forPrimary (font.getTypefacePtr());
        auto* fallback = dynamic_cast<FallbackTypeface*> (composite.get());

        // Text the primary typeface can draw keeps the caller's font object unchanged.
        if (fallback == nullptr || ! fallback->needsFallback (text))
            return font;

        // A Font made from a typeface pointer starts from default settings, so height, horizontal
        // scale, kerning and underline are copied across; no other style settings are carried
        // over.
        juce::Font result (composite);
        result.setHeight (font.getHeight());
        result.setHorizontalScale (font.getHorizontalScale());
        result.setExtraKerningFactor (font.getExtraKerningFactor());
        result.setUnderline (font.isUnderlined());
        return result;
    }
}

juce::Typeface::Ptr fonts::typefaceFromData (const void* data, size_t size)
{
    // The check comes first, so createSystemTypefaceFor is never reached with data that fails it.
    if (! isReadableFontData (data, size))
        return {};

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

    // A typeface with no name would be one JUCE made without a face: it draws nothing.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return typeface;
}

juce::Font fonts::fontOrBoldFallback (const juce::Typeface::Ptr& typeface, float height,
                                      const juce::String& fallbackTypefaceName)
{
    // A null typeface, for example from embedded data that failed the checks, gives the named font
    // in bold rather than JUCE's plain default.
    if (typeface == nullptr)
        return juce::Font (fallbackTypefaceName, height, juce::Font::bold);

    // What a FontOptions built from the typeface with its height set gives in later JUCE versions.
    juce::Font font (typeface);
    font.setHeight (height);
    return font;
}

juce::Typeface::Ptr fonts::oswaldTypeface()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe; a null result is kept too, so failing data is not retried.
    static const juce::Typeface::Ptr typeface = typefaceFromData (BinaryData::Oswald_ttf, (size_t) BinaryData::Oswald_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::bebasNeueTypeface()
{
    static const juce::Typeface::Ptr typeface = typefaceFromData (BinaryData::BebasNeue_ttf, (size_t) BinaryData::BebasNeue_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::righteousTypeface()
{
    static const juce::Typeface::Ptr typeface = typefaceFromData (BinaryData::Righteous_ttf, (size_t) BinaryData::Righteous_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::spaceMonoBoldTypeface()
{
    static const juce::Typeface::Ptr typeface = typefaceFromData (BinaryData::SpaceMonoBold_ttf, (size_t) BinaryData::SpaceMonoBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::spaceMonoTypeface()
{
    static const juce::Typeface::Ptr typeface = typefaceFromData (BinaryData::SpaceMono_ttf, (size_t) BinaryData::SpaceMono_ttfSize);
    return typeface;
}

juce::Font fonts::oswald (float height)
{
    // The display faces fall back to the default sans-serif font; only spaceMonoBold falls back to
    // the monospaced one.
    return fontOrBoldFallback (oswaldTypeface(), height, juce::Font::getDefaultSansSerifFontName());
}

juce::Font fonts::bebasNeue (float height)
{
    return fontOrBoldFallback (bebasNeueTypeface(), height, juce::Font::getDefaultSansSerifFontName());
}

juce::Font fonts::righteous (float height)
{
    return fontOrBoldFallback (righteousTypeface(), height, juce::Font::getDefaultSansSerifFontName());
}

juce::Font fonts::spaceMonoBold (float height)
{
    return fontOrBoldFallback (spaceMonoBoldTypeface(), height, juce::Font::getDefaultMonospacedFontName());
}

juce::Font fonts::defaultSans (float height, bool bold)
{
    // Built from JUCE's default typeface, so no embedded data is involved.
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

float fonts::getStringWidth (const juce::Font& font, const juce::String& text)
{
    // Measures with the same font that drawText would use, so the width matches what is drawn,
    // fallback glyphs included.
    return withFallbackFor (font, text).getStringWidthFloat (text);
}

void fonts::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      const juce::Font& font, juce::Justification justification, bool useEllipsesIfTooBig)
{
    // The fallback font is set only for this one call.
    g.setFont (withFallbackFor (font, text));
    g.drawText (text, area, justification, useEllipsesIfTooBig);
    // The caller's font is restored, so later drawing on g does not pick up the composite
    // typeface.
    g.setFont (font);
}

void fonts::drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            const juce::Font& font, juce::Justification justification,
                            int maximumNumberOfLines, float minimumHorizontalScale)
{
    g.setFont (withFallbackFor (font, text));
    g.drawFittedText (text, area, justification, maximumNumberOfLines, minimumHorizontalScale);
    g.setFont (font);
}
