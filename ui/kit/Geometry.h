#pragma once

#include <juce_graphics/juce_graphics.h>

namespace draw
{
    /** The point at distance radius from centre along angle (radians, clockwise from 12 o'clock). */
    juce::Point<float> pointOnCircle (juce::Point<float> centre, float angle, float radius);

    /** The square {cx − radius, cy − radius, 2·radius, 2·radius}. */
    juce::Rectangle<float> squareAround (juce::Point<float> centre, float radius);
}
