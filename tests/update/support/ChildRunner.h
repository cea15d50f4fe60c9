#pragma once

#include "support/ChildMode.h"

#include <juce_core/juce_core.h>

namespace velmora::test::updatecore
{
    /** Starts the test binary in a helper mode (see ChildMode.h); output is discarded. */
    inline std::unique_ptr<juce::ChildProcess> startChild (const juce::String& mode, const juce::StringArray& args = {})
    {
        juce::StringArray command { juce::String (velmora::test::currentExecutablePath()), "--child-mode=" + mode };
        command.addArray (args);

        auto child = std::make_unique<juce::ChildProcess>();

        if (! child->start (command, 0))
            return nullptr;

        return child;
    }

    /** Runs a helper to its end; returns its exit code, or -1 when it did not finish in time. */
    inline int runChild (const juce::String& mode, const juce::StringArray& args = {}, int timeoutMs = 60000)
    {
        auto child = startChild (mode, args);

        if (child == nullptr || ! child->waitForProcessToFinish (timeoutMs))
            return -1;

        return (int) child->getExitCode();
    }
}
