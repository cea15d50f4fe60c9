#pragma once

#include <juce_graphics/juce_graphics.h>

/** The kit's fixed named colours: those that do not depend on the panel design. */
namespace theme
{
    inline const juce::Colour background { 0xff191613 };
    inline const juce::Colour accent { 0xfff56b0f };
    inline const juce::Colour text { 0xffe9e8e6 };
    inline const juce::Colour textMuted { 0xffb9b9bd };
    inline const juce::Colour outline { 0xff706b63 };
    inline const juce::Colour caption { 0xff8e8e93 };
    inline const juce::Colour clipRed { 0xffe53935 };
    inline const juce::Colour knobBlue { 0xff2f6db5 };
    inline const juce::Colour knobAmber { 0xffe2b41f };
    inline const juce::Colour knobGreen { 0xff2e8b57 };
    inline const juce::Colour knobDefault { 0xff9c9ea2 };
    inline const juce::Colour ledGreen { 0xff34c759 };
    inline const juce::Colour ledAmber { 0xffffcc00 };
    inline const juce::Colour woodBrown { 0xff5a3a1e };

    /** The section wells of the two presets: black with only the alpha byte mattering. */
    extern const juce::Colour graphiteWell;
    extern const juce::Colour creamWell;
}
