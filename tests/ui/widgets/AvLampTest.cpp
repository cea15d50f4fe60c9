#include <gtest/gtest.h>

#include "ui/kit/Theme.h"
#include "ui/widgets/AvLamp.h"
#include "support/ImageTestSupport.h"
#include "support/RepaintCounter.h"
#include "ui/widgets/WidgetTestSupport.h"

using velmora::test::anyInk;
using velmora::test::renderAlone;

TEST (AvLamp, RepaintsOnlyWhenColourOrStateChange)
{
    AvLamp lamp;
    lamp.setBounds (0, 0, 22, 22);
    auto& repaints = velmora::test::RepaintCounter::installOn (lamp);

    struct Step
    {
        juce::Colour colour;
        bool on;
        int repaintsSoFar;
    };
    const Step steps[] = {
        { theme::clipRed, false, 0 },   // a new lamp is dark and clip red
        { theme::clipRed, true, 1 },
        { theme::clipRed, true, 1 },
        { theme::ledGreen, true, 2 },
        { theme::ledGreen, false, 3 },
        { theme::ledGreen, false, 3 },
    };

    for (const auto& step : steps)
    {
        lamp.setState (step.colour, step.on);
        EXPECT_EQ (repaints.count, step.repaintsSoFar);
    }
}

TEST (AvLamp, IsACentredCircleOfTheSmallerSideWithAHaloOnlyWhenLit)
{
    AvLamp lamp;

    lamp.setBounds (0, 0, 4, 30);   // below 5 px: nothing
    EXPECT_FALSE (anyInk (renderAlone (lamp), { 0, 0, 4, 30 }));

    lamp.setBounds (0, 0, 60, 20);   // a circle of 20 about (30, 10)
    const auto dark = renderAlone (lamp);

    EXPECT_TRUE (anyInk (dark, { 28, 8, 4, 4 }));
    EXPECT_FALSE (anyInk (dark, { 0, 0, 18, 20 }));
    EXPECT_FALSE (anyInk (dark, { 42, 0, 18, 20 }));

    lamp.setState (theme::clipRed, true);
    const auto lit = renderAlone (lamp);

    // The halo reaches 0.65 d from the centre, past the bezel's 0.42 d.
    EXPECT_TRUE (anyInk (lit, { 30 + 10, 10, 2, 1 }));
    EXPECT_FALSE (anyInk (dark, { 30 + 10, 10, 2, 1 }));

    // The lit lens is brighter and redder than the dark one.
    const auto litLens = lit.getPixelAt (30, 11);
    const auto darkLens = dark.getPixelAt (30, 11);
    EXPECT_GT (litLens.getRed(), darkLens.getRed() + 60);
    EXPECT_GT (litLens.getRed(), litLens.getGreen());
}
