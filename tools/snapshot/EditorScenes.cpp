// Snapshot scenes of the whole plug-in editor.
#include "SnapshotScene.h"

#include "plugin/VelmoraProcessor.h"
#include "plugin/VelmoraEditor.h"

namespace
{
    /** Points the update checker at a private folder for one render, optionally with a
        cached feed that offers a newer release, and restores the environment after. */
    struct UpdateFolder
    {
        // previous is read in the member initialiser, before setenv below changes the variable, so
        // the destructor can put it back.
        explicit UpdateFolder (const char* offeredVersion)
            : previous (juce::SystemStats::getEnvironmentVariable ("KESTRIN_UPDATE_DIR", {}))
        {
            // createTempFile only chooses an unused path in the temp folder; the directory itself
            // is created here.
            folder.createDirectory();
            // The last argument 1 overwrites any value already set.
            setenv ("KESTRIN_UPDATE_DIR", folder.getFullPathName().toRawUTF8(), 1);

            // With no version the folder is left empty and no cached feed is written.
            if (offeredVersion != nullptr)
            {
                // Both the attempt and fetch timestamps are set to the same current time in
                // milliseconds.
                const auto now = juce::String (juce::Time::currentTimeMillis());
                folder.getChildFile ("feed.json").replaceWithText ("{ \"attemptedAt\": " + now + ", \"fetchedAt\": " + now + ", \"feed\": { \"schema\": 1, \"products\": {"
                                                                                                                             " \"arvelle/velmora\": { \"name\": \"Velmora\", \"date\": \"2026-12-01\", \"notes\": [ \"Smoother air band\" ],"
                                                                                                                             " \"win\": { \"version\": \""
                                                                   + juce::String (offeredVersion) + "\", \"url\": \"https://kestrin.audio/velmora\" } } } } }");
            }
        }

        ~UpdateFolder()
        {
            // The folder and everything written into it are removed first, then the variable is
            // reset; a variable that was unset beforehand is restored as an empty string, not
            // removed.
            folder.deleteRecursively();
            setenv ("KESTRIN_UPDATE_DIR", previous.toRawUTF8(), 1);
        }

        juce::String previous;
        juce::File folder { juce::File::createTempFile ("velmora-snapshot-updates") };
    };

    struct EditorScene
    {
        // Optional hook run on the processor and the sized editor just before rendering; empty for
        // the resting scene.
        std::function<void (VelmoraProcessor&, VelmoraEditor&)> prepare;
        int width = 680, height = 300;
        // Passed to UpdateFolder; null means no cached feed.
        const char* offeredVersion = nullptr;

        juce::Image operator() (float scale) const
        {
            // Declared first, so the environment is in place before the processor and editor are
            // built and is restored only after they are destroyed.
            UpdateFolder updates (offeredVersion);
            VelmoraProcessor processor;
            // Channel layout and preparation at 48 kHz with 512-sample blocks come before the
            // editor is created.
            processor.setPlayConfigDetails (2, 2, 48000.0, 512);
            processor.prepareToPlay (48000.0, 512);

            std::unique_ptr<VelmoraEditor> editor (new VelmoraEditor (processor));
            // Sized before prepare runs, so hooks act on the final layout.
            editor->setSize (width, height);

            if (prepare)
                prepare (processor, *editor);

            auto image = snapshot::renderComponent (*editor, scale);
            // The processor is told the editor is going before the unique_ptr deletes it at the
            // end of this scope.
            processor.editorBeingDeleted (editor.get());
            return image;
        }
    };

    // A full-scale peak followed by 0.3, with one tick after each, so the render shows the meter
    // after a peak has passed.
    void meterHot (VelmoraProcessor& processor, VelmoraEditor& editor)
    {
        processor.outputPeak.store (1.0f);
        editor.timerTick();
        processor.outputPeak.store (0.3f);
        editor.timerTick();
    }

    void meterMid (VelmoraProcessor& processor, VelmoraEditor& editor)
    {
        processor.outputPeak.store (0.12f);
        editor.timerTick();
    }

    void knobTouched (VelmoraProcessor& processor, VelmoraEditor& editor)
    {
        // 0.62 is a normalised value, set through the host path before the knob is animated.
        processor.requireParameter (params::air.id).setValueNotifyingHost (0.62f);

        editor.getAirKnob().kickAnimation (true);
        meterMid (processor, editor);
        // Messages are pumped after the animation kick and meter tick and before the render.
        snapshot::pumpMessages (300);
    }

    /** The tone knob's tooltip, shown where the pointer would rest on the knob. */
    void tooltipShown (VelmoraProcessor&, VelmoraEditor& editor)
    {
        // Only direct children are searched; without a TooltipWindow among them the scene renders
        // with no tooltip.
        for (auto* child : editor.getChildren())
            if (auto* window = dynamic_cast<juce::TooltipWindow*> (child))
                window->displayTip ({ 250, 140 }, "WARM / BRIGHT: tilt around 700 Hz. Left = warmer, right = brighter.");
    }
}

// EditorScene is aggregate-initialised in the order prepare, width, height, offeredVersion;
// initialisers containing commas are wrapped in parentheses so the macro receives them as one
// argument.
VELMORA_SNAPSHOT_SCENE ("editor/rest", EditorScene {})
VELMORA_SNAPSHOT_SCENE ("editor/large", (EditorScene { {}, 1020, 450 }))
VELMORA_SNAPSHOT_SCENE ("editor/metering-hot", EditorScene { meterHot })
VELMORA_SNAPSHOT_SCENE ("editor/update-badge", (EditorScene { meterMid, 680, 300, "1.3.0" }))
VELMORA_SNAPSHOT_SCENE ("editor/knob-touched", EditorScene { knobTouched })
VELMORA_SNAPSHOT_SCENE ("editor/tooltip", EditorScene { tooltipShown })
