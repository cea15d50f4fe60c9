#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/AnimationTimer.h"

/** A decorative glowing vacuum tube whose glow follows an input level with a
    slight random flicker.

    setLevel() takes a level 0..1 (values outside are clamped, non-finite values
    count as 0) and starts the flicker timer if it is not running yet. The timer
    ticks every 33 ms and, once started, runs for the tube's life: each tick pulls
    the glow a fifth of the way toward the level times a random factor between
    0.92 and 1, and repaints only when the glow moved by more than 0.002. So a tube
    at level 0 fades to a frozen glow of about 0.01, too faint to draw, and one at
    level 1 wanders between 0.92 and 1.

    A new tube is dark (level and glow 0) and idle until the first setLevel(); each
    tube seeds its own generator, so neighbouring tubes flicker independently.

    The tube keeps a width-to-height ratio of 0.42 and is centred in its bounds.

    Thread safety: message thread only.
*/
class AvTube : public juce::Component,
               public AnimationTimer
{
public:
    AvTube();
    ~AvTube() override;

    /** Sets the level (0..1) that the glow follows and starts the flicker. */
    void setLevel (float newLevel);

    float getLevel() const noexcept { return level; }
    float getGlow() const noexcept { return glow; }

    void paint (juce::Graphics& g) override;

    /** One flicker step. */
    void timerCallback() override;

private:
    float level = 0.0f;
    float glow = 0.0f;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvTube)
};
