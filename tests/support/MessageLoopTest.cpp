/*
 * Checks that pumpMessages can run repeatedly, with each round delivering a callAsync callback and
 * three timer ticks within two seconds.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"

TEST (MessageLoop, CanBePumpedRepeatedlyAndDeliversAsyncCallsAndTimers)
{
    // Runs three rounds, because a loop stopped for good would deliver nothing in the second.
    for (int round = 0; round < 3; ++round)
    {
        bool called = false;
        juce::MessageManager::callAsync ([&called] {
            called = true;
        });
        EXPECT_TRUE (velmora::test::pumpMessages (2000, [&called] {
            return called;
        })) << "round "
            << round;

        struct Ticker : juce::Timer
        {
            int ticks = 0;
            void timerCallback() override { ++ticks; }
        } ticker;

        ticker.startTimer (5);
        EXPECT_TRUE (velmora::test::pumpMessages (2000, [&ticker] {
            return ticker.ticks >= 3;
        }));
        ticker.stopTimer();
    }
}
