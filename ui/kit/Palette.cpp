/*
 * Builds the two panel colour presets and decides between light and dark treatment from a weighted
 * brightness of a colour's RGB. isLight, isBright and wantsDarkText all share that measure.
 * wantsDarkText's threshold is higher than isBright's, so a colour between 0.55 and 0.6 counts as
 * bright yet does not ask for dark text.
 */
#include "ui/kit/Palette.h"
#include "ui/kit/Theme.h"

#include <cmath>

namespace
{
    /** Perceived brightness of the colour's RGB (alpha ignored), 0..1. */
    float perceivedBrightness (juce::Colour colour)
    {
        const auto r = colour.getRed() / 255.0f;
        const auto g = colour.getGreen() / 255.0f;
        const auto b = colour.getBlue() / 255.0f;
        // A weighted root of the squared channels, with green counting most; for example, white
        // gives sqrt (1.0) = 1.0, and pure green gives sqrt (0.691), about 0.83.
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }
}

// The constructor has no parameters for woodCheeks or raisedSections, which start false, and
// plateText starts as the text colour; callers change them by assigning to the result.
Palette::Palette (juce::Colour panelTopIn, juce::Colour panelBottomIn, juce::Colour earIn,
                  juce::Colour earTextIn, juce::Colour wellIn, juce::Colour textIn,
                  juce::Colour textDimIn, juce::Colour titleIn, juce::Colour accentIn,
                  float grainIn, bool brushedIn)
    : panelTop (panelTopIn), panelBottom (panelBottomIn), ear (earIn), earText (earTextIn),
      well (wellIn), text (textIn), textDim (textDimIn), title (titleIn), accent (accentIn),
      grain (grainIn), brushed (brushedIn), woodCheeks (false), raisedSections (false),
      plateText (textIn)
{
}

Palette Palette::graphite()
{
    return { juce::Colour (0xff2e3034), juce::Colour (0xff1d1e21), juce::Colour (0xff141517),
             juce::Colour (0xff8a8d93), theme::graphiteWell, juce::Colour (0xffd4d6da),
             juce::Colour (0xff868a91), juce::Colour (0xfff4f4f2), juce::Colour (0xffe0452f),
             0.05f, true };
}

Palette Palette::cream()
{
    return { juce::Colour (0xffd3c9b6), juce::Colour (0xffbdb19b), juce::Colour (0xff8f8676),
             juce::Colour (0xff3a352d), theme::creamWell, juce::Colour (0xff2a2622),
             juce::Colour (0xff6d665b), juce::Colour (0xff1e1b17), juce::Colour (0xffd57a26),
             0.045f, false };
}

bool Palette::isLight() const
{
    // With raised sections the widgets sit on the well, so the well's brightness decides.
    return isBright (raisedSections ? well : panelTop);
}

bool isBright (const juce::Colour& colour)
{
    return perceivedBrightness (colour) > 0.55f;
}

bool wantsDarkText (juce::Colour colour)
{
    return perceivedBrightness (colour) > 0.6f;
}
