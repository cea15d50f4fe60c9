#include <gtest/gtest.h>

#include "update/WebAddress.h"

using ksupdate::WebAddress;

TEST (WebAddress, TakesApartOnlyAddressesThatReadOneWay)
{
    struct Case
    {
        const char* address;
        bool parsed;
        const char* host = "";
        int port = 0;
        const char* rest = "";
    };

    const Case cases[] = {
        { "https://updates.kestrin.audio/updates.json", true, "updates.kestrin.audio", 0, "/updates.json" },
        { "HTTP://LocalHost:8080?x=1#y", true, "LocalHost", 8080, "?x=1#y" },
        { "https://example.com", true, "example.com", 0, "" },
        { "https://example.com/@me/Velmora 1.3.exe", true, "example.com", 0, "/@me/Velmora 1.3.exe" },
        { "http://[::1]:65535/feed", true, "[::1]", 65535, "/feed" },
        { "https://[2001:db8::7]/x", true, "[2001:db8::7]", 0, "/x" },
        { "http://localhost#@evil.example/", true, "localhost", 0, "#@evil.example/" },
        // user information, percent signs in the authority
        { "http://localhost:@evil.example/x", false },
        { "http://127.0.0.1:80@evil.example/", false },
        { "https://user@example.com/", false },
        { "http://localhost%40evil.example/", false },
        { "http://%6c%6fcalhost/", false },
        // backslashes and control characters anywhere, blanks in the authority
        { "http://127.0.0.1\\@evil.example/", false },
        { "https://example.com/a\\b", false },
        { "http://127.0.0.1:80\t@evil.example/", false },
        { "https://example.com/a\nb", false },
        { "https://example.com/a\x7f", false },
        { "https://example.com/a\xc2\x85"
          "b",
          false },   // U+0085, a C1 control
        { "https://exa mple.com/", false },
        { "http://127.0.0.1 /x", false },
        // hosts
        { "https:///x", false },
        { "https://", false },
        { "https://ex\xc3\xa4mple.com/", false },   // non-ASCII host
        { "https://exa!mple.com/", false },
        { "http://[]/", false },
        { "http://[::1/", false },
        { "http://[::1]x/", false },
        { "http://[::1%eth0]/", false },
        { "http://[::g]/", false },
        // ports
        { "http://127.0.0.1:0/", false },
        { "http://127.0.0.1:65536/", false },
        { "http://127.0.0.1:/x", false },
        { "http://127.0.0.1:80x/", false },
        { "http://127.0.0.1:+80/", false },
        { "http://127.0.0.1:008080/", false },
        { "http://127.0.0.1:80:81/", false },
        // schemes
        { "ftp://127.0.0.1/x", false },
        { "https:example.com", false },
        { "https:/example.com", false },
        { "//example.com/x", false },
        { " https://example.com/", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        const auto address = juce::String::fromUTF8 (c.address);
        SCOPED_TRACE (address.toStdString());
        const auto parsed = WebAddress::parse (address);
        ASSERT_EQ (parsed.has_value(), c.parsed);

        if (parsed.has_value())
        {
            EXPECT_EQ (parsed->host, c.host);
            EXPECT_EQ (parsed->port, c.port);
            EXPECT_EQ (parsed->rest, c.rest);
        }
    }
}

TEST (WebAddress, LoopbackHostIsOneOfThreeExactNames)
{
    const struct
    {
        const char* address;
        bool loopback;
    } cases[] = {
        { "http://127.0.0.1/", true },
        { "http://LOCALHOST/", true },
        { "http://[::1]/", true },
        { "http://127.0.0.1.evil.example/", false },
        { "http://localhost.evil/", false },
        { "http://127.0.0.2/", false },
        { "http://127.1/", false },   // other spellings of a loopback address
        { "http://2130706433/", false },
        { "http://0x7f.0.0.1/", false },
        { "http://[0:0:0:0:0:0:0:1]/", false },
        { "http://localhost./", false },
    };

    for (const auto& c : cases)
    {
        const auto parsed = WebAddress::parse (c.address);
        ASSERT_TRUE (parsed.has_value()) << c.address;
        EXPECT_EQ (parsed->isLoopbackHost(), c.loopback) << c.address;
    }
}

TEST (WebAddress, ResolvesRedirectTargetsAgainstTheCurrentAddress)
{
    const auto base = WebAddress::parse ("http://127.0.0.1:8080/dir/feed.json?x=1#f");
    ASSERT_TRUE (base.has_value());

    const struct
    {
        const char* location;
        const char* target;
    } cases[] = {
        { "https://mirror.example/u.json", "https://mirror.example/u.json" },
        { "ftp://127.0.0.1/u.json", "ftp://127.0.0.1/u.json" },   // absolute, refused later
        { "//mirror.example/u.json", "http://mirror.example/u.json" },
        { "/hop/2", "http://127.0.0.1:8080/hop/2" },
        { "next.json", "http://127.0.0.1:8080/dir/next.json" },
        { "../up.json", "http://127.0.0.1:8080/dir/../up.json" },
        { "?y=2", "http://127.0.0.1:8080/dir/feed.json?y=2" },
        { "#g", "http://127.0.0.1:8080/dir/feed.json?x=1#g" },
        { "1.json:x", "http://127.0.0.1:8080/dir/1.json:x" },   // no scheme: a path
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (base->resolve (c.location), c.target) << c.location;

    const auto bare = WebAddress::parse ("https://updates.kestrin.audio");
    ASSERT_TRUE (bare.has_value());
    EXPECT_EQ (bare->resolve ("x.json"), "https://updates.kestrin.audio/x.json");
    EXPECT_EQ (bare->resolve ("?q"), "https://updates.kestrin.audio?q");
}
