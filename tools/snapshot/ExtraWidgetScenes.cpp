// Scenes of the kit's extra widgets: VU meter, tube, fader and choice row, on the
// cream panel the editor uses (and the meter also on no panel, in graphite).
#include "ParameterOnlyProcessor.h"
#include "SnapshotScene.h"

#include "ui/RackPanel.h"
#include "ui/kit/Theme.h"
#include "ui/widgets/AvChoiceRow.h"
#include "ui/widgets/AvFader.h"
#include "ui/widgets/AvTube.h"
#include "ui/widgets/VuMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    /** Holds the parameters the scenes bind their controls to. */
    struct SceneProcessor : public ParameterOnlyProcessor
    {
        // Each parameter is created with new and handed to addParameter; the arrays below keep
        // plain pointers to them for the scenes.
        SceneProcessor() : ParameterOnlyProcessor ("Scenes")
        {
            // Five float parameters, level0 to level4, from -24 to +6 dB in 0.1 steps with a
            // default of 0.
            for (int i = 0; i < 5; ++i)
                addParameter (levels[i] = new juce::AudioParameterFloat (juce::ParameterID { "level" + juce::String (i), 1 },
                                                                         "Level " + juce::String (i),
                                                                         juce::NormalisableRange<float> (-24.0f, 6.0f, 0.1f), 0.0f,
                                                                         juce::AudioParameterFloatAttributes().withLabel ("dB")));

            // Four choice parameters, mode0 to mode3, each offering the same three options and
            // starting at index 0.
            for (int i = 0; i < 4; ++i)
                addParameter (modes[i] = new juce::AudioParameterChoice (juce::ParameterID { "mode" + juce::String (i), 1 },
                                                                         "Mode " + juce::String (i),
                                                                         juce::StringArray { "SOFT", "WARM", "HARD" }, 0));
        }

        // Zero-initialised so every slot is null until the constructor fills it.
        juce::AudioParameterFloat* levels[5] {};
        juce::AudioParameterChoice* modes[4] {};
    };

    // Runs the timer callback by hand until the timer reports it has stopped or maxTicks is
    // reached, so a timer that never stops cannot loop forever.
    void settle (juce::Timer& timer, int maxTicks = 400)
    {
        for (int i = 0; i < maxTicks && timer.isTimerRunning(); ++i)
            timer.timerCallback();
    }

    // Every section in these scenes uses the same true flag; only the rectangle and title change.
    RackPanel::Section section (juce::Rectangle<int> bounds, const juce::String& title)
    {
        return { bounds, title, true };
    }

    //==============================================================================
    juce::Image vuMeters (float scale)
    {
        RackPanel panel ("Meters", "Needle meters at rest, -7, 0 and +2.5 dB", Palette::cream());
        // The section rectangle on the next line is in these 680 x 300 coordinates.
        panel.setSize (680, 300);
        panel.setSections ({ section ({ 44, 60, 592, 226 }, "Output") });

        // -40 dB stands in for rest; the other three are the levels named in the panel header.
        const float levels[] = { -40.0f, -7.0f, 0.0f, 2.5f };
        const char* captions[] = { "rest", "left", "right", "sum" };
        // Owns the meters and is declared after the panel, so the meters are deleted before the
        // panel they were added to.
        juce::OwnedArray<VuMeter> meters;

        for (int i = 0; i < 4; ++i)
        {
            auto* m = meters.add (new VuMeter());
            m->setCaption (captions[i]);
            // 140 px stride with 132 px wide meters leaves an 8 px gap between them.
            m->setBounds (60 + i * 140, 80, 132, 96);
            m->setLevelDb (levels[i]);
            // Each meter is settled before it is added, so it is captured after its ticks have run
            // rather than from its starting position.
            settle (*m);
            panel.addAndMakeVisible (m);
        }

        // Small dials: 44 high gives a 34 px dial without labels, 24 high is the smallest
        // that still draws; one with a legend in lower case and no caption.
        const juce::Rectangle<int> smallBounds[] = { { 60, 200, 80, 44 }, { 150, 200, 60, 24 }, { 230, 196, 180, 76 } };
        // The -3, +1 and -10 dB readings match the three small bounds above, one for one.
        const float smallLevels[] = { -3.0f, 1.0f, -10.0f };

        for (int i = 0; i < 3; ++i)
        {
            auto* m = meters.add (new VuMeter());
            m->setBounds (smallBounds[i]);
            m->setLevelDb (smallLevels[i]);
            settle (*m);
            panel.addAndMakeVisible (m);
        }

        // getLast() is the third small meter, the 180 x 76 one; legend and caption are set after
        // it has settled.
        meters.getLast()->setLegend ("dB");
        meters.getLast()->setCaption ("Wide meter, caption");

        return snapshot::renderComponent (panel, scale);
    }

    juce::Image vuMeterGraphite (float scale)
    {
        // No panel: the caption takes the graphite palette.
        juce::Component holder;
        // No rack panel, so the background colour is passed straight to renderComponent.
        holder.setSize (200, 140);
        VuMeter meter;
        meter.setCaption ("Graphite");
        meter.setBounds (20, 12, 160, 116);
        meter.setLevelDb (-1.0f);
        settle (meter);
        holder.addAndMakeVisible (meter);
        return snapshot::renderComponent (holder, scale, juce::Colour (0xff2e3034));
    }

    juce::Image tubes (float scale)
    {
        // The tubes have no parameter, so no processor is needed.
        RackPanel panel ("Tubes", "Glow at 0, 0.5 and 1", Palette::cream());
        panel.setSize (420, 260);
        panel.setSections ({ section ({ 44, 60, 332, 186 }, "Stage") });

        juce::OwnedArray<AvTube> all;
        const float levels[] = { 0.0f, 0.5f, 1.0f };

        for (int i = 0; i < 3; ++i)
        {
            auto* t = all.add (new AvTube());
            t->setBounds (70 + i * 100, 80, 80, 150);
            t->setLevel (levels[i]);

            // A fixed 120 ticks, with no check on whether the timer is still running, as in
            // settle().
            for (int k = 0; k < 120; ++k)
                t->timerCallback();

            panel.addAndMakeVisible (t);
        }

        return snapshot::renderComponent (panel, scale);
    }

    juce::Image faders (float scale)
    {
        // Declared first so the parameters outlive the faders bound to them.
        SceneProcessor processor;
        RackPanel panel ("Faders", "Values, drag, disabled", Palette::cream());
        panel.setSize (520, 300);
        panel.setSections ({ section ({ 44, 60, 432, 226 }, "Mix") });

        const float values[] = { 0.0f, 0.5f, 0.8f, 0.62f, 0.3f };
        const char* names[] = { "Drive", "Tone", "Level", "Air", "Width" };
        juce::OwnedArray<AvFader> all;

        for (int i = 0; i < 5; ++i)
        {
            // The values are normalised; over the linear -24 to +6 range they read -24, -9, 0,
            // -5.4 and -15 dB, e.g. 0.5 gives -24 + 0.5 x 30 = -9.
            processor.levels[i]->setValueNotifyingHost (values[i]);
            auto* f = all.add (new AvFader (*processor.levels[i], names[i]));
            f->setBounds (64 + i * 80, 80, 64, 196);
            panel.addAndMakeVisible (f);
        }

        // Only faders 1 and 2 get a cap colour; the rest keep their default.
        all[1]->setCapColour (theme::accent);
        all[2]->setCapColour (theme::knobBlue);

        // The fourth is being dragged: its value plate shows above the cap.
        if (auto* slider = dynamic_cast<juce::Slider*> (all[3]->getChildComponent (0)))
            slider->onDragStart();

        // Disabled before settling, so the dimmed state is what the ticks run on.
        all[4]->setEnabled (false);

        // At most 10 ticks each, far fewer than the default 400 used for the meters.
        for (auto* f : all)
            settle (*f, 10);

        return snapshot::renderComponent (panel, scale);
    }

    // Builds a synthetic mouse event at p with c as both event and originating component, zero
    // pressure, one click and no drag, using the same time for event and mouse-down.
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p)
    {
        const auto pos = p.toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, pos, now, 1, false);
    }

    juce::Image choiceRows (float scale)
    {
        SceneProcessor processor;
        RackPanel panel ("Choice rows", "Selected, alert, hover, disabled", Palette::cream());
        panel.setSize (520, 260);
        panel.setSections ({ section ({ 44, 60, 432, 186 }, "Clip") });

        juce::OwnedArray<AvChoiceRow> rows;
        const int selected[] = { 0, 2, 1, 1 };

        for (int i = 0; i < 4; ++i)
        {
            // convertTo0to1 turns a choice index into a normalised value; with three options,
            // index 1 is 0.5 and index 2 is 1.0.
            processor.modes[i]->setValueNotifyingHost (processor.modes[i]->convertTo0to1 ((float) selected[i]));
            // The row's labels repeat the parameter's own choices in the same order.
            auto* row = rows.add (new AvChoiceRow (*processor.modes[i], { "SOFT", "WARM", "HARD" }));
            row->setBounds (80, 84 + i * 38, 360, 26);
            panel.addAndMakeVisible (row);
        }

        rows[1]->setAlertIndex (2);                                                           // alert option selected
        rows[2]->setAlertIndex (2);                                                           // alert option unlit
        rows[2]->mouseMove (mouseAt (*rows[2], rows[2]->getOptionBounds()[0].getCentre()));   // hover on SOFT
        // Row 3 is disabled with WARM selected.
        rows[3]->setEnabled (false);

        return snapshot::renderComponent (panel, scale);
    }
}

VELMORA_SNAPSHOT_SCENE ("extras/vu-meter", vuMeters)
VELMORA_SNAPSHOT_SCENE ("extras/vu-meter-graphite", vuMeterGraphite)
VELMORA_SNAPSHOT_SCENE ("extras/tube", tubes)
VELMORA_SNAPSHOT_SCENE ("extras/fader", faders)
VELMORA_SNAPSHOT_SCENE ("extras/choice-row", choiceRows)
