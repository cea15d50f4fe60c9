#pragma once

#include "update/ReleaseInfo.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace ksupdate
{
    /** The process's one update service.

        It decides when an online check of the update feed is due, runs at most one
        check at a time on its own thread, records every finished attempt and every
        good feed in feed.json, and publishes each result to its listeners on the
        message thread. Badges share it through getShared; the last holder to go
        destroys it, which cancels a running check.

        Thread safety: every public operation runs on the message thread. The fetch
        thread only hands its result over under the service's lock.
    */
    class Service : public juce::AsyncUpdater
    {
    public:
        /** Told on the message thread after every published check result. */
        struct Listener
        {
            virtual ~Listener() = default;

            /** A check finished (successfully or not); ask the service again. */
            virtual void updateStateChanged() = 0;
        };

        /** The process's service, created when none is alive. Message thread. */
        static std::shared_ptr<Service> getShared();

        ~Service() override;

        /** Registers a listener; adding one that is already present does nothing. */
        void addListener (Listener* listener);

        /** Unregisters a listener. */
        void removeListener (Listener* listener);

        /** Adopts a newer valid feed from feed.json, then starts a check when one is
            due: checks are enabled, none is running, the last success is at least
            20 hours and the last attempt at least 1 hour old, both as feed.json records
            them and as this process remembers its own attempts that feed.json could not
            take.
        */
        void checkForUpdatesIfDue();

        /** The release to offer for the product: valid, newer than the installed
            version, and critical or not skipped by the user; otherwise the empty record.
        */
        ReleaseInfo getAvailableUpdate (const juce::String& productKey, const juce::String& installedVersion);

        /** The held feed's release for the product, without the tests of
            getAvailableUpdate.
        */
        ReleaseInfo getLatestRelease (const juce::String& productKey);

        /** The failure text of the latest finished check; empty after a success. For
            diagnostics: nothing shows it to the user.
        */
        juce::String getLastError() const;

        /** The due rule on feed.json's content at the given time (milliseconds since
            1970): true when now is at least 20 hours past "fetchedAt" and at least
            1 hour past "attemptedAt", absent times counting as 0.
        */
        static bool isCheckDue (const juce::var& feedCache, juce::int64 now);

        /** Publishes a result handed over by the fetch thread. Message thread. */
        void handleAsyncUpdate() override;

    private:
        class Fetcher;

        Service();

        void startCheck();
        /** Takes the feed of a feed.json root when it is valid and newer than the one held. */
        void takeCachedFeed (const juce::var& feedCache);
        void deliverResult (const juce::var& newFeed, const juce::String& error, juce::int64 time);

        juce::CriticalSection lock;
        juce::var feed;
        juce::int64 feedFetchedAt = 0;
        juce::String lastError;
        juce::var pendingFeed;
        juce::String pendingError;
        juce::int64 pendingFetchedAt = 0;
        bool hasPending = false;
        std::atomic<bool> checking { false };
        std::unique_ptr<Fetcher> fetcher;
        juce::ListenerList<Listener> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Service)
    };
}
