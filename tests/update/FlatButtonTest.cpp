/*
 * Tests ksupdate::detail::FlatButton by painting it with paintButton into a transparent image in
 * each state and sampling a pixel inside the shape, one on its top edge, a corner and the text
 * area. Filled buttons use the accent fill with white text, outlined ones a transparent fill with
 * the dim text colour. A second test checks the name, text and cursor the constructor sets.
 */
#include <gtest/gtest.h>

#include "update/FlatButton.h"
#include "ui/kit/Fonts.h"

namespace
{
    using ksupdate::detail::FlatButton;

    const juce::Colour accent (0xffe8702a);
    const juce::Colour dimText (0xff9a9186);

    /** Paints the button in a state onto a transparent image. */
    juce::Image paintInState (FlatButton& button, bool highlighted, bool down)
    {
        // Cleared to transparent, so an unpainted pixel has alpha 0.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        // Calling paintButton directly picks the state without mouse events.
        button.paintButton (g, highlighted, down);
        return image;
    }

    bool near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        // Each of the four channels may differ by at most tolerance, allowing for antialiasing.
        return std::abs (actual.getRed() - expected.getRed()) <= tolerance
            && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
            && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
    }

    juce::String describe (juce::Colour c) { return c.toDisplayString (true); }

    TEST (FlatButton, FilledAndOutlinedLooksInEveryState)
    {
        struct Case
        {
            const char* name;
            juce::Colour fill;
            bool highlighted, down;
            juce::Colour expectedInside;   // a pixel inside the shape, clear of the text
            juce::Colour expectedEdge;     // a pixel on the top edge, mid-width: the shape is inset by half a pixel
        };

        // A filled button shows its fill, brighter by 0.12 when hovered and darker by 0.2 when
        // pressed, with its edge pixel at alpha 128; an outlined one stays clear inside and draws
        // only its edge, at alpha 76, or 140 when hovered or pressed.
        const Case cases[] = {
            { "filled", accent, false, false, accent, accent.withAlpha ((juce::uint8) 128) },
            { "filled, hovered", accent, true, false, accent.brighter (0.12f), accent.brighter (0.12f).withAlpha ((juce::uint8) 128) },
            { "filled, pressed", accent, true, true, accent.darker (0.2f), accent.darker (0.2f).withAlpha ((juce::uint8) 128) },
            { "outlined", juce::Colour (0x00000000), false, false, juce::Colour (0x00000000), dimText.withAlpha ((juce::uint8) 76) },
            { "outlined, hovered", juce::Colour (0x00000000), true, false, juce::Colour (0x00000000), dimText.withAlpha ((juce::uint8) 140) },
            { "outlined, pressed", juce::Colour (0x00000000), true, true, juce::Colour (0x00000000), dimText.withAlpha ((juce::uint8) 140) },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);

            const auto textColour = c.fill.isTransparent() ? dimText : juce::Colours::white;
            FlatButton button ("SKIP THIS VERSION", c.fill, textColour, fonts::defaultSans (11.0f, true), 4.0f);
            button.setSize (148, 26);

            const auto image = paintInState (button, c.highlighted, c.down);

            // (3, 13) is left of the text at mid-height of the 26 px button.
            EXPECT_TRUE (near (image.getPixelAt (3, 13), c.expectedInside)) << describe (image.getPixelAt (3, 13));
            // (74, 0) is the middle of the 148 px top edge.
            EXPECT_TRUE (near (image.getPixelAt (74, 0), c.expectedEdge)) << describe (image.getPixelAt (74, 0));

            // Rounded corners: the very corner pixel stays clear.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

            // The text is drawn in the text colour somewhere in the middle.
            bool foundText = false;

            // Looks for one pixel within 8 of the text colour, loose enough for antialiased
            // glyphs.
            for (int x = 20; x < 128 && ! foundText; ++x)
                for (int y = 6; y < 20 && ! foundText; ++y)
                    foundText = near (image.getPixelAt (x, y), textColour, 8);

            EXPECT_TRUE (foundText);
        }
    }

    TEST (FlatButton, NameTextAndCursor)
    {
        FlatButton button ("DOWNLOAD 1.3.0", accent, juce::Colours::white, fonts::defaultSans (11.0f, true), 3.0f);
        EXPECT_EQ (button.getName(), "DOWNLOAD 1.3.0");
        EXPECT_EQ (button.getButtonText(), "DOWNLOAD 1.3.0");
        EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }
}
