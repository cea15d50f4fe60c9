#include <gtest/gtest.h>

#include "update/FileAccess.h"
#include "update/FilePlace.h"
#include "update/SafeJson.h"
#include "update/UpdateFiles.h"
#include "update/support/ChildRunner.h"
#include "update/support/UpdateSandbox.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ksupdate;
using namespace velmora::test::updatecore;

namespace
{
    void waitUntil (juce::int64 startAt)
    {
        while (juce::Time::currentTimeMillis() < startAt)
            juce::Thread::yield();
    }

    // Child: skips versions 1.0.0 .. 1.0.<count-1> of one product, one skip after the
    // other, starting at the given time (so that all children start together).
    int skipMany (int argc, char** argv)
    {
        if (argc < 4)
            return 2;

        const juce::String product (argv[1]);
        const auto count = juce::String (argv[2]).getIntValue();
        waitUntil (juce::String (argv[3]).getLargeIntValue());

        for (int i = 0; i < count; ++i)
            skipVersion (product, "1.0." + juce::String (i));

        return 0;
    }

    VELMORA_CHILD_MODE ("update-core-skip-many", skipMany)

    // Child: rewrites state.json and feed.json (as the fetch thread does) until killed.
    int rewriteForever (int, char**)
    {
        const auto feed = juce::JSON::parse (feedText ("1.3.0"));
        auto* products = feed["products"].getDynamicObject();
        const auto entry = products->getProperty ("arvelle/velmora");
        entry.getDynamicObject()->setProperty ("notes", juce::Array<juce::var> { juce::String::repeatedString ("Better air. ", 40) });

        // A feed of some size, so writes take a while, with no more keys than the readers take.
        for (int i = 0; i < 500; ++i)
            products->setProperty ("maker/product-" + juce::String (i), entry);

        for (juce::int64 i = 0;; ++i)
        {
            skipVersion ("arvelle/velmora", "1.0." + juce::String (i));
            recordFetchAttempt (juce::Time::currentTimeMillis(), feed, [] {
                return false;
            });
        }
    }

    VELMORA_CHILD_MODE ("update-core-rewrite-forever", rewriteForever)

    // Child: skips version 1.0 of the products <prefix>-0 .. <prefix>-<count-1>, one after
    // the other, starting at the given time. Every skip adds its own key, so each lost
    // read-modify-write cycle shows as a missing product.
    int skipDistinct (int argc, char** argv)
    {
        if (argc < 4)
            return 2;

        const juce::String prefix (argv[1]);
        const auto count = juce::String (argv[2]).getIntValue();
        waitUntil (juce::String (argv[3]).getLargeIntValue());

        for (int i = 0; i < count; ++i)
            skipVersion (prefix + "-" + juce::String (i), "1.0");

        // A skip that found the lock busy for too long waits in memory: write it now.
        return readState()["skipped"].getDynamicObject() != nullptr ? 0 : 4;
    }

    VELMORA_CHILD_MODE ("update-core-skip-distinct", skipDistinct)

    using Step = FilePlace::Step;

    /** The exit code of a writer that stopped before a step. */
    constexpr int stoppedBeforeStep = 42;

    int stepToStopBefore = -1, refusedSteps = 0, refusal = 0;

    /** Has this process's writers stop at once (as if killed) before the given step of a
        replacement, or -1 for none, and the system refuse the steps of the given mask
        (1 << step) with the given errno. The arguments are texts, as a child gets them.
    */
    void takeStepsAs (const char* stop, const char* refused, const char* error)
    {
        stepToStopBefore = juce::String (stop).getIntValue();
        refusedSteps = juce::String (refused).getIntValue();
        refusal = juce::String (error).getIntValue();

        FilePlace::beforeStep = [] (Step step) {
            if ((int) step == stepToStopBefore)
                ::_exit (stoppedBeforeStep);

            return (refusedSteps & (1 << (int) step)) != 0 ? refusal : 0;
        };
    }

    int stepMask (std::initializer_list<Step> steps)
    {
        int bits = 0;

        for (const auto step : steps)
            bits |= 1 << (int) step;

        return bits;
    }

    // Child: skips a version of "arvelle/velmora", with the steps taken as takeStepsAs
    // says (stop, refused, errno).
    int skipStoppedBeforeStep (int argc, char** argv)
    {
        if (argc < 4)
            return 2;

        takeStepsAs (argv[1], argv[2], argv[3]);
        skipVersion ("arvelle/velmora", "1.3.0");
        return 0;
    }

    VELMORA_CHILD_MODE ("update-core-skip-stopped-before-step", skipStoppedBeforeStep)

    // Child: skips a version of one product, then reads the state the given number of
    // times, as a badge asks again and again while the skip waits; the system refuses the
    // steps of the mask given next, if any, with the errno after it.
    int skipThenRead (int argc, char** argv)
    {
        if (argc < 2)
            return 2;

        if (argc >= 4)
            takeStepsAs ("-1", argv[2], argv[3]);

        skipVersion ("arvelle/velmora", "1.3.0");

        for (int i = juce::String (argv[1]).getIntValue(); --i >= 0;)
            isUpdateCheckEnabled();

        return isVersionSkipped ("arvelle/velmora", "1.3.0") ? 0 : 3;
    }

    VELMORA_CHILD_MODE ("update-core-skip-then-read", skipThenRead)

    constexpr uid_t otherAccount = 65534;   // "nobody"

    // Child (as root): becomes the other account for good, then runs the given helper
    // mode of the given copy of the test binary (one that account can reach) in a fresh
    // process image, from a working folder it can enter.
    int asOtherAccount (int argc, char** argv)
    {
        if (argc < 3)
            return 2;

        if (::setgroups (0, nullptr) != 0 || ::setgid (otherAccount) != 0 || ::setuid (otherAccount) != 0
            || ::geteuid() != otherAccount || ::chdir ("/") != 0)
            return 5;

        const std::string program (argv[1]);
        const auto mode = "--child-mode=" + std::string (argv[2]);
        std::vector<char*> args { const_cast<char*> (program.c_str()), const_cast<char*> (mode.c_str()) };

        for (int i = 3; i < argc; ++i)
            args.push_back (argv[i]);

        args.push_back (nullptr);
        ::execv (program.c_str(), args.data());
        return 6;
    }

    VELMORA_CHILD_MODE ("update-core-as-other-account", asOtherAccount)

    constexpr int noPrivateMounts = 77;

    // Child (as root): in a private mount namespace with its own empty /var/tmp, puts a
    // hostile entry where JUCE's InterProcessLock keeps "KestrinUpdatesState", then runs
    // processes of the other account that each skip many products (running the given copy
    // of the test binary). Nothing outside this process tree sees the entry. Returns 0 when
    // every helper finished in time.
    int skipBesideTheOldLockPath (int argc, char** argv)
    {
        if (argc < 6)
            return 2;

        if (::unshare (CLONE_NEWNS) != 0
            || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount ("tmpfs", "/var/tmp", "tmpfs", 0, "mode=1777,size=4m") != 0)
            return noPrivateMounts;

        const juce::String kind (argv[1]);
        const auto processes = juce::String (argv[2]).getIntValue();
        const juce::String skipsEach (argv[3]);
        const juce::String startAt (argv[4]);
        const juce::String program (argv[5]);
        const char* oldLock = "/var/tmp/KestrinUpdatesState";

        if (kind == "directory")
        {
            ::mkdir (oldLock, 0755);
        }
        else if (kind == "file" || kind == "locked")
        {
            // Made by this account (root); "locked" opens it to all and holds a write
            // lock on it, as a process of another account would.
            const int fd = ::open (oldLock, O_RDWR | O_CREAT, 0644);

            if (kind == "locked")
            {
                ::fchmod (fd, 0666);
                struct flock lock
                {
                };
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;

                if (::fcntl (fd, F_SETLK, &lock) != 0)
                    return 7;
            }
        }

        std::vector<std::unique_ptr<juce::ChildProcess>> helpers;

        for (int p = 0; p < processes; ++p)
            helpers.push_back (velmora::test::updatecore::startChild ("update-core-as-other-account",
                                                                      { program, "update-core-skip-distinct", "maker/p" + juce::String (p), skipsEach, startAt }));

        int failures = 0;

        for (auto& helper : helpers)
        {
            if (helper == nullptr || ! helper->waitForProcessToFinish (60000))
            {
                ++failures;

                if (helper != nullptr)
                    helper->kill();
            }
            else if (helper->getExitCode() != 0)
            {
                ++failures;
            }
        }

        return failures == 0 ? 0 : 10 + failures;
    }

    VELMORA_CHILD_MODE ("update-core-skip-beside-old-lock-path", skipBesideTheOldLockPath)

    /** A copy of the running test binary that any account can run, in a folder of its own
        in the temporary folder (made with mkdtemp, then opened to all for reading), removed
        with the object. The build tree may lie where another account cannot enter, such as
        a home folder of mode 0700; the binary needs nothing else from it.
    */
    class ExecutableCopyForAllAccounts
    {
    public:
        ExecutableCopyForAllAccounts()
        {
            auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-helper-XXXXXX")
                            .getFullPathName()
                            .toStdString();

            if (::mkdtemp (path.data()) == nullptr)
                return;

            folder = juce::File (path);
            const auto copy = folder.getChildFile ("velmora_tests");

            if (::chmod (path.c_str(), 0755) == 0
                && juce::File (velmora::test::currentExecutablePath()).copyFileTo (copy)
                && ::chmod (copy.getFullPathName().toRawUTF8(), 0755) == 0)
                program = copy;
        }

        ~ExecutableCopyForAllAccounts()
        {
            if (folder != juce::File())
                folder.deleteRecursively();
        }

        /** The copy, or no file when it could not be made. */
        juce::File program;

    private:
        juce::File folder;
    };

    /** The names of our temporaries of the two update files in the folder. */
    juce::StringArray temporariesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*"))
            if (isTemporaryNameOf (f.getFileName(), folder.getChildFile ("state.json"))
                || isTemporaryNameOf (f.getFileName(), folder.getChildFile ("feed.json")))
                names.add (f.getFileName());

        return names;
    }

    /** Tells when temporaries of feed.json (the larger file, so the longer write) are
        created in a folder.
    */
    class TemporaryWatch
    {
    public:
        explicit TemporaryWatch (const juce::File& folderToWatch)
            : folder (folderToWatch), fd (::inotify_init1 (IN_CLOEXEC | IN_NONBLOCK))
        {
            folder.createDirectory();
            ::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_CREATE);
        }

        ~TemporaryWatch() { ::close (fd); }

        /** Waits until the given number of temporaries has been created. */
        bool waitForCreations (int count, int timeoutMs)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
            alignas (inotify_event) char buffer[4096];

            while (count > 0 && juce::Time::getMillisecondCounter() < deadline)
            {
                pollfd p { fd, POLLIN, 0 };

                if (::poll (&p, 1, 100) <= 0)
                    continue;

                const auto length = ::read (fd, buffer, sizeof (buffer));

                for (ssize_t offset = 0; offset < length;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                    const auto name = juce::String (event->len > 0 ? event->name : "");

                    if (isTemporaryNameOf (name, folder.getChildFile ("feed.json")))
                        --count;

                    offset += (ssize_t) (sizeof (inotify_event) + event->len);
                }
            }

            return count <= 0;
        }

    private:
        juce::File folder;
        int fd;
    };
}

TEST (UpdateFilesProcesses, ConcurrentSkipsOfSeveralProcessesAreAllKept)
{
    // Without the inter-process lock, read-modify-write cycles of the processes overlap
    // and lose each other's products.
    UpdateSandbox sandbox;
    constexpr int processes = 6, skipsEach = 60;
    const auto startAt = juce::Time::currentTimeMillis() + 500;

    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    for (int p = 0; p < processes; ++p)
    {
        children.push_back (startChild ("update-core-skip-many",
                                        { "maker/product-" + juce::String (p), juce::String (skipsEach), juce::String (startAt) }));
        ASSERT_NE (children.back(), nullptr);
    }

    for (auto& child : children)
    {
        ASSERT_TRUE (child->waitForProcessToFinish (120000));
        EXPECT_EQ (child->getExitCode(), 0u);
    }

    const auto state = parseJsonText (sandbox.stateFile().loadFileAsString());
    ASSERT_TRUE (isJsonObject (state));
    EXPECT_EQ (keysOf (state), juce::StringArray ({ "skipped" }));
    EXPECT_EQ (keysOf (state["skipped"]).size(), processes);

    for (int p = 0; p < processes; ++p)
        EXPECT_EQ (state["skipped"][juce::Identifier ("maker/product-" + juce::String (p))].toString(), "1.0." + juce::String (skipsEach - 1)) << p;
}

TEST (UpdateFilesProcesses, WritersKilledMidWriteNeverLeaveABrokenFile)
{
    // Writers are killed at random moments of their cycles, and, every other round, just
    // as they create a temporary file (after a random number of writes): the temporary
    // they leave shows that they died in the middle of a write. On a busy machine more
    // rounds may be needed until a few kills land there.
    UpdateSandbox sandbox;
    juce::Random random (12345);
    constexpr int killsMidWriteWanted = 3;
    int rounds = 0, killedMidWrite = 0, mostTemporaries = 0;

    for (int round = 0; round < 150 && (round < 30 || killedMidWrite < killsMidWriteWanted); ++round, ++rounds)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const auto stateBefore = sandbox.stateFile().loadFileAsString();
        const auto temporariesBefore = temporariesIn (sandbox.folder);
        TemporaryWatch watch (sandbox.folder);
        auto child = startChild ("update-core-rewrite-forever");
        ASSERT_NE (child, nullptr);

        if (round % 2 == 1)
        {
            EXPECT_TRUE (watch.waitForCreations (1 + random.nextInt (6), 20000));
        }
        else
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;

            while (sandbox.stateFile().loadFileAsString() == stateBefore && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (1);

            juce::Thread::sleep (random.nextInt (40));
        }

        ASSERT_TRUE (child->kill());   // SIGKILL
        ASSERT_TRUE (child->waitForProcessToFinish (10000));

        // A temporary that was not there before the round is the killed writer's own.
        const auto temporaries = temporariesIn (sandbox.folder);

        for (const auto& name : temporaries)
            if (! temporariesBefore.contains (name))
                ++killedMidWrite;

        // Each writer removes the temporaries that killed writers left of its target
        // before it makes its own: at most one per file is ever left.
        mostTemporaries = juce::jmax (mostTemporaries, temporaries.size());

        for (const auto& file : { sandbox.stateFile(), sandbox.feedFile() })
        {
            if (file.exists())
            {
                EXPECT_TRUE (isJsonObject (parseJsonText (file.loadFileAsString()))) << file.getFileName();
            }
        }
    }

    std::cout << "[ figures  ] " << killedMidWrite << " of " << rounds << " writers killed with a temporary file open" << std::endl;
    EXPECT_GE (killedMidWrite, killsMidWriteWanted);
    EXPECT_LE (mostTemporaries, 2);
    EXPECT_TRUE (sandbox.stateFile().existsAsFile());
    EXPECT_TRUE (sandbox.feedFile().existsAsFile());

    // A process that dies holding the lock releases it: a normal writer still gets
    // through, and writing both files removes what the last killed writer left.
    EXPECT_EQ (runChild ("update-core-skip-many", { "maker/after", "1", "0" }, 20000), 0);
    EXPECT_EQ (readState()["skipped"]["maker/after"].toString(), "1.0.0");
    EXPECT_TRUE (recordFetchAttempt (juce::Time::currentTimeMillis(), {}, [] {
        return false;
    }));
    EXPECT_EQ (temporariesIn (sandbox.folder), juce::StringArray());
}

TEST (UpdateFilesProcesses, AnotherAccountsConcurrentSkipsAreAllKeptWhateverStandsAtTheOldLockPath)
{
    // Processes of an account other than the one that made (or holds) JUCE's shared
    // lock file in /var/tmp: the update folder's own lock orders them all the same.
    if (::geteuid() != 0)
        GTEST_SKIP() << "running helpers as another account needs root";

    constexpr int processes = 4, skipsEach = 100;
    const ExecutableCopyForAllAccounts helperProgram;
    ASSERT_TRUE (helperProgram.program.existsAsFile());

    for (const char* kind : { "absent", "file", "directory", "locked" })
    {
        SCOPED_TRACE (kind);
        UpdateSandbox sandbox;
        ASSERT_TRUE (sandbox.folder.createDirectory());
        ASSERT_EQ (::chown (sandbox.folder.getFullPathName().toRawUTF8(), otherAccount, otherAccount), 0);

        const auto startAt = juce::Time::currentTimeMillis() + 1000;
        const auto result = runChild ("update-core-skip-beside-old-lock-path",
                                      { kind, juce::String (processes), juce::String (skipsEach), juce::String (startAt),
                                        helperProgram.program.getFullPathName() },
                                      120000);

        if (result == noPrivateMounts)
            GTEST_SKIP() << "no private mount namespace for a private /var/tmp";

        EXPECT_EQ (result, 0);

        const auto skipped = parseJsonText (sandbox.stateFile().loadFileAsString())["skipped"];
        const auto kept = keysOf (skipped).size();
        std::cout << "[ figures  ] old lock path " << kind << ": " << (processes * skipsEach - kept) << " of "
                  << processes * skipsEach << " skips of another account lost" << std::endl;
        EXPECT_EQ (kept, processes * skipsEach);

        // The helpers really ran as the other account: they made the files.
        struct stat info
        {
        };
        ASSERT_EQ (::stat (sandbox.stateFile().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, otherAccount);
        ASSERT_EQ (::stat (sandbox.folder.getChildFile (".lock").getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, otherAccount);
    }
}

TEST (UpdateFilesProcesses, AStateFileTheUserMayNotReadIsKeptBesideTheSkip)
{
    // A state.json without read permission for its user reads as missing; the skip
    // replaces it, as it would any file that cannot be read, but keeps it beside it first.
    UpdateSandbox sandbox;
    ASSERT_TRUE (sandbox.folder.createDirectory());
    const std::string written = "{ \"enabled\": false, \"mine\": true }";
    const auto path = sandbox.stateFile().getFullPathName();
    ASSERT_TRUE (sandbox.stateFile().replaceWithData (written.data(), written.size()));
    ASSERT_EQ (::chmod (path.toRawUTF8(), 0), 0);

    // Root reads whatever it likes: the skip then runs as another account, which owns the
    // folder and the file.
    if (::geteuid() == 0)
    {
        const ExecutableCopyForAllAccounts helperProgram;
        ASSERT_TRUE (helperProgram.program.existsAsFile());
        ASSERT_EQ (::chown (sandbox.folder.getFullPathName().toRawUTF8(), otherAccount, otherAccount), 0);
        ASSERT_EQ (::chown (path.toRawUTF8(), otherAccount, otherAccount), 0);

        EXPECT_EQ (runChild ("update-core-as-other-account",
                             { helperProgram.program.getFullPathName(), "update-core-skip-distinct", "maker/p", "1",
                               juce::String (juce::Time::currentTimeMillis()) }),
                   0);
    }
    else
    {
        skipVersion ("maker/p-0", "1.0");
    }

    const auto kept = sandbox.folder.findChildFiles (juce::File::findFiles, false, "state.json.kept-*");
    ASSERT_EQ (kept.size(), 1);
    ::chmod (kept[0].getFullPathName().toRawUTF8(), 0600);
    EXPECT_EQ (kept[0].loadFileAsString().toStdString(), written);

    const auto state = parseJsonText (sandbox.stateFile().loadFileAsString());
    EXPECT_EQ (keysOf (state), juce::StringArray ({ "skipped" }));
    EXPECT_EQ (state["skipped"]["maker/p-0"].toString(), "1.0");
}

TEST (UpdateFilesProcesses, AWriterStoppedBeforeAnyStepOfASkipLeavesTheUsersBytesWhole)
{
    // A writer dies between two steps of a skip. At every moment the user's old bytes
    // stand under state.json or under a kept name (never only under a temporary's name,
    // which the next writer removes), and state.json reads as before the skip or as after
    // it: the opt-out holds, also through the next skip.
    const std::string readInPart = "{ \"enabled\": false, \"note\": \"caf\xe9\" }";   // Latin-1: kept
    const std::string whole = "{ \"enabled\": false, \"note\": \"mine\" }";

    const struct
    {
        const char* what;
        std::string state;
        int refused;   // a mask of steps the system refuses
        int error;
        std::vector<Step> steps;   // those taken, in order
        bool replaced;
    } cases[] = {
        { "kept through a swap of names", readInPart, 0, 0,
          { Step::writeTemporary, Step::nameNewTextKept, Step::swapNames, Step::syncFolder }, true },
        { "kept through a swap, the link refused (another account's file)", readInPart, stepMask ({ Step::linkOldKept }), EPERM,
          { Step::writeTemporary, Step::nameNewTextKept, Step::swapNames, Step::syncFolder }, true },
        { "kept through a second name, where no names swap", readInPart, stepMask ({ Step::swapNames }), EINVAL,
          { Step::writeTemporary, Step::nameNewTextKept, Step::linkOldKept, Step::renameOver, Step::syncFolder }, true },
        { "nothing to keep", whole, 0, 0, { Step::writeTemporary, Step::renameOver, Step::syncFolder }, true },
        { "the swap refused (another account's file in a sticky folder)", readInPart, stepMask ({ Step::swapNames }), EPERM,
          { Step::writeTemporary, Step::nameNewTextKept }, false },
        { "kept through a copy, where neither names swap nor second names are made", readInPart,
          stepMask ({ Step::swapNames, Step::linkOldKept }), EINVAL,
          { Step::writeTemporary, Step::nameNewTextKept, Step::linkOldKept, Step::copyOldBytes, Step::nameCopyKept,
            Step::renameOver, Step::syncFolder },
          true },
        { "neither a swap, a second name nor a copy", readInPart,
          stepMask ({ Step::swapNames, Step::linkOldKept, Step::copyOldBytes }), EINVAL,
          { Step::writeTemporary, Step::nameNewTextKept }, false },
    };

    for (const auto& c : cases)
    {
        auto stops = c.steps;
        stops.push_back ((Step) -1);   // not stopped

        for (const auto stop : stops)
        {
            SCOPED_TRACE (juce::String (c.what) + ", stopped before step " + juce::String ((int) stop));
            UpdateSandbox sandbox;
            sandbox.folder.createDirectory();
            ASSERT_TRUE (sandbox.stateFile().replaceWithData (c.state.data(), c.state.size()));
            ASSERT_EQ (::chmod (sandbox.stateFile().getFullPathName().toRawUTF8(), 0600), 0);

            const bool stopped = (int) stop >= 0;
            EXPECT_EQ (runChild ("update-core-skip-stopped-before-step",
                                 { juce::String ((int) stop), juce::String (c.refused), juce::String (c.error) }),
                       stopped ? stoppedBeforeStep : 0);

            // What stands: state.json, as before the skip or as after it; the old bytes
            // there or under a kept name, as private as they were (a file read whole needs
            // none: the new one holds all it held).
            const auto now = bytesOf (sandbox.stateFile());
            const auto keptOld = [&] {
                const auto kept = keptFilesOf (sandbox.stateFile());
                return std::any_of (kept.begin(), kept.end(), [&] (const juce::File& f) {
                    struct stat info
                    {
                    };
                    return bytesOf (f) == c.state && ::stat (f.getFullPathName().toRawUTF8(), &info) == 0
                        && (info.st_mode & 0777) == 0600;
                });
            };

            ASSERT_TRUE (sandbox.stateFile().existsAsFile());

            if (now != c.state)
            {
                const auto state = parseJsonFileData (now.data(), now.size());
                EXPECT_EQ (state["skipped"]["arvelle/velmora"].toString(), "1.3.0");
                EXPECT_TRUE (c.state == whole ? state["note"] == "mine" : keptOld());
            }

            // What another process reads.
            EXPECT_FALSE (isUpdateCheckEnabled());
            EXPECT_EQ (isVersionSkipped ("arvelle/velmora", "1.3.0"), now != c.state);

            if (! stopped)
            {
                EXPECT_EQ (now != c.state, c.replaced);
                EXPECT_EQ (keptFilesOf (sandbox.stateFile()).size(), c.replaced && c.state == readInPart ? 1 : 0);
                EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());
            }

            // One more skip, which runs to its end: the opt-out and the old bytes stay, and
            // nothing the stopped writer left remains but kept names.
            skipVersion ("maker/other", "2.0");
            EXPECT_FALSE (isUpdateCheckEnabled());
            EXPECT_TRUE (isVersionSkipped ("maker/other", "2.0"));
            EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());

            EXPECT_EQ (keptOld(), c.state == readInPart);
        }
    }
}

TEST (UpdateFilesProcesses, ASkipRefusedInAStickyFolderLeavesNoKeptNamesBehind)
{
    // A shared update folder with the sticky bit, holding another account's state.json
    // that everyone may read and write but that does not read whole. Replacing it is
    // refused; the skip waits, and every read retries it. No retry may add a kept name:
    // where names swap or a copy is made, none is left; where the old file gets a second
    // name, the one name that cannot be given up again (the file is another account's)
    // serves every retry.
    if (::geteuid() != 0)
        GTEST_SKIP() << "running helpers as another account needs root";

    const ExecutableCopyForAllAccounts helperProgram;
    ASSERT_TRUE (helperProgram.program.existsAsFile());

    const struct
    {
        const char* what;
        int refused;   // a mask of steps the system refuses, with EINVAL
        int mostKept;
    } cases[] = {
        { "names swap", 0, 0 },
        { "no names swap (NFS, FUSE)", stepMask ({ Step::swapNames }), 1 },
        { "no names swap and no second names (FAT, exFAT)", stepMask ({ Step::swapNames, Step::linkOldKept }), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UpdateSandbox sandbox;
        ASSERT_TRUE (sandbox.folder.createDirectory());
        ASSERT_EQ (::chmod (sandbox.folder.getFullPathName().toRawUTF8(), 01777), 0);

        const std::string written = "{ \"enabled\": false, \"note\": \"caf\xe9\" }";   // Latin-1: read in part
        const auto path = sandbox.stateFile().getFullPathName();
        ASSERT_TRUE (sandbox.stateFile().replaceWithData (written.data(), written.size()));
        ASSERT_EQ (::chmod (path.toRawUTF8(), 0666), 0);

        constexpr int reads = 50;
        EXPECT_EQ (runChild ("update-core-as-other-account",
                             { helperProgram.program.getFullPathName(), "update-core-skip-then-read", juce::String (reads),
                               juce::String (c.refused), juce::String (EINVAL) }),
                   0);

        const auto kept = keptFilesOf (sandbox.stateFile());
        std::cout << "[ figures  ] sticky folder, " << c.what << ": " << kept.size() << " kept names after one skip and "
                  << reads << " reads" << std::endl;
        EXPECT_LE (kept.size(), c.mostKept);

        for (const auto& file : kept)
            EXPECT_EQ (bytesOf (file), written);

        EXPECT_EQ (bytesOf (sandbox.stateFile()), written);
        EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());

        struct stat info
        {
        };
        ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, 0u);
    }
}
