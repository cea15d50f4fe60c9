#pragma once

#include "update/ReleaseInfo.h"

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

    /** Reads one product's release for one platform from a feed. Returns the empty
        record unless the feed is valid and holds a valid release for that product.
        Safe on any thread.
    */
    ReleaseInfo parseRelease (const juce::var& feed, const juce::String& productKey, const juce::String& platformKey);

    /** Completes a server-relative path (one that begins with "/") with the server
        origin; any other text is returned unchanged.
    */
    juce::String resolveServerUrl (const juce::String& address);

    /** True when the address begins with "https://", or with a plain "http://" address
        on the loopback host followed by a port or a path (letter case ignored).
    */
    bool isAllowedUrl (const juce::String& address);

    /** True for the plain-text loopback prefixes of isAllowedUrl only. */
    bool isLocalUrl (const juce::String& address);

    /** The platform key this program reads from the feed: "win". */
    juce::String getPlatformKey();

    /** The address to fetch the feed from: KESTRIN_UPDATE_FEED (trimmed) when it is
        set to an allowed address, otherwise the maker's default feed address. Reads
        the environment on every call; safe on any thread.
    */
    juce::String getFeedUrl();
}
