#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ksupdate::detail
{
    /** The flat rounded button of the update details card.

        A fill with alpha 0 selects the outlined look: a 1 px outline in the text colour.
        Pressed darkens the fill, hovered brightens it; neither changes its alpha.

        Thread-safety: message thread only.
    */
    struct FlatButton : public juce::Button
    {
        FlatButton (const juce::String& buttonText, juce::Colour fill, juce::Colour textColourToUse,
                    juce::Font fontToUse, float cornerSizeToUse);

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        juce::Colour fillColour;
        juce::Colour textColour;
        juce::Font font;
        float cornerSize;
    };
}
