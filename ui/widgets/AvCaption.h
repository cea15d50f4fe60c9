#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct Palette;

/** A static engraved caption. Its default grey (theme::caption) stands for the caption
    colour of the panel it sits on; any other colour is drawn as given. Clicks pass
    through to the panel. Message thread only. */
class AvCaption : public juce::Component
{
public:
    AvCaption (juce::String text, juce::Colour colour, float fontHeight, float tracking);
    ~AvCaption() override;

    void paint (juce::Graphics&) override;

    /** Closes up a letter-spaced text ("O U T" → "OUT") when it has five or more tokens of
        which at most one is longer than a character; gaps of three blanks or more stay as
        one blank. Other texts come back unchanged. */
    static juce::String collapseSpacedLetters (const juce::String& text);

    /** The colour a caption asking for the given colour draws with on a palette. */
    static juce::Colour resolveColour (juce::Colour requested, const Palette& palette);

private:
    juce::String text;
    juce::Colour colour;
    float fontHeight;
    float tracking;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvCaption)
};
