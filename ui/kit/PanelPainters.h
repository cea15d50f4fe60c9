#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/kit/Palette.h"

/** Stateless painters of the rack-unit look. Each leaves colour, fill and font changed
    but undoes every clip region and transform it applies. Message thread only. */
namespace draw
{
    void softShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float cornerSize,
                     float alpha, float spread, float offsetY);

    void innerShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float cornerSize,
                      float alpha, int radius, int offsetY);

    void engravedText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                       juce::Colour colour, juce::Font font, juce::Justification justification,
                       bool lightPanel, float tracking);

    void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

    void valuePlate (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float maxWidth);

    void panelFace (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& palette, float cornerSize);

    void rackEar (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& palette,
                  bool isLeft, const juce::String& text, bool logoFont);

    void woodCheek (juce::Graphics& g, const juce::Rectangle<float>& area, bool isLeft);

    void sectionFrame (juce::Graphics& g, const juce::Rectangle<float>& area, const Palette& palette,
                       const juce::String& title, bool withScrews);
}
