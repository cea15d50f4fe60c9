#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UpdateFiles.h"
#include "update/UpdateService.h"
#include "update/support/ChildRunner.h"
#include "update/support/FeedServer.h"
#include "update/support/UpdateSandbox.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace ksupdate;
using namespace velmora::test::updatecore;
using velmora::test::pumpMessages;

namespace
{
    double millisecondsSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

    // Child: takes the lock of the given folder, reports its process id in the file
    // "holder-ready" there, then holds the lock until it is killed.
    int holdLock (int argc, char** argv)
    {
        if (argc < 2)
            return 2;

        const juce::File folder (juce::String::fromUTF8 (argv[1]));
        const ScopedStateLock holder (folder, 20000, {});

        if (! holder.isLocked())
            return 3;

        folder.getChildFile ("holder-ready").replaceWithText (juce::String ((int) ::getpid()));

        for (;;)
            juce::Thread::sleep (1000);
    }

    VELMORA_CHILD_MODE ("update-core-hold-lock", holdLock)

    /** Another process of this user that holds the update folder's lock, and can be
        stopped as a debugger would stop it.
    */
    class LockHoldingProcess
    {
    public:
        explicit LockHoldingProcess (const juce::File& folder)
            : ready (folder.getChildFile ("holder-ready")),
              child (startChild ("update-core-hold-lock", { folder.getFullPathName() }))
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;

            while (child != nullptr && ready.loadFileAsString().getIntValue() <= 0
                   && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (5);

            pid = ready.loadFileAsString().getIntValue();
        }

        ~LockHoldingProcess() { release(); }

        bool isHolding() const { return pid > 0; }

        void stop() { ::kill (pid, SIGSTOP); }

        /** Ends the process (stopped or not), which releases the lock. */
        void release()
        {
            if (child != nullptr)
            {
                child->kill();
                child->waitForProcessToFinish (10000);
                child.reset();
                ready.deleteFile();
            }
        }

    private:
        juce::File ready;
        std::unique_ptr<juce::ChildProcess> child;
        int pid = 0;
    };

    struct CountingListener : Service::Listener
    {
        void updateStateChanged() override { ++results; }
        int results = 0;
    };
}

TEST (UpdateFilesLock, OrdersTheThreadsOfOneProcessAndLetsAHolderEnterAgain)
{
    // flock alone would not order threads that share the process's lock file; each
    // thread here makes read-modify-write cycles of one counter file.
    UpdateSandbox sandbox;
    const auto folder = getUpdateFolder();
    const auto counter = folder.getChildFile ("counter");
    counter.replaceWithText ("0");

    constexpr int threads = 6, cyclesEach = 150;
    std::atomic<int> notLocked { 0 };
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back ([&] {
            for (int i = 0; i < cyclesEach; ++i)
            {
                const ScopedStateLock holder (folder, 20000, {});
                const ScopedStateLock again (folder, 0, {});   // the holder's thread enters at once

                if (! holder.isLocked() || ! again.isLocked())
                {
                    ++notLocked;
                    continue;
                }

                const auto value = counter.loadFileAsString().getIntValue();
                std::this_thread::yield();
                counter.replaceWithText (juce::String (value + 1));
            }
        });
    }

    for (auto& w : workers)
        w.join();

    EXPECT_EQ (notLocked.load(), 0);
    EXPECT_EQ (counter.loadFileAsString().getIntValue(), threads * cyclesEach);

    // The lock file is a private regular file in the update folder.
    struct stat info
    {
    };
    ASSERT_EQ (::lstat (folder.getChildFile (".lock").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISREG (info.st_mode));
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_EQ (info.st_uid, ::geteuid());
}

TEST (UpdateFilesLock, ALockFileThatIsNoRegularFileOfOursFailsClosedAtOnce)
{
    const bool root = ::geteuid() == 0;

    const struct
    {
        const char* name;
        std::function<bool (const juce::File&)> make;
        bool needsRoot;
    } cases[] = {
        { "a directory", [] (const juce::File& f) {
             return f.createDirectory().wasOk();
         },
          false },
        { "a FIFO", [] (const juce::File& f) {
             return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0;
         },
          false },
        { "a link to a file", [] (const juce::File& f) {
             return f.getSiblingFile ("elsewhere").replaceWithText ("")
                 && ::symlink ("elsewhere", f.getFullPathName().toRawUTF8()) == 0;
         },
          false },
        { "a link to nothing", [] (const juce::File& f) {
             return ::symlink ("missing", f.getFullPathName().toRawUTF8()) == 0;
         },
          false },
        { "another account's file", [] (const juce::File& f) {
             return f.replaceWithText ("") && ::chown (f.getFullPathName().toRawUTF8(), 65534, 65534) == 0;
         },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.needsRoot && ! root)
            continue;

        UpdateSandbox sandbox;
        const juce::String state (R"({ "enabled": false, "skipped": { "a/other": "1.0" } })");
        sandbox.write (sandbox.stateFile(), state);
        ASSERT_TRUE (c.make (sandbox.folder.getChildFile (".lock")));

        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_FALSE (ScopedStateLock (sandbox.folder, 5000, {}).isLocked());
        EXPECT_LT (millisecondsSince (start), 1000.0);   // refused, not waited for

        // Unlocked, the files read as unreadable: no value of theirs is trusted.
        EXPECT_TRUE (isUpdateCheckEnabled());
        EXPECT_TRUE (readFeedCache().isVoid());

        // A skip is kept in memory and honoured here, and the file is left alone...
        skipVersion ("arvelle/velmora", "1.3.0");
        EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
        EXPECT_EQ (sandbox.stateFile().loadFileAsString(), state);

        // ...until the lock can be taken again: then the next access writes it.
        ASSERT_TRUE (sandbox.folder.getChildFile (".lock").deleteRecursively (false));
        EXPECT_FALSE (isUpdateCheckEnabled());
        const auto written = parseJsonText (sandbox.stateFile().loadFileAsString());
        EXPECT_EQ (keysOf (written["skipped"]), juce::StringArray ({ "a/other", "arvelle/velmora" }));
    }
}

TEST (UpdateFilesLock, AStoppedHolderCostsTheMessageThreadABoundedWaitAndTheSkipLandsLater)
{
    FeedServer server ([] (const FeedServer::Request&) {
        return FeedServer::ok (feedText ("1.4.0").toStdString());
    });
    UpdateSandbox sandbox (server.getUrl());
    const juce::String state (R"({ "skipped": { "a/other": "1.0" } })");
    sandbox.write (sandbox.stateFile(), state);
    EXPECT_TRUE (isUpdateCheckEnabled());   // the lock was free a moment ago

    LockHoldingProcess holder (sandbox.folder);
    ASSERT_TRUE (holder.isHolding());
    holder.stop();

    // One read: it waits its bound, then reads as an unreadable file.
    auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (readFeedCache().isVoid());
    const auto firstRead = millisecondsSince (start);
    EXPECT_GE (firstRead, ScopedStateLock::briefWaitMs * 0.9);
    EXPECT_LT (firstRead, 3000.0);

    // An editor opening: every file access of the service on the message thread. No
    // check starts, since whether one is due cannot be known.
    start = juce::Time::getMillisecondCounterHiRes();

    {
        auto service = Service::getShared();
        service->checkForUpdatesIfDue();
        EXPECT_FALSE (service->getAvailableUpdate ("arvelle/velmora", "1.2.0").isValid());
    }

    const auto opening = millisecondsSince (start);
    EXPECT_LT (opening, 3000.0);
    pumpMessages (300);
    EXPECT_EQ (server.getRequestCount(), 0);

    // A skip meanwhile is honoured at once, but waits in memory.
    start = juce::Time::getMillisecondCounterHiRes();
    skipVersion ("arvelle/velmora", "1.3.0");
    const auto skip = millisecondsSince (start);
    EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    EXPECT_EQ (sandbox.stateFile().loadFileAsString(), state);

    std::cout << "[ figures  ] lock held by a stopped process: first read " << juce::String (firstRead, 0)
              << " ms, editor opening " << juce::String (opening, 0) << " ms, skip " << juce::String (skip, 0)
              << " ms" << std::endl;

    // Released: the next access writes the skip, keeping the other product.
    holder.release();
    EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    const auto written = parseJsonText (sandbox.stateFile().loadFileAsString());
    EXPECT_EQ (keysOf (written["skipped"]), juce::StringArray ({ "a/other", "arvelle/velmora" }));
    EXPECT_EQ (written["skipped"]["arvelle/velmora"].toString(), "1.3.0");
}

TEST (UpdateFilesLock, AFetchWaitingForAStuckLockEndsWithItsService)
{
    std::atomic<bool> holderReady { false };

    // The answer comes once another process holds the lock, so the fetch thread then
    // waits for it to record the attempt.
    FeedServer server ([&] (const FeedServer::Request&) {
        for (int i = 0; i < 4000 && ! holderReady; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        return FeedServer::ok (feedText ("1.4.0").toStdString());
    });

    UpdateSandbox sandbox (server.getUrl());
    CountingListener listener;
    auto service = Service::getShared();
    service->addListener (&listener);
    service->checkForUpdatesIfDue();
    ASSERT_TRUE (pumpMessages (5000, [&] {
        return server.getRequestCount() == 1;
    }));

    LockHoldingProcess holder (sandbox.folder);
    ASSERT_TRUE (holder.isHolding());
    holder.stop();
    holderReady = true;
    juce::Thread::sleep (700);   // answered and parsed: the thread now waits for the lock

    const auto start = juce::Time::getMillisecondCounterHiRes();
    service->removeListener (&listener);
    service.reset();
    const auto elapsed = millisecondsSince (start);

    std::cout << "[ figures  ] service destroyed while its fetch waited for a stuck lock: " << juce::String (elapsed, 0)
              << " ms" << std::endl;
    EXPECT_LT (elapsed, 3000.0);   // far from the 10 s join, let alone the fetch thread's own wait
    pumpMessages (200);
    EXPECT_EQ (listener.results, 0);
    EXPECT_FALSE (sandbox.feedFile().exists());
}

TEST (UpdateFilesLock, AHolderAskingForAnotherFolderIsRefusedNotToldItHoldsIt)
{
    UpdateSandbox first, second;
    first.folder.createDirectory();
    second.folder.createDirectory();

    const ScopedStateLock holder (first.folder, 5000, {});
    ASSERT_TRUE (holder.isLocked());

    {
        const ScopedStateLock other (second.folder, 0, {});
        EXPECT_FALSE (other.isLocked());

        // The first folder's lock is still held, and entered again.
        const ScopedStateLock again (first.folder, 0, {});
        EXPECT_TRUE (again.isLocked());
    }

    // So is the message thread's kind of holder.
    const ScopedStateLock otherBrief (second.folder);
    EXPECT_FALSE (otherBrief.isLocked());
    const ScopedStateLock againBrief (first.folder);
    EXPECT_TRUE (againBrief.isLocked());
}
