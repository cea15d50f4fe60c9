/*
 * Two small helpers for round controls: a point on a circle measured clockwise from 12 o'clock
 * with y growing downward, and the square that bounds a circle.
 */
#include "ui/kit/Geometry.h"

#include <cmath>

juce::Point<float> draw::pointOnCircle (juce::Point<float> centre, float angle, float radius)
{
    return { centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius };
}

juce::Rectangle<float> draw::squareAround (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}
