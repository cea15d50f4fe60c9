/*
 * Checks digits::appendSaturated by folding a decimal string digit by digit into a value that must
 * stop at the given limit. The cases cover leading zeros, values at and just past the limit, and a
 * lone digit above it. They also cover strings beyond the 64-bit range that unchecked arithmetic
 * would wrap, such as 2^64 becoming 0.
 */
#include <gtest/gtest.h>

#include "common/SaturatingDigits.h"

#include <limits>
#include <string>

namespace
{
    juce::uint64 readAll (const std::string& text, juce::uint64 limit)
    {
        juce::uint64 value = 0;

        for (auto c : text)
            value = digits::appendSaturated (value, (juce::uint64) (c - '0'), limit);

        return value;
    }
}

TEST (SaturatingDigits, AccumulatesUpToTheLimitAndStaysThere)
{
    constexpr auto max = std::numeric_limits<juce::uint64>::max();
    constexpr auto int64Max = (juce::uint64) std::numeric_limits<juce::int64>::max();

    const struct
    {
        const char* text;
        juce::uint64 limit, expected;
    } cases[] = {
        { "0", 9, 0 },
        { "000000000000000000000000000000042", 100, 42 },
        { "100", 100, 100 },
        { "101", 100, 100 },
        { "1000", 100, 100 },
        { "9", 5, 5 },   // a digit above the limit
        { "9223372036854775807", int64Max, int64Max },
        { "9223372036854775808", int64Max, int64Max },
        { "18446744073709551615", max, max },
        { "18446744073709551616", max, max },   // would wrap to 0
        { "99999999999999999999999", max, max },
        { "18446744073709551617", int64Max + 1, int64Max + 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readAll (c.text, c.limit), c.expected) << c.text << " limit " << c.limit;
}
