#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colour record of one panel design. A plain value, copied freely. */
struct Palette
{
    Palette (juce::Colour panelTop, juce::Colour panelBottom, juce::Colour ear, juce::Colour earText,
             juce::Colour well, juce::Colour text, juce::Colour textDim, juce::Colour title,
             juce::Colour accent, float grain, bool brushed);

    /** The dark preset; also the palette of any widget outside a RackPanel. */
    static Palette graphite();

    /** The light warm preset that the plug-in's editor uses. */
    static Palette cream();

    /** Whether widgets should use the light-panel treatment (brightness of the well
        when sections are raised, else of panelTop). */
    bool isLight() const;

    juce::Colour panelTop, panelBottom, ear, earText, well, text, textDim, title, accent;
    float grain = 0.0f;
    bool brushed = false;
    bool woodCheeks = false;
    bool raisedSections = false;
    juce::Colour plateText;
};

/** True when the colour's perceived brightness exceeds 0.55 (alpha ignored). */
bool isBright (const juce::Colour& colour);

/** True when the colour's perceived brightness exceeds 0.6 (alpha ignored). */
bool wantsDarkText (juce::Colour colour);
