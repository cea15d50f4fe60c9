#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The mouse handling shared by the kit's keys (the switch and the push button): the
    key shows hovered while the mouse is over it and pressed from a press until the
    release or until the mouse leaves, also while it is disabled. A click counts only
    when the press began on the key, the release lands inside its bounds and the key
    is enabled; the key then calls keyClicked().

    Message thread only.
*/
class AvKeyBase : public juce::Component
{
public:
    ~AvKeyBase() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    AvKeyBase();

    /** Called after a click; the key has already repainted and may be deleted here. */
    virtual void keyClicked() = 0;

    /** Paints the key with the key-switch painter, lit or not, with its label and its
        hover and press state. */
    void paintKey (juce::Graphics& g, juce::Colour onColour, bool isLit, const juce::String& label) const;

private:
    bool isHovered = false;
    bool isPressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvKeyBase)
};
