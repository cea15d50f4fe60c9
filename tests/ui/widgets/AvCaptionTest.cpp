/*
 * Tests the caption widget in two layers. collapseSpacedLetters and resolveColour are checked as
 * plain functions over case tables. Whole captions are then rendered alone and compared pixel for
 * pixel, with and without a cream RackPanel as parent. The pairs show that lower-case text,
 * tracking above 0.2 and the default caption grey are resolved before drawing.
 */
#include <gtest/gtest.h>

#include "ui/RackPanel.h"
#include "ui/kit/Palette.h"
#include "ui/kit/Theme.h"
#include "ui/widgets/AvCaption.h"
#include "support/ImageTestSupport.h"
#include "ui/widgets/WidgetTestSupport.h"

using velmora::test::renderAlone;
using velmora::test::sameImage;

TEST (AvCaption, ClosesUpLetterSpacedTextsOfFiveOrMoreTokens)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };

    // Closing up needs at least five tokens with at most one longer than a letter; a run of three
    // or more blanks, or a bar, becomes one blank, while a pair of blanks vanishes.
    const Case cases[] = {
        { "O U T", "O U T" },       // three tokens: unchanged
        { "A B C D", "A B C D" },   // four: still unchanged (the panel title would close up)
        { "C E I L I N G", "CEILING" },
        { "A B C D E FG", "ABCDEFG" },          // one longer token is allowed
        { "A B C D EF GH", "A B C D EF GH" },   // two are not
        { "O U T   D B F", "OUT DBF" },         // a wide gap survives as one blank
        { "A  B   C    D E", "AB C DE" },       // extra blanks are not tokens
        { "A B C D | E", "ABCD E" },            // a bar of the text itself becomes a blank
        { "0 dBFS", "0 dBFS" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AvCaption::collapseSpacedLetters (c.text), c.shown) << "'" << c.text << "'";
}

TEST (AvCaption, TheDefaultGreyTakesThePanelsCaptionColour)
{
    auto raised = Palette::cream();
    raised.raisedSections = true;
    raised.plateText = juce::Colour (0xff102030);

    const juce::Colour custom (0xff3366cc);

    struct Case
    {
        juce::Colour requested;
        Palette palette;
        juce::Colour drawn;
    };

    // Only the exact theme::caption value is replaced: on a raised panel it becomes plateText at
    // alpha 0xcc, and otherwise the palette's textDim. A custom colour, or the grey at another
    // alpha, passes through.
    const Case cases[] = {
        { theme::caption, Palette::graphite(), Palette::graphite().textDim },
        { theme::caption, Palette::cream(), Palette::cream().textDim },
        { theme::caption, raised, juce::Colour (0xcc102030) },
        { custom, Palette::cream(), custom },
        { custom, raised, custom },
        { theme::caption.withAlpha (0.5f), Palette::cream(), theme::caption.withAlpha (0.5f) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AvCaption::resolveColour (c.requested, c.palette), c.drawn);
}

TEST (AvCaption, PaintsUpperCaseInThePanelColourWithTrackingCappedAt02)
{
    // Builds a 100×16 caption, hangs it on parent only while rendering, and detaches it before the
    // local caption goes out of scope.
    auto render = [] (const juce::String& text, juce::Colour colour, float tracking, juce::Component* parent) {
        AvCaption caption (text, colour, 7.5f, tracking);
        caption.setBounds (0, 0, 100, 16);

        if (parent != nullptr)
            parent->addAndMakeVisible (caption);

        auto image = renderAlone (caption);

        if (parent != nullptr)
            parent->removeChildComponent (&caption);

        return image;
    };

    // "0 dBFS" is drawn with a capital D.
    EXPECT_TRUE (sameImage (render ("0 dBFS", theme::caption, 0.3f, nullptr),
                            render ("0 DBFS", theme::caption, 0.3f, nullptr)));

    // Tracking above 0.2 draws as 0.2.
    EXPECT_TRUE (sameImage (render ("OUT", theme::caption, 0.5f, nullptr),
                            render ("OUT", theme::caption, 0.2f, nullptr)));
    EXPECT_FALSE (sameImage (render ("OUT", theme::caption, 0.2f, nullptr),
                             render ("OUT", theme::caption, 0.0f, nullptr)));

    // Off any panel the grey becomes graphite's dim text; on a cream panel, cream's.
    EXPECT_TRUE (sameImage (render ("OUT", theme::caption, 0.3f, nullptr),
                            render ("OUT", Palette::graphite().textDim, 0.3f, nullptr)));

    // With a cream panel as parent, the default grey must render as cream's textDim and differ
    // from the same caption drawn without a parent.
    RackPanel panel ("Velmora", {}, Palette::cream());
    panel.setBounds (0, 0, 680, 300);

    EXPECT_TRUE (sameImage (render ("OUT", theme::caption, 0.3f, &panel),
                            render ("OUT", Palette::cream().textDim, 0.3f, &panel)));
    EXPECT_FALSE (sameImage (render ("OUT", theme::caption, 0.3f, &panel),
                             render ("OUT", theme::caption, 0.3f, nullptr)));
}
