/*
 * Implements the widget animation timer that starts once and never resets a running countdown.
 */
#include "ui/kit/AnimationTimer.h"

AnimationTimer::AnimationTimer (int intervalMs) noexcept
    : interval (intervalMs)
{
}

AnimationTimer::~AnimationTimer() = default;

void AnimationTimer::startAnimation()
{
    if (! isTimerRunning())
        startTimer (interval);
}
