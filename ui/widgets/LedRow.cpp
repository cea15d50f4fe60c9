/*
 * Draws a row of LEDs whose lit count follows a level, with an instant rise, a timed fall and a
 * held peak. setLevel clamps the input, raises displayed and peak at once and starts the animation
 * timer. timerCallback lowers displayed toward target and, once the hold count has run out, lowers
 * peak toward displayed; it stops the timer on a tick where neither moved. paint turns displayed
 * and peak into LED counts and takes each LED's rectangle from getLedArea.
 */
#include "ui/widgets/LedRow.h"

#include "ui/kit/ControlPainters.h"
#include "ui/kit/Theme.h"

namespace
{
    // At 33 ms per tick the peak holds for 18 ticks (about 0.6 s), the bar falls across full scale
    // in about 2 s, and the peak falls across it in about 0.7 s.
    constexpr int tickIntervalMs = 33;
    constexpr int peakHoldLength = 18;
    constexpr float fallTicksForFullScale = 60.0f;
    constexpr float peakFallTicksForFullScale = 22.0f;
}

LedRow::LedRow()
    : AnimationTimer (tickIntervalMs)
{
    setInterceptsMouseClicks (false, false);
}

LedRow::~LedRow()
{
    stopTimer();
}

void LedRow::setLevel (float level)
{
    // Negative input becomes 0 and input above maxLevel becomes maxLevel; with maxLevel 26, a
    // level of 30 is shown as 26.
    const auto v = level < 0.0f ? 0.0f : juce::jmin (maxLevel, level);

    target = v;

    if (v > displayed)
        displayed = v;

    // The comparison is >=, so a level equal to the held peak also restarts the hold.
    if (v >= peak)
    {
        peak = v;
        peakHoldTicks = peakHoldLength;
    }

    startAnimation();
}

void LedRow::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    repaint();
}

void LedRow::setFillFromOrigin (bool shouldFillFromOrigin)
{
    fillFromOrigin = shouldFillFromOrigin;
    repaint();
}

void LedRow::setMaxLevel (float newMaxLevel)
{
    maxLevel = newMaxLevel;
}

void LedRow::timerCallback()
{
    bool moved = false;

    if (displayed > target)
    {
        // Each tick drops maxLevel/60, about 0.43 with maxLevel 26; jmax keeps the bar from
        // passing below target.
        displayed = juce::jmax (displayed - maxLevel / fallTicksForFullScale, target);
        moved = true;
    }

    // Counting the hold down counts as motion, so the timer keeps running through the hold.
    if (peakHoldTicks > 0)
    {
        --peakHoldTicks;
        moved = true;
    }
    else if (peak > displayed)
    {
        peak = juce::jmax (peak - maxLevel / peakFallTicksForFullScale, displayed);
        moved = true;
    }

    // The repaint also runs on the last tick, so the final resting state is drawn before the timer
    // stops.
    repaint();

    if (! moved)
        stopTimer();
}

//==============================================================================
juce::Rectangle<float> LedRow::getLedArea (int position) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto n = (float) numLeds;
    const auto len = vertical ? h : w;

    // The gap is 22 % of one LED's share of the length, but at least 1.5 px; for a width of 130
    // and 13 LEDs the gap is 2.2 and each segment is (130 − 12 × 2.2) / 13 ≈ 7.97.
    const auto gap = juce::jmax (len / n * 0.22f, 1.5f);
    const auto seg = (len - (n - 1.0f) * gap) / n;
    const auto thick = vertical ? w : juce::jmin (9.0f, h);
    const auto i = (float) position;

    // Vertical rows place position 0 at the bottom and stack upward.
    if (vertical)
        return { w / 2.0f - thick / 2.0f, h - i * (seg + gap) - seg, thick, seg };

    return { i * (seg + gap), h / 2.0f - thick / 2.0f, seg, thick };
}

void LedRow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto n = numLeds;
    const auto thick = vertical ? w : juce::jmin (9.0f, h);

    // With displayed 13, maxLevel 26 and 13 LEDs, lit is 6.5, so the LEDs with index 0 to 6 are
    // fully lit.
    const auto lit = displayed / maxLevel * (float) n;
    const auto peakPos = peak / maxLevel * (float) n;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xd9));

    if (vertical)
        g.fillRoundedRectangle (w / 2.0f - thick / 2.0f - 2.0f, -2.0f, thick + 4.0f, h + 4.0f, 2.5f);
    else
        g.fillRoundedRectangle (-2.0f, h / 2.0f - thick / 2.0f - 2.0f, w + 4.0f, thick + 4.0f, 2.5f);

    if (n < 1)
        return;

    for (int i = 0; i < n; ++i)
    {
        // When fillFromOrigin is false the scale index runs opposite to the drawing position.
        const auto idx = fillFromOrigin ? i : n - 1 - i;
        const auto fidx = (float) idx;

        float level = 0.0f;

        if (lit > fidx)
            level = 1.0f;
        else if (fidx < peakPos && peakPos <= fidx + 1.0f)
            level = 0.55f;

        // A single LED has no position along the scale; it counts as the lowest.
        const auto f = n > 1 ? fidx / (float) (n - 1) : 0.0f;
        // The colour depends on the LED's place on the scale; with 13 LEDs, indexes 10 to 12 (f
        // above 0.78) take the fixed colour, 7 to 9 amber, and 0 to 6 green (index 6 gives exactly
        // 0.5, which is not above 0.5).
        const auto colour = f > 0.78f ? juce::Colour (0xffff3b30)
                          : f > 0.5f  ? theme::ledAmber
                                      : theme::ledGreen;

        draw::led (g, getLedArea (i), colour, level);
    }
}
