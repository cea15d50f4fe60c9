#include <gtest/gtest.h>

#include "update/FilePlace.h"
#include "update/SafeJson.h"
#include "update/UpdateFiles.h"
#include "update/support/UpdateSandbox.h"

#include <atomic>
#include <iostream>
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

    constexpr uid_t otherAccount = 65534;   // "nobody"

    /** A link of the other account (root gives it away). */
    bool makeOthersLink (const juce::File& link, const juce::String& target)
    {
        return makeLink (link, target) && ::lchown (link.getFullPathName().toRawUTF8(), otherAccount, otherAccount) == 0;
    }

    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
    }

    /** Whether a strict JSON reader, one that is no part of this program (Python's), reads
        the state a skip wrote as it reads the state it replaced: the same values and keys,
        in the same order, once the skip of "arvelle/velmora" is taken out of both. */
    testing::AssertionResult meansTheSameToAStrictReaderButTheSkip (const juce::File& before, const juce::File& after)
    {
        const char* script = R"(
import json, sys
def state(path):
    with open(path, encoding="utf-8") as f:
        value = json.load(f)
    skipped = value.get("skipped")
    if isinstance(skipped, dict):
        skipped.pop("arvelle/velmora", None)
        if not skipped:
            del value["skipped"]
    return value
before, after = state(sys.argv[1]), state(sys.argv[2])
if before != after or list(before) != list(after):
    sys.exit("%r reads as %r" % (before, after))
)";

        juce::ChildProcess python;

        if (! python.start (juce::StringArray { "python3", "-I", "-c", script, before.getFullPathName(), after.getFullPathName() }))
            return testing::AssertionFailure() << "python3 did not start";

        const auto output = python.readAllProcessOutput();

        if (! python.waitForProcessToFinish (30000) || python.getExitCode() != 0)
            return testing::AssertionFailure() << output;

        return testing::AssertionSuccess();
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
    ASSERT_TRUE (makeOthersLink (sandbox.stateFile(), "victim.txt"));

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

TEST (UpdateFilesHandEdited, ASkipKeepsAFileItCannotRewriteWholeBesideIt)
{
    // What a person wrote that the program reads only in part, or not at all, or that the
    // skip replaces more of than an earlier skipped version: the skip still lands as it
    // always did, but the old bytes are kept beside the new file first.
    std::string tooLarge = "{ \"enabled\": false }";
    tooLarge.resize ((size_t) maxJsonFileSize + 1, ' ');

    const struct
    {
        const char* what;
        std::string state;
        bool enabledAfter;   // as the new state.json reads
        bool kept;
    } cases[] = {
        { "a NUL escaped in a text", "{ \"enabled\": false, \"a\": \"x\\u0000y\" }", true, true },
        { "an empty key", "{ \"\": 1, \"enabled\": false }", true, true },
        { "a syntax error", "{ \"enabled\": false,\n  \"skipped\": { \"maker/other\": \"2.0\" ", true, true },
        { "beyond the size limit", tooLarge, true, true },
        { "JSON that is no object", "[ \"enabled\", false ]", true, true },
        { "Latin-1 in a note", "{ \"enabled\": false, \"note\": \"caf\xe9\" }", false, true },
        { "a number beyond 64 bits", "{ \"enabled\": false, \"n\": 123456789012345678901234567890 }", false, true },
        { "notes after the JSON", "{ \"enabled\": false }\n-- edited by hand, keep checks off\n", false, true },
        { "a NUL after the JSON", std::string ("{ \"enabled\": false }\0\0", 22), false, true },
        { "a key repeated", "{ \"enabled\": false, \"note\": \"on\", \"enabled\": true }", true, true },
        { "a product repeated", "{ \"enabled\": false, \"skipped\": { \"maker/other\": \"1.0\", \"maker/other\": \"2.0\" } }", false, true },
        { "a list under \"skipped\"", "{ \"enabled\": false, \"skipped\": [ \"maker/other 2.0 -- crashes on load\" ] }", false, true },
        { "a list of objects under \"skipped\"", "{ \"enabled\": false, \"skipped\": [ { \"maker/other\": \"2.0\" } ] }", false, true },
        { "a text under \"skipped\"", "{ \"enabled\": false, \"skipped\": \"maker/other\" }", false, true },
        { "a number under \"skipped\"", "{ \"enabled\": false, \"skipped\": 2 }", false, true },
        { "null under \"skipped\"", "{ \"enabled\": false, \"skipped\": null }", false, true },
        { "an object for this product", "{ \"enabled\": false, \"skipped\": { \"arvelle/velmora\": { \"v\": \"1.2\" } } }", false, true },
        { "a number for this product", "{ \"enabled\": false, \"skipped\": { \"arvelle/velmora\": 1.2 } }", false, true },
        // Escapes that JSON does not define, which JUCE reads as it likes: the rewrite would
        // change what the person wrote.
        { "a path and a pattern, unescaped", R"({ "enabled": false, "note": "see C:\Music\Samples and \d+" })", false, true },
        { "a hex escape", R"({ "enabled": false, "note": "\x41" })", false, true },
        { "a bell escape", R"({ "enabled": false, "note": "ring \a" })", false, true },
        { "an escaped apostrophe", R"({ "enabled": false, "note": "it\'s mine" })", false, true },
        { "an unknown escape in a key", R"({ "enabled": false, "n\q": 1 })", false, true },
        { "what the program writes", "{\r\n  \"enabled\": false\r\n}\r\n", false, false },
        { "an escaped backslash before a letter", R"({ "enabled": false, "path": "C:\\Music" })", false, false },
        { "every escape JSON defines", R"({ "enabled": false, "k\/\u00e9": "\" \\ \/ \b \f \n \r \t \u00e9 \ud83d\ude00" })", false, false },
        { "an older skip of this product", "{ \"enabled\": false, \"skipped\": { \"maker/other\": [ 2 ], \"arvelle/velmora\": \"1.2.0\" } }", false, false },
        { "an empty \"skipped\"", "{ \"enabled\": false, \"skipped\": {} }", false, false },
        { "no file", "", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UpdateSandbox sandbox;
        sandbox.folder.createDirectory();

        if (! c.state.empty())
            writeBytes (sandbox.stateFile(), c.state);

        skipVersion ("arvelle/velmora", "1.3.0");

        // The new file reads strictly (the program wrote it), holds the skip, and keeps the
        // opt-out wherever the old file could be read.
        const auto written = bytesOf (sandbox.stateFile());
        const auto state = parseJsonFileData (written.data(), written.size());
        ASSERT_TRUE (isJsonObject (state));
        EXPECT_EQ (state["skipped"]["arvelle/velmora"].toString(), "1.3.0");
        EXPECT_EQ (isUpdateCheckEnabled(), c.enabledAfter);

        const auto kept = keptFilesOf (sandbox.stateFile());
        ASSERT_EQ (kept.size(), c.kept ? 1 : 0);

        // A file rewritten without a copy loses nothing of what it says.
        if (! c.kept && ! c.state.empty())
        {
            const auto before = sandbox.folder.getChildFile ("before.json");
            writeBytes (before, c.state);
            EXPECT_TRUE (meansTheSameToAStrictReaderButTheSkip (before, sandbox.stateFile()));
        }

        if (c.kept)
        {
            EXPECT_EQ (bytesOf (kept[0]), c.state);

            // A later skip of a file that is whole keeps nothing more; one of a file that
            // is again read only in part keeps it under a new name, the first untouched.
            skipVersion ("arvelle/velmora", "1.3.1");
            EXPECT_EQ (keptFilesOf (sandbox.stateFile()).size(), 1);

            writeBytes (sandbox.stateFile(), "{ \"enabled\": false, \"note\": \"\xe9t\xe9\" }");
            skipVersion ("arvelle/velmora", "1.3.2");
            const auto both = keptFilesOf (sandbox.stateFile());
            ASSERT_EQ (both.size(), 2);
            EXPECT_TRUE (both.contains (kept[0]));
            EXPECT_EQ (bytesOf (kept[0]), c.state);
            EXPECT_FALSE (isUpdateCheckEnabled());
        }

        EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());
    }
}

TEST (UpdateFilesHandEdited, NoLinkOfAnotherAccountOnTheWayLetsASkipThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give links to another account";

    // state.json is this user's own link; somewhere further along the way to the file it
    // finally names stands a link of another account. Each case, with the other
    // account's link made this user's own, must lead the skip to the victim file: so the
    // refusal comes from that one link's owner.
    const struct
    {
        const char* what;
        const char* stateTarget;
        const char* othersLink;
        const char* othersTarget;
    } cases[] = {
        { "second link of a chain", "hop", "hop", "victim/state.json" },
        { "third link of a chain", "mine", "hop", "victim/state.json" },
        { "a folder on the way", "through/state.json", "through", "victim" },
        { "a folder on the way, absolute", "@/through/state.json", "through", "@/victim" },
    };

    for (const auto& c : cases)
    {
        for (const bool othersOwn : { true, false })
        {
            SCOPED_TRACE (juce::String (c.what) + (othersOwn ? ", another account's link" : ", this user's link"));
            UpdateSandbox sandbox;
            const auto root = sandbox.folder.getFullPathName();
            auto expand = [&] (const char* path) {
                return juce::String (path).replace ("@", root);
            };

            const auto victim = sandbox.folder.getChildFile ("victim/state.json");
            writeBytes (victim, "{ \"enabled\": false, \"victim\": true }");
            ASSERT_TRUE (makeLink (sandbox.stateFile(), expand (c.stateTarget)));

            if (juce::String (c.stateTarget) == "mine")
            {
                ASSERT_TRUE (makeLink (sandbox.folder.getChildFile ("mine"), "hop"));
            }

            const auto othersLink = sandbox.folder.getChildFile (c.othersLink);
            ASSERT_TRUE (othersOwn ? makeOthersLink (othersLink, expand (c.othersTarget))
                                   : makeLink (othersLink, expand (c.othersTarget)));

            // Read through, whoever's the links are.
            EXPECT_FALSE (isUpdateCheckEnabled());
            skipVersion ("arvelle/velmora", "1.3.0");
            EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));

            const auto victimState = parseJsonText (victim.loadFileAsString());

            if (othersOwn)
            {
                EXPECT_EQ (victim.loadFileAsString(), "{ \"enabled\": false, \"victim\": true }");
            }
            else
            {
                EXPECT_EQ (victimState["skipped"]["arvelle/velmora"].toString(), "1.3.0");
            }

            EXPECT_EQ (linkTarget (sandbox.stateFile()), expand (c.stateTarget));
            EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());
            EXPECT_EQ (hiddenFilesIn (victim.getParentDirectory()), juce::StringArray());
        }
    }
}

TEST (UpdateFilesHandEdited, ASwapRaceNeverWritesThroughAnotherAccountsLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give links to another account";

    // Another account, able to write the update folder, swaps state.json between this
    // user's own link and a link of its own to a file it wants overwritten, as fast as it
    // can, while this user skips versions.
    UpdateSandbox sandbox;
    sandbox.folder.createDirectory();
    const auto own = sandbox.folder.getChildFile ("own.json");
    const auto victim = sandbox.folder.getChildFile ("victim.txt");
    writeBytes (own, "{}");
    writeBytes (victim, "precious");
    ASSERT_TRUE (makeLink (sandbox.stateFile(), "own.json"));

    std::atomic<bool> stop { false };
    std::atomic<int> swaps { 0 };
    std::thread swapper ([&] {
        const auto mine = sandbox.folder.getChildFile ("mine.tmp").getFullPathName();
        const auto theirs = sandbox.folder.getChildFile ("theirs.tmp").getFullPathName();
        const auto state = sandbox.stateFile().getFullPathName();

        while (! stop)
        {
            ::symlink ("victim.txt", theirs.toRawUTF8());
            ::lchown (theirs.toRawUTF8(), otherAccount, otherAccount);
            ::rename (theirs.toRawUTF8(), state.toRawUTF8());
            ::symlink ("own.json", mine.toRawUTF8());
            ::rename (mine.toRawUTF8(), state.toRawUTF8());
            ++swaps;
        }
    });

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    int skips = 0;

    for (; skips < 3000 && juce::Time::getMillisecondCounter() < deadline; ++skips)
        skipVersion ("arvelle/velmora", "1.0." + juce::String (skips));

    stop = true;
    swapper.join();

    std::cout << "[ figures  ] swap race: " << skips << " skips against " << swaps.load() << " swaps" << std::endl;
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_GT (skips, 100);

    // The skips went to this user's own file.
    EXPECT_TRUE (parseJsonText (own.loadFileAsString())["skipped"].isObject());
}

TEST (UpdateFilesHandEdited, AReplacedFileTakesNoSetIdBitsAndNothingOfAnotherAccountsPermissions)
{
    const auto modeOf = [] (const juce::File& file) -> mode_t {
        struct stat info
        {
        };
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 07777;
    };

    // The permissions a state.json gets that a skip creates.
    mode_t newFileMode = 0;
    {
        UpdateSandbox sandbox;
        sandbox.folder.createDirectory();
        skipVersion ("arvelle/velmora", "1.3.0");
        newFileMode = modeOf (sandbox.stateFile());
        ASSERT_EQ (newFileMode & 07000, 0u);
    }

    const struct
    {
        const char* what;
        mode_t mode;
        bool othersFile;
        mode_t modeAfter;
    } cases[] = {
        { "private", 0600, false, 0600 },
        { "read-only", 0400, false, 0600 },
        { "set-user-id and set-group-id, open to all", 06666, false, 0666 },
        { "sticky and executable", 01755, false, 0755 },
        { "another account's, set-id bits, open to all", 06666, true, newFileMode },
        { "another account's, private", 0600, true, newFileMode },
    };

    for (const auto& c : cases)
    {
        if (c.othersFile && ::geteuid() != 0)
            continue;   // needs root to give a file to another account

        SCOPED_TRACE (c.what);
        UpdateSandbox sandbox;
        const auto path = sandbox.stateFile().getFullPathName();
        writeBytes (sandbox.stateFile(), "{ \"enabled\": false }");

        // A change of owner drops set-id bits: the mode is set after it.
        if (c.othersFile)
        {
            ASSERT_EQ (::chown (path.toRawUTF8(), otherAccount, otherAccount), 0);
        }

        ASSERT_EQ (::chmod (path.toRawUTF8(), c.mode), 0);
        ASSERT_EQ (modeOf (sandbox.stateFile()), c.mode);

        skipVersion ("arvelle/velmora", "1.3.0");

        struct stat info
        {
        };
        ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, ::geteuid());
        EXPECT_EQ (info.st_mode & 07777, c.modeAfter);
        EXPECT_FALSE (isUpdateCheckEnabled());
        EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    }
}
