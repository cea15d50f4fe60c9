// Fuzzes the reading of state.json without the file system: its bytes as the file
// reader parses them, the answers the state gives (checks enabled, versions skipped),
// and a skip recorded on top of whatever the file held.
#include "update/SafeJson.h"
#include "update/UpdateFiles.h"
#include "update/UserState.h"

#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace ksupdate;

    auto root = parseJsonFileData (data, size);
    auto state = isJsonObject (root) ? root : juce::var (new juce::DynamicObject());

    isUpdateCheckEnabledIn (state);

    const auto skipped = state["skipped"];
    const auto products = fuzzcheck::firstKeys (skipped);

    // A recorded version counts as skipped for itself.
    for (const auto& productKey : products)
    {
        const auto recorded = jsonText (skipped[juce::Identifier (productKey)]);

        if (recorded.isNotEmpty())
            fuzzcheck::require (isVersionSkippedIn (state, productKey, recorded));
    }

    // A skip is answered at once and leaves the other products' entries as they were.
    juce::StringArray before;

    for (const auto& productKey : products)
        before.add (jsonText (skipped[juce::Identifier (productKey)]));

    setSkippedVersion (*state.getDynamicObject(), "arvelle/velmora", "1.3.0");
    fuzzcheck::require (isVersionSkippedIn (state, "arvelle/velmora", "1.3.0"));
    fuzzcheck::require (! isVersionSkippedIn (state, "arvelle/velmora", "1.3.1"));

    for (int i = 0; i < products.size(); ++i)
        if (products[i] != "arvelle/velmora")
            fuzzcheck::require (jsonText (state["skipped"][juce::Identifier (products[i])]) == before[i]);

    return 0;
}
