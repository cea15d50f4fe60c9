/*
 * Tests for AvFader that drive its timer by calling timerCallback directly, so each animation step
 * can be checked one tick at a time. They cover how the displayed value eases toward a parameter
 * change and how the timer stops, how long the value plate stays up after a drag, the minimum
 * slider height that draws anything, the tick marks and the cap, and how the cap keeps up with
 * rapid changes. Pixel checks scan one image column with runsInColumn and classify colours with
 * isGreen and isBlue.
 */
#include <gtest/gtest.h>

#include "ui/widgets/AvFader.h"
#include "support/MessageLoop.h"
#include "support/ImageTestSupport.h"
#include "support/RepaintCounter.h"
#include "ui/widgets/WidgetTestProcessor.h"

using velmora::test::isBlank;
using velmora::test::RepaintCounter;
using velmora::test::renderAlone;

namespace
{
    // Takes the inner slider as child 0, so tests can fire its drag callbacks and use its
    // value-to-position mapping.
    juce::Slider& sliderOf (AvFader& fader)
    {
        auto* slider = dynamic_cast<juce::Slider*> (fader.getChildComponent (0));
        EXPECT_NE (slider, nullptr);
        return *slider;
    }

    /** Rows (top to bottom) where runs of pixels matching a test start in one column,
        above the name band, and the strongest alpha met in them. */
    struct Runs
    {
        std::vector<int> starts;
        int maxAlpha = 0;
    };

    // Scans rows 0 to bottom−1 of column x. A pixel matches only if its alpha is above 30 and
    // match accepts it. Only the first row of each unbroken run is recorded, so a tick several
    // rows tall counts once: if rows 10–12 and row 20 match, starts is {10, 20}. maxAlpha is the
    // highest alpha among all matching pixels.
    Runs runsInColumn (const juce::Image& image, int x, int bottom, const std::function<bool (juce::Colour)>& match)
    {
        Runs runs;
        bool inside = false;

        for (int y = 0; y < bottom; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            const bool m = c.getAlpha() > 30 && match (c);

            if (m && ! inside)
                runs.starts.push_back (y);

            if (m)
                runs.maxAlpha = std::max (runs.maxAlpha, (int) c.getAlpha());

            inside = m;
        }

        return runs;
    }

    // A channel must pass 80 and beat each of the other two channels by more than 50, so grey or
    // blended edge pixels fall outside both tests.
    bool isGreen (juce::Colour c) { return c.getGreen() > 80 && c.getGreen() > c.getRed() + 50 && c.getGreen() > c.getBlue() + 50; }
    bool isBlue (juce::Colour c) { return c.getBlue() > 80 && c.getBlue() > c.getRed() + 50 && c.getBlue() > c.getGreen() + 50; }
}

//==============================================================================
TEST (AvFader, CapEasesTowardAHostChangeAndTheTimerStopsWhenSettled)
{
    WidgetTestProcessor processor;
    AvFader fader (*processor.level, "Level");
    fader.setSize (60, 226);

    EXPECT_FLOAT_EQ (fader.getDisplayedValue(), 0.8f) << "a new fader shows its value at once";
    EXPECT_FALSE (fader.isTimerRunning());

    auto& repaints = RepaintCounter::installOn (fader);
    processor.level->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (fader.isTimerRunning());
    // Taken after the host change, so the final difference counts only the repaints made by ticks.
    const auto paintsBefore = repaints.count;

    // The remaining distance to 0 shrinks to 0.55 of itself per tick: 0.8·0.55 = 0.44, then 0.242,
    // then 0.1331.
    const float expected[] = { 0.44f, 0.242f, 0.1331f };

    for (auto v : expected)
    {
        fader.timerCallback();
        EXPECT_NEAR (fader.getDisplayedValue(), v, 1.0e-5f);
    }

    // Starts at 3 for the ticks the loop above already ran.
    int ticks = 3;

    while (fader.isTimerRunning())
    {
        const auto before = fader.getDisplayedValue();
        fader.timerCallback();
        ++ticks;

        if (fader.isTimerRunning())
            EXPECT_NEAR (fader.getDisplayedValue(), 0.55f * before, 1.0e-6f);
        else
            EXPECT_LE (before, 0.0005f) << "snaps only within 0.0005";

        // Stops the test rather than looping forever if the timer never settles.
        ASSERT_LT (ticks, 100);
    }

    EXPECT_EQ (fader.getDisplayedValue(), 0.0f) << "the stopping tick lands exactly";
    EXPECT_EQ (ticks, 14);   // 0.8 · 0.55^12 ≈ 0.0006 still moves, the 14th tick snaps
    EXPECT_EQ (repaints.count - paintsBefore, ticks) << "every tick repaints";
}

TEST (AvFader, ValuePlateShowsDuringADragAndForTwentyFourTicksAfter)
{
    WidgetTestProcessor processor;
    AvFader fader (*processor.level, "Level");
    fader.setSize (60, 226);
    auto& slider = sliderOf (fader);

    EXPECT_FALSE (fader.isShowingValuePlate());

    // Calls the slider's drag callback directly, as a real drag would.
    slider.onDragStart();
    EXPECT_TRUE (fader.isShowingValuePlate());

    for (int i = 0; i < 10; ++i)
        fader.timerCallback();

    EXPECT_TRUE (fader.isTimerRunning()) << "a drag keeps the timer alive though nothing moves";

    slider.onDragEnd();

    // The plate must still be up before each of the 24 ticks after the drag ends, and the timer
    // alive after each one.
    for (int i = 1; i <= 24; ++i)
    {
        EXPECT_TRUE (fader.isShowingValuePlate()) << "before tick " << i;
        fader.timerCallback();
        EXPECT_TRUE (fader.isTimerRunning()) << "tick " << i;
    }

    EXPECT_FALSE (fader.isShowingValuePlate());
    fader.timerCallback();
    EXPECT_FALSE (fader.isTimerRunning()) << "the tick after the hold stops it";
}

TEST (AvFader, DrawsNothingOnASliderUnderThirtyPixels)
{
    WidgetTestProcessor processor;
    AvFader fader (*processor.level, "Level");

    // At height 56 the slider first reaches the thirty pixels it needs before anything is drawn.
    fader.setSize (60, 55);   // slider 29 high
    EXPECT_TRUE (isBlank (renderAlone (fader)));

    fader.setSize (60, 56);
    EXPECT_FALSE (isBlank (renderAlone (fader)));
}

TEST (AvFader, NineTicksASideAndTheCapAtTheDrawnValue)
{
    WidgetTestProcessor processor;
    AvFader fader (*processor.level, "Level");
    // Pure green and pure blue let isGreen find only the ticks and isBlue only the cap's stripe.
    fader.setTextColour (juce::Colour (0xff00ff00));
    fader.setCapColour (juce::Colour (0xff0000ff));
    fader.setSize (60, 226);
    auto& slider = sliderOf (fader);

    // Cap 34 wide about x 30: majors span 5..10 and 49..54, minors 8..10 and 49..51.
    const auto image = renderAlone (fader);

    struct Column
    {
        int x;
        size_t ticks;
    };
    // From the span comment: x 6 and 53 cross only the five majors, while x 9 and 50 also cross
    // the four minors, 5 + 4 = 9.
    const Column columns[] = { { 6, 5 }, { 9, 9 }, { 50, 9 }, { 53, 5 } };

    for (const auto& c : columns)
        EXPECT_EQ (runsInColumn (image, c.x, 200, isGreen).starts.size(), c.ticks) << "column " << c.x;

    // The majors split the travel into quarters.
    const auto majors = runsInColumn (image, 6, 200, isGreen).starts;
    // The slider is vertical, so the maximum sits at the top (smaller y) and the minimum at the
    // bottom.
    const auto yTop = slider.getPositionOfValue (slider.getMaximum());
    const auto yBottom = slider.getPositionOfValue (slider.getMinimum());
    ASSERT_EQ (majors.size(), 5u);

    // A tick centred on its travel position starts half a pixel above it, hence the −0.5.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR ((float) majors[i], yTop + (float) i * 0.25f * (yBottom - yTop) - 0.5f, 1.0f);

    // The stripe sits on the cap's centre at the drawn value.
    for (const auto v : { 0.0f, 0.5f, 1.0f })
    {
        processor.level->setValueNotifyingHost (v);

        // Drains the easing so the drawn value equals the new target before rendering.
        while (fader.isTimerRunning())
            fader.timerCallback();

        const auto stripe = runsInColumn (renderAlone (fader), 30, 200, isBlue).starts;
        ASSERT_EQ (stripe.size(), 1u) << v;
        // The stripe's first row plus 1.5 is compared with the value's height, measured up from
        // yBottom.
        EXPECT_NEAR ((float) stripe[0] + 1.5f, yBottom - v * (yBottom - yTop), 1.0f) << v;
    }

    // Disabled, ticks keep their place at 0.45 of their alpha.
    const auto enabledAlpha = runsInColumn (image, 6, 200, isGreen).maxAlpha;
    fader.setEnabled (false);
    // Drops isGreen's brightness floor, which the dimmed ticks may fall below.
    const auto dimmed = runsInColumn (renderAlone (fader), 6, 200, [] (juce::Colour c) {
        return c.getGreen() > c.getRed() + 50;
    });
    EXPECT_EQ (dimmed.starts.size(), 5u);
    EXPECT_NEAR ((float) dimmed.maxAlpha / (float) enabledAlpha, 0.45f, 0.05f);
}

TEST (AvFader, ValuesArrivingFasterThanTheTimerTicksDoNotStallTheCap)
{
    // A drag or automation changes the value every few milliseconds; each change must
    // not push the next 16 ms tick further away, or the cap would freeze until they stop.
    WidgetTestProcessor processor;
    AvFader fader (*processor.level, "Level");
    fader.setSize (60, 226);

    // Forty changes 5 ms apart, each 0.02 lower, which is about 200 ms and so a dozen 16 ms ticks
    // in all.
    for (int i = 1; i <= 40; ++i)
    {
        processor.level->setValueNotifyingHost (0.8f - 0.02f * (float) i);
        velmora::test::pumpMessages (5);
    }

    // If each change put the tick off again, no tick would fire and the value would stay at 0.8.
    EXPECT_LT (fader.getDisplayedValue(), 0.6f);
}
