#include <gtest/gtest.h>

#include "update/DisplayText.h"
#include "update/WebAddress.h"

#include <vector>

using namespace ksupdate;

namespace
{
    juce::String around (juce::juce_wchar c)
    {
        return "a" + juce::String::charToString (c) + "b";
    }
}

TEST (DisplayText, OneControlCharacterRuleForLinesAndAddresses)
{
    // Every character up to U+2FFF but NUL, which a juce::String cannot hold, then a
    // few from the planes above.
    std::vector<juce::juce_wchar> characters;

    for (juce::juce_wchar c = 1; c < 0x3000; ++c)
        characters.push_back (c);

    characters.insert (characters.end(), { 0xfeff, 0xfffd, 0xffff, 0x1f600, 0x10ffff });

    for (const auto c : characters)
    {
        const bool control = c <= 0x1f || (c >= 0x7f && c <= 0x9f);
        const bool separator = c == 0x2028 || c == 0x2029;

        ASSERT_EQ (isControlCharacter (c), control) << std::hex << c;
        ASSERT_EQ (isLineBreaking (c), control || separator) << std::hex << c;

        // A web address refuses the control characters and the backslash, and keeps
        // the separators: they are not controls there.
        const auto parsed = WebAddress::parse ("https://example.com/" + around (c));
        ASSERT_EQ (parsed.has_value(), ! control && c != '\\') << std::hex << c;

        // A one-line text turns exactly the line-breaking characters into a blank.
        ASSERT_EQ (toDisplayLine (around (c), 10), control || separator ? juce::String ("a b") : around (c))
            << std::hex << c;
    }
}

TEST (DisplayText, RunsOfBreaksBecomeOneBlankAndLongLinesEndInAnEllipsis)
{
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const auto separator = juce::String::charToString ((juce::juce_wchar) 0x2028);

    const struct
    {
        juce::String text;
        int maxCharacters;
        juce::String line;
    } cases[] = {
        { "Fixes\r\n\tand" + separator + "more", 20, "Fixes and more" },
        { "\n\nlead", 20, " lead" },
        { "abcdef", 6, "abcdef" },
        { "abcdefg", 6, "abcde" + ellipsis },
        { "ab\n\n\n\ncd", 5, "ab cd" },   // a run counts as one character
        { "abc", 0, "" },
        { "abc", -1, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toDisplayLine (c.text, c.maxCharacters), c.line) << c.text << " / " << c.maxCharacters;
}
