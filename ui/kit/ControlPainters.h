#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce { class Component; }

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

    /** Paints a whole key-switch control onto its component's graphics: keySwitch inset
        by 1 px from the component's bounds and, while the component is disabled, the
        whole key (shadow included) at 0.45 of its opacity through a transparency layer.
        Leaves the graphics state as it found it. */
    void keySwitchWidget (juce::Graphics& g, const juce::Component& component, juce::Colour onColour,
                          bool isOn, bool isHovered, bool isPressed, const juce::String& label);

    void led (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour, float level);
}
