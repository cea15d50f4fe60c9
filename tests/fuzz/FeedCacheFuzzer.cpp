// Fuzzes the reading of feed.json without the file system: its bytes as the file
// reader parses them, the cached feed and times that the service takes from them,
// the due rule, and the release offered from the cached feed.
#include "update/SafeJson.h"
#include "update/UpdateFeed.h"
#include "update/UpdateService.h"
#include "update/Versions.h"

#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace ksupdate;

    const auto cache = parseJsonFileData (data, size);

    // The due rule on any content, at ordinary and at extreme clocks.
    for (const auto now : { (juce::int64) 1800000000000, std::numeric_limits<juce::int64>::min(),
                            std::numeric_limits<juce::int64>::max() })
        Service::isCheckDue (cache, now);

    // A cache without times is due at once; one fetched just now is not.
    if (! isJsonObject (cache))
        fuzzcheck::require (Service::isCheckDue (cache, 1800000000000));

    fuzzcheck::require (! Service::isCheckDue (cache, jsonInt64 (cache.getProperty ("fetchedAt", 0))));

    const auto candidate = cache.getProperty ("feed", {});

    if (! isValidFeed (candidate))
        return 0;

    for (const auto& productKey : fuzzcheck::firstKeys (candidate["products"]))
    {
        const auto offered = selectOffer (parseRelease (candidate, productKey, getPlatformKey()), "1.2.0", {});

        if (offered.isValid())
            fuzzcheck::require (isShowableVersion (offered.version) && isAllowedUrl (offered.url)
                                && compareVersions (offered.version, "1.2.0") > 0);
    }

    return 0;
}
