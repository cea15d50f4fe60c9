#include <gtest/gtest.h>

#include "fuzz/FuzzChecks.h"
#include "support/MessageLoop.h"
#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UpdateFiles.h"
#include "update/UpdateService.h"
#include "update/support/FeedServer.h"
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

    /** A valid feed offering 1.4.0, with a filler value under "x", padded with blanks
        to exactly the body limit.
    */
    std::string feedAtTheCap (const juce::String& filler)
    {
        auto text = feedText ("1.4.0").trimEnd().dropLastCharacters (1) + ", \"x\": " + filler + " }";
        auto bytes = text.toStdString();

        if (bytes.size() > (size_t) maxFeedBodySize)
            return {};

        bytes.resize ((size_t) maxFeedBodySize, ' ');
        return bytes;
    }

    /** A filler of as many copies of the item as fit beside the rest of the feed. */
    juce::String fillerOf (const juce::String& open, const juce::String& item, const juce::String& close)
    {
        const auto room = (int) maxFeedBodySize - feedText ("1.4.0").length() - 16 - open.length() - close.length();
        return open + juce::String::repeatedString (item, room / (int) item.getNumBytesAsUTF8()) + close;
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
            EXPECT_EQ (text.containsAnyOf ("\r\n"), layout == JsonLayout::multiLine);
            EXPECT_TRUE (fuzzcheck::sameJson (readJsonFile (file, source), value)) << text;
        }
    }
}

TEST (UpdateFilesCache, EveryFeedAtTheBodyLimitReadsBackSoThreeOpeningsMakeOneRequest)
{
    // JUCE's multi-line layout indents every line by its depth: a megabyte of short
    // values deep down grows tens of times and would never read back, so each editor
    // opening would fetch again. Escapes grow a text up to six times.
    const auto deep = fillerOf (juce::String::repeatedString ("[", 56), "0,", "0" + juce::String::repeatedString ("]", 56));

    const struct
    {
        const char* shape;
        std::string body;
    } cases[] = {
        { "many short values, nested deep", feedAtTheCap (deep) },
        { "escaped control characters", feedAtTheCap (fillerOf ("\"", "\\u0001", "\"")) },
        { "raw control characters", feedAtTheCap (fillerOf ("\"", "\x01", "\"")) },
        { "four-byte characters", feedAtTheCap (fillerOf ("\"", juce::String::fromUTF8 ("\xf0\x9f\x98\x80"), "\"")) },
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
            if (error.isEmpty())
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
