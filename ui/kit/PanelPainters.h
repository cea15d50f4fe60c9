#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/kit/Palette.h"

/** Stateless painters of the rack-unit look. Each leaves colour, fill and font changed
    but undoes every clip region and transform it applies. Message thread only. */
namespace draw
{
    /** A soft drop shadow: six stacked translucent black rounded rectangles whose alphas add up to alpha. */
    void softShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float cornerSize,
                     float alpha, float spread, float offsetY);

    /** An inset shadow falling inward over the rim of the area, clipped to it. */
    void innerShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float cornerSize,
                      float alpha, int radius, int offsetY);

    /** Text with an embossing copy below it (white on a light panel, black on a dark one). */
    void engravedText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                       juce::Colour colour, juce::Font font, juce::Justification justification,
                       bool lightPanel, float tracking);

    /** A slotted screw head with two crossed slots, the first at angle (radians, 0 horizontal, clockwise). */
    void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

    /** The 17 px high read-out plate centred on a point, at most maxWidth wide. */
    void valuePlate (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float maxWidth);

    /** The grained face with optional brushed streaks, sheen, edge lines and outline. */
    void panelFace (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& palette, float cornerSize);

    /** A metal rack ear with two mounting slots and screws and an engraved legend along it. */
    void rackEar (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& palette,
                  bool isLeft, const juce::String& text, bool logoFont);

    /** A wooden side cheek (rounded outer corners on the left cheek only). */
    void woodCheek (juce::Graphics& g, const juce::Rectangle<float>& area, bool isLeft);

    /** One framed section: an inset well or a raised plate, optional corner screws and an upper-case title. */
    void sectionFrame (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& palette,
                       const juce::String& title, bool withScrews);
}
