#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** Splits a version text into its numeric parts.

        The text is trimmed and one leading 'v' or 'V' is dropped; it is then split at
        every '.', keeping empty parts. Each part's number is the run of ASCII digits at
        its very start (0 when there is none), capped at 2,147,483,647. An empty text
        gives no parts. Safe on any thread.
    */
    juce::Array<int> parseVersion (const juce::String& text);

    /** Compares two version texts part by part as numbers, missing parts counting as 0.
        Returns -1 when a is older than b, 0 when they are equal and 1 when a is newer.
        Safe on any thread.
    */
    int compareVersions (const juce::String& a, const juce::String& b);

    /** Longest version text that a release may carry, in characters. */
    constexpr int maxVersionLength = 32;

    /** True for a version text that the badge and the details panel can show as it is:
        at most maxVersionLength characters, none of which breaks a line (see
        isLineBreaking). Safe on any thread.
    */
    bool isShowableVersion (const juce::String& text);
}
