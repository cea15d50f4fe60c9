#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** An environment variable's value; empty when it is unset or, on systems where
        the environment is bytes, when those bytes are no valid UTF-8. Safe on any thread.
    */
    juce::String environmentText (const char* name);
}
