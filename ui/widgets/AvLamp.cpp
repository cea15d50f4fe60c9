/*
 * Paints a round indicator lamp in layers sized from d, the smaller side of its bounds: a coloured
 * halo when lit, a drop shadow, a shaded bezel, a dark ring, the coloured lens and a highlight
 * spot. setState stores the colour and the lit flag, and repaint() runs only when either one
 * changes.
 */
#include "ui/widgets/AvLamp.h"

#include "ui/kit/Theme.h"

AvLamp::AvLamp()
    : colour (theme::clipRed)
{
}

AvLamp::~AvLamp() = default;

void AvLamp::setState (juce::Colour newColour, bool on)
{
    // Repeating the same state costs no repaint.
    if (newColour == colour && on == isOn)
        return;

    colour = newColour;
    isOn = on;
    repaint();
}

void AvLamp::paint (juce::Graphics& g)
{
    const auto d = (float) juce::jmin (getWidth(), getHeight());

    if (d < 5.0f)
        return;

    const auto r = d / 2.0f;
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto cx = centre.x;
    const auto cy = centre.y;

    const juce::Rectangle<float> square (cx - r, cy - r, d, d);
    // E.g. d 20: the bezel is inset 1.6 px to 16.8 px wide, the lens inset 5.2 px to 9.6 px wide.
    const auto bezel = square.reduced (0.08f * d);
    const auto lens = square.reduced (0.26f * d);
    const auto lx = lens.getX();
    const auto ly = lens.getY();
    const auto l = lens.getWidth();

    if (isOn)
    {
        // The halo fades radially from alpha 140 at the centre to 0 at 0.55 d, over a circle 0.15
        // d beyond the lamp.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 140), cx, cy,
                                                 colour.withAlpha ((juce::uint8) 0), cx + 0.55f * d, cy, true));
        g.fillEllipse (square.expanded (0.15f * d));
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.fillEllipse (bezel.translated (0.0f, 0.8f).expanded (0.5f));

    juce::ColourGradient bezelFill (juce::Colour (0xffe2e1dd), cx - 0.3f * d, cy - 0.35f * d,
                                    juce::Colour (0xff4e4d4a), cx + 0.35f * d, cy + 0.4f * d, true);
    bezelFill.addColour (0.5, juce::Colour (0xff9c9b97));
    g.setGradientFill (bezelFill);
    g.fillEllipse (bezel);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.drawEllipse (bezel, 0.7f);

    g.setColour (juce::Colour (0xff141212));
    g.fillEllipse (lens.expanded (0.05f * d));

    // Lit: a radial fill from a brighter spot toward the lower right. Dark: a vertical fill of
    // darkened shades.
    if (isOn)
        g.setGradientFill (juce::ColourGradient (colour.brighter (0.8f), lx + 0.3f * l, ly + 0.3f * l,
                                                 colour.darker (0.1f), lx + l, ly + l, true));
    else
        g.setGradientFill (juce::ColourGradient (colour.darker (0.55f).withAlpha ((juce::uint8) 230), lx, ly,
                                                 colour.darker (0.85f), lx, ly + l, false));

    g.fillEllipse (lens);

    // The highlight is about 60% white when lit and about 12% when dark.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isOn ? 153 : 31)));
    g.fillEllipse (lx + 0.22f * l, ly + 0.18f * l, 0.36f * l, 0.36f * l);
}
