#pragma once

#include "update/ReleaseInfo.h"

#include <functional>

namespace ksupdate
{
    /** Host name of the maker's update server: the one place it is written. */
    constexpr const char* updateServerHost = "updates.kestrin.audio";

    /** "https://" + updateServerHost, without a slash at its end. */
    juce::String getServerOrigin();

    /** True for a usable feed document: an object whose "schema" converts to the
        integer 1 and whose "products" is an object. Safe on any thread.
    */
    bool isValidFeed (const juce::var& feed);

    /** The feed document in a downloaded body, as the fetch thread accepts it: void
        unless parseJsonBytes reads the body within feedBodyJsonLimits (so that feed.json,
        which holds the feed one level down, reads back) and isValidFeed accepts the
        result. Safe on any thread.
    */
    juce::var parseFeedBody (const void* data, size_t size);

    /** Reads one product's release for one platform from a feed. Returns the empty
        record unless the feed is valid and holds a valid release for that product.
        Safe on any thread.
    */
    ReleaseInfo parseRelease (const juce::var& feed, const juce::String& productKey, const juce::String& platformKey);

    /** The release to offer out of a product's release read from the feed: the
        release itself when it is valid, newer than the installed version, and either
        critical or not skipped; otherwise the empty record. isSkipped is asked, with the
        release's version, only for a valid, newer, non-critical release.
    */
    ReleaseInfo selectOffer (const ReleaseInfo& release, const juce::String& installedVersion,
                             const std::function<bool (const juce::String& version)>& isSkipped);

    /** Completes a server-relative path (one that begins with "/") with the server
        origin (WebAddress::withRest); any other text is returned unchanged. A path that
        begins with "//" stays on the server too: in the feed it names no other host.
    */
    juce::String resolveServerUrl (const juce::String& address);

    /** True for an address that the update checker may fetch from or open: one that
        WebAddress::parse takes apart (so it has no user information and nothing that
        could be read two ways), on any host with "https", or with plain "http" only on
        the loopback host itself (WebAddress::isLoopbackHost), followed by a port or a
        path. Letter case of scheme and host is ignored.
    */
    bool isAllowedUrl (const juce::String& address);

    /** True for the plain "http" addresses on the loopback host that isAllowedUrl
        accepts. */
    bool isLocalUrl (const juce::String& address);

    /** Where a redirect answered to a request for the address `from` leads, when the
        update checker may follow it; empty otherwise. The Location value, trimmed, is
        resolved against `from` (WebAddress::resolve), and the target must be allowed
        (isAllowedUrl). A redirect from an "https" address leads only to "https": a
        plain-http target on the loopback host is followed only from a plain-http
        address, and only when the check started from a plain-http loopback address
        (feedAddress, the configured feed address; isLocalUrl). Safe on any thread.
    */
    juce::String getRedirectTarget (const juce::String& feedAddress, const juce::String& from,
                                    const juce::String& location);

    /** The platform key this program reads from the feed: "win". */
    juce::String getPlatformKey();

    /** The address to fetch the feed from: KESTRIN_UPDATE_FEED (trimmed) when it is
        set to an allowed address, otherwise the maker's default feed address. A value
        that is no valid UTF-8 counts as unset. Reads the environment on every call;
        safe on any thread.
    */
    juce::String getFeedUrl();
}
