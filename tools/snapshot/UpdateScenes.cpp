// Scenes of the update badge and its details panel, in the default look and in the
// look the editor gives them.
#include "SnapshotScene.h"

#include "ui/AvEditorBase.h"
#include "update/DetailsPanel.h"
#include "update/UpdatePill.h"

namespace
{
    using Style = ksupdate::UpdatePill::Style;

    ksupdate::ReleaseInfo release (int numNotes, bool critical, bool withDate = true)
    {
        const char* lines[] = {
            "Lower CPU load of the air band at 96 kHz",
            "The clip lamp now holds for 300 ms",
            "Fixed a click when switching IN while audio plays",
            "Widener keeps mono bass below 120 Hz",
            "Host automation of TONE is smoother",
            "Faster loading of large projects",
            "Seventh note that does not fit",
            "Eighth note that does not fit",
        };

        ksupdate::ReleaseInfo r;
        r.productKey = "arvelle/velmora";
        r.name = "Velmora";
        r.version = "1.3.0";
        r.url = "https://downloads.example.com/velmora-1.3.0.exe";
        r.date = withDate ? "2026-11-30" : "";
        r.critical = critical;

        for (int i = 0; i < numNotes; ++i)
            r.notes.add (lines[i]);

        return r;
    }

    /** A stand-in for the plug-in window: a plain rack-coloured face with a header line,
        so that the dimmed backdrop has something to dim. */
    struct HostWindow : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xffd9d2c3));
            g.setColour (juce::Colour (0xff2b2723));
            g.fillRect (0, 0, getWidth(), 52);
            g.setColour (juce::Colour (0xff8a8378));

            for (int x = 40; x < getWidth() - 40; x += 120)
                g.fillEllipse ((float) x, 120.0f, 70.0f, 70.0f);
        }
    };

    juce::Image panelScene (float scale, const ksupdate::ReleaseInfo& r, const Style& style, int w = 680, int h = 300)
    {
        HostWindow host;
        host.setSize (w, h);
        auto panel = ksupdate::detail::showDetailsPanel (host, r, "1.2.0", style, {}, {});
        return snapshot::renderComponent (host, scale);
    }

    juce::Image badgeScene (float scale, const Style& style, const juce::String& version = "1.3.0", int width = 92)
    {
        // Normal and hovered, side by side, on the header's dark face, each 20 px high and
        // as wide as the editor makes it.
        return snapshot::renderDrawing (2 * width + 56, 36, scale, juce::Colour (0xff2b2723), [&] (juce::Graphics& g) {
            for (int i = 0; i < 2; ++i)
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (20 + i * (width + 16), 8);
                ksupdate::UpdatePill::paintBadge (g, width, 20, style, version, i == 1);
            }
        });
    }

    /** A release whose texts from the feed try to break out of their lines: a long name
        with line breaks, a long date, notes with control characters. */
    ksupdate::ReleaseInfo hostileRelease()
    {
        const juce::String fake ("FAKE 9.9.9 is available");
        auto r = release (0, false);
        r.name = "Velmora Mastering Suite\n" + fake + "\r" + juce::String::repeatedString ("Long name ", 5000);
        r.date = "2026-11-30\n\n" + fake + juce::String::repeatedString (" and later", 5000);
        r.notes = { "First note\n" + fake,
                    juce::String::charToString ((juce::juce_wchar) 0x2028) + juce::String::repeatedString ("A very long note ", 5000),
                    "Tab\tand\tbell\a in a note" };

        for (int i = 0; i < 1000; ++i)
            r.notes.add ("More notes " + juce::String (i));

        return r;
    }
}

VELMORA_SNAPSHOT_SCENE ("update/badge-default", [] (float s) {
    return badgeScene (s, Style());
})
VELMORA_SNAPSHOT_SCENE ("update/badge-editor", [] (float s) {
    return badgeScene (s, AvEditorBase::makeBadgeStyle());
})
VELMORA_SNAPSHOT_SCENE ("update/panel-three-notes", [] (float s) {
    return panelScene (s, release (3, false), AvEditorBase::makeBadgeStyle());
})
VELMORA_SNAPSHOT_SCENE ("update/panel-critical", [] (float s) {
    return panelScene (s, release (3, true), AvEditorBase::makeBadgeStyle());
})
VELMORA_SNAPSHOT_SCENE ("update/panel-eight-notes", [] (float s) {
    return panelScene (s, release (8, false), AvEditorBase::makeBadgeStyle());
})
VELMORA_SNAPSHOT_SCENE ("update/panel-no-date-no-notes", [] (float s) {
    return panelScene (s, release (0, false, false), AvEditorBase::makeBadgeStyle());
})
VELMORA_SNAPSHOT_SCENE ("update/panel-default-style", [] (float s) {
    return panelScene (s, release (3, false), Style());
})
VELMORA_SNAPSHOT_SCENE ("update/panel-small-host", [] (float s) {
    return panelScene (s, release (3, false), AvEditorBase::makeBadgeStyle(), 320, 140);
})
VELMORA_SNAPSHOT_SCENE ("update/badge-longest-version", [] (float s) {
    return badgeScene (s, AvEditorBase::makeBadgeStyle(), "1.3.0-WWWWWWWWWWWWWWWWWWWWWWWWWW", ksupdate::UpdatePill::maxPreferredWidth);
})
VELMORA_SNAPSHOT_SCENE ("update/panel-hostile-texts", [] (float s) {
    return panelScene (s, hostileRelease(), AvEditorBase::makeBadgeStyle());
})
