/*
 * Animates and paints the tube. setLevel() clamps the level and starts the timer. Each tick moves
 * glow toward a flickered level and repaints only on visible change. paint() derives every size
 * from a tube width of 0.42 × height, capped by the component width, and draws the halo, the base,
 * then the envelope's clipped interior, and finally the outline.
 */
#include "ui/widgets/AvTube.h"

#include "ui/kit/PanelPainters.h"

namespace
{
    // About 30 ticks a second.
    constexpr int tickMs = 33;
}

AvTube::AvTube()
    : AnimationTimer (tickMs)
{
    // The tube ignores the mouse, so clicks reach whatever lies under it.
    setInterceptsMouseClicks (false, false);
}

AvTube::~AvTube()
{
    // The timer stops before the members it reads are destroyed.
    stopTimer();
}

void AvTube::setLevel (float newLevel)
{
    // NaN and infinities become 0; other values are clamped to 0..1.
    level = std::isfinite (newLevel) ? juce::jlimit (0.0f, 1.0f, newLevel) : 0.0f;

    startAnimation();
}

void AvTube::timerCallback()
{
    const auto r = random.nextFloat();
    // E.g. glow 0, level 1, r 0.5: the aim is 0.96, so the next glow is 0.192.
    const auto next = glow + ((0.92f + 0.08f * r) * level - glow) * 0.2f;

    // Steps under 0.002 are dropped without a repaint, but the timer keeps ticking.
    if (std::abs (next - glow) > 0.002f)
    {
        glow = next;
        repaint();
    }
}

void AvTube::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // E.g. bounds 40 × 100: 0.42 × 100 = 42 exceeds 40, so the tube is 40 wide and 95.2 high,
    // centred vertically.
    const auto tubeW = juce::jmin (0.42f * height, width);

    // An empty component draws nothing.
    if (tubeW <= 0.0f)
        return;

    const auto tubeH = tubeW / 0.42f;
    const auto left = width / 2.0f - tubeW / 2.0f;
    const auto top = height / 2.0f - tubeH / 2.0f;
    const auto right = left + tubeW;
    const auto cx = left + tubeW / 2.0f;
    const auto baseH = juce::jmin (0.16f * tubeH, tubeH);
    const auto baseY = top + tubeH - baseH;
    const auto glassH = tubeH - baseH;
    const auto glassMid = top + glassH / 2.0f;
    // 0.02 sits above the frozen glow of about 0.01 at level 0, so an idle tube draws no halo or
    // filament.
    const bool lit = glow > 0.02f;

    // Halo.
    if (lit)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffff7a1a).withAlpha (0.45f * glow), cx, glassMid + 0.1f * tubeH,
                                                 juce::Colour (0x00ff7a1a), cx + 1.2f * tubeW, glassMid, true));
        // The halo spreads 0.9 tube widths beyond each side of the glass.
        g.fillEllipse (juce::Rectangle<float> (left, top, tubeW, glassH).expanded (0.9f * tubeW, 0.1f * tubeH));
    }

    // Base with its brass band.
    const juce::Rectangle<float> base (left, baseY, tubeW, baseH);
    draw::softShadow (g, base, 3.0f, 0.5f, 3.0f, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3a3c), left, 0.0f,
                                             juce::Colour (0xff0b0b0c), right, 0.0f, false));
    g.fillRoundedRectangle (base, 3.0f);
    g.setColour (juce::Colour (0xccb08d4a));
    g.fillRect (juce::Rectangle<float> (left + 1.0f, baseY + 1.0f, tubeW - 2.0f, 2.0f));

    // Glass envelope: a rectangle with a domed top.
    const auto rx = juce::jmin (tubeW / 2.0f, 0.48f * tubeW);
    // Both dome radii are at most 0.48 of the width; ry also stays within half the glass height.
    const auto ry = juce::jmin (glassH / 2.0f, 0.48f * tubeW);
    juce::Path envelope;
    envelope.startNewSubPath (left, top + ry);
    envelope.cubicTo (left, top + 0.45f * ry, left + 0.45f * rx, top, left + rx, top);
    envelope.lineTo (right - rx, top);
    envelope.cubicTo (right - 0.45f * rx, top, right, top + 0.45f * ry, right, top + ry);
    envelope.lineTo (right, top + glassH);
    envelope.lineTo (left, top + glassH);
    envelope.closeSubPath();
    g.setColour (juce::Colour (0x59101012));
    g.fillPath (envelope);

    {
        // The saved state restores the clip after this block, so the outline below is stroked
        // unclipped.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (envelope);

        // Getter flash.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xd9d8d6d0), cx, top,
                                                 juce::Colour (0x004a4844), cx, top + 0.28f * tubeH, false));
        g.fillRect (juce::Rectangle<float> (left, top, tubeW, 0.28f * tubeH));

        // Plates.
        const auto pw = 0.62f * tubeW;
        const auto ph = 0.36f * tubeH;
        // The plates are centred at 60% of the glass height.
        const auto py = top + 0.6f * glassH - ph / 2.0f;
        const auto plateW = 0.44f * pw;

        for (int i = 0; i < 2; ++i)
        {
            // Two plates, each 0.44 pw wide, start 0.56 pw apart, leaving a 0.12 pw gap around the
            // centre line.
            const auto x = cx - pw / 2.0f + 0.56f * pw * (float) i;
            const juce::Rectangle<float> plate (x, py, plateW, ph);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6a6e), x, 0.0f,
                                                     juce::Colour (0xff2a2a2c), x + plateW, 0.0f, false));
            g.fillRect (plate);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
            g.drawRect (plate, 0.8f);
        }

        // Filament.
        if (lit)
        {
            const auto fy = py + ph / 2.0f;
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffd08a).withAlpha (glow), cx, fy,
                                                     juce::Colour (0x00ff5a10), cx + 0.45f * tubeW, fy, true));
            g.fillEllipse (juce::Rectangle<float> (0.9f * tubeW, 0.42f * tubeH).withCentre ({ cx, fy }));
            g.setColour (juce::Colour (0xffffe2b0).withAlpha (glow));
            // The filament line is at least 1 px wide on small tubes.
            g.drawLine (cx, py + 3.0f, cx, py + ph - 3.0f, juce::jmax (0.04f * tubeW, 1.0f));
        }

        // Mica spacers.
        g.setColour (juce::Colour (0x59bdb8ae));
        g.drawLine (left + 0.15f * tubeW, py - 3.0f, right - 0.15f * tubeW, py - 3.0f, 1.0f);
        g.drawLine (left + 0.15f * tubeW, py + ph + 3.0f, right - 0.15f * tubeW, py + ph + 3.0f, 1.0f);

        // Reflections.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (left + 0.14f * tubeW, top + 0.12f * tubeH, 0.1f * tubeW, 0.62f * glassH, 0.05f * tubeW);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (right - 0.22f * tubeW, top + 0.2f * tubeH, 0.06f * tubeW, 0.45f * glassH, 0.03f * tubeW);
    }

    // The outline is stroked last, over the halo and the interior.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x47));
    g.strokePath (envelope, juce::PathStrokeType (1.0f));
}
