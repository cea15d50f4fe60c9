/*
 * Holds version skips in one process-wide list, guarded by a mutex and matched by each state
 * file's full path, so that different juce::File objects for one path share their entries. add
 * keeps one entry per file and product; applyTo writes each entry for a file into a state root
 * through setSkippedVersion; forget drops them once a lock holder has written them.
 */
#include "update/PendingSkips.h"

#include "update/UpdateFiles.h"

#include <algorithm>

namespace ksupdate
{
    PendingSkips& PendingSkips::getInstance()
    {
        static PendingSkips instance;
        return instance;
    }

    void PendingSkips::add (const juce::File& stateFile, const juce::String& productKey, const juce::String& version)
    {
        const std::lock_guard<std::mutex> sl (mutex);
        // Entries are compared as full path texts, so two spellings of one path that differ as
        // text count as different files.
        const auto file = stateFile.getFullPathName();

        for (auto& skip : skips)
        {
            if (skip.stateFile == file && skip.productKey == productKey)
            {
                // Replacing in place keeps the entry's first position, so applyTo still applies it
                // in the order the product was first skipped.
                skip.version = version;
                return;
            }
        }

        skips.push_back ({ file, productKey, version });
    }

    bool PendingSkips::applyTo (const juce::File& stateFile, juce::DynamicObject& root) const
    {
        const std::lock_guard<std::mutex> sl (mutex);
        const auto file = stateFile.getFullPathName();
        bool any = false;

        for (const auto& skip : skips)
        {
            if (skip.stateFile == file)
            {
                setSkippedVersion (root, skip.productKey, skip.version);
                any = true;
            }
        }

        return any;
    }

    bool PendingSkips::hasSkipsFor (const juce::File& stateFile) const
    {
        const std::lock_guard<std::mutex> sl (mutex);
        const auto file = stateFile.getFullPathName();

        return std::any_of (skips.begin(), skips.end(), [&] (const Skip& s) {
            return s.stateFile == file;
        });
    }

    void PendingSkips::forget (const juce::File& stateFile)
    {
        const std::lock_guard<std::mutex> sl (mutex);
        const auto file = stateFile.getFullPathName();

        // erase-remove keeps the remaining entries, other files' skips, in their original order.
        skips.erase (std::remove_if (skips.begin(), skips.end(), [&] (const Skip& s) {
                         return s.stateFile == file;
                     }),
                     skips.end());
    }

    bool PendingSkips::isEmpty() const
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return skips.empty();
    }
}
