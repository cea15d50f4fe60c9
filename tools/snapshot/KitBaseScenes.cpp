// Scenes of the kit's base: the embedded fonts (with the fallback arrow) and the textures.
#include "SnapshotScene.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Textures.h"
#include "ui/kit/Theme.h"

namespace
{
    // Built once and shared by every sample row; the escaped bytes are read as UTF-8, so the
    // character between WARM and BRIGHT tests each font's glyph coverage or fallback.
    const juce::String arrowCaption = juce::String (juce::CharPointer_UTF8 ("WARM \xe2\x86\x94 BRIGHT"));

    juce::Image fontSamples (float scale)
    {
        // 560 x 330 canvas on the theme background; each row draws a name column at x 10 and a
        // sample column at x 130.
        return snapshot::renderDrawing (560, 330, scale, theme::background, [] (juce::Graphics& g) {
            struct Row
            {
                const char* name;
                juce::Font font;
                juce::String sample;
            };

            const Row rows[] = {
                { "oswald 22", fonts::oswald (22.0f), arrowCaption + "   AIR  WIDE  IN  0.0 dB" },
                { "oswald 12", fonts::oswald (12.0f), arrowCaption + "   TONE  -3.5 dB  9 kHz" },
                { "bebas neue 26", fonts::bebasNeue (26.0f), "VELMORA REMASTER  " + arrowCaption },
                { "righteous 22", fonts::righteous (22.0f), "Kestrin  Velmora 1.2.0  " + arrowCaption },
                { "space mono bold 16", fonts::spaceMonoBold (16.0f), "+12.0 dB  -inf  0.55  " + arrowCaption },
                { "space mono 16", juce::Font (fonts::spaceMonoTypeface()).withHeight (16.0f), "0123456789 abc  " + arrowCaption },
                { "default sans 16", fonts::defaultSans (16.0f, true), "Fallback  " + arrowCaption },
            };

            float y = 10.0f;

            for (const auto& row : rows)
            {
                // A row is at least 24 px tall, otherwise font height plus 12; example: a height
                // of 10 gives 24 and a height of 22 gives 34.
                const auto rowHeight = juce::jmax (24.0f, row.font.getHeight() + 12.0f);
                g.setColour (theme::caption);
                fonts::drawText (g, row.name, { 10.0f, y, 120.0f, rowHeight }, fonts::defaultSans (11.0f, false),
                                 juce::Justification::centredLeft);
                g.setColour (theme::text);
                fonts::drawText (g, row.sample, { 130.0f, y, 420.0f, rowHeight }, row.font, juce::Justification::centredLeft);
                g.setColour (juce::Colours::white.withAlpha (0.08f));
                // A faint divider sits on each row's bottom edge.
                g.drawHorizontalLine ((int) (y + rowHeight), 10.0f, 550.0f);
                // The next row starts 6 px below the divider.
                y += rowHeight + 6.0f;
            }

            // The caption as the tone knob shows it, centred, with fitted text too.
            g.setColour (theme::knobAmber);
            // The same caption is drawn twice at 13 pt, fitted into 200 px and then into a 90 px
            // box, to compare the two text paths.
            fonts::drawFittedText (g, arrowCaption, { 130, (int) y, 200, 20 }, fonts::oswald (13.0f),
                                   juce::Justification::centred, 1, 0.8f);
            g.setColour (theme::accent);
            fonts::drawText (g, arrowCaption, { 340.0f, y, 90.0f, 20.0f }, fonts::oswald (13.0f),
                             juce::Justification::centred, true);
        });
    }

    juce::Image noiseTexture (float scale)
    {
        // Three 128 px squares side by side: the raw noise on mid grey, then the cream-coloured
        // face, then the dark face.
        return snapshot::renderDrawing (384, 128, scale, juce::Colour (0xff808080), [] (juce::Graphics& g) {
            // Raw on mid grey, then tiled over the two preset faces at their grain opacities.
            g.drawImageAt (textures::noise(), 0, 0);

            g.setColour (juce::Colour (0xffd3c9b6));
            g.fillRect (128, 0, 128, 128);
            // The tile starts at the canvas origin, so both faces sample the same noise pattern;
            // the opacities differ, 0.045 here and 0.05 below.
            g.setTiledImageFill (textures::noise(), 0, 0, 0.045f);
            // The same rectangle is filled twice, solid colour first and the grain over it.
            g.fillRect (128, 0, 128, 128);

            g.setColour (juce::Colour (0xff2e3034));
            g.fillRect (256, 0, 128, 128);
            g.setTiledImageFill (textures::noise(), 0, 0, 0.05f);
            g.fillRect (256, 0, 128, 128);
        });
    }

    juce::Image woodTexture (float scale)
    {
        return snapshot::renderDrawing (540, 480, scale, theme::background, [] (juce::Graphics& g) {
            // The whole texture is drawn at the origin; the strips at x 500 and 520 are painted
            // over whatever it covers there.
            g.drawImageAt (textures::wood(), 0, 0);

            // Two cheek-sized strips, tiled, to see the grain at the size it is used.
            for (auto x : { 500, 520 })
            {
                // The tile is anchored at each strip's own x, so each strip begins at the
                // texture's left edge instead of at whatever column the canvas origin would give.
                g.setTiledImageFill (textures::wood(), x, 0, 1.0f);
                g.fillRect (x, 0, 16, 480);
            }
        });
    }
}

VELMORA_SNAPSHOT_SCENE ("kit-base/fonts", fontSamples)
VELMORA_SNAPSHOT_SCENE ("kit-base/noise", noiseTexture)
VELMORA_SNAPSHOT_SCENE ("kit-base/wood", woodTexture)
