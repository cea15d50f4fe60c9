#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/AnimationTimer.h"

/** A needle VU meter: a backlit meter window in a dark bezel, with an engraved
    caption under it when one is set.

    The face (bezel, dial, scale, legend, caption) is rendered once into a cached
    image at the display's pixel scale and re-rendered only when the size or scale
    changes, or when a setter or a move to another panel changes what it shows.
    The needle is drawn live over the cached face.

    Driving it:
    - setLevelDb() takes a level in dB and maps it onto the scale through the marks
      of scaleMarks: piecewise linear between neighbouring marks (so −20 dB sits at
      0, 0 dB at 0.77 and +3 dB at 1); below −20 dB and above +3 dB the slope of the
      outermost segment continues until the needle rests on its peg at −0.06 or 1.04.
      −∞ dB and NaN rest on the left peg.
    - setScalePosition() sets the target directly in scale units (0 = left end of
      the scale, 1 = right end), unclamped; the drawn needle is clamped to the pegs.
    Either starts a 16 ms timer (when it is not already running) that moves the
    needle toward the target by 0.24 of the remaining distance per tick while
    rising and 0.16 while falling, snaps onto the target once a step would be
    0.0004 or less, and stops itself on the tick after that. At 16 ms per tick a
    rise reaches 99 % in about 0.27 s, close to a classic VU meter's 0.3 s.

    A new meter rests at 0 (needle and target), with the legend "VU" and no
    caption; an empty caption reserves no band under the face.

    Thread safety: message thread only. A level measured on the audio thread must
    reach setLevelDb() through the message thread (for example an editor timer).
*/
class VuMeter : public juce::Component,
                public AnimationTimer
{
public:
    /** One mark of the printed scale. */
    struct ScaleMark
    {
        float db;
        float position;
        bool major;
        const char* label;
    };

    /** The printed scale: where each marked dB value lies, in scale units. */
    static const std::array<ScaleMark, 11> scaleMarks;

    /** Scale positions of the needle's rest pegs, just past either end of the scale. */
    static constexpr float leftPeg = -0.06f;
    static constexpr float rightPeg = 1.04f;

    VuMeter();
    ~VuMeter() override;

    /** Moves the needle toward the scale position of a level in dB (see the class note). */
    void setLevelDb (float levelDb);

    /** Moves the needle toward a scale position; non-finite positions are ignored. */
    void setScalePosition (float position);

    /** The scale position of a level in dB, between the pegs (see the class note). */
    static float positionForDb (float levelDb);

    /** Sets the text under the meter (drawn upper-cased); redraws the face when it changes. */
    void setCaption (const juce::String& newCaption);

    /** Sets the large legend printed on the dial; redraws the face when it changes. */
    void setLegend (const juce::String& newLegend);

    const juce::String& getCaption() const noexcept { return caption; }
    const juce::String& getLegend() const noexcept { return legend; }
    float getNeedlePosition() const noexcept { return needle; }
    float getTargetPosition() const noexcept { return target; }

    void paint (juce::Graphics& g) override;

    /** One step of the needle ballistics. */
    void timerCallback() override;

    /** A move to another parent may change the panel palette of the caption. */
    void parentHierarchyChanged() override;

private:
    struct Geometry
    {
        float band = 0, faceX = 0, faceY = 0, faceW = 0, faceH = 0, bezel = 0;
        juce::Rectangle<float> dial;
        float cx = 0, cy = 0, radius = 0;
        juce::Path dialPath;

        float angleAt (float t) const;
        juce::Point<float> pointAt (float t, float r) const;
    };

    Geometry computeGeometry() const;
    void paintFace (juce::Graphics& g, const Geometry& geo);
    void dropFace();

    float needle = 0.0f;
    float target = 0.0f;
    juce::String caption;
    juce::String legend { "VU" };
    juce::Image faceImage;
    float faceScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeter)
};
