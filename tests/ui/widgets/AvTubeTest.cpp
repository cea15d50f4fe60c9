/*
 * Tests the AvTube widget. At level one its glow flickers between 0.92 and full without ever
 * stopping. At level zero it shrinks by a fifth per tick until a step is too small, then freezes.
 * It also keeps its shape and sits centred at any size. The tests call timerCallback directly
 * instead of waiting for the timer. They read getGlow, count repaints through RepaintCounter and
 * compare renders from renderAlone. drawnArea measures where the widget actually drew.
 */
#include <gtest/gtest.h>

#include "ui/widgets/AvTube.h"
#include "support/ImageTestSupport.h"
#include "support/RepaintCounter.h"

using velmora::test::RepaintCounter;
using velmora::test::renderAlone;
using velmora::test::sameImage;

namespace
{
    /** The smallest area holding every pixel that is not fully transparent. */
    juce::Rectangle<int> drawnArea (const juce::Image& image)
    {
        // Starts empty, so an image with no visible pixel yields an empty rectangle.
        juce::Rectangle<int> area;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : area.getUnion ({ x, y, 1, 1 });

        return area;
    }
}

TEST (AvTube, GlowWandersBetweenNinetyTwoPercentAndFullAtLevelOne)
{
    AvTube tube;
    tube.setSize (40, 100);
    tube.setLevel (1.0f);
    EXPECT_TRUE (tube.isTimerRunning());

    // Lets the glow settle in its lit range before lowest and highest are sampled, so start-up
    // values do not count.
    for (int i = 0; i < 80; ++i)
        tube.timerCallback();

    float lowest = 1.0f, highest = 0.0f;

    for (int i = 0; i < 2000; ++i)
    {
        tube.timerCallback();
        lowest = std::min (lowest, tube.getGlow());
        highest = std::max (highest, tube.getGlow());
    }

    EXPECT_GE (lowest, 0.919f);
    EXPECT_LE (highest, 1.0f);
    EXPECT_GT (highest - lowest, 0.01f) << "it flickers";
    EXPECT_TRUE (tube.isTimerRunning()) << "the flicker never stops";

    // Levels outside 0..1 are clamped.
    tube.setLevel (7.0f);
    EXPECT_EQ (tube.getLevel(), 1.0f);
    tube.setLevel (std::numeric_limits<float>::quiet_NaN());
    // NaN clamps to the bottom of the range, not the top.
    EXPECT_EQ (tube.getLevel(), 0.0f);
}

TEST (AvTube, AtLevelZeroTheGlowShrinksByAFifthThenFreezesUnseen)
{
    AvTube tube;
    tube.setSize (40, 100);
    tube.setLevel (1.0f);

    for (int i = 0; i < 100; ++i)
        tube.timerCallback();

    const auto lit = renderAlone (tube);

    tube.setLevel (0.0f);
    auto& repaints = RepaintCounter::installOn (tube);
    int steps = 0;

    for (;;)
    {
        const auto before = tube.getGlow();
        const auto paintsBefore = repaints.count;
        tube.timerCallback();

        // An unchanged glow marks the freeze and ends the loop.
        if (tube.getGlow() == before)
        {
            EXPECT_EQ (repaints.count, paintsBefore) << "a step too small is neither stored nor repainted";
            break;
        }

        // Each stored step keeps four fifths of the glow, for example 1.0, then 0.8, then 0.64.
        EXPECT_NEAR (tube.getGlow(), 0.8f * before, 1.0e-6f);
        EXPECT_EQ (repaints.count, paintsBefore + 1);
        // Ends the test instead of looping forever if the glow never freezes.
        ASSERT_LT (++steps, 100);
    }

    // The freeze lands between 0.008 and 0.0101; a fifth of 0.0101 is about 0.002.
    EXPECT_GT (tube.getGlow(), 0.008f);
    EXPECT_LE (tube.getGlow(), 0.0101f);

    for (int i = 0; i < 20; ++i)
        tube.timerCallback();

    EXPECT_LE (tube.getGlow(), 0.0101f) << "it stays frozen";
    EXPECT_TRUE (tube.isTimerRunning());

    // Below 0.02 neither halo nor filament is drawn: the frozen tube looks exactly
    // like one that never glowed, and not like a lit one.
    tube.setCachedComponentImage (nullptr);
    AvTube cold;
    cold.setSize (40, 100);
    const auto frozen = renderAlone (tube);
    // Drawn the same as a never-lit tube of the same size.
    EXPECT_TRUE (sameImage (frozen, renderAlone (cold)));
    EXPECT_FALSE (sameImage (frozen, lit));
    EXPECT_GT (drawnArea (frozen).getWidth(), 10) << "glass, plates and base are still drawn";
}

TEST (AvTube, KeepsItsShapeAndSitsCentred)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> tube;
    };

    // The tube is 0.42 as wide as high; it takes 0.42 of the height or the full width.
    const Case cases[] = {
        { 200, 50, { 89.5f, 0.0f, 21.0f, 50.0f } },          // wide and short: centred across
        { 30, 300, { 0.0f, 114.2857f, 30.0f, 71.4286f } },   // narrow and tall: centred down
    };

    // For 200 × 50 the tube is 0.42 × 50 = 21 wide at (200 − 21) / 2 = 89.5. For 30 × 300 it is 30
    // / 0.42 = 71.43 high at (300 − 71.43) / 2 = 114.29.
    for (const auto& c : cases)
    {
        AvTube tube;
        tube.setSize (c.w, c.h);
        const auto area = drawnArea (renderAlone (tube));

        // Unlit, only the base's soft shadow (spread 3, 2 down) reaches past the tube.
        EXPECT_GE ((float) area.getX(), c.tube.getX() - 4.0f) << c.w << " x " << c.h;
        EXPECT_LE ((float) area.getRight(), c.tube.getRight() + 4.0f);
        EXPECT_LE ((float) area.getX(), c.tube.getX() + 1.5f);
        EXPECT_GE ((float) area.getRight(), c.tube.getRight() - 1.5f);
        EXPECT_GE ((float) area.getY(), c.tube.getY() - 1.5f);
        EXPECT_LE ((float) area.getY(), c.tube.getY() + 1.5f);
        // Allows 6 below the tube for the shadow, which sits 2 down and spreads 3.
        EXPECT_LE ((float) area.getBottom(), c.tube.getBottom() + 6.0f);
        EXPECT_GE ((float) area.getBottom(), c.tube.getBottom() - 1.0f);
    }
}
