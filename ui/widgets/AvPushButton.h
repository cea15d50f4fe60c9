#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A momentary key with the look of the key switch: a click calls onClick. It keeps
    its own lit flag, which only its owner changes. Message thread only. */
class AvPushButton : public juce::Component
{
public:
    explicit AvPushButton (juce::String label, juce::Colour colour = juce::Colour (0xfff4a63a));
    ~AvPushButton() override;

    /** Called on the message thread after a click released over an enabled button. */
    std::function<void()> onClick;

    /** Lights or darkens the key; repaints on a change. */
    void setLit (bool shouldBeLit);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String label;
    juce::Colour colour;
    bool isLit = false;
    bool isHovered = false;
    bool isPressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvPushButton)
};
