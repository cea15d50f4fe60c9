// Fuzzes the making of a typeface from font data, as the kit makes its embedded fonts:
// any bytes either give no typeface, or a named typeface that measures and draws text
// (ASCII and characters such fonts often lack) into a small image at a small and a large
// height, and whose glyph outlines can be read.
//
// Drawing goes through juce::Graphics and juce::Font directly, not the kit's fallback
// text, whose per-typeface companions live for the whole process: memory would grow with
// every accepted input. JUCE's glyph cache matches fonts by name and height, not by
// typeface: it may draw an earlier input's glyphs, and keeps the fonts (and so the
// typefaces) of the glyphs it holds alive. Text turned by a small angle bypasses it.
//
// No JUCE initialiser: nothing here needs a message manager, and one held in a static
// would be destroyed at exit after the list of JUCE's shared font objects it releases.

#include "ui/kit/Fonts.h"

#include "fuzz/FuzzChecks.h"

#include <cmath>

namespace
{
    using fuzzcheck::require;

    const juce::String sample = juce::String ("Velmora AIR 9 kHz -0.5 dB ")
                              + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xc3\x9f\xe2\x82\xac\xe2\x86\x94\xef\xbf\xbf"));

    juce::Font at (const juce::Typeface::Ptr& typeface, float height)
    {
        juce::Font font (typeface);
        font.setHeight (height);
        require (std::isfinite (font.getStringWidthFloat (sample)));
        return font;
    }

    void draw (const juce::Typeface::Ptr& typeface)
    {
        require (typeface->getName().isNotEmpty());
        require (std::isfinite (typeface->getAscent()) && std::isfinite (typeface->getDescent()));

        // The outlines first. JUCE renders a glyph's whole outline before it clips it to
        // the image, so drawing costs time in proportion to the glyph's size: a face whose
        // glyphs reach far beyond their height (mutated outlines) is measured, not drawn.
        constexpr float farBeyondTheHeight = 50.0f;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (at (typeface, 20.0f), sample, 0.0f, 20.0f);
        float extent = 0.0f;

        for (auto& glyph : glyphs)
        {
            juce::Path outline;
            glyph.createPath (outline);
            const auto bounds = outline.getBounds();
            extent = juce::jmax (extent, bounds.getWidth(), bounds.getHeight());
        }

        if (! (extent <= 20.0f * farBeyondTheHeight))
            return;

        juce::Image image (juce::Image::ARGB, 64, 24, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);

        // As the kit draws: upright, through the glyph cache.
        g.setFont (at (typeface, 13.5f));
        g.drawText (sample, image.getBounds().toFloat(), juce::Justification::centredLeft, true);
        g.drawSingleLineText (sample, 0, 18);

        // Turned, which the glyph cache does not take: each glyph of this typeface is drawn.
        g.addTransform (juce::AffineTransform::rotation (0.1f));
        g.setFont (at (typeface, 90.0f));
        g.drawSingleLineText (sample, -20, 70);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (auto typeface = fonts::typefaceFromData (data, size))
        draw (typeface);

    return 0;
}
