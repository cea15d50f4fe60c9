#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/AnimationTimer.h"

/**
    A segmented bar meter: a row of LEDs on a dark rounded track, showing a level with
    an instant rise, a steady fall and a held peak.

    The owner feeds it with setLevel at its own rate; the meter animates the fall and
    the peak on its own 33 ms timer, which runs only while something moves. The meter
    takes no mouse clicks.

    Message thread only.
*/
class LedRow : public juce::Component,
               private AnimationTimer
{
public:
    LedRow();
    ~LedRow() override;

    /** Shows a new level (clamped to 0 … the full-scale level). The bar rises at once;
        a level at or above the held peak re-arms the peak hold. Starts the animation
        timer; the next tick repaints. */
    void setLevel (float level);

    /** true: the row runs bottom to top; false: left to right. Repaints. */
    void setVertical (bool shouldBeVertical);

    /** true: the bottom (vertical) or left (horizontal) LED stands for the lowest level;
        false: the top or right LED does. Repaints. */
    void setFillFromOrigin (bool shouldFillFromOrigin);

    /** The level at the top of the row. Takes effect from the next level and paint. */
    void setMaxLevel (float newMaxLevel);

    /** @internal */
    void paint (juce::Graphics&) override;

    /** One animation tick: lets the bar fall, counts the peak hold down or lets the peak
        fall, repaints, and stops the timer once nothing moved. @internal */
    void timerCallback() override;

private:
    friend struct LedRowTestAccess;

    juce::Rectangle<float> getLedArea (int position) const;

    float target = 0.0f;
    float displayed = 0.0f;
    float peak = 0.0f;
    float maxLevel = 26.0f;
    int peakHoldTicks = 0;
    int numLeds = 13;
    bool vertical = false;
    bool fillFromOrigin = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedRow)
};
