#include <gtest/gtest.h>

#include "ui/kit/ControlPainters.h"
#include "ui/kit/Theme.h"
#include "support/ImageTestSupport.h"

#include <cmath>

using velmora::test::render;
using velmora::test::sameImage;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    int luminance (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; }
}

// The pointer must point where the knob's value says: minimum down-left, middle straight
// up, maximum down-right, on every body style. Positions are computed here from screen
// directions, not from the painter's own angle convention.
TEST (KnobBody, PointerPointsWhereTheAngleSays)
{
    struct Case
    {
        int style;
        juce::Colour cap;
        bool darkPointer;
    };
    const Case cases[] = {
        { 0, juce::Colour (0xff303030), false },         // dark metal, white pointer on a dark cap
        { 1, juce::Colours::transparentBlack, true },    // beige dome, near-black pointer
        { 2, juce::Colours::transparentBlack, false },   // silver skirt, white pointer on the dark cap
        { 3, juce::Colour (0xff303030), false },         // light metal, white pointer on a dark cap
    };

    const float r = 40.0f, d = 0.45f * r;
    const juce::Point<float> centre (50.0f, 50.0f);
    const float s = std::sqrt (0.5f);

    struct Direction
    {
        float angle;
        juce::Point<float> unit;
        const char* name;
    };
    const Direction directions[] = {
        { 1.25f * pi, { -s, s }, "down-left" },
        { 2.0f * pi, { 0.0f, -1.0f }, "up" },
        { 2.75f * pi, { s, s }, "down-right" },
    };

    for (const auto& c : cases)
    {
        for (const auto& pointing : directions)
        {
            const auto image = render (100, 100, [&] (juce::Graphics& g) {
                draw::knobBody (g, centre, r, pointing.angle, c.style, c.cap, juce::Colours::transparentBlack, 1.0f);
            });

            for (const auto& probe : directions)
            {
                const auto p = centre + probe.unit * d;
                const auto lum = luminance (image.getPixelAt ((int) p.x, (int) p.y));
                const bool onPointer = &probe == &pointing;
                const bool looksLikePointer = c.darkPointer ? lum < 60 : lum > 200;

                EXPECT_EQ (looksLikePointer, onPointer)
                    << "style " << c.style << " at " << pointing.name << ", probe " << probe.name << " luminance " << lum;
            }
        }
    }
}

TEST (KnobBody, UnknownStylesDrawAsTheSkirt)
{
    auto knob = [] (int style) {
        return render (80, 80, [style] (juce::Graphics& g) {
            draw::knobBody (g, { 40.0f, 40.0f }, 30.0f, 1.7f * pi, style, theme::knobBlue, theme::accent, 1.0f);
        });
    };

    const auto skirt = knob (2);

    for (int style : { 4, 7, -1 })
        EXPECT_TRUE (sameImage (knob (style), skirt)) << "style " << style;

    EXPECT_FALSE (sameImage (knob (0), skirt));
}

// Ticks are counted by walking round the arc: all ticks cross radius 1.135r,
// only the major ones reach 1.21r.
TEST (KnobScale, DrawsTwoTicksPerStepLessOne)
{
    const float r = 40.0f;
    const juce::Point<float> centre (60.0f, 60.0f);

    auto countMarks = [&] (const juce::Image& image, float radius) {
        int runs = 0;
        bool inside = false;

        for (int k = 0; k <= 3000; ++k)
        {
            const auto a = 1.2f * pi + 1.6f * pi * (float) k / 3000.0f;
            const auto x = centre.x + radius * std::sin (a), y = centre.y - radius * std::cos (a);
            const bool on = image.getPixelAt ((int) x, (int) y).getAlpha() > 20;
            runs += (on && ! inside) ? 1 : 0;
            inside = on;
        }

        return runs;
    };

    struct Case
    {
        int numTicks, ticks, majors;
    };
    const Case cases[] = { { 6, 11, 6 }, { 11, 21, 11 }, { 2, 3, 2 }, { 1, 3, 2 }, { 0, 3, 2 }, { -4, 3, 2 } };

    for (const auto& c : cases)
    {
        const auto image = render (120, 120, [&] (juce::Graphics& g) {
            draw::knobScale (g, centre, r, 1.25f * pi, 2.75f * pi, c.numTicks, {}, juce::Colours::white, false, 9.0f);
        });

        EXPECT_EQ (countMarks (image, 1.135f * r), c.ticks) << "numTicks " << c.numTicks;
        EXPECT_EQ (countMarks (image, 1.21f * r), c.majors) << "numTicks " << c.numTicks;
    }
}

// A disabled knob passes its label colour with a reduced alpha: only the labels may dim.
TEST (KnobScale, DimmedColourDimsOnlyTheLabels)
{
    auto scale = [] (juce::Colour colour, const juce::StringArray& labels) {
        return render (120, 120, [&] (juce::Graphics& g) {
            draw::knobScale (g, { 60.0f, 60.0f }, 30.0f, 1.25f * pi, 2.75f * pi, 5, labels, colour, false, 9.0f);
        });
    };

    const auto grey = juce::Colour (0xff8e8e93);
    EXPECT_TRUE (sameImage (scale (grey, {}), scale (grey.withMultipliedAlpha (0.45f), {})));

    const juce::StringArray labels { "0", "5", "10" };
    EXPECT_FALSE (sameImage (scale (grey, labels), scale (grey.withMultipliedAlpha (0.45f), labels)));
}

TEST (KnobScale, ASingleLabelSitsAtTheMiddleOfTheArc)
{
    const float r = 30.0f, fontHeight = 9.0f;
    const juce::Point<float> centre (60.0f, 70.0f);
    const auto image = render (120, 120, [&] (juce::Graphics& g) {
        draw::knobScale (g, centre, r, 1.25f * pi, 2.75f * pi, 5, { "MMM" }, juce::Colours::red, false, fontHeight);
    });

    // Bounding box of the red label face above the ticks (which end at 1.24r).
    juce::Rectangle<int> box;

    for (int y = 0; y < (int) (centre.y - 1.25f * r); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getAlpha() > 100 && c.getRed() > 150 && c.getGreen() < 80)
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        }

    ASSERT_FALSE (box.isEmpty());
    const auto rho = 1.24f * r + 0.95f * fontHeight;
    EXPECT_NEAR (box.toFloat().getCentreX(), centre.x, 1.5f);
    EXPECT_NEAR (box.toFloat().getCentreY(), centre.y - rho, 2.0f);
}

// The label must stay readable: dark ink on a light lit cap, white on a dark one,
// translucent white when off. Rendered at 3× so that the strokes have fully covered pixels.
TEST (KeySwitch, LabelColourFollowsTheCap)
{
    const juce::Rectangle<float> area (2.0f, 2.0f, 56.0f, 26.0f);
    const auto inset = juce::jmax (0.12f * area.getHeight(), 2.0f);
    const auto labelArea = (area.reduced (inset).reduced (3.0f) * 3.0f).toNearestInt();

    // Perceived brightness: amber 0.73 and cream 0.95 ask for dark ink, blue 0.41 and red 0.48 do not.
    struct Case
    {
        juce::Colour onColour;
        bool isOn;
        bool darkInk;
        const char* name;
    };
    const Case cases[] = {
        { theme::ledAmber, true, true, "amber on" },
        { juce::Colour (0xfff4f1e8), true, true, "cream on" },
        { theme::knobBlue, true, false, "blue on" },
        { theme::clipRed, true, false, "red on" },
        { theme::ledAmber, false, false, "amber off" },
        { theme::knobBlue, false, false, "blue off" },
    };

    for (const auto& c : cases)
    {
        const auto image = render (
            60, 30, [&] (juce::Graphics& g) {
                draw::keySwitch (g, area, c.onColour, c.isOn, false, false, "IN");
            },
            3.0f);

        bool hasInk = false, hasWhite = false;
        int brightest = 0;

        for (int y = labelArea.getY(); y < labelArea.getBottom(); ++y)
            for (int x = labelArea.getX(); x < labelArea.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                hasInk = hasInk || (std::abs (p.getRed() - 0x1a) <= 8 && std::abs (p.getGreen() - 0x14) <= 8 && std::abs (p.getBlue() - 0x10) <= 8);
                hasWhite = hasWhite || (p.getRed() >= 248 && p.getGreen() >= 248 && p.getBlue() >= 248);
                brightest = juce::jmax (brightest, luminance (p));
            }

        if (! c.isOn)
        {
            EXPECT_FALSE (hasInk) << c.name;
            EXPECT_FALSE (hasWhite) << c.name;
            EXPECT_GT (brightest, 140) << c.name << ": the off label is translucent white";
        }
        else
        {
            EXPECT_EQ (hasInk, c.darkInk) << c.name;
            EXPECT_EQ (hasWhite, ! c.darkInk) << c.name;
        }
    }
}

TEST (KeySwitch, PressMovesOnlyTheCapAndHoverOnlyTheGloss)
{
    const juce::Rectangle<float> area (4.0f, 4.0f, 52.0f, 24.0f);

    auto key = [&] (bool on, bool hovered, bool pressed) {
        return render (60, 34, [&] (juce::Graphics& g) {
            draw::keySwitch (g, area, theme::knobBlue, on, hovered, pressed, {});
        });
    };

    // Off (no glow around the cap): the housing rim left of the cap is the same whether
    // pressed or not, the cap is not.
    const auto up = key (false, false, false), down = key (false, false, true);

    for (int y = 0; y < 34; ++y)
        EXPECT_EQ (up.getPixelAt (5, y), down.getPixelAt (5, y)) << "row " << y;

    EXPECT_FALSE (sameImage (up, down));

    const auto plain = key (true, false, false), hovered = key (true, true, false);

    // Hover brightens the gloss band at the top of the cap and nothing below it.
    const int capTop = 4 + 3, glossRow = capTop + 2, lowerRow = capTop + 14;
    EXPECT_GT (luminance (hovered.getPixelAt (30, glossRow)), luminance (plain.getPixelAt (30, glossRow)));

    for (int x = 0; x < 60; ++x)
        EXPECT_EQ (hovered.getPixelAt (x, lowerRow), plain.getPixelAt (x, lowerRow)) << "column " << x;
}

// Glow alpha 0.25·v outside the bezel, only above a level of 0.05; gloss white at 0.25·v + 0.12;
// the level is clamped to 0..1.
TEST (Led, GlowAndGlossFollowTheLevel)
{
    const juce::Rectangle<float> area (20.0f, 20.0f, 40.0f, 20.0f);

    auto led = [&] (float level) {
        return render (80, 60, [&] (juce::Graphics& g) {
            draw::led (g, area, theme::ledGreen, level);
        });
    };

    struct Case
    {
        float level, glow, gloss;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.12f },
        { 0.05f, 0.0f, 0.1325f },
        { 0.55f, 0.1375f, 0.2575f },
        { 1.0f, 0.25f, 0.37f },
        { 2.0f, 0.25f, 0.37f },
        { -1.0f, 0.0f, 0.12f },
    };

    for (const auto& c : cases)
    {
        const auto image = led (c.level);

        // Column 18 lies in the glow ring (2 px) but outside the bezel (0.8 px).
        EXPECT_NEAR (image.getPixelAt (18, 30).getFloatAlpha(), c.glow, 1.5f / 255.0f) << "level " << c.level;

        // Row 21: column 20 is bare body (the gloss starts 1 px in), column 40 is body under the gloss.
        const auto body = image.getPixelAt (20, 21), glossed = image.getPixelAt (40, 21);
        const auto b = (float) body.getRed(), p = (float) glossed.getRed();
        EXPECT_NEAR ((p - b) / (255.0f - b), c.gloss, 0.02f) << "level " << c.level;
    }

    EXPECT_TRUE (sameImage (led (2.0f), led (1.0f)));
    EXPECT_TRUE (sameImage (led (-1.0f), led (0.0f)));
}
