#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

namespace ksupdate
{
    /** Skips that could not be written to their state file yet, because the update
        folder's lock was not to be had. They stay here, per state file, until a holder
        of the lock writes them; the process's readers apply them meanwhile.

        Thread safety: every operation takes the object's mutex.
    */
    class PendingSkips
    {
    public:
        /** The process's one instance. */
        static PendingSkips& getInstance();

        /** Keeps a skip for the state file; a later one of the same product replaces it. */
        void add (const juce::File& stateFile, const juce::String& productKey, const juce::String& version);

        /** Applies the skips kept for the state file to its root, in the order they were
            made; false when there are none.
        */
        bool applyTo (const juce::File& stateFile, juce::DynamicObject& root) const;

        /** True when skips are kept for the state file. */
        bool hasSkipsFor (const juce::File& stateFile) const;

        /** Drops the skips kept for the state file (once they were written). */
        void forget (const juce::File& stateFile);

        /** True when no skip is kept for any file. */
        bool isEmpty() const;

    private:
        PendingSkips() = default;

        struct Skip
        {
            juce::String stateFile, productKey, version;
        };

        mutable std::mutex mutex;
        std::vector<Skip> skips;

        JUCE_DECLARE_NON_COPYABLE (PendingSkips)
    };
}
