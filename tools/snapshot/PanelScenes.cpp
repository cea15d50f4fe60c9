// Scenes of the rack panel, the LED row meter and the look-and-feel's own drawings.
#include "SnapshotScene.h"

#include "ui/AvLookAndFeel.h"
#include "ui/RackPanel.h"
#include "ui/kit/Theme.h"
#include "ui/widgets/LedRow.h"

namespace
{
    Palette withCheeks (Palette p)
    {
        p.woodCheeks = true;
        return p;
    }

    /** The editor's panel at its design size, with its two sections laid out as the
        editor lays them out. */
    juce::Image rackPanel (float scale, const Palette& palette, const juce::String& title, const juce::String& subtitle)
    {
        RackPanel panel (title, subtitle, palette);
        panel.setSize (680, 300);

        auto body = panel.getBodyArea().withTrimmedTop (6);
        auto ceiling = body.removeFromRight (juce::jmin (120, body.getWidth()));
        body.removeFromRight (juce::jmin (10, body.getWidth()));

        juce::Array<RackPanel::Section> sections;
        sections.add ({ body, "Remaster", true });
        sections.add ({ ceiling, "Ceiling", true });
        panel.setSections (sections);

        return snapshot::renderComponent (panel, scale);
    }

    const juce::String title ("Velmora");
    const juce::String subtitle (juce::String::fromUTF8 ("REMASTER \xc2\xb7 PRESENCE + WIDTH"));

    juce::Image creamPanel (float s) { return rackPanel (s, Palette::cream(), title, subtitle); }
    juce::Image graphitePanel (float s) { return rackPanel (s, Palette::graphite(), title, subtitle); }
    juce::Image creamCheeksPanel (float s) { return rackPanel (s, withCheeks (Palette::cream()), title, subtitle); }
    juce::Image graphiteCheeksPanel (float s) { return rackPanel (s, withCheeks (Palette::graphite()), title, subtitle); }
    juce::Image spacedTitlePanel (float s) { return rackPanel (s, Palette::cream(), "V E L M O R A", ""); }

    //==============================================================================
    /** A strip of the cream panel carrying editor-sized meters: levels 0, 10, 20, 30
        and 40 of 40, then a meter whose bar has fallen while its peak is still held,
        one whose peak is falling, and a horizontal one. */
    juce::Image ledRows (float scale)
    {
        RackPanel panel ("", "", Palette::cream());
        panel.setSize (360, 200);

        juce::OwnedArray<LedRow> meters;

        auto addMeter = [&] (float level, int ticksAfter, juce::Rectangle<int> bounds, bool vertical) {
            auto* meter = meters.add (new LedRow());
            meter->setVertical (vertical);
            meter->setFillFromOrigin (true);
            meter->setMaxLevel (40.0f);
            meter->setBounds (bounds);
            meter->setLevel (level);

            for (int i = 0; i < ticksAfter; ++i)
            {
                meter->setLevel (level > 30.0f ? 8.0f : 0.0f);
                meter->timerCallback();
            }

            panel.addAndMakeVisible (meter);
        };

        const float levels[] = { 0.0f, 10.0f, 20.0f, 30.0f, 40.0f };

        for (int i = 0; i < 5; ++i)
            addMeter (levels[i], 0, { 54 + 30 * i, 20, 12, 126 }, true);

        addMeter (40.0f, 12, { 54 + 30 * 5, 20, 12, 126 }, true);   // bar down, peak held on top
        addMeter (40.0f, 22, { 54 + 30 * 6, 20, 12, 126 }, true);   // peak on its way down
        addMeter (26.0f, 0, { 54, 166, 240, 16 }, false);

        auto image = snapshot::renderComponent (panel, scale);
        panel.removeAllChildren();
        return image;
    }

    //==============================================================================
    /** A tooltip as the editor's tooltip window shows it, over the cream face. */
    juce::Image tooltip (float scale)
    {
        AvLookAndFeel lf;
        const juce::String tip ("WIDE: stereo spread (15 ms tap into the sides). Mono-compatible; 0 = untouched.");
        const auto bounds = lf.getTooltipBounds (tip, { 20, 20 }, { 0, 0, 460, 160 });

        return snapshot::renderDrawing (460, 160, scale, Palette::cream().panelTop, [&] (juce::Graphics& g) {
            g.setOrigin (bounds.getPosition());
            lf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
        });
    }

    /** The window's corner resizer at rest and hovered, in the bottom-right corner of a
        strip of the editor's background. */
    juce::Image cornerResizer (float scale)
    {
        AvLookAndFeel lf;

        return snapshot::renderDrawing (80, 40, scale, theme::background, [&] (juce::Graphics& g) {
            lf.drawCornerResizer (g, 40, 40, false, false);
            g.setOrigin (40, 0);
            lf.drawCornerResizer (g, 40, 40, true, false);
        });
    }

    /** Text buttons off, on, on with a green "onColour", hovered, pressed and disabled. */
    juce::Image buttons (float scale)
    {
        AvLookAndFeel lf;
        juce::Component strip;
        strip.setSize (560, 44);
        juce::OwnedArray<juce::TextButton> all;

        struct Variant
        {
            const char* text;
            bool on, hover, down, enabled;
            const char* onColour;
        };
        const Variant variants[] = {
            { "OFF", false, false, false, true, nullptr },
            { "ON", true, false, false, true, nullptr },
            { "GREEN", true, false, false, true, "ff2e8b57" },
            { "HOVER", false, true, false, true, nullptr },
            { "DOWN", false, true, true, true, nullptr },
            { "DISABLED", true, false, false, false, nullptr },
        };

        return snapshot::renderDrawing (560, 44, scale, Palette::graphite().panelTop, [&] (juce::Graphics& g) {
            int x = 10;

            for (auto& v : variants)
            {
                auto* b = all.add (new juce::TextButton (v.text));
                b->setSize (80, 24);
                b->setToggleState (v.on, juce::dontSendNotification);
                b->setEnabled (v.enabled);

                if (v.onColour != nullptr)
                    b->getProperties().set ("onColour", v.onColour);

                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (x, 10);
                lf.drawButtonBackground (g, *b, {}, v.hover, v.down);
                lf.drawButtonText (g, *b, v.hover, v.down);
                x += 90;
            }
        });
    }

    /** A label, a combo box enabled and disabled, and a popup menu's background with a
        section header, an item, a highlighted item with its shortcut and a ticked item. */
    juce::Image menus (float scale)
    {
        AvLookAndFeel lf;
        juce::Label label ("label", "Oversampling");
        juce::ComboBox on, off;
        off.setEnabled (false);

        for (auto* c : std::initializer_list<juce::Component*> { &label, &on, &off })
            c->setLookAndFeel (&lf);

        auto image = snapshot::renderDrawing (420, 150, scale, Palette::graphite().panelTop, [&] (juce::Graphics& g) {
            label.setSize (120, 24);
            on.setSize (120, 24);
            off.setSize (120, 24);

            {
                juce::Graphics::ScopedSaveState s (g);
                g.setOrigin (10, 10);
                lf.drawLabel (g, label);
            }

            for (auto [box, y] : { std::pair<juce::ComboBox*, int> { &on, 44 }, { &off, 78 } })
            {
                juce::Graphics::ScopedSaveState s (g);
                g.setOrigin (10, y);
                lf.drawComboBox (g, 120, 24, false, 0, 0, 120, 24, *box);
            }

            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (170, 10);
            g.reduceClipRegion (0, 0, 220, 110);   // the menu fills all it is given
            lf.drawPopupMenuBackground (g, 220, 110);
            lf.drawPopupMenuSectionHeader (g, { 0, 4, 220, 22 }, "QUALITY");
            lf.drawPopupMenuItem (g, { 1, 28, 218, 24 }, false, true, false, false, false, "Normal", {}, nullptr, nullptr);
            lf.drawPopupMenuItem (g, { 1, 52, 218, 24 }, false, true, true, false, false, "High", "Ctrl+H", nullptr, nullptr);
            lf.drawPopupMenuItem (g, { 1, 76, 218, 24 }, false, true, false, true, false, "Ultra", {}, nullptr, nullptr);
        });

        for (auto* c : std::initializer_list<juce::Component*> { &label, &on, &off })
            c->setLookAndFeel (nullptr);

        return image;
    }
}

VELMORA_SNAPSHOT_SCENE ("panel/rack-cream", creamPanel)
VELMORA_SNAPSHOT_SCENE ("panel/rack-graphite", graphitePanel)
VELMORA_SNAPSHOT_SCENE ("panel/rack-cream-cheeks", creamCheeksPanel)
VELMORA_SNAPSHOT_SCENE ("panel/rack-graphite-cheeks", graphiteCheeksPanel)
VELMORA_SNAPSHOT_SCENE ("panel/rack-spaced-title", spacedTitlePanel)
VELMORA_SNAPSHOT_SCENE ("panel/led-rows", ledRows)
VELMORA_SNAPSHOT_SCENE ("panel/tooltip", tooltip)
VELMORA_SNAPSHOT_SCENE ("panel/corner-resizer", cornerResizer)
VELMORA_SNAPSHOT_SCENE ("panel/buttons", buttons)
VELMORA_SNAPSHOT_SCENE ("panel/menus", menus)
