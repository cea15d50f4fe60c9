/*
 * Turns dotted version texts into integer parts and orders them by those parts. It also tells
 * whether a version text is short enough, and free of line breaks, to display.
 */
#include "update/Versions.h"

#include "update/DisplayText.h"

#include "common/SaturatingDigits.h"

namespace ksupdate
{
    namespace
    {
        int parsePart (const juce::String& part)
        {
            constexpr juce::uint64 maxPart = std::numeric_limits<int>::max();
            juce::uint64 value = 0;

            // Only the digits at the very start count; a part that begins with anything
            // else (a blank, a letter) is 0.
            for (auto p = part.getCharPointer(); ! p.isEmpty(); ++p)
            {
                const auto c = *p;

                if (c < '0' || c > '9')
                    break;

                value = digits::appendSaturated (value, (juce::uint64) (c - '0'), maxPart);
            }

            return (int) value;
        }
    }

    juce::Array<int> parseVersion (const juce::String& text)
    {
        auto trimmed = text.trim();

        // One leading v or V is dropped, so "v2.1" and "2.1" parse alike.
        if (trimmed.startsWithChar ('v') || trimmed.startsWithChar ('V'))
            trimmed = trimmed.substring (1);

        juce::StringArray parts;
        // Each dot-separated piece becomes one part; an empty piece, as in "1..2", parses as 0.
        parts.addTokens (trimmed, ".", "");

        juce::Array<int> numbers;

        for (const auto& part : parts)
            numbers.add (parsePart (part));

        return numbers;
    }

    int compareVersions (const juce::String& a, const juce::String& b)
    {
        const auto pa = parseVersion (a);
        const auto pb = parseVersion (b);
        const auto n = juce::jmax (pa.size(), pb.size());

        // Missing parts count as 0, so "1.2" equals "1.2.0". Parts compare as numbers, so "1.10"
        // is newer than "1.9".
        for (int i = 0; i < n; ++i)
        {
            const auto x = i < pa.size() ? pa.getUnchecked (i) : 0;
            const auto y = i < pb.size() ? pb.getUnchecked (i) : 0;

            if (x != y)
                return x < y ? -1 : 1;
        }

        return 0;
    }

    bool isShowableVersion (const juce::String& text)
    {
        int count = 0;

        // A text is refused once it has more than maxVersionLength characters or any line-breaking
        // character; a text of exactly maxVersionLength characters passes.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++count)
            if (count == maxVersionLength || isLineBreaking (p.getAndAdvance()))
                return false;

        return true;
    }
}
