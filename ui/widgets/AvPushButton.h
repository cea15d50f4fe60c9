#pragma once

#include "ui/widgets/AvKeyBase.h"

#include <functional>

/** A momentary key with the look of the key switch: a click calls onClick. It keeps
    its own lit flag, which only its owner changes. Message thread only. */
class AvPushButton : public AvKeyBase
{
public:
    explicit AvPushButton (juce::String label, juce::Colour colour = juce::Colour (0xfff4a63a));
    ~AvPushButton() override;

    /** Called on the message thread after a click released over an enabled button. */
    std::function<void()> onClick;

    /** Lights or darkens the key; repaints on a change. */
    void setLit (bool shouldBeLit);

    void paint (juce::Graphics&) override;

private:
    void keyClicked() override;

    juce::String label;
    juce::Colour colour;
    bool isLit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvPushButton)
};
