/*
 * Exercises ksupdate::openInDefaultBrowser against a StandInOpener, which records the arguments it
 * is run with. The tests check what the opener received, how long the call blocked and, through
 * countZombieChildren, that no exited child of this process stays unreaped. countZombieChildren
 * reads /proc, so these tests need a Linux process filesystem.
 */
#include <gtest/gtest.h>

#include "update/BrowserLauncher.h"
#include "update/UpdateTestSupport.h"

#include <dirent.h>
#include <unistd.h>

namespace
{
    using velmora::test::ScopedEnvironment;
    using velmora::test::StandInOpener;
    using velmora::test::TempFolder;

    /** Children of this process that have exited but were never reaped. */
    int countZombieChildren()
    {
        // Counts processes in state Z whose parent is this process by scanning the numeric entries
        // under /proc.
        int zombies = 0;
        const auto self = ::getpid();

        if (auto* dir = ::opendir ("/proc"))
        {
            while (auto* entry = ::readdir (dir))
            {
                // Non-numeric entries such as "self" parse to 0 and are skipped below.
                const auto pid = juce::String (entry->d_name).getIntValue();

                if (pid <= 0)
                    continue;

                // /proc/<pid>/stat: "pid (comm) state ppid ..."; comm may hold blanks.
                auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
                // Cutting at the last ")" skips a command name holding blanks or parentheses, so
                // fields[0] is the state and fields[1] the parent pid; a process that vanished
                // reads as empty and gives too few fields.
                auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();
                auto fields = juce::StringArray::fromTokens (afterName, " ", {});

                if (fields.size() >= 2 && fields[1].getIntValue() == self && fields[0] == "Z")
                    ++zombies;
            }

            ::closedir (dir);
        }

        return zombies;
    }

    TEST (BrowserLauncher, HostileAddressesReachTheOpenerAsOneArgumentAndRunNothing)
    {
        StandInOpener opener;
        const auto trap = opener.temp.folder.getChildFile ("ran");
        const auto trapPath = trap.getFullPathName();

        // If any of these quotes, substitutions, separators or the newline reached a shell, the
        // touch would create the trap file.
        const juce::String addresses[] = {
            "https://downloads.example.com/Velmora 1.3.0 (setup).exe?a=1&b=2;ls|cat>x",
            "https://example.com/$(touch " + trapPath + ")",
            "https://example.com/`touch " + trapPath + "`",
            "https://example.com/\"; touch " + trapPath + "; echo \"",
            "https://example.com/'; touch " + trapPath + "; echo '",
            "https://example.com/a\ntouch " + trapPath,
            "https://example.com/${HOME}\\$PATH*?[a]~ #!",
        };

        for (const auto& address : addresses)
        {
            SCOPED_TRACE (address.toStdString());
            opener.record.deleteFile();
            trap.deleteFile();

            // The whole address must arrive unchanged as the opener's second argument, after the
            // "1" it reports first.
            EXPECT_TRUE (ksupdate::openInDefaultBrowser (address));

            const auto received = opener.waitForArguments();
            ASSERT_EQ (received.size(), 2) << "the opener did not run, or got a wrong argument list";
            EXPECT_EQ (received[0], "1");
            EXPECT_EQ (received[1], address);
            EXPECT_FALSE (trap.exists()) << "part of the address ran as a command";
        }

        EXPECT_EQ (countZombieChildren(), 0);
    }

    TEST (BrowserLauncher, ReturnsWithoutWaitingForTheOpenerAndLeavesNoZombie)
    {
        StandInOpener slowOpener (3);
        const auto started = juce::Time::getMillisecondCounterHiRes();

        EXPECT_TRUE (ksupdate::openInDefaultBrowser ("https://example.com/slow"));

        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0)
            << "the caller waited for the opener to finish";
        // Checked again once the opener has finished, when an unreaped child would be in state Z.
        EXPECT_EQ (countZombieChildren(), 0);
        EXPECT_EQ (slowOpener.waitForArguments (10000), juce::StringArray ("1", "https://example.com/slow"));
        EXPECT_EQ (countZombieChildren(), 0);
    }

    TEST (BrowserLauncher, MissingOpenerReportsFailureAndLeavesNoChild)
    {
        TempFolder emptyFolder;
        // With PATH pointing at an empty folder no opener can be found, so the call must report
        // false and start no child.
        ScopedEnvironment path ("PATH", emptyFolder.folder.getFullPathName());

        EXPECT_FALSE (ksupdate::openInDefaultBrowser ("https://example.com/"));
        EXPECT_EQ (countZombieChildren(), 0);
    }
}
