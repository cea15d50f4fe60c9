#include <gtest/gtest.h>

#include "update/SafeJson.h"
#include "update/UpdateFeed.h"
#include "update/WebAddress.h"
#include "update/support/UpdateSandbox.h"

#include <functional>

using namespace ksupdate;
using velmora::test::updatecore::ScopedVariable;

namespace
{
    juce::var feedWithEntry (const juce::String& entryJson)
    {
        return parseJsonText (R"({ "schema": 1, "products": { "arvelle/velmora": )" + entryJson + " } }");
    }

    ReleaseInfo releaseFromEntry (const juce::String& entryJson)
    {
        return parseRelease (feedWithEntry (entryJson), "arvelle/velmora", "win");
    }
}

TEST (UpdateFeed, AllowsSecureAddressesAndLoopbackWithPortOrPath)
{
    const struct
    {
        const char* address;
        bool allowed;
        bool local;
    } cases[] = {
        { "https://updates.kestrin.audio/x.exe", true, false },
        { "HTTPS://EXAMPLE.COM/", true, false },
        { "https://example.com", true, false },
        { "https://example.com:8443?x", true, false },
        { "http://127.0.0.1:8080/feed", true, true },
        { "http://127.0.0.1/feed", true, true },
        { "http://localhost:9/", true, true },
        { "HTTP://LOCALHOST/feed", true, true },
        { "http://localhost:9", true, true },
        { "http://[::1]:8080/feed", true, true },
        { "http://[::1]/", true, true },
        { "https://", false, false },           // no host
        { "http://127.0.0.1", false, false },   // bare host: no port, no path
        { "http://localhost", false, false },
        { "http://localhost?x", false, false },
        { "http://[::1]", false, false },
        { "http://localhost.evil.com/", false, false },
        { "http://127.0.0.1.evil.com/", false, false },
        { "http://127.0.0.2:80/", false, false },
        { "http://2130706433:80/", false, false },
        { "http://example.com/", false, false },
        // the loopback host in front, another host behind: user information
        { "http://localhost:@evil.example/x", false, false },
        { "http://127.0.0.1:80@evil.example/", false, false },
        { "http://localhost@evil.example/", false, false },
        { "https://updates.kestrin.audio@evil.example/", false, false },
        { "http://127.0.0.1\\@evil.example/", false, false },
        { "http://localhost%40evil.example/", false, false },
        { "http://127.0.0.1:80\t@evil.example/", false, false },
        { "http://127.0.0.1:8o/", false, false },
        { " https://example.com/", false, false },   // not trimmed here
        { "ftp://example.com/", false, false },
        { "file:///etc/passwd", false, false },
        { "javascript:alert(1)", false, false },
        { "/downloads/x.exe", false, false },
        { "", false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isAllowedUrl (c.address), c.allowed) << c.address;
        EXPECT_EQ (isLocalUrl (c.address), c.local) << c.address;
    }
}

TEST (UpdateFeed, CompletesServerPathsWithTheServerOrigin)
{
    EXPECT_EQ (getServerOrigin(), "https://updates.kestrin.audio");
    EXPECT_EQ (getPlatformKey(), "win");

    // The same rule completes the release's "url" (trimmed first) and "page" (not
    // trimmed); an address that is then not allowed gives no release, or no page.
    const struct
    {
        const char* value;
        const char* completed;
        const char* url;
        const char* page;
    } cases[] = {
        { "/notes/1.3", "https://updates.kestrin.audio/notes/1.3", "https://updates.kestrin.audio/notes/1.3",
          "https://updates.kestrin.audio/notes/1.3" },
        { "/", "https://updates.kestrin.audio/", "https://updates.kestrin.audio/", "https://updates.kestrin.audio/" },
        { "/?v=1.3#top", "https://updates.kestrin.audio/?v=1.3#top", "https://updates.kestrin.audio/?v=1.3#top",
          "https://updates.kestrin.audio/?v=1.3#top" },
        // "//" stays on the server: in the feed it is a path, not another host
        { "//evil.com/x", "https://updates.kestrin.audio//evil.com/x", "https://updates.kestrin.audio//evil.com/x",
          "https://updates.kestrin.audio//evil.com/x" },
        { "/\\evil.com/x", "https://updates.kestrin.audio/\\evil.com/x", nullptr, "" },   // refused later
        { "notes/1.3", "notes/1.3", nullptr, "" },
        { "?v=1.3", "?v=1.3", nullptr, "" },
        { " /x", " /x", "https://updates.kestrin.audio/x", "" },
        { "https://mirror.example/x", "https://mirror.example/x", "https://mirror.example/x", "https://mirror.example/x" },
        { "", "", nullptr, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (resolveServerUrl (c.value), c.completed);

        // A completed server path names the server, whatever follows its first "/".
        if (const auto completed = WebAddress::parse (c.completed); completed.has_value() && c.value[0] == '/')
        {
            EXPECT_EQ (completed->host, "updates.kestrin.audio");
        }

        const auto value = juce::JSON::toString (juce::String (c.value));
        const auto release = releaseFromEntry (R"({ "page": )" + value + R"(, "win": { "version": "1.3", "url": )"
                                               + value + " } }");
        EXPECT_EQ (release.isValid(), c.url != nullptr);
        EXPECT_EQ (release.url, c.url != nullptr ? c.url : "");

        const auto withPage = releaseFromEntry (R"({ "page": )" + value
                                                + R"(, "win": { "version": "1.3", "url": "https://x/" } })");
        EXPECT_EQ (withPage.page, c.page);
    }
}

TEST (UpdateFeed, RedirectsNeverLeadFromHttpsToPlainHttp)
{
    const juce::String maker ("https://updates.kestrin.audio/updates.json");
    const juce::String local ("http://127.0.0.1:8123/feed");

    const struct
    {
        juce::String feed, from;
        const char* location;
        juce::String target;   // empty: not followed
    } cases[] = {
        // from the maker's https feed
        { maker, maker, "/v2/updates.json", "https://updates.kestrin.audio/v2/updates.json" },
        { maker, maker, " https://mirror.example/u.json\t", "https://mirror.example/u.json" },
        { maker, maker, "HTTPS://MIRROR.EXAMPLE/u.json", "HTTPS://MIRROR.EXAMPLE/u.json" },
        { maker, maker, "//127.0.0.1:8123/feed", "https://127.0.0.1:8123/feed" },   // keeps https
        { maker, maker, "http://127.0.0.1:8123/feed", "" },
        { maker, maker, "HTTP://localhost:8123/feed", "" },
        { maker, maker, "http://[::1]:8123/feed", "" },
        { maker, maker, "http://mirror.example/u.json", "" },
        // a plain loopback feed, as in the tests
        { local, local, "http://localhost:9/next", "http://localhost:9/next" },
        { local, local, "/next", "http://127.0.0.1:8123/next" },
        { local, local, "next", "http://127.0.0.1:8123/next" },
        { local, local, "//[::1]:9/next", "http://[::1]:9/next" },
        { local, local, "https://mirror.example/u.json", "https://mirror.example/u.json" },
        { local, local, "http://mirror.example/u.json", "" },
        { local, local, "http://127.0.0.1", "" },
        { local, local, "ftp://127.0.0.1:8123/feed", "" },
        { local, local, "http://127.0.0.1:8123@mirror.example/", "" },
        { local, local, "", "" },
        // once on https, a loopback feed does not step down again
        { local, "https://mirror.example/u.json", "http://127.0.0.1:8123/feed", "" },
        { local, "https://mirror.example/u.json", "/v2", "https://mirror.example/v2" },
        // a plain loopback hop counts only when the feed itself is one
        { maker, local, "/next", "" },
        { "https://127.0.0.1:8123/feed", local, "/next", "" },
        // nothing follows from an address that is not taken apart
        { local, "http://127.0.0.1:8123\\feed", "/next", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getRedirectTarget (c.feed, c.from, c.location), c.target)
            << c.feed << " | " << c.from << " | " << c.location;
}

TEST (UpdateFeed, FeedAddressComesFromTheEnvironmentOnlyWhenAllowed)
{
    const juce::String fallback ("https://updates.kestrin.audio/updates.json");

    const struct
    {
        const char* value;
        juce::String expected;
    } cases[] = {
        { nullptr, fallback },
        { "", fallback },
        { "   ", fallback },
        { "  http://127.0.0.1:8123/u.json \t", "http://127.0.0.1:8123/u.json" },
        { "https://mirror.example/updates.json", "https://mirror.example/updates.json" },
        { "http://example.com/updates.json", fallback },   // plain text off the loopback host
        { "http://127.0.0.1", fallback },
        { "file:///tmp/updates.json", fallback },
        { "http://[::1]:8123/u.json", "http://[::1]:8123/u.json" },
        { "http://localhost:@evil.example/x", fallback },   // a loopback look, another host
        { "http://127.0.0.1:80@evil.example/", fallback },
        { "http://127.0.0.1:8123/\xfc", fallback },   // no UTF-8: as if unset
    };

    for (const auto& c : cases)
    {
        ScopedVariable variable ("KESTRIN_UPDATE_FEED", c.value);
        EXPECT_EQ (getFeedUrl(), c.expected) << (c.value != nullptr ? c.value : "(unset)");
    }
}

TEST (UpdateFeed, ValidatesSchemaAndProducts)
{
    const struct
    {
        const char* json;
        bool valid;
    } cases[] = {
        { R"({ "schema": 1, "products": {} })", true },
        { R"({ "schema": "1", "products": {} })", true },
        { R"({ "schema": 1.0, "products": {} })", true },
        { R"({ "schema": 2, "products": {} })", false },
        { R"({ "products": {} })", false },
        { R"({ "schema": null, "products": {} })", false },
        { R"({ "schema": 1 })", false },
        { R"({ "schema": 1, "products": [] })", false },
        { R"({ "schema": 1, "products": "x" })", false },
        { R"({ "schema": 1, "products": null })", false },
        { R"({ "schema": [1], "products": {} })", false },
        { R"({ "schema": {}, "products": {} })", false },
        { R"({ "schema": 4294967297, "products": {} })", false },   // no wrap-around to 1
        { R"({ "schema": "4294967297", "products": {} })", false },
        { R"({ "schema": "-2147483648", "products": {} })", false },
        { R"({ "schema": 1e999, "products": {} })", false },
        { R"({ "schema": -1e999, "products": {} })", false },
        { R"({ "Schema": 1, "Products": {} })", false },   // keys are case-sensitive
        { R"([ { "schema": 1, "products": {} } ])", false },
        { "not json", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isValidFeed (parseJsonText (c.json)), c.valid) << c.json;

    EXPECT_FALSE (isValidFeed ({}));
    EXPECT_FALSE (isValidFeed ("text"));
    EXPECT_FALSE (isValidFeed (1));
}

TEST (UpdateFeed, ReadsEveryFieldOfAFullRelease)
{
    const auto release = releaseFromEntry (R"({
        "name": "Velmora", "page": "/velmora", "date": " 2026-12-01 ", "critical": true,
        "notes": [ "  Air is smoother. ", "", "   ", 42, "Fixed clip lamp." ],
        "win": { "version": "  1.3.0 ", "url": " /dl/Velmora-1.3.0.exe ",
                 "sha256": " ABCDEF0123 ", "size": 12345678901 },
        "mac": { "version": "9.9.9", "url": "https://x/" },
        "unknown": { "deep": [1, 2, 3] } })");

    ASSERT_TRUE (release.isValid());
    EXPECT_EQ (release.productKey, "arvelle/velmora");
    EXPECT_EQ (release.name, "Velmora");
    EXPECT_EQ (release.version, "1.3.0");
    EXPECT_EQ (release.url, "https://updates.kestrin.audio/dl/Velmora-1.3.0.exe");
    EXPECT_EQ (release.page, "https://updates.kestrin.audio/velmora");
    EXPECT_EQ (release.sha256, "abcdef0123");
    EXPECT_EQ (release.date, " 2026-12-01 ");   // free-form, untrimmed
    EXPECT_EQ (release.size, 12345678901LL);
    EXPECT_EQ (release.notes, juce::StringArray ({ "Air is smoother.", "42", "Fixed clip lamp." }));
    EXPECT_TRUE (release.critical);

    EXPECT_FALSE (ReleaseInfo().isValid());
}

TEST (UpdateFeed, ReleaseRulesForVersionsAddressesNamesAndNotes)
{
    using Check = std::function<void (const ReleaseInfo&)>;
    const Check none = [] (const ReleaseInfo&) {};

    const struct
    {
        const char* entry;
        bool valid;
        Check check;
    } cases[] = {
        // versions
        { R"({ "win": { "version": "0", "url": "https://x/" } })", false, none },
        { R"({ "win": { "version": "0.0", "url": "https://x/" } })", false, none },
        { R"({ "win": { "version": "", "url": "https://x/" } })", false, none },
        { R"({ "win": { "url": "https://x/" } })", false, none },
        { R"({ "win": { "version": "beta", "url": "https://x/" } })", false, none },
        { R"({ "win": { "version": "0.0.1", "url": "https://x/" } })", true, none },
        { R"({ "win": { "version": 2, "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.version, "2");
          } },
        // download addresses
        { R"({ "win": { "version": "1.3", "url": "HTTPS://X/" } })", true, none },
        { R"({ "win": { "version": "1.3", "url": "http://localhost:8080/x" } })", true, none },
        { R"({ "win": { "version": "1.3", "url": "http://127.0.0.1/x" } })", true, none },
        { R"({ "win": { "version": "1.3", "url": "http://127.0.0.1" } })", false, none },
        { R"({ "win": { "version": "1.3", "url": "http://example.com/x" } })", false, none },
        { R"({ "win": { "version": "1.3", "url": "x.exe" } })", false, none },
        { R"({ "win": { "version": "1.3" } })", false, none },
        { R"({ "win": { "version": "1.3", "url": " \t https://x/a \n" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.url, "https://x/a");
          } },
        { R"j({ "win": { "version": "1.3", "url": "$(touch /tmp/x)" } })j", false, none },
        // pages: emptied unless allowed, the release stays valid
        { R"({ "page": " https://x/p", "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.page, "");
          } },
        { R"({ "page": "http://example.com/p", "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.page, "");
          } },
        { R"({ "page": "https://x/p", "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.page, "https://x/p");
          } },
        // names
        { R"({ "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.name, "arvelle/velmora");
          } },
        { R"({ "name": "", "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.name, "");
          } },
        { R"({ "name": null, "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.name, "");
          } },
        // notes
        { R"({ "notes": "not an array", "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_TRUE (r.notes.isEmpty());
          } },
        { R"({ "notes": [ 1.5, true, null, " a ", {}, [ "b" ], "" ], "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_EQ (r.notes, juce::StringArray ({ "1.5", "1", "a" }));
          } },
        // critical
        { R"({ "critical": "true", "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_TRUE (r.critical);
          } },
        { R"({ "critical": 0, "win": { "version": "1.3", "url": "https://x/" } })", true,
          [] (const ReleaseInfo& r) {
              EXPECT_FALSE (r.critical);
          } },
        // entries of the wrong shape
        { R"({ "win": [ { "version": "1.3", "url": "https://x/" } ] })", false, none },
        { R"({ "win": "1.3" })", false, none },
        { R"({ "Win": { "version": "1.3", "url": "https://x/" } })", false, none },
        { R"([ { "win": { "version": "1.3", "url": "https://x/" } } ])", false, none },
        { R"("arvelle")", false, none },
        { R"(null)", false, none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        const auto release = releaseFromEntry (c.entry);
        EXPECT_EQ (release.isValid(), c.valid);

        if (c.valid)
            c.check (release);
        else
            EXPECT_EQ (release.productKey, "");   // the empty record, nothing half-filled
    }
}

TEST (UpdateFeed, NoReleaseForOtherProductsPlatformsOrFeeds)
{
    const auto feed = juce::JSON::parse (velmora::test::updatecore::feedText ("1.3.0"));

    EXPECT_TRUE (parseRelease (feed, "arvelle/velmora", "win").isValid());
    EXPECT_FALSE (parseRelease (feed, "Arvelle/Velmora", "win").isValid());   // case-sensitive
    EXPECT_FALSE (parseRelease (feed, "arvelle/other", "win").isValid());
    EXPECT_FALSE (parseRelease (feed, "", "win").isValid());
    EXPECT_FALSE (parseRelease (feed, "arvelle/velmora", "mac").isValid());
    EXPECT_FALSE (parseRelease (feed, "arvelle/velmora", "").isValid());
    EXPECT_FALSE (parseRelease (juce::JSON::parse (R"({ "schema": 2, "products": {} })"), "arvelle/velmora", "win").isValid());
    EXPECT_FALSE (parseRelease ({}, "arvelle/velmora", "win").isValid());
}

TEST (UpdateFeed, HostileValuesNeverBreakTheReader)
{
    // Every field of the wrong JSON type, huge numbers, odd texts: the reader must come
    // back with a record (valid or empty) and never show an internal address. (Integers
    // beyond 64 bits do not even get that far: the text is refused.)
    const char* const values[] = { "null", "true", "false", "0", "-1", "1e999", "-1e999", "1e308",
                                   "99999999999999999999999999", "-9223372036854775808", "\"\"",
                                   "\"\\u0000\"", "\"\\ud800\"", "[]", "{}", "[[[[[]]]]]",
                                   "{\"a\":{\"b\":{}}}", "\"1.3\"", "\"https://x/\"" };
    const char* const entryKeys[] = { "name", "page", "date", "critical", "notes" };
    const char* const platformKeys[] = { "version", "url", "sha256", "size" };

    auto check = [] (const juce::String& entry) {
        SCOPED_TRACE (entry.toStdString());
        const auto release = releaseFromEntry (entry);

        for (const auto& text : { release.name, release.version, release.url, release.page, release.date, release.sha256 })
            EXPECT_FALSE (text.contains ("Object 0x") || text.contains ("[Array]"));

        for (const auto& note : release.notes)
            EXPECT_FALSE (note.contains ("Object 0x") || note.contains ("[Array]"));
    };

    for (auto* value : values)
    {
        for (auto* key : entryKeys)
            check (juce::String (R"({ "win": { "version": "1.3", "url": "https://x/" }, ")") + key + "\": " + value + " }");

        for (auto* key : platformKeys)
            check (juce::String (R"({ "win": { "version": "1.3", "url": "https://x/", ")") + key + "\": " + value + " } }");

        check (juce::String (R"({ "win": )") + value + " }");
        check (value);
    }

    const auto huge = releaseFromEntry (R"({ "win": { "version": "1.3", "url": "https://x/", "size": 1e300 } })");
    EXPECT_EQ (huge.size, std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (releaseFromEntry (R"({ "win": { "version": "1.3", "url": "https://x/", "size": -1e300 } })").size,
               std::numeric_limits<juce::int64>::min());
}

TEST (UpdateFeed, JsonTextRefusesNestingBeyondTheLimit)
{
    auto nested = [] (int depth, const juce::String& inner = {}) {
        return juce::String::repeatedString ("[", depth) + inner + juce::String::repeatedString ("]", depth);
    };

    EXPECT_TRUE (parseJsonText (nested (fileJsonLimits.nesting)).isArray());
    EXPECT_TRUE (parseJsonText (nested (fileJsonLimits.nesting + 1)).isVoid());
    EXPECT_TRUE (parseJsonText (nested (fileJsonLimits.nesting - 1)).isArray());
    EXPECT_TRUE (parseJsonText (nested (fileJsonLimits.nesting, "[]")).isVoid());

    // Brackets inside strings (either quote, escaped quotes too) do not count.
    const auto brackets = juce::String::repeatedString ("[{", 500);
    EXPECT_TRUE (parseJsonText ("{ \"a\": \"" + brackets + "\\\"" + brackets + "\" }").isObject());
    EXPECT_TRUE (parseJsonText ("{ \"a\": '" + brackets + "' }").isObject());

    // A megabyte of openers, unclosed or closed, is refused without recursing.
    EXPECT_TRUE (parseJsonText (juce::String::repeatedString ("[", 1 << 20)).isVoid());
    EXPECT_TRUE (parseJsonText (nested (1 << 19)).isVoid());
    EXPECT_TRUE (parseJsonText (juce::String::repeatedString ("{\"a\":", 1 << 18)).isVoid());
}
