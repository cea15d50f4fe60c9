/*
 * Paints a flat rounded button whose fill darkens when pressed and brightens when hovered; a fill
 * with zero alpha is drawn instead as a thin outline in the text colour, stronger on hover, before
 * the label is centred.
 */
#include "update/FlatButton.h"

#include "ui/kit/Fonts.h"

namespace ksupdate::detail
{
    FlatButton::FlatButton (const juce::String& buttonText, juce::Colour fill, juce::Colour textColourToUse,
                            juce::Font fontToUse, float cornerSizeToUse)
        : juce::Button (buttonText),
          fillColour (fill),
          textColour (textColourToUse),
          font (std::move (fontToUse)),
          cornerSize (cornerSizeToUse)
    {
        setButtonText (buttonText);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void FlatButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        auto c = fillColour;

        if (down)
            c = c.darker (0.2f);
        else if (highlighted)
            c = c.brighter (0.12f);

        // A half-pixel inset puts a 1 px outline on pixel centres, and jmax keeps a zero-size
        // button's rectangle from going negative: 100 by 30 gives (0.5, 0.5, 99, 29).
        const juce::Rectangle<float> bounds (0.5f, 0.5f,
                                             (float) juce::jmax (getWidth() - 1, 0),
                                             (float) juce::jmax (getHeight() - 1, 0));

        // Darker and brighter keep alpha, so a transparent fill takes the outline branch in every
        // state.
        if (c.getAlpha() != 0)
        {
            g.setColour (c);
            g.fillRoundedRectangle (bounds, cornerSize);
        }
        else
        {
            g.setColour (textColour.withAlpha (highlighted ? 0.55f : 0.3f));
            g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
        }

        g.setColour (textColour);
        // The label area loses 6 px on each side: 80 px wide gives x 6, width 68.
        fonts::drawFittedText (g, getButtonText(),
                               { 6, 0, juce::jmax (getWidth() - 12, 0), getHeight() },
                               font, juce::Justification::centred, 1, 0.8f);
    }
}
