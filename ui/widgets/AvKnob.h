#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/AnimationTimer.h"

#include <functional>
#include <memory>

/** The text a control shows for a parameter at a normalised value: the parameter's own
    text of the value clamped to 0..1, followed by a blank and the suffix when the suffix
    is not empty and the text does not already contain it (ignoring case). */
juce::String formatParameterValue (const juce::RangedAudioParameter& parameter, float normalisedValue,
                                   const juce::String& suffix);

/** A rotary parameter knob: caption above, tick scale with value labels around, a body
    whose pointer eases toward the parameter's value, a glow ring while hovered or dragged
    and a value plate while it is being set.

    The knob draws everything itself; an invisible KnobSlider covering the body takes the
    mouse and is bound to the parameter through a SliderParameterAttachment, so gestures
    reach the host and automation moves the knob. A 16 ms timer animates the pointer, the
    glow and the plate, and runs only while something still moves.

    Message thread only. The parameter must outlive the knob.
*/
class AvKnob : public juce::Component,
               public AnimationTimer
{
public:
    /** The knob's mouse layer: a rotary slider that paints nothing and tells its knob
        about hover, double-click and wheel events. */
    class KnobSlider : public juce::Slider
    {
    public:
        explicit KnobSlider (AvKnob& ownerKnob);
        ~KnobSlider() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint (juce::Graphics&) override;

    private:
        AvKnob& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
    };

    /** Creates a knob bound to the parameter, with its caption and a unit suffix for the
        value text (may be empty). The knob takes its preferred size at (0, 0). */
    AvKnob (juce::RangedAudioParameter& parameter, juce::String label, juce::String unitSuffix);
    ~AvKnob() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** Sets the knob's own colour (the cap of the default body look) and repaints. */
    void setAccentColour (juce::Colour colour);

    /** Sets the tooltip shown while the mouse is over the knob body. */
    void setTooltip (const juce::String& text);

    /** Sets the body diameter (at least 24) and resizes the knob to its preferred size,
        keeping its position. */
    void setKnobSize (int size);

    /** Sets the body diameter and centres the knob's preferred size in an area. */
    void placeCentred (juce::Rectangle<int> area, int size);

    float getScaleFontHeight() const;
    float getOuterRadius() const;
    int getPreferredWidth() const;
    int getPreferredHeight() const;
    juce::Point<float> getKnobCentre() const;

    /** The labels around the scale: fixed ones, or shortened forms of the parameter's
        texts at evenly spaced values. */
    juce::StringArray makeScaleLabels() const;

    /** The text of the value plate for the parameter's current value. */
    juce::String getValueText() const;

    /** Starts the animation timer; with hold, keeps the value plate up for 45 ticks. */
    void kickAnimation (bool hold);

    int getKnobSize() const noexcept { return knobSize; }
    float getDisplayedValue() const noexcept { return displayedValue; }
    float getTargetValue() const noexcept { return targetValue; }
    float getGlow() const noexcept { return glow; }
    int getHoldTicks() const noexcept { return holdTicks; }

private:
    juce::RangedAudioParameter& parameter;
    juce::String label;
    juce::String unitSuffix;

public:
    /** Body look, 0 to 5. */
    int style = 2;

private:
    juce::Colour accentColour;
    int knobSize = 60;

public:
    /** Major ticks and scale labels on a knob of size 42 or more. */
    int numTicks = 6;
    /** Caption and scale colour when useLabelColour is set. */
    juce::Colour labelColour;
    bool useLabelColour = false;
    /** Draw the scale and reserve room for it. */
    bool showScale = true;
    /** Derive the labels from the parameter's texts; otherwise use scaleLabels. */
    bool autoScaleLabels = true;
    juce::StringArray scaleLabels;

private:
    std::unique_ptr<KnobSlider> ownedSlider;
    juce::Slider* slider = nullptr;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

public:
    /** Optional formatter of a normalised value for the plate and the scale labels. */
    std::function<juce::String (float)> valueToText;

private:
    float displayedValue = -1.0f;
    float targetValue = 0.0f;
    float glow = 0.0f;
    bool isDragging = false;
    int holdTicks = 0;

    float sliderValueAsNormalised() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvKnob)
};
