// Fuzzes what the update check does with a downloaded body: the body reader of the
// fetch thread, the feed.json it writes from an accepted feed, the release of every
// product in the feed, the selection of the release to offer, and the one-line texts
// the badge and the details panel show.
#include "update/DisplayText.h"
#include "update/JsonWriter.h"
#include "update/SafeJson.h"
#include "update/UpdateFeed.h"
#include "update/Versions.h"

#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace ksupdate;

    const auto feed = parseFeedBody (data, size);

    if (feed.isVoid())
        return 0;

    fuzzcheck::require (isValidFeed (feed));

    // feed.json, as the fetch thread writes it, reads back strictly with the same feed
    // and times; the feed's text grows no more than the file limit allows for.
    constexpr juce::int64 now = 1800000000000;
    juce::var cache (new juce::DynamicObject());
    cache.getDynamicObject()->setProperty ("attemptedAt", now);
    cache.getDynamicObject()->setProperty ("fetchedAt", now);
    cache.getDynamicObject()->setProperty ("feed", feed);

    const auto text = jsonFileText (cache, JsonLayout::oneLine);
    fuzzcheck::require (fuzzcheck::sameJson (parseJsonFileData (text.getData(), text.getSize()), cache));
    fuzzcheck::require (jsonFileText (feed, JsonLayout::oneLine).getSize() <= 2 * size);

    for (const auto& productKey : fuzzcheck::firstKeys (feed["products"]))
    {
        const auto release = parseRelease (feed, productKey, getPlatformKey());

        if (! release.isValid())
        {
            fuzzcheck::require (release.productKey.isEmpty());
            continue;
        }

        fuzzcheck::require (isShowableVersion (release.version));
        fuzzcheck::require (isAllowedUrl (release.url));
        fuzzcheck::require (release.page.isEmpty() || isAllowedUrl (release.page));

        fuzzcheck::requireDisplayLine (release.name);
        fuzzcheck::requireDisplayLine (release.date);

        for (const auto& note : release.notes)
        {
            fuzzcheck::require (note.isNotEmpty());
            fuzzcheck::requireDisplayLine (note);
        }

        const auto offered = selectOffer (release, "1.2.0",
                                          [] (const juce::String& version) {
                                              return compareVersions ("1.3.0", version) >= 0;
                                          });

        if (offered.isValid())
            fuzzcheck::require (compareVersions (offered.version, "1.2.0") > 0
                                && (offered.critical || compareVersions (offered.version, "1.3.0") > 0));
    }

    return 0;
}
