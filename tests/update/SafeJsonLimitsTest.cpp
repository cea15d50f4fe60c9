#include <gtest/gtest.h>

#include "update/SafeJson.h"
#include "update/UpdateFeed.h"
#include "update/UpdateFiles.h"
#include "update/support/JsonShapes.h"

#include <functional>
#include <string>

using namespace ksupdate;
using namespace velmora::test::updatecore;

namespace
{
    /** A valid feed with the filler under "x". Around the filler it holds 4 values (two
        objects, two commas) and 3 keys of 15 characters; the filler is one level down. */
    std::string feedWith (const std::string& filler)
    {
        return R"({"schema":1,"products":{},"x":)" + filler + "}";
    }

    constexpr int feedValues = 4, feedKeys = 3, feedKeyCharacters = 15;



    struct Reader
    {
        const char* name;
        JsonLimits limits;
        std::function<bool (const std::string&)> reads;
    };

    const Reader readers[] = {
        { "feed body", feedBodyJsonLimits, [] (const std::string& s) { return ! parseFeedBody (s.data(), s.size()).isVoid(); } },
        { "feed.json", fileJsonLimits, [] (const std::string& s) { return isJsonObject (parseJsonFileData (s.data(), s.size())); } },
        { "state.json", fileJsonLimits, [] (const std::string& s) { return isJsonObject (parseLenientJsonFileData (s.data(), s.size())); } },
    };
}

TEST (SafeJsonLimits, EveryReaderTakesTextsAtItsLimitsAndRefusesOneMore)
{
    // Each shape makes a feed whose count for one limit is the number asked for.
    const struct
    {
        const char* shape;
        int JsonLimits::*limit;
        std::function<std::string (const JsonLimits&, int)> feedReaching;
    } shapes[] = {
        { "nested arrays", &JsonLimits::nesting, [] (const JsonLimits&, int n) {
             return feedWith (std::string ((size_t) n - 1, '[') + std::string ((size_t) n - 1, ']'));
         } },
        { "an array of zeros", &JsonLimits::values, [] (const JsonLimits&, int n) {
             return feedWith ("[" + repeated ("0", n - feedValues) + "]");
         } },
        { "empty arrays and objects", &JsonLimits::values, [] (const JsonLimits&, int n) {
             // The array around them and each of them count, and the commas between
             // them; a comma before the closing bracket counts too.
             std::string items;

             for (int i = 0; i < (n - feedValues) / 2; ++i)
                 items += std::string (i > 0 ? "," : "") + (i % 2 == 0 ? "[]" : "{}");

             return feedWith ("[" + items + ((n - feedValues) % 2 != 0 ? "," : "") + "]");
         } },
        { "one-key objects", &JsonLimits::keys, [] (const JsonLimits&, int n) {
             return feedWith ("[" + repeated (R"({"a":0})", n - feedKeys) + "]");
         } },
        { "one object", &JsonLimits::keysPerObject, [] (const JsonLimits&, int n) {
             return feedWith (objectWithKeys (n));
         } },
        { "the second of two objects", &JsonLimits::keysPerObject, [] (const JsonLimits& limits, int n) {
             return feedWith ("[" + objectWithKeys (limits.keysPerObject, "a") + "," + objectWithKeys (n, "b") + "]");
         } },
        { "a key of letters", &JsonLimits::keyCharacters, [] (const JsonLimits&, int n) {
             return feedWith (R"({")" + std::string ((size_t) (n - feedKeyCharacters), 'k') + R"(":0})");
         } },
        { "a key of \\u escapes", &JsonLimits::keyCharacters, [] (const JsonLimits&, int n) {
             return feedWith (R"({")" + repeated ("\\u00e9", n - feedKeyCharacters, "") + R"(":0})");
         } },
        { "a key of two-byte characters", &JsonLimits::keyCharacters, [] (const JsonLimits&, int n) {
             return feedWith (R"({")" + repeated ("\xc3\xa9", n - feedKeyCharacters, "") + R"(":0})");
         } },
        { "a key of short escapes", &JsonLimits::keyCharacters, [] (const JsonLimits&, int n) {
             return feedWith (R"({")" + repeated ("\\n", n - feedKeyCharacters, "") + R"(":0})");
         } },
    };

    for (const auto& reader : readers)
    {
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (std::string (reader.name) + ", " + shape.shape);
            const auto limit = reader.limits.*(shape.limit);

            EXPECT_TRUE (reader.reads (shape.feedReaching (reader.limits, limit)));
            EXPECT_FALSE (reader.reads (shape.feedReaching (reader.limits, limit + 1)));
        }
    }
}

TEST (SafeJsonLimits, WhatStringsHoldIsNotCounted)
{
    // Commas, colons and brackets in texts, in either quotes and after escaped quotes,
    // far more of each than any limit allows.
    const auto punctuation = repeated (",:[{", 100000, "");
    const std::string texts[] = {
        "\"" + punctuation + "\\\"" + punctuation + "\"",
        "'" + punctuation + "\\'" + punctuation + "'",
        "[\"" + punctuation + "\",'" + punctuation + "']",
    };

    for (const auto& reader : readers)
        for (const auto& text : texts)
            EXPECT_TRUE (reader.reads (feedWith (text))) << reader.name;
}

TEST (SafeJsonLimits, NoTextLongerThanAFileReachesTheParser)
{
    // Repairing makes a byte that is no UTF-8 three (U+FFFD), and decoding UTF-16 makes
    // two bytes of some characters three: the text the parser would get must still fit
    // within the file cap.
    auto text = [] (const std::string& character, int count) {
        return R"({"a":")" + repeated (character, count, "") + R"("})";
    };

    const auto most = (int) (maxJsonFileSize - (juce::int64) text ("", 0).size()) / 3;
    const auto latin1 = std::string (1, '\xe9');
    const auto han = juce::String::fromUTF8 ("\xe4\xb8\xad");

    auto utf16 = [] (const juce::String& s) {
        std::string out = "\xff\xfe";

        for (auto p = s.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = (unsigned) p.getAndAdvance();
            out += (char) (c & 0xff);
            out += (char) (c >> 8);
        }

        return out;
    };

    for (const auto count : { most, most + 1 })
    {
        SCOPED_TRACE (count);
        const auto repaired = text (latin1, count);
        const auto decoded = utf16 (juce::String::fromUTF8 (text (han.toStdString(), count).c_str()));

        EXPECT_EQ (isJsonObject (parseLenientJsonFileData (repaired.data(), repaired.size())), count == most);
        EXPECT_EQ (isJsonObject (parseJsonFileData (decoded.data(), decoded.size())), count == most);
        EXPECT_EQ (isJsonObject (parseLenientJsonFileData (decoded.data(), decoded.size())), count == most);
    }
}
