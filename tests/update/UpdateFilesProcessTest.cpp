#include <gtest/gtest.h>

#include "update/SafeJson.h"
#include "update/UpdateFiles.h"
#include "update/support/ChildRunner.h"
#include "update/support/UpdateSandbox.h"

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

        for (int i = 0; i < 300; ++i)   // a feed of some size, so writes take a while
            products->setProperty ("maker/product-" + juce::String (i), products->getProperty ("arvelle/velmora"));

        for (juce::int64 i = 0;; ++i)
        {
            skipVersion ("arvelle/velmora", "1.0." + juce::String (i));
            recordFetchAttempt (juce::Time::currentTimeMillis(), feed, [] { return false; });
        }
    }

    VELMORA_CHILD_MODE ("update-core-rewrite-forever", rewriteForever)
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
    UpdateSandbox sandbox;
    juce::Random random (12345);
    int killedWhileWriting = 0;

    for (int round = 0; round < 25; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto leftovers = [&] { return sandbox.folder.findChildFiles (juce::File::findFiles, false, ".*").size(); };
        const auto leftoversBefore = leftovers();

        const auto stateBefore = sandbox.stateFile().loadFileAsString();
        auto child = startChild ("update-core-rewrite-forever");
        ASSERT_NE (child, nullptr);

        // Once the child has written, kill it at a random moment of its write cycle.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (sandbox.stateFile().loadFileAsString() == stateBefore && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        juce::Thread::sleep (random.nextInt (40));
        ASSERT_TRUE (child->kill());   // SIGKILL
        ASSERT_TRUE (child->waitForProcessToFinish (10000));

        // A temporary left behind means the writer died in the middle of a write.
        if (leftovers() > leftoversBefore)
            ++killedWhileWriting;

        for (const auto& file : { sandbox.stateFile(), sandbox.feedFile() })
        {
            if (file.exists())
            {
                EXPECT_TRUE (isJsonObject (parseJsonText (file.loadFileAsString()))) << file.getFileName();
            }
        }
    }

    EXPECT_TRUE (sandbox.stateFile().existsAsFile());
    EXPECT_TRUE (sandbox.feedFile().existsAsFile());

    // A process that dies holding the lock releases it: a normal writer still gets through.
    EXPECT_EQ (runChild ("update-core-skip-many", { "maker/after", "1", "0" }, 20000), 0);
    EXPECT_EQ (readState()["skipped"]["maker/after"].toString(), "1.0.0");

    std::cout << "[ figures  ] killed " << killedWhileWriting << " of 25 writers with a temporary file open" << std::endl;
}
