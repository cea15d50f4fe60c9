// Opens the built plug-in's editor in a real window under X (Xvfb in CI) through
// JUCE's VST3 hosting, and keeps a screenshot of it in the build folder.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "host/HostedVelmora.h"
#include "host/ScreenGrab.h"
#include "common/PluginIdentity.h"
#include "support/MessageLoop.h"

namespace
{
    /** The version with its last number one higher: "1.2.0" -> "1.2.1". */
    juce::String nextVersion (const juce::String& version)
    {
        const auto dot = version.lastIndexOfChar ('.');
        return version.substring (0, dot + 1) + juce::String (version.substring (dot + 1).getIntValue() + 1);
    }

    void writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = juce::File (VELMORA_TEST_OUTPUT_DIR).getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** Pixels that differ between two images of one size. */
    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    }
}

TEST (EditorWindow, OpensInARealWindowAndPaintsThePanel)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    auto plugin = velmora::hosttest::createInstance();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    auto shot = velmora::hosttest::grabEditorWindow (*plugin);
    ASSERT_TRUE (shot.isValid());
    EXPECT_EQ (shot.getWidth(), 680);
    EXPECT_EQ (shot.getHeight(), 300);

    writePng (shot, "editor-window.png");

    // The cream face shows between the knobs; the rack ears are darker.
    const auto face = shot.getPixelAt (300, 60);
    EXPECT_GT (face.getPerceivedBrightness(), 0.6f) << face.toDisplayString (false);
    const auto ear = shot.getPixelAt (15, 150);
    EXPECT_LT (ear.getPerceivedBrightness(), face.getPerceivedBrightness());

    plugin->releaseResources();
}

// The bundle's badge compares the cached feed with the version the bundle reports to
// the host: offered that very version it stays hidden, offered the next one it shows.
TEST (EditorWindow, TheUpdateBadgeComparesWithTheVersionTheBundleReports)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    const auto reported = velmora::hosttest::description().version;
    ASSERT_TRUE (reported.isNotEmpty());

    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto previousDir = juce::SystemStats::getEnvironmentVariable ("KESTRIN_UPDATE_DIR", {});
    setenv ("KESTRIN_UPDATE_DIR", folder.getFullPathName().toRawUTF8(), 1);

    // A fresh, successful fetch recorded by some process: no check is due, nothing is fetched.
    auto headerWithOffer = [&] (const juce::String& offered) {
        const auto feedFile = folder.getChildFile ("feed.json");
        feedFile.deleteFile();

        if (offered.isNotEmpty())
        {
            const auto now = juce::String (juce::Time::currentTimeMillis());
            feedFile.replaceWithText ("{ \"attemptedAt\": " + now + ", \"fetchedAt\": " + now
                                      + ", \"feed\": { \"schema\": 1, \"products\": { \"" + identity::productKey
                                      + "\": { \"name\": \"" + identity::name + "\", \"win\": { \"version\": \"" + offered
                                      + "\", \"url\": \"https://example.invalid/download\" } } } } }");
        }

        auto plugin = velmora::hosttest::createInstance();
        return plugin != nullptr ? velmora::hosttest::grabEditorWindow (*plugin) : juce::Image();
    };

    const auto none = headerWithOffer ({});
    const auto same = headerWithOffer (reported);
    const auto newer = headerWithOffer (nextVersion (reported));

    ASSERT_TRUE (none.isValid() && same.isValid() && newer.isValid());
    const juce::Rectangle<int> header (0, 0, none.getWidth(), 60);
    EXPECT_EQ (differingPixels (none, same, header), 0) << "offered " << reported;
    EXPECT_GT (differingPixels (none, newer, header), 200) << "offered " << nextVersion (reported);

    if (::testing::Test::HasFailure())
        for (const auto& [name, image] : { std::pair { "none", none }, std::pair { "same", same }, std::pair { "newer", newer } })
            writePng (image, juce::String ("badge-version-") + name + ".png");

    folder.deleteRecursively();
    setenv ("KESTRIN_UPDATE_DIR", previousDir.toRawUTF8(), 1);
}
