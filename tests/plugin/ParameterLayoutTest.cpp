/*
 * Checks the processor's parameter layout directly, without a host. It covers the four parameters
 * with their IDs, names, labels, defaults and ranges, how each turns a value into text and typed
 * text back into a value, and how host values snap to the 0.0001 step. param wraps
 * requireParameter, which throws std::invalid_argument for an unknown ID. A mistyped ID in a test
 * therefore fails loudly instead of yielding a null pointer.
 */
#include <gtest/gtest.h>

#include "plugin/VelmoraProcessor.h"

namespace
{
    juce::RangedAudioParameter& param (VelmoraProcessor& p, const char* id)
    {
        return p.requireParameter (id);
    }
}

TEST (ParameterLayout, FourParametersInHostOrder)
{
    VelmoraProcessor p;
    const auto& parameters = p.getParameters();
    ASSERT_EQ (parameters.size(), 4);

    struct Expected
    {
        const char* id;
        const char* name;
        const char* label;
        float defaultValue;
        const char* text;
    };
    const Expected expected[] = {
        { "in", "In", "", 1.0f, "On" },
        { "air", "Air", "%", 0.3f, "30 %" },
        { "tone", "Warm/Bright", "", 0.5f, "FLAT" },
        { "wide", "Wide", "%", 0.35f, "35 %" },
    };

    for (int i = 0; i < 4; ++i)
    {
        // Each parameter must be a ranged parameter, so that its ID, label and range can be
        // checked.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        const auto& e = expected[i];
        EXPECT_EQ (ranged->getParameterID(), juce::String (e.id));
        EXPECT_EQ (ranged->getVersionHint(), 1) << e.id;
        EXPECT_EQ (ranged->getName (100), juce::String (e.name));
        EXPECT_EQ (ranged->getLabel(), juce::String (e.label));
        EXPECT_FLOAT_EQ (ranged->getDefaultValue(), e.defaultValue) << e.id;
        EXPECT_EQ (ranged->getCurrentValueAsText(), juce::String (e.text)) << e.id;
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
    }

    // In, the first parameter, is the boolean one.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameters[0]), nullptr);

    // The named IDs that the rest of the code uses are these, in this order.
    ASSERT_EQ (std::size (params::all), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ (params::all[i].id, expected[i].id);
        EXPECT_STREQ (params::all[i].name, expected[i].name);
    }

    for (auto* id : { "air", "tone", "wide" })
    {
        const auto range = param (p, id).getNormalisableRange();
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, 1.0f);
        // Air, tone and wide share a linear 0..1 range with a 0.0001 step. That step is what
        // places the tone FLAT band and the snapping in HostValuesSnapToTheStep where they are.
        EXPECT_EQ (range.interval, 0.0001f);
        EXPECT_EQ (range.skew, 1.0f);
    }
}

TEST (ParameterLayout, LookingUpAnUnknownIdFailsLoudly)
{
    VelmoraProcessor p;
    EXPECT_THROW (p.requireParameter ("aire"), std::invalid_argument);
    // An empty ID is refused too, not matched to some parameter.
    EXPECT_THROW (p.requireRawValue (""), std::invalid_argument);
    // Index 1 in getParameters is air, the same object requireParameter returns.
    EXPECT_EQ (&p.requireParameter (params::air.id), p.getParameters()[1]);
}

TEST (ParameterLayout, ValueTexts)
{
    VelmoraProcessor p;
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Percent texts round to whole numbers: 0.005 is 0.5 % and rounds up to 1 %, while 0.0049 is
    // 0.49 % and shows 0 %. Tone counts 200 % per unit away from 0.5, so 0.75 shows BRIGHT 50 %,
    // and 0.497, 0.6 % below centre, shows WARM 1 %.
    const Case cases[] = {
        { "air", 0.3f, "30 %" },
        { "air", 0.125f, "13 %" },
        { "air", 0.005f, "1 %" },
        { "air", 0.0049f, "0 %" },
        { "air", 1.0f, "100 %" },
        { "wide", 0.0f, "0 %" },
        { "wide", 0.35f, "35 %" },
        { "tone", 0.5f, "FLAT" },
        { "tone", 0.25f, "WARM 50 %" },
        { "tone", 0.0f, "WARM 100 %" },
        { "tone", 0.75f, "BRIGHT 50 %" },
        { "tone", 1.0f, "BRIGHT 100 %" },
        { "tone", 0.497f, "WARM 1 %" },
        // On the parameter's steps "FLAT" runs from 0.4976 to 0.5025: step 0.4975 lands a hair below 0.4975.
        { "tone", 0.4975f, "WARM 1 %" },
        { "tone", 0.4976f, "FLAT" },
        { "tone", 0.5025f, "FLAT" },
        { "tone", 0.5026f, "BRIGHT 1 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (param (p, c.id).getText (c.value, 0), juce::String (c.text)) << c.id << " " << c.value;
}

TEST (ParameterLayout, TypedTexts)
{
    VelmoraProcessor p;
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    // For air and wide, plain numbers are percentages limited to 0..100: 150 gives 1, -5 and
    // unreadable text give 0, and 0.35 means 0.35 %. Tone reads WARM or BRIGHT with a percentage
    // away from 0.5, so BRIGHT 20 % is 0.6. A bare number is taken as the value itself, so 0.7
    // stays 0.7 and 7 is limited to 1.
    const Case cases[] = {
        { "air", "35", 0.35f },
        { "air", "35 %", 0.35f },
        { "air", "150", 1.0f },
        { "air", "-5", 0.0f },
        { "air", "abc", 0.0f },
        { "air", "0.35", 0.0035f },
        { "wide", "  50", 0.5f },
        { "wide", "0.5", 0.005f },
        { "tone", "flat", 0.5f },
        { "tone", " FLAT ", 0.5f },
        { "tone", "WARM 50 %", 0.25f },
        { "tone", "warm 100", 0.0f },
        { "tone", "BRIGHT 20 %", 0.6f },
        { "tone", "BRIGHT 150", 1.0f },
        { "tone", "WARM", 0.5f },
        { "tone", "WARM -20", 0.4f },
        { "tone", "0.7", 0.7f },
        { "tone", "7", 1.0f },
        { "tone", "FLAT 0", 0.0f },
        { "tone", "bright 30", 0.65f },
        { "tone", "Warm 30 %", 0.35f },
        // JUCE reads "nan" and "inf" as numbers: infinity is limited, not-a-number is no number.
        { "air", "nan", 0.0f },
        { "wide", "-NaN %", 0.0f },
        { "tone", "nan", 0.0f },
        { "air", "inf", 1.0f },
        { "tone", "-inf", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (param (p, c.id).getValueForText (c.text), c.value) << c.id << " '" << c.text << "'";
}

// Every text the tone parameter shows reads back to a value that shows the same text.
TEST (ParameterLayout, ToneTextsRoundTripOnEveryStep)
{
    VelmoraProcessor p;
    auto& tone = param (p, params::tone.id);

    // Walks all 10001 steps of the 0..1 range, edges of the FLAT band included.
    for (int step = 0; step <= 10000; ++step)
    {
        const float value = (float) step * 0.0001f;
        const auto text = tone.getText (value, 0);
        ASSERT_EQ (tone.getText (tone.getValueForText (text), 0), text) << value;
    }
}

TEST (ParameterLayout, HostValuesSnapToTheStep)
{
    VelmoraProcessor p;
    auto& air = param (p, params::air.id);
    // 0.12346 snaps to the nearest step, 0.1235, which shows as 12 % because 12.35 rounds down.
    air.setValueNotifyingHost (0.12346f);
    EXPECT_NEAR (p.requireRawValue (params::air.id).load(), 0.1235f, 1.0e-6f);
    EXPECT_EQ (air.getCurrentValueAsText(), juce::String ("12 %"));

    air.setValueNotifyingHost (air.getValueForText ("50"));
    EXPECT_FLOAT_EQ (p.requireRawValue (params::air.id).load(), 0.5f);
}
