#include <gtest/gtest.h>

#include "ui/widgets/VuMeter.h"
#include "support/MessageLoop.h"
#include "ui/RackPanel.h"
#include "support/ImageTestSupport.h"
#include "support/RepaintCounter.h"

using velmora::test::isBlank;
using velmora::test::RepaintCounter;
using velmora::test::renderAlone;
using velmora::test::sameImage;

namespace
{
    int countDark (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() < 0.35f && image.getPixelAt (x, y).getAlpha() > 200)
                    ++n;

        return n;
    }

    /** Runs the meter's timer steps until it stops itself. */
    void settle (VuMeter& meter)
    {
        for (int i = 0; i < 1000 && meter.isTimerRunning(); ++i)
            meter.timerCallback();
    }
}

//==============================================================================
TEST (VuMeter, LevelsMapThroughTheScaleMarksAndRestOnThePegs)
{
    struct Case
    {
        float db;
        float position;
    };

    const Case cases[] = {
        { -20.0f, 0.0f },
        { -10.0f, 0.2f },
        { -7.0f, 0.32f },
        { -3.0f, 0.55f },
        { 0.0f, 0.77f },
        { 3.0f, 1.0f },
        { -15.0f, 0.1f },    // halfway between the −20 and −10 marks
        { -1.5f, 0.655f },   // between minor marks
        { 2.5f, 0.965f },
        { -22.0f, -0.04f },   // below the scale the first segment's slope continues...
        { -23.0f, -0.06f },
        { -60.0f, -0.06f },
        { -std::numeric_limits<float>::infinity(), -0.06f },
        { 3.5f, 1.035f },   // ...and above it the last one's
        { 12.0f, 1.04f },
        { std::numeric_limits<float>::infinity(), 1.04f },
        { std::numeric_limits<float>::quiet_NaN(), -0.06f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (VuMeter::positionForDb (c.db), c.position, 1.0e-5f) << c.db << " dB";

    for (const auto& mark : VuMeter::scaleMarks)
        EXPECT_NEAR (VuMeter::positionForDb (mark.db), mark.position, 1.0e-6f) << mark.db << " dB";
}

TEST (VuMeter, NeedleRisesAndFallsStepByStepThenSnapsAndStopsWithoutRepaint)
{
    VuMeter meter;
    meter.setSize (200, 120);
    auto& repaints = RepaintCounter::installOn (meter);

    struct Leg
    {
        float toDb;
        float target;
        float rate;
        int movingSteps;
        std::vector<float> firstSteps;
    };

    const Leg legs[] = {
        // Rising 0 → 1 covers 0.24 of what remains per tick; the 25th step would be
        // under 0.0004 and snaps instead.
        { 3.0f, 1.0f, 0.24f, 24, { 0.24f, 0.4224f, 0.561024f } },
        // Falling 1 → 0 covers 0.16 per tick.
        { -20.0f, 0.0f, 0.16f, 35, { 0.84f, 0.7056f, 0.592704f } },
    };

    for (const auto& leg : legs)
    {
        meter.setLevelDb (leg.toDb);
        ASSERT_TRUE (meter.isTimerRunning());
        EXPECT_FLOAT_EQ (meter.getTargetPosition(), leg.target);

        for (size_t i = 0; i < leg.firstSteps.size(); ++i)
        {
            meter.timerCallback();
            EXPECT_NEAR (meter.getNeedlePosition(), leg.firstSteps[i], 1.0e-5f) << "step " << i + 1;
        }

        int moving = (int) leg.firstSteps.size();

        for (;;)
        {
            const auto before = meter.getNeedlePosition();
            const auto paintsBefore = repaints.count;
            meter.timerCallback();
            ASSERT_GT (repaints.count, paintsBefore) << "every step that moves repaints";

            if (meter.getNeedlePosition() == leg.target)
            {
                EXPECT_LE (std::abs (leg.target - before) * leg.rate, 0.0004f) << "snaps only once a step is that small";
                break;
            }

            EXPECT_NEAR (meter.getNeedlePosition() - before, (leg.target - before) * leg.rate, 1.0e-6f);
            ++moving;
            ASSERT_LT (moving, 200);
        }

        EXPECT_EQ (moving, leg.movingSteps);
        EXPECT_TRUE (meter.isTimerRunning()) << "the snap itself does not stop the timer";

        const auto paintsBefore = repaints.count;
        meter.timerCallback();
        EXPECT_FALSE (meter.isTimerRunning());
        EXPECT_EQ (repaints.count, paintsBefore) << "the stopping tick does not repaint";
    }

    // A level that maps onto where the needle rests starts nothing.
    meter.setLevelDb (-20.0f);
    EXPECT_FALSE (meter.isTimerRunning());
}

TEST (VuMeter, DrawnNeedleStopsJustPastEitherEndOfTheScale)
{
    auto renderAt = [] (float position) {
        VuMeter meter;
        meter.setSize (200, 120);
        meter.setScalePosition (position);
        settle (meter);
        EXPECT_FLOAT_EQ (meter.getNeedlePosition(), position);
        return renderAlone (meter);
    };

    const auto leftPeg = renderAt (-0.06f);
    const auto rightPeg = renderAt (1.04f);

    EXPECT_TRUE (sameImage (renderAt (-0.5f), leftPeg));
    EXPECT_TRUE (sameImage (renderAt (2.0f), rightPeg));
    EXPECT_FALSE (sameImage (renderAt (0.0f), leftPeg)) << "the peg lies visibly past the scale's end";
    EXPECT_FALSE (sameImage (renderAt (1.0f), rightPeg));
}

TEST (VuMeter, SmallDialsDrawNoLabelsAndTinyOnesNothing)
{
    struct Case
    {
        int w, h;
        bool drawsAnything;
    };

    // Without a caption the face is the bounds reduced by 1; the bezel is at least 4,
    // so a dial needs a component 20 px high (and 20 px wide) to reach 10 px.
    const Case cases[] = {
        { 100, 19, false },
        { 100, 20, true },
        { 19, 40, false },
        { 20, 40, true },
        { 0, 0, false },
    };

    for (const auto& c : cases)
    {
        VuMeter meter;
        meter.setSize (c.w, c.h);
        const auto image = c.w > 0 ? renderAlone (meter) : juce::Image();
        EXPECT_EQ (image.isValid() && ! isBlank (image), c.drawsAnything) << c.w << " x " << c.h;
    }

    // A caption takes 14 px off the bottom: 34 px then leaves a 10 px dial.
    VuMeter captioned;
    captioned.setCaption ("out");
    captioned.setSize (100, 33);
    EXPECT_TRUE (isBlank (renderAlone (captioned)));
    captioned.setSize (100, 34);
    EXPECT_FALSE (isBlank (renderAlone (captioned)));

    // Labels need a dial of 36 px: 46 px of height (dial = height − 2 − 2·4) has
    // them, 45 px does not. Without a legend they are the only dark text; rendered
    // at 4× they are large enough to count.
    auto darkInDial = [] (int height) {
        VuMeter meter;
        meter.setLegend ({});
        meter.setSize (160, height);
        juce::Image image (juce::Image::ARGB, 640, height * 4, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        meter.paintEntireComponent (g, false);
        return countDark (image, { 24, 24, 592, height * 4 - 48 });
    };

    const auto withLabels = darkInDial (46), without = darkInDial (45), smaller = darkInDial (44);
    EXPECT_GT (withLabels - without, 300);
    EXPECT_LT (std::abs (without - smaller), 100) << "without labels a pixel of height changes little";
}

TEST (VuMeter, MarksAboveZeroDbAreRedAndTheZeroMarkIsDark)
{
    VuMeter meter;
    meter.setLegend ({});
    meter.setSize (200, 120);
    const auto image = renderAlone (meter);

    // The geometry of a 200 × 120 meter without caption.
    const float dialY = 1.0f + 10.62f, dialH = 118.0f - 2.0f * 10.62f, dialW = 198.0f - 2.0f * 10.62f;
    const float r = std::min (1.25f * dialH, 0.42f * dialW / std::sin (0.6981317f));
    const float cx = 100.0f, cy = dialY + 0.34f * dialH + r;

    auto markColour = [&] (float position, bool major) {
        const auto a = -2.268928f + 1.3962634f * position;
        const auto d = r + 0.8f * dialH * (major ? 0.1f : 0.055f);
        return image.getPixelAt (juce::roundToInt (cx + d * std::cos (a)), juce::roundToInt (cy + d * std::sin (a)));
    };

    auto isRed = [] (juce::Colour c) {
        return c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 90;
    };
    // Ink under the glass reflection (the −3 mark) lightens to about 0.47; the paper is near 0.9.
    auto isDark = [&isRed] (juce::Colour c) {
        return c.getPerceivedBrightness() < 0.5f && ! isRed (c);
    };

    EXPECT_TRUE (isDark (markColour (0.55f, true)));    // −3
    EXPECT_TRUE (isDark (markColour (0.69f, false)));   // −1
    EXPECT_TRUE (isDark (markColour (0.77f, true)));    // 0 dB stays dark
    EXPECT_TRUE (isRed (markColour (0.85f, false)));    // +1
    EXPECT_TRUE (isRed (markColour (0.93f, false)));    // +2
    EXPECT_TRUE (isRed (markColour (1.0f, true)));      // +3
}

TEST (VuMeter, CaptionAndLegendSettersRedrawTheCachedFace)
{
    VuMeter meter;
    meter.setSize (160, 110);
    const auto plain = renderAlone (meter);

    // An empty caption reserves no band: the bezel reaches down to the last rows.
    EXPECT_GT (plain.getPixelAt (80, 107).getAlpha(), 200);

    meter.setLegend ("dB");
    const auto relabelled = renderAlone (meter);
    EXPECT_FALSE (sameImage (plain, relabelled)) << "a new legend must not show the cached face";

    meter.setCaption ("Output");
    const auto captioned = renderAlone (meter);
    EXPECT_FALSE (sameImage (relabelled, captioned));
    EXPECT_EQ (meter.getCaption(), "Output");

    // The face now ends 14 px higher; the band below holds the engraved caption.
    int captionPixels = 0;

    for (int y = 96; y < 110; ++y)
        for (int x = 0; x < 160; ++x)
            if (captioned.getPixelAt (x, y).getAlpha() > 100)
                ++captionPixels;

    EXPECT_GT (captionPixels, 20);
    EXPECT_LT (captionPixels, 160 * 14 / 3) << "the band is text, not face";

    // Setting the same texts again keeps the cache and asks for no repaint.
    auto& repaints = RepaintCounter::installOn (meter);
    const auto paints = repaints.count;
    meter.setCaption ("Output");
    meter.setLegend ("dB");
    EXPECT_EQ (repaints.count, paints);
    meter.setCaption ({});
    EXPECT_GT (repaints.count, paints);
}

TEST (VuMeter, CaptionTakesThePaletteOfThePanelItMovesTo)
{
    VuMeter meter;
    meter.setCaption ("Output");
    meter.setSize (160, 110);

    // The brightest and darkest opaque pixels of the caption band.
    auto captionRange = [&meter] {
        const auto image = renderAlone (meter);
        float darkest = 1.0f, brightest = 0.0f;

        for (int y = 98; y < 110; ++y)
            for (int x = 40; x < 120; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 220)
                {
                    darkest = std::min (darkest, image.getPixelAt (x, y).getPerceivedBrightness());
                    brightest = std::max (brightest, image.getPixelAt (x, y).getPerceivedBrightness());
                }

        return std::make_pair (darkest, brightest);
    };

    const auto onGraphite = captionRange();   // no panel: light text
    EXPECT_GT (onGraphite.second, 0.7f);

    RackPanel panel ("Test", {}, Palette::cream());
    panel.setSize (300, 200);
    panel.addAndMakeVisible (meter);

    const auto onCream = captionRange();   // cream panel: dark text, not the cached light one
    EXPECT_LT (onCream.first, 0.3f);
    EXPECT_LT (onCream.second, 0.7f);
}

TEST (VuMeter, LevelsArrivingFasterThanTheTimerTicksDoNotStallTheNeedle)
{
    VuMeter meter;
    meter.setSize (200, 120);

    for (int i = 0; i < 40; ++i)
    {
        meter.setLevelDb ((i % 2) == 0 ? 0.0f : -1.0f);
        velmora::test::pumpMessages (5);
    }

    EXPECT_GT (meter.getNeedlePosition(), 0.5f);
}
