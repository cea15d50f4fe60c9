/*
 * Tests for the plugin editor, driven through a prepared processor the way a host drives it.
 * EditorFixture builds a 2-in/2-out processor at 48 kHz, asks it for its editor, and on teardown
 * calls editorBeingDeleted before freeing the editor. Through the editor's accessors the tests
 * check layout and scaling, the meter's peak-to-level mapping, the rounded tooltip card, the clip
 * lamp's hold, editor churn while an audio thread runs, and the update badge. The update-badge
 * test swaps the KESTRIN_UPDATE_DIR environment variable and restores it when it finishes.
 */
#include <gtest/gtest.h>

#include "common/PluginIdentity.h"
#include "plugin/VelmoraProcessor.h"
#include "support/MessageLoop.h"
#include "support/RepaintCounter.h"
#include "plugin/VelmoraEditor.h"

#include <atomic>
#include <thread>

namespace
{
    /** A prepared processor with an editor that is deleted the way a host deletes it. */
    struct EditorFixture
    {
        // Play config and prepareToPlay come before the editor exists, so the editor starts
        // against a processor that is ready to run. If createEditorIfNeeded returns something
        // other than a VelmoraEditor, the dynamic_cast leaves editor null, which
        // ProcessorOffersItsEditor asserts against.
        EditorFixture()
        {
            processor.setPlayConfigDetails (2, 2, 48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
            editor.reset (dynamic_cast<VelmoraEditor*> (processor.createEditorIfNeeded()));
        }

        // editorBeingDeleted runs while the editor is still alive, so the processor drops its
        // active-editor pointer before the object is freed.
        // SurvivesBeingOpenedAndClosedWhileAudioRuns checks the same order by seeing
        // getActiveEditor return null afterwards.
        ~EditorFixture()
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        VelmoraProcessor processor;
        std::unique_ptr<VelmoraEditor> editor;
    };

    // getBounds is relative to the parent. Every widget's parent is checked to be the panel, and
    // the panel is scaled only by its transform, so these bounds stay in unscaled design
    // coordinates at any editor size.
    juce::Rectangle<int> boundsInPanel (juce::Component& c) { return c.getBounds(); }

    // Returns the first direct child that is a TooltipWindow, or null if the editor has none;
    // deeper descendants are not searched.
    juce::TooltipWindow* findTooltipWindow (juce::Component& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* window = dynamic_cast<juce::TooltipWindow*> (child))
                return window;

        return nullptr;
    }

    /** The editor as a window shows it, on an image first filled with a colour that
        nothing in the editor draws, so that pixels nobody paints stand out. */
    juce::Image renderOnMarker (juce::Component& editor)
    {
        // The image is the editor's current size, so at a scale above 1 it covers the scaled
        // panel.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), false);
        image.clear (image.getBounds(), juce::Colour (0xffff00ff));
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        return image;
    }
}

TEST (VelmoraEditor, ProcessorOffersItsEditor)
{
    EditorFixture f;
    EXPECT_TRUE (f.processor.hasEditor());
    ASSERT_NE (f.editor, nullptr);
    EXPECT_EQ (f.editor->getWidth(), 680);
    EXPECT_EQ (f.editor->getHeight(), 300);
}

// The same rectangles are expected at 680, 1020 and 850 px wide. The panel stays 680x300 and only
// its transform changes, so child bounds must not move with the scale.
TEST (VelmoraEditor, LaysOutEveryWidgetAtItsDesignRectangleAtEveryScale)
{
    EditorFixture f;
    auto& e = *f.editor;

    struct Expected
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
        const char* name;
    };
    const Expected expected[] = {
        { &e.getInSwitch(), { 582, 17, 54, 26 }, "IN switch" },
        { &e.getAirKnob(), { 55, 105, 145, 146 }, "AIR knob" },
        { &e.getToneKnob(), { 202, 105, 145, 146 }, "tone knob" },
        { &e.getWideKnob(), { 349, 105, 145, 146 }, "WIDE knob" },
        { &e.getOutCaption(), { 526, 216, 100, 14 }, "OUT caption" },
        { &e.getOutputMeter(), { 570, 87, 12, 126 }, "meter" },
        { &e.getClipLamp(), { 565, 232, 22, 22 }, "clip lamp" },
        { &e.getCeilingCaption(), { 526, 256, 100, 16 }, "0 dBFS caption" },
    };

    struct Size
    {
        int width, height;
        float scale;
    };

    // Scale is width over 680 here, e.g. 850 / 680 = 1.25 and 1020 / 680 = 1.5.
    for (auto size : { Size { 680, 300, 1.0f }, Size { 1020, 450, 1.5f }, Size { 850, 375, 1.25f } })
    {
        e.setSize (size.width, size.height);
        EXPECT_FLOAT_EQ (e.getScale(), size.scale) << size.width;
        EXPECT_EQ (e.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 680, 300));
        EXPECT_EQ (e.getPanel().getTransform(), juce::AffineTransform::scale (size.scale));

        for (auto& x : expected)
        {
            EXPECT_EQ (boundsInPanel (*x.component), x.bounds) << x.name << " at width " << size.width;
            EXPECT_EQ (x.component->getParentComponent(), &e.getPanel()) << x.name;
        }

        // The badge ends 10 px left of the switch area, centred on it, 20 px high.
        auto* badge = e.getUpdatePill();
        ASSERT_NE (badge, nullptr);
        EXPECT_EQ (badge->getParentComponent(), &e.getPanel());
        // With the IN switch at x 582, a right edge of 572 leaves the 10 px gap. A top of 20 with
        // a height of 20 centres the badge on the switch's y range 17..43.
        EXPECT_EQ (badge->getRight(), 572);
        EXPECT_EQ (badge->getY(), 20);
        EXPECT_EQ (badge->getHeight(), 20);
        EXPECT_GE (badge->getWidth(), 92);
    }
}

// Height follows the 680:300 aspect, e.g. 850 gives roundToInt(375.0) = 375. Widths outside the
// range clamp the scale: 600 stays at 1.0 and 1300 stops at 1.5.
TEST (VelmoraEditor, ScaleFollowsTheWidthWithinItsLimits)
{
    EditorFixture f;

    const struct
    {
        int width;
        float scale;
    } cases[] = {
        { 680, 1.0f },
        { 850, 1.25f },
        { 1020, 1.5f },
        { 600, 1.0f },
        { 1300, 1.5f },
    };

    for (auto c : cases)
    {
        f.editor->setSize (c.width, juce::roundToInt ((float) c.width * 300.0f / 680.0f));
        EXPECT_FLOAT_EQ (f.editor->getScale(), c.scale) << c.width;
    }

    auto* constrainer = f.editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_TRUE (f.editor->isResizable());
    EXPECT_EQ (constrainer->getMinimumWidth(), 680);
    EXPECT_EQ (constrainer->getMinimumHeight(), 300);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1020);
    EXPECT_EQ (constrainer->getMaximumHeight(), 450);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 680.0 / 300.0);
}

// The finite cases fit 20 * log10(peak) + 40, floored at 0. For example, 0.1 gives -20 + 40 = 20,
// 0.01 gives 0, and 2.0 gives 6.0206 + 40 = 46.0206, so values above full scale are not capped.
// NaN maps to 0.
TEST (VelmoraEditor, MeterLevelForPeaks)
{
    const struct
    {
        float peak;
        float level;
    } cases[] = {
        { 1.0f, 40.0f },
        { 0.1f, 20.0f },
        { 0.01f, 0.0f },
        { 0.00005f, 0.0f },
        { 0.0f, 0.0f },
        { 2.0f, 46.0206f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (auto c : cases)
        EXPECT_NEAR (VelmoraEditor::levelForPeak (c.peak), c.level, 1.0e-3f) << c.peak;
}

TEST (VelmoraEditor, TooltipCardShowsTheEditorBehindItsRoundedCorners)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto* tooltip = findTooltipWindow (e);
    ASSERT_NE (tooltip, nullptr);

    // Rendering before the tip is shown gives a reference for every pixel the card must leave
    // untouched.
    const auto bare = renderOnMarker (e);

    // The editor is not on the desktop, so its own coordinates are screen coordinates.
    tooltip->displayTip ({ 120, 150 }, "AIR: high-shelf presence at 9 kHz, up to about +7 dB of sheen.");
    ASSERT_TRUE (tooltip->isVisible());
    const auto card = tooltip->getBounds();
    // The card must fit inside the editor; otherwise the corner and inside probes below could fall
    // outside both images.
    ASSERT_TRUE (e.getLocalBounds().contains (card));

    // Both renders start from the same marker fill, so a corner pixel the card leaves unpainted
    // matches the bare render exactly.
    const auto shown = renderOnMarker (e);

    // Outside the rounded card the face shows through, exactly as without the tooltip.
    for (auto corner : { card.getTopLeft(), card.getTopRight() - juce::Point<int> (1, 0),
                         card.getBottomLeft() - juce::Point<int> (0, 1), card.getBottomRight() - juce::Point<int> (1, 1) })
        EXPECT_EQ (shown.getPixelAt (corner.x, corner.y).getARGB(), bare.getPixelAt (corner.x, corner.y).getARGB())
            << "corner " << corner.toString();

    // The card itself is drawn.
    const auto inside = card.getTopLeft() + juce::Point<int> (8, 3);
    EXPECT_EQ (shown.getPixelAt (inside.x, inside.y).getARGB(), 0xff2a2622u);
}

TEST (VelmoraEditor, ClipLampHoldsForEightTicks)
{
    EditorFixture f;
    auto& e = *f.editor;

    // A peak just under 1.0 already counts as clipping and sets the hold to 8.
    f.processor.outputPeak.store (0.9996f);
    e.timerTick();
    EXPECT_EQ (e.getClipHoldTicks(), 8);

    f.processor.outputPeak.store (0.0f);

    // Each silent tick takes one off the hold, so after tick n it reads 8 - n and reaches 0 on the
    // eighth.
    for (int tick = 1; tick <= 8; ++tick)
    {
        e.timerTick();
        EXPECT_EQ (e.getClipHoldTicks(), 8 - tick) << "silent tick " << tick;
    }

    // Clipping on every tick keeps the hold topped up, and the lamp repaints only
    // when it lights, not on every tick that keeps it lit.
    auto& lampRepaints = velmora::test::RepaintCounter::installOn (e.getClipLamp());
    f.processor.outputPeak.store (2.0f);

    for (int tick = 0; tick < 20; ++tick)
    {
        e.timerTick();
        EXPECT_EQ (e.getClipHoldTicks(), 8);
    }

    EXPECT_EQ (lampRepaints.count, 1);
}

TEST (VelmoraEditor, SurvivesBeingOpenedAndClosedWhileAudioRuns)
{
    VelmoraProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    // The audio thread processes under the processor's callback lock, as a host would, while the
    // main thread creates and destroys editors. Noise runs from -1.2 to 1.2, so blocks regularly
    // go above full scale.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.4f - 1.2f);

            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    // Each round repeats the host's full editor lifecycle: create, check it is the active editor,
    // pump messages while audio runs, announce the deletion, then free it.
    for (int round = 0; round < 25; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());

        velmora::test::pumpMessages (20);

        processor.editorBeingDeleted (editor.get());
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    running = false;
    audio.join();
    // The audio thread must have processed at least one block, or the test would never have
    // overlapped editors with audio.
    EXPECT_GT (blocks.load(), 0);
}

TEST (VelmoraEditor, ShowsTheUpdateBadgeOnlyWhenANewerReleaseIsKnown)
{
    // The previous value is saved so the process environment can be put back at the end, whether
    // it was set or not.
    const auto previousDir = juce::SystemStats::getEnvironmentVariable ("KESTRIN_UPDATE_DIR", {});
    // TemporaryFile only supplies a unique path; createDirectory then makes a folder at that path
    // to hold feed.json.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    setenv ("KESTRIN_UPDATE_DIR", folder.getFullPathName().toRawUTF8(), 1);

    // Around the installed version (the tests assume it is at least 0.1).
    const struct
    {
        juce::String offered;
        bool shown;
    } cases[] = {
        { identity::version, false },
        { juce::String (identity::version) + ".1", true },
        { "0.0.1", false },
        { "999", true },
    };

    for (auto c : cases)
    {
        // A fresh, successful fetch recorded by some process: no check is due, nothing is fetched.
        const auto now = juce::String (juce::Time::currentTimeMillis());
        const auto json = juce::String ("{ \"attemptedAt\": ") + now + ", \"fetchedAt\": " + now
                        + ", \"feed\": { \"schema\": 1, \"products\": { \"" + identity::productKey + "\": { \"name\": \"Velmora\","
                                                                                                     " \"win\": { \"version\": \""
                        + c.offered + "\", \"url\": \"https://kestrin.audio/velmora\" } } } } }";
        ASSERT_TRUE (folder.getChildFile ("feed.json").replaceWithText (json));

        // A new fixture per case makes each editor read the feed.json just written, so the badge's
        // visibility reflects that case's offer.
        EditorFixture f;
        auto* badge = f.editor->getUpdatePill();
        ASSERT_NE (badge, nullptr);
        EXPECT_EQ (badge->isVisible(), c.shown) << c.offered;
    }

    // The folder is deleted and the variable restored only if every ASSERT above passed, since an
    // ASSERT returns from the test early.
    folder.deleteRecursively();

    if (previousDir.isEmpty())
        unsetenv ("KESTRIN_UPDATE_DIR");
    else
        setenv ("KESTRIN_UPDATE_DIR", previousDir.toRawUTF8(), 1);
}
