/*
 * Tests the shared update service: fetching the feed from a scripted FeedServer on the loopback
 * host, what each outcome writes to feed.json, which redirects are followed, the due rule and the
 * enabled flag, which releases are offered, adopting newer cached feeds, and how the last holder's
 * departure cancels work. Each case runs inside an UpdateSandbox that gives it its own update
 * folder and, when given one, the feed URL. Holder joins the service the way a badge does and
 * counts updateStateChanged calls; results arrive through the message loop, so tests pump messages
 * to wait for them.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UpdateFeed.h"
#include "update/UpdateFiles.h"
#include "update/UpdateService.h"
#include "update/support/FeedServer.h"
#include "update/support/UpdateSandbox.h"

#include <atomic>
#include <iostream>

using namespace ksupdate;
using namespace velmora::test::updatecore;
using velmora::test::pumpMessages;

namespace
{
    // One hour in milliseconds, the unit of every timestamp here.
    constexpr juce::int64 hour = 3600000;

    /** Joins the service like a badge does, and counts the results it is told about. */
    struct Holder : Service::Listener
    {
        // Holding the shared_ptr keeps the one service alive; when the last Holder goes the
        // service is destroyed, which later tests rely on to cancel a check. The listener is
        // removed in the destructor body, before the pointer member is released.
        Holder() : service (Service::getShared()) { service->addListener (this); }
        ~Holder() override { service->removeListener (this); }

        // Counts every notification; a check's result produces one, while adopting a cached feed
        // produces none.
        void updateStateChanged() override { ++results; }

        // Pumps messages until at least count results arrived; returns false if the timeout ran
        // out first.
        bool waitForResults (int count, int timeoutMs = 30000)
        {
            return pumpMessages (timeoutMs, [&] {
                return results >= count;
            });
        }

        // Version the service offers for this product against the given installed version, or
        // empty when nothing is offered.
        juce::String offered (const juce::String& installed = "1.2.0")
        {
            return service->getAvailableUpdate ("arvelle/velmora", installed).version;
        }

        std::shared_ptr<Service> service;
        int results = 0;
    };

    // A feed.json with fetchedAt and feed but no attemptedAt; the feed is spliced in as raw JSON
    // text, so invalid feed text stays invalid in the file.
    juce::String feedCacheText (juce::int64 fetchedAt, const juce::String& feed)
    {
        return "{ \"fetchedAt\": " + juce::String (fetchedAt) + ", \"feed\": " + feed + " }";
    }

    // Turns checks off, so checkForUpdatesIfDue only adopts what feed.json holds and never sends a
    // request.
    void disableChecks (const UpdateSandbox& sandbox)
    {
        sandbox.write (sandbox.stateFile(), R"({ "enabled": false })");
    }

    // Pads with spaces to exactly size bytes; trailing whitespace keeps the JSON valid, so only
    // the body's size decides the outcome.
    std::string padTo (juce::String text, size_t size)
    {
        auto s = text.toStdString();
        s.resize (size, ' ');
        return s;
    }

    // Scripted replies chosen by request path; any unknown path gets a 404.
    FeedServer::Response answer (const FeedServer::Request& request)
    {
        const auto& path = request.path;

        if (path == "/feed") return FeedServer::ok (feedText ("1.4.0").toStdString());
        // Exactly 1048576 bytes is accepted and one byte more is refused, pinning the size limit's
        // boundary.
        if (path == "/exactly-1MiB") return FeedServer::ok (padTo (feedText ("1.4.0"), 1048576));
        if (path == "/1MiB-and-1") return FeedServer::ok (padTo (feedText ("1.4.0"), 1048577));
        if (path == "/not-json") return FeedServer::ok ("{ \"schema\": 1, \"products\": ");
        if (path == "/empty") return FeedServer::ok ("");
        if (path == "/wrong-schema") return FeedServer::ok (R"({ "schema": 2, "products": {} })");
        if (path == "/array") return FeedServer::ok ("[ 1, 2 ]");
        // A megabyte of opening brackets, which must be refused without crashing.
        if (path == "/deep") return FeedServer::ok (std::string (1048576, '['));
        // Eight bytes given by length: a truncated object that ends inside a string on a backslash
        // followed by a single non-ASCII byte.
        if (path == "/not-utf8") return FeedServer::ok (std::string ("{\"a\":\"\\\xf0", 8));
        if (path == "/hang-up")
        {
            // The connection is dropped with no response at all, which the service reports as
            // unreachable.
            FeedServer::Response r;
            r.hangUp = true;
            return r;
        }

        // /status/N answers with status N and no feed.
        if (path.rfind ("/status/", 0) == 0)
            return FeedServer::status (std::stoi (path.substr (8)));

        if (path.rfind ("/hop/", 0) == 0)   // /hop/N redirects N times, then serves the feed
        {
            const auto n = std::stoi (path.substr (5));
            return n == 0 ? FeedServer::ok (feedText ("1.4.0").toStdString())
                          : FeedServer::redirect ("/hop/" + std::to_string (n - 1));
        }

        return FeedServer::status (404);
    }
}

TEST (UpdateService, EachOutcomeLeavesItsMarkInFeedJson)
{
    FeedServer server (answer);
    // A URL on a port nothing listens on, for the unreachable case.
    const auto closedPort = "http://127.0.0.1:" + std::to_string (findClosedPort()) + "/updates.json";
    const juce::String unreachable ("Could not reach updates.kestrin.audio. Check your internet connection.");
    const juce::String unreadable ("The update feed could not be read.");

    // Each case is a feed URL and the error text the check must leave, empty meaning success.
    // Redirects past three, bodies over 1 MiB, statuses other than 200 (204 and 304 included) and
    // unparseable or non-object bodies all fail.
    const struct
    {
        std::string url;
        juce::String error;
    } cases[] = {
        { server.getUrl ("/feed"), {} },
        { server.getUrl ("/hop/3"), {} },   // three redirects are followed
        { server.getUrl ("/exactly-1MiB"), {} },
        { server.getUrl ("/1MiB-and-1"), "The update feed is unexpectedly large." },
        { server.getUrl ("/not-json"), unreadable },
        { server.getUrl ("/empty"), unreadable },
        { server.getUrl ("/wrong-schema"), unreadable },
        { server.getUrl ("/array"), unreadable },
        { server.getUrl ("/deep"), unreadable },       // a megabyte of nesting: refused, no crash
        { server.getUrl ("/not-utf8"), unreadable },   // once read past its end
        { server.getUrl ("/status/204"), "The update server answered 204." },
        { server.getUrl ("/status/304"), "The update server answered 304." },
        { server.getUrl ("/status/404"), "The update server answered 404." },
        { server.getUrl ("/status/500"), "The update server answered 500." },
        { server.getUrl ("/hop/4"), "The update server answered 302." },   // one redirect too many
        { server.getUrl ("/hang-up"), unreachable },
        { closedPort, unreachable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        // A fresh sandbox per case, pointed at this case's URL.
        UpdateSandbox sandbox (c.url);

        // A cached 1.3.0 feed from 25 hours ago, with a key of someone else's.
        const auto cachedFetchedAt = juce::Time::currentTimeMillis() - 25 * hour;
        // substring(1) drops feedCacheText's opening brace so the foreign note key comes first; 25
        // hours exceeds the 20 hour age at which a check falls due.
        sandbox.write (sandbox.feedFile(), "{ \"note\": \"keep\", " + feedCacheText (cachedFetchedAt, feedText ("1.3.0")).substring (1));

        // Bounds for attemptedAt, taken around the whole check.
        const auto before = juce::Time::currentTimeMillis();
        const auto requestsBefore = server.getRequestCount();
        juce::var cache;

        {
            Holder holder;
            EXPECT_EQ (holder.offered(), "1.3.0");   // adopted from the cache

            // The stale cache makes a check due, so exactly one result follows whatever the
            // outcome.
            holder.service->checkForUpdatesIfDue();
            ASSERT_TRUE (holder.waitForResults (1));
            EXPECT_EQ (holder.results, 1);
            EXPECT_EQ (holder.service->getLastError(), c.error);

            // A failure keeps the feed already known; a success replaces it.
            EXPECT_EQ (holder.offered(), c.error.isEmpty() ? "1.4.0" : "1.3.0");
            // Read while the holder still exists, after the result has been written.
            cache = readFeedCache();
        }

        const auto after = juce::Time::currentTimeMillis();

        ASSERT_TRUE (isJsonObject (cache));
        // Key order is kept: the existing note, fetchedAt and feed stay in place and attemptedAt
        // is appended, so keys written by others survive a rewrite.
        EXPECT_EQ (keysOf (cache), juce::StringArray ({ "note", "fetchedAt", "feed", "attemptedAt" }));
        EXPECT_EQ (cache["note"].toString(), "keep");

        const auto attemptedAt = (juce::int64) cache["attemptedAt"];
        // Stored as a 64-bit integer, not a double.
        EXPECT_TRUE (cache["attemptedAt"].isInt64());
        EXPECT_GE (attemptedAt, before);
        EXPECT_LE (attemptedAt, after);

        // On success fetchedAt equals attemptedAt and the feed is the new 1.4.0 one; on failure
        // fetchedAt and feed stay as cached and only attemptedAt moves.
        if (c.error.isEmpty())
        {
            EXPECT_EQ ((juce::int64) cache["fetchedAt"], attemptedAt);
            EXPECT_EQ (parseRelease (cache["feed"], "arvelle/velmora", "win").version, "1.4.0");
        }
        else
        {
            EXPECT_EQ ((juce::int64) cache["fetchedAt"], cachedFetchedAt);
            EXPECT_EQ (parseRelease (cache["feed"], "arvelle/velmora", "win").version, "1.3.0");
        }

        // Only when a request reached the server, which the closed port never does, is the first
        // one checked; header names are looked up in lower case.
        if (server.getRequestCount() > requestsBefore)
        {
            const auto request = server.getRequests()[(size_t) requestsBefore];
            EXPECT_EQ (request.method, "GET");
            EXPECT_EQ (request.headers.count ("accept") == 1 ? request.headers.at ("accept") : "", "application/json");
            EXPECT_EQ (request.headers.count ("cache-control") == 1 ? request.headers.at ("cache-control") : "", "no-cache");
        }
    }
}

TEST (UpdateService, EveryRedirectIsCheckedBeforeItIsFollowed)
{
    // Targets that are refused point back to this server under another name
    // (2130706433 is 127.0.0.1 written as one number): a request that wrongly followed
    // one would show up here, and nothing leaves the loopback host.
    std::atomic<int> port { 0 };

    // The handler runs on the server's thread, and the port is known only once the server exists,
    // hence the atomic read on each request.
    FeedServer server ([&port] (const FeedServer::Request& request) {
        const auto& path = request.path;
        const auto self = "127.0.0.1:" + std::to_string (port.load());
        const auto other = "2130706433:" + std::to_string (port.load());

        if (path == "/feed" || path == "/sub/feed") return FeedServer::ok (feedText ("1.4.0").toStdString());
        if (path == "/relative") return FeedServer::redirect ("sub/feed");
        if (path == "/scheme-relative") return FeedServer::redirect ("//" + self + "/feed");
        if (path == "/absolute") return FeedServer::redirect ("http://" + self + "/feed", 301);
        if (path == "/see-other") return FeedServer::redirect ("/feed", 303);
        if (path == "/temporary") return FeedServer::redirect ("/feed", 307);
        if (path == "/permanent") return FeedServer::redirect ("/feed", 308);
        if (path == "/other-host") return FeedServer::redirect ("http://" + other + "/feed");
        if (path == "/ftp") return FeedServer::redirect ("ftp://" + self + "/feed");
        if (path == "/user-info") return FeedServer::redirect ("http://" + self + "@" + other + "/feed");
        if (path == "/backslash") return FeedServer::redirect ("/\\" + other + "/feed");
        if (path == "/no-location") return FeedServer::status (302);
        if (path == "/multiple-choices") return FeedServer::redirect ("/feed", 300);

        if (path.rfind ("/hop/", 0) == 0)
        {
            const auto n = std::stoi (path.substr (5));
            return n == 0 ? FeedServer::ok (feedText ("1.4.0").toStdString())
                          : FeedServer::redirect ("/hop/" + std::to_string (n - 1));
        }

        return FeedServer::status (404);
    });

    // Set before any check, so every redirect target names the real port.
    port = server.getPort();

    // requests counts every connection a case causes: a followed redirect costs 2, /hop/3 costs 4
    // (three redirects and the feed), /hop/4 stops after its fourth reply, and a refused redirect
    // stops at 1 because its target is never requested.
    const struct
    {
        const char* path;
        juce::String error;
        int requests;
    } cases[] = {
        { "/relative", {}, 2 },
        { "/scheme-relative", {}, 2 },
        { "/absolute", {}, 2 },
        { "/see-other", {}, 2 },
        { "/temporary", {}, 2 },
        { "/permanent", {}, 2 },
        { "/hop/3", {}, 4 },                                       // three redirects are followed
        { "/hop/4", "The update server answered 302.", 4 },        // the fourth is not
        { "/other-host", "The update server answered 302.", 1 },   // plain http off the loopback host
        { "/ftp", "The update server answered 302.", 1 },
        { "/user-info", "The update server answered 302.", 1 },
        { "/backslash", "The update server answered 302.", 1 },
        { "/no-location", "The update server answered 302.", 1 },
        { "/multiple-choices", {}, 2 },   // any 3xx with a Location
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        UpdateSandbox sandbox (server.getUrl (c.path));
        const auto requestsBefore = server.getRequestCount();

        Holder holder;
        holder.service->checkForUpdatesIfDue();
        ASSERT_TRUE (holder.waitForResults (1));

        EXPECT_EQ (holder.service->getLastError(), c.error);
        // A failed check with no cache leaves nothing to offer.
        EXPECT_EQ (holder.offered(), c.error.isEmpty() ? "1.4.0" : "");
        EXPECT_EQ (server.getRequestCount() - requestsBefore, c.requests);

        // Every hop asks for the feed in the same way.
        const auto requests = server.getRequests();

        // Every request from this case, first and redirected alike, is a GET asking for JSON.
        for (auto i = (size_t) requestsBefore; i < requests.size(); ++i)
        {
            EXPECT_EQ (requests[i].method, "GET");
            EXPECT_EQ (requests[i].headers.count ("accept") == 1 ? requests[i].headers.at ("accept") : "", "application/json");
        }
    }
}

TEST (UpdateService, AFailedFirstCheckRecordsOnlyTheAttemptAndWaitsAnHour)
{
    FeedServer server (answer);

    // No file, non-object JSON, a truncated object and an empty file: each counts as no cache.
    const char* const initialContents[] = { nullptr, "[ 1, 2 ]", "\"text\"", "{ \"attemptedAt\": ", "" };

    for (auto* initial : initialContents)
    {
        SCOPED_TRACE (initial != nullptr ? initial : "(no feed.json)");
        // Every check in this test fails with status 500.
        UpdateSandbox sandbox (server.getUrl ("/status/500"));

        if (initial != nullptr)
            sandbox.write (sandbox.feedFile(), initial);

        const auto requestsBefore = server.getRequestCount();

        {
            Holder first;
            first.service->checkForUpdatesIfDue();
            ASSERT_TRUE (first.waitForResults (1));
            EXPECT_TRUE (first.offered().isEmpty());
        }

        // The failed check replaced whatever was there with a record holding only attemptedAt,
        // with no fetchedAt or feed.
        EXPECT_EQ (keysOf (readFeedCache()), juce::StringArray ({ "attemptedAt" }));

        // The next editor, in this process or another, does not try again within the hour.
        Holder next;
        next.service->checkForUpdatesIfDue();
        // A short pump gives any unexpected check time to reach the server; the count must not
        // grow and no result may arrive.
        pumpMessages (200);
        EXPECT_EQ (server.getRequestCount(), requestsBefore + 1);
        EXPECT_EQ (next.results, 0);
    }
}

TEST (UpdateService, DueRuleAtItsBoundaries)
{
    UpdateSandbox sandbox;
    // A fixed now makes the boundaries exact: now minus 72000000 is 1799928000000 (20 hours back)
    // and now minus one hour is 1799996400000.
    constexpr juce::int64 now = 1800000000000;
    constexpr juce::int64 twentyHours = 72000000;

    // Due when fetchedAt is at least 20 hours and attemptedAt at least one hour before at; a
    // missing, object or array field counts as old enough. A time in the future falls due only
    // once at reaches it plus the interval, a difference beyond 64 bits still counts as due, 1e300
    // counts as far ahead and -1e300 as far behind, and a numeric string is converted.
    const struct
    {
        const char* times;
        juce::int64 at;
        bool due;
    } cases[] = {
        { "", now, true },
        { "\"fetchedAt\": 1799928000000, \"attemptedAt\": 1799996400000", now, true },   // exactly 20 h and 1 h
        { "\"fetchedAt\": 1799927999999, \"attemptedAt\": 1799996400000", now, true },
        { "\"fetchedAt\": 1799928000001, \"attemptedAt\": 1799996400000", now, false },   // 1 ms short of 20 h
        { "\"fetchedAt\": 1799928000000, \"attemptedAt\": 1799996400001", now, false },   // 1 ms short of 1 h
        { "\"fetchedAt\": 1799928000000", now, true },
        { "\"attemptedAt\": 1799996400000", now, true },
        { "\"attemptedAt\": 1799996400001", now, false },
        { "\"fetchedAt\": 1800000060000", now, false },   // in the future
        { "\"fetchedAt\": 1800000060000", 1800000060000 + twentyHours - 1, false },
        { "\"fetchedAt\": 1800000060000", 1800000060000 + twentyHours, true },
        { "\"attemptedAt\": 1800000060000", 1800000060000 + hour, true },
        { "\"fetchedAt\": 0, \"attemptedAt\": 0", now, true },
        { "\"fetchedAt\": -9223372036854775807", now, true },   // difference beyond 64 bits
        { "\"fetchedAt\": 1e300", now, false },
        { "\"attemptedAt\": -1e300", now, true },
        { "\"fetchedAt\": \"1800000000000\"", now, false },   // read through var's conversion
        { "\"fetchedAt\": { \"x\": 1 }, \"attemptedAt\": [ 1 ]", now, true },
    };

    for (const auto& c : cases)
    {
        // Each case's fields wrapped into an object; the empty case gives {}.
        sandbox.write (sandbox.feedFile(), juce::String ("{ ") + c.times + " }");
        EXPECT_EQ (Service::isCheckDue (readFeedCache(), c.at), c.due) << c.times << " at " << c.at;
    }

    // A cache that is not an object is treated as no cache, so a check is due.
    sandbox.write (sandbox.feedFile(), "[ \"not an object\" ]");
    EXPECT_TRUE (Service::isCheckDue (readFeedCache(), now));
}

TEST (UpdateService, ChecksStartOnlyWhenDueAndEnabled)
{
    FeedServer server (answer);
    const auto now = juce::Time::currentTimeMillis();

    // A check needs both the due rule and enabled to allow it; the first case sits exactly on both
    // boundaries, the next two a minute short of them, the fourth has an attempt in the future. An
    // absent or true enabled lets a check start, while false and null both stop it.
    const struct
    {
        juce::String feedJson;
        const char* state;
        bool starts;
    } cases[] = {
        { "{ \"fetchedAt\": " + juce::String (now - 72000000) + ", \"attemptedAt\": " + juce::String (now - hour) + " }", nullptr, true },
        { "{ \"fetchedAt\": " + juce::String (now - 72000000 + 60000) + " }", nullptr, false },
        { "{ \"attemptedAt\": " + juce::String (now - hour + 60000) + " }", nullptr, false },
        { "{ \"attemptedAt\": " + juce::String (now + 10 * hour) + " }", nullptr, false },
        { {}, R"({ "enabled": false })", false },
        { {}, R"({ "enabled": null })", false },
        { {}, R"({ "enabled": true })", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedJson.toStdString() + (c.state != nullptr ? c.state : ""));
        UpdateSandbox sandbox (server.getUrl ("/feed"));

        if (c.feedJson.isNotEmpty())
            sandbox.write (sandbox.feedFile(), c.feedJson);

        if (c.state != nullptr)
            sandbox.write (sandbox.stateFile(), c.state);

        const auto requestsBefore = server.getRequestCount();
        Holder holder;
        holder.service->checkForUpdatesIfDue();

        // When no check should start, a short pump gives an unexpected one time to send; the
        // request count below confirms nothing went out.
        if (c.starts)
        {
            ASSERT_TRUE (holder.waitForResults (1));
            EXPECT_EQ (holder.offered(), "1.4.0");
        }
        else
        {
            pumpMessages (150);
            EXPECT_EQ (holder.results, 0);
        }

        EXPECT_EQ (server.getRequestCount() - requestsBefore, c.starts ? 1 : 0);
    }
}

TEST (UpdateService, OffersNewerReleasesThatAreCriticalOrNotSkipped)
{
    // The installed version is 1.2.0. A release is offered only when newer, so 1.2 counts as
    // equal, while v1.3 counts as newer and is offered as written. A skip of the same or a newer
    // version hides a release unless it is critical; 0.0 is no valid release at all.
    const struct
    {
        const char* version;
        bool critical;
        const char* skipped;
        const char* offered;
    } cases[] = {
        { "1.3.0", false, nullptr, "1.3.0" },
        { "v1.3", false, nullptr, "v1.3" },
        { "1.2.0", false, nullptr, "" },   // equal to the installed version
        { "1.2", true, nullptr, "" },
        { "1.1.9", true, nullptr, "" },         // older
        { "1.3.0", false, "1.3.0", "" },        // skipped
        { "1.3.0", false, "1.4", "" },          // a newer version was skipped
        { "1.3.0", false, "1.2.5", "1.3.0" },   // an older one was skipped
        { "1.3.0", true, "1.3.0", "1.3.0" },    // critical: offered even when skipped
        { "0.0", true, nullptr, "" },           // no valid release
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.version) + (c.critical ? " critical" : "") + " skipped " + (c.skipped ? c.skipped : "-"));
        UpdateSandbox sandbox;
        sandbox.write (sandbox.feedFile(), feedCacheText (juce::Time::currentTimeMillis(), feedText (c.version, c.critical)));

        // Records the skip before the service is asked.
        if (c.skipped != nullptr)
            skipVersion ("arvelle/velmora", c.skipped);

        // Fetched just now: no check is due, the cached feed is all there is.
        Holder holder;
        const auto release = holder.service->getAvailableUpdate ("arvelle/velmora", "1.2.0");
        EXPECT_EQ (release.version, c.offered);
        EXPECT_EQ (release.isValid(), juce::String (c.offered).isNotEmpty());

        if (release.isValid())
        {
            EXPECT_EQ (release.url, "https://updates.kestrin.audio/downloads/velmora.exe");
            EXPECT_EQ (release.critical, c.critical);
        }

        // Another product gets nothing, even against installed version 0.
        EXPECT_FALSE (holder.service->getAvailableUpdate ("arvelle/other", "0").isValid());
        // getLatestRelease ignores the installed version and skips, so it is valid whenever the
        // feed entry is.
        EXPECT_EQ (holder.service->getLatestRelease ("arvelle/velmora").isValid(), juce::String (c.version) != "0.0");
    }
}

TEST (UpdateService, AdoptsOnlyNewerValidFeedsFromTheCache)
{
    UpdateSandbox sandbox;
    // With checks off, checkForUpdatesIfDue only rereads feed.json, so each step tests adoption
    // alone.
    disableChecks (sandbox);

    // Steps run in order against one service: a feed is adopted only when valid and fetched later
    // than the feed already held. fetchedAt 0 is not adopted; 1000 adopts 1.3.0; 1000 and 999 are
    // not later; the invalid 5000 entries leave the mark at 1000, so 1001 then adopts 1.4.0.
    const struct
    {
        juce::String cache;
        const char* offered;
    } steps[] = {
        { "{ \"feed\": " + feedText ("1.3.0") + " }", "" },   // no fetch time: not adopted
        { feedCacheText (0, feedText ("1.3.0")), "" },
        { feedCacheText (1000, feedText ("1.3.0")), "1.3.0" },
        { feedCacheText (1000, feedText ("1.4.0")), "1.3.0" },   // not newer
        { feedCacheText (999, feedText ("1.4.0")), "1.3.0" },
        { feedCacheText (5000, R"({ "schema": 2, "products": {} })"), "1.3.0" },   // newer but invalid
        { feedCacheText (5000, "[ 1 ]"), "1.3.0" },
        { "{ \"fetchedAt\": 5000 }", "1.3.0" },
        { "garbage", "1.3.0" },
        { feedCacheText (1001, feedText ("1.4.0")), "1.4.0" },
    };

    Holder holder;

    for (const auto& step : steps)
    {
        sandbox.write (sandbox.feedFile(), step.cache);
        holder.service->checkForUpdatesIfDue();
        EXPECT_EQ (holder.offered(), step.offered) << step.cache;
    }

    EXPECT_EQ (holder.results, 0);   // adopting from the cache notifies nobody
}

TEST (UpdateService, ASecondHolderWhileACheckRunsStartsNothingButAdoptsTheCache)
{
    // Every answer is held back 1.5 seconds, so the check is still running when the second holder
    // arrives.
    FeedServer server ([] (const FeedServer::Request&) {
        auto r = FeedServer::ok (feedText ("1.4.0").toStdString());
        r.delayMs = 1500;
        return r;
    });

    UpdateSandbox sandbox (server.getUrl());

    Holder first;
    first.service->checkForUpdatesIfDue();
    // Wait until the request is at the server, so the check is surely in flight.
    ASSERT_TRUE (pumpMessages (5000, [&] {
        return server.getRequestCount() == 1;
    }));

    // Meanwhile another process caches a 1.3.5 feed.
    {
        // Written under the state lock with fetchedAt now, as another process would write it.
        const ScopedStateLock holder (getUpdateFolder());
        writeJsonFile (getFeedCacheFile(), parseJsonText (feedCacheText (juce::Time::currentTimeMillis(), feedText ("1.3.5"))));
    }

    Holder second;
    // The second holder gets the same instance.
    EXPECT_EQ (second.service, first.service);
    second.service->checkForUpdatesIfDue();
    // Its call starts no second request but adopts the newer cache at once.
    EXPECT_EQ (second.offered(), "1.3.5");

    // When the slow fetch ends, each holder is told once and the fetched 1.4.0 replaces 1.3.5.
    ASSERT_TRUE (second.waitForResults (1));
    EXPECT_EQ (first.results, 1);
    EXPECT_EQ (second.offered(), "1.4.0");
    // Still only the first request.
    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_TRUE (second.service->getLastError().isEmpty());
}

TEST (UpdateService, DestroyingTheLastHolderCancelsASlowRequestPromptly)
{
    FeedServer server ([] (const FeedServer::Request&) {
        auto r = FeedServer::ok (feedText ("1.4.0").toStdString());
        // A 30 second delay keeps the request waiting far longer than the test allows.
        r.delayMs = 30000;
        return r;
    });

    UpdateSandbox sandbox (server.getUrl());
    // Observes whether the service outlives its last holder.
    std::weak_ptr<Service> watcher;
    int results = 0;

    {
        auto holder = std::make_unique<Holder>();
        watcher = holder->service;
        holder->service->checkForUpdatesIfDue();
        ASSERT_TRUE (pumpMessages (5000, [&] {
            return server.getRequestCount() == 1;
        }));
        juce::Thread::sleep (200);   // well into the wait for the answer

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Read before the reset, since the holder cannot be read afterwards; no result may have
        // arrived yet.
        results = holder->results;
        // Destroying the only holder destroys the service, and that destruction must cancel the
        // request rather than wait for its answer.
        holder.reset();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        std::cout << "[ figures  ] last holder destroyed during a slow request: returned after "
                  << juce::String (elapsed, 1) << " ms" << std::endl;
        EXPECT_LT (elapsed, 5000.0);   // cancelled, not left to run out or to the 10 s join
    }

    // Nothing else kept the service alive.
    EXPECT_TRUE (watcher.expired());
    pumpMessages (300);
    EXPECT_EQ (results, 0);
    EXPECT_FALSE (sandbox.feedFile().exists());   // a cancelled check writes nothing
    // The server records that the client gave up, showing the connection was really closed.
    EXPECT_TRUE (pumpMessages (2000, [&] {
        return server.getClientGaveUpAt() != 0;
    }));

    // The next editor starts from the files again, with a new service.
    Holder next;
    // A new service starts from the files; with nothing written, nothing is offered.
    EXPECT_TRUE (next.offered().isEmpty());
}

TEST (UpdateService, AnAttemptFeedJsonCannotTakeStillCountsForTheProcess)
{
    // When feed.json cannot be written, the due rules hold the process's own last
    // attempt: opening editors does not make a request each time.
    FeedServer server (answer);

    for (const auto* path : { "/feed", "/status/500" })
    {
        SCOPED_TRACE (path);
        UpdateSandbox sandbox (server.getUrl (path));
        sandbox.folder.createDirectory();
        // feed.json is a non-empty directory here, so every write of the cache fails.
        ASSERT_TRUE (sandbox.feedFile().getChildFile ("inside").create());   // cannot be replaced

        const auto requestsBefore = server.getRequestCount();

        // Three editor openings in turn, each with its own Holder; only the first may make a
        // request, whether the fetch succeeds or fails.
        for (int opening = 0; opening < 3; ++opening)
        {
            Holder holder;
            holder.service->checkForUpdatesIfDue();

            if (opening == 0)
                ASSERT_TRUE (holder.waitForResults (1));
            else
                pumpMessages (150);
        }

        // One request in all, though the attempt could not be recorded in feed.json.
        EXPECT_EQ (server.getRequestCount(), requestsBefore + 1);
        EXPECT_TRUE (sandbox.feedFile().isDirectory());
    }
}

TEST (UpdateService, DestroyingTheLastHolderAfterAHeavyBodyArrivedReturnsPromptly)
{
    // A body at the size limit that JUCE's parser would take seconds over (many distinct
    // keys: its objects and its string pool are quadratic in them), and one of the
    // heaviest shapes the reader accepts. Whenever the last holder goes, during the
    // download, the reading or the record, its destruction waits for one bounded step.
    juce::Random random (1);
    // A fixed seed makes the random keys the same every run; they fill the body to just under
    // maxFeedBodySize.
    std::string manyKeys = "{\"schema\":1,\"products\":{\"k\":0";

    while (manyKeys.size() < (size_t) maxFeedBodySize - 16)
        manyKeys += ",\"" + juce::String::toHexString (random.nextInt()).toStdString() + "\":0";

    manyKeys += "}}";

    // Keys up to the limit, in objects as large as allowed, names sharing a prefix,
    // then a long note up to the size limit.
    std::string heaviestAccepted = "{\"schema\":1,\"products\":{},\"x\":[{";

    // key % keysPerObject == 0 closes the current object and opens the next, so every object
    // reaches keysPerObject keys; the loop stops 8 short of the key limit.
    for (int key = 0; key < feedBodyJsonLimits.keys - 8; ++key)
        heaviestAccepted += std::string (key == 0 ? "" : key % feedBodyJsonLimits.keysPerObject == 0 ? "},{" : ",")
                          + "\"product-" + std::to_string (key) + "\":0";

    heaviestAccepted += "}],\"note\":\"";
    // Pads the note with x to two bytes short of the limit; the closing quote and brace then make
    // the body exactly maxFeedBodySize bytes.
    heaviestAccepted.resize ((size_t) maxFeedBodySize - 2, 'x');
    heaviestAccepted += "\"}";
    // The heavy body parses as a valid feed, while the many-keys body is refused and comes back
    // void.
    ASSERT_TRUE (isValidFeed (parseFeedBody (heaviestAccepted.data(), heaviestAccepted.size())));
    ASSERT_TRUE (parseFeedBody (manyKeys.data(), manyKeys.size()).isVoid());

    const std::pair<const char*, std::string> bodies[] = { { "refused, many distinct keys", manyKeys },
                                                            { "the heaviest accepted", heaviestAccepted } };

    for (const auto& entry : bodies)
    {
        const auto* shape = entry.first;
        const auto& body = entry.second;

        // A fresh server and sandbox per body.
        FeedServer server ([&] (const FeedServer::Request&) {
            return FeedServer::ok (body);
        });
        UpdateSandbox sandbox (server.getUrl());

        // How long a whole check takes, from the request to the result; then the last
        // holder goes at points spread over that time.
        auto startCheck = [&] {
            // Deleting feed.json makes a check due again each time; the holder is returned once
            // the request has reached the server.
            sandbox.feedFile().deleteFile();
            const auto requestsBefore = server.getRequestCount();
            auto holder = std::make_unique<Holder>();
            holder->service->checkForUpdatesIfDue();
            EXPECT_TRUE (pumpMessages (5000, [&] {
                return server.getRequestCount() > requestsBefore;
            }));
            return holder;
        };

        double wholeCheck = 0;

        {
            // One full check, timed from the request's arrival to the result, sets the span to
            // sample.
            auto holder = startCheck();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            ASSERT_TRUE (holder->waitForResults (1));
            wholeCheck = juce::Time::getMillisecondCounterHiRes() - start;
        }

        double longest = 0;

        // Destroys the last holder at each tenth of that span, from at once to near the result,
        // and keeps the longest destruction time.
        for (int tenth = 0; tenth < 10; ++tenth)
        {
            auto holder = startCheck();
            juce::Thread::sleep (juce::roundToInt (wholeCheck * tenth / 10.0));

            const auto start = juce::Time::getMillisecondCounterHiRes();
            holder.reset();
            longest = juce::jmax (longest, juce::Time::getMillisecondCounterHiRes() - start);
        }

        std::cout << "[ figures  ] a whole check of a body at the size limit, " << shape << ": " << juce::String (wholeCheck, 1)
                  << " ms; the last holder destroyed during it returned within " << juce::String (longest, 1)
                  << " ms" << std::endl;
        // Under a second at every point, because the destruction waits for at most one bounded
        // step.
        EXPECT_LT (longest, 1000.0);
    }
}
