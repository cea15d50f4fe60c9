#include <gtest/gtest.h>

#include "fuzz/FuzzChecks.h"
#include "support/MessageLoop.h"
#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UpdateFiles.h"
#include "update/UpdateService.h"
#include "update/support/FeedServer.h"
#include "update/support/JsonShapes.h"
#include "update/support/UpdateSandbox.h"

#include <iostream>

using namespace ksupdate;
using namespace velmora::test::updatecore;
using velmora::test::pumpMessages;

namespace
{
    /** An editor's badge, as far as the service sees it. */
    struct Opening : Service::Listener
    {
        Opening() : service (Service::getShared()) { service->addListener (this); }
        ~Opening() override { service->removeListener (this); }

        void updateStateChanged() override { ++results; }

        std::shared_ptr<Service> service;
        int results = 0;
    };

    /** A valid feed offering 1.4.0 with a value of some shape under "x", exactly as
        long as the body limit: a text of the padding's copies under "y" fills it up.
        Around the shape the feed holds 12 values and 11 keys of 61 characters, and the
        shape is one level down.
    */
    std::string feedAtTheCap (const std::string& shape, const std::string& padding)
    {
        const auto start = feedText ("1.4.0").trimEnd().dropLastCharacters (1).toStdString() + R"(, "y": ")";
        const auto end = R"(", "x": )" + shape + " }";
        const auto room = (size_t) maxFeedBodySize - start.size() - end.size();

        if (start.size() + end.size() > (size_t) maxFeedBodySize)
            return {};

        std::string body = start;

        for (size_t i = 0; i < room / padding.size(); ++i)
            body += padding;

        body += end;
        body.resize ((size_t) maxFeedBodySize, ' ');
        return body;
    }

    constexpr int feedValues = 12, feedKeys = 11, feedKeyCharacters = 61;


    /** Nested arrays as deep as a body may nest them, around zeros that bring the body's
        values to the given number. */
    std::string deepZeros (int values)
    {
        const auto depth = feedBodyJsonLimits.nesting - 1;
        const auto zeros = values - feedValues - depth + 1;
        return std::string ((size_t) depth, '[') + repeated ("0", zeros) + std::string ((size_t) depth, ']');
    }

    /** One-key objects with distinct keys. */
    std::string oneKeyObjects (int count)
    {
        std::string s = "[";

        for (int i = 0; i < count; ++i)
            s += (i > 0 ? ",{\"" : "{\"") + std::to_string (i) + "\":0}";

        return s + "]";
    }
}

TEST (UpdateFilesCache, WrittenJsonReadsBackTheSameValue)
{
    UpdateSandbox sandbox;
    sandbox.folder.createDirectory();
    const auto file = sandbox.folder.getChildFile ("value.json");

    const auto value = parseJsonText (juce::String::fromUTF8 (R"({
        "escapes": "quote \" backslash \\ slash \/ tab \t newline \n return \r bell \u0007 \u0001 \u001f del \u007f",
        "raw": "tab	and )"
                                                              "\x01"
                                                              R"( and \u00e9 )"
                                                              "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80"
                                                              R"( \ud83d\ude00 \udc00",
        "big": [ 9223372036854775807, -9223372036854775807, 9007199254740993, 4294967296, 2147483648, -1, 0 ],
        "fractions": [ 0.5, -1.25, 0.001, 123456.789, 3.0, 1e5, 1.7976931348623157e308, 1234567.8910111213, 7e-5, 5e-324 ],
        "nested": { "a": [ [], {}, [ { "b": null } ] ], "e": "", "t": true, "f": false },
        "key with \"quotes\" and \u00e9 )"
                                                              "\xf0\x9f\x98\x80"
                                                              R"(": 1 })"));
    ASSERT_TRUE (isJsonObject (value));

    // Texts, numbers of the same kind and value, keys in the same order: in feed.json's
    // layout and in state.json's, through the strict and the lenient reading.
    for (const auto layout : { JsonLayout::oneLine, JsonLayout::multiLine })
    {
        for (const auto source : { JsonSource::program, JsonSource::person })
        {
            {
                const ScopedStateLock holder (sandbox.folder);
                ASSERT_TRUE (writeJsonFile (file, value, layout, source));
            }

            const auto text = file.loadFileAsString();
            EXPECT_EQ (text.startsWith ("{\r\n  \""), layout == JsonLayout::multiLine);
            EXPECT_EQ (text.startsWith ("{\""), layout == JsonLayout::oneLine);
            EXPECT_TRUE (fuzzcheck::sameJson (readJsonFile (file, source), value)) << text;
        }
    }
}

TEST (UpdateFilesCache, EveryFeedAtTheBodyLimitReadsBackSoThreeOpeningsMakeOneRequest)
{
    // Every body that the fetch thread accepts must come back from feed.json, which holds
    // it one level down beside a few keys of its own, or each editor opening would fetch
    // again: bodies at the body limits, each filled up with control characters, and a
    // body of the one text that grows there: quotes in a single-quoted text, each
    // escaped, twice as long.
    const auto controlCharacter = std::string (1, '\x01');
    const auto keyCharacters = feedBodyJsonLimits.keyCharacters - feedKeyCharacters;

    const struct
    {
        const char* shape;
        std::string body;
        bool accepted;
    } cases[] = {
        { "values and nesting at the limits", feedAtTheCap (deepZeros (feedBodyJsonLimits.values), controlCharacter), true },
        { "keys at the limit, in one-key objects",
          feedAtTheCap (oneKeyObjects (feedBodyJsonLimits.keys - feedKeys), controlCharacter), true },
        { "keys in one object at the limit", feedAtTheCap (objectWithKeys (feedBodyJsonLimits.keysPerObject, ""), controlCharacter), true },
        { "key characters at the limit, as control characters",
          feedAtTheCap (R"({")" + repeated (controlCharacter, keyCharacters, "") + R"(":0})", controlCharacter), true },
        { "escaped control characters", feedAtTheCap ("0", "\\u0001"), true },
        { "four-byte characters", feedAtTheCap ("0", "\xf0\x9f\x98\x80"), true },
        { "quotes in a single-quoted text", feedAtTheCap ("'" + std::string ((size_t) maxFeedBodySize - 400, '"') + "'", "a"), true },
        { "one value beyond the limit", feedAtTheCap (deepZeros (feedBodyJsonLimits.values + 1), controlCharacter), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        ASSERT_EQ ((juce::int64) c.body.size(), maxFeedBodySize);

        FeedServer server ([&] (const FeedServer::Request&) {
            return FeedServer::ok (c.body);
        });
        UpdateSandbox sandbox (server.getUrl());
        juce::String error;
        double lastOpening = 0;

        for (int opening = 0; opening < 3; ++opening)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            Opening editor;
            editor.service->checkForUpdatesIfDue();

            if (opening == 0)
            {
                ASSERT_TRUE (pumpMessages (60000, [&] {
                    return editor.results == 1;
                }));
                error = editor.service->getLastError();
            }
            else
            {
                pumpMessages (100);
                EXPECT_EQ (editor.results, 0);
            }

            // An accepted feed comes back from feed.json in every later opening.
            EXPECT_EQ (error.isEmpty(), c.accepted) << error;

            if (c.accepted)
            {
                EXPECT_EQ (editor.service->getAvailableUpdate ("arvelle/velmora", "1.2.0").version, "1.4.0") << opening;
            }

            lastOpening = juce::Time::getMillisecondCounterHiRes() - start;
        }

        EXPECT_EQ (server.getRequestCount(), 1);

        const auto size = sandbox.feedFile().getSize();
        EXPECT_LE (size, maxJsonFileSize);
        EXPECT_TRUE (isJsonObject (readFeedCache()));

        std::cout << "[ figures  ] body limit, " << c.shape << ": " << (error.isEmpty() ? "accepted" : error)
                  << ", feed.json " << size << " bytes, a later opening " << juce::String (lastOpening, 0)
                  << " ms" << std::endl;
    }
}
