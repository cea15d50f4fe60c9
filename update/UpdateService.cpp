#include "update/UpdateService.h"

#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UpdateFeed.h"
#include "update/UpdateFiles.h"
#include "update/Versions.h"

#include <mutex>

namespace ksupdate
{
    namespace
    {
        constexpr juce::int64 successInterval = 72000000;   // 20 hours
        constexpr juce::int64 attemptInterval = 3600000;    // 1 hour
        constexpr int connectTimeoutMs = 8000;
        constexpr int maxRedirects = 3;
        constexpr int readChunkSize = 8192;
        constexpr size_t maxFeedSize = (size_t) maxFeedBodySize;

        /** now - then, saturated when it does not fit in 64 bits: a stored time that far in
            the past counts as long ago, one that far in the future as not yet reached.
        */
        juce::int64 elapsedSince (juce::int64 then, juce::int64 now)
        {
            juce::int64 difference = 0;

            if (__builtin_sub_overflow (now, then, &difference))
                return then < 0 ? std::numeric_limits<juce::int64>::max()
                                : std::numeric_limits<juce::int64>::min();

            return difference;
        }

        /** This process's own last attempt, for a feed.json that could not take it: the
            due rules hold it too, so that a folder where nothing can be written does not
            turn every editor opening into a request. The remembered times are those of
            one feed file; an attempt on another one starts afresh.
            Thread safety: every access takes the mutex (fetch thread writes, message
            thread reads).
        */
        struct UnrecordedAttempt
        {
            std::mutex mutex;
            juce::String feedFile;
            juce::int64 attemptedAt = 0, fetchedAt = 0;

            static UnrecordedAttempt& get()
            {
                static UnrecordedAttempt attempt;
                return attempt;
            }

            void remember (const juce::File& file, juce::int64 time, bool fetched)
            {
                const std::lock_guard<std::mutex> sl (mutex);

                if (feedFile != file.getFullPathName())
                {
                    feedFile = file.getFullPathName();
                    fetchedAt = 0;
                }

                attemptedAt = time;

                if (fetched)
                    fetchedAt = time;
            }

            /** The remembered times as feed.json would hold them; void for another file. */
            juce::var timesFor (const juce::File& file)
            {
                const std::lock_guard<std::mutex> sl (mutex);

                if (feedFile != file.getFullPathName())
                    return {};

                auto* times = new juce::DynamicObject();
                times->setProperty ("attemptedAt", attemptedAt);
                times->setProperty ("fetchedAt", fetchedAt);
                return juce::var (times);
            }
        };
    }

    //==============================================================================
    /** Runs one check on its own thread; destroying it cancels the request and joins.
        Thread safety: stream is set, cleared and cancelled only under streamLock.
    */
    class Service::Fetcher : public juce::Thread
    {
    public:
        explicit Fetcher (Service& s) : juce::Thread ("Kestrin update check"), owner (s) {}

        ~Fetcher() override
        {
            signalThreadShouldExit();

            {
                const juce::ScopedLock sl (streamLock);

                if (stream != nullptr)
                    stream->cancel();
            }

            stopThread (10000);
        }

        void run() override
        {
            juce::MemoryBlock body;
            const auto error = download (body);

            if (threadShouldExit())
                return;

            const auto now = juce::Time::currentTimeMillis();
            juce::var newFeed;

            // Each step's work is bounded whatever the body holds (the readers' limits), and
            // the exit flag is asked between steps: the service's destruction waits for
            // one step at the most.
            if (error.isEmpty())
                newFeed = parseFeedBody (body.getData(), body.getSize());

            if (threadShouldExit())
                return;

            const auto failure = error.isNotEmpty() ? error
                               : newFeed.isVoid()   ? juce::String ("The update feed could not be read.")
                                                    : juce::String();

            // The wait for the lock, and the record itself, end early when the service is
            // being destroyed; then nothing is written or handed over.
            const auto recorded = recordFetchAttempt (now, failure.isEmpty() ? newFeed : juce::var(), [this] {
                return threadShouldExit();
            });

            if (threadShouldExit())
                return;

            if (! recorded)
                UnrecordedAttempt::get().remember (getFeedCacheFile(), now, failure.isEmpty());

            owner.deliverResult (failure.isEmpty() ? newFeed : juce::var(), failure, now);
        }

    private:
        /** Requests the feed and reads its body. Redirects are followed here, not by the
            network layer, so that each target is checked by the address rules
            (getRedirectTarget) before any request goes to it: at most maxRedirects of
            them. A redirect that is not followed ends the check like any other status
            than 200. Returns the failure text, empty on success and when the thread was
            asked to exit.
        */
        juce::String download (juce::MemoryBlock& body)
        {
            const auto feedAddress = getFeedUrl();
            auto address = feedAddress;

            for (int redirects = 0;; ++redirects)
            {
                if (threadShouldExit())
                    return {};

                // Taken without parsing, so that the request goes exactly to the address
                // that was checked.
                auto request = std::make_unique<juce::WebInputStream> (juce::URL::createWithoutParsing (address), false);
                request->withConnectionTimeout (connectTimeoutMs)
                    .withNumRedirectsToFollow (0)
                    .withExtraHeaders ("Accept: application/json\r\nCache-Control: no-cache\r\n");

                setStream (request.get());

                // With libcurl, a request that reached no server still "connects", with
                // status 0: that is no connection.
                if (threadShouldExit() || ! request->connect (nullptr) || request->getStatusCode() == 0)
                {
                    setStream (nullptr);

                    if (threadShouldExit())
                        return {};

                    return juce::String ("Could not reach ") + updateServerHost + ". Check your internet connection.";
                }

                const auto status = request->getStatusCode();

                if (status == 200)
                {
                    const auto error = readBody (*request, body);
                    setStream (nullptr);
                    return error;
                }

                const auto target = isRedirect (status) && redirects < maxRedirects
                                      ? getRedirectTarget (feedAddress, address,
                                                           request->getResponseHeaders().getValue ("Location", {}))
                                      : juce::String();
                setStream (nullptr);
                request.reset();

                if (target.isEmpty())
                    return "The update server answered " + juce::String (status) + ".";

                address = target;
            }
        }

        /** Reads the body in chunks up to the size limit; the failure text, or empty.
            The end of the body is where read gives nothing more. The stream is not asked
            isExhausted: with libcurl, that reads the connection's handle without the
            stream's lock, while a cancel from the message thread may be clearing it.
        */
        juce::String readBody (juce::WebInputStream& request, juce::MemoryBlock& body)
        {
            char buffer[readChunkSize];

            while (! threadShouldExit())
            {
                const auto count = request.read (buffer, readChunkSize);

                if (count <= 0)
                    break;

                body.append (buffer, (size_t) count);

                if (body.getSize() > maxFeedSize)
                    return "The update feed is unexpectedly large.";
            }

            return {};
        }

        /** Any 3xx answer with a Location is followed, as the network layer does. */
        static bool isRedirect (int status)
        {
            return status >= 300 && status < 400;
        }

        /** Publishes the request in progress, so that the destructor can cancel it. */
        void setStream (juce::WebInputStream* newStream)
        {
            const juce::ScopedLock sl (streamLock);
            stream = newStream;
        }

        Service& owner;
        juce::CriticalSection streamLock;
        juce::WebInputStream* stream = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fetcher)
    };

    //==============================================================================
    std::shared_ptr<Service> Service::getShared()
    {
        struct Shared
        {
            juce::SpinLock lock;
            std::weak_ptr<Service> service;
        };

        static Shared shared;

        const juce::SpinLock::ScopedLockType sl (shared.lock);

        if (auto existing = shared.service.lock())
            return existing;

        std::shared_ptr<Service> created (new Service());
        shared.service = created;
        return created;
    }

    Service::Service()
    {
        takeCachedFeed (readFeedCache());
    }

    Service::~Service()
    {
        // The fetch thread must be gone before anything it can reach is torn down.
        fetcher.reset();
        cancelPendingUpdate();
    }

    void Service::addListener (Listener* listener)
    {
        listeners.add (listener);
    }

    void Service::removeListener (Listener* listener)
    {
        listeners.remove (listener);
    }

    bool Service::isCheckDue (const juce::var& feedCache, juce::int64 now)
    {
        if (elapsedSince (jsonInt64 (feedCache.getProperty ("fetchedAt", 0)), now) < successInterval)
            return false;

        return elapsedSince (jsonInt64 (feedCache.getProperty ("attemptedAt", 0)), now) >= attemptInterval;
    }

    void Service::checkForUpdatesIfDue()
    {
        juce::var cache;
        bool mayCheck = false;

        {
            // Both files are read once, under one hold of the lock. When it cannot be
            // taken, whether a check is due is unknown, and none starts: a stuck lock
            // must not turn every editor opening into a request.
            const ScopedStateLock holder (getUpdateFolder());

            if (holder.isLocked())
            {
                cache = readFeedCache();
                mayCheck = ! checking.load() && isUpdateCheckEnabled();
            }
        }

        takeCachedFeed (cache);

        const auto now = juce::Time::currentTimeMillis();

        if (mayCheck && isCheckDue (cache, now) && isCheckDue (UnrecordedAttempt::get().timesFor (getFeedCacheFile()), now))
            startCheck();
    }

    void Service::startCheck()
    {
        if (fetcher != nullptr && fetcher->isThreadRunning())
            return;

        fetcher.reset();
        checking = true;
        fetcher = std::make_unique<Fetcher> (*this);

        if (fetcher->startThread (juce::Thread::Priority::low))
            return;

        checking = false;
        const juce::ScopedLock sl (lock);
        lastError = "Could not start the update check.";
    }

    void Service::takeCachedFeed (const juce::var& feedCache)
    {
        const auto candidate = feedCache.getProperty ("feed", {});
        const auto fetchedAt = jsonInt64 (feedCache.getProperty ("fetchedAt", 0));

        if (! isValidFeed (candidate))
            return;

        const juce::ScopedLock sl (lock);

        if (fetchedAt > feedFetchedAt)
        {
            feed = candidate;
            feedFetchedAt = fetchedAt;
        }
    }

    void Service::deliverResult (const juce::var& newFeed, const juce::String& error, juce::int64 time)
    {
        {
            const juce::ScopedLock sl (lock);
            pendingFeed = newFeed;
            pendingError = error;
            pendingFetchedAt = time;
            hasPending = true;
        }

        triggerAsyncUpdate();
    }

    void Service::handleAsyncUpdate()
    {
        {
            const juce::ScopedLock sl (lock);

            if (! hasPending)
                return;

            hasPending = false;
            lastError = pendingError;

            if (pendingError.isEmpty() && isValidFeed (pendingFeed))
            {
                feed = pendingFeed;
                feedFetchedAt = pendingFetchedAt;
            }

            pendingFeed = juce::var();
        }

        checking = false;

        // GCC mistakes the list's iterator bookkeeping for a dangling pointer.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
        listeners.call ([] (Listener& l) {
            l.updateStateChanged();
        });
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    ReleaseInfo Service::getAvailableUpdate (const juce::String& productKey, const juce::String& installedVersion)
    {
        ReleaseInfo release;

        {
            const juce::ScopedLock sl (lock);
            release = parseRelease (feed, productKey, getPlatformKey());
        }

        return selectOffer (release, installedVersion,
                            [&productKey] (const juce::String& version) {
                                return isVersionSkipped (productKey, version);
                            });
    }

    ReleaseInfo Service::getLatestRelease (const juce::String& productKey)
    {
        const juce::ScopedLock sl (lock);
        return parseRelease (feed, productKey, getPlatformKey());
    }

    juce::String Service::getLastError() const
    {
        const juce::ScopedLock sl (lock);
        return lastError;
    }
}
