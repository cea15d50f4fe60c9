/*
 * Pixel tests for the panel painters in draw. Each test renders a painter into an off-screen
 * image, through render or a hand-built Graphics. It then probes alpha, colour, luminance or the
 * vertical centroid at chosen pixels and compares them with positions worked out from the
 * painter's arguments. The helpers give a crude luminance, a seeded speckled image that shows any
 * stray write, and a test for the green ink used to find a section title. The last test wraps
 * every painter, the control painters included, in a scaled, translated and clipped context and
 * checks that the context comes back as it went in.
 */
#include <gtest/gtest.h>

#include "ui/kit/ControlPainters.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/Theme.h"
#include "support/ImageTestSupport.h"
#include "ui/kit/PainterImages.h"

#include <clocale>
#include <functional>
#include <string>

using velmora::test::render;
using velmora::test::sameImage;
using painter_test::centroidY;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // Plain mean of the three channels, 0..255, with alpha ignored; pure red gives 255 / 3 = 85
    // after integer division.
    int luminance (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; }

    /** An opaque image of pseudo-random pixels, so that any change to it shows. */
    juce::Image speckled (int width, int height)
    {
        // Created without clearing, since the loop below writes every pixel.
        juce::Image image (juce::Image::ARGB, width, height, false);
        // A fixed seed gives the same pattern on each call; the tests compare copies of one image,
        // so the seed only keeps runs repeatable.
        juce::Random random (42);

        // OR-ing in 0xff000000 makes each pixel opaque, and nextInt (0x1000000) fills the 24
        // colour bits.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour (0xff000000u | (juce::uint32) random.nextInt (0x1000000)));

        return image;
    }

    // Accepts the pure green that the section frame test sets as textDim, even where antialiasing
    // softens it: fairly opaque and green, with little red or blue.
    bool isGreenInk (juce::Colour c) { return c.getAlpha() > 100 && c.getGreen() > 120 && c.getRed() < 90 && c.getBlue() < 90; }
}

// With the alpha argument at 0, no spread may touch a pixel; on the speckled background, a blend
// of even one level would break sameImage.
TEST (SoftShadow, ZeroAlphaLeavesTheImageUnchanged)
{
    const auto original = speckled (100, 80);

    for (float spread : { 0.0f, 3.0f, 12.0f })
    {
        // A fresh copy for each spread, so a pass that draws cannot be hidden by an earlier one.
        auto image = original.createCopy();
        {
            // The Graphics is scoped so that it is gone before the image is compared.
            juce::Graphics g (image);
            draw::softShadow (g, { 20.5f, 15.25f, 50.0f, 30.0f }, 4.0f, 0.0f, spread, 2.0f);
        }
        EXPECT_TRUE (sameImage (image, original)) << "spread " << spread;
    }
}

// The outermost layer reaches exactly `spread` beyond the area moved down by `offsetY`.
TEST (SoftShadow, ReachesSpreadBeyondTheMovedArea)
{
    // The last argument, 3, is the downward offset and 6 is the spread.
    const auto image = render (100, 80, [] (juce::Graphics& g) {
        draw::softShadow (g, { 30.0f, 30.0f, 40.0f, 20.0f }, 0.0f, 0.6f, 6.0f, 3.0f);
    });

    // Moved area: y 33..53; outer layer x 24..76, y 27..59.
    struct Probe
    {
        int x, y;
        bool shaded;
    };
    // Each pair straddles one edge of the outer layer and skips the pixel lying on the edge
    // itself: column 24 must be shaded and 22 not, 75 shaded and 77 not, row 27 shaded and 25 not,
    // row 58 shaded and 60 not.
    const Probe probes[] = {
        { 22, 43, false },
        { 24, 43, true },
        { 75, 43, true },
        { 77, 43, false },
        { 50, 25, false },
        { 50, 27, true },
        { 50, 58, true },
        { 50, 60, false },
    };

    // Any alpha above zero counts as shaded, so even the faintest layer is caught.
    for (const auto& p : probes)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha() > 0, p.shaded) << p.x << "," << p.y;

    // The six layers stack to the full alpha over the innermost one.
    EXPECT_GT (image.getPixelAt (50, 43).getAlpha(), image.getPixelAt (50, 30).getAlpha());
}

TEST (InnerShadow, FallsInsideTheAreaAndDeeperAlongTheTop)
{
    // The area covers rows 20..59.
    const juce::Rectangle<float> area (20.0f, 20.0f, 60.0f, 40.0f);
    const auto image = render (100, 80, [&] (juce::Graphics& g) {
        draw::innerShadow (g, area, 4.0f, 0.55f, 6, 2);
    });

    // Rows 18 and 61 lie just outside the area, with one row of slack on each side, so any alpha
    // there means the shadow leaked out.
    for (int x = 0; x < 100; ++x)
    {
        EXPECT_EQ (image.getPixelAt (x, 18).getAlpha(), 0) << "above, column " << x;
        EXPECT_EQ (image.getPixelAt (x, 61).getAlpha(), 0) << "below, column " << x;
    }

    // Row 21 near the top edge must be darker than row 58 near the bottom, and row 40 in the
    // middle must stay untouched.
    EXPECT_GT (image.getPixelAt (50, 21).getAlpha(), image.getPixelAt (50, 58).getAlpha());
    EXPECT_GT (image.getPixelAt (50, 21).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 40).getAlpha(), 0);
}

// The embossing copy: white 0x8C on a light panel, black 0xA6 on a dark one, below the face.
// Glyphs land on whole device pixels in JUCE's software renderer, so the copy must end up one
// device pixel down wherever the text sits, never rounded onto the face.
TEST (EngravedText, ShadowCopySitsBelowInThePanelsColour)
{
    // Each combination of panel, scale and sub-pixel offset is rendered twice, once as copy only
    // and once as face only, and the two are compared by their vertical centroids.
    const juce::Font font (24.0f);

    for (bool lightPanel : { true, false })
    {
        for (float scale : { 1.0f, 2.0f })
        {
            // These fractions lie on both sides of half a pixel, where rounding the glyph position
            // flips.
            for (float fraction : { 0.0f, 0.3f, 0.55f, 0.65f, 0.8f })
            {
                const juce::Rectangle<float> area (4.0f, 4.0f + fraction, 92.0f, 30.0f);
                const auto what = juce::String (lightPanel ? "light" : "dark") + " panel, scale " + juce::String (scale)
                                + ", y fraction " + juce::String (fraction);

                // A transparent face colour leaves only the embossing copy in this image.
                const auto shadowOnly = render (
                    100, 40, [&] (juce::Graphics& g) {
                        draw::engravedText (g, "H", area, juce::Colours::transparentBlack, font,
                                            juce::Justification::centred, lightPanel, 0.0f);
                    },
                    scale);

                // The reference face uses the same font and area, drawn red through
                // fonts::drawText with no extra kerning, so the two centroids differ only by the
                // copy's drop.
                const auto faceOnly = render (
                    100, 40, [&] (juce::Graphics& g) {
                        g.setColour (juce::Colours::red);
                        fonts::drawText (g, "H", area, font.withExtraKerningFactor (0.0f), juce::Justification::centred, false);
                    },
                    scale);

                // The lower bound is 0.9 at both scales; the upper bound is 1.1 at scale 1 and 2.1
                // at scale 2.
                const auto drop = centroidY (shadowOnly) - centroidY (faceOnly);
                EXPECT_GE (drop, 0.9) << what;
                EXPECT_LE (drop, scale == 1.0f ? 1.1 : 2.1) << what;

                // Keeps the first pixel of the highest alpha, so its colour comes from the copy's
                // core rather than from an antialiased edge.
                int maxAlpha = 0;
                juce::Colour strongest;

                for (int y = 0; y < shadowOnly.getHeight(); ++y)
                    for (int x = 0; x < shadowOnly.getWidth(); ++x)
                        if (shadowOnly.getPixelAt (x, y).getAlpha() > maxAlpha)
                        {
                            strongest = shadowOnly.getPixelAt (x, y);
                            maxAlpha = strongest.getAlpha();
                        }

                // Tolerances of 2 on alpha and 3 on luminance absorb rounding in blending.
                EXPECT_NEAR (maxAlpha, lightPanel ? 0x8c : 0xa6, 2) << what;
                EXPECT_NEAR (luminance (strongest), lightPanel ? 255 : 0, 3) << what;
            }
        }
    }
}

// Face and copy are drawn together here; the light panel puts a white copy below a red face.
TEST (EngravedText, FaceIsDrawnOverTheShadowInTheGivenColour)
{
    const auto image = render (100, 40, [] (juce::Graphics& g) {
        draw::engravedText (g, "H", { 4.0f, 4.0f, 92.0f, 30.0f }, juce::Colours::red, juce::Font (24.0f),
                            juce::Justification::centred, true, 0.0f);
    });

    // True if the row holds a near-opaque, strongly red, low-green pixel, which is face ink.
    auto rowHasRed = [&] (int y) {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 60)
                return true;
        }

        return false;
    };

    // top keeps the first row with alpha over 100 and bottom the last, so together they span face
    // and copy.
    int top = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 100)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }

    ASSERT_GE (top, 0);
    // The row below the top is red, because the face is painted over the copy where the two
    // overlap.
    EXPECT_TRUE (rowHasRed (top + 1));
    EXPECT_FALSE (rowHasRed (bottom)) << "the last row belongs to the white copy";
}

TEST (PanelFace, BrushedStreaksAreTheSameOnEveryCall)
{
    // The shared system generator is advanced before each paint, so streaks taken from it would
    // differ between calls.
    auto face = [] (const Palette& palette) {
        return render (160, 90, [&] (juce::Graphics& g) {
            // Use the shared generator in between, as other code would.
            juce::Random::getSystemRandom().nextInt();
            draw::panelFace (g, { 5.0f, 5.0f, 150.0f, 80.0f }, palette, 2.0f);
        });
    };

    // plain differs from brushed only in the flag, so any difference between the two images comes
    // from the streaks.
    auto brushed = Palette::graphite();
    auto plain = brushed;
    plain.brushed = false;

    const auto first = face (brushed);
    EXPECT_TRUE (sameImage (first, face (brushed)));
    EXPECT_FALSE (sameImage (first, face (plain)));
}

TEST (SectionFrame, TitleStartsAfterTheScrews)
{
    auto palette = Palette::graphite();
    // A pure green title colour makes the title ink easy to tell apart from the frame and screws.
    palette.textDim = juce::Colour (0xff00ff00);
    const juce::Rectangle<float> area (10.0f, 10.0f, 200.0f, 60.0f);

    for (bool withScrews : { true, false })
    {
        const auto image = render (220, 80, [&] (juce::Graphics& g) {
            draw::sectionFrame (g, area, palette, "HHH", withScrews);
        });

        int left = -1;

        // Columns are scanned left to right and rows 14..27 within each column; the first column
        // with green ink is the title's left edge.
        for (int x = 20; x < 200 && left < 0; ++x)   // the screws end at x + 9.6
            for (int y = 14; y < 28; ++y)
                if (isGreenInk (image.getPixelAt (x, y)))
                {
                    left = x;
                    break;
                }

        // With screws the title must start 14 past the area's left edge (x 24), without them 8
        // past it (x 18); up to 3 px later is accepted.
        const int expected = 10 + (withScrews ? 14 : 8);
        EXPECT_GE (left, expected) << "with screws " << withScrews;
        EXPECT_LE (left, expected + 3) << "with screws " << withScrews;
    }
}

TEST (SectionFrame, TitleIsUpperCase)
{
    // Each call draws a fresh frame without screws; only the title and the raised flag vary.
    auto frame = [] (const juce::String& title, bool raised) {
        auto palette = Palette::cream();
        palette.raisedSections = raised;

        return render (200, 60, [&] (juce::Graphics& g) {
            draw::sectionFrame (g, { 5.0f, 5.0f, 190.0f, 50.0f }, palette, title, false);
        });
    };

    // "a–b" whose UTF-8 bytes were read as Latin-1: the repair must come before upper-casing,
    // which would turn the stand-in â into Â and leave the text unrepairable. Upper-casing
    // follows the C library's locale, so take the UTF-8 one a host may have set.
    struct ScopedCtype
    {
        // Saves the name of the current LC_CTYPE before switching and restores it on destruction,
        // so later tests keep the locale they had.
        ScopedCtype() : previous (std::setlocale (LC_CTYPE, nullptr)) { std::setlocale (LC_CTYPE, "C.UTF-8"); }
        ~ScopedCtype() { std::setlocale (LC_CTYPE, previous.c_str()); }
        std::string previous;
    } ctype;

    // Each UTF-8 byte of the dash is stored as its own code point, between a and b, and the array
    // is zero-terminated for CharPointer_UTF32.
    const juce::juce_wchar doubleEncoded[] = { 'a', 0xe2, 0x80, 0x93, 'b', 0 };
    const auto mojibake = juce::String (juce::CharPointer_UTF32 (doubleEncoded));
    // The literal is split in two because a hex escape runs on through hex digits, and B would
    // otherwise join \x93.
    const auto repaired = juce::String::fromUTF8 ("A\xe2\x80\x93"
                                                  "B");

    for (bool raised : { false, true })
    {
        // For both frame styles, lower-case input must draw the same pixels as upper-case input,
        // and the repaired pair must match too.
        EXPECT_TRUE (sameImage (frame ("Tone", raised), frame ("TONE", raised))) << "raised " << raised;
        EXPECT_TRUE (sameImage (frame (mojibake, raised), frame (repaired, raised))) << "raised " << raised;
    }
}

// The plate is as wide as its text plus 14, but never wider than maxWidth, and centred.
TEST (ValuePlate, WidthIsCappedAndCentred)
{
    // Width expectations are measured with this font, so it must match the one valuePlate uses for
    // the sum to hold.
    const auto font = fonts::spaceMonoBold (9.5f);

    struct Case
    {
        const char* text;
        float maxWidth;
        float expectedWidth;
    };
    // The long text is cut to maxWidth 60; the short one fits, so its width is the measured text
    // plus 14.
    const Case cases[] = {
        { "A VERY LONG VALUE TEXT", 60.0f, 60.0f },
        { "4.5 dB", 200.0f, fonts::getStringWidth (font, "4.5 dB") + 14.0f },
    };

    for (const auto& c : cases)
    {
        const auto image = render (200, 40, [&] (juce::Graphics& g) {
            g.fillAll (juce::Colours::white);
            draw::valuePlate (g, c.text, { 100.0f, 20.0f }, c.maxWidth);
        });

        int left = -1, right = -1;

        // Row 20 is the plate's centre row; its dark pixels against the white fill give the
        // plate's outer edges.
        for (int x = 0; x < 200; ++x)
            if (luminance (image.getPixelAt (x, 20)) < 100)
            {
                left = left < 0 ? x : left;
                right = x;
            }

        // The width counts both end pixels, and the midpoint (left + right + 1) / 2 must be within
        // a pixel of x 100; a 60 px plate from 70 to 129 gives width 60 and midpoint 100.
        EXPECT_NEAR ((float) (right + 1 - left), c.expectedWidth, 1.0f) << c.text;
        EXPECT_NEAR ((float) (left + right + 1) / 2.0f, 100.0f, 1.0f) << c.text;

        // 17 px high, its top 8.5 above the centre.
        EXPECT_LT (luminance (image.getPixelAt (100, 12)), 100) << c.text;
        EXPECT_LT (luminance (image.getPixelAt (100, 27)), 100) << c.text;
        // The top lies at 20 − 8.5 = 11.5, so row 10 stays white background while rows 12 and 27
        // fall inside.
        EXPECT_GT (luminance (image.getPixelAt (100, 10)), 150) << c.text;
    }
}

// Slots 14 px in from each end; the left ear's screws sit 2 px above their slot centres,
// the right ear's 2 px below; an empty legend still gets both.
TEST (RackEar, ScrewsSitInTheirSlots)
{
    // An empty legend is passed, so any bright pixels near the slots can only come from screws or
    // the ear itself.
    const auto palette = Palette::graphite();

    for (bool isLeft : { true, false })
    {
        const auto image = render (30, 300, [&] (juce::Graphics& g) {
            draw::rackEar (g, { 0.0f, 0.0f, 30.0f, 300.0f }, palette, isLeft, {}, true);
        });

        // Slot height min (0.12 × 300, 22) = 22: slot centres at 25 and 275.
        for (float slotCentre : { 25.0f, 275.0f })
        {
            // Mean row of the bright pixels (luminance over 120) in a 30-row, 20-column window
            // around each slot, taken at pixel centres (y + 0.5), as the screw head's vertical
            // centre.
            double sum = 0.0, weight = 0.0;

            for (int y = (int) slotCentre - 15; y < (int) slotCentre + 15; ++y)
                for (int x = 5; x < 25; ++x)
                    if (luminance (image.getPixelAt (x, y)) > 120)
                    {
                        sum += y + 0.5;
                        weight += 1.0;
                    }

            // More than 20 bright pixels are required, so a few stray highlights cannot pass as a
            // head.
            ASSERT_GT (weight, 20.0) << "no screw head near " << slotCentre;
            // The left ear expects 23 and 273, the right one 27 and 277, each within 0.75 px.
            EXPECT_NEAR (sum / weight, slotCentre + (isLeft ? -2.0 : 2.0), 0.75)
                << (isLeft ? "left" : "right") << " ear, slot at " << slotCentre;
        }
    }
}

// Every painter must hand the context back with the clip and transform it was given.
TEST (Painters, RestoreClipAndTransform)
{
    // Palettes are built once and captured by reference in the lambdas below, so they must outlive
    // the loop.
    const auto graphite = Palette::graphite();
    auto raised = Palette::cream();
    raised.raisedSections = true;

    using Painter = std::function<void (juce::Graphics&)>;
    const std::pair<const char*, Painter> painters[] = {
        { "softShadow", [] (juce::Graphics& g) {
             draw::softShadow (g, { 20, 20, 60, 40 }, 4, 0.5f, 5, 2);
         } },
        { "innerShadow", [] (juce::Graphics& g) {
             draw::innerShadow (g, { 20, 20, 60, 40 }, 4, 0.5f, 6, 2);
         } },
        { "engravedText", [] (juce::Graphics& g) {
             draw::engravedText (g, "TEXT", { 20, 20, 80, 20 }, juce::Colours::red, juce::Font (12.0f), juce::Justification::centred, true, 0.1f);
         } },
        { "screw", [] (juce::Graphics& g) {
             draw::screw (g, { 40, 40 }, 6, 0.35f);
         } },
        { "valuePlate", [] (juce::Graphics& g) {
             draw::valuePlate (g, "4.5 dB", { 60, 60 }, 80);
         } },
        { "panelFace", [&] (juce::Graphics& g) {
             draw::panelFace (g, { 10, 10, 150, 120 }, graphite, 2);
         } },
        { "rackEar left", [&] (juce::Graphics& g) {
             draw::rackEar (g, { 10, 0, 30, 180 }, graphite, true, "BRAND", true);
         } },
        { "rackEar right", [&] (juce::Graphics& g) {
             draw::rackEar (g, { 100, 0, 30, 180 }, graphite, false, "TITLE 1.0", false);
         } },
        { "woodCheek", [] (juce::Graphics& g) {
             draw::woodCheek (g, { 10, 0, 18, 180 }, true);
         } },
        { "sectionFrame inset", [&] (juce::Graphics& g) {
             draw::sectionFrame (g, { 20, 20, 120, 80 }, graphite, "Tone", true);
         } },
        { "sectionFrame raised", [&] (juce::Graphics& g) {
             draw::sectionFrame (g, { 20, 20, 120, 80 }, raised, "Tone", false);
         } },
        { "knobBody", [] (juce::Graphics& g) {
             for (int s = 0; s < 4; ++s)
                 draw::knobBody (g, { 80, 80 }, 30, 1.6f * pi, s, theme::knobBlue, theme::accent, 0.45f);
         } },
        { "knobScale", [] (juce::Graphics& g) {
             draw::knobScale (g, { 80, 80 }, 30, 1.25f * pi, 2.75f * pi, 6, { "0", "5", "10" }, juce::Colours::grey, false, 9);
         } },
        { "keySwitch", [] (juce::Graphics& g) {
             draw::keySwitch (g, { 20, 20, 50, 24 }, theme::ledAmber, true, true, true, "IN");
         } },
        { "led", [] (juce::Graphics& g) {
             draw::led (g, { 20, 20, 20, 8 }, theme::ledGreen, 1.0f);
         } },
    };

    // Each painter runs in a context scaled by 1.5, moved by (3, 2) and clipped, so any leftover
    // state changes a value checked afterwards.
    for (const auto& [name, paint] : painters)
    {
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f).translated (3.0f, 2.0f));
        g.reduceClipRegion (5, 7, 110, 90);

        // The clip and the physical pixel scale are read after the transform and clip are set, and
        // must be the same again once the painter returns.
        const auto clip = g.getClipBounds();
        // With a scale of 1.5 in the transform, this factor also reflects that scale, so a scale
        // left behind by the painter would show here.
        const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

        paint (g);

        EXPECT_EQ (g.getClipBounds(), clip) << name;
        EXPECT_EQ (g.getInternalContext().getPhysicalPixelScaleFactor(), pixelScale) << name;

        // A unit square drawn now must land where the original transform puts it.
        juce::Image probe (juce::Image::ARGB, 200, 200, true);
        {
            // A second context is set up the same way and drawn over after the painter, to check
            // where later drawing lands.
            juce::Graphics pg (probe);
            pg.addTransform (juce::AffineTransform::scale (1.5f).translated (3.0f, 2.0f));
            pg.reduceClipRegion (5, 7, 110, 90);
            paint (pg);
            pg.setColour (juce::Colours::white);
            pg.fillRect (10, 10, 2, 2);
        }
        // The clip starts at device (10.5, 12.5) and the square covers device pixels 18..20 ×
        // 17..19, so (19, 18) is inside both.
        EXPECT_EQ (probe.getPixelAt (19, 18), juce::Colours::white) << name;   // (10,10)·1.5 + (3,2) + 1
    }
}
