#include <gtest/gtest.h>

#include "ui/widgets/LedRow.h"
#include "ui/kit/ControlPainters.h"
#include "ui/kit/Theme.h"
#include "support/RepaintCounter.h"

using velmora::test::RepaintCounter;

struct LedRowTestAccess
{
    static float displayed (const LedRow& r) { return r.displayed; }
    static float peak (const LedRow& r) { return r.peak; }
    static float target (const LedRow& r) { return r.target; }
    static int holdTicks (const LedRow& r) { return r.peakHoldTicks; }
    static bool running (const LedRow& r) { return r.isTimerRunning(); }
    static juce::Rectangle<float> area (const LedRow& r, int i) { return r.getLedArea (i); }
};

namespace
{
    using Access = LedRowTestAccess;

    const juce::Colour red (0xffff3b30);

    /** The editor's meter: 12 × 126, vertical, filling from the bottom, full scale 40. */
    void setUpLikeTheEditor (LedRow& row)
    {
        row.setVertical (true);
        row.setFillFromOrigin (true);
        row.setMaxLevel (40.0f);
        row.setSize (12, 126);
    }

    /** What each LED shows, from position 0 (bottom or left) up: a colour letter
        (G green, A amber, R red) and a state (L lit, P held peak, . dark), read back by
        matching the centre pixel of each LED against the LED painter's own output. */
    struct Reading
    {
        juce::String colours, states;
    };

    Reading read (LedRow& row)
    {
        juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
        {
            juce::Graphics g (image);
            row.paintEntireComponent (g, false);
        }

        const std::pair<char, juce::Colour> colours[] = { { 'G', theme::ledGreen }, { 'A', theme::ledAmber }, { 'R', red } };
        const std::pair<char, float> levels[] = { { 'L', 1.0f }, { 'P', 0.55f }, { '.', 0.0f } };
        Reading result;

        for (int i = 0; i < 13; ++i)
        {
            const auto area = Access::area (row, i);
            const auto centre = area.getCentre().toInt();
            const auto actual = image.getPixelAt (centre.x, centre.y);
            char bestColour = '?', bestState = '?';
            int bestDistance = std::numeric_limits<int>::max();

            for (auto& [colourName, colour] : colours)
            {
                for (auto& [stateName, level] : levels)
                {
                    juce::Image reference (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
                    {
                        juce::Graphics g (reference);
                        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xd9));
                        g.fillRect (reference.getBounds());
                        draw::led (g, area, colour, level);
                    }
                    const auto expected = reference.getPixelAt (centre.x, centre.y);
                    const auto distance = std::abs (expected.getRed() - actual.getRed())
                                        + std::abs (expected.getGreen() - actual.getGreen())
                                        + std::abs (expected.getBlue() - actual.getBlue());

                    if (distance < bestDistance)
                    {
                        bestDistance = distance;
                        bestColour = colourName;
                        bestState = stateName;
                    }
                }
            }

            result.colours << juce::String::charToString (bestColour);
            result.states << juce::String::charToString (bestState);
        }

        return result;
    }
}

//==============================================================================
TEST (LedRow, PlacesItsLedsAlongTheRow)
{
    // 13 LEDs: gap = max(length / 13 × 0.22, 1.5), seg = (length − 12 gap) / 13.
    struct Case
    {
        bool vertical;
        int w, h;
        float gap, seg, thick, across;
    };

    const Case cases[] = {
        { true, 12, 126, 2.132308f, 7.724024f, 12.0f, 0.0f },    // the editor's meter
        { true, 10, 40, 1.5f, 1.692308f, 10.0f, 0.0f },          // short: the gap stays 1.5
        { false, 200, 30, 3.384615f, 12.26036f, 9.0f, 10.5f },   // at most 9 thick, centred
        { false, 200, 6, 3.384615f, 12.26036f, 6.0f, 0.0f },     // thinner than 9: full height
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        LedRow row;
        row.setVertical (c.vertical);
        row.setSize (c.w, c.h);

        for (int i = 0; i < 13; ++i)
        {
            const auto r = Access::area (row, i);
            const auto along = c.vertical ? (float) c.h - r.getBottom() : r.getX();
            EXPECT_NEAR (along, (float) i * (c.seg + c.gap), 1.0e-3f) << i;
            EXPECT_NEAR (c.vertical ? r.getHeight() : r.getWidth(), c.seg, 1.0e-4f);
            EXPECT_NEAR (c.vertical ? r.getWidth() : r.getHeight(), c.thick, 1.0e-6f);
            EXPECT_NEAR (c.vertical ? r.getX() : r.getY(), c.across, 1.0e-6f);
        }

        // The row spans the whole length: position 0 at the bottom or left, the last at the other end.
        const auto last = Access::area (row, 12);
        EXPECT_NEAR (c.vertical ? last.getY() : last.getRight(), c.vertical ? 0.0f : (float) c.w, 1.0e-3f);
    }
}

TEST (LedRow, LevelsLightTheRightLeds)
{
    struct Case
    {
        float level;
        const char* states;
        float stored;
    };

    const Case cases[] = {
        { -5.0f, ".............", 0.0f },
        { 0.0f, ".............", 0.0f },
        { 20.0f, "LLLLLLL......", 20.0f },   // 20 / 40 × 13 = 6.5: indices 0 … 6
        { 3.0f, "L............", 3.0f },     // anything above an LED's lower edge lights it
        { 40.0f, "LLLLLLLLLLLLL", 40.0f },
        { 100.0f, "LLLLLLLLLLLLL", 40.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        LedRow row;
        setUpLikeTheEditor (row);
        row.setLevel (c.level);

        EXPECT_EQ (Access::target (row), c.stored);
        EXPECT_EQ (Access::peak (row), c.stored);
        EXPECT_EQ (read (row).states, c.states);
    }
}

TEST (LedRow, FillDirectionAndColours)
{
    struct Case
    {
        bool vertical, fromOrigin;
        const char* colours;
        const char* states;
    };

    // Positions from the bottom (vertical) or the left (horizontal).
    const Case cases[] = {
        { true, true, "GGGGGGGAAARRR", "LLLLLLL......" },    // the editor: red on top
        { true, false, "RRRAAAGGGGGGG", "......LLLLLLL" },   // fills from the top down, red at the bottom
        { false, true, "GGGGGGGAAARRR", "LLLLLLL......" },
        { false, false, "RRRAAAGGGGGGG", "......LLLLLLL" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.vertical ? "vertical" : "horizontal") + (c.fromOrigin ? " from origin" : " from the far end"));
        LedRow row;
        row.setVertical (c.vertical);
        row.setFillFromOrigin (c.fromOrigin);
        row.setMaxLevel (40.0f);
        row.setSize (c.vertical ? 12 : 200, c.vertical ? 200 : 16);
        row.setLevel (20.0f);

        const auto reading = read (row);
        EXPECT_EQ (reading.colours, c.colours);
        EXPECT_EQ (reading.states, c.states);
    }
}

TEST (LedRow, FallsHoldsThePeakAndStopsTickByTick)
{
    LedRow row;
    setUpLikeTheEditor (row);
    auto& repaints = RepaintCounter::installOn (row);

    EXPECT_FALSE (Access::running (row));
    row.setLevel (40.0f);
    EXPECT_TRUE (Access::running (row));
    EXPECT_EQ (repaints.count, 0);   // setLevel leaves the repaint to the tick

    float lastDisplayed = 40.0f, lastPeak = 40.0f;
    int firstTickAtZero = -1, tick = 0;

    for (tick = 1; tick <= 100 && Access::running (row); ++tick)
    {
        row.setLevel (0.0f);
        row.timerCallback();
        SCOPED_TRACE (tick);

        const auto displayed = Access::displayed (row), peak = Access::peak (row);
        EXPECT_NEAR (lastDisplayed - displayed, lastDisplayed > 0.0f ? juce::jmin (lastDisplayed, 40.0f / 60.0f) : 0.0f, 1.0e-4f);
        EXPECT_GE (peak, displayed);
        EXPECT_EQ (repaints.count, tick);

        if (tick <= 18)
        {
            EXPECT_EQ (peak, 40.0f);
        }
        else
        {
            EXPECT_LE (lastPeak - peak, 40.0f / 22.0f + 1.0e-5f);
        }

        if (tick == 19)
        {
            EXPECT_FLOAT_EQ (peak, 40.0f - 40.0f / 22.0f);
        }

        if (displayed == 0.0f && firstTickAtZero < 0)
            firstTickAtZero = tick;

        lastDisplayed = displayed;
        lastPeak = peak;

        // Feeding silence keeps re-arming the hold once the peak is down: stop feeding there.
        if (peak == 0.0f)
            break;
    }

    EXPECT_EQ (firstTickAtZero, 60);
    EXPECT_EQ (Access::peak (row), 0.0f);
    EXPECT_TRUE (Access::running (row));

    // The settled meter: one more tick repaints and stops the timer.
    const auto before = repaints.count;
    row.timerCallback();
    EXPECT_EQ (repaints.count, before + 1);
    EXPECT_FALSE (Access::running (row));
}

TEST (LedRow, TopLedShowsTheHeldPeakOnceTheBarLeavesIt)
{
    LedRow row;
    setUpLikeTheEditor (row);
    row.setLevel (40.0f);

    // The top LED stands for 36.92 … 40; the bar drops below it on tick 5 (40 − 5 × 2/3).
    const char* expectedTop = "LLLLPPPPPPPPPPPPPP";

    for (int tick = 1; tick <= 18; ++tick)
    {
        row.setLevel (0.0f);
        row.timerCallback();
        EXPECT_EQ (read (row).states[12], expectedTop[tick - 1]) << "tick " << tick;
    }

    // Hold over: the peak falls 40/22 per tick (38.18, then 36.36) and so leaves the
    // top LED on the second tick; the bar is far below by then (8.9 LEDs).
    row.setLevel (0.0f);
    row.timerCallback();
    EXPECT_EQ (read (row).states.substring (8), "L...P");
    row.setLevel (0.0f);
    row.timerCallback();
    EXPECT_EQ (read (row).states.substring (8), "L..P.");
}

TEST (LedRow, EqualLevelReArmsTheHold)
{
    LedRow row;
    setUpLikeTheEditor (row);
    row.setLevel (30.0f);

    for (int i = 0; i < 10; ++i)
        row.timerCallback();

    EXPECT_EQ (Access::holdTicks (row), 8);

    row.setLevel (29.9f);   // below the peak: the hold runs on
    EXPECT_EQ (Access::holdTicks (row), 8);

    row.setLevel (30.0f);   // equal: held for another 18 ticks
    EXPECT_EQ (Access::holdTicks (row), 18);
    row.setLevel (0.0f);   // let the bar go

    for (int i = 0; i < 18; ++i)
    {
        row.timerCallback();
        EXPECT_EQ (Access::peak (row), 30.0f);
    }

    row.timerCallback();
    EXPECT_LT (Access::peak (row), 30.0f);
}

TEST (LedRow, TakesNoClicks)
{
    LedRow row;
    bool self = true, children = true;
    row.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
