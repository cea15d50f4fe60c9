#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** The answers that state.json's root gives, without any file work: the readers of
        the state file take the root and ask these. Safe on any thread.
    */

    /** False only when the root's "enabled" is present and reads as false (var's bool
        conversion, so a present 0 or null also reads as false). */
    bool isUpdateCheckEnabledIn (const juce::var& state);

    /** True when the root's "skipped" object records, for the product (matched exactly),
        a version text that is the given version or newer. */
    bool isVersionSkippedIn (const juce::var& state, const juce::String& productKey, const juce::String& version);
}
