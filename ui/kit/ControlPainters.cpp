/*
 * Paints a knob's body, pointer and dot, the scale around it, an illuminated key switch and an LED
 * segment, all straight onto a juce::Graphics with no state kept between calls. knobBody draws one
 * shared drop shadow, then hands off by style to one of three file-local painters, then adds the
 * optional dot. Every knob alpha is scaled by the enabled factor through the helpers at the top,
 * which clamp so that out-of-range factors stay legal. keySwitchWidget wraps keySwitch for a
 * component, adding the 1 px inset and the disabled dimming while restoring the graphics state
 * afterwards.
 */
#include "ui/kit/ControlPainters.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Geometry.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/TextRepair.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    /** Black or white at a fractional alpha; the fraction is clamped so that an enabled
        factor above 1 or below 0 cannot trip Colour::withAlpha's range check. */
    juce::Colour black (float alpha) { return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, alpha)); }
    juce::Colour white (float alpha) { return juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, alpha)); }

    /** A colour's own alpha multiplied by the enabled factor. */
    juce::Colour times (juce::Colour c, float e) { return c.withMultipliedAlpha (juce::jmax (0.0f, e)); }

    /** The line from distance d1 to d2 along angle a (clockwise from 12 o'clock). */
    juce::Line<float> radial (juce::Point<float> centre, float a, float d1, float d2)
    {
        return { draw::pointOnCircle (centre, a, d1), draw::pointOnCircle (centre, a, d2) };
    }

    // A linear (not radial) gradient from c1 at p1 to c2 at p2, left as the current fill for the
    // next fill call.
    void linearFill (juce::Graphics& g, juce::Colour c1, juce::Point<float> p1, juce::Colour c2, juce::Point<float> p2)
    {
        g.setGradientFill (juce::ColourGradient (c1, p1, c2, p2, false));
    }

    // Styles 0 (dark metal) and 3 (light metal): a gripped body with a coloured cap.
    void metalKnob (juce::Graphics& g, juce::Point<float> c, float r, float a, bool light,
                    juce::Colour capColour, float e)
    {
        // The body fills the square of side 2r around the centre, and the cap has radius R = 0.66
        // r; for r = 20 the cap radius is 13.2.
        const auto body = draw::squareAround (c, r);
        const auto R = 0.66f * r;
        const auto cap = draw::squareAround (c, R);

        // The body gradient runs from upper left to lower right; `light` picks the pale pair for
        // style 3, and both stops are scaled by e.
        linearFill (g, times (juce::Colour (light ? 0xffe4e5e6 : 0xff3a3b3d), e), { c.x - 0.6f * r, c.y - r },
                    times (juce::Colour (light ? 0xff6d6f72 : 0xff0c0c0d), e), { c.x + 0.5f * r, c.y + r });
        g.fillEllipse (body);

        for (int k = 0; k < 30; ++k)
        {
            const auto b = 2.0f * pi * (float) k / 30.0f;
            g.setColour (light ? black (0.1f * e)
                               : white ((0.05f + 0.1f * (0.5f + 0.5f * std::cos (b + 0.8f))) * e));
            g.drawLine (radial (c, b, 0.8f * r, 0.985f * r), juce::jmax (0.045f * r, 0.8f));
        }

        g.setColour (black (0.7f * e));
        g.drawEllipse (body, 1.0f);

        // A pointer on the rim at the knob's angle, in the shade opposite the body, at least 1.4
        // px wide.
        g.setColour ((light ? juce::Colours::black : juce::Colours::white).withAlpha (juce::jlimit (0.0f, 1.0f, 0.9f * e)));
        g.drawLine (radial (c, a, 0.78f * r, 0.99f * r), juce::jmax (0.07f * r, 1.4f));

        // The cap's shadow sits 0.06 R below the cap, so the cap reads as raised above the body.
        draw::softShadow (g, cap.translated (0.0f, 0.06f * R), R, 0.45f * e, 0.12f * R, 0.05f * R);

        linearFill (g, times (capColour.brighter (0.45f), e), { c.x - 0.6f * R, c.y - 0.8f * R },
                    times (capColour.darker (0.55f), e), { c.x + 0.6f * R, c.y + R });
        g.fillEllipse (cap);

        // A flat highlight ellipse across the top of the cap.
        g.setColour (white (0.3f * e));
        g.fillEllipse (c.x - 0.64f * R, c.y - 0.8f * R, 0.92f * R, 0.38f * R);

        g.setColour (black (0.5f * e));
        g.drawEllipse (cap, 0.8f);

        // The cap's pointer contrasts with the cap colour as judged by wantsDarkText, so any cap
        // colour gets a readable line.
        g.setColour ((wantsDarkText (capColour) ? juce::Colours::black : juce::Colours::white)
                         .withAlpha (juce::jlimit (0.0f, 1.0f, 0.85f * e)));
        g.drawLine (radial (c, a, 0.25f * R, 0.92f * R), juce::jmax (0.09f * R, 1.2f));
    }

    // Style 1: a coloured dome (beige when the cap colour is transparent).
    void domeKnob (juce::Graphics& g, juce::Point<float> c, float r, float a, juce::Colour capColour, float e)
    {
        // A fully transparent cap colour selects the fixed pair of dome shades; any other colour
        // derives the light and dark shades from itself.
        const bool beige = capColour.getAlpha() == 0;
        const auto L = beige ? juce::Colour (0xfff4f1e8) : capColour.brighter (0.2f);
        const auto D = beige ? juce::Colour (0xffb9b4a8) : capColour.darker (0.35f);
        const auto body = draw::squareAround (c, r);
        const auto R = 0.78f * r;
        const auto cap = draw::squareAround (c, R);

        linearFill (g, times (L, e), { c.x - 0.7f * r, c.y - r }, times (D, e), { c.x + 0.5f * r, c.y + r });
        g.fillEllipse (body);

        g.setColour (black (0.16f * e));

        // Forty-eight ridges 7.5° apart on the band from 0.84 r to 0.99 r, all in the single
        // colour set just above.
        for (int k = 0; k < 48; ++k)
        {
            const auto b = 2.0f * pi * (float) k / 48.0f;
            g.drawLine (radial (c, b, 0.84f * r, 0.99f * r), juce::jmax (0.028f * r, 0.7f));
        }

        g.setColour (black (0.45f * e));
        g.drawEllipse (body, 1.0f);

        // The cap's gradient runs from the brightened dark shade at the top to the light shade at
        // the bottom, reversed from the body's.
        linearFill (g, times (D.brighter (0.25f), e), { c.x, c.y - R }, times (L, e), { c.x, c.y + R });
        g.fillEllipse (cap);

        g.setColour (white (0.55f * e));
        // A white ring 0.6 px below the cap's outline.
        g.drawEllipse (cap.translated (0.0f, 0.6f), 0.8f);

        g.setColour (times (juce::Colour (0xff171717), e));
        // The pointer's inner end is in cap units (0.18 R ≈ 0.14 r) but its outer end is in body
        // units (0.96 r), so it runs past the cap's edge onto the body.
        g.drawLine (radial (c, a, 0.18f * R, 0.96f * r), juce::jmax (0.075f * r, 1.6f));
    }

    // Style 2 (and every unknown style): a silver skirt with a dark cap.
    void skirtKnob (juce::Graphics& g, juce::Point<float> c, float r, float a, juce::Colour capColour, float e)
    {
        const auto body = draw::squareAround (c, r);
        const auto R = 0.8f * r;
        const auto cap = draw::squareAround (c, R);

        linearFill (g, times (juce::Colour (0xffd8d9db), e), { c.x - r, c.y - r },
                    times (juce::Colour (0xff5b5d61), e), { c.x + r, c.y + r });
        g.fillEllipse (body);

        g.setColour (black (0.25f * e));

        // Fifty-six ridges about 6.4° apart, finer than the other styles' ridges.
        for (int k = 0; k < 56; ++k)
        {
            const auto b = 2.0f * pi * (float) k / 56.0f;
            g.drawLine (radial (c, b, 0.86f * r, 0.99f * r), juce::jmax (0.022f * r, 0.6f));
        }

        g.setColour (black (0.6f * e));
        g.drawEllipse (body, 0.9f);

        draw::softShadow (g, cap.translated (0.0f, 0.05f * R), R, 0.5f * e, 0.1f * R, 0.05f * R);

        linearFill (g, times (juce::Colour (0xff4a4a4d), e), { c.x - 0.6f * R, c.y - 0.9f * R },
                    times (juce::Colour (0xff060607), e), { c.x + 0.4f * R, c.y + R });
        g.fillEllipse (cap);

        g.setColour (white (0.22f * e));
        g.fillEllipse (c.x - 0.64f * R, c.y - 0.82f * R, 0.84f * R, 0.3f * R);

        g.setColour (black (0.7f * e));
        g.drawEllipse (cap, 0.8f);

        // A transparent cap colour means no colour was chosen, so the pointer falls back to white;
        // otherwise the cap colour tints the pointer.
        const auto pointer = capColour.getAlpha() != 0 ? capColour : juce::Colours::white;
        g.setColour (times (pointer, 0.95f * e));
        g.drawLine (radial (c, a, 0.3f * R, 0.95f * R), juce::jmax (0.085f * R, 1.5f));
    }
}

namespace draw
{
    void knobBody (juce::Graphics& g, juce::Point<float> centre, float r, float angle, int style,
                   juce::Colour capColour, juce::Colour dotColour, float e)
    {
        // One shadow for every style: a square of side 1.96 r centred 0.1 r below the knob's
        // centre.
        softShadow (g, { centre.x - 0.98f * r, centre.y + 0.1f * r - 0.98f * r, 1.96f * r, 1.96f * r },
                    r, 0.55f * e, 0.22f * r, 0.08f * r);

        // Styles 0 and 3 share the metal painter; 1 is the dome; 2 and every other value,
        // negatives included, draw the skirt.
        switch (style)
        {
            case 0: metalKnob (g, centre, r, angle, false, capColour, e); break;
            case 3: metalKnob (g, centre, r, angle, true, capColour, e); break;
            case 1: domeKnob (g, centre, r, angle, capColour, e); break;
            default: skirtKnob (g, centre, r, angle, capColour, e); break;
        }

        // The dot is drawn only for a colour with nonzero alpha. It has radius q = max (0.07 r,
        // 1.4) and sits 0.53 r out on the metal styles, inside their 0.66 r cap, and 0.62 r out
        // otherwise. With r = 20 it has radius 1.4 at 10.6 px from the centre.
        if (dotColour.getAlpha() != 0)
        {
            const auto q = juce::jmax (0.07f * r, 1.4f);
            const auto d = (style == 0 || style == 3) ? 0.53f * r : 0.62f * r;
            g.setColour (times (dotColour, e));
            g.fillEllipse (squareAround (pointOnCircle (centre, angle, d), q));
        }
    }

    void knobScale (juce::Graphics& g, juce::Point<float> centre, float r, float startAngle,
                    float endAngle, int numTicks, const juce::StringArray& labels, juce::Colour colour,
                    bool lightPanel, float fontHeight)
    {
        // Ticks mark n positions with a minor tick between each pair: i runs from 0 to last = 2n −
        // 2 and even i are major. For numTicks = 11, last = 20, giving 21 ticks, 11 of them major.
        // Clamping to 2 keeps last ≥ 2, so the division below never hits zero.
        const int n = juce::jmax (numTicks, 2);
        const int last = 2 * n - 2;

        for (int i = 0; i <= last; ++i)
        {
            const auto a = startAngle + (endAngle - startAngle) * (float) i / (float) last;
            const bool major = (i % 2) == 0;

            // withAlpha replaces the colour's own alpha rather than multiplying it.
            g.setColour (colour.withAlpha (major ? 0.95f : 0.55f));
            // All ticks start at 1.1 r; major ones reach 1.24 r and minor ones 1.17 r.
            g.drawLine (radial (centre, a, 1.1f * r, (major ? 1.24f : 1.17f) * r), major ? 1.1f : 0.8f);
        }

        if (labels.isEmpty())
            return;

        const auto font = fonts::oswald (fontHeight);
        const int count = labels.size();
        // Labels are centred on a circle 0.95 font heights beyond the major tick ends, each in a
        // 3.2 × 1.2 font-height box.
        const auto rho = 1.24f * r + 0.95f * fontHeight;
        const auto boxW = 3.2f * fontHeight;
        const auto boxH = 1.2f * fontHeight;

        for (int j = 0; j < count; ++j)
        {
            // Labels spread over the arc independently of the ticks. A single label sits mid-arc,
            // and three labels get t = 0, 0.5 and 1.
            const auto t = count == 1 ? 0.5f : (float) j / (float) (count - 1);
            const auto p = pointOnCircle (centre, startAngle + (endAngle - startAngle) * t, rho);
            engravedText (g, labels[j], { p.x - boxW / 2.0f, p.y - boxH / 2.0f, boxW, boxH },
                          colour, font, juce::Justification::centred, lightPanel, 0.02f);
        }
    }

    void keySwitch (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour onColour,
                    bool isOn, bool isHovered, bool isPressed, const juce::String& label)
    {
        // The housing's shadow is cast by the full key area before the housing is filled.
        softShadow (g, area, 3.0f, 0.5f, 3.0f, 1.5f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3d40), 0.0f, area.getY(),
                                                 juce::Colour (0xff111112), 0.0f, area.getBottom(), false));
        g.fillRoundedRectangle (area, 3.0f);

        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (area, 3.0f, 1.0f);

        // The inset is 12% of the height but at least 2 px: a 26 px key gives 3.12, leaving a cap
        // 19.76 px tall. Sizes are clamped at 0 so that a tiny area cannot give a negative
        // rectangle.
        const auto inset = juce::jmax (0.12f * area.getHeight(), 2.0f);
        auto cap = juce::Rectangle<float> (area.getX() + inset, area.getY() + inset,
                                           juce::jmax (area.getWidth() - 2.0f * inset, 0.0f),
                                           juce::jmax (area.getHeight() - 2.0f * inset, 0.0f));

        // Pressing lowers only the cap by 0.8 px; the housing stays put.
        if (isPressed)
            cap = cap.translated (0.0f, 0.8f);

        const auto ccx = cap.getCentreX();

        // When on, a translucent halo 3 px beyond the cap is filled first, then the cap gets a
        // top-bright gradient of the on colour.
        if (isOn)
        {
            g.setColour (onColour.withAlpha ((juce::uint8) 0x59));
            g.fillRoundedRectangle (cap.expanded (3.0f), 4.0f);

            g.setGradientFill (juce::ColourGradient (onColour.brighter (0.5f), ccx, cap.getY(),
                                                     onColour.darker (0.15f), ccx, cap.getBottom(), false));
        }
        else
        {
            // When off, the cap uses a desaturated, much darker shade of the same on colour, so
            // the off state still hints at the lit colour.
            const auto dim = onColour.withMultipliedSaturation (0.55f).darker (1.4f);
            g.setGradientFill (juce::ColourGradient (dim.brighter (0.25f), ccx, cap.getY(),
                                                     dim.darker (0.4f), ccx, cap.getBottom(), false));
        }

        g.fillRoundedRectangle (cap, 2.0f);

        if (isOn)
        {
            // A radial sheen is centred on the cap and fades to transparent at its lower right
            // corner, laid over the lit cap only.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x8cffffff), ccx, cap.getCentreY(),
                                                     juce::Colour (0x00ffffff), cap.getRight(), cap.getBottom(), true));
            g.fillRoundedRectangle (cap, 2.0f);
        }

        // The gloss alphas are given as bytes: withAlpha (0.3f) would round 76.5 to the even 76.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isHovered ? 0x4d : 0x2e)));
        // The gloss band spans the top 42% of the cap less 1 px, inset 1 px at each side and
        // clamped at zero. Hovering raises its alpha.
        g.fillRoundedRectangle (cap.getX() + 1.0f, cap.getY() + 0.5f,
                                juce::jmax (cap.getWidth() - 2.0f, 0.0f),
                                juce::jmax (juce::jmax (0.42f * cap.getHeight(), 0.0f) - 1.0f, 0.0f), 1.5f);

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (cap, 2.0f, 0.8f);

        if (label.isEmpty())
            return;

        // An on key's label contrasts with the on colour via wantsDarkText; an off key's label is
        // translucent white.
        if (isOn)
            g.setColour (wantsDarkText (onColour) ? juce::Colour (0xff1a1410) : juce::Colours::white);
        else
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));

        // The font height is 0.58 of the cap's height, capped at 12 px: a 19.76 px cap gives about
        // 11.46.
        const auto font = fonts::oswald (juce::jmin (0.58f * cap.getHeight(), 12.0f)).withExtraKerningFactor (0.1f);
        // The label box is the cap rounded to whole pixels and narrowed by 2 px on each side.
        const auto box = juce::Rectangle<int> (juce::roundToInt (cap.getX()), juce::roundToInt (cap.getY()),
                                               juce::roundToInt (cap.getWidth()), juce::roundToInt (cap.getHeight()))
                             .reduced (2, 0);

        // The label is first run through repairDoubleEncodedUtf8, then fitted on one line,
        // squeezed horizontally to no less than 0.7.
        fonts::drawFittedText (g, repairDoubleEncodedUtf8 (label), box, font, juce::Justification::centred, 1, 0.7f);
    }

    void keySwitchWidget (juce::Graphics& g, const juce::Component& component, juce::Colour onColour,
                          bool isOn, bool isHovered, bool isPressed, const juce::String& label)
    {
        // Restores the caller's graphics state on return, including the fills and colours
        // keySwitch leaves set.
        juce::Graphics::ScopedSaveState saved (g);

        // Graphics::setOpacity only affects the current colour, which the painter replaces:
        // a transparency layer dims the whole key.
        const bool dimmed = ! component.isEnabled();

        if (dimmed)
            g.beginTransparencyLayer (0.45f);

        // A 1 px margin on every side keeps the key inside the component, with sizes clamped at
        // zero.
        const juce::Rectangle<float> area (1.0f, 1.0f,
                                           (float) juce::jmax (component.getWidth() - 2, 0),
                                           (float) juce::jmax (component.getHeight() - 2, 0));

        keySwitch (g, area, onColour, isOn, isHovered, isPressed, label);

        // Ends the layer under the same flag that began it, so begin and end always pair up.
        if (dimmed)
            g.endTransparencyLayer();
    }

    void led (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour c, float level)
    {
        // The level is clamped, so 1.7 draws as fully lit and −0.2 as dark.
        const auto v = juce::jlimit (0.0f, 1.0f, level);

        // A dark bezel 0.8 px wider than the segment is drawn at every level.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
        g.fillRoundedRectangle (area.expanded (0.8f), 1.5f);

        const auto dim = c.withMultipliedSaturation (0.5f).darker (2.2f);
        const auto lit = c.brighter (0.3f);
        // The body colour blends from the darkened, desaturated shade to the brightened one by v;
        // v = 0.5 lands halfway.
        const auto k = dim.interpolatedWith (lit, v);

        // The glow is skipped at or below 0.05; above it, its alpha is 0.25 v.
        if (v > 0.05f)
        {
            g.setColour (c.withAlpha (0.25f * v));
            g.fillRoundedRectangle (area.expanded (2.0f), 2.5f);
        }

        g.setGradientFill (juce::ColourGradient (k.brighter (0.3f), 0.0f, area.getY(),
                                                 k.darker (0.2f), 0.0f, area.getBottom(), false));
        g.fillRoundedRectangle (area, 1.0f);

        // The highlight strip covers the top 30% of the segment (at least 1 px) with alpha from
        // 0.12 when dark to 0.37 when lit.
        g.setColour (juce::Colours::white.withAlpha (0.25f * v + 0.12f));
        g.fillRect (area.getX() + 1.0f, area.getY(), juce::jmax (area.getWidth() - 2.0f, 0.0f),
                    juce::jmax (0.3f * area.getHeight(), 1.0f));
    }
}
