#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** True for the control characters, U+0000 to U+001F and U+007F to U+009F (tabs,
        line feeds and returns among them), which neither a one-line text nor a web
        address of the update checker may hold. Safe on any thread.
    */
    bool isControlCharacter (juce::juce_wchar c) noexcept;

    /** True for the characters that must not reach a one-line text of the badge or the
        details panel: the control characters (isControlCharacter) and the line and
        paragraph separators U+2028 and U+2029.
    */
    bool isLineBreaking (juce::juce_wchar c) noexcept;

    /** A feed text made fit for one line of the badge or the details panel: every run
        of the characters of isLineBreaking becomes a single blank, and a result longer
        than maxCharacters is cut to maxCharacters - 1 characters followed by an
        ellipsis (U+2026). The result is never longer than maxCharacters, so the work of
        laying it out is bounded whatever the feed holds. Safe on any thread.
    */
    juce::String toDisplayLine (const juce::String& text, int maxCharacters);
}
