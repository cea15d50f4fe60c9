#include "ui/kit/Theme.h"

// Opaque black with only the alpha byte replaced; the wells are translucent shades.
const juce::Colour theme::graphiteWell = juce::Colour (0xff000000).withAlpha ((juce::uint8) 0x3d);
const juce::Colour theme::creamWell = juce::Colour (0xff000000).withAlpha ((juce::uint8) 0x13);
