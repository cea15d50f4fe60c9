#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/AnimationTimer.h"

/** A vertical fader bound to a parameter: scale ticks, a slot, a cap with a
    coloured stripe, the name and the value under it, and a value plate above the
    cap while it is being moved.

    An invisible inner juce::Slider (linear vertical, no text box, velocity mode
    off, scroll wheel on, no keyboard focus, and a click does not make the value
    jump to the mouse: it moves by the drag only) takes the mouse over the upper part
    and holds the value through a juce::SliderParameterAttachment without an undo
    manager; the fader draws the whole control itself. The slider repaints the
    fader when the mouse enters or leaves it, so the cap's hover shade follows
    the mouse.

    The drawn cap eases toward the slider's value on a 16 ms timer: 45 % of the
    remaining distance per tick, snapping within 0.0005. The timer starts on any
    value change or drag (when not already running), keeps running while a drag
    lasts and for 24 ticks after it (the value plate's hold), and stops on the
    first tick that finds the cap settled, no drag and no hold. A new fader shows
    its parameter's value at once, without sweeping in.

    Initial look: the name as given, ticks and name in the panel's text colour
    (setTextColour overrides it), a cap stripe of theme::text.

    The parameter must outlive the fader.

    Thread safety: message thread only; host changes reach the fader through the
    attachment on the message thread.
*/
class AvFader : public juce::Component,
                public AnimationTimer
{
public:
    AvFader (juce::RangedAudioParameter& parameter, juce::String label);
    ~AvFader() override;

    /** Draws ticks and name in this colour instead of the panel's text colour. */
    void setTextColour (juce::Colour colour);

    /** Sets the colour of the stripe across the cap. */
    void setCapColour (juce::Colour colour);

    /** The cap position being drawn, as a normalised value 0..1. */
    float getDisplayedValue() const noexcept { return displayedValue; }

    /** True while the value plate shows: during a drag and for 24 ticks after it. */
    bool isShowingValuePlate() const noexcept { return isDragging || holdTicks > 0; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One step of the cap's easing and of the plate's hold. */
    void timerCallback() override;

private:
    class CapSlider;

    float sliderNormalisedValue() const;

    juce::RangedAudioParameter& parameter;
    juce::String label;
    juce::Colour textColour;
    juce::Colour capColour;
    bool isDragging = false;
    bool useTextColour = false;
    std::unique_ptr<juce::Slider> slider;
    juce::Slider* sliderView = nullptr;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    float displayedValue = 0.0f;
    int holdTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvFader)
};
