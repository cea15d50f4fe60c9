#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own single-step dispatcher (defined in juce_events, used by runDispatchLoop).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace velmora::test
{
    /** Runs the message loop on the message thread for up to maxMilliseconds, or until
        the condition holds (checked between messages). Returns the condition's final
        value, or true when there is none.

        Unlike MessageManager::runDispatchLoop + stopDispatchLoop, this can be used any
        number of times: stopDispatchLoop marks the message manager as quitting for
        good, after which no message (callAsync, AsyncUpdater, timers) is posted again.
    */
    inline bool pumpMessages (int maxMilliseconds, const std::function<bool()>& until = {})
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, maxMilliseconds);

        for (;;)
        {
            if (until && until())
                return true;

            if (juce::Time::getMillisecondCounter() >= deadline)
                return until ? until() : true;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
    }
}
