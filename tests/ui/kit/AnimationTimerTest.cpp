#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "ui/kit/AnimationTimer.h"

namespace
{
    struct CountingTimer : public AnimationTimer
    {
        CountingTimer() : AnimationTimer (16) {}
        ~CountingTimer() override { stopTimer(); }

        void timerCallback() override { ++ticks; }

        int ticks = 0;
    };
}

TEST (AnimationTimer, StartsAtItsIntervalAndKeepsTickingWhileStartedFasterThanItTicks)
{
    CountingTimer timer;
    EXPECT_FALSE (timer.isTimerRunning());

    timer.startAnimation();
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 16);

    // Started again every 4 ms for 200 ms: a restarted countdown would never reach a
    // tick; a running timer left alone ticks about a dozen times.
    for (int i = 0; i < 50; ++i)
    {
        timer.startAnimation();
        velmora::test::pumpMessages (4);
    }

    EXPECT_GE (timer.ticks, 5);

    timer.stopTimer();
    timer.startAnimation();
    EXPECT_EQ (timer.getTimerInterval(), 16);
}
