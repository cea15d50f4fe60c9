// Scenes of the knob, key switch, lamp and caption widgets, on the panels they live on.
#include "SnapshotScene.h"

#include "plugin/VelmoraProcessor.h"
#include "ui/RackPanel.h"
#include "ui/kit/Palette.h"
#include "ui/kit/Theme.h"
#include "ui/widgets/AvCaption.h"
#include "ui/widgets/AvKnob.h"
#include "ui/widgets/AvLamp.h"
#include "ui/widgets/AvPushButton.h"
#include "ui/widgets/AvToggle.h"

namespace
{
    /** A rack panel of the given size with one framed section filling its body. */
    struct PanelScene
    {
        PanelScene (int width, int height, const Palette& palette, const juce::String& sectionTitle)
            : panel ("Velmora", "Widgets", palette)
        {
            // The panel is sized first because getBodyArea() on the next line is read from its
            // current bounds; reading it before setBounds would give an area derived from an empty
            // panel.
            panel.setBounds (0, 0, width, height);
            // The section starts 6 px below the top of the body, and every scene places its
            // widgets relative to this rectangle rather than to the panel.
            section = panel.getBodyArea().withTrimmedTop (6);
            // One Section record (rectangle, caption, flag) passed as an initializer list; the
            // title comes from the caller so each scene can name its own frame.
            panel.setSections ({ { section, sectionTitle, true } });
        }

        // Widgets are added to panel itself, so rendering the panel captures them along with the
        // frame.
        juce::Image render (float scale) { return snapshot::renderComponent (panel, scale); }

        // Declared before section so it is constructed first; the constructor body then reads the
        // panel's body area to fill section.
        RackPanel panel;
        // Panel coordinates of the single framed section, kept so scene functions can lay widgets
        // out inside it.
        juce::Rectangle<int> section;
    };

    // Three knobs on the cream panel: at rest, being set (glow and value plate), disabled.
    juce::Image knobs (float scale, const Palette& palette)
    {
        // A full processor supplies the real parameters; it is declared before the scene and
        // knobs, so it is destroyed after them and outlives every binding.
        VelmoraProcessor processor;
        // requireParameter returns a reference; its address is kept so the tone value can be
        // changed after the knobs are built.
        auto* air = &processor.requireParameter (params::air.id);
        auto* tone = &processor.requireParameter (params::tone.id);
        auto* wide = &processor.requireParameter (params::wide.id);

        // Declared before the knobs, so the knobs are destroyed first while the panel they were
        // added to still exists.
        PanelScene scene (560, 290, palette, "Remaster");
        AvKnob airKnob (*air, "AIR", {});
        // CharPointer_UTF8 makes the escaped bytes between WARM and BRIGHT be read as one UTF-8
        // character rather than as separate bytes in the default encoding.
        AvKnob toneKnob (*tone, juce::String (juce::CharPointer_UTF8 ("WARM \xe2\x86\x94 BRIGHT")), {});
        AvKnob wideKnob (*wide, "WIDE", {});

        airKnob.setAccentColour (theme::knobBlue);
        toneKnob.setAccentColour (theme::knobAmber);
        wideKnob.setAccentColour (theme::knobGreen);

        // Example: if the section were 520 px wide, reduced(10) leaves 500 px and col is 166, so
        // the three columns start at area.x, area.x + 166 and area.x + 332.
        auto area = scene.section.reduced (10).withTrimmedTop (14);
        const int col = area.getWidth() / 3;
        AvKnob* all[] = { &airKnob, &toneKnob, &wideKnob };

        for (int i = 0; i < 3; ++i)
        {
            scene.panel.addAndMakeVisible (*all[i]);
            // Each knob gets a full-height column slot and is centred in it at size 76.
            all[i]->placeCentred ({ area.getX() + i * col, area.getY(), col, area.getHeight() }, 76);
        }

        // The tone knob mid-drag toward bright: glow up, plate showing.
        auto* toneSlider = dynamic_cast<juce::Slider*> (toneKnob.getChildComponent (0));
        // The drag is started before the value moves, in the order a real mouse gesture gives; 0.7
        // is a normalised value, 70 % along the knob's travel.
        toneSlider->onDragStart();
        tone->setValueNotifyingHost (0.7f);

        // The knob's timer is ticked by hand, 40 times, so the rendered frame comes from a fixed
        // number of steps and not from wall-clock time.
        for (int tick = 0; tick < 40; ++tick)
            toneKnob.timerCallback();

        // Disabled last, after the other knobs are laid out, so only its look changes.
        wideKnob.setEnabled (false);

        // The drag is ended only after rendering, so the captured image still shows the drag
        // state; it is closed before the knobs and processor go out of scope.
        auto image = scene.render (scale);
        toneSlider->onDragEnd();
        return image;
    }

    // Knob sizes and looks off any panel (graphite palette): the small-knob scale, a knob
    // without scale, and the other body styles.
    juce::Image knobVariants (float scale)
    {
        // One parameter, set to 0.62 before any knob exists, is shared by all six knobs so they
        // show the same pointer position and differ only in size and style.
        VelmoraProcessor processor;
        auto* p = &processor.requireParameter (params::air.id);
        p->setValueNotifyingHost (0.62f);
        // A bare component, not a rack panel, so the background comes from the colour passed to
        // renderComponent.
        juce::Component canvas;
        canvas.setBounds (0, 0, 620, 170);

        // The vector owns the knobs and is declared after canvas, so the knobs are destroyed
        // before the component they were added to.
        std::vector<std::unique_ptr<AvKnob>> knobs;
        int x = 10;

        // The lambda captures x by reference: setKnobSize runs before getWidth is read, and x then
        // moves by that width plus a 4 px gap, packing the row left to right.
        auto add = [&] (const char* name, int size, int style, bool withScale) {
            auto knob = std::make_unique<AvKnob> (*p, name, juce::String());
            knob->style = style;
            knob->showScale = withScale;
            knob->setAccentColour (theme::knobAmber);
            knob->setKnobSize (size);
            knob->setTopLeftPosition (x, 10);
            x += knob->getWidth() + 4;
            canvas.addAndMakeVisible (*knob);
            knobs.push_back (std::move (knob));
        };

        // Sizes 10 and 41 show the scale at small sizes; the 60 px knobs compare no scale and
        // styles 0, 1 and 5 against style 2.
        add ("SIZE 10", 10, 2, true);
        add ("SIZE 41", 41, 2, true);
        add ("NO SCALE", 60, 2, false);
        add ("STYLE 0", 60, 0, true);
        add ("STYLE 1", 60, 1, true);
        add ("STYLE 5", 60, 5, true);

        // The background is taken from the graphite palette's panel colour.
        return snapshot::renderComponent (canvas, scale, Palette::graphite().panelTop);
    }

    // The key switch in its states on the panel's header, plus a push button.
    juce::Image switches (float scale, const Palette& palette)
    {
        // The parameters are built here rather than taken from a processor; only the first reuses
        // the real in parameter's ID and name, and the initial values true, false, true decide
        // which toggles show on.
        auto onParameter = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { params::in.id, 1 }, params::in.name, true);
        auto offParameter = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "in2", 1 }, "In", false);
        auto disabledParameter = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "in3", 1 }, "In", true);

        PanelScene scene (420, 150, palette, "Switches");
        // All four toggles use the same two captions; they differ only in the parameter they are
        // bound to and their enabled or pressed state.
        AvToggle on (*onParameter, "IN", "OFF");
        AvToggle off (*offParameter, "IN", "OFF");
        AvToggle disabled (*disabledParameter, "IN", "OFF");
        AvPushButton push ("RESET");

        on.setBounds (scene.panel.getSwitchArea());   // where the editor puts it

        // In the section: off, on but disabled, disabled and held down, a push button.
        AvToggle pressed (*disabledParameter, "IN", "OFF");
        // pressed shares disabledParameter with disabled, so both read the same on value.
        juce::Component* row[] = { &off, &disabled, &pressed, &push };

        // Slots are 80 px apart, 24 px in from the section's left and 32 px down; example: i = 2
        // puts the third widget at section.x + 184.
        for (int i = 0; i < 4; ++i)
            row[i]->setBounds (scene.section.getX() + 24 + i * 80, scene.section.getY() + 32, 54, 26);

        // The first element is cast so the braced list deduces a single element type,
        // juce::Component*.
        for (auto* c : { (juce::Component*) &on, row[0], row[1], row[2], row[3] })
            scene.panel.addAndMakeVisible (*c);

        // Both are disabled before the press is sent, so the pressed toggle is captured held down
        // while disabled.
        disabled.setEnabled (false);
        pressed.setEnabled (false);
        // A mouse-down at (5, 5) is called directly on the toggle with pressure 1 and one click;
        // no mouse-up follows, so the held state remains when the scene renders.
        pressed.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {},
                                             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &pressed, &pressed, {}, { 5.0f, 5.0f }, {}, 1, false));

        return scene.render (scale);
    }

    // Lamps lit and dark at the editor's 22 px and larger, plus a non-square area.
    juce::Image lamps (float scale, const Palette& palette)
    {
        // The vector keeps every lamp alive until the panel has been rendered.
        PanelScene scene (420, 150, palette, "Lamps");
        std::vector<std::unique_ptr<AvLamp>> all;
        int x = scene.section.getX() + 20;
        const int y = scene.section.getY() + 30;

        // Size is the outer loop and lit the inner, giving the order dark 22, lit 22, dark 36, lit
        // 36 from left to right.
        for (int size : { 22, 36 })
        {
            for (bool lit : { false, true })
            {
                auto lamp = std::make_unique<AvLamp>();
                lamp->setState (theme::clipRed, lit);
                // Smaller lamps are centred in a 36 px band: for size 22 the offset is (36 - 22) /
                // 2 = 7 px.
                lamp->setBounds (x, y + (36 - size) / 2, size, size);
                // The next lamp starts size + 26 px further on: 48 px after a 22 px lamp, 62 px
                // after a 36 px lamp.
                x += size + 26;
                scene.panel.addAndMakeVisible (*lamp);
                all.push_back (std::move (lamp));
            }
        }

        auto green = std::make_unique<AvLamp>();
        green->setState (theme::ledGreen, true);
        green->setBounds (x, y, 60, 36);   // a circle of 36, centred
        scene.panel.addAndMakeVisible (*green);
        all.push_back (std::move (green));

        return scene.render (scale);
    }

    // Captions as the editor uses them, a letter-spaced one and a custom colour.
    juce::Image captions (float scale, const Palette& palette)
    {
        PanelScene scene (420, 150, palette, "Captions");
        // The first three captions share the same colour and the same two numeric settings; only
        // the fourth changes all three.
        AvCaption out ("OUT", theme::caption, 7.5f, 0.3f);
        AvCaption ceiling ("0 dBFS", theme::caption, 7.5f, 0.3f);
        AvCaption spaced ("C E I L I N G   L A M P", theme::caption, 7.5f, 0.3f);
        AvCaption coloured ("Accent", theme::accent, 9.0f, 0.1f);

        // Inset 14 px on each side, then 18 px more at the top, before the grid is laid out.
        const auto area = scene.section.reduced (14).withTrimmedTop (18);
        AvCaption* all[] = { &out, &ceiling, &spaced, &coloured };

        for (int i = 0; i < 4; ++i)
        {
            // i % 2 picks the column and i / 2 the row, rows 22 px apart and 16 px high; example:
            // i = 3 lands in the right half, second row.
            all[i]->setBounds (area.getX() + (i % 2) * (area.getWidth() / 2), area.getY() + (i / 2) * 22,
                               area.getWidth() / 2, 16);
            scene.panel.addAndMakeVisible (*all[i]);
        }

        return scene.render (scale);
    }
}

// Each palette gets its own scene name; the lambda adapts the two-argument scene function to a
// function taking only the scale.
VELMORA_SNAPSHOT_SCENE ("controls/knobs-cream", [] (float s) {
    return knobs (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("controls/knobs-graphite", [] (float s) {
    return knobs (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("controls/knob-variants", knobVariants)
VELMORA_SNAPSHOT_SCENE ("controls/switches-cream", [] (float s) {
    return switches (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("controls/switches-graphite", [] (float s) {
    return switches (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("controls/lamps-cream", [] (float s) {
    return lamps (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("controls/lamps-graphite", [] (float s) {
    return lamps (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("controls/captions-cream", [] (float s) {
    return captions (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("controls/captions-graphite", [] (float s) {
    return captions (s, Palette::graphite());
})
