#pragma once

#include <juce_events/juce_events.h>

/** The timer of an animated widget, ticking at the widget's own interval.

    startAnimation() starts it when it is stopped and leaves a running timer alone:
    juce::Timer::startTimer on a running timer restarts its countdown, so values that
    arrive faster than the interval (a drag, dense automation, a meter fed every few
    milliseconds) would keep pushing the next tick away and freeze the animation until
    they stop. The widget decides in its timerCallback when to stop.

    Message thread only.
*/
class AnimationTimer : public juce::Timer
{
public:
    explicit AnimationTimer (int intervalMs) noexcept;
    ~AnimationTimer() override;

    /** Starts the timer at the widget's interval unless it is already running. */
    void startAnimation();

private:
    const int interval;

    JUCE_DECLARE_NON_COPYABLE (AnimationTimer)
};
