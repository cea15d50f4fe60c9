#include <gtest/gtest.h>

#include "common/Utf8.h"

#include <string>

namespace
{
    const std::string fffd ("\xef\xbf\xbd");
}

TEST (Utf8, RepairReplacesEachMaximalSubpartOnce)
{
    const struct
    {
        std::string input, expected;
    } cases[] = {
        { "plain", "plain" },
        { std::string ("a\0b", 3), std::string ("a\0b", 3) },   // NUL is valid UTF-8
        { "caf\xc3\xa9 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", "caf\xc3\xa9 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf" },
        { "caf\xe9 au lait", "caf" + fffd + " au lait" },   // Latin-1
        { "\x80\xbf", fffd + fffd },                        // continuation bytes alone
        { "\xc0\xaf", fffd + fffd },                        // overlong: no lead of a valid form
        { "\xe0\x80\xaf", fffd + fffd + fffd },             // E0 needs A0..BF next
        { "\xed\xa0\x80", fffd + fffd + fffd },             // a surrogate
        { "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd },  // beyond U+10FFFF
        { "\xe2\x82" "A", fffd + "A" },                     // a cut sequence is one subpart
        { "\xf0\x9f\x98" "A", fffd + "A" },
        { "\xf0\x9f\x98", fffd },                           // cut by the end of the data
        { "\xc3", fffd },
        { "\xf5\xff\xfe", fffd + fffd + fffd },
        { "\xe2\x28\xa1", fffd + "(" + fffd },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.input));
        const auto out = utf8::repaired (c.input.data(), c.input.size());
        EXPECT_EQ (out, c.expected);
        EXPECT_TRUE (utf8::isValid (out.data(), out.size()));
        EXPECT_EQ (utf8::isValid (c.input.data(), c.input.size()), out == c.input);
    }
}
