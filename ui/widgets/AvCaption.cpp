/*
 * Paints a static caption. The text has its letter-spacing closed up, is repaired and upper-cased,
 * then is drawn engraved and centred over the whole component. When the default caption grey is
 * asked for, the colour comes from the panel's palette instead. The font is never smaller than 9,
 * and tracking is capped at 0.2.
 */
#include "ui/widgets/AvCaption.h"

#include "ui/RackPanel.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/TextRepair.h"
#include "ui/kit/Theme.h"

AvCaption::AvCaption (juce::String captionText, juce::Colour captionColour, float height, float spacing)
    : text (std::move (captionText)),
      colour (captionColour),
      fontHeight (height),
      tracking (spacing)
{
    setInterceptsMouseClicks (false, false);
}

AvCaption::~AvCaption() = default;

juce::String AvCaption::collapseSpacedLetters (const juce::String& source)
{
    const auto tokens = juce::StringArray::fromTokens (source, " ", "");

    int n = 0;
    int singles = 0;

    for (const auto& token : tokens)
    {
        if (token.isEmpty())
            continue;

        ++n;

        if (token.length() == 1)
            ++singles;
    }

    // "O U T P U T" has six single-letter tokens and is collapsed. "LOW CUT" has only two tokens
    // and stays. "A B C DEF G" has five tokens with one long one, so it is collapsed too.
    if (n < 5 || singles < n - 1)
        return source;

    // Runs of three blanks become a marker so they survive the removal of every other blank, then
    // turn back into one blank: "L O W   C U T" gives "LOW|CUT", then "LOW CUT".
    return source.replace ("   ", "|").removeCharacters (" ").replace ("|", " ");
}

juce::Colour AvCaption::resolveColour (juce::Colour requested, const Palette& palette)
{
    if (requested != theme::caption)
        return requested;

    // On raised-section panels the default grey becomes the plate text at alpha 204 of 255; on
    // inset panels it becomes the dim text colour.
    return palette.raisedSections ? palette.plateText.withAlpha ((juce::uint8) 204)
                                  : palette.textDim;
}

void AvCaption::paint (juce::Graphics& g)
{
    const auto palette = RackPanel::paletteFor (*this);
    const auto font = fonts::oswald (juce::jmax (fontHeight + 2.5f, 9.0f));

    draw::engravedText (g, upperCaseRepaired (collapseSpacedLetters (text)), getLocalBounds().toFloat(),
                        resolveColour (colour, palette), font, juce::Justification::centred,
                        palette.isLight(), juce::jmin (tracking, 0.2f));
}
