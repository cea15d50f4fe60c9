#include <gtest/gtest.h>

#include "update/Versions.h"

using namespace ksupdate;

namespace
{
    std::vector<int> partsOf (const juce::String& text)
    {
        const auto parts = parseVersion (text);
        return { parts.begin(), parts.end() };
    }
}

TEST (Versions, ParsesPartsAsLeadingDigits)
{
    const struct
    {
        const char* text;
        std::vector<int> parts;
    } cases[] = {
        { "1.2.3", { 1, 2, 3 } },
        { "  v1.2  ", { 1, 2 } },
        { "V2", { 2 } },
        { "vv1", { 0 } },          // only one 'v' is dropped
        { "1..2", { 1, 0, 2 } },   // empty parts stay
        { "1.", { 1, 0 } },
        { "1.2-beta", { 1, 2 } },
        { "1.2.rc1", { 1, 2, 0 } },   // digits must lead the part
        { "1. 2", { 1, 0 } },         // parts are not trimmed one by one
        { "", {} },
        { "   ", {} },
        { "beta", { 0 } },
        { "99999999999.1", { 2147483647, 1 } },   // capped
        { "2147483647", { 2147483647 } },
        { "2147483648", { 2147483647 } },
        { "007.08", { 7, 8 } },
        { "1.\xd9\xa3", { 1, 0 } },   // only ASCII digits count
    };

    for (const auto& c : cases)
        EXPECT_EQ (partsOf (juce::String::fromUTF8 (c.text)), c.parts) << "'" << c.text << "'";
}

TEST (Versions, ComparesPartByPartWithMissingPartsZero)
{
    const struct
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        { "1.10", "1.9", 1 },
        { "1.9", "1.10", -1 },
        { "1.2", "1.2.0", 0 },
        { "1.2", "1.2.0.0", 0 },
        { "V2", "2", 0 },
        { "v2", "1.9.9", 1 },
        { "  ", "0", 0 },
        { "beta", "0", 0 },
        { "1.2-beta", "1.2", 0 },
        { "1.3.0", "1.2.9", 1 },
        { "V1.3", "1.3.0", 0 },
        { "0.0.1", "0", 1 },
        { "0.0", "0", 0 },
        { "1.2.0.1", "1.2", 1 },
        { "99999999999", "2147483647", 0 },
        { "2147483647", "2147483646", 1 },   // no overflow in the comparison
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ (compareVersions (c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}
