/*
 * Tests for AvKnob, mostly on plain 0..1 parameters whose text comes from a function. They check
 * geometry against knob size, centred placement, value easing, glow and plate-hold timing,
 * double-click and wheel input, how scale labels are shortened and spaced, value text with
 * suffixes, where the pointer is drawn, listener removal on destruction, and hover. As in the
 * fader tests, the timer is stepped by calling timerCallback directly.
 */
#include <gtest/gtest.h>

#include "plugin/VelmoraProcessor.h"
#include "ui/widgets/AvKnob.h"
#include "support/ImageTestSupport.h"
#include "support/MessageLoop.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <cmath>

using velmora::test::mouseEventAt;
using velmora::test::ParameterLog;

namespace
{
    // A 0..1 range in steps of 0.0001, so test values such as 0.35 or 0.97 keep almost all their
    // precision.
    juce::NormalisableRange<float> unitRange() { return { 0.0f, 1.0f, 0.0001f }; }

    /** A 0..1 parameter whose texts come from a function. */
    std::unique_ptr<juce::AudioParameterFloat> makeParameter (std::function<juce::String (float, int)> text,
                                                              float defaultValue = 0.3f)
    {
        return std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "p", 1 }, "P", unitRange(), defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (text)));
    }

    // Gives every value the same text, so the label tests see only how that one text is shortened.
    std::unique_ptr<juce::AudioParameterFloat> makeConstantTextParameter (const juce::String& text)
    {
        return makeParameter ([text] (float, int) {
            return text;
        });
    }

    std::unique_ptr<juce::AudioParameterFloat> makePercentParameter (float defaultValue = 0.3f)
    {
        return makeParameter ([] (float v, int) {
            // Rounds to whole percent: 0.3 becomes "30 %".
            return juce::String (std::lroundf (v * 100.0f)) + " %";
        },
                              defaultValue);
    }

    juce::Slider& sliderOf (AvKnob& knob)
    {
        auto* slider = dynamic_cast<juce::Slider*> (knob.getChildComponent (0));
        EXPECT_NE (slider, nullptr);
        return *slider;
    }
}

//==============================================================================
TEST (AvKnob, GeometryFollowsTheKnobSizeWithAndWithoutScale)
{
    // The expected results for one requested size, with scale shown or hidden. Bounds, centre and
    // slider rectangle are all measured from a fixed top-left of (7, 9).
    struct Case
    {
        int requested;
        bool showScale;
        int knobSize;
        float fontHeight, outerRadius;
        int width, height;
        float centreX, centreY;
        juce::Rectangle<int> slider;
    };

    // Requested size 10 comes back as 24, the smallest in the table. The font is 0.13 of the size
    // but never below 7.5, and in every row the centre lies at half the width and at the outer
    // radius plus 16: 50.85 + 16 = 66.85.
    const Case cases[] = {
        { 10, true, 24, 7.5f, 28.005f, 68, 73, 34.0f, 44.005f, { 21, 31, 27, 27 } },
        { 60, true, 60, 7.8f, 50.85f, 114, 119, 57.0f, 66.85f, { 23, 33, 67, 67 } },
        { 76, true, 76, 9.88f, 64.41f, 145, 146, 72.5f, 80.41f, { 30, 38, 85, 85 } },
        { 10, false, 24, 7.5f, 16.88f, 46, 51, 23.0f, 32.88f, { 10, 19, 27, 27 } },
        { 60, false, 60, 7.8f, 39.2f, 91, 95, 45.5f, 55.2f, { 12, 22, 67, 67 } },
        { 76, false, 76, 9.88f, 49.12f, 114, 115, 57.0f, 65.12f, { 14, 23, 85, 85 } },
    };

    auto parameter = makePercentParameter();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requested) + (c.showScale ? " with scale" : " without scale"));

        AvKnob knob (*parameter, "AIR", {});
        knob.setTopLeftPosition (7, 9);
        knob.showScale = c.showScale;
        // showScale is set first because the size it yields depends on it.
        knob.setKnobSize (c.requested);

        EXPECT_EQ (knob.getKnobSize(), c.knobSize);
        EXPECT_NEAR (knob.getScaleFontHeight(), c.fontHeight, 1.0e-4);
        EXPECT_NEAR (knob.getOuterRadius(), c.outerRadius, 1.0e-4);
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (7, 9, c.width, c.height));
        EXPECT_NEAR (knob.getKnobCentre().x, c.centreX, 1.0e-4);
        EXPECT_NEAR (knob.getKnobCentre().y, c.centreY, 1.0e-4);
        EXPECT_EQ (sliderOf (knob).getBounds(), c.slider);
    }
}

TEST (AvKnob, NewKnobHasItsPreferredSizeAndPlacesCentredInAColumn)
{
    auto parameter = makePercentParameter();
    AvKnob knob (*parameter, "AIR", {});

    // 114 × 119 matches the table's row for size 60 with the scale shown.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 114, 119));

    // The editor's first knob column: 147 wide, 196 high, knob size 76.
    knob.placeCentred ({ 54, 80, 147, 196 }, 76);
    // The 145 × 146 knob is centred in the column: x = 54 + (147 − 145) / 2 = 55, and y = 80 +
    // (196 − 146) / 2 = 105.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (55, 105, 145, 146));
}

//==============================================================================
TEST (AvKnob, ShowsTheParameterAtOnceAndEasesLaterChangesIn)
{
    auto parameter = makePercentParameter();
    // Set before construction, so the knob starts out already at 0.3.
    parameter->setValueNotifyingHost (0.3f);

    AvKnob knob (*parameter, "AIR", {});
    EXPECT_FLOAT_EQ (knob.getDisplayedValue(), 0.3f);   // no sweep from zero

    knob.timerCallback();   // the construction's kick settles at once
    EXPECT_FALSE (knob.isTimerRunning());

    parameter->setValueNotifyingHost (0.8f);   // as host automation would
    EXPECT_FLOAT_EQ (knob.getTargetValue(), 0.8f);
    EXPECT_FLOAT_EQ (knob.getDisplayedValue(), 0.3f);
    EXPECT_TRUE (knob.isTimerRunning());

    knob.timerCallback();
    // The first tick covers 0.45 of the remaining 0.5: 0.3 + 0.225 = 0.525.
    EXPECT_NEAR (knob.getDisplayedValue(), 0.3f + 0.45f * 0.5f, 1.0e-6);

    // The remaining distance shrinks to 0.55 of itself per tick: 0.5 · 0.55^12 < 0.0005 after
    // 12 moving ticks; the 13th snaps onto the target, finds nothing moving and stops.
    float previous = knob.getDisplayedValue();

    // Ticks 2 to 12 must each rise, stay short of 0.8 and keep the timer running.
    for (int tick = 2; tick <= 12; ++tick)
    {
        knob.timerCallback();
        EXPECT_GT (knob.getDisplayedValue(), previous);
        EXPECT_LT (knob.getDisplayedValue(), 0.8f);
        EXPECT_TRUE (knob.isTimerRunning()) << "tick " << tick;
        previous = knob.getDisplayedValue();
    }

    knob.timerCallback();
    EXPECT_EQ (knob.getDisplayedValue(), knob.getTargetValue());
    EXPECT_FALSE (knob.isTimerRunning());
}

TEST (AvKnob, ValuesArrivingFasterThanTheTimerTicksDoNotStallThePointer)
{
    // A drag or dense automation changes the value every few milliseconds; each change
    // must not push the next 16 ms tick further away, or the pointer would freeze.
    auto parameter = makePercentParameter (0.0f);
    // Starts from 0 so that the rise can be measured.
    parameter->setValueNotifyingHost (0.0f);
    AvKnob knob (*parameter, "AIR", {});

    for (int i = 1; i <= 40; ++i)
    {
        parameter->setValueNotifyingHost (0.02f * (float) i);
        velmora::test::pumpMessages (5);
    }

    // After forty steps of 0.02 the target is 0.8, so passing 0.2 shows that ticks kept firing
    // during the stream of changes.
    EXPECT_GT (knob.getDisplayedValue(), 0.2f);
}

TEST (AvKnob, DragGlowsAndKeepsThePlateUpFor24TicksAfterwards)
{
    auto parameter = makePercentParameter();
    AvKnob knob (*parameter, "AIR", {});
    // Settles the construction's kick first, so the glow starts from rest.
    knob.timerCallback();
    auto& slider = sliderOf (knob);

    slider.onDragStart();

    // Each tick closes a quarter of the glow's remaining gap to 1: 0.25, then 0.25 + 0.75·0.25 =
    // 0.4375, then 0.578125 and 0.68359375.
    const float expectedGlow[] = { 0.25f, 0.4375f, 0.578125f, 0.68359375f };

    for (auto expected : expectedGlow)
    {
        knob.timerCallback();
        EXPECT_NEAR (knob.getGlow(), expected, 1.0e-6);
    }

    // A hundred ticks bring the float glow to exactly 1, and the held drag keeps the timer going.
    for (int tick = 0; tick < 100; ++tick)   // a held drag keeps the timer alive
        knob.timerCallback();

    EXPECT_EQ (knob.getGlow(), 1.0f);
    EXPECT_TRUE (knob.isTimerRunning());

    slider.onDragEnd();
    EXPECT_EQ (knob.getHoldTicks(), 24);

    // The glow fades within 17 ticks; the hold outlasts it and ends the animation.
    for (int tick = 1; tick <= 24; ++tick)
    {
        knob.timerCallback();
        EXPECT_TRUE (knob.isTimerRunning()) << "tick " << tick;
    }

    EXPECT_EQ (knob.getHoldTicks(), 0);
    EXPECT_EQ (knob.getGlow(), 0.0f);

    knob.timerCallback();
    EXPECT_FALSE (knob.isTimerRunning());
}

TEST (AvKnob, DoubleClickReturnsToTheDefaultAsOneGestureAndHoldsThePlate)
{
    auto parameter = makePercentParameter (0.35f);
    parameter->setValueNotifyingHost (0.9f);

    AvKnob knob (*parameter, "WIDE", {});
    knob.timerCallback();
    auto& slider = sliderOf (knob);

    {
        ParameterLog log (*parameter);
        // A double-click at (10, 10) on the slider.
        slider.mouseDoubleClick (mouseEventAt (slider, { 10.0f, 10.0f }, 2));

        EXPECT_NEAR (parameter->get(), 0.35f, 1.0e-6);
        // Going by the test name, "bve" is the single gesture the reset sends. The hold is 45
        // ticks, longer than the 24 left after a drag.
        EXPECT_EQ (log.log, "bve");
        EXPECT_EQ (knob.getHoldTicks(), 45);
        EXPECT_TRUE (knob.isTimerRunning());
    }

    // Disabled: the value stays, the plate is still held.
    parameter->setValueNotifyingHost (0.9f);
    knob.setEnabled (false);

    // Sixty ticks use up the first 45-tick hold, so a new 45 below can only come from the second
    // double-click.
    for (int tick = 0; tick < 60; ++tick)
        knob.timerCallback();

    ParameterLog log (*parameter);
    slider.mouseDoubleClick (mouseEventAt (slider, { 10.0f, 10.0f }, 2));

    // A disabled knob leaves the value alone and logs nothing, yet the hold is still restarted.
    EXPECT_NEAR (parameter->get(), 0.9f, 1.0e-6);
    EXPECT_EQ (log.log, "");
    EXPECT_EQ (knob.getHoldTicks(), 45);
}

TEST (AvKnob, WheelStepsTheValueAndHoldsThePlate)
{
    auto parameter = makePercentParameter();
    parameter->setValueNotifyingHost (0.5f);

    AvKnob knob (*parameter, "AIR", {});
    auto& slider = sliderOf (knob);

    juce::MouseWheelDetails wheel {};
    // A positive deltaY raises the value and starts the same 45-tick hold as a double-click.
    wheel.deltaY = 0.1f;

    slider.mouseWheelMove (mouseEventAt (slider, { 10.0f, 10.0f }), wheel);

    EXPECT_GT (parameter->get(), 0.5f);
    EXPECT_EQ (knob.getHoldTicks(), 45);
}

//==============================================================================
TEST (AvKnob, ScaleLabelsShortenTheParameterTexts)
{
    struct Case
    {
        const char* text;
        const char* label;
    };

    // From the table: units are dropped and kHz becomes a k suffix. Magnitudes under 10 keep one
    // decimal with a trailing .0 removed (2.98 → 3, +0.0 → 0). From 10 up, values are rounded to
    // whole numbers with halves going to the even neighbour (12.5 → 12, 13.5 → 14). Other words
    // are cut to four capitals, and a lone sign or point is kept.
    const Case cases[] = {
        { "9.0 kHz", "9k" },
        { "+3.5 dB", "+3.5" },
        { "-0.4", "-0.4" },
        { "12.5", "12" },
        { "13.5", "14" },
        { "2.98", "3" },
        { "0.96", "1" },
        { "+0.0 dB", "0" },
        { " 7.26 ms ", "7.3" },
        { "-12.7 dB", "-13" },
        { "1.5 kHz", "1.5k" },
        { "Off", "OFF" },
        { "Bright Mode", "BRIG" },
        { "a", "A" },
        { "", "" },
        { "-", "-" },
        { "+", "+" },
        { ".", "." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("text '") + c.text + "'");

        auto parameter = makeConstantTextParameter (juce::CharPointer_UTF8 (c.text));
        AvKnob knob (*parameter, "X", {});
        const auto labels = knob.makeScaleLabels();

        // The constant text makes all six labels the same, so only the first is checked.
        ASSERT_EQ (labels.size(), 6);
        EXPECT_EQ (labels[0], juce::String (juce::CharPointer_UTF8 (c.label)));
    }
}

TEST (AvKnob, ScaleLabelsSampleTheTravelEvenly)
{
    auto percent = makePercentParameter();

    struct Case
    {
        int size;
        int numTicks;
        const char* labels;
    };

    // Down to size 42 there is one label per tick, size 41 gives three, one tick gives the middle
    // value, and zero ticks give none. Five ticks on the percent text give 0, 25, 50, 75, 100.
    const Case cases[] = {
        { 60, 6, "0,20,40,60,80,100" },
        { 42, 6, "0,20,40,60,80,100" },
        { 41, 6, "0,50,100" },   // small knobs fall back to three labels
        { 76, 5, "0,25,50,75,100" },
        { 76, 1, "50" },   // a single label stands at the middle
        { 76, 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + " / " + juce::String (c.numTicks));

        AvKnob knob (*percent, "AIR", {});
        knob.numTicks = c.numTicks;
        knob.setKnobSize (c.size);

        EXPECT_EQ (knob.makeScaleLabels().joinIntoString (","), c.labels);
    }

    AvKnob fixed (*percent, "AIR", {});
    // With automatic labels off, scaleLabels is returned as set.
    fixed.autoScaleLabels = false;
    fixed.scaleLabels = { "LO", "HI" };
    EXPECT_EQ (fixed.makeScaleLabels().joinIntoString (","), "LO,HI");

    AvKnob formatted (*percent, "AIR", {});
    // valueToText replaces the parameter's text before shortening: 0.2 gives "2.0 kHz", shortened
    // to "2k".
    formatted.valueToText = [] (float u) {
        return juce::String (u * 10.0f, 1) + " kHz";
    };
    EXPECT_EQ (formatted.makeScaleLabels().joinIntoString (","), "0k,2k,4k,6k,8k,10k");
}

TEST (AvKnob, ThePluginsKnobsLabelTheirScalesAndReturnToTheirDefaults)
{
    // The plugin's own air, tone and wide parameters.
    VelmoraProcessor processor;

    struct Case
    {
        const char* id;
        const char* labels;
        float defaultValue;
        const char* defaultText;
    };

    const Case cases[] = {
        { params::air.id, "0,20,40,60,80,100", 0.3f, "30 %" },
        { params::tone.id, "100,60,20,20,60,100", 0.5f, "FLAT" },   // no label on the flat middle
        { params::wide.id, "0,20,40,60,80,100", 0.35f, "35 %" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);

        auto& parameter = processor.requireParameter (c.id);
        // Moved far from the default, so the double-click's return can be seen.
        parameter.setValueNotifyingHost (0.97f);

        AvKnob knob (parameter, c.id, {});
        knob.setKnobSize (76);
        EXPECT_EQ (knob.makeScaleLabels().joinIntoString (","), c.labels);

        auto& slider = sliderOf (knob);
        slider.mouseDoubleClick (mouseEventAt (slider, { 10.0f, 10.0f }, 2));

        EXPECT_NEAR (parameter.getValue(), c.defaultValue, 1.0e-6);
        EXPECT_EQ (knob.getValueText(), c.defaultText);
    }
}

//==============================================================================
TEST (AvKnob, ValueTextIsTheParameterTextWithTheSuffixOnlyWhenMissing)
{
    auto percent = makePercentParameter();
    auto gain = makeParameter ([] (float v, int) {
        return juce::String (v * 12.0f, 1) + " dB";
    });

    struct Case
    {
        juce::AudioParameterFloat* parameter;
        float value;
        const char* suffix;
        const char* text;
    };

    // The suffix is added only when the text does not already end with it, ignoring case ("DB"
    // matches "dB"). Values outside 0..1 are clamped first.
    const Case cases[] = {
        { percent.get(), 0.3f, "", "30 %" },
        { percent.get(), 0.3f, "%", "30 %" },
        { percent.get(), 0.3f, "pc", "30 % pc" },
        { gain.get(), 0.5f, "DB", "6.0 dB" },
        { gain.get(), 0.5f, "ms", "6.0 dB ms" },
        { percent.get(), 1.7f, "", "100 %" },   // clamped to the travel
        { percent.get(), -0.2f, "", "0 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatParameterValue (*c.parameter, c.value, c.suffix), c.text);

    percent->setValueNotifyingHost (0.42f);
    AvKnob knob (*percent, "AIR", {});
    EXPECT_EQ (knob.getValueText(), "42 %");

    // Once set, valueToText replaces the parameter's text: 0.42 becomes "at 0.42".
    knob.valueToText = [] (float v) {
        return "at " + juce::String (v, 2);
    };
    EXPECT_EQ (knob.getValueText(), "at 0.42");
}

//==============================================================================
TEST (AvKnob, DrawsItsPointerAtTheDisplayedValue)
{
    // The default look's pointer is a white line from 0.78 r to 0.99 r on a black body;
    // 0 points down-left, 0.5 straight up, 1 down-right.
    auto parameter = makePercentParameter();
    AvKnob knob (*parameter, "AIR", {});
    knob.setKnobSize (60);

    const float values[] = { 0.0f, 0.5f, 1.0f };
    const float pi = juce::MathConstants<float>::pi;

    for (auto value : values)
    {
        SCOPED_TRACE (value);

        parameter->setValueNotifyingHost (value);

        // Forty ticks are enough for the easing to settle on the new value.
        for (int tick = 0; tick < 40; ++tick)
            knob.timerCallback();

        const auto image = velmora::test::renderAlone (knob);
        const auto centre = knob.getKnobCentre();

        for (auto probe : values)
        {
            // Angles are measured clockwise from straight up on screen. Probe 0 gives 1.25π,
            // down-left; 0.5 gives 2π, straight up; 1 gives 2.75π, down-right. The radius 0.89·30
            // lies inside the pointer's span from 0.78 r to 0.99 r at size 60.
            const auto angle = 1.25f * pi + 1.5f * pi * probe;
            const auto point = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (0.89f * 30.0f);
            const auto brightness = image.getPixelAt ((int) point.x, (int) point.y).getBrightness();

            if (probe == value)
                EXPECT_GT (brightness, 0.7f) << "no pointer at " << probe;
            else
                EXPECT_LT (brightness, 0.4f) << "pointer at " << probe;
        }
    }
}

TEST (AvKnob, LetsGoOfTheParameterWhenDestroyed)
{
    auto parameter = makePercentParameter();

    {
        AvKnob knob (*parameter, "AIR", {});
        // Starting a drag leaves the timer running while the knob is destroyed.
        sliderOf (knob).onDragStart();   // timer running when it goes
    }

    parameter->setValueNotifyingHost (0.9f);   // reaches no dangling listener
    EXPECT_NEAR (parameter->get(), 0.9f, 1.0e-6);
}

//==============================================================================
TEST (AvKnob, HoverGlowsAndShowsThePlateOnlyWhileTheMouseIsOverTheBody)
{
    // Real mouse movement needs a display, so the test is skipped without one.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto parameter = makePercentParameter();
    AvKnob knob (*parameter, "AIR", {});
    knob.addToDesktop (0);
    knob.setVisible (true);
    auto* peer = knob.getPeer();
    ASSERT_NE (peer, nullptr);

    // isMouseOver asks the system where the pointer is, so the pointer really moves too.
    auto moveTo = [peer, &knob] (juce::Point<float> p) {
        // The static time is shared by all calls, so each event comes 20 ms after the last.
        static juce::int64 time = 1000;
        juce::Desktop::setMousePosition (knob.localPointToGlobal (p).roundToInt());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {},
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time += 20);
    };

    // The plate: the accent-coloured read-out just above the body.
    auto plateShows = [&knob] {
        // Counts reddish pixels (red above 200, blue below 80) in a band from 16 px above to 4 px
        // below the top of a 30 px radius body. More than ten means the plate is shown.
        const auto image = velmora::test::renderAlone (knob);
        const auto c = knob.getKnobCentre();
        int orange = 0;

        for (int y = (int) (c.y - 30.0f - 16.0f); y < (int) (c.y - 30.0f + 4.0f); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getBlue() < 80)
                    ++orange;

        return orange > 10;
    };

    knob.timerCallback();
    moveTo (knob.getKnobCentre());   // onto the body
    ASSERT_TRUE (knob.getChildComponent (0)->isMouseOver (false));
    EXPECT_TRUE (knob.isTimerRunning());

    // While the mouse hovers over the body, the plate appears only after the fourth tick.
    const bool plateAfterTick[] = { false, false, false, true };

    for (int tick = 0; tick < 4; ++tick)
    {
        knob.timerCallback();
        EXPECT_EQ (plateShows(), plateAfterTick[tick]) << "tick " << tick + 1;
    }

    moveTo ({ 2.0f, 2.0f });       // onto the caption, off the body
    EXPECT_FALSE (plateShows());   // gone at once, while the glow only starts to fade
    EXPECT_GT (knob.getGlow(), 0.6f);

    // Bounded at forty ticks, so a timer that never stops fails the checks below instead of
    // hanging.
    for (int tick = 0; tick < 40 && knob.isTimerRunning(); ++tick)
        knob.timerCallback();

    EXPECT_EQ (knob.getGlow(), 0.0f);
    EXPECT_FALSE (knob.isTimerRunning());

    knob.removeFromDesktop();
}
