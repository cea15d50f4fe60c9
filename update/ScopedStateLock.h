#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ksupdate
{
    /** Holds the lock of an update folder for its lifetime, when the lock could be taken.

        The lock orders every access to the update files among the threads of this
        process (a process-wide mutex) and among the user's processes (an exclusive
        flock on the hidden regular file ".lock" inside the folder, created with mode
        0600 when missing). Processes that share a folder share its lock; nothing
        outside the folder is involved, so no other account can take or block it.

        Taking the lock fails closed: when the lock file is no regular file owned by
        this user, cannot be opened or locked, or the wait runs out, isLocked() is false
        and the caller must leave the files alone.

        A thread that already holds the lock of a folder enters it again at once; asking
        for another folder's lock while holding one is refused at once (isLocked() is
        false). Holders are scoped: release on the thread that took them.

        Thread safety: any thread.
    */
    class ScopedStateLock
    {
    public:
        /** The message thread's wait: about a second. After such a wait has run out,
            later ones try only for retryWaitMs until the lock has been taken again, so
            a stuck holder costs the message thread one wait, not one per file access.
        */
        static constexpr int briefWaitMs = 1000;
        static constexpr int retryWaitMs = 50;

        /** Takes the lock of the given folder with the message thread's brief wait. */
        explicit ScopedStateLock (const juce::File& folder);

        /** Takes the lock of the given folder, waiting at most timeoutMs; gives up as
            soon as shouldGiveUp (when set) returns true. It is polled every few
            milliseconds while the wait lasts.
        */
        ScopedStateLock (const juce::File& folder, int timeoutMs, std::function<bool()> shouldGiveUp);

        ~ScopedStateLock();

        /** True when this holder holds the lock. */
        bool isLocked() const noexcept { return locked; }

    private:
        bool locked = false;
        bool refusedAtOnce = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedStateLock)
    };
}
