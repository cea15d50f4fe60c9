// Fuzzes the reading of state.json without the file system: its bytes as the lenient
// reader of hand-edited files parses them, the answers the state gives (checks
// enabled, versions skipped), a skip recorded on top of whatever the file held, and
// the state written back as a skip writes it.
#include "update/JsonWriter.h"
#include "update/SafeJson.h"
#include "update/UpdateFiles.h"
#include "update/UserState.h"

#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace ksupdate;

    auto root = parseLenientJsonFileData (data, size);

    // The lenient reading understands everything the strict one does, in the same way,
    // and the strict one everything the whole one does.
    const auto strict = parseJsonFileData (data, size);
    const auto whole = parseWholeJsonFileData (data, size);

    if (! strict.isVoid())
        fuzzcheck::require (fuzzcheck::sameJson (strict, root));

    if (! whole.isVoid())
        fuzzcheck::require (fuzzcheck::sameJson (whole, strict));

    auto state = isJsonObject (root) ? root : juce::var (new juce::DynamicObject());

    const auto enabled = isUpdateCheckEnabledIn (state);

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

    // What the skip writes (multi-line) reads back as the same state, with the same
    // opt-out; so does the one-line layout, and through the strict reading too, and
    // whole: a file the program wrote is never kept aside as one it reads only in part.
    for (const auto layout : { JsonLayout::multiLine, JsonLayout::oneLine })
    {
        const auto text = jsonFileText (state, layout);

        for (const auto& back : { parseLenientJsonFileData (text.getData(), text.getSize()),
                                  parseJsonFileData (text.getData(), text.getSize()),
                                  parseWholeJsonFileData (text.getData(), text.getSize()) })
        {
            fuzzcheck::require (fuzzcheck::sameJson (back, state));
            fuzzcheck::require (isUpdateCheckEnabledIn (back) == enabled);
        }
    }

    return 0;
}
