#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{
    class Component;
}

/** Stateless painters of the moving parts: knobs, scales, key switches and LEDs.
    Angles are radians clockwise from 12 o'clock. Message thread only. */
namespace draw
{
    /** A knob's body and pointer in one of four looks (styles 0, 1, 3; any other draws as 2), every alpha
        multiplied by enabledFactor. */
    void knobBody (juce::Graphics& g, juce::Point<float> centre, float radius, float angle, int style,
                   juce::Colour capColour, juce::Colour dotColour, float enabledFactor);

    /** The 2·max (numTicks, 2) − 1 ticks around a knob and its labels spread evenly along the arc. */
    void knobScale (juce::Graphics& g, juce::Point<float> centre, float radius, float startAngle,
                    float endAngle, int numTicks, const juce::StringArray& labels, juce::Colour colour,
                    bool lightPanel, float fontHeight);

    /** An illuminated key switch: housing, cap (lit or dimmed), gloss and label. */
    void keySwitch (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour onColour,
                    bool isOn, bool isHovered, bool isPressed, const juce::String& label);

    /** Paints a whole key-switch control onto its component's graphics: keySwitch inset
        by 1 px from the component's bounds and, while the component is disabled, the
        whole key (shadow included) at 0.45 of its opacity through a transparency layer.
        Leaves the graphics state as it found it. */
    void keySwitchWidget (juce::Graphics& g, const juce::Component& component, juce::Colour onColour,
                          bool isOn, bool isHovered, bool isPressed, const juce::String& label);

    /** One LED segment at a level from 0 (dark) to 1 (fully lit), clamped. */
    void led (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour, float level);
}
