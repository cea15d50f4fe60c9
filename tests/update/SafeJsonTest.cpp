#include <gtest/gtest.h>

#include "update/SafeJson.h"
#include "update/UpdateFeed.h"
#include "update/UpdateFiles.h"
#include "common/Utf8.h"
#include "update/support/UpdateSandbox.h"

#include <string>

using namespace ksupdate;

namespace
{
    std::string bytes (std::initializer_list<int> values)
    {
        std::string s;

        for (auto v : values)
            s.push_back ((char) v);

        return s;
    }

    juce::var parseBytes (const std::string& s) { return parseJsonBytes (s.data(), s.size()); }
    juce::var parseFileBytes (const std::string& s) { return parseJsonFileData (s.data(), s.size()); }
    juce::var parseLenient (const std::string& s) { return parseLenientJsonFileData (s.data(), s.size()); }

    /** The text as UTF-16 code units with a byte-order mark, little- or big-endian. */
    std::string utf16 (const juce::String& text, bool bigEndian)
    {
        std::string out = bigEndian ? bytes ({ 0xfe, 0xff }) : bytes ({ 0xff, 0xfe });

        auto addUnit = [&] (unsigned unit) {
            const char high = (char) (unit >> 8), low = (char) (unit & 0xff);
            out += bigEndian ? std::string { high, low } : std::string { low, high };
        };

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = (unsigned) p.getAndAdvance();

            if (c >= 0x10000)
            {
                addUnit (0xd800 + ((c - 0x10000) >> 10));
                addUnit (0xdc00 + ((c - 0x10000) & 0x3ff));
            }
            else
            {
                addUnit (c);
            }
        }

        return out;
    }
}

TEST (SafeJson, OnlyStrictUtf8BecomesText)
{
    const struct
    {
        std::string text;
        bool valid;
    } cases[] = {
        { "plain", true },
        { bytes ({ 0xc3, 0xa9 }), true },               // U+00E9
        { bytes ({ 0xe2, 0x82, 0xac }), true },         // U+20AC
        { bytes ({ 0xed, 0x9f, 0xbf }), true },         // U+D7FF, just below the surrogates
        { bytes ({ 0xee, 0x80, 0x80 }), true },         // U+E000, just above them
        { bytes ({ 0xf0, 0x9f, 0x98, 0x80 }), true },   // U+1F600
        { bytes ({ 0xf4, 0x8f, 0xbf, 0xbf }), true },   // U+10FFFF
        { bytes ({ 0x80 }), false },                    // a continuation byte alone
        { bytes ({ 0xc0, 0xaf }), false },              // overlong "/"
        { bytes ({ 0xc1, 0xbf }), false },
        { bytes ({ 0xe0, 0x80, 0xaf }), false },
        { bytes ({ 0xf0, 0x80, 0x80, 0xaf }), false },
        { bytes ({ 0xed, 0xa0, 0x80 }), false },         // U+D800
        { bytes ({ 0xed, 0xbf, 0xbf }), false },         // U+DFFF
        { bytes ({ 0xf4, 0x90, 0x80, 0x80 }), false },   // U+110000
        { bytes ({ 0xf5, 0x80, 0x80, 0x80 }), false },
        { bytes ({ 0xfc }), false },
        { bytes ({ 0xff }), false },
        { bytes ({ 0xe2, 0x82 }), false },   // cut short
        { bytes ({ 0xf0, 0x9f, 0x98 }), false },
        { bytes ({ 0xc3, 0x41 }), false },   // a lead without its continuation
        { bytes ({ 0xe2, 0x28, 0xa1 }), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.text));
        EXPECT_EQ (utf8::isValid (c.text.data(), c.text.size()), c.valid);

        // Inside a JSON string, at the end of the text, and as a file: bytes that are no
        // UTF-8 make the whole text unreadable.
        const auto json = "{ \"a\": \"" + c.text + "\" }";
        const auto parsed = parseBytes (json);
        EXPECT_EQ (parsed.isObject(), c.valid);
        EXPECT_EQ (parseFileBytes (json).isObject(), c.valid);
        EXPECT_EQ (parseBytes ("{ \"a\": 1 } " + c.text).isObject(), c.valid);

        if (c.valid)
        {
            EXPECT_EQ (parsed["a"].toString(), juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        }
    }
}

TEST (SafeJson, BodiesThatOnceReadPastTheirEndAreNoFeed)
{
    // A string literal whose escape is followed by a lone lead byte: the nesting check
    // used to step over the terminating NUL (found on the fetch thread).
    const std::string inputs[] = {
        bytes ({ '{', '"', 'a', '"', ':', '"', '\\', 0xf0 }),
        bytes ({ '{', '"', 'a', '"', ':', '"', '\\', 0xfc }),
        bytes ({ '[', '\'', '\\', 0xe2 }),
        bytes ({ 0xfc }),
        std::string ("{ \"schema\": 1, \"products\": {} }\0{", 33),   // a NUL hides what follows
        std::string ("{ \"schema\": 1, \"products\": { \"a\\u0000\": 1 } }"),
    };

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (::testing::PrintToString (input));
        EXPECT_TRUE (parseFeedBody (input.data(), input.size()).isVoid());
        EXPECT_TRUE (parseFileBytes (input).isVoid());

        // What the readers once made of such bytes (a juce::String holds no NUL).
        if (input.find ('\0') == std::string::npos)
        {
            EXPECT_TRUE (parseJsonText (juce::String::fromUTF8 (input.data(), (int) input.size())).isVoid());
        }
    }

    EXPECT_TRUE (parseFeedBody (nullptr, 0).isVoid());
    EXPECT_TRUE (parseJsonText ({}).isVoid());
}

TEST (SafeJson, FileTextMayBeginWithAByteOrderMark)
{
    const auto text = juce::String::fromUTF8 ("{ \"skipped\": { \"arvelle/velmora\": \"1.3.0\" }, \"n\": \"\xc3\xa9\xf0\x9f\x98\x80\" }");
    const auto expectedNote = juce::String::fromUTF8 ("\xc3\xa9\xf0\x9f\x98\x80");

    const auto asUtf8 = text.toStdString();
    const auto withUtf8Mark = bytes ({ 0xef, 0xbb, 0xbf }) + asUtf8;

    for (const auto& file : { asUtf8, withUtf8Mark, utf16 (text, false), utf16 (text, true) })
    {
        const auto state = parseFileBytes (file);
        ASSERT_TRUE (isJsonObject (state)) << ::testing::PrintToString (file);
        EXPECT_EQ (state["skipped"]["arvelle/velmora"].toString(), "1.3.0");
        EXPECT_EQ (state["n"].toString(), expectedNote);
    }

    // A downloaded body is taken as it is: a byte-order mark is no JSON.
    EXPECT_TRUE (parseBytes (withUtf8Mark).isVoid());

    auto little = utf16 ("{ \"a\": \"x\" }", false);
    const auto insertAt = little.size() - 6;   // before the closing quote of "x"
    EXPECT_TRUE (isJsonObject (parseFileBytes (little)));

    const std::string broken[] = {
        little + "x",                                                                      // odd number of bytes
        little.substr (0, insertAt) + bytes ({ 0x00, 0xd8 }) + little.substr (insertAt),   // lone high surrogate
        little.substr (0, insertAt) + bytes ({ 0x00, 0xdc }) + little.substr (insertAt),   // lone low surrogate
        little.substr (0, insertAt) + bytes ({ 0x00, 0x00 }) + little.substr (insertAt),   // NUL
        little.substr (2),                                                                 // UTF-16 without a mark
        bytes ({ 0xff, 0xfe, 0x3d, 0xd8 }),                                                // a high surrogate at the end
    };

    for (const auto& file : broken)
        EXPECT_TRUE (parseFileBytes (file).isVoid()) << ::testing::PrintToString (file);
}

TEST (SafeJson, FeedAndStateFilesAreReadSafely)
{
    velmora::test::updatecore::UpdateSandbox sandbox;
    const auto crasher = bytes ({ '{', '"', 'a', '"', ':', '"', '\\', 0xf0 });

    sandbox.write (sandbox.feedFile(), {});
    sandbox.feedFile().replaceWithData (crasher.data(), crasher.size());
    sandbox.stateFile().replaceWithData (crasher.data(), crasher.size());

    EXPECT_TRUE (readFeedCache().isVoid());
    EXPECT_EQ (velmora::test::updatecore::keysOf (readState()), juce::StringArray());
    EXPECT_TRUE (isUpdateCheckEnabled());

    // A state file saved as UTF-16 by an editor still counts.
    const auto state = utf16 (R"({ "enabled": false, "skipped": { "arvelle/velmora": "1.3.0" } })", false);
    sandbox.stateFile().replaceWithData (state.data(), state.size());
    EXPECT_FALSE (isUpdateCheckEnabled());
    EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
}

TEST (SafeJson, NumbersBeyondWhatTheParserCanCountAreRefused)
{
    // JUCE's parser counts an integer's digits in 64 bits and an exponent's in 32,
    // without a check: beyond that its arithmetic overflows.
    const struct
    {
        const char* json;
        bool parsed;
    } cases[] = {
        { R"({ "a": 9223372036854775807 })", true },
        { R"({ "a": -9223372036854775807 })", true },
        { R"({ "a": 0000000000000000000000000001 })", true },   // leading zeros count for nothing
        { R"({ "a": 1.99999999999999999999999999 })", true },   // fraction digits are not counted
        { R"({ "a": 1e99999999, "b": 2E-00000000000000005 })", true },
        { R"({ "a": - 5, "b": [ 1e5, 2.5E+3, -0.5 ] })", true },
        { R"({ "a": "99999999999999999999" })", true },   // a text, not a number
        { R"({ "a": 9223372036854775808 })", false },
        { R"({ "a": -9223372036854775808 })", false },
        { R"({ "a": 99999999999999999999.5 })", false },
        { R"({ "a": 1e100000000 })", false },
        { R"({ "a": 1E-999999999999 })", false },
        { R"({ "a": -x })", false },   // a minus takes the next character as a digit
        { R"({ "a": - })", false },
        { R"([ 1, -)", false },
    };

    for (const auto& c : cases)
    {
        const auto value = parseJsonText (c.json);
        EXPECT_EQ (! value.isVoid(), c.parsed) << c.json;
    }

    EXPECT_EQ ((juce::int64) parseJsonText (R"([ -9223372036854775807 ])")[0], -9223372036854775807LL);
    EXPECT_EQ ((double) parseJsonText (R"([ -0.5 ])")[0], -0.5);
}

TEST (SafeJson, TextsConvertToNumbersAndTruthWithoutOverflow)
{
    constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
    constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    const struct
    {
        const char* text;
        juce::int64 asInt64;
        int asInt;
        bool asBool;
    } cases[] = {
        { "1800000000000", 1800000000000, intMax, true },
        { "  42 apples", 42, 42, true },
        { "-7", -7, -7, true },
        { "-9223372036854775808", int64Min, intMin, true },
        { "-9223372036854775809", int64Min, intMin, true },
        { "9223372036854775808", int64Max, intMax, true },
        { "18446744073709551617", int64Max, intMax, true },   // saturated, not wrapped to 1
        { "4294967297", 4294967297, intMax, true },
        { "-2147483648", -2147483648LL, intMin, true },
        { "0", 0, 0, false },
        { "TRUE", 0, 0, true },
        { " true ", 0, 0, true },
        { "yes", 0, 0, false },
        { "", 0, 0, false },
        { "-", 0, 0, false },
    };

    for (const auto& c : cases)
    {
        const juce::var value (c.text);
        EXPECT_EQ (jsonInt64 (value), c.asInt64) << "'" << c.text << "'";
        EXPECT_EQ (jsonInt (value), c.asInt) << "'" << c.text << "'";
        EXPECT_EQ (jsonBool (value), c.asBool) << "'" << c.text << "'";
    }

    EXPECT_TRUE (jsonBool (juce::var (0.5)));
    EXPECT_FALSE (jsonBool (juce::var()));
    EXPECT_TRUE (jsonBool (juce::var (true)));
}

TEST (SafeJson, AHandEditedFileReadsAsJuceWouldReadItWithoutItsFaults)
{
    const auto fffd = juce::String::charToString (0xfffd);
    const auto int64Max = std::numeric_limits<juce::int64>::max();

    // What the lenient reading makes of "a" in { "enabled": false, "a": ... }; the strict
    // reading refuses every one of these texts.
    const struct
    {
        std::string a;
        juce::var expected;
    } cases[] = {
        { "\"caf" + bytes ({ 0xe9 }) + "\"", "caf" + fffd },   // Latin-1
        { "\"" + bytes ({ 0xe0, 0x80, 0xf0, 0x9f, 0x98 }) + "\"", fffd + fffd + fffd },
        { "99999999999999999999", int64Max },
        { "-99999999999999999999", -int64Max },
        { "00000000000000000000099999999999999999999", int64Max },
        { "99999999999999999999.5", 9223372036854775807.5 },
        { "1e100000000", std::numeric_limits<double>::infinity() },
        { "-2E-999999999999", -0.0 },
    };

    for (const auto& c : cases)
    {
        const auto file = "{ \"enabled\": false, \"a\": " + c.a + ", \"b\": 18446744073709551616 }";
        SCOPED_TRACE (::testing::PrintToString (file));

        EXPECT_TRUE (parseFileBytes (file).isVoid());

        const auto state = parseLenient (file);
        ASSERT_TRUE (isJsonObject (state));
        EXPECT_FALSE (jsonBool (state["enabled"]));
        if (c.expected.isDouble())   // var's own comparison takes inf for unequal to itself
            EXPECT_EQ ((double) state["a"], (double) c.expected);
        else
            EXPECT_EQ (state["a"], c.expected);
        EXPECT_EQ (jsonInt64 (state["b"]), int64Max);
    }

    // UTF-16 with a lone surrogate or an odd last byte, and Latin-1 after a UTF-8 mark.
    auto little = utf16 ("{ \"enabled\": false, \"a\": \"x\" }", false);
    const auto insertAt = little.size() - 6;
    const std::string files[] = {
        little.substr (0, insertAt) + bytes ({ 0x00, 0xd8 }) + little.substr (insertAt),
        little.substr (0, insertAt) + bytes ({ 0x00, 0xdc }) + little.substr (insertAt),
        little + " ",
        bytes ({ 0xef, 0xbb, 0xbf }) + "{ \"enabled\": false, \"a\": \"" + bytes ({ 0xe9 }) + "\" }",
    };

    for (const auto& file : files)
    {
        EXPECT_TRUE (parseFileBytes (file).isVoid()) << ::testing::PrintToString (file);
        EXPECT_FALSE (jsonBool (parseLenient (file).getProperty ("enabled", true))) << ::testing::PrintToString (file);
    }

    // Still no JSON, or nothing to hand the parser: deep nesting, a NUL, a bare minus.
    const std::string refused[] = {
        std::string (100000, '['),
        std::string ("{ \"enabled\": false \0}", 21),
        "{ \"enabled\": false, \"a\": - }",
        "{ \"enabled\": fal",
        bytes ({ 0xe9 }),
        "",
    };

    for (const auto& file : refused)
        EXPECT_TRUE (parseLenient (file).isVoid()) << ::testing::PrintToString (file.substr (0, 40));

    // JSON that is no object still reads as what it is; the state reader wants an object.
    EXPECT_TRUE (parseLenient ("[ 99999999999999999999 ]").isArray());
}

TEST (SafeJson, OnlyTheRootIsReadWhateverFollowsIt)
{
    // JUCE's parser reads the root object or array and ignores what follows it; so do
    // the readers. The strict readings still want every byte to be UTF-8 without a NUL.
    const struct
    {
        std::string after;
        bool strict;
    } cases[] = {
        { "\r\n-- edited by hand, do not touch\r\n", true },
        { "-", true },
        { " 99999999999999999999999999", true },
        { "{ \"enabled\": true, \"more\": 1 }", true },
        { std::string (100000, '['), true },
        { "]]]}}}", true },
        { std::string ("\0", 1), false },
        { std::string ("\0 notes", 7), false },
        { bytes ({ 0xe9 }), false },
        { "\"caf" + bytes ({ 0xe9, 0x00 }), false },
    };

    for (const auto& c : cases)
    {
        const auto file = "{ \"enabled\": false }" + c.after;
        SCOPED_TRACE (::testing::PrintToString (file.substr (0, 60)));

        const auto state = parseLenient (file);
        ASSERT_TRUE (isJsonObject (state));
        EXPECT_EQ (velmora::test::updatecore::keysOf (state), juce::StringArray ({ "enabled" }));
        EXPECT_FALSE (jsonBool (state["enabled"]));

        EXPECT_EQ (isJsonObject (parseFileBytes (file)), c.strict);
        EXPECT_EQ (isJsonObject (parseBytes (file)), c.strict);
    }

    // The root comes first, after blanks, and ends: anything else gives no value.
    const std::string refused[] = {
        "-- edited by hand\n{ \"enabled\": false }",
        "\"enabled\" { \"enabled\": false }",
        "0 { \"enabled\": false }",
        "{ \"enabled\": false ",
        "{ \"enabled\": [ false }",
        " \r\n\t",
    };

    for (const auto& file : refused)
    {
        EXPECT_TRUE (parseLenient (file).isVoid()) << ::testing::PrintToString (file);
        EXPECT_TRUE (parseFileBytes (file).isVoid()) << ::testing::PrintToString (file);
    }

    EXPECT_TRUE (isJsonObject (parseLenient (" \r\n\t{ \"enabled\": false }")));
    EXPECT_TRUE (parseLenient ("[ 1, 2 ] [ 3 ]").isArray());
    EXPECT_EQ (parseLenient ("[ 1, 2 ] [ 3 ]").size(), 2);
}
