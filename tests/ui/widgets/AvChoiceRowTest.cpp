/*
 * Tests the row of choice keys bound to WidgetTestProcessor's choice parameter. It covers the
 * layout of option bounds, hit areas widened into the gaps, and a click committing through one
 * host gesture. It also covers following parameter changes with as few repaints as needed,
 * per-option tooltips, and the lit, alert and disabled looks. Mouse events are built by mouseAt
 * and passed straight to the row's handlers, so no window is needed. render paints the row into a
 * transparent image.
 */
#include <gtest/gtest.h>

#include "ui/widgets/AvChoiceRow.h"
#include "ui/kit/Theme.h"
#include "support/RepaintCounter.h"
#include "ui/widgets/WidgetTestProcessor.h"

using velmora::test::RepaintCounter;

namespace
{
    using Rect = juce::Rectangle<int>;

    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p)
    {
        const auto pos = p.toFloat();
        const auto now = juce::Time::getCurrentTime();
        // An event at p from the main mouse source, with c as both event and originating
        // component, one click and no drag, in c's coordinates.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, pos, now, 1, false);
    }

    juce::Point<int> centreOf (const AvChoiceRow& row, int option)
    {
        // The centre of an option's key, a point that always falls inside its hit area.
        return row.getOptionBounds()[option].getCentre();
    }

    juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        // false applies the component's alpha level instead of ignoring it, which the disabled
        // check at the end relies on.
        c.paintEntireComponent (g, false);
        return image;
    }
}

//==============================================================================
TEST (AvChoiceRow, LaysOptionsOutCentredWithinTheirWidthLimits)
{
    struct Case
    {
        const char* what;
        int width;
        int options;
        int gap;
        int maxWidth;
        std::vector<Rect> bounds;
    };

    // Option width is the share (width − gaps) / options, truncated, capped at maxWidth and raised
    // to at least 10, and the row is centred. 300 wide: 3 × 60 + 2 × 4 = 188, start (300 − 188) /
    // 2 = 56. 100 wide: 92 / 3 → 30, row 98, start 1. 20 wide: 12 / 3 = 4 → 10, row 38, start −9.
    const Case cases[] = {
        { "worked example: 60 wide, row 188 from x 56", 300, 3, 4, 60, { { 56, 0, 60, 20 }, { 120, 0, 60, 20 }, { 184, 0, 60, 20 } } },
        { "width shared when under the maximum", 100, 3, 4, 60, { { 1, 0, 30, 20 }, { 35, 0, 30, 20 }, { 69, 0, 30, 20 } } },
        { "odd leftovers truncate", 101, 2, 5, 60, { { 0, 0, 48, 20 }, { 53, 0, 48, 20 } } },
        { "too narrow: 10 px minimum, overflow both sides", 20, 3, 4, 60, { { -9, 0, 10, 20 }, { 5, 0, 10, 20 }, { 19, 0, 10, 20 } } },
        { "a single option", 300, 1, 4, 60, { { 120, 0, 60, 20 } } },
        { "no options", 300, 0, 4, 60, {} },
    };

    // One processor serves every case; each row is built fresh, so no layout state carries over.
    WidgetTestProcessor processor;

    for (const auto& c : cases)
    {
        juce::StringArray labels;

        for (int i = 0; i < c.options; ++i)
            labels.add ("O" + juce::String (i));

        AvChoiceRow row (*processor.choice, labels);
        row.setGap (c.gap);
        row.setMaxOptionWidth (c.maxWidth);
        row.setSize (c.width, 20);

        // ASSERT stops before indexing past the bounds when the count is wrong.
        ASSERT_EQ (row.getOptionBounds().size(), (int) c.bounds.size()) << c.what;

        for (size_t i = 0; i < c.bounds.size(); ++i)
            EXPECT_EQ (row.getOptionBounds()[(int) i], c.bounds[i]) << c.what << ", option " << i;
    }
}

TEST (AvChoiceRow, HitAreasWidenByHalfTheGap)
{
    struct Case
    {
        int gap;
        int x;
        int y;
        int option;
    };

    // Options of the 300 px row: gap 4 puts them at 56, 120, 184; gap 5 at 55, 120, 185.
    const Case cases[] = {
        { 4, 53, 10, -1 },
        { 4, 54, 10, 0 },
        { 4, 117, 10, 0 },
        { 4, 118, 10, 1 },   // neighbours meet
        { 4, 245, 10, 2 },
        { 4, 246, 10, -1 },
        { 4, 60, -1, -1 },
        { 4, 60, 0, 0 },
        { 4, 60, 19, 0 },
        { 4, 60, 20, -1 },   // top in, bottom out
        { 5, 53, 10, 0 },
        { 5, 116, 10, 0 },
        { 5, 117, 10, -1 },   // the dead column
        { 5, 118, 10, 1 },
        { 5, 181, 10, 1 },
        { 5, 182, 10, -1 },
        { 5, 183, 10, 2 },
    };

    WidgetTestProcessor processor;
    AvChoiceRow row (*processor.choice, { "A", "B", "C" });
    row.setSize (300, 20);

    // Half the gap is rounded down. With gap 5, options widen by 2 on each side, so option 0
    // covers 53..116 and option 1 118..181, leaving column 117 to neither. With gap 4 they meet at
    // 117/118. Vertically the hit area stays within rows 0..19.
    for (const auto& c : cases)
    {
        // Changing the gap alone re-lays the options, with no new setSize.
        row.setGap (c.gap);
        EXPECT_EQ (row.getOptionAt ({ c.x, c.y }), c.option) << "gap " << c.gap << " at " << c.x << ", " << c.y;
    }
}

TEST (AvChoiceRow, AClickOnOneOptionSetsTheParameterAsOneGesture)
{
    struct Case
    {
        const char* what;
        int initial;
        int down;
        int up;
        bool enabled;
        int expected;
        std::vector<std::string> events;
    };

    // Only a press and release on the same unselected option of an enabled row commits, and the
    // host sees begin, one value, end; every other case leaves the log empty.
    const Case cases[] = {
        { "press and release on one option", 0, 2, 2, true, 2, { "begin", "value 1.000", "end" } },
        { "released over another option", 0, 1, 2, true, 0, {} },
        { "released outside every option", 0, 1, -1, true, 0, {} },
        { "the option already selected", 1, 1, 1, true, 1, {} },
        { "disabled", 0, 1, 1, false, 0, {} },
    };

    for (const auto& c : cases)
    {
        WidgetTestProcessor processor;
        // The index is set through its normalised value, which also notifies the row before it is
        // built.
        processor.choice->setValueNotifyingHost (processor.choice->convertTo0to1 ((float) c.initial));

        AvChoiceRow row (*processor.choice, { "Soft", "Warm", "Hard" });
        row.setSize (300, 20);
        row.setEnabled (c.enabled);
        EXPECT_EQ (row.getSelectedIndex(), c.initial) << c.what;

        // The log is attached after the initial value is set, so only events caused by the click
        // are recorded.
        HostEventLog log (*processor.choice);
        // (2, 10) lies left of the first option's hit area in the 300 px row.
        const auto upAt = c.up >= 0 ? centreOf (row, c.up) : juce::Point<int> (2, 10);

        row.mouseDown (mouseAt (row, centreOf (row, c.down)));
        // The press is recorded even in cases that will not commit, the disabled row included.
        EXPECT_EQ (row.getPressedIndex(), c.down) << c.what;
        row.mouseUp (mouseAt (row, upAt));

        EXPECT_EQ (processor.choice->getIndex(), c.expected) << c.what;
        EXPECT_EQ (log.events, c.events) << c.what;
        EXPECT_EQ (row.getSelectedIndex(), c.expected) << c.what << ": the key follows the parameter";
        // Release clears the press in every case.
        EXPECT_EQ (row.getPressedIndex(), -1) << c.what;
    }
}

TEST (AvChoiceRow, FollowsTheParameterAndTracksHover)
{
    WidgetTestProcessor processor;
    AvChoiceRow row (*processor.choice, { "Soft", "Warm", "Hard" });
    row.setSize (300, 20);
    // Counts repaint requests on the row; paints tracks the expected total, so each step allows
    // exactly one or none.
    auto& repaints = RepaintCounter::installOn (row);
    auto paints = repaints.count;

    processor.choice->setValueNotifyingHost (processor.choice->convertTo0to1 (2.0f));
    EXPECT_EQ (row.getSelectedIndex(), 2);
    EXPECT_EQ (repaints.count, ++paints);

    processor.choice->setValueNotifyingHost (processor.choice->convertTo0to1 (2.0f));
    EXPECT_EQ (repaints.count, paints) << "an unchanged index repaints nothing";

    row.mouseMove (mouseAt (row, centreOf (row, 1)));
    EXPECT_EQ (row.getHoverIndex(), 1);
    EXPECT_EQ (repaints.count, ++paints);
    row.mouseMove (mouseAt (row, centreOf (row, 1) + juce::Point<int> (3, 0)));
    EXPECT_EQ (repaints.count, paints) << "moving within an option repaints nothing";

    // mouseExit clears both the hover and a press in progress.
    row.mouseDown (mouseAt (row, centreOf (row, 1)));
    row.mouseExit (mouseAt (row, { 400, 10 }));
    EXPECT_EQ (row.getHoverIndex(), -1);
    EXPECT_EQ (row.getPressedIndex(), -1);
}

TEST (AvChoiceRow, EachOptionShowsItsOwnTooltipOrTheRows)
{
    WidgetTestProcessor processor;
    AvChoiceRow row (*processor.choice, { "Soft", "Warm", "Hard" });
    row.setSize (300, 20);
    row.setTooltip ("Clip character");
    // Only two entries are given for three options, so option 2 has none.
    row.setOptionTooltips ({ "Gentle rounding", "" });

    struct Case
    {
        int option;
        const char* tooltip;
    };

    const Case cases[] = {
        { 0, "Gentle rounding" },
        { 1, "" },                 // an entry, even an empty one, is the option's own
        { 2, "Clip character" },   // no entry: the row's tooltip
    };

    for (const auto& c : cases)
    {
        // Hovering switches the tooltip, so getTooltip reflects the option under the last mouse
        // move.
        row.mouseMove (mouseAt (row, centreOf (row, c.option)));
        EXPECT_EQ (row.getTooltip(), juce::String (c.tooltip)) << "option " << c.option;
    }
}

TEST (AvChoiceRow, LightsTheSelectedKeyInItsColourOrAlertRedAndDimsWhenDisabled)
{
    WidgetTestProcessor processor;
    processor.choice->setValueNotifyingHost (processor.choice->convertTo0to1 (1.0f));

    AvChoiceRow row (*processor.choice, { "Soft", "Warm", "Hard" });
    row.setOnColour (theme::ledGreen);
    row.setSize (300, 24);

    // Sample low on each cap, below its highlight.
    auto capColour = [&row] (const juce::Image& image, int option) {
        const auto b = row.getOptionBounds()[option];
        return image.getPixelAt (b.getCentreX(), b.getBottom() - 6);
    };

    // Hue within 0.06 plus some saturation; red lies near hue 0 or 1, so the alert check tries the
    // hue and the hue plus 1.
    auto isHue = [] (juce::Colour c, float hue) {
        return std::abs (c.getHue() - hue) < 0.06f && c.getSaturation() > 0.2f;
    };

    const auto green = render (row);
    EXPECT_TRUE (isHue (capColour (green, 1), theme::ledGreen.getHue()));
    EXPECT_GT (capColour (green, 1).getPerceivedBrightness(), capColour (green, 0).getPerceivedBrightness() + 0.15f)
        << "the selected key is lit, the others dark";

    row.setAlertIndex (1);
    const auto alert = render (row);
    EXPECT_TRUE (isHue (capColour (alert, 1), theme::clipRed.getHue())
                 || isHue (capColour (alert, 1), theme::clipRed.getHue() + 1.0f));

    row.setAlertIndex (7);   // matches no option
    // An alert index that matches no option leaves the selected key exactly as it was lit before.
    EXPECT_EQ (capColour (render (row), 1), capColour (green, 1));

    row.setEnabled (false);
    const auto disabled = render (row);
    const auto centre = row.getOptionBounds()[0].getCentre();
    // The enabled cap centre is fully opaque; disabled, 0.45 × 255 ≈ 115.
    EXPECT_EQ (green.getPixelAt (centre.x, centre.y).getAlpha(), 255);
    EXPECT_NEAR (disabled.getPixelAt (centre.x, centre.y).getAlpha(), 115, 3) << "drawn at 45 % opacity";
}
