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

// --- base kit ---------------------------------------------------------------
const juce::Colour theme::graphiteWell { 0x3d000000 };
const juce::Colour theme::creamWell { 0x13000000 };

Palette::Palette (juce::Colour pt, juce::Colour pb, juce::Colour e, juce::Colour et, juce::Colour w,
                  juce::Colour t, juce::Colour td, juce::Colour ti, juce::Colour a, float gr, bool br)
    : panelTop (pt), panelBottom (pb), ear (e), earText (et), well (w), text (t), textDim (td), title (ti),
      accent (a), grain (gr), brushed (br), plateText (t) {}
Palette Palette::graphite() { return { juce::Colour (0xff2e3034), juce::Colour (0xff1d1e21), juce::Colour (0xff141517), juce::Colour (0xff8a8d93), theme::graphiteWell, juce::Colour (0xffd4d6da), juce::Colour (0xff868a91), juce::Colour (0xfff4f4f2), juce::Colour (0xffe0452f), 0.05f, true }; }
Palette Palette::cream() { return { juce::Colour (0xffd3c9b6), juce::Colour (0xffbdb19b), juce::Colour (0xff8f8676), juce::Colour (0xff3a352d), theme::creamWell, juce::Colour (0xff2a2622), juce::Colour (0xff6d665b), juce::Colour (0xff1e1b17), juce::Colour (0xffd57a26), 0.045f, false }; }
bool Palette::isLight() const { return false; }
bool isBright (const juce::Colour&) { return false; }
bool wantsDarkText (juce::Colour) { return false; }

juce::Typeface::Ptr fonts::oswaldTypeface() { return {}; }
juce::Typeface::Ptr fonts::bebasNeueTypeface() { return {}; }
juce::Typeface::Ptr fonts::righteousTypeface() { return {}; }
juce::Typeface::Ptr fonts::spaceMonoBoldTypeface() { return {}; }
juce::Typeface::Ptr fonts::spaceMonoTypeface() { return {}; }
juce::Font fonts::oswald (float h) { return juce::Font (h, juce::Font::bold); }
juce::Font fonts::bebasNeue (float h) { return juce::Font (h, juce::Font::bold); }
juce::Font fonts::righteous (float h) { return juce::Font (h, juce::Font::bold); }
juce::Font fonts::spaceMonoBold (float h) { return juce::Font (h, juce::Font::bold); }
juce::Font fonts::defaultSans (float h, bool bold) { return juce::Font (h, bold ? juce::Font::bold : juce::Font::plain); }
float fonts::getStringWidth (const juce::Font& f, const juce::String& t) { return f.getStringWidthFloat (t); }
void fonts::drawText (juce::Graphics& g, const juce::String& t, juce::Rectangle<float> a, const juce::Font& f, juce::Justification j, bool e) { g.setFont (f); g.drawText (t, a, j, e); }
void fonts::drawFittedText (juce::Graphics& g, const juce::String& t, juce::Rectangle<int> a, const juce::Font& f, juce::Justification j, int n, float s) { g.setFont (f); g.drawFittedText (t, a, j, n, s); }

juce::Image textures::makeNoise() { return {}; }
const juce::Image& textures::noise() { static juce::Image i; return i; }
const juce::Image& textures::wood() { static juce::Image i; return i; }

void draw::withImageCache (juce::Graphics& g, juce::Rectangle<int>, bool, juce::Image&, float&,
                           const std::function<void (juce::Graphics&)>& paint) { paint (g); }
juce::String repairDoubleEncodedUtf8 (const juce::String& t) { return t; }
juce::Point<float> draw::pointOnCircle (juce::Point<float> c, float a, float r) { return { c.x + std::sin (a) * r, c.y - std::cos (a) * r }; }
juce::Rectangle<float> draw::squareAround (juce::Point<float> c, float r) { return { c.x - r, c.y - r, 2 * r, 2 * r }; }
