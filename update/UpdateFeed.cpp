/*
 * Reads a downloaded update feed and decides what to offer and where the checker may go.
 * parseFeedBody and isValidFeed accept or reject a document. parseRelease takes one product's
 * record for one platform from it, and selectOffer compares that record with the installed version
 * and the user's skips. resolveServerUrl completes server-relative paths against getServerOrigin.
 * isAllowedUrl and isLocalUrl limit the release page, redirect targets and the configured feed
 * address to https, or to plain http on the loopback host. No state is kept between calls.
 */
#include "update/UpdateFeed.h"

#include "update/SafeJson.h"
#include "update/Environment.h"
#include "update/Versions.h"
#include "update/WebAddress.h"

namespace ksupdate
{
    juce::String getServerOrigin()
    {
        return juce::String ("https://") + updateServerHost;
    }

    bool isValidFeed (const juce::var& feed)
    {
        return isJsonObject (feed)
            && jsonInt (feed.getProperty ("schema", 0)) == 1
            && isJsonObject (feed["products"]);
    }

    juce::var parseFeedBody (const void* data, size_t size)
    {
        auto feed = parseJsonBytes (data, size, feedBodyJsonLimits);
        return isValidFeed (feed) ? feed : juce::var();
    }

    ReleaseInfo selectOffer (const ReleaseInfo& release, const juce::String& installedVersion,
                             const std::function<bool (const juce::String& version)>& isSkipped)
    {
        // A release that is not newer yields the empty record: with "1.2.0" installed and "1.2.0"
        // in the feed, compareVersions gives 0.
        if (! release.isValid() || compareVersions (release.version, installedVersion) <= 0)
            return {};

        // A critical release is offered even when skipped, and isSkipped is never called for it; a
        // null isSkipped skips nothing.
        if (release.critical || ! isSkipped || ! isSkipped (release.version))
            return release;

        return {};
    }

    ReleaseInfo parseRelease (const juce::var& feed, const juce::String& productKey, const juce::String& platformKey)
    {
        if (! isValidFeed (feed) || productKey.isEmpty())
            return {};

        // A missing product key gives a void var, which isJsonObject below rejects.
        const auto entry = feed["products"].getProperty (juce::Identifier (productKey), {});

        if (! isJsonObject (entry) || platformKey.isEmpty())
            return {};

        const auto platform = entry.getProperty (juce::Identifier (platformKey), {});

        if (! isJsonObject (platform))
            return {};

        ReleaseInfo release;
        release.productKey = productKey;
        // A product without "name" is named by its key.
        release.name = jsonText (entry.getProperty ("name", productKey));
        // The page is resolved before isAllowedUrl checks it, so a feed value "/x" is judged as
        // the server's https address.
        release.page = resolveServerUrl (jsonText (entry["page"]));
        release.date = jsonText (entry["date"]);
        release.critical = jsonBool (entry.getProperty ("critical", false));

        if (const auto* notes = entry["notes"].getArray())
        {
            for (const auto& note : *notes)
            {
                const auto line = jsonText (note).trim();

                if (line.isNotEmpty())
                    release.notes.add (line);
            }
        }

        release.version = jsonText (platform["version"]).trim();
        release.url = resolveServerUrl (jsonText (platform["url"]).trim());

        // The digest is trimmed and lower-cased, so "AB12" in the feed is stored as "ab12".
        release.sha256 = jsonText (platform["sha256"]).trim().toLowerCase();
        release.size = jsonInt64 (platform.getProperty ("size", 0));

        // A disallowed page is only dropped; the release itself is still returned.
        if (! isAllowedUrl (release.page))
            release.page = {};

        // ReleaseInfo::isValid judges the finished record, after every field has been filled.
        return release.isValid() ? release : ReleaseInfo {};
    }

    juce::String resolveServerUrl (const juce::String& address)
    {
        if (! address.startsWithChar ('/'))
            return address;

        const auto server = WebAddress::parse (getServerOrigin());
        jassert (server.has_value());
        // The origin is built from a constant, so a parse failure trips the assertion in debug
        // builds; otherwise the address comes back unchanged.
        return server.has_value() ? server->withRest (address) : address;
    }

    bool isAllowedUrl (const juce::String& address)
    {
        const auto parsed = WebAddress::parse (address);
        return parsed.has_value() && (parsed->scheme == "https" || isLocalUrl (address));
    }

    bool isLocalUrl (const juce::String& address)
    {
        // A plain address on the loopback host goes on with a port or a path:
        // "http://127.0.0.1" alone is not allowed.
        const auto parsed = WebAddress::parse (address);

        return parsed.has_value()
            && parsed->scheme == "http"
            && parsed->isLoopbackHost()
            && (parsed->port != 0 || parsed->rest.startsWithChar ('/'));
    }

    juce::String getRedirectTarget (const juce::String& feedAddress, const juce::String& from,
                                    const juce::String& location)
    {
        const auto current = WebAddress::parse (from);

        // A `from` that cannot be parsed gives no base to resolve against, so the redirect is not
        // followed.
        if (! current.has_value())
            return {};

        // A relative Location such as "/next" is resolved against `from`.
        const auto target = current->resolve (location.trim());

        if (! isAllowedUrl (target))
            return {};

        // An allowed target is https, or plain http on the loopback host.
        if (isLocalUrl (target) && (current->scheme != "http" || ! isLocalUrl (feedAddress)))
            return {};

        return target;
    }

    juce::String getPlatformKey()
    {
        return "win";
    }

    juce::String getFeedUrl()
    {
        const auto value = environmentText ("KESTRIN_UPDATE_FEED").trim();

        // An unset or disallowed value falls back to the server's "/updates.json" without any
        // notice.
        if (value.isNotEmpty() && isAllowedUrl (value))
            return value;

        return resolveServerUrl ("/updates.json");
    }
}
