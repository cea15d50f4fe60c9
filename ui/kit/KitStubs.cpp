// Temporary empty implementations of the kit's interface, so that code written
// against it links while the real implementations are being written. Each real
// implementation file removes its functions from here.
#include "ui/kit/Theme.h"
#include "ui/kit/Palette.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Textures.h"
#include "ui/kit/ImageCache.h"
#include "ui/kit/TextRepair.h"
#include "ui/kit/Geometry.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/ControlPainters.h"

// --- panel painters -----------------------------------------------------------
void draw::softShadow (juce::Graphics&, const juce::Rectangle<float>&, float, float, float, float) {}
// Draws nothing; every shadow argument is ignored.
void draw::innerShadow (juce::Graphics&, const juce::Rectangle<float>&, float, float, int, int) {}
// Draws the text once in the colour: no shadow copy, no tracking and no ellipsis; the panel flag
// and tracking are ignored.
void draw::engravedText (juce::Graphics& g, const juce::String& t, const juce::Rectangle<float>& a, juce::Colour c, juce::Font f, juce::Justification j, bool, float) { g.setColour (c); g.setFont (f); g.drawText (t, a, j, false); }
// Draws nothing.
void draw::screw (juce::Graphics&, juce::Point<float>, float, float) {}
// Draws nothing, so the value text does not appear.
void draw::valuePlate (juce::Graphics&, const juce::String&, juce::Point<float>, float) {}
// A flat panelTop fill, with no gradient, grain, edge lines or rounded corners.
void draw::panelFace (juce::Graphics& g, const juce::Rectangle<float>& a, const Palette& p, float) { g.setColour (p.panelTop); g.fillRect (a); }
// A flat fill in the ear colour; the side, the text and the font choice are ignored.
void draw::rackEar (juce::Graphics& g, const juce::Rectangle<float>& a, const Palette& p, bool, const juce::String&, bool) { g.setColour (p.ear); g.fillRect (a); }
// A flat theme::woodBrown fill on either side.
void draw::woodCheek (juce::Graphics& g, const juce::Rectangle<float>& a, bool) { g.setColour (theme::woodBrown); g.fillRect (a); }
// A flat fill in the well colour; the title and the screw flag are ignored.
void draw::sectionFrame (juce::Graphics& g, const juce::Rectangle<float>& a, const Palette& p, const juce::String&, bool) { g.setColour (p.well); g.fillRect (a); }

// --- control painters ---------------------------------------------------------
void draw::knobBody (juce::Graphics& g, juce::Point<float> c, float r, float, int, juce::Colour, juce::Colour, float) { g.setColour (juce::Colours::grey); g.fillEllipse (draw::squareAround (c, r)); }
// Draws no scale marks or labels.
void draw::knobScale (juce::Graphics&, juce::Point<float>, float, float, float, int, const juce::StringArray&, juce::Colour, bool, float) {}
// The off state is the colour darkened by 1.0; the other two flags and the string are ignored.
void draw::keySwitch (juce::Graphics& g, const juce::Rectangle<float>& a, juce::Colour c, bool on, bool, bool, const juce::String&) { g.setColour (on ? c : c.darker (1.0f)); g.fillRect (a); }
// Brightness runs from 0.3 at level 0 to 1.0 at level 1; for example, level 0.5 gives 0.3 + 0.35 =
// 0.65 of the colour's brightness.
void draw::led (juce::Graphics& g, const juce::Rectangle<float>& a, juce::Colour c, float level) { g.setColour (c.withMultipliedBrightness (0.3f + 0.7f * level)); g.fillRect (a); }
