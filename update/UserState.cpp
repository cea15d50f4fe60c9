/*
 * Answers questions about an already parsed state.json root, with no file access.
 */
#include "update/UserState.h"

#include "update/SafeJson.h"
#include "update/Versions.h"

namespace ksupdate
{
    bool isUpdateCheckEnabledIn (const juce::var& state)
    {
        return jsonBool (state.getProperty ("enabled", true));
    }

    bool isVersionSkippedIn (const juce::var& state, const juce::String& productKey, const juce::String& version)
    {
        if (productKey.isEmpty())
            return false;

        const auto skipped = state["skipped"];
        const auto text = isJsonObject (skipped) ? jsonText (skipped[juce::Identifier (productKey)]) : juce::String();

        if (text.isEmpty())
            return false;

        // Skipping works as a threshold: a recorded "1.4" also hides 1.3.9 and 1.4, but not 1.4.1.
        return compareVersions (text, version) >= 0;
    }
}
