#include "plugin/VelmoraProcessor.h"

#include <cmath>

namespace
{
    /** The number a typed text begins with, 0 when there is none. juce::String reads
        "nan" as a number too; that is no setting either, so it also gives 0.
    */
    float leadingNumber (const juce::String& text)
    {
        const auto number = (float) text.getDoubleValue();
        return number == number ? number : 0.0f;
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout VelmoraProcessor::createParameterLayout()
{
    using Attributes = juce::AudioParameterFloatAttributes;

    const juce::NormalisableRange<float> unitRange (0.0f, 1.0f, 0.0001f, 1.0f, false);

    // "30 %": the value as a whole percentage, halves rounded away from zero.
    auto percentText = [] (float value, int) {
        return juce::String (std::lroundf (value * 100.0f)) + " %";
    };

    // A typed text is always a percentage: "35", "35 %" -> 0.35.
    auto percentValue = [] (const juce::String& text) {
        return juce::jlimit (0.0f, 1.0f, leadingNumber (text) / 100.0f);
    };

    // "FLAT", or "WARM n %" / "BRIGHT n %" by how far the tilt leans from the middle.
    auto toneText = [] (float value, int) {
        const long n = std::lroundf (std::abs (value - 0.5f) * 200.0f);

        if (n == 0)
            return juce::String ("FLAT");

        return juce::String (0.5f > value ? "WARM " : "BRIGHT ") + juce::String (n) + " %";
    };

    auto toneValue = [] (const juce::String& text) {
        const auto s = text.trim().toUpperCase();

        if (s == "FLAT")
            return 0.5f;

        const float p = juce::jlimit (0.0f, 100.0f, (float) s.retainCharacters ("0123456789.").getDoubleValue());

        if (s.startsWith ("WARM"))
            return 0.5f - p / 200.0f;

        if (s.startsWith ("BRIGHT"))
            return p / 200.0f + 0.5f;

        return juce::jlimit (0.0f, 1.0f, leadingNumber (text));
    };

    const auto percentAttributes = Attributes().withLabel ("%").withStringFromValueFunction (percentText).withValueFromStringFunction (percentValue);

    const auto toneAttributes = Attributes().withStringFromValueFunction (toneText).withValueFromStringFunction (toneValue);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { params::in.id, 1 }, params::in.name, true,
                                                            juce::AudioParameterBoolAttributes()));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { params::air.id, 1 }, params::air.name,
                                                             unitRange, 0.3f, percentAttributes));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { params::tone.id, 1 }, params::tone.name,
                                                             unitRange, 0.5f, toneAttributes));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { params::wide.id, 1 }, params::wide.name,
                                                             unitRange, 0.35f, percentAttributes));
    return layout;
}
