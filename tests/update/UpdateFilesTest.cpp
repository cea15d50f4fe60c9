#include <gtest/gtest.h>

#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UpdateFiles.h"
#include "update/support/ChildRunner.h"
#include "update/support/UpdateSandbox.h"

#include <csignal>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

using namespace ksupdate;
using namespace velmora::test::updatecore;

namespace
{
    juce::var valueWithText (int characters)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("payload", juce::String::repeatedString ("x", characters));
        return juce::var (object);
    }

    juce::int64 bytesOnDisk (const juce::var& value)
    {
        juce::MemoryOutputStream text;
        text.writeText (juce::JSON::toString (value, false, 15), false, false, "\r\n");
        return (juce::int64) text.getDataSize();
    }

    // Child: writes a value with a text of the given length to the target while the
    // process may not write files beyond the given size (as on a full disk).
    int writeUnderSizeLimit (int argc, char** argv)
    {
        if (argc < 4)
            return 2;

        const juce::File target (juce::String::fromUTF8 (argv[1]));
        const auto limit = (rlim_t) juce::String (argv[2]).getLargeIntValue();
        const auto characters = juce::String (argv[3]).getIntValue();

        std::signal (SIGXFSZ, SIG_IGN);   // a write beyond the limit then fails with EFBIG
        const rlimit fileSize { limit, limit };

        if (setrlimit (RLIMIT_FSIZE, &fileSize) != 0)
            return 3;

        const ScopedStateLock holder (target.getParentDirectory());
        return writeJsonFile (target, valueWithText (characters)) ? 0 : 1;
    }

    VELMORA_CHILD_MODE ("update-core-write-limited", writeUnderSizeLimit)
}

TEST (UpdateFiles, FolderFollowsTheLinuxAbsolutePathRule)
{
    UpdateSandbox sandbox;
    const auto home = sandbox.folder.getChildFile ("home");
    const auto defaultFolder = home.getChildFile (".config/Kestrin/Updates");
    ScopedVariable homeVariable ("HOME", home.getFullPathName().toRawUTF8());

    const auto custom = sandbox.folder.getChildFile ("custom/with/parents");

    const struct
    {
        juce::String value;
        bool set;
        juce::File expected;
    } cases[] = {
        { {}, false, defaultFolder },
        { "", true, defaultFolder },
        { " \t ", true, defaultFolder },
        { "relative/updates", true, defaultFolder },
        { "C:\\Kestrin\\Updates", true, defaultFolder },   // a Windows path is relative here
        { "\\\\server\\share", true, defaultFolder },
        { "  " + custom.getFullPathName() + " \n", true, custom },   // "/..." is absolute on Linux
        { "~/own-updates", true, home.getChildFile ("own-updates") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.quoted().toStdString());
        ScopedVariable dir ("KESTRIN_UPDATE_DIR", c.set ? c.value.toRawUTF8() : nullptr);

        const auto folder = getUpdateFolder();
        EXPECT_EQ (folder, c.expected);
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_EQ (getFeedCacheFile(), c.expected.getChildFile ("feed.json"));
        EXPECT_EQ (getStateFile(), c.expected.getChildFile ("state.json"));
    }

    // Bytes that are no UTF-8 count as no setting (read as text, they would step past the end).
    {
        const auto bytes = custom.getFullPathName().toStdString() + "\xfc";
        ScopedVariable dir ("KESTRIN_UPDATE_DIR", bytes.c_str());
        EXPECT_EQ (getUpdateFolder(), defaultFolder);
    }

    // Removed folders come back on the next call: nothing is cached.
    ScopedVariable dir ("KESTRIN_UPDATE_DIR", custom.getFullPathName().toRawUTF8());
    sandbox.folder.getChildFile ("custom").deleteRecursively();
    EXPECT_TRUE (getStateFile().getParentDirectory().isDirectory());
}

TEST (UpdateFiles, FirstSkipCreatesTheStateFileInItsFormat)
{
    UpdateSandbox sandbox;

    EXPECT_TRUE (isUpdateCheckEnabled());
    EXPECT_FALSE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    EXPECT_EQ (keysOf (readState()), juce::StringArray());
    EXPECT_FALSE (sandbox.stateFile().exists());

    skipVersion ("arvelle/velmora", "1.3.0");

    // Multi-line JSON, two-space indent, CR LF line ends, no byte-order mark.
    EXPECT_EQ (sandbox.stateFile().loadFileAsString(),
               "{\r\n  \"skipped\": {\r\n    \"arvelle/velmora\": \"1.3.0\"\r\n  }\r\n}");
    EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());   // no temporary left behind
}

TEST (UpdateFiles, EnabledFlagReadsThroughBoolConversion)
{
    const struct
    {
        const char* state;
        bool enabled;
    } cases[] = {
        { R"({ "enabled": false })", false },
        { R"({ "enabled": 0 })", false },
        { R"({ "enabled": null })", false },
        { R"({ "enabled": true })", true },
        { R"({ "enabled": 1 })", true },
        { R"({ "skipped": {} })", true },
        { R"([ { "enabled": false } ])", true },
        { R"("enabled")", true },
        { "{ \"enabled\": fal", true },
    };

    for (const auto& c : cases)
    {
        UpdateSandbox sandbox;
        sandbox.write (sandbox.stateFile(), c.state);
        EXPECT_EQ (isUpdateCheckEnabled(), c.enabled) << c.state;
    }
}

TEST (UpdateFiles, SkippedVersionCoversItselfAndOlderVersions)
{
    const struct
    {
        const char* state;
        const char* offered;
        bool skipped;
    } cases[] = {
        { R"({ "skipped": { "arvelle/velmora": "1.3.0" } })", "1.3.0", true },
        { R"({ "skipped": { "arvelle/velmora": "1.3.0" } })", "1.2.9", true },
        { R"({ "skipped": { "arvelle/velmora": "1.3.0" } })", "1.3.1", false },
        { R"({ "skipped": { "arvelle/velmora": "V1.3" } })", "1.3.0", true },
        { R"({ "skipped": { "arvelle/velmora": 1.3 } })", "1.3.0", true },
        { R"({ "skipped": { "Arvelle/Velmora": "9.0" } })", "1.3.0", false },   // exact key only
        { R"({ "skipped": { "arvelle/other": "9.0" } })", "1.3.0", false },
        { R"({ "skipped": { "arvelle/velmora": "" } })", "1.3.0", false },
        { R"({ "skipped": { "arvelle/velmora": null } })", "1.3.0", false },
        { R"({ "skipped": { "arvelle/velmora": {} } })", "1.3.0", false },
        { R"({ "skipped": [ "arvelle/velmora" ] })", "1.3.0", false },
        { R"({ "skipped": "arvelle/velmora" })", "1.3.0", false },
        { R"({ "arvelle/velmora": "9.0" })", "1.3.0", false },
    };

    for (const auto& c : cases)
    {
        UpdateSandbox sandbox;
        sandbox.write (sandbox.stateFile(), c.state);
        EXPECT_EQ (isVersionSkipped ("arvelle/velmora", c.offered), c.skipped) << c.state << " offered " << c.offered;
    }
}

TEST (UpdateFiles, SkipKeepsEveryOtherKeyAndProductInPlace)
{
    UpdateSandbox sandbox;
    sandbox.write (sandbox.stateFile(), R"({ "theme": "dark",
        "skipped": { "a/one": "1.0", "arvelle/velmora": "1.4.0", "b/two": "2.0" },
        "enabled": true, "custom": [ 1, { "x": 2 } ] })");

    skipVersion ("arvelle/velmora", "1.3.5");   // older: still replaces, in place
    skipVersion ("c/three", "3.0");             // new product: appended

    const auto state = readState();
    EXPECT_EQ (keysOf (state), juce::StringArray ({ "theme", "skipped", "enabled", "custom" }));
    EXPECT_EQ (keysOf (state["skipped"]), juce::StringArray ({ "a/one", "arvelle/velmora", "b/two", "c/three" }));
    EXPECT_EQ (state["skipped"]["arvelle/velmora"].toString(), "1.3.5");
    EXPECT_EQ (state["skipped"]["c/three"].toString(), "3.0");
    EXPECT_EQ (state["theme"].toString(), "dark");
    EXPECT_EQ (juce::JSON::toString (state["custom"], true), "[1, {\"x\": 2}]");
    EXPECT_FALSE (isVersionSkipped ("arvelle/velmora", "1.4.0"));
}

TEST (UpdateFiles, StateThatIsNoJsonObjectIsReplacedByTheNextSkip)
{
    // Only what no reading could understand: text that is no JSON, or JSON that is no
    // object (a hand-edited file that JUCE's reading would understand keeps its keys).
    const struct
    {
        const char* state;
        juce::StringArray keys;
    } cases[] = {
        { "[ 1, 2 ]", { "skipped" } },
        { "\"just text\"", { "skipped" } },
        { "{ \"skipped\": { \"arvelle/velmora\": ", { "skipped" } },   // truncated
        { "{ \"enabled\": false \xe9 }", { "skipped" } },               // no JSON, whatever it says
        { "\xff\xfe{\x00}", { "skipped" } },
        { R"({ "first": 1, "skipped": [ "x" ], "last": 2 })", { "first", "skipped", "last" } },
        { R"({ "first": 1, "skipped": null })", { "first", "skipped" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        UpdateSandbox sandbox;
        sandbox.folder.createDirectory();
        sandbox.stateFile().replaceWithData (c.state, std::strlen (c.state));

        EXPECT_TRUE (isUpdateCheckEnabled());
        skipVersion ("arvelle/velmora", "1.3.0");

        const auto state = readState();
        EXPECT_EQ (keysOf (state), c.keys);
        EXPECT_EQ (keysOf (state["skipped"]), juce::StringArray ({ "arvelle/velmora" }));
    }
}

TEST (UpdateFiles, ReadingRefusesWhatIsNoUsableFile)
{
    UpdateSandbox sandbox;
    sandbox.folder.createDirectory();
    const auto file = sandbox.folder.getChildFile ("probe.json");

    auto fileOfSize = [&] (juce::int64 size) {
        // An object padded with blanks to exactly the given size.
        const juce::String head ("{ \"a\": 1 }");
        file.replaceWithText (head + juce::String::repeatedString (" ", (int) (size - head.length())));
        return file.getSize();
    };

    ASSERT_EQ (fileOfSize (maxJsonFileSize), maxJsonFileSize);
    EXPECT_TRUE (isJsonObject (readJsonFile (file)));
    ASSERT_EQ (fileOfSize (maxJsonFileSize + 1), maxJsonFileSize + 1);
    EXPECT_TRUE (readJsonFile (file).isVoid());

    // Hostile content within the size cap: deep nesting, nesting inside strings, garbage.
    const juce::String hostile[] = { juce::String::repeatedString ("[", (int) maxJsonFileSize),
                                     juce::String::repeatedString ("{\"a\":", (int) maxJsonFileSize / 5),
                                     juce::String::repeatedString ("[", 50000) + juce::String::repeatedString ("]", 50000),
                                     "{ \"a\": 1e999999, \"b\": -99999999999999999999999999999 }",
                                     "", "null", "   ", "\"text\"", "{ \"a\" 1 }" };

    for (const auto& text : hostile)
    {
        file.replaceWithText (text);
        EXPECT_TRUE (readJsonFile (file).isVoid()) << text.substring (0, 40);
    }

    // Read as a person's file, only the numbers become readable (saturated).
    file.replaceWithText (hostile[3]);
    const auto numbers = readJsonFile (file, JsonSource::person);
    EXPECT_EQ ((double) numbers["a"], std::numeric_limits<double>::infinity());
    EXPECT_EQ ((juce::int64) numbers["b"], -std::numeric_limits<juce::int64>::max());

    for (int i = 0; i < 3; ++i)
    {
        file.replaceWithText (hostile[i]);
        EXPECT_TRUE (readJsonFile (file, JsonSource::person).isVoid()) << i;
    }

    file.deleteFile();
    EXPECT_TRUE (readJsonFile (file).isVoid());
    file.createDirectory();
    EXPECT_TRUE (readJsonFile (file).isVoid());

    // A (non-empty) directory named state.json: reads as nothing, and a skip leaves it
    // alone; the skip, which could not be written, still counts in this process.
    ASSERT_TRUE (sandbox.stateFile().getChildFile ("inside").create());
    EXPECT_TRUE (isUpdateCheckEnabled());
    skipVersion ("arvelle/velmora", "1.3.0");
    EXPECT_TRUE (sandbox.stateFile().isDirectory());
    EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());
}

TEST (UpdateFiles, WriteIntoAMissingFolderLeavesNothingAndReturns)
{
    UpdateSandbox sandbox;
    const auto target = sandbox.folder.getChildFile ("missing/state.json");

    EXPECT_FALSE (writeJsonFile (target, valueWithText (10)));
    EXPECT_FALSE (target.exists());
    EXPECT_FALSE (target.getParentDirectory().exists());
}

TEST (UpdateFiles, AWriteThatFailsPartWayNeverReplacesTheTarget)
{
    // The child may not write files beyond a size limit, as on a full disk: a write that
    // cannot finish must leave the old target alone, also when the shortfall happens in
    // the final flush of a buffered write (a text smaller than the 16 KiB buffer).
    UpdateSandbox sandbox;
    sandbox.folder.createDirectory();
    const auto target = sandbox.stateFile();
    const juce::String good ("{\r\n  \"good\": true\r\n}");

    const struct
    {
        int characters;
        juce::int64 limitBelowSize;
        bool replaced;
    } cases[] = {
        { 10000, 0, true },    // exactly enough room
        { 10000, 1, false },   // one byte short, caught only at the final flush
        { 10000, 5000, false },
        { 200000, 0, true },
        { 200000, 1, false },   // short by one byte in one large write
        { 200000, 50000, false },
        { 200000, 200000 + 100, false },   // nothing at all can be written
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("characters " + std::to_string (c.characters) + ", short by " + std::to_string (c.limitBelowSize));
        target.replaceWithText (good);

        const auto size = bytesOnDisk (valueWithText (c.characters));
        const auto limit = juce::jmax ((juce::int64) 0, size - c.limitBelowSize);

        // The child's exit status is what writeJsonFile reported: 0 for replaced.
        EXPECT_EQ (runChild ("update-core-write-limited",
                             { target.getFullPathName(), juce::String (limit), juce::String (c.characters) }),
                   c.replaced ? 0 : 1);

        if (c.replaced)
        {
            EXPECT_EQ (target.getSize(), size);
            EXPECT_TRUE (isJsonObject (readJsonFile (target)));
        }
        else
        {
            EXPECT_EQ (target.loadFileAsString(), good);
        }

        EXPECT_EQ (hiddenFilesIn (sandbox.folder), juce::StringArray());
    }
}

TEST (UpdateFiles, AFolderThatCannotBeCreatedGivesDefaultsAndKeepsNothing)
{
    UpdateSandbox sandbox;
    const auto blocker = sandbox.folder.getChildFile ("a-file");
    sandbox.write (blocker, "not a folder");
    ScopedVariable dir ("KESTRIN_UPDATE_DIR", blocker.getChildFile ("updates").getFullPathName().toRawUTF8());

    EXPECT_FALSE (getUpdateFolder().isDirectory());
    EXPECT_TRUE (isUpdateCheckEnabled());
    EXPECT_TRUE (readFeedCache().isVoid());

    skipVersion ("arvelle/velmora", "1.3.0");

    // Without a folder there is no lock to take: the skip is kept in memory, honoured
    // by this process, and written as soon as the folder can be used.
    EXPECT_TRUE (isVersionSkipped ("arvelle/velmora", "1.3.0"));
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_EQ (sandbox.folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 1);

    // Once the folder can be made, the next access writes the waiting skip.
    ASSERT_TRUE (blocker.deleteFile());
    EXPECT_TRUE (isUpdateCheckEnabled());
    EXPECT_EQ (parseJsonText (getStateFile().loadFileAsString())["skipped"]["arvelle/velmora"].toString(), "1.3.0");
}
