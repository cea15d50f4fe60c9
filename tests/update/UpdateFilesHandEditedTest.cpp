#include <gtest/gtest.h>

#include "update/SafeJson.h"
#include "update/UpdateFiles.h"
#include "update/support/UpdateSandbox.h"

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace ksupdate;
using namespace velmora::test::updatecore;

namespace
{
    bool makeLink (const juce::File& link, const juce::String& target)
    {
        return ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
    }

    juce::String linkTarget (const juce::File& link)
    {
        char buffer[4096] = {};
        const auto size = ::readlink (link.getFullPathName().toRawUTF8(), buffer, sizeof (buffer) - 1);
        return size < 0 ? juce::String() : juce::String::fromUTF8 (buffer, (int) size);
    }

    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
    }
}

TEST (UpdateFilesHandEdited, AnOptOutThatJuceWouldReadHoldsAndSurvivesASkip)
{
    // Files people write by hand, each of which says "enabled": false and once read as
    // missing: the check then ran against the opt-out, and the next skip dropped it.
    const std::string note = "\"note\": \"mis \xe0 jour par moi\"";   // Latin-1
    const struct
    {
        const char* what;
        std::string state;
        bool linked;
    } cases[] = {
        { "Latin-1 note", "{ \"enabled\": false, " + note + " }", false },
        { "integer beyond 64 bits", "{ \"enabled\": false, \"note\": 123456789012345678901234567890 }", false },
        { "link to the user's file", "{ \"enabled\": false, \"note\": \"mine\" }", true },
        { "link to a Latin-1 file", "{ \"enabled\": false, " + note + " }", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UpdateSandbox sandbox;
        sandbox.folder.createDirectory();
        const auto own = sandbox.folder.getChildFile ("dotfiles/kestrin-state.json");

        if (c.linked)
        {
            writeBytes (own, c.state);
            ASSERT_TRUE (makeLink (sandbox.stateFile(), "dotfiles/kestrin-state.json"));
        }
        else
        {
            writeBytes (sandbox.stateFile(), c.state);
        }

        EXPECT_FALSE (isUpdateCheckEnabled());

        // The user's private file stays private.
        const auto written = c.linked ? own : sandbox.stateFile();
        ASSERT_EQ (::chmod (written.getFullPathName().toRawUTF8(), 0600), 0);

        skipVersion ("arvelle/velmora", "1.3.0");

        EXPECT_FALSE (isUpdateCheckEnabled());
        EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));

        struct stat info
        {
        };
        ASSERT_EQ (::stat (written.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 07777, 0600u);

        // What is on disk now, read strictly: the program wrote it.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (written.loadFileAsData (bytes));
        const auto state = parseJsonFileData (bytes.getData(), bytes.getSize());
        EXPECT_EQ (keysOf (state), juce::StringArray ({ "enabled", "note", "skipped" }));
        EXPECT_FALSE (jsonBool (state["enabled"]));
        EXPECT_EQ (state["skipped"]["arvelle/velmora"].toString(), "1.3.0");

        if (c.linked)
        {
            EXPECT_EQ (linkTarget (sandbox.stateFile()), "dotfiles/kestrin-state.json");
            EXPECT_EQ (hiddenFilesIn (own.getParentDirectory()), juce::StringArray());
        }

        EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());
    }
}

TEST (UpdateFilesHandEdited, ALinkThatLeadsToNoRegularFileIsNeverReplaced)
{
    const struct
    {
        const char* what;
        std::function<void (const juce::File& place)> make;   // what the link leads to
    } cases[] = {
        { "dangling", [] (const juce::File&) {} },
        { "loop", [] (const juce::File& place) { makeLink (place, "state.json"); } },
        { "FIFO", [] (const juce::File& place) { ::mkfifo (place.getFullPathName().toRawUTF8(), 0600); } },
        { "directory", [] (const juce::File& place) { place.getChildFile ("inside").create(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UpdateSandbox sandbox;
        sandbox.folder.createDirectory();
        const auto place = sandbox.folder.getChildFile ("elsewhere");
        ASSERT_TRUE (makeLink (sandbox.stateFile(), "elsewhere"));
        c.make (place);

        // Read as missing, without blocking on a FIFO.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (isUpdateCheckEnabled());
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);

        // The skip cannot be written through the link, and the link is not replaced: it
        // waits in memory, counts meanwhile, ...
        skipVersion ("arvelle/velmora", "1.3.0");
        EXPECT_EQ (linkTarget (sandbox.stateFile()), "elsewhere");
        EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
        EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());

        // ... and lands once the link leads to a regular file.
        place.deleteRecursively();
        writeBytes (place, "{ \"enabled\": false }");
        EXPECT_FALSE (isUpdateCheckEnabled());

        const auto state = parseJsonText (place.loadFileAsString());
        EXPECT_EQ (keysOf (state), juce::StringArray ({ "enabled", "skipped" }));
        EXPECT_EQ (state["skipped"]["arvelle/velmora"].toString(), "1.3.0");
        EXPECT_EQ (linkTarget (sandbox.stateFile()), "elsewhere");
    }
}

TEST (UpdateFilesHandEdited, ALinkAnotherAccountPlacedIsReadButNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another account";

    // In a folder that two accounts can write, another account's link could otherwise
    // make a skip overwrite any file this user can write.
    UpdateSandbox sandbox;
    sandbox.folder.createDirectory();
    const auto victim = sandbox.folder.getChildFile ("victim.txt");
    writeBytes (victim, "{ \"enabled\": false, \"mine\": true }");
    ASSERT_TRUE (makeLink (sandbox.stateFile(), "victim.txt"));
    ASSERT_EQ (::lchown (sandbox.stateFile().getFullPathName().toRawUTF8(), 65534, 65534), 0);

    EXPECT_FALSE (isUpdateCheckEnabled());
    skipVersion ("arvelle/velmora", "1.3.0");

    EXPECT_EQ (victim.loadFileAsString(), "{ \"enabled\": false, \"mine\": true }");
    EXPECT_EQ (linkTarget (sandbox.stateFile()), "victim.txt");
    EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());
}

TEST (UpdateFilesHandEdited, FeedJsonStaysStrictAndIsNotFollowed)
{
    UpdateSandbox sandbox;
    sandbox.folder.createDirectory();

    // Numbers beyond 64 bits in the program's own file: it was not the program that wrote
    // them, and the file reads as missing.
    sandbox.write (sandbox.feedFile(), "{ \"attemptedAt\": 99999999999999999999 }");
    EXPECT_TRUE (readFeedCache().isVoid());

    // A linked feed.json is not read through, and a record replaces the link itself.
    const auto elsewhere = sandbox.folder.getChildFile ("elsewhere.json");
    elsewhere.replaceWithText ("{ \"attemptedAt\": 5 }");
    sandbox.feedFile().deleteFile();
    ASSERT_TRUE (makeLink (sandbox.feedFile(), "elsewhere.json"));
    EXPECT_TRUE (readFeedCache().isVoid());

    EXPECT_TRUE (recordFetchAttempt (7, {}, {}));
    EXPECT_EQ (linkTarget (sandbox.feedFile()), juce::String());
    EXPECT_EQ ((juce::int64) readFeedCache()["attemptedAt"], 7);
    EXPECT_EQ (elsewhere.loadFileAsString(), "{ \"attemptedAt\": 5 }");
}

TEST (UpdateFilesHandEdited, RecordingAnAttemptReportsWhetherItWasWritten)
{
    UpdateSandbox sandbox;
    sandbox.folder.createDirectory();

    // A non-empty directory in feed.json's place cannot be replaced.
    ASSERT_TRUE (sandbox.feedFile().getChildFile ("inside").create());
    EXPECT_FALSE (recordFetchAttempt (5, {}, {}));
    EXPECT_TRUE (sandbox.feedFile().isDirectory());

    ASSERT_TRUE (sandbox.feedFile().deleteRecursively());
    EXPECT_TRUE (recordFetchAttempt (5, {}, {}));
    EXPECT_EQ ((juce::int64) readFeedCache()["attemptedAt"], 5);
}
