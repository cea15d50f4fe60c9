#pragma once

#include <juce_graphics/juce_graphics.h>

/** Stateless painters of the moving parts: knobs, scales, key switches and LEDs.
    Angles are radians clockwise from 12 o'clock. Message thread only. */
namespace draw
{
    void knobBody (juce::Graphics& g, juce::Point<float> centre, float radius, float angle, int style,
                   juce::Colour capColour, juce::Colour dotColour, float enabledFactor);

    void knobScale (juce::Graphics& g, juce::Point<float> centre, float radius, float startAngle,
                    float endAngle, int numTicks, const juce::StringArray& labels, juce::Colour colour,
                    bool lightPanel, float fontHeight);

    void keySwitch (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour onColour,
                    bool isOn, bool isHovered, bool isPressed, const juce::String& label);

    void led (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour, float level);
}
