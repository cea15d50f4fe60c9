#include "update/UpdateFeed.h"

#include "update/SafeJson.h"

namespace ksupdate
{
    namespace
    {
        const char* const securePrefix = "https://";

        const char* const localPrefixes[] = { "http://127.0.0.1:",
                                              "http://127.0.0.1/",
                                              "http://localhost:",
                                              "http://localhost/" };
    }

    juce::String getServerOrigin()
    {
        return juce::String (securePrefix) + updateServerHost;
    }

    bool isValidFeed (const juce::var& feed)
    {
        return isJsonObject (feed)
            && jsonInt (feed.getProperty ("schema", 0)) == 1
            && isJsonObject (feed["products"]);
    }

    ReleaseInfo parseRelease (const juce::var& feed, const juce::String& productKey, const juce::String& platformKey)
    {
        if (! isValidFeed (feed) || productKey.isEmpty())
            return {};

        const auto entry = feed["products"].getProperty (juce::Identifier (productKey), {});

        if (! isJsonObject (entry) || platformKey.isEmpty())
            return {};

        const auto platform = entry.getProperty (juce::Identifier (platformKey), {});

        if (! isJsonObject (platform))
            return {};

        ReleaseInfo release;
        release.productKey = productKey;
        release.name = jsonText (entry.getProperty ("name", productKey));
        release.page = resolveServerUrl (jsonText (entry["page"]));
        release.date = jsonText (entry["date"]);
        release.critical = static_cast<bool> (entry.getProperty ("critical", false));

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
        release.url = jsonText (platform["url"]).trim();

        if (release.url.startsWith ("/"))
            release.url = getServerOrigin() + release.url;

        release.sha256 = jsonText (platform["sha256"]).trim().toLowerCase();
        release.size = jsonInt64 (platform.getProperty ("size", 0));

        if (! isAllowedUrl (release.page))
            release.page = {};

        return release.isValid() ? release : ReleaseInfo {};
    }

    juce::String resolveServerUrl (const juce::String& address)
    {
        return address.startsWith ("/") ? getServerOrigin() + address : address;
    }

    bool isAllowedUrl (const juce::String& address)
    {
        return address.startsWithIgnoreCase (securePrefix) || isLocalUrl (address);
    }

    bool isLocalUrl (const juce::String& address)
    {
        for (auto* prefix : localPrefixes)
            if (address.startsWithIgnoreCase (prefix))
                return true;

        return false;
    }

    juce::String getPlatformKey()
    {
        return "win";
    }

    juce::String getFeedUrl()
    {
        const auto value = juce::SystemStats::getEnvironmentVariable ("KESTRIN_UPDATE_FEED", {}).trim();

        if (value.isNotEmpty() && isAllowedUrl (value))
            return value;

        return getServerOrigin() + "/updates.json";
    }
}
