/*
 * Tests for AvToggle and AvPushButton, driven by short mouse scripts that play feeds to the
 * component, with ParameterLog recording gestures and RepaintCounter counting repaints. The toggle
 * tests check that only a full click on an enabled switch sends a gesture and flips it, that it
 * repaints only when its on/off state flips, and how it draws its state and its disabled look. The
 * push-button test checks that onClick runs under the same rules.
 */
#include <gtest/gtest.h>

#include "plugin/VelmoraProcessor.h"
#include "ui/widgets/AvPushButton.h"
#include "ui/widgets/AvToggle.h"
#include "support/ImageTestSupport.h"
#include "support/RepaintCounter.h"
#include "ui/widgets/WidgetTestSupport.h"

using velmora::test::mouseEventAt;
using velmora::test::ParameterLog;
using velmora::test::RepaintCounter;

namespace
{
    std::unique_ptr<juce::AudioParameterBool> makeSwitchParameter (bool on)
    {
        // A boolean parameter under the plugin's "in" id and name, without a full processor.
        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { params::in.id, 1 }, params::in.name, on);
    }

    /** Plays a mouse script on a component: d = press at (10, 10), u = release at (10, 10),
        o = release outside at (80, 10), x = the mouse leaves. */
    void play (juce::Component& c, const juce::String& script)
    {
        // Each character becomes one mouse event. (80, 10) lies outside the 54 px wide bounds used
        // here, so 'o' and 'x' happen off the component.
        for (auto step : script)
        {
            switch (step)
            {
                case 'd': c.mouseDown (mouseEventAt (c, { 10.0f, 10.0f })); break;
                case 'u': c.mouseUp (mouseEventAt (c, { 10.0f, 10.0f })); break;
                case 'o': c.mouseUp (mouseEventAt (c, { 80.0f, 10.0f })); break;
                case 'x': c.mouseExit (mouseEventAt (c, { 80.0f, 10.0f })); break;
                default: FAIL() << "bad step";
            }
        }
    }
}

TEST (AvToggle, AClickSendsOneCompleteGestureAndNothingElseDoes)
{
    struct Case
    {
        const char* name;
        const char* script;
        bool enabled;
        const char* gestures;
        bool endsOn;
    };

    // Every case starts with the switch on. One click turns it off, two clicks turn it back on,
    // and every other script sends nothing and leaves it on.
    const Case cases[] = {
        { "click", "du", true, "bve", false },
        { "two clicks", "dudu", true, "bvebve", true },
        { "release outside", "do", true, "", true },
        { "leave, then release", "dxu", true, "", true },
        { "release without press", "u", true, "", true },
        { "click while disabled", "du", false, "", true },
    };

    VelmoraProcessor processor;
    auto& parameter = processor.requireParameter (params::in.id);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The processor is shared across cases, so the switch is turned back on before each one.
        parameter.setValueNotifyingHost (1.0f);
        AvToggle toggle (parameter, "IN", "OFF");
        toggle.setBounds (0, 0, 54, 26);
        toggle.setEnabled (c.enabled);

        ParameterLog log (parameter);
        play (toggle, c.script);

        EXPECT_EQ (log.log, c.gestures);
        // Any value of 0.5 or more counts as on.
        EXPECT_EQ (parameter.getValue() >= 0.5f, c.endsOn);
    }
}

TEST (AvToggle, RepaintsOncePerFlipOfItsParameterNotPerValue)
{
    auto parameter = makeSwitchParameter (false);
    AvToggle toggle (*parameter, "IN", "OFF");
    toggle.setBounds (0, 0, 54, 26);
    auto& repaints = RepaintCounter::installOn (toggle);

    // Automation sweeping through values. The boolean parameter snaps what it reports to
    // 0 or 1 (exactly half counts as on, as the processor reads it), so the switch flips
    // at 0.5 going up and at 0.49 going down, and repaints nowhere else.
    struct Step
    {
        float value;
        int repaintsSoFar;
    };
    const Step steps[] = { { 0.2f, 0 }, { 0.49f, 0 }, { 0.5f, 1 }, { 0.9f, 1 }, { 1.0f, 1 }, { 0.6f, 1 }, { 0.49f, 2 }, { 0.3f, 2 }, { 0.0f, 2 }, { 1.0f, 3 } };

    for (const auto& step : steps)
    {
        parameter->setValueNotifyingHost (step.value);
        EXPECT_EQ (repaints.count, step.repaintsSoFar) << "at " << step.value;
    }
}

TEST (AvToggle, DrawsItsStateFromTheParameterAndDimsWhenDisabled)
{
    auto parameter = makeSwitchParameter (true);
    AvToggle toggle (*parameter, "IN", "OFF");
    toggle.setBounds (0, 0, 54, 26);

    // The on and off renders must differ.
    const auto on = velmora::test::renderAlone (toggle);
    parameter->setValueNotifyingHost (0.0f);
    const auto off = velmora::test::renderAlone (toggle);

    EXPECT_FALSE (velmora::test::sameImage (on, off));

    // A disabled switch shows the press while the button is down, at reduced opacity.
    toggle.setEnabled (false);
    const auto disabled = velmora::test::renderAlone (toggle);
    // Pressed while disabled, to show that the press is still drawn.
    toggle.mouseDown (mouseEventAt (toggle, { 10.0f, 10.0f }));
    const auto disabledPressed = velmora::test::renderAlone (toggle);

    EXPECT_FALSE (velmora::test::sameImage (disabled, disabledPressed));

    // The whole key, shadow and all, at 0.45 of its opacity.
    auto maxAlpha = [] (const juce::Image& image) {
        int result = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());

        return result;
    };

    // An enabled switch is fully opaque somewhere, and a disabled one peaks near 0.45 · 255 ≈ 115.
    EXPECT_EQ (maxAlpha (off), 255);
    EXPECT_NEAR (maxAlpha (disabled), 0.45 * 255, 2.0);
}

//==============================================================================
TEST (AvPushButton, CallsBackOnlyForAClickReleasedOverAnEnabledButton)
{
    struct Case
    {
        const char* script;
        bool enabled;
        int calls;
    };

    // The same scripts as the toggle cases: only full clicks on an enabled button count.
    const Case cases[] = { { "du", true, 1 }, { "dudu", true, 2 }, { "do", true, 0 }, { "dxu", true, 0 }, { "du", false, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);

        AvPushButton button ("GO");
        button.setBounds (0, 0, 54, 26);
        button.setEnabled (c.enabled);

        int calls = 0;
        // Counts how many times onClick runs during the script.
        button.onClick = [&calls] {
            ++calls;
        };
        play (button, c.script);

        EXPECT_EQ (calls, c.calls);
    }
}
