// Fuzzes the making of a typeface from font data, as the kit makes its embedded fonts:
// any bytes either give no typeface, or a named typeface that measures and draws text
// (ASCII and characters such fonts often lack) into a small image, at a size drawn from
// the glyph cache and at one large enough to be filled as a path, and whose glyph
// outlines can be read.
//
// Drawing goes through juce::Graphics and juce::Font directly, not the kit's fallback
// text, whose per-typeface companions live for the whole process: memory would grow with
// every accepted input. JUCE's glyph cache keeps a bounded number of fonts (and so of
// typefaces) alive; nothing else holds the typeface past the input.

#include "ui/kit/Fonts.h"

#include "fuzz/FuzzChecks.h"

#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
    using fuzzcheck::require;

    const juce::String sample = juce::String ("Velmora AIR 9 kHz -0.5 dB ")
                              + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xc3\x9f\xe2\x82\xac\xe2\x86\x94\xef\xbf\xbf"));

    void draw (const juce::Typeface::Ptr& typeface)
    {
        require (typeface->getName().isNotEmpty());
        require (std::isfinite (typeface->getAscent()) && std::isfinite (typeface->getDescent()));

        juce::Image image (juce::Image::ARGB, 64, 24, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);

        for (const auto height : { 13.5f, 90.0f })
        {
            juce::Font font (typeface);
            font.setHeight (height);

            require (std::isfinite (font.getStringWidthFloat (sample)));

            g.setFont (font);
            g.drawText (sample, image.getBounds().toFloat(), juce::Justification::centredLeft, true);
        }

        juce::Font font (typeface);
        font.setHeight (20.0f);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, sample, 0.0f, 20.0f);

        for (auto& glyph : glyphs)
        {
            juce::Path outline;
            glyph.createPath (outline);
            outline.getBounds();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Fonts of the system (the fallback for missing characters) are looked up through
    // JUCE's shared lists, which its initialiser releases at exit.
    static const juce::ScopedJuceInitialiser_GUI juce;

    if (auto typeface = fonts::typefaceFromData (data, size))
        draw (typeface);

    return 0;
}
