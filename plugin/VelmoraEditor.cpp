/*
 * Builds the editor's widgets on the base rack panel, lays them out in a Remaster section and a
 * Ceiling section, and drives the output meter and clip lamp from the processor's output peak. The
 * constructor adds every widget to the panel and sets colours, tooltips and meter range once.
 * resized() derives all bounds from the panel's switch and body areas on each call. timerTick()
 * reads the peak, converts it with levelForPeak, and keeps a countdown that holds the lamp lit
 * briefly after a clip.
 */
#include "plugin/VelmoraEditor.h"

#include "common/PluginIdentity.h"
#include "ui/kit/Theme.h"

namespace
{
    constexpr int knobSize = 76;
    // Ticks the clip lamp stays lit after the last peak that reached clipThreshold.
    constexpr int clipHoldLength = 8;
    // Just under 1 because the engine clamps output to ±1, so a clipped block peaks at exactly 1.
    constexpr float clipThreshold = 0.9995f;
    constexpr float silenceThreshold = 0.0001f;
}

VelmoraEditor::VelmoraEditor (VelmoraProcessor& p)
    : AvEditorBase (p, identity::name, juce::String::fromUTF8 ("REMASTER \xc2\xb7 PRESENCE + WIDTH"), Palette::cream()),
      velmoraProcessor (p),
      inSwitch (p.requireParameter (params::in.id), "IN", "OFF"),
      airKnob (p.requireParameter (params::air.id), "AIR", {}),
      toneKnob (p.requireParameter (params::tone.id), juce::String::fromUTF8 ("WARM \xe2\x86\x94 BRIGHT"), {}),
      wideKnob (p.requireParameter (params::wide.id), "WIDE", {}),
      outCaption ("OUT", theme::caption, 7.5f, 0.3f),
      ceilingCaption ("0 dBFS", theme::caption, 7.5f, 0.3f)
{
    auto& rack = getPanel();

    for (auto* child : std::initializer_list<juce::Component*> { &inSwitch, &airKnob, &toneKnob, &wideKnob,
                                                                 &outputMeter, &outCaption, &clipLamp, &ceilingCaption })
        rack.addAndMakeVisible (child);

    airKnob.setAccentColour (theme::knobBlue);
    toneKnob.setAccentColour (theme::knobAmber);
    wideKnob.setAccentColour (theme::knobGreen);

    airKnob.setTooltip ("AIR: high-shelf presence at 9 kHz, up to about +7 dB of sheen.");
    toneKnob.setTooltip ("WARM / BRIGHT: tilt around 700 Hz. Left = warmer, right = brighter.");
    wideKnob.setTooltip ("WIDE: stereo spread (15 ms tap into the sides). Mono-compatible; 0 = untouched.");

    outputMeter.setVertical (true);
    outputMeter.setFillFromOrigin (true);
    // Matches levelForPeak, which maps 0 dBFS to 40.
    outputMeter.setMaxLevel (40.0f);

    clipLamp.setState (theme::clipRed, false);

    setBaseSize (680, 300);
}

VelmoraEditor::~VelmoraEditor() = default;

void VelmoraEditor::resized()
{
    AvEditorBase::resized();

    auto& rack = getPanel();
    inSwitch.setBounds (rack.getSwitchArea());

    auto body = rack.getBodyArea();
    // Every trim is capped by jmin so a very small body never yields a negative size.
    body = body.withTrimmedTop (juce::jmin (6, body.getHeight()));

    // The Ceiling column takes up to 120 px on the right, then a 10 px gap; the rest is Remaster.
    auto ceiling = body.removeFromRight (juce::jmin (120, body.getWidth()));
    body.removeFromRight (juce::jmin (10, body.getWidth()));
    const auto remaster = body;

    juce::Array<RackPanel::Section> sections;
    sections.add ({ remaster, "Remaster", true });
    sections.add ({ ceiling, "Ceiling", true });
    rack.setSections (sections);

    auto knobArea = remaster.reduced (10);
    knobArea.removeFromTop (juce::jmin (14, knobArea.getHeight()));
    const auto column = knobArea.getWidth() / 3;
    int index = 0;

    // Three equal columns: a width of 300 gives columns at x, x + 100 and x + 200, index advancing
    // once per knob.
    for (auto* knob : { &airKnob, &toneKnob, &wideKnob })
        knob->placeCentred ({ knobArea.getX() + index++ * column, knobArea.getY(), column, knobArea.getHeight() }, knobSize);

    auto c = ceiling.reduced (10);
    c.removeFromTop (juce::jmin (18, c.getHeight()));

    auto bottom = c.removeFromBottom (juce::jmin (46, c.getHeight()));
    outCaption.setBounds (c.removeFromBottom (juce::jmin (14, c.getHeight())));
    outputMeter.setBounds (c.getX() + (c.getWidth() - 12) / 2, c.getY() + 3, 12, c.getHeight() - 6);

    const auto lampRow = bottom.removeFromTop (juce::jmin (26, bottom.getHeight()));
    clipLamp.setBounds (lampRow.getX() + (lampRow.getWidth() - 22) / 2, lampRow.getY() + (lampRow.getHeight() - 22) / 2, 22, 22);
    ceilingCaption.setBounds (bottom.removeFromTop (juce::jmin (16, bottom.getHeight())));
}

float VelmoraEditor::levelForPeak (float peak) noexcept
{
    // The negated comparison also sends NaN to 0.
    if (! (peak > silenceThreshold))
        return 0.0f;

    // A peak of 1.0 gives 40, 0.1 gives 20, 0.01 gives 0; quieter peaks down to silenceThreshold
    // would go negative, so they clamp to 0.
    return juce::jmax (0.0f, 20.0f * std::log10 (peak) + 40.0f);
}

void VelmoraEditor::timerTick()
{
    const auto peak = velmoraProcessor.outputPeak.load();

    outputMeter.setLevel (levelForPeak (peak));

    // A clipping tick sets the count to 8; the lamp then stays lit through seven further quiet
    // ticks and goes off on the eighth.
    if (peak >= clipThreshold)
        clipHoldTicks = clipHoldLength;
    else if (clipHoldTicks > 0)
        --clipHoldTicks;

    clipLamp.setState (theme::clipRed, clipHoldTicks > 0);
}
