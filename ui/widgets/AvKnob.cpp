/*
 * Implements the rotary knob. An invisible slider bound to the parameter takes the gestures, and
 * its callbacks set targetValue and the drag state. A 16 ms timer eases displayedValue and glow
 * toward their targets and counts down the plate's hold, repainting each tick until nothing moves.
 * All layout comes from knobSize: the scale font height gives the outer radius, which gives the
 * preferred size and the body centre, and resized() lays the slider square over the body.
 * formatParameterValue and labelFromText turn the parameter's texts into plate and scale strings.
 */
#include "ui/widgets/AvKnob.h"

#include "ui/RackPanel.h"
#include "ui/kit/ControlPainters.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Geometry.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/TextRepair.h"
#include "ui/kit/Theme.h"

namespace
{
    // The animation timer's interval in milliseconds, about 62 ticks a second; the hold counts
    // below are in these ticks.
    constexpr int tickMs = 16;
    constexpr float startAngle = 3.926991f;    // 1.25 pi: the pointer at the value 0
    constexpr float sweepAngle = 4.7123895f;   // 1.5 pi: the whole travel
    // 2.75 pi: the pointer at the value 1. From startAngle to here the knob travels 270 degrees.
    constexpr float endAngle = startAngle + sweepAngle;

    /** Shortens one parameter text to a scale label: numbers keep at most one decimal
        (none from 10 up or next to an integer), words their first four letters in
        capitals. The text is repaired first, before it is cut or upper-cased. */
    juce::String labelFromText (const juce::String& rawText)
    {
        // Repairing comes first, so the digit filter and the cut below see the repaired
        // characters.
        const auto text = repairDoubleEncodedUtf8 (rawText).trim();
        // Checked on the whole text, so "2.5 kHz" keeps its kilo marker after the unit is
        // stripped.
        const bool isKilo = text.containsIgnoreCase ("khz");
        // Keeps signs, dots and digits from anywhere in the text, e.g. "-3.2 dB" gives "-3.2"; a
        // word without digits gives an empty string.
        const auto digits = text.retainCharacters ("+-.0123456789");

        // A lone sign or dot is not a number, so such texts fall through to the word path.
        if (digits.isNotEmpty() && digits != "." && digits != "-" && digits != "+")
        {
            const auto x = digits.getDoubleValue();
            const auto nearest = juce::roundToInt (x);

            // Worked cases: 12.3 gives "12" (10 or more), 3.02 gives "3" (within 0.05 of an
            // integer) and 2.46 gives "2.5" (one decimal).
            juce::String result = (std::abs (x) >= 10.0 || std::abs (x - (double) nearest) < 0.05)
                                    ? juce::String (nearest)
                                    : juce::String (x, 1);

            // The plus sign survives only on a positive value; the number itself already carries a
            // minus.
            if (digits[0] == '+' && x > 0.0)
                result = "+" + result;

            // E.g. "2.5 kHz" ends as "2.5k".
            if (isKilo)
                result << "k";

            return result;
        }

        // Word path: the first word, cut to four characters, e.g. "Bypass on" gives "BYPA".
        return text.upToFirstOccurrenceOf (" ", false, false).substring (0, 4).toUpperCase();
    }
}

//==============================================================================
juce::String formatParameterValue (const juce::RangedAudioParameter& parameter, float normalisedValue,
                                   const juce::String& suffix)
{
    // Out-of-range values are clamped before the parameter formats them.
    auto text = parameter.getText (juce::jlimit (0.0f, 1.0f, normalisedValue), 0);

    // E.g. text "3.0" with suffix "dB" gives "3.0 dB"; "3.0 dB" stays as it is.
    if (suffix.isNotEmpty() && text.indexOfIgnoreCase (suffix) < 0)
        text << " " << suffix;

    return text;
}

//==============================================================================
AvKnob::KnobSlider::KnobSlider (AvKnob& ownerKnob)
    : owner (ownerKnob)
{
    // Dragging either up/down or left/right turns the knob.
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // No text box: the knob draws its own value plate.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Stop at the ends: a drag past either end pins the value instead of wrapping around.
    setRotaryParameters (startAngle, endAngle, true);
    setScrollWheelEnabled (true);
    // A drag of 200 pixels covers the whole range.
    setMouseDragSensitivity (200);
    setVelocityBasedMode (false);
    // The knob takes no keyboard focus, whether by a click or otherwise.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    // Not opaque: the slider paints nothing, and the knob's own drawing shows through.
    setOpaque (false);
}

AvKnob::KnobSlider::~KnobSlider() = default;

void AvKnob::KnobSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    // No hold here: hovering alone shows the plate only once the glow passes 0.6, while the mouse
    // is still over the slider.
    owner.kickAnimation (false);
}

void AvKnob::KnobSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    // Restarts the timer so the glow can fade back to 0.
    owner.kickAnimation (false);
}

void AvKnob::KnobSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::Slider::mouseDoubleClick (e);   // returns to the parameter's default while enabled
    // The hold keeps the plate up for 45 ticks, about 720 ms, so the reset value can be read.
    owner.kickAnimation (true);
}

void AvKnob::KnobSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, wheel);   // steps, or hands the event to the parent
    // Each wheel step holds the plate up, as a double-click does.
    owner.kickAnimation (true);
}

// Paints nothing; AvKnob::paint draws the body underneath.
void AvKnob::KnobSlider::paint (juce::Graphics&) {}

//==============================================================================
AvKnob::AvKnob (juce::RangedAudioParameter& param, juce::String labelText, juce::String suffix)
    : AnimationTimer (tickMs),
      parameter (param),
      label (std::move (labelText)),
      unitSuffix (std::move (suffix)),
      accentColour (theme::knobDefault),
      labelColour (theme::caption)
{
    // The knob owns the slider; `slider` is the pointer that every other member uses.
    ownedSlider = std::make_unique<KnobSlider> (*this);
    slider = ownedSlider.get();

    addAndMakeVisible (*slider);
    slider->setTitle (label);

    // Runs on each change of the slider value, from a gesture or from the attachment. The new
    // target is eased toward by the timer. A displayedValue still at its -1 sentinel snaps
    // straight to the target.
    slider->onValueChange = [this] {
        targetValue = sliderValueAsNormalised();

        if (displayedValue < 0.0f)
            displayedValue = targetValue;

        startAnimation();
    };

    // isDragging keeps the timer running and shows the plate for as long as the drag lasts.
    slider->onDragStart = [this] {
        isDragging = true;
        startAnimation();
        repaint();
    };

    slider->onDragEnd = [this] {
        isDragging = false;
        // After the release the plate stays up for 24 ticks, about 384 ms.
        holdTicks = 24;
        startAnimation();
    };

    // Created after the callbacks are set, so the value the attachment gives the slider on
    // creation already passes through onValueChange. nullptr means there is no undo manager.
    attachment = std::make_unique<juce::SliderParameterAttachment> (parameter, *slider, nullptr);

    // Snapping both values means the first paint shows the parameter's value instead of easing up
    // from the sentinel.
    targetValue = sliderValueAsNormalised();
    displayedValue = targetValue;

    // Applies the minimum size and takes the preferred bounds at the current position, (0, 0) for
    // a new knob.
    setKnobSize (knobSize);
}

AvKnob::~AvKnob()
{
    // The timer stops first so that no tick runs during teardown. The attachment goes next, while
    // the slider it drives still exists.
    stopTimer();
    attachment.reset();
}

float AvKnob::sliderValueAsNormalised() const
{
    // Maps through the parameter's own range. For a linear range of -24..24, a slider value of 0
    // gives 0.5.
    return parameter.getNormalisableRange().convertTo0to1 ((float) slider->getValue());
}

//==============================================================================
void AvKnob::setAccentColour (juce::Colour colour)
{
    accentColour = colour;
    repaint();
}

void AvKnob::setTooltip (const juce::String& text)
{
    slider->setTooltip (text);
}

void AvKnob::setKnobSize (int size)
{
    // Sizes under 24 become 24. The position stays and only the size changes.
    knobSize = juce::jmax (size, 24);
    setBounds (getX(), getY(), getPreferredWidth(), getPreferredHeight());
}

void AvKnob::placeCentred (juce::Rectangle<int> area, int size)
{
    setKnobSize (size);
    const auto w = getPreferredWidth();
    const auto h = getPreferredHeight();
    // E.g. for an area at x 0 that is 100 wide and a preferred width of 90, the knob goes to x 5.
    setBounds (area.getX() + area.getWidth() / 2 - w / 2,
               area.getY() + area.getHeight() / 2 - h / 2, w, h);
}

float AvKnob::getScaleFontHeight() const
{
    // Example: size 60 gives 7.8; size 40 gives 5.2, raised to 7.5; size 100 gives 13, lowered to
    // 10.5.
    return juce::jlimit (7.5f, 10.5f, 0.13f * (float) knobSize);
}

float AvKnob::getOuterRadius() const
{
    // Size 60 with the scale: 37.2 + 1.75 × 7.8 = 50.85. Without the scale: 39.2.
    return 0.62f * (float) knobSize + (showScale ? 1.75f * getScaleFontHeight() : 2.0f);
}

int AvKnob::getPreferredWidth() const
{
    // Size 60: 101.7 + 12.48 = 114.18, rounded to 114; the extra width leaves room for the side
    // labels.
    return juce::roundToInt (2.0f * getOuterRadius() + 1.6f * getScaleFontHeight());
}

int AvKnob::getPreferredHeight() const
{
    // Size 60: 101.7 rounds to 102, plus 17 gives 119. The 17 covers the 15 px caption strip and a
    // small margin.
    return juce::roundToInt (2.0f * getOuterRadius()) + 17;
}

juce::Point<float> AvKnob::getKnobCentre() const
{
    // The centre sits below the 15 px caption strip, the same r + 16 that resized() uses for the
    // slider.
    return { (float) getWidth() * 0.5f, getOuterRadius() + 15.0f + 1.0f };
}

juce::String AvKnob::getValueText() const
{
    // A custom formatter replaces the parameter text and the suffix entirely.
    if (valueToText)
        return valueToText (targetValue);

    return formatParameterValue (parameter, targetValue, unitSuffix);
}

void AvKnob::kickAnimation (bool hold)
{
    // 45 ticks at 16 ms is about 720 ms.
    if (hold)
        holdTicks = 45;

    startAnimation();
}

//==============================================================================
juce::StringArray AvKnob::makeScaleLabels() const
{
    // Fixed labels are returned unchanged, whatever the knob size.
    if (! autoScaleLabels)
        return scaleLabels;

    // Knobs under size 42 get three labels: at the bottom, middle and top of the range.
    const int n = knobSize >= 42 ? numTicks : 3;
    juce::StringArray labels;

    for (int i = 0; i < n; ++i)
    {
        // A single label stands for the middle of the travel, where the scale draws it.
        const float u = n > 1 ? (float) i / (float) (n - 1) : 0.5f;
        // Evenly spaced values: 0, 0.5 and 1 for three labels; 0, 0.2, ... 1 for six.
        const auto text = valueToText ? valueToText (u) : parameter.getText (u, 0);
        labels.add (labelFromText (text));
    }

    return labels;
}

//==============================================================================
void AvKnob::resized()
{
    // The mouse square is 1.12 times the body, e.g. 67 px for size 60, so a little beyond the body
    // still grabs it.
    const auto s = 1.12f * (float) knobSize;
    const auto r = getOuterRadius();

    // The square is centred on the body centre: half the width across, and r + 16 down, as in
    // getKnobCentre().
    slider->setBounds (juce::roundToInt ((float) getWidth() / 2.0f - s / 2.0f),
                       juce::roundToInt (r + 16.0f - s / 2.0f),
                       juce::roundToInt (s),
                       juce::roundToInt (s));
}

void AvKnob::timerCallback()
{
    bool moving = false;

    const auto d = targetValue - displayedValue;

    // Closes 45% of the gap each tick, so the gap shrinks by 0.55 per tick. A full 0→1 jump falls
    // under 0.0005 after 13 ticks, about 208 ms, and then snaps.
    if (std::abs (d) > 0.0005f)
    {
        displayedValue += 0.45f * d;
        moving = true;
    }
    else
    {
        displayedValue = targetValue;
    }

    // Target glow is 1 while dragging or while the mouse is over the slider, otherwise 0.
    const float g = (isDragging || slider->isMouseOver (false)) ? 1.0f : 0.0f;

    // Glow moves a quarter of the way per tick and snaps once it is within 0.01.
    if (std::abs (glow - g) > 0.01f)
    {
        glow += 0.25f * (g - glow);
        moving = true;
    }
    else
    {
        glow = g;
    }

    // Hold ticks count down one per tick and keep the timer alive until they reach 0.
    if (holdTicks > 0)
    {
        --holdTicks;
        moving = true;
    }

    if (isDragging)
        moving = true;

    // Repaints on every tick, the stopping one included, so the snapped final state is drawn.
    repaint();

    // Once stopped, the timer waits for a callback or kickAnimation to restart it.
    if (! moving)
        stopTimer();
}

void AvKnob::paint (juce::Graphics& g)
{
    // A disabled knob draws its text and body at 45% alpha.
    const float e = isEnabled() ? 1.0f : 0.45f;

    float v = displayedValue;

    // Falls back from the -1 sentinel to the target, then to 0, and clamps to at most 1.
    if (v < 0.0f)
        v = targetValue;

    if (v < 0.0f)
        v = 0.0f;

    v = juce::jmin (v, 1.0f);
    // E.g. v 0.5 gives 2 pi, the pointer straight up; v 0 and v 1 lie 135 degrees either side of
    // it.
    const float angle = startAngle + sweepAngle * v;

    const auto palette = RackPanel::paletteFor (*this);
    const bool lightPanel = palette.isLight();

    // An explicit label colour wins; otherwise the palette gives plate text on raised sections and
    // normal text elsewhere.
    auto textColour = useLabelColour ? labelColour
                                     : (palette.raisedSections ? palette.plateText : palette.text);
    textColour = textColour.withMultipliedAlpha (e);

    const auto width = (float) getWidth();
    const auto size = (float) knobSize;
    const auto radius = size / 2.0f;
    const auto centre = getKnobCentre();

    // The caption fills the top 15 px strip, across the whole width.
    draw::engravedText (g, upperCaseRepaired (label), { 0.0f, 0.0f, width, 15.0f }, textColour,
                        fonts::oswald (11.0f), juce::Justification::centred, lightPanel, 0.12f);

    if (showScale)
    {
        // Small auto-labelled knobs draw 5 ticks against the 3 labels that makeScaleLabels gives
        // them.
        const int ticks = (autoScaleLabels && knobSize < 42) ? 5 : numTicks;
        draw::knobScale (g, centre, radius, startAngle, endAngle, ticks, makeScaleLabels(),
                         textColour, lightPanel, getScaleFontHeight());
    }

    int bodyStyle = 2;
    auto capColour = juce::Colours::transparentBlack;
    auto dotColour = juce::Colours::transparentBlack;

    // Styles 2 and 5 draw the accent colour as a cap, 1 and 3 draw neither cap nor dot, and any
    // other value gets the palette's accent dot.
    switch (style)
    {
        case 2:
            bodyStyle = 0;
            capColour = accentColour;
            break;
        case 5:
            bodyStyle = 3;
            capColour = accentColour;
            break;
        case 1:
        case 3: bodyStyle = 1; break;
        default:
            bodyStyle = 2;
            dotColour = palette.accent;
            break;
    }

    draw::knobBody (g, centre, radius, angle, bodyStyle, capColour, dotColour, e);

    // A faint ring at 1.15 times the radius, dark on light panels and light on dark ones, at most
    // 7% alpha.
    if (glow > 0.01f)
    {
        g.setColour ((lightPanel ? juce::Colours::black : juce::Colours::white).withAlpha (glow * 0.07f));
        g.drawEllipse (draw::squareAround (centre, 1.15f * radius), 1.5f);
    }

    // The plate shows while dragging, during a hold, or while hovering with the glow past 0.6. It
    // sits centred just above the body.
    if (isDragging || holdTicks > 0 || (glow > 0.6f && slider->isMouseOver (false)))
        draw::valuePlate (g, getValueText(), { width / 2.0f, centre.y - radius - 6.0f }, width + 30.0f);
}
