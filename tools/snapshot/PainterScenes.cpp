// Scenes of the kit's panel and control painters, each in its variants.
#include "SnapshotScene.h"

#include "ui/kit/ControlPainters.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/Palette.h"
#include "ui/kit/Theme.h"

namespace
{
    // Shorthand for the angle arithmetic below, all in radians.
    constexpr float pi = juce::MathConstants<float>::pi;

    // Takes the palette by value and changes only raisedSections, so the caller's palette is
    // untouched.
    Palette raised (Palette p)
    {
        p.raisedSections = true;
        return p;
    }

    // A design that raises its sections gives them an opaque plate colour; the presets'
    // translucent wells let the plate's own drop shadow show through.
    Palette raisedOpaque (Palette p)
    {
        // The plate colour depends on the palette's lightness: one fixed colour for light
        // palettes, another for dark ones.
        p.well = p.isLight() ? juce::Colour (0xffcbc0aa) : juce::Colour (0xff3a3c41);
        p.raisedSections = true;
        return p;
    }

    void face (juce::Graphics& g, const Palette& p, juce::Rectangle<float> area)
    {
        // Every face in these scenes uses the same final argument of 2.
        draw::panelFace (g, area, p, 2.0f);
    }

    void label (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const Palette& p)
    {
        // Captions are drawn in the palette's dim text colour at 9 pt, with the palette's
        // lightness passed along.
        draw::engravedText (g, text, area, p.textDim, juce::Font (9.0f), juce::Justification::centred, p.isLight(), 0.05f);
    }

    // Knob bodies: one row per style, enabled at minimum, middle and maximum, then disabled.
    juce::Image knobBodies (float scale, const Palette& p)
    {
        struct Look
        {
            int style;
            juce::Colour cap, dot;
            const char* name;
        };
        // Transparent cap or dot colours leave that part to the style's own look; the last row
        // uses style 7, labelled as drawing like 2.
        const Look looks[] = {
            { 0, theme::knobAmber, juce::Colours::transparentBlack, "0 dark metal" },
            { 1, juce::Colours::transparentBlack, juce::Colours::transparentBlack, "1 beige dome" },
            { 1, theme::knobBlue, juce::Colours::transparentBlack, "1 blue dome" },
            { 2, juce::Colours::transparentBlack, p.accent, "2 skirt + dot" },
            { 3, theme::knobGreen, juce::Colours::transparentBlack, "3 light metal" },
            { 7, theme::accent, juce::Colours::transparentBlack, "7 (as 2)" },
        };
        // The sweep runs from 1.25π to 2.75π, so the first three columns are minimum, middle (2π)
        // and maximum, and the fourth sits at 1.6π.
        const float angles[] = { 1.25f * pi, 2.0f * pi, 2.75f * pi, 1.6f * pi };
        // The canvas is 90 + 5 x 70 = 440 px wide and 10 + 6 x 70 = 430 px tall: a label column,
        // then five 70 px cells per row.
        const int cell = 70;

        return snapshot::renderDrawing (90 + cell * 5, 10 + cell * 6, scale, theme::background, [&] (juce::Graphics& g) {
            face (g, p, { 0.0f, 0.0f, 90.0f + cell * 5, 10.0f + cell * 6 });

            for (int row = 0; row < 6; ++row)
            {
                const auto& look = looks[row];
                // Row centres are 70 px apart: row 0 at y 45, row 5 at y 395.
                const auto cy = 10.0f + (float) row * cell + cell / 2.0f;
                label (g, look.name, { 4.0f, cy - 6.0f, 84.0f, 12.0f }, p);

                for (int col = 0; col < 5; ++col)
                {
                    // Column 4 repeats the middle angle with 0.45 instead of 1 as the last
                    // argument, to show the disabled body.
                    const bool enabled = col < 4;
                    const auto angle = enabled ? angles[col] : 2.0f * pi;
                    // Column centres start at 125 and step by 70; the body is always drawn with 24
                    // as its third argument.
                    draw::knobBody (g, { 90.0f + (float) col * cell + cell / 2.0f, cy }, 24.0f, angle, look.style,
                                    look.cap, look.dot, enabled ? 1.0f : 0.45f);
                }
            }
        });
    }

    // Knobs with their scales and labels, at the sizes the editor uses.
    juce::Image knobScales (float scale, const Palette& p)
    {
        return snapshot::renderDrawing (420, 150, scale, theme::background, [&] (juce::Graphics& g) {
            face (g, p, { 0.0f, 0.0f, 420.0f, 150.0f });
            const auto labelColour = p.textDim;

            auto knob = [&] (float cx, float size, int ticks, const juce::StringArray& labels, int style,
                             juce::Colour cap, juce::Colour dot, float value, float e) {
                // size is a diameter, so r is half of it.
                const auto r = size / 2.0f;
                // Label size is 13 % of the knob size clamped to 7.5..10.5: 64 gives 8.32, 56
                // gives 7.28 and is clamped to 7.5.
                draw::knobScale (g, { cx, 75.0f }, r, 1.25f * pi, 2.75f * pi, ticks, labels,
                                 labelColour.withMultipliedAlpha (e), p.isLight(),
                                 juce::jlimit (7.5f, 10.5f, 0.13f * size));
                // value maps linearly onto the 1.5π sweep; example: 0.35 gives 1.25π + 0.525π =
                // 1.775π.
                draw::knobBody (g, { cx, 75.0f }, r, 1.25f * pi + 1.5f * pi * value, style, cap, dot, e);
            };

            knob (60.0f, 64.0f, 6, { "0", "2", "4", "6", "8", "10" }, 0, theme::knobBlue, {}, 0.35f, 1.0f);
            knob (160.0f, 64.0f, 5, { "-6", "-3", "0", "+3", "+6" }, 0, theme::knobAmber, {}, 0.5f, 1.0f);
            knob (260.0f, 56.0f, 2, { "TRIM" }, 2, {}, p.accent, 0.8f, 1.0f);
            // The last knob passes e = 0.45, dimming both its scale labels and its body.
            knob (360.0f, 56.0f, 6, { "0", "20", "40", "60", "80", "100" }, 1, {}, {}, 0.6f, 0.45f);
        });
    }

    // Key switches: on, off, hovered and pressed, with light and dark on-colours.
    juce::Image keySwitches (float scale, const Palette& p)
    {
        // One row per on-colour.
        const juce::Colour colours[] = { theme::ledAmber, theme::ledGreen, theme::knobBlue, theme::clipRed };

        return snapshot::renderDrawing (340, 190, scale, theme::background, [&] (juce::Graphics& g) {
            face (g, p, { 0.0f, 0.0f, 340.0f, 190.0f });
            const char* heads[] = { "ON", "OFF", "ON HOVER", "ON PRESSED", "OFF HOVER" };

            for (int col = 0; col < 5; ++col)
                label (g, heads[col], { 20.0f + (float) col * 64.0f, 6.0f, 60.0f, 12.0f }, p);

            for (int row = 0; row < 4; ++row)
            {
                for (int col = 0; col < 5; ++col)
                {
                    // Columns 0, 2 and 3 are on; columns 2 and 4 are hovered; only column 3 is
                    // pressed.
                    const bool on = col != 1 && col != 4;
                    // Cells are 64 px apart across and 40 px apart down; each switch is 46 x 24.
                    const juce::Rectangle<float> area (26.0f + (float) col * 64.0f, 26.0f + (float) row * 40.0f, 46.0f, 24.0f);
                    // The switch is drawn 1 px inside its cell on every side, and its caption
                    // follows its on state.
                    draw::keySwitch (g, area.reduced (1.0f), colours[row], on, col == 2 || col == 4, col == 3,
                                     on ? "IN" : "OFF");
                }
            }
        });
    }

    // LED segments: dark, held peak and lit, in green, amber and red, in a row as the meter draws them.
    juce::Image leds (float scale, const Palette& p)
    {
        const juce::Colour colours[] = { theme::ledGreen, theme::ledAmber, theme::clipRed };
        // Each colour is drawn at dark (0), held-peak (0.55) and lit (1) levels.
        const float levels[] = { 0.0f, 0.55f, 1.0f };

        return snapshot::renderDrawing (260, 80, scale, theme::background, [&] (juce::Graphics& g) {
            face (g, p, { 0.0f, 0.0f, 260.0f, 80.0f });

            for (int c = 0; c < 3; ++c)
                for (int l = 0; l < 3; ++l)
                    draw::led (g, { 14.0f + (float) (c * 3 + l) * 26.0f, 20.0f, 18.0f, 6.0f }, colours[c], levels[l]);

            // A meter row: twelve segments with the upper ones dark.
            for (int i = 0; i < 12; ++i)
            {
                // Segments 0 to 7 are green, 8 to 10 amber and 11 red.
                const auto colour = i < 8 ? theme::ledGreen : (i < 11 ? theme::ledAmber : theme::clipRed);
                // Segments 0 to 5 are lit, segment 9 shows a held peak at 0.55, and the rest are
                // dark.
                const auto level = i < 6 ? 1.0f : (i == 9 ? 0.55f : 0.0f);
                draw::led (g, { 14.0f + (float) i * 19.5f, 48.0f, 16.0f, 5.0f }, colour, level);
            }
        });
    }

    // Rack ears (left with the brand, right with the header text) and wood cheeks.
    juce::Image sidePieces (float scale)
    {
        // Dark backdrop; each ear and cheek gets its own 300 px tall strip, at x 10 to 262.
        return snapshot::renderDrawing (330, 300, scale, juce::Colour (0xff101010), [&] (juce::Graphics& g) {
            const auto graphite = Palette::graphite(), cream = Palette::cream();
            // The graphite pair and the cream pair each show one ear with the brand and one with
            // the header text, with the two flags reversed between them.
            draw::rackEar (g, { 10.0f, 0.0f, 30.0f, 300.0f }, graphite, true, "VELMORA", true);
            draw::rackEar (g, { 50.0f, 0.0f, 30.0f, 300.0f }, graphite, false, "REMASTER  v1.2.0", false);
            draw::rackEar (g, { 100.0f, 0.0f, 30.0f, 300.0f }, cream, true, "VELMORA", true);
            draw::rackEar (g, { 140.0f, 0.0f, 30.0f, 300.0f }, cream, false, "REMASTER  v1.2.0", false);
            // The fifth ear matches the third but with an empty text.
            draw::rackEar (g, { 190.0f, 0.0f, 30.0f, 300.0f }, cream, true, {}, true);
            draw::woodCheek (g, { 240.0f, 0.0f, 18.0f, 300.0f }, true);
            draw::woodCheek (g, { 262.0f, 0.0f, 18.0f, 300.0f }, false);
            // A strip of cream face at the right edge, drawn after the cheeks so they can be
            // compared side by side.
            face (g, cream, { 285.0f, 0.0f, 40.0f, 300.0f });
        });
    }

    // The face, brushed (graphite) and plain (cream).
    juce::Image faces (float scale)
    {
        return snapshot::renderDrawing (420, 150, scale, juce::Colour (0xff101010), [&] (juce::Graphics& g) {
            // The two faces sit side by side, 200 x 140 each, 5 px in from the edges.
            draw::panelFace (g, { 5.0f, 5.0f, 200.0f, 140.0f }, Palette::graphite(), 2.0f);
            draw::panelFace (g, { 215.0f, 5.0f, 200.0f, 140.0f }, Palette::cream(), 2.0f);
        });
    }

    // Section frames: inset wells and raised plates, with and without screws, on both presets.
    juce::Image sections (float scale, const Palette& p)
    {
        return snapshot::renderDrawing (420, 280, scale, theme::background, [&] (juce::Graphics& g) {
            face (g, p, { 0.0f, 0.0f, 420.0f, 280.0f });
            // The top row shows the palette as given, with the last flag true on the left and
            // false on the right.
            draw::sectionFrame (g, { 12.0f, 12.0f, 190.0f, 76.0f }, p, "Tone", true);
            draw::sectionFrame (g, { 218.0f, 12.0f, 190.0f, 76.0f }, p, "Output", false);
            // The middle row raises the sections but keeps the preset's well colour.
            draw::sectionFrame (g, { 12.0f, 102.0f, 190.0f, 76.0f }, raised (p), "Stereo (preset well)", true);
            draw::sectionFrame (g, { 218.0f, 102.0f, 190.0f, 76.0f }, raised (p), "Meter (preset well)", false);
            // The bottom row uses the opaque plate colour from raisedOpaque.
            draw::sectionFrame (g, { 12.0f, 192.0f, 190.0f, 76.0f }, raisedOpaque (p), "Stereo", true);
            // A 20 px tall frame checks how the frame copes with very little height.
            draw::sectionFrame (g, { 218.0f, 192.0f, 190.0f, 20.0f }, p, "Short", false);
            draw::sectionFrame (g, { 218.0f, 222.0f, 190.0f, 46.0f }, raisedOpaque (p), "Meter", false);
        });
    }

    juce::Image screws (float scale)
    {
        return snapshot::renderDrawing (260, 60, scale, theme::background, [&] (juce::Graphics& g) {
            face (g, Palette::cream(), { 0.0f, 0.0f, 130.0f, 60.0f });
            face (g, Palette::graphite(), { 130.0f, 0.0f, 130.0f, 60.0f });
            // Four radii from 2.6 to 9, each drawn on both faces.
            const float radii[] = { 2.6f, 4.0f, 6.0f, 9.0f };

            for (int i = 0; i < 4; ++i)
            {
                // The last argument rises by 0.4 per screw on the cream side (0.35 to 1.55) and
                // falls by 0.3 on the graphite side (1.1 to 0.2), so each side shows four
                // different values.
                draw::screw (g, { 15.0f + (float) i * 30.0f, 30.0f }, radii[i], 0.35f + 0.4f * (float) i);
                draw::screw (g, { 145.0f + (float) i * 30.0f, 30.0f }, radii[i], 1.1f - 0.3f * (float) i);
            }
        });
    }

    juce::Image valuePlates (float scale)
    {
        return snapshot::renderDrawing (300, 60, scale, theme::background, [&] (juce::Graphics& g) {
            face (g, Palette::cream(), { 0.0f, 0.0f, 300.0f, 60.0f });
            // Each plate is placed by its centre point; the third argument is 80 for the first
            // three plates.
            draw::valuePlate (g, "4.5 dB", { 45.0f, 30.0f }, 80.0f);
            draw::valuePlate (g, "+12.0 dB", { 125.0f, 30.0f }, 80.0f);
            draw::valuePlate (g, "100 %", { 195.0f, 30.0f }, 80.0f);
            // A long text given only 60 at the right edge shows how the plate handles text wider
            // than it.
            draw::valuePlate (g, "A VERY LONG VALUE TEXT", { 260.0f, 30.0f }, 60.0f);
        });
    }

    // Soft shadows of increasing strength and inner shadows on both faces.
    juce::Image shadows (float scale)
    {
        return snapshot::renderDrawing (420, 170, scale, theme::background, [&] (juce::Graphics& g) {
            const Palette palettes[] = { Palette::cream(), Palette::graphite() };

            for (int row = 0; row < 2; ++row)
            {
                const auto& p = palettes[row];
                const auto y = 5.0f + (float) row * 82.0f;
                face (g, p, { 5.0f, y, 410.0f, 78.0f });
                // The first alpha is 0, so the leftmost box shows no shadow for comparison.
                const float alphas[] = { 0.0f, 0.35f, 0.55f };

                for (int i = 0; i < 3; ++i)
                {
                    const juce::Rectangle<float> box (20.0f + (float) i * 70.0f, y + 18.0f, 50.0f, 36.0f);
                    // The shadow is drawn before the box fill, so the fill covers its interior and
                    // only the spill outside the box stays visible.
                    draw::softShadow (g, box, 4.0f, alphas[i], 5.0f, 2.0f);
                    g.setColour (p.panelTop.brighter (0.1f));
                    // Boxes are filled slightly brighter than the face so their edges read against
                    // the shadow.
                    g.fillRoundedRectangle (box, 4.0f);
                }

                const float inner[] = { 0.22f, 0.55f };

                for (int i = 0; i < 2; ++i)
                {
                    const juce::Rectangle<float> box (240.0f + (float) i * 85.0f, y + 18.0f, 65.0f, 40.0f);
                    g.setColour (p.well);
                    g.fillRoundedRectangle (box, 4.0f);
                    // The inner shadow is drawn after the well fill, so it lies on top of it.
                    draw::innerShadow (g, box, 4.0f, inner[i], 6, 2);
                }
            }
        });
    }

    // Everything together, roughly as the rack panel lays it out.
    juce::Image rackUnit (float scale, const Palette& p)
    {
        return snapshot::renderDrawing (680, 300, scale, theme::background, [&] (juce::Graphics& g) {
            // Ears take the outer 30 px at each edge, and the face fills x 30 to 650 between them.
            draw::rackEar (g, { 0.0f, 0.0f, 30.0f, 300.0f }, p, true, "VELMORA", true);
            draw::rackEar (g, { 650.0f, 0.0f, 30.0f, 300.0f }, p, false, "REMASTER  v1.2.0", false);
            draw::panelFace (g, { 30.0f, 0.0f, 620.0f, 300.0f }, p, 2.0f);
            draw::sectionFrame (g, { 46.0f, 50.0f, 110.0f, 230.0f }, p, "Input", true);
            draw::sectionFrame (g, { 166.0f, 50.0f, 330.0f, 230.0f }, p, "Tone", true);
            draw::sectionFrame (g, { 506.0f, 50.0f, 128.0f, 230.0f }, p, "Output", true);

            // One lit switch in the input section.
            draw::keySwitch (g, { 76.0f, 90.0f, 50.0f, 26.0f }, theme::ledAmber, true, false, false, "IN");

            // fromUTF8 reads the escaped bytes the same way CharPointer_UTF8 does elsewhere.
            const juce::String names[] = { "AIR", juce::String::fromUTF8 ("WARM \xe2\x86\x94 BRIGHT"), "WIDE" };
            const juce::Colour accents[] = { theme::knobBlue, theme::knobAmber, theme::knobGreen };

            for (int i = 0; i < 3; ++i)
            {
                // Knob centres are 110 px apart: x 221, 331 and 441, all at y 150.
                const juce::Point<float> c (221.0f + (float) i * 110.0f, 150.0f);
                draw::knobScale (g, c, 32.0f, 1.25f * pi, 2.75f * pi, 6, { "0", "2", "4", "6", "8", "10" },
                                 p.textDim, p.isLight(), 8.3f);
                // Values 0.3, 0.5 and 0.7 give angles 1.7π, 2π and 2.3π.
                draw::knobBody (g, c, 32.0f, 1.25f * pi + 1.5f * pi * (0.3f + 0.2f * (float) i), 0, accents[i], {}, 1.0f);
                draw::engravedText (g, names[i], { c.x - 50.0f, 215.0f, 100.0f, 14.0f }, p.text,
                                    juce::Font (10.0f), juce::Justification::centred, p.isLight(), 0.1f);
            }

            // The plate sits above the first knob: centred at y 98, while the knob's top edge is
            // at 150 - 32 = 118.
            draw::valuePlate (g, "4.5 dB", { 221.0f, 98.0f }, 80.0f);

            // The column is stacked upward from y 250 to y 96 in 14 px steps; segments 0 to 6 are
            // lit here, one fewer than in the led scene.
            for (int i = 0; i < 12; ++i)
                draw::led (g, { 526.0f, 250.0f - (float) i * 14.0f, 20.0f, 8.0f },
                           i < 8 ? theme::ledGreen : (i < 11 ? theme::ledAmber : theme::clipRed),
                           i < 7 ? 1.0f : (i == 9 ? 0.55f : 0.0f));
        });
    }
}

// Each palette variant gets its own scene name; the lambdas adapt the two-argument functions to a
// scale-only signature.
VELMORA_SNAPSHOT_SCENE ("painters/knob-body-graphite", [] (float s) {
    return knobBodies (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("painters/knob-body-cream", [] (float s) {
    return knobBodies (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("painters/knob-scale-graphite", [] (float s) {
    return knobScales (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("painters/knob-scale-cream", [] (float s) {
    return knobScales (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("painters/key-switch-graphite", [] (float s) {
    return keySwitches (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("painters/key-switch-cream", [] (float s) {
    return keySwitches (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("painters/led-graphite", [] (float s) {
    return leds (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("painters/led-cream", [] (float s) {
    return leds (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("painters/ears-and-cheeks", sidePieces)
VELMORA_SNAPSHOT_SCENE ("painters/panel-face", faces)
VELMORA_SNAPSHOT_SCENE ("painters/sections-graphite", [] (float s) {
    return sections (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("painters/sections-cream", [] (float s) {
    return sections (s, Palette::cream());
})
VELMORA_SNAPSHOT_SCENE ("painters/screws", screws)
VELMORA_SNAPSHOT_SCENE ("painters/value-plate", valuePlates)
VELMORA_SNAPSHOT_SCENE ("painters/shadows", shadows)
VELMORA_SNAPSHOT_SCENE ("painters/rack-unit-graphite", [] (float s) {
    return rackUnit (s, Palette::graphite());
})
VELMORA_SNAPSHOT_SCENE ("painters/rack-unit-cream", [] (float s) {
    return rackUnit (s, Palette::cream());
})
