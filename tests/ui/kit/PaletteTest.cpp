/*
 * Checks the colour brightness helpers against a scale of greys, then the two Palette presets. It
 * tests which preset reads as light, how raised sections hand that choice to the well colour, and
 * that plate text is an independent copy of the text colour.
 */
#include <gtest/gtest.h>

#include "ui/kit/Palette.h"
#include "ui/kit/Theme.h"

TEST (Palette, BrightnessTestsIgnoreAlphaAndUseStrictThresholds)
{
    struct Case
    {
        const char* what;
        juce::uint32 argb;
        bool bright;
        bool darkText;
    };

    // A grey's perceived brightness equals its level, which makes the thresholds easy to place.
    const Case cases[] = {
        { "cream face (about 0.793)", 0xffd3c9b6, true, true },
        { "graphite face (about 0.188)", 0xff2e3034, false, false },
        { "grey 148 (0.580): between", 0xff949494, true, false },
        { "grey 140 (0.549): below both", 0xff8c8c8c, false, false },
        { "grey 154 (0.604): above both", 0xff9a9a9a, true, true },
        { "transparent white counts white", 0x00ffffff, true, true },
        { "graphite well (translucent black)", 0x3d000000, false, false },
        { "cream well (translucent black)", 0x13000000, false, false },
        { "pure green weighs most", 0xff00ff00, true, true },
        { "pure blue weighs least", 0xff0000ff, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Grey 148 is bright but not dark-text, grey 140 is neither and grey 154 is both. So
        // isBright switches between 0.549 and 0.580, and wantsDarkText between 0.580 and 0.604.
        // Alpha is ignored, so translucent black stays dark.
        EXPECT_EQ (isBright (juce::Colour (c.argb)), c.bright);
        EXPECT_EQ (wantsDarkText (juce::Colour (c.argb)), c.darkText);
    }
}

TEST (Palette, PresetsChooseTheirTreatmentAndRaisedSectionsFollowTheWell)
{
    EXPECT_TRUE (Palette::cream().isLight());
    EXPECT_FALSE (Palette::graphite().isLight());

    // Both wells are translucent black: raised plates on the light cream face read as dark.
    auto raisedCream = Palette::cream();
    // With raised sections the well decides: cream's translucent black well makes the palette
    // dark, and an opaque light grey well on graphite makes it light.
    raisedCream.raisedSections = true;
    EXPECT_FALSE (raisedCream.isLight());

    auto lightPlates = Palette::graphite();
    lightPlates.raisedSections = true;
    lightPlates.well = juce::Colour (0xffe0e0e0);
    EXPECT_TRUE (lightPlates.isLight());

    // These alphas match the theme constants and the translucent-black brightness cases above.
    EXPECT_EQ (Palette::graphite().well.getAlpha(), 0x3d);
    EXPECT_EQ (Palette::cream().well.getAlpha(), 0x13);
    EXPECT_EQ (theme::graphiteWell.getARGB(), 0x3d000000u);
    EXPECT_EQ (theme::creamWell.getARGB(), 0x13000000u);
}

TEST (Palette, PlateTextStartsAsTextAndStaysWhenTextChanges)
{
    // The loop takes each preset by value, so changing text edits only this copy.
    for (auto palette : { Palette::graphite(), Palette::cream() })
    {
        EXPECT_EQ (palette.plateText, palette.text);
        EXPECT_FALSE (palette.woodCheeks);
        EXPECT_FALSE (palette.raisedSections);

        const auto original = palette.text;
        palette.text = juce::Colours::red;
        EXPECT_EQ (palette.plateText, original);
    }
}
