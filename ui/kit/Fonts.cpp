#include "ui/kit/Fonts.h"
#include "ui/kit/FallbackTypeface.h"

#include <BinaryData.h>

namespace
{
    /** The typeface made from embedded font data, or null when the data holds no
        readable font. (On Linux JUCE hands back a typeface even then, one with no face
        and so no name, which would draw nothing: that counts as no typeface.) */
    juce::Typeface::Ptr loadTypeface (const void* data, int size)
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

        if (typeface == nullptr || typeface->getName().isEmpty())
            return {};

        return typeface;
    }

    /** A font of the typeface at the height (what a FontOptions built from the
        typeface with its height set gives in later JUCE versions). */
    juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
    {
        juce::Font font (typeface);
        font.setHeight (height);
        return font;
    }

    /** The font itself, or, when the text has characters its typeface cannot draw,
        the same font on a typeface that takes those from a fallback. */
    juce::Font withFallbackFor (const juce::Font& font, const juce::String& text)
    {
        auto composite = FallbackTypeface::forPrimary (font.getTypefacePtr());
        auto* fallback = dynamic_cast<FallbackTypeface*> (composite.get());

        if (fallback == nullptr || ! fallback->needsFallback (text))
            return font;

        juce::Font result (composite);
        result.setHeight (font.getHeight());
        result.setHorizontalScale (font.getHorizontalScale());
        result.setExtraKerningFactor (font.getExtraKerningFactor());
        result.setUnderline (font.isUnderlined());
        return result;
    }
}

juce::Typeface::Ptr fonts::oswaldTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (BinaryData::Oswald_ttf, BinaryData::Oswald_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::bebasNeueTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (BinaryData::BebasNeue_ttf, BinaryData::BebasNeue_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::righteousTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (BinaryData::Righteous_ttf, BinaryData::Righteous_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::spaceMonoBoldTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (BinaryData::SpaceMonoBold_ttf, BinaryData::SpaceMonoBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr fonts::spaceMonoTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (BinaryData::SpaceMono_ttf, BinaryData::SpaceMono_ttfSize);
    return typeface;
}

juce::Font fonts::oswald (float height)
{
    if (auto typeface = oswaldTypeface())
        return fontOf (typeface, height);

    return defaultSans (height, true);
}

juce::Font fonts::bebasNeue (float height)
{
    if (auto typeface = bebasNeueTypeface())
        return fontOf (typeface, height);

    return defaultSans (height, true);
}

juce::Font fonts::righteous (float height)
{
    if (auto typeface = righteousTypeface())
        return fontOf (typeface, height);

    return defaultSans (height, true);
}

juce::Font fonts::spaceMonoBold (float height)
{
    if (auto typeface = spaceMonoBoldTypeface())
        return fontOf (typeface, height);

    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::bold);
}

juce::Font fonts::defaultSans (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

float fonts::getStringWidth (const juce::Font& font, const juce::String& text)
{
    return withFallbackFor (font, text).getStringWidthFloat (text);
}

void fonts::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      const juce::Font& font, juce::Justification justification, bool useEllipsesIfTooBig)
{
    g.setFont (withFallbackFor (font, text));
    g.drawText (text, area, justification, useEllipsesIfTooBig);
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
