/*
 * Decides which characters may not stand in a one-line text, and folds feed text into such a line:
 * toDisplayLine turns each run of breaking characters into one blank and caps the length with an
 * ellipsis.
 */
#include "update/DisplayText.h"

namespace ksupdate
{
    bool isControlCharacter (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    }

    bool isLineBreaking (juce::juce_wchar c) noexcept
    {
        return isControlCharacter (c) || c == 0x2028 || c == 0x2029;
    }

    juce::String toDisplayLine (const juce::String& text, int maxCharacters)
    {
        if (maxCharacters <= 0)
            return {};

        juce::String line;
        line.preallocateBytes ((size_t) maxCharacters * 4);
        int count = 0;
        bool inBreak = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            // With "a\r\nb", the \r starts a run and becomes a blank, and the \n is skipped as
            // part of that run, giving "a b".
            if (isLineBreaking (c))
            {
                if (inBreak)
                    continue;

                inBreak = true;
            }
            else
            {
                inBreak = false;
            }

            // With maxCharacters 3, "abcd" reaches 'd' with count 3 and yields "ab" followed by
            // the ellipsis.
            if (count == maxCharacters)
            {
                // One character too many: the last one kept gives way to the ellipsis.
                return line.dropLastCharacters (1) + juce::String::charToString ((juce::juce_wchar) 0x2026);
            }

            line += isLineBreaking (c) ? (juce::juce_wchar) ' ' : c;
            ++count;
        }

        return line;
    }
}
