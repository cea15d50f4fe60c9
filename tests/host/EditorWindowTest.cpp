// Opens the built plug-in's editor in a real window under X (Xvfb in CI) through
// JUCE's VST3 hosting, and keeps a screenshot of it in the build folder.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        const auto bundle = juce::File (VELMORA_BUNDLE_DIR).getLinkedTarget();
        format.findAllTypesForFile (found, bundle.getFullPathName());

        if (found.isEmpty())
            return {};

        juce::String error;
        return format.createInstanceFromDescription (*found.getFirst(), 48000.0, 512, error);
    }

    /** Grabs an area of the X screen, as the user would see it. */
    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return {};

        juce::Image image;
        auto root = DefaultRootWindow (display);

        if (auto* x = XGetImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                 (unsigned) area.getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int xx = 0; xx < area.getWidth(); ++xx)
                {
                    const auto p = XGetPixel (x, xx, y);
                    pixels.setPixelColour (xx, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                                (juce::uint8) ((p >> 8) & 0xff),
                                                                (juce::uint8) (p & 0xff)));
                }

            XDestroyImage (x);
        }

        XCloseDisplay (display);
        return image;
    }
}

TEST (EditorWindow, OpensInARealWindowAndPaintsThePanel)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 680);
    EXPECT_EQ (editor->getHeight(), 300);

    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    velmora::test::pumpMessages (1500);

    const auto area = editor->getScreenBounds();
    auto shot = grabScreen (area);
    ASSERT_TRUE (shot.isValid());

    const auto outDir = juce::File (VELMORA_TEST_OUTPUT_DIR);
    outDir.createDirectory();
    const auto file = outDir.getChildFile ("editor-window.png");
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }

    // The cream face shows between the knobs; the rack ears are darker.
    const auto face = shot.getPixelAt (300, 60);
    EXPECT_GT (face.getPerceivedBrightness(), 0.6f) << face.toDisplayString (false);
    const auto ear = shot.getPixelAt (15, 150);
    EXPECT_LT (ear.getPerceivedBrightness(), face.getPerceivedBrightness());

    editor->removeFromDesktop();
    plugin->editorBeingDeleted (editor.get());
    editor.reset();
    plugin->releaseResources();
    plugin.reset();
    velmora::test::pumpMessages (100);
}
