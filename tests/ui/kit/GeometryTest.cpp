/*
 * Checks draw::pointOnCircle in screen coordinates, where y grows downward: angle 0 points up and
 * angles grow clockwise. It also checks that draw::squareAround gives the square with a side of
 * twice the radius.
 */
#include <gtest/gtest.h>

#include "ui/kit/Geometry.h"

TEST (Geometry, AnglesRunClockwiseFromTwelveOClock)
{
    const juce::Point<float> centre { 50.0f, 40.0f };
    const auto pi = juce::MathConstants<float>::pi;

    struct Case
    {
        const char* what;
        float angle;
        juce::Point<float> expected;
    };

    // 7.0710678 is 10·sin(pi/4). The angles 1.25pi and 2.75pi lie pi/4 either side of straight
    // down (2.75pi wraps past 2pi), so they land below-left and below-right of the centre.
    const Case cases[] = {
        { "0: straight up", 0.0f, { 50.0f, 30.0f } },
        { "pi/2: right", pi * 0.5f, { 60.0f, 40.0f } },
        { "pi: down", pi, { 50.0f, 50.0f } },
        { "1.25pi: knob minimum", pi * 1.25f, { 50.0f - 7.0710678f, 40.0f + 7.0710678f } },
        { "2.75pi: knob maximum", pi * 2.75f, { 50.0f + 7.0710678f, 40.0f + 7.0710678f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = draw::pointOnCircle (centre, c.angle, 10.0f);
        EXPECT_NEAR (p.x, c.expected.x, 1.0e-4f);
        EXPECT_NEAR (p.y, c.expected.y, 1.0e-4f);
    }

    EXPECT_EQ (draw::squareAround (centre, 10.0f), juce::Rectangle<float> (40.0f, 30.0f, 20.0f, 20.0f));
}
