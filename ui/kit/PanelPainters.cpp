/*
 * Paints the rack panel parts: the panel face, the side ears, the wood cheeks, the section frames,
 * screws, value plates and the engraved text laid on them. Each painter draws straight onto the
 * given Graphics from a Palette and geometry, layering gradient fills, tiled noise and thin
 * highlight and shadow lines. Clip changes are scoped with ScopedSaveState, so the caller's clip
 * is restored afterwards. Text passes through repairDoubleEncodedUtf8 and fonts::drawText, so
 * glyphs missing from the embedded fonts fall back. Larger painters reuse smaller ones; rackEar,
 * for example, calls screw and engravedText.
 */
#include "ui/kit/PanelPainters.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Textures.h"
#include "ui/kit/TextRepair.h"
#include "ui/kit/Theme.h"

namespace
{
    constexpr float halfPi = juce::MathConstants<float>::halfPi;

    // Alpha is taken as a byte from 0 to 255, so exact preset values survive (see the note in
    // sectionFrame).
    juce::Colour black (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); }
    juce::Colour white (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }

    /** Tiles the shared noise over an area at an opacity (nothing while the texture is missing). */
    void tileNoise (juce::Graphics& g, const juce::Rectangle<float>& area, float opacity)
    {
        const auto& noise = textures::noise();

        if (! noise.isValid())
            return;

        // Tiled from the context's origin, so the pattern lines up across neighbouring areas
        // instead of restarting at each area's corner.
        g.setTiledImageFill (noise, 0, 0, opacity);
        g.fillRect (area);
    }

    // Rounds x, y, width and height separately, so the right edge can land one pixel away from the
    // rounded float right edge.
    juce::Rectangle<int> roundedToPixels (const juce::Rectangle<float>& r)
    {
        return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                 juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()) };
    }

    juce::Path roundedRect (const juce::Rectangle<float>& area, float corner)
    {
        juce::Path p;
        p.addRoundedRectangle (area, corner);
        return p;
    }
}

namespace draw
{
    void softShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float cornerSize,
                     float alpha, float spread, float offsetY)
    {
        const auto base = area.translated (0.0f, offsetY);

        // Six layers run from the widest and faintest to the tightest and darkest. Layer i grows
        // by (7 − i)·spread/6 and has alpha i·alpha/21, and the alphas sum to alpha because 1+…+6
        // = 21. For example, spread 6 grows the layers by 5, 4, 3, 2, 1 and 0.
        for (int i = 1; i <= 6; ++i)
        {
            const auto grow = (float) (7 - i) * spread / 6.0f;
            const auto a = (float) i * alpha / 21.0f;

            g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, a)));
            // The corner radius grows with each layer, so every layer's outline stays parallel to
            // the area's outline.
            g.fillRoundedRectangle (base.expanded (grow), cornerSize + grow);
        }
    }

    void innerShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float cornerSize,
                      float alpha, int radius, int offsetY)
    {
        const auto inner = roundedRect (area, cornerSize);

        // A frame: a large rectangle with the rounded area cut out by even-odd filling, so its
        // shadow falls inward from the area's edges.
        juce::Path frame;
        // The frame reaches three blur radii out, so the shadow seen inside the clip comes from
        // the cut-out edge.
        frame.addRectangle (area.expanded (3.0f * (float) radius));
        frame.addRoundedRectangle (area, cornerSize);
        frame.setUsingNonZeroWinding (false);

        juce::Graphics::ScopedSaveState state (g);
        // Clipped to the rounded area until state goes out of scope, so only the inward part of
        // the shadow shows.
        g.reduceClipRegion (inner);

        juce::DropShadow (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, alpha)), radius, { 0, offsetY })
            .drawForPath (g, frame);
    }

    void engravedText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                       juce::Colour colour, juce::Font font, juce::Justification justification,
                       bool lightPanel, float tracking)
    {
        const auto t = repairDoubleEncodedUtf8 (text);
        // Tracking becomes extra kerning, a proportion of the font height.
        const auto f = font.withExtraKerningFactor (tracking);
        g.setFont (f);

        // JUCE's software renderer puts cached glyphs on whole device pixels, so a copy
        // less than one device pixel below the face could round onto it and vanish:
        // keep the copy at least one device pixel down.
        const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // For example, a light panel at scale 2 gives max (0.8, 0.5) = 0.8, and at scale 1 it
        // gives max (0.8, 1.0) = 1.0; a zero scale keeps the fixed drop.
        const auto drop = juce::jmax (lightPanel ? 0.8f : 0.9f, pixelScale > 0.0f ? 1.0f / pixelScale : 0.0f);

        // Light panels get a white highlight under the text and dark panels a black shadow; the
        // face copy is drawn second, so it sits on top.
        g.setColour (lightPanel ? white (0x8c) : black (0xa6));
        fonts::drawText (g, t, area.translated (0.0f, drop), f, justification, false);

        g.setColour (colour);
        fonts::drawText (g, t, area, f, justification, false);
    }

    void screw (juce::Graphics& g, juce::Point<float> centre, float r, float angle)
    {
        const auto cx = centre.x, cy = centre.y;
        const auto head = juce::Rectangle<float> (cx - r, cy - r, 2.0f * r, 2.0f * r);

        g.setColour (black (0x73));
        // The drop shadow is the head moved down by a quarter radius and grown by 0.12 r.
        g.fillEllipse (head.translated (0.0f, 0.25f * r).expanded (0.12f * r));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9e9e6), cx - 0.5f * r, cy - 0.6f * r,
                                                 juce::Colour (0xff6f7074), cx + 0.6f * r, cy + 0.8f * r, false));
        g.fillEllipse (head);

        g.setColour (black (0x8c));
        g.drawEllipse (head, juce::jmax (0.12f * r, 0.6f));

        // Slot stroke width has a floor of 0.8, so small screws still show a slot.
        const auto t = juce::jmax (0.22f * r, 0.8f);

        // Two slots at right angles form a cross head, and angle turns the whole cross.
        for (auto a : { angle, angle + halfPi })
        {
            // Each slot spans 0.62 r on either side of the centre.
            const auto dx = 0.62f * r * std::cos (a), dy = 0.62f * r * std::sin (a);
            const juce::Line<float> slot (cx - dx, cy - dy, cx + dx, cy + dy);

            g.setColour (black (0xb2));
            g.drawLine (slot, t);

            g.setColour (white (0x59));
            // A thinner light line offset by (0.4, 0.5) gives each slot a lit edge.
            g.drawLine ({ slot.getStart().translated (0.4f, 0.5f), slot.getEnd().translated (0.4f, 0.5f) },
                        juce::jmax (0.35f * t, 0.4f));
        }
    }

    void valuePlate (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float maxWidth)
    {
        const auto font = fonts::spaceMonoBold (9.5f);
        const auto t = repairDoubleEncodedUtf8 (text);
        // Width is the text width plus 7 on each side, capped at maxWidth and never negative; for
        // example, 40-wide text with maxWidth 100 gives 54.
        const auto w = juce::jmax (0.0f, juce::jmin (fonts::getStringWidth (font, t) + 14.0f, maxWidth));
        // A plate 17 tall, centred on centre both ways.
        const auto plate = juce::Rectangle<float> (centre.x - w / 2.0f, centre.y - 8.5f, w, 17.0f);

        softShadow (g, plate, 5.0f, 0.35f, 3.0f, 1.5f);

        g.setColour (theme::background.withAlpha ((juce::uint8) 0xf0));
        g.fillRoundedRectangle (plate, 5.0f);

        g.setColour (theme::accent.withAlpha ((juce::uint8) 0x8c));
        // The outline is inset by half a pixel and shrunk by 1 each way, so the 1-pixel stroke
        // lands inside the plate.
        g.drawRoundedRectangle (plate.getX() + 0.5f, plate.getY() + 0.5f, juce::jmax (w - 1.0f, 0.0f), 16.0f, 5.0f, 1.0f);

        g.setColour (theme::accent);
        g.setFont (font);
        // The text box is snapped to whole pixels before the text is drawn in it.
        const auto box = juce::Rectangle<int> (juce::roundToInt (plate.getX()), juce::roundToInt (plate.getY()),
                                               juce::roundToInt (w), 17);
        fonts::drawText (g, t, box.toFloat(), font, juce::Justification::centred, false);
    }

    void panelFace (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& p, float cornerSize)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto right = area.getRight(), bottom = area.getBottom();
        // Bright panels get stronger streaks, a stronger sheen and a brighter top line.
        const bool bright = isBright (p.panelTop);
        const auto face = roundedRect (area, cornerSize);

        // A vertical gradient only, because both x positions are 0.
        g.setGradientFill (juce::ColourGradient (p.panelTop, 0.0f, y, p.panelBottom, 0.0f, bottom, false));
        g.fillPath (face);

        {
            juce::Graphics::ScopedSaveState state (g);
            // Noise, streaks and the sheen are all clipped to the rounded face.
            g.reduceClipRegion (face);

            tileNoise (g, area, p.grain);

            if (p.brushed)
            {
                // Seeded afresh on every call so that each repaint gives the same streaks.
                juce::Random random (725556);
                const auto amplitude = bright ? 0.05f : 0.035f;

                // One streak per pixel row, with a random alpha up to amplitude, white or black,
                // starting within the left 30% of the width and 40 to 100% of the width long; the
                // clip trims any streak that runs past the right edge.
                for (auto yr = y; yr < bottom; yr += 1.0f)
                {
                    const auto a = random.nextFloat() * amplitude;
                    const auto colour = random.nextBool() ? juce::Colours::white : juce::Colours::black;
                    const auto startX = x + random.nextFloat() * w * 0.3f;
                    const auto length = (0.4f + 0.6f * random.nextFloat()) * w;

                    g.setColour (colour.withAlpha (a));
                    g.fillRect (startX, yr, length, 1.0f);
                }
            }

            // A white sheen that fades to transparent over the top 40% of the height.
            g.setGradientFill (juce::ColourGradient (white (bright ? 0x2e : 0x0d), 0.0f, y,
                                                     juce::Colour (0x00ffffff), 0.0f, y + 0.4f * h, false));
            g.fillRect (area);
        }

        g.setColour (white (bright ? 0x8c : 0x24));
        // The top and bottom lines stop cornerSize short of each end, so they stay clear of the
        // rounded corners.
        g.drawHorizontalLine (juce::roundToInt (y + 1.0f), x + cornerSize, right - cornerSize);

        g.setColour (black (0x73));
        g.drawHorizontalLine (juce::roundToInt (bottom - 1.0f), x + cornerSize, right - cornerSize);

        g.setColour (black (0x99));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }

    void rackEar (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& p,
                  bool isLeft, const juce::String& text, bool logoFont)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto right = area.getRight(), bottom = area.getBottom();
        const auto cx = area.getCentreX(), cy = area.getCentreY();
        // The outer edge is lighter: a left ear is light on its left and dark on its right, and a
        // right ear the reverse.
        const auto light = p.ear.brighter (0.12f), dark = p.ear.darker (0.25f);

        g.setGradientFill (juce::ColourGradient (isLeft ? light : dark, x, 0.0f, isLeft ? dark : light, right, 0.0f, false));
        g.fillRect (area);

        {
            juce::Graphics::ScopedSaveState state (g);
            // Clipped to the pixel-rounded area so the noise stays inside the ear.
            g.reduceClipRegion (roundedToPixels (area));
            tileNoise (g, area, 0.06f);
        }

        g.setColour (black (0x8c));
        // A 2-wide dark edge on the side facing the panel, then a 1-wide highlight on the outer
        // side.
        g.fillRect (isLeft ? right - 2.0f : x, y, 2.0f, h);

        g.setColour (white (0x1a));
        g.fillRect (isLeft ? x : right - 1.0f, y, 1.0f, h);

        const auto sw = 0.46f * w;
        // Slots are 46% of the ear's width, and 12% of its height up to a maximum of 22.
        const auto sh = juce::jmin (0.12f * h, 22.0f);

        // One slot 14 below the top and one 14 above the bottom.
        for (auto sy : { y + 14.0f + sh / 2.0f, bottom - 14.0f - sh / 2.0f })
        {
            const juce::Rectangle<float> slot (cx - sw / 2.0f, sy - sh / 2.0f, sw, sh);

            g.setColour (black (0xd9));
            g.fillRoundedRectangle (slot, sw / 2.0f);

            g.setColour (white (0x1f));
            g.drawRoundedRectangle (slot.translated (0.0f, 0.8f), sw / 2.0f, 0.8f);

            // The screw sits 2 off the slot's centre, up on a left ear and down on a right one,
            // each side with its own slot angle.
            screw (g, { cx, isLeft ? sy - 2.0f : sy + 2.0f }, 0.42f * sw, isLeft ? 0.35f : 1.1f);
        }

        if (text.isEmpty())
            return;

        juce::Graphics::ScopedSaveState state (g);
        // A quarter turn about the ear's centre makes the text run along the ear, reading bottom
        // to top on the left and top to bottom on the right.
        g.addTransform (juce::AffineTransform::rotation (isLeft ? -halfPi : halfPi, cx, cy));

        // The text length is the height less both slots and a margin of 30 beside each; for
        // example, h 300 and sh 22 give 300 − 104 = 196.
        const auto length = juce::jmax (0.0f, h - 2.0f * (sh + 30.0f));
        const auto font = logoFont ? fonts::righteous (juce::jmin (0.46f * w, 13.0f))
                                   : fonts::oswald (juce::jmin (0.4f * w, 11.0f));

        // In the rotated frame this box is length wide and w tall, centred on the ear's centre.
        engravedText (g, text, { cx - length / 2.0f, cy - w / 2.0f, length, w }, p.earText, font,
                      juce::Justification::centred, wantsDarkText (p.ear), logoFont ? 0.12f : 0.22f);
    }

    void woodCheek (juce::Graphics& g, const juce::Rectangle<float>& area, bool isLeft)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto right = area.getRight(), bottom = area.getBottom();

        juce::Path outline;

        // Only the left cheek is rounded, on its top-left and bottom-left corners.
        if (isLeft)
            outline.addRoundedRectangle (x, y, w, h, 5.0f, 5.0f, true, false, true, false);
        else
            outline.addRectangle (area);

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);

            const auto& wood = textures::wood();

            // Wood is tiled from the cheek's x, so the grain starts at its left edge; a missing
            // texture gives plain brown instead.
            if (wood.isValid())
                g.setTiledImageFill (wood, juce::roundToInt (x), 0, 1.0f);
            else
                g.setColour (theme::woodBrown);

            g.fillRect (area);

            // Horizontal shading, light on the outer edge and dark toward the panel.
            g.setGradientFill (juce::ColourGradient (white (0x2e), isLeft ? x : right, 0.0f,
                                                     black (0x73), isLeft ? right : x, 0.0f, false));
            g.fillRect (area);

            g.setGradientFill (juce::ColourGradient (white (0x1a), 0.0f, y, black (0x40), 0.0f, bottom, false));
            g.fillRect (area);
        }

        g.setColour (black (0xb2));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }

    void sectionFrame (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& p,
                       const juce::String& title, bool withScrews)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto right = area.getRight(), bottom = area.getBottom();
        // Light or dark is judged from panelTop here, even for a sunken well.
        const bool light = isBright (p.panelTop);
        const bool raised = p.raisedSections;

        if (raised)
        {
            // Raised sections get a drop shadow, a well gradient from lighter to darker, noise and
            // a top highlight, all with a corner of 6.
            softShadow (g, area, 4.0f, 0.35f, 5.0f, 2.0f);

            g.setGradientFill (juce::ColourGradient (p.well.brighter (0.1f), 0.0f, y, p.well.darker (0.12f), 0.0f, bottom, false));
            g.fillRoundedRectangle (area, 6.0f);

            {
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (roundedRect (area, 6.0f));
                tileNoise (g, area, 0.05f);
            }

            g.setColour (white (0x40));
            g.drawHorizontalLine (juce::roundToInt (y + 1.0f), x + 6.0f, right - 6.0f);

            g.setColour (black (0x80));
            g.drawRoundedRectangle (area, 6.0f, 1.0f);
        }
        else
        {
            g.setColour (p.well);
            g.fillRoundedRectangle (area, 4.0f);

            // Sunken sections get a flat well with an inner shadow, which is weaker on light
            // panels.
            innerShadow (g, area, 4.0f, light ? 0.22f : 0.55f, 6, 2);

            // Byte alphas as given: withAlpha (0.3f) would round 76.5 to the even 76.
            g.setColour (black (light ? 0x4d : 0xa6));
            g.drawRoundedRectangle (area, 4.0f, 1.0f);

            g.setColour (white (light ? 0x73 : 0x12));
            // A highlight one pixel lower and half a pixel outside the edge.
            g.drawRoundedRectangle (area.translated (0.0f, 1.0f).expanded (0.5f), 4.0f, 0.7f);
        }

        // Screws sit 7 in from each corner, and each angle depends on the screw's x, so screws at
        // different x are turned differently.
        if (withScrews)
            for (auto c : { juce::Point<float> (x + 7.0f, y + 7.0f), juce::Point<float> (right - 7.0f, y + 7.0f),
                            juce::Point<float> (x + 7.0f, bottom - 7.0f), juce::Point<float> (right - 7.0f, bottom - 7.0f) })
                screw (g, c, 2.6f, 0.6f + 0.01f * c.x);

        if (title.isEmpty())
            return;

        // The title inset grows when screws are drawn, so the title stays clear of them.
        const auto inset = withScrews ? 14.0f : 8.0f;
        // Starts 4 below the top, is at most 14 tall, and is never negative in size.
        const juce::Rectangle<float> box (x + inset, y + 4.0f, juce::jmax (w - 2.0f * inset, 0.0f),
                                          juce::jmin (juce::jmax (h - 8.0f, 0.0f), 14.0f));

        // The title is upper-cased. Raised sections use plateText and judge the engraving by the
        // well; sunken ones use textDim and judge it by the panel.
        engravedText (g, upperCaseRepaired (title), box, raised ? p.plateText : p.textDim,
                      fonts::oswald (9.5f), juce::Justification::centredLeft,
                      raised ? wantsDarkText (p.well) : light, 0.18f);
    }
}
