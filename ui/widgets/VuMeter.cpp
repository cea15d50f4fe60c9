/*
 * Draws a needle meter whose needle eases toward a target scale position, over a face that is
 * rendered into a cached image. setLevelDb maps dB onto the scale through positionForDb and hands
 * the result to setScalePosition, which stores the target and starts the timer; timerCallback
 * moves needle toward target and stops the timer once they meet. computeGeometry derives the face,
 * dial, arc centre and radius from the component size, and both paint and paintFace draw from that
 * one Geometry. Changing the caption or legend, or a parent change, clears faceImage so that the
 * face is drawn again.
 */
#include "ui/widgets/VuMeter.h"

#include "ui/RackPanel.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/ImageCache.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/TextRepair.h"

namespace
{
    constexpr float startAngle = -2.268928f;   // −130°, from the positive x axis, y down
    constexpr float endAngle = -0.8726646f;    // −50°
    constexpr float quarterTurn = 1.5707964f;
    // 16 ms per tick gives the needle its ballistics; the easing factors in timerCallback are
    // tuned to this rate.
    constexpr int tickMs = 16;

    const juce::Colour ink { 0xd91a1612 };
    const juce::Colour red { 0xffcf2a22 };

    juce::Colour withAlphaByte (juce::Colour c, int alpha)
    {
        return c.withAlpha ((juce::uint8) alpha);
    }
}

// positionForDb needs the db values to rise strictly from mark to mark, since its search walks
// upward and each segment divides by the db difference of its two marks.
const std::array<VuMeter::ScaleMark, 11> VuMeter::scaleMarks { {
    { -20.0f, 0.00f, true, "20" },
    { -10.0f, 0.20f, true, "10" },
    { -7.0f, 0.32f, true, "7" },
    { -5.0f, 0.43f, true, "5" },
    { -3.0f, 0.55f, true, "3" },
    { -2.0f, 0.62f, false, "" },
    { -1.0f, 0.69f, false, "" },
    { 0.0f, 0.77f, true, "0" },
    { 1.0f, 0.85f, false, "" },
    { 2.0f, 0.93f, false, "" },
    { 3.0f, 1.00f, true, "+3" },
} };

VuMeter::VuMeter()
    : AnimationTimer (tickMs)
{
    setInterceptsMouseClicks (false, false);
}

VuMeter::~VuMeter()
{
    stopTimer();
}

//==============================================================================
float VuMeter::positionForDb (float levelDb)
{
    // NaN would fail every comparison below, so it is sent to the left peg first.
    if (std::isnan (levelDb))
        return leftPeg;

    const auto& first = scaleMarks.front();
    const auto& last = scaleMarks.back();

    auto segment = [] (const ScaleMark& a, const ScaleMark& b, float db) {
        return a.position + (b.position - a.position) * (db - a.db) / (b.db - a.db);
    };

    float position;

    // Below −20 dB the first segment's slope continues; −23 dB gives 0 + 0.2 × (−3 / 10) = −0.06,
    // exactly the left peg, and anything lower is clamped there.
    if (levelDb <= first.db)
        position = std::isinf (levelDb) ? leftPeg : segment (scaleMarks[0], scaleMarks[1], levelDb);
    else if (levelDb >= last.db)
        position = std::isinf (levelDb) ? rightPeg : segment (scaleMarks[9], scaleMarks[10], levelDb);
    else
    {
        // Here levelDb lies strictly between the first and last marks, so the loop stops at the
        // latest on the last index. For −4 dB it stops at i = 4 (−3 dB) and interpolates between
        // 0.43 and 0.55 to give 0.49.
        size_t i = 1;

        while (levelDb > scaleMarks[i].db)
            ++i;

        position = segment (scaleMarks[i - 1], scaleMarks[i], levelDb);
    }

    return juce::jlimit (leftPeg, rightPeg, position);
}

void VuMeter::setLevelDb (float levelDb)
{
    setScalePosition (positionForDb (levelDb));
}

void VuMeter::setScalePosition (float position)
{
    // A non-finite position leaves the current target and the timer untouched.
    if (! std::isfinite (position))
        return;

    target = position;

    // The timer starts only when the needle has somewhere to go.
    if (needle != target)
        startAnimation();
}

void VuMeter::setCaption (const juce::String& newCaption)
{
    if (newCaption == caption)
        return;

    caption = newCaption;
    // Clearing the cached image makes the next paint render the face again with the new text.
    dropFace();
}

void VuMeter::setLegend (const juce::String& newLegend)
{
    if (newLegend == legend)
        return;

    legend = newLegend;
    dropFace();
}

// The caption's colours come from the surrounding panel's palette, so a new parent needs a fresh
// face.
void VuMeter::parentHierarchyChanged()
{
    dropFace();
}

void VuMeter::dropFace()
{
    faceImage = {};
    repaint();
}

//==============================================================================
void VuMeter::timerCallback()
{
    // Each tick covers a fixed share of the remaining distance: rising from 0 toward 1, the needle
    // reaches 0.24 after one tick and 0.42 after two; falling uses the slower share.
    const float k = target > needle ? 0.24f : 0.16f;
    const float next = needle + (target - needle) * k;

    // Steps of 0.0004 or less are not drawn; the next branch snaps onto the target instead.
    if (std::abs (next - needle) > 0.0004f)
    {
        needle = next;
        repaint();
    }
    else if (needle != target)
    {
        needle = target;
        repaint();
    }
    else
    {
        // Reached only on the tick after the needle already equals the target.
        stopTimer();
    }
}

//==============================================================================
float VuMeter::Geometry::angleAt (float t) const
{
    // t = 0 maps to startAngle and t = 1 to endAngle; values outside 0 to 1, such as the pegs,
    // extrapolate past the ends.
    return startAngle + (endAngle - startAngle) * t;
}

juce::Point<float> VuMeter::Geometry::pointAt (float t, float r) const
{
    const auto a = angleAt (t);
    return { cx + r * std::cos (a), cy + r * std::sin (a) };
}

VuMeter::Geometry VuMeter::computeGeometry() const
{
    Geometry geo;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // A 14 px band under the face is reserved only when there is a caption.
    geo.band = caption.isNotEmpty() ? 14.0f : 0.0f;
    geo.faceX = 1.0f;
    geo.faceY = 1.0f;
    geo.faceW = juce::jmax (0.0f, width - 2.0f);
    // Both face sizes are held at zero or above, so a tiny component gives an empty dial and not a
    // negative one.
    geo.faceH = juce::jmax (0.0f, juce::jmax (0.0f, height - geo.band) - 2.0f);
    // The bezel is 9 % of the face height, but at least 4 px.
    geo.bezel = juce::jmax (0.09f * geo.faceH, 4.0f);
    geo.dial = juce::Rectangle<float> (geo.faceX, geo.faceY, geo.faceW, geo.faceH).reduced (geo.bezel);

    const auto& dial = geo.dial;
    geo.cx = dial.getX() + dial.getWidth() / 2.0f;
    // The radius is the smaller of a height-based and a width-based bound.
    geo.radius = juce::jmin (1.25f * dial.getHeight(), 0.42f * dial.getWidth() / std::sin (0.6981317f));
    // Putting the centre one radius below 34 % of the dial height puts the top of the arc at 34 %
    // of the height, and the pivot below the dial window.
    geo.cy = dial.getY() + 0.34f * dial.getHeight() + geo.radius;
    geo.dialPath.addRoundedRectangle (dial, 3.0f);
    return geo;
}

void VuMeter::paint (juce::Graphics& g)
{
    const auto geo = computeGeometry();
    const auto& dial = geo.dial;

    // Below 10 px in either direction neither the face nor the needle is drawn, and the cached
    // face is left as it is.
    if (dial.getWidth() < 10.0f || dial.getHeight() < 10.0f)
        return;

    // The face comes from faceImage through the cache helper; paintFace is its drawing callback.
    draw::withImageCache (g, getLocalBounds(), false, faceImage, faceScale,
                          [this, &geo] (juce::Graphics& fg) {
                              paintFace (fg, geo);
                          });

    juce::Graphics::ScopedSaveState state (g);
    // Clipping to the dial hides the part of the needle between the pivot, which lies below the
    // window, and the dial's bottom edge.
    g.reduceClipRegion (geo.dialPath);

    // Only the drawn needle is clamped to the pegs; the target may lie beyond them.
    const auto a = geo.angleAt (juce::jlimit (leftPeg, rightPeg, needle));
    // The needle runs 9 % of the dial height past the scale radius, so its tip crosses the marks.
    const auto length = geo.radius + 0.09f * dial.getHeight();

    juce::Path needlePath;
    needlePath.startNewSubPath (geo.cx, geo.cy);
    needlePath.lineTo (geo.cx + length * std::cos (a), geo.cy + length * std::sin (a));

    const juce::PathStrokeType stroke (juce::jmax (0.014f * dial.getWidth(), 1.3f),
                                       juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (withAlphaByte (juce::Colours::black, 0x38));
    // A faint copy drawn offset down and to the right stands as the needle's shadow, under the
    // needle itself.
    g.strokePath (needlePath, stroke, juce::AffineTransform::translation (1.5f, 2.2f));
    g.setColour (juce::Colour (0xff151210));
    g.strokePath (needlePath, stroke);

    // The pivot cover is the upper half of an ellipse k wide and 2m tall, centred on the dial's
    // bottom edge, so it hides the needle's root.
    const auto k = juce::jmin (0.3f * dial.getHeight(), 0.16f * dial.getWidth());
    const auto m = 0.42f * k;
    const auto bottom = dial.getBottom();

    juce::Path cover;
    cover.addPieSegment (geo.cx - k / 2.0f, bottom - m, k, 2.0f * m,
                         -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3a3d), geo.cx, bottom - m,
                                             juce::Colour (0xff0b0b0c), geo.cx, bottom, false));
    g.fillPath (cover);
}

void VuMeter::paintFace (juce::Graphics& g, const Geometry& geo)
{
    const juce::Rectangle<float> face (geo.faceX, geo.faceY, geo.faceW, geo.faceH);
    const auto& dial = geo.dial;
    const auto dialH = dial.getHeight();
    const auto dialW = dial.getWidth();

    // Bezel.
    draw::softShadow (g, face, 5.0f, 0.5f, 4.0f, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3b3e), face.getX(), face.getY(),
                                             juce::Colour (0xff0f0f10), face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (withAlphaByte (juce::Colours::white, 0x24));
    g.drawLine (face.getX() + 5.0f, face.getY() + 1.0f, face.getRight() - 5.0f, face.getY() + 1.0f, 1.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (face, 5.0f, 1.0f);

    // Screws sit in the middle of the bezel band, with a radius of 34 % of the bezel held between
    // 1.6 and 2.8 px.
    const auto screwRadius = juce::jlimit (1.6f, 2.8f, 0.34f * geo.bezel);
    const auto inset = geo.bezel / 2.0f;
    draw::screw (g, { face.getX() + inset, face.getY() + inset }, screwRadius, 0.5f);
    draw::screw (g, { face.getRight() - inset, face.getY() + inset }, screwRadius, 0.5f);
    draw::screw (g, { face.getX() + inset, face.getBottom() - inset }, screwRadius, 0.5f);
    draw::screw (g, { face.getRight() - inset, face.getBottom() - inset }, screwRadius, 0.5f);

    // Dial paper.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff7edd0), dial.getX(), dial.getY(),
                                             juce::Colour (0xffe9d9ae), dial.getX(), dial.getBottom(), false));
    g.fillPath (geo.dialPath);

    {
        // Everything up to the closing brace is clipped to the dial window.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (geo.dialPath);

        // Lamp glow from below.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x8cffc870), geo.cx, dial.getBottom(),
                                                 juce::Colour (0x00ffc870), geo.cx, dial.getY() + 0.15f * dialH, true));
        g.fillRect (dial);

        // Scale arcs.
        auto strokeArc = [&] (float r, float t0, float t1, juce::Colour colour, float thickness) {
            juce::Path arc;
            arc.addCentredArc (geo.cx, geo.cy, r, r, 0.0f,
                               geo.angleAt (t0) + quarterTurn, geo.angleAt (t1) + quarterTurn, true);
            g.setColour (colour);
            g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::butt));
        };

        // Ink runs from the left end up to 0.77, where 0 dB sits; a thicker red band covers 0.77
        // to 1, and a thin line lies just inside the scale radius.
        strokeArc (geo.radius, 0.0f, 0.77f, ink, juce::jmax (0.016f * dialH, 1.0f));
        strokeArc (geo.radius, 0.77f, 1.0f, red, juce::jmax (0.055f * dialH, 2.2f));
        strokeArc (geo.radius - 0.07f * dialH, 0.0f, 1.0f, juce::Colour (0x591a1612), 0.8f);

        // Marks and their labels.
        const auto labelArea = dial.reduced (2.0f);
        const auto fh = juce::jlimit (7.0f, 12.0f, 0.14f * dialH);
        const auto labelFont = fonts::oswald (fh);

        for (const auto& mark : scaleMarks)
        {
            // Major ticks are 10 % of the dial height long and minor ticks 5.5 %; ticks above 0 dB
            // take the red colour.
            const auto len = dialH * (mark.major ? 0.1f : 0.055f);
            const auto colour = mark.db > 0.0f ? red : ink;

            g.setColour (colour);
            g.drawLine (juce::Line<float> (geo.pointAt (mark.position, geo.radius),
                                           geo.pointAt (mark.position, geo.radius + len)),
                        juce::jmax (0.025f * dialH, 1.1f));

            // Labels are drawn only when the dial is at least 36 px tall and the mark has a label;
            // the minor marks have empty labels.
            if (dialH >= 36.0f && mark.label[0] != 0)
            {
                const auto centre = geo.pointAt (mark.position, geo.radius + len + 0.75f * fh);
                // The label box is kept inside the dial, so the end labels are pushed inward and
                // not cut.
                const auto box = juce::Rectangle<float> (2.2f * fh, 1.1f * fh).withCentre (centre).constrainedWithin (labelArea);
                g.setColour (colour);
                fonts::drawText (g, mark.label, box, labelFont, juce::Justification::centred, false);
            }
        }

        // Legend.
        g.setColour (juce::Colour (0xcc1a1612));
        fonts::drawText (g, repairDoubleEncodedUtf8 (legend),
                         { dial.getX(), dial.getY() + 0.53f * dialH, dialW, 0.26f * dialH },
                         fonts::bebasNeue (0.24f * dialH).withExtraKerningFactor (0.06f),
                         juce::Justification::centred, false);

        // Maker's mark.
        g.setColour (juce::Colour (0x661a1612));
        fonts::drawText (g, "KESTRIN",
                         { dial.getX() + 5.0f, dial.getBottom() - 0.15f * dialH, 0.4f * dialW, 0.12f * dialH },
                         fonts::righteous (juce::jlimit (5.0f, 7.5f, 0.075f * dialH)).withExtraKerningFactor (0.12f),
                         juce::Justification::centredLeft, false);

        draw::innerShadow (g, dial, 3.0f, 0.55f, 6, 2);

        // Glass reflection.
        juce::Path glass;
        glass.startNewSubPath (dial.getX(), dial.getY());
        glass.lineTo (dial.getRight(), dial.getY());
        glass.lineTo (dial.getRight(), dial.getY() + 0.18f * dialH);
        glass.lineTo (dial.getX(), dial.getY() + 0.46f * dialH);
        glass.closeSubPath();
        g.setColour (withAlphaByte (juce::Colours::white, 0x29));
        g.fillPath (glass);
    }

    // The dial outline is drawn after the clip is restored, so the whole stroke width shows.
    g.setColour (withAlphaByte (juce::Colours::black, 0xe6));
    g.strokePath (geo.dialPath, juce::PathStrokeType (1.2f));

    // The caption is drawn only when computeGeometry reserved its band.
    if (geo.band > 0.0f)
    {
        const auto palette = RackPanel::paletteFor (*this);
        // Panels with raised sections take their plate text colour; other panels take the plain
        // text colour.
        const auto colour = palette.raisedSections ? palette.plateText : palette.text;
        draw::engravedText (g, upperCaseRepaired (caption),
                            { 0.0f, (float) getHeight() - geo.band, (float) getWidth(), geo.band },
                            colour, fonts::oswald (10.0f), juce::Justification::centred,
                            palette.isLight(), 0.14f);
    }
}
