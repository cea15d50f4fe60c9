#include <gtest/gtest.h>

#include "fuzz/FuzzChecks.h"
#include "update/JsonWriter.h"
#include "update/SafeJson.h"
#include "update/UserState.h"

#include <limits>
#include <string>

using namespace ksupdate;

namespace
{
    const struct
    {
        JsonLayout layout;
        const char* name;
    } layouts[] = { { JsonLayout::oneLine, "one line" }, { JsonLayout::multiLine, "multi-line" } };

    const struct
    {
        juce::var (*read) (const void*, size_t, const JsonLimits&);
        const char* name;
    } readers[] = { { parseJsonFileData, "strict" }, { parseLenientJsonFileData, "lenient" } };

    juce::var readLeniently (const std::string& text)
    {
        return parseLenientJsonFileData (text.data(), text.size());
    }

    std::string textOf (const juce::MemoryBlock& block)
    {
        return block.toString().toStdString();
    }
}

TEST (JsonWriter, EveryNumberReadsBackTheSameInBothLayoutsThroughBothReaders)
{
    // Number texts as a feed or a hand-edited state.json may hold them, each read as
    // "enabled" and as an array entry, then written and read back.
    const char* const numbers[] = {
        // subnormals: the smallest, the largest, and ones written with a higher exponent
        "0.000000000000000005e-308", "2.225073858507201e-308", "0.00001e-304", "-0.00001e-304", "0.1e-308",
        // zeros, and what the parser reads as 0 or as an infinity
        "0.0", "-0.0", "1e-400", "4.9e-324", "-1e-999", "1e999", "-1e999", "1e309", "1e100000000",
        // at and beyond 2^63, where a plain run of digits no longer fits the parser
        "9.223372036854775807e18", "1.2345678901234567e19", "-1.2345678901234567e19", "1.8446744073709552e+19",
        "1e21", "1e22",
        // the ends of the range, and 17 digits close to the parser's 18-digit budget
        "1.7976931348623157e308", "-1.7976931348623157e308", "2.2250738585072014e-308", "0.0012345678901234567",
        "0.012345678901234567", "1.2345678901234567e-5", "1.2345678901234567e17", "12345678901234567.0",
        // small and huge exponents
        "1e-300", "1.5e300", "1E-99999999", "1e+99999999", "1e-308", "1e308",
        // ordinary ones
        "0.5", "-1.25", "3.0", "1e5", "100.0", "0.1", "1234567.8910111213", "7e-5",
        // integers, beyond 64 bits too (a hand-edited file saturates them)
        "0", "-0", "2147483647", "-2147483648", "4294967296", "9223372036854775807", "-9223372036854775807",
        "99999999999999999999", "-99999999999999999999"
    };

    for (const auto* number : numbers)
    {
        const auto value = readLeniently (std::string ("{\"enabled\": ") + number + ", \"list\": [" + number + "]}");
        ASSERT_TRUE (isJsonObject (value)) << number;

        for (const auto& layout : layouts)
        {
            const auto text = jsonFileText (value, layout.layout);

            for (const auto& reader : readers)
            {
                const auto back = reader.read (text.getData(), text.getSize(), fileJsonLimits);

                EXPECT_TRUE (fuzzcheck::sameJson (back, value))
                    << number << ", " << layout.name << ", " << reader.name << ": " << textOf (text);
                EXPECT_EQ (isUpdateCheckEnabledIn (back), isUpdateCheckEnabledIn (value))
                    << number << ", " << layout.name << ", " << reader.name << ": " << textOf (text);
            }
        }
    }
}

TEST (JsonWriter, TheLowestInt64KeepsItsValueAsANumberWithAFraction)
{
    // Its digits overflow the parser, which reads a number's magnitude into an int64.
    juce::var value (new juce::DynamicObject());
    value.getDynamicObject()->setProperty ("x", std::numeric_limits<juce::int64>::min());

    for (const auto& layout : layouts)
    {
        const auto text = jsonFileText (value, layout.layout);
        const auto back = parseJsonFileData (text.getData(), text.getSize());

        ASSERT_TRUE (isJsonObject (back)) << layout.name << ": " << textOf (text);
        EXPECT_TRUE (back["x"].isDouble()) << layout.name;
        EXPECT_EQ ((double) back["x"], -9223372036854775808.0) << layout.name;
    }
}

TEST (JsonWriter, ANumberGrowsByAtMostTwoBytes)
{
    // Every text of up to five of these characters that reads as a number, written on
    // one line, is at most two bytes longer than before.
    const std::string alphabet = "019.eE+-";
    std::vector<std::string> texts { "" };
    int numbersSeen = 0;

    for (size_t length = 1; length <= 5; ++length)
    {
        std::vector<std::string> longer;

        for (const auto& text : texts)
            for (auto c : alphabet)
                longer.push_back (text + c);

        texts = std::move (longer);

        for (const auto& number : texts)
        {
            const auto value = readLeniently ("[" + number + "]");

            if (value.size() != 1 || ! (value[0].isInt() || value[0].isInt64() || value[0].isDouble()))
                continue;

            ++numbersSeen;
            const auto written = jsonFileText (value, JsonLayout::oneLine).getSize() - 2;
            EXPECT_LE (written, number.size() + 2) << number << " -> " << textOf (jsonFileText (value, JsonLayout::oneLine));
        }
    }

    EXPECT_GT (numbersSeen, 1000);
}

TEST (JsonWriter, MultiLineLayoutIsJucesForOrdinaryState)
{
    // What people have seen in state.json so far: JUCE's own multi-line layout.
    const auto state = readLeniently (R"({"enabled": false, "skipped": {"arvelle/velmora": "1.3.0"}})");
    EXPECT_EQ (textOf (jsonFileText (state, JsonLayout::multiLine)),
               "{\r\n  \"enabled\": false,\r\n  \"skipped\": {\r\n    \"arvelle/velmora\": \"1.3.0\"\r\n  }\r\n}");

    // Every shape, laid out as JUCE lays it out, where JUCE's numbers and texts read back.
    const auto shapes = readLeniently (R"({"enabled": true, "count": 3, "big": 4294967296, "half": 0.5, "none": null,
        "list": [1, "a \"quoted\" text", true, [], {}, [[2], {"x": [3, 4]}]], "empty": {}, "nested": {"deep": {"x": -2.25}}})");
    juce::MemoryOutputStream expected;
    expected.writeText (juce::JSON::toString (shapes, false), false, false, "\r\n");

    EXPECT_EQ (textOf (jsonFileText (shapes, JsonLayout::multiLine)), expected.toString().toStdString());
}
