/*
 * Paints the rack panel that hosts an editor's widgets. The panel consists of a face between two
 * side pieces (wood cheeks or rack ears), a header with an embossed title and optional subtitle,
 * and framed sections. The layout getters derive every area from the current size and the rail
 * width. The background is painted through an image cache, which setSections() clears when the
 * sections change. Titles pass through collapseLetterSpacing, which removes spaces between letters
 * when a title is written letter-spaced.
 */
#include "ui/RackPanel.h"

#include "common/PluginIdentity.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/ImageCache.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/TextRepair.h"

// Removes all spaces when there are at least four non-empty tokens and at most one of them is
// longer than one character. "G A I N" becomes "GAIN" and "M I X ER" becomes "MIXER". "A B C"
// (three tokens) and "E Q BAND" are left as they are.
juce::String collapseLetterSpacing (const juce::String& text)
{
    juce::StringArray tokens;
    // Consecutive spaces produce empty tokens, which the loop skips.
    tokens.addTokens (text, " ", "");

    int numTokens = 0;
    int numSingles = 0;

    for (auto& token : tokens)
    {
        if (token.isEmpty())
            continue;

        ++numTokens;

        if (token.length() == 1)
            ++numSingles;
    }

    if (numTokens >= 4 && numSingles >= numTokens - 1)
        return text.removeCharacters (" ");

    return text;
}

//==============================================================================
RackPanel::RackPanel (juce::String titleToUse, juce::String subtitleToUse, const Palette& paletteToUse)
    : title (collapseLetterSpacing (titleToUse)),
      subtitle (collapseLetterSpacing (subtitleToUse)),
      brand (identity::brand),
      headerText (upperCaseRepaired (collapseLetterSpacing (titleToUse)) + "   v" + identity::version),
      palette (paletteToUse)
{
    setOpaque (true);
    // The panel itself ignores clicks, while its child widgets still receive them.
    setInterceptsMouseClicks (false, true);
}

RackPanel::~RackPanel() = default;

void RackPanel::paint (juce::Graphics& g)
{
    // The third argument and the cache fields are handed to draw::withImageCache; setSections()
    // invalidates the cache by emptying backgroundCache.
    draw::withImageCache (g, getLocalBounds(), true, backgroundCache, backgroundCacheScale,
                          [this] (juce::Graphics& cacheGraphics) {
                              paintBackground (cacheGraphics);
                          });
}

void RackPanel::setSections (juce::Array<Section> newSections)
{
    // An unchanged section list keeps the cached background and avoids a repaint.
    if (newSections == sections)
        return;

    sections = std::move (newSections);
    backgroundCache = juce::Image();
    repaint();
}

//==============================================================================
int RackPanel::getRailWidth() const noexcept
{
    // Wood cheeks are 22 px wide; rack ears are 30 px.
    return palette.woodCheeks ? 22 : 30;
}

int RackPanel::getInnerWidth() const noexcept
{
    const auto faceWidth = juce::jmax (getWidth() - 2 * getRailWidth(), 0);
    // The face less a 14 px margin on each side.
    return juce::jmax (faceWidth - 28, 0);
}

int RackPanel::getHeaderHeight() const noexcept
{
    // Ten px less than the height, capped at 40 and never negative.
    return juce::jmin (juce::jmax (getHeight() - 10, 0), 40);
}

juce::Rectangle<int> RackPanel::getFaceArea() const
{
    const auto rail = getRailWidth();
    return { rail, 0, juce::jmax (getWidth() - 2 * rail, 0), juce::jmax (getHeight(), 0) };
}

juce::Rectangle<int> RackPanel::getHeaderArea() const
{
    // Leaves 64 px at the right of the inner width for the switch and badge.
    return { getRailWidth() + 14, 10, juce::jmax (getInnerWidth() - 64, 0), getHeaderHeight() };
}

juce::Rectangle<int> RackPanel::getSwitchArea() const
{
    // The rightmost 54 of the header row with a 54×26 box centred in it; the integer
    // halves truncate toward zero, as juce::Rectangle::withSizeKeepingCentre does.
    const auto iw = getInnerWidth();
    const auto hh = getHeaderHeight();
    const auto s = juce::jmin (iw, 54);

    // With width 600 and 30 px rails: iw = 512, x = 44 + 512 − 54 = 502, and with hh = 40, y = 10
    // + 7 = 17.
    return { getRailWidth() + 14 + iw - s + (s - 54) / 2, 10 + (hh - 26) / 2, 54, 26 };
}

juce::Rectangle<int> RackPanel::getBodyArea() const
{
    const auto h0 = juce::jmax (getHeight(), 0);
    const auto top = juce::jmin (h0, 50);
    const auto rest = h0 - top;

    // The body starts at 50 and keeps a 14 px bottom margin. A 300 px panel gives y 50 and height
    // 236.
    return { getRailWidth() + 14, top, getInnerWidth(), rest - juce::jmin (rest, 14) };
}

Palette RackPanel::paletteFor (const juce::Component& component)
{
    // Uses the palette of the nearest enclosing panel; components outside any panel get graphite.
    if (auto* panel = component.findParentComponentOfClass<RackPanel>())
        return panel->palette;

    return Palette::graphite();
}

//==============================================================================
void RackPanel::paintBackground (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto rail = getRailWidth();
    const auto light = isBright (palette.panelTop);

    g.fillAll (juce::Colour (0xff0a0a0b));

    draw::panelFace (g, getFaceArea().toFloat(), palette, 2.0f);

    const auto leftPiece = juce::Rectangle<int> (0, 0, rail, height).toFloat();
    const auto rightPiece = juce::Rectangle<int> (width - rail, 0, rail, height).toFloat();

    if (palette.woodCheeks)
    {
        draw::woodCheek (g, leftPiece, true);
        draw::woodCheek (g, rightPiece, false);
    }
    else
    {
        draw::rackEar (g, leftPiece, palette, true, brand, true);
        draw::rackEar (g, rightPiece, palette, false, headerText, false);
    }

    // Header: title with its embossing shadow, then divider and subtitle.
    const auto x0 = (float) (rail + 14);
    const auto iw = getInnerWidth();
    const auto avail = (float) juce::jmax (iw - 64, 0);
    const auto hh = (float) getHeaderHeight();

    const auto titleFont = fonts::bebasNeue (juce::jmin (0.78f * hh, 30.0f)).withExtraKerningFactor (0.04f);
    const auto titleText = upperCaseRepaired (title);
    // Limited to the header's available width; whatever is left goes to the subtitle.
    const auto titleWidth = juce::jmin (avail, fonts::getStringWidth (titleFont, titleText) + 4.0f);

    // The shadow copy is drawn 1 px lower before the title colour. It is light on bright panels
    // and dark otherwise, which gives the embossed look.
    g.setColour (light ? juce::Colours::white.withAlpha ((juce::uint8) 0x80)
                       : juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    fonts::drawText (g, titleText, { x0, 11.0f, titleWidth, hh }, titleFont, juce::Justification::centredLeft, false);

    g.setColour (palette.title);
    fonts::drawText (g, titleText, { x0, 10.0f, titleWidth, hh }, titleFont, juce::Justification::centredLeft, false);

    if (subtitle.isNotEmpty())
    {
        const auto rest = avail - titleWidth;
        // The gap shrinks when less than 12 px remain. The divider sits 6 px left of the
        // subtitle's start.
        const auto gap = juce::jmin (rest, 12.0f);
        const auto x = x0 + titleWidth + gap;

        g.setColour (palette.textDim.withAlpha ((juce::uint8) 0x99));
        g.fillRect (juce::Rectangle<float> (x - 6.0f, 10.0f + 0.5f * hh - 7.0f, 1.0f, 14.0f));

        const juce::Rectangle<float> subtitleArea (x + 2.0f, 12.0f, juce::jmax (x0 + avail - (x + 2.0f), 0.0f), hh);
        draw::engravedText (g, upperCaseRepaired (subtitle), subtitleArea, palette.textDim, fonts::oswald (11.0f),
                            juce::Justification::centredLeft, light, 0.14f);
    }

    // Hairlines under the header, at fixed heights whatever the header height.
    g.setColour (juce::Colours::black.withAlpha (light ? 0.18f : 0.5f));
    g.fillRect (rail + 14, 53, iw, 1);
    g.setColour (juce::Colours::white.withAlpha (light ? 0.5f : 0.06f));
    g.fillRect (rail + 14, 54, iw, 1);

    // Section frames are drawn last, over the face, at the bounds each section carries.
    for (auto& section : sections)
        draw::sectionFrame (g, section.bounds.toFloat(), palette, section.title, section.withScrews);
}
