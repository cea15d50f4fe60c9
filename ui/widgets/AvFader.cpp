/*
 * Draws a fader whose mouse handling lives in an invisible CapSlider bound to the parameter; the
 * fader paints ticks, slot, cap, name, value and value plate itself. Slider callbacks set
 * isDragging and holdTicks and start the timer. Each tick moves displayedValue toward the slider's
 * normalised value and repaints. Paint places the cap from displayedValue but prints the value
 * from the slider, so the text is exact while the cap is still easing. The slider covers all but
 * the bottom band, which holds the name and value lines.
 */
#include "ui/widgets/AvFader.h"

#include "ui/RackPanel.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/PanelPainters.h"
#include "ui/kit/TextRepair.h"
#include "ui/kit/Theme.h"
#include "ui/widgets/AvKnob.h"

namespace
{
    // 24 ticks of 16 ms hold the plate for about 384 ms after a drag. The 26 px bottom band holds
    // a name line of up to 14 px with the value line under it.
    constexpr int tickMs = 16;
    constexpr int plateHoldTicks = 24;
    constexpr int bottomBand = 26;
}

/** The mouse layer: a linear vertical slider that draws nothing itself and lets
    the fader redraw when the mouse enters or leaves it (the cap's hover shade). */
class AvFader::CapSlider : public juce::Slider
{
public:
    explicit CapSlider (AvFader& o)
        : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox), owner (o)
    {
    }

    void paint (juce::Graphics&) override {}

    void mouseEnter (const juce::MouseEvent& e) override
    {
        juce::Slider::mouseEnter (e);
        // The hover shade is drawn by the fader, so the slider's own repaint would not update it.
        owner.repaint();
    }

    void mouseExit (const juce::MouseEvent& e) override
    {
        juce::Slider::mouseExit (e);
        owner.repaint();
    }

private:
    AvFader& owner;
};

AvFader::AvFader (juce::RangedAudioParameter& p, juce::String l)
    : AnimationTimer (tickMs),
      parameter (p),
      label (std::move (l)),
      textColour (theme::caption),
      capColour (theme::text)
{
    slider = std::make_unique<CapSlider> (*this);
    // Every other member uses this raw pointer; the unique_ptr only owns the slider.
    sliderView = slider.get();

    sliderView->setScrollWheelEnabled (true);
    sliderView->setVelocityBasedMode (false);
    sliderView->setSliderSnapsToMousePosition (false);
    sliderView->setWantsKeyboardFocus (false);
    sliderView->setMouseClickGrabsKeyboardFocus (false);
    sliderView->setTitle (label);
    addAndMakeVisible (*sliderView);

    // Any value change starts easing the cap, whether it comes from the mouse or from the host
    // through the attachment.
    sliderView->onValueChange = [this] {
        startAnimation();
    };
    sliderView->onDragStart = [this] {
        isDragging = true;
        startAnimation();
        repaint();
    };
    sliderView->onDragEnd = [this] {
        isDragging = false;
        // After release, the plate stays for plateHoldTicks more ticks.
        holdTicks = plateHoldTicks;
        startAnimation();
    };

    attachment = std::make_unique<juce::SliderParameterAttachment> (parameter, *sliderView, nullptr);

    // Show the current value at once; the attachment's first value needs no easing.
    displayedValue = sliderNormalisedValue();
    // Set after the attachment exists, so the slider already holds the parameter's value.
    // stopTimer cancels any easing that started in the meantime.
    stopTimer();
}

AvFader::~AvFader()
{
    stopTimer();
    // Released while the slider it is attached to still exists.
    attachment.reset();
}

void AvFader::setTextColour (juce::Colour colour)
{
    textColour = colour;
    // From now on the palette's text colour is ignored for ticks and name, even if the panel's
    // palette changes.
    useTextColour = true;
    repaint();
}

void AvFader::setCapColour (juce::Colour colour)
{
    capColour = colour;
    repaint();
}

float AvFader::sliderNormalisedValue() const
{
    // The slider holds plain parameter values; the parameter's range maps them to 0..1 for the cap
    // and the easing.
    return parameter.getNormalisableRange().convertTo0to1 ((float) sliderView->getValue());
}

void AvFader::resized()
{
    // The bottom band stays outside the slider, so clicks on the name and value do not move it.
    // jmax keeps the height from going negative on a short fader.
    sliderView->setBounds (0, 0, getWidth(), juce::jmax (0, getHeight() - bottomBand));
}

void AvFader::timerCallback()
{
    bool keepRunning = isDragging;
    const auto t = sliderNormalisedValue();
    const auto d = t - displayedValue;

    // Example: easing from 0.2 toward 1.0 gives 0.56, then 0.758, then 0.867, and so on. Once
    // within 0.0005, it snaps to the target.
    if (std::abs (d) > 0.0005f)
    {
        displayedValue += 0.45f * d;
        keepRunning = true;
    }
    else
    {
        displayedValue = t;
    }

    if (holdTicks > 0)
    {
        --holdTicks;
        keepRunning = true;
    }

    repaint();

    if (! keepRunning)
        stopTimer();
}

void AvFader::paint (juce::Graphics& g)
{
    const auto sb = sliderView->getBounds().toFloat();

    // Below 30 px of slider height nothing is drawn at all, not even the name.
    if (sb.getHeight() < 30.0f)
        return;

    // e scales every alpha, dimming the whole fader to 45 % when it is disabled.
    const float e = isEnabled() ? 1.0f : 0.45f;
    const bool active = isDragging || sliderView->isMouseOver (false);
    const auto palette = RackPanel::paletteFor (*this);
    const bool light = palette.isLight();
    const auto tc = useTextColour ? textColour : (palette.raisedSections ? palette.plateText : palette.text);

    const auto sw = sb.getWidth();
    const auto capW = juce::jlimit (18.0f, 34.0f, 0.66f * sw);
    const auto cx = sb.getX() + sw / 2.0f;
    // getPositionOfValue returns slider-local y, so the slider's top is added. The maximum sits at
    // the top.
    const auto yTop = sliderView->getPositionOfValue (sliderView->getMaximum()) + sb.getY();
    const auto yBottom = sliderView->getPositionOfValue (sliderView->getMinimum()) + sb.getY();
    // At least 1 px, so tick spacing and cap position stay defined on a degenerate slider.
    const auto travel = juce::jmax (yBottom - yTop, 1.0f);
    // Example: yBottom 200, travel 100, displayed value 0.25 gives capY = 175; the cap is the 22
    // px box centred there.
    const auto capY = yBottom - juce::jlimit (0.0f, 1.0f, displayedValue) * travel;
    const auto xL = cx - capW / 2.0f;
    // The right-hand ticks start 2 px further out than the left-hand ticks end.
    const auto xR = cx + capW / 2.0f + 2.0f;

    // Ticks: majors at every quarter of the travel, minors between them.
    for (int i = 0; i <= 8; ++i)
    {
        // Nine ticks at eighths of the travel, from the bottom (i = 0) to the top (i = 8). Even i
        // marks a quarter, drawn longer and stronger.
        const auto y = yBottom - (float) i * 0.125f * travel - 0.5f;
        const bool major = (i % 2) == 0;
        g.setColour (tc.withAlpha ((major ? 0.9f : 0.5f) * e));

        if (major)
        {
            g.fillRect (juce::Rectangle<float> (xL - 8.0f, y, 6.0f, 1.0f));
            g.fillRect (juce::Rectangle<float> (xR, y, 6.0f, 1.0f));
        }
        else
        {
            g.fillRect (juce::Rectangle<float> (xL - 5.0f, y, 3.0f, 1.0f));
            g.fillRect (juce::Rectangle<float> (xR, y, 3.0f, 1.0f));
        }
    }

    // Slot.
    const juce::Rectangle<float> slot (cx - 2.5f, yTop - 4.0f, 5.0f, travel + 8.0f);
    g.setColour (juce::Colour (0xff050505).withMultipliedAlpha (e));
    g.fillRoundedRectangle (slot, 2.5f);
    draw::innerShadow (g, slot, 2.5f, 0.8f, 3, 1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (light ? 0x8c : 0x14)).withMultipliedAlpha (e));
    // A thin highlight down the slot's right side, brighter on light panels.
    g.drawLine (cx + 3.0f, yTop - 2.0f, cx + 3.0f, yTop + travel + 2.0f, 0.8f);

    // Cap.
    const auto capTop = capY - 11.0f;
    const juce::Rectangle<float> cap (xL, capTop, capW, 22.0f);
    draw::softShadow (g, cap, 3.0f, 0.55f * e, 4.0f, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (active ? 0xff4a4a4e : 0xff3a3a3d).withMultipliedAlpha (e), xL, capTop,
                                             juce::Colour (0xff0d0d0e).withMultipliedAlpha (e), xL, capTop + 22.0f, false));
    g.fillRoundedRectangle (cap, 3.0f);

    // Two grip grooves, each a light line over a dark one, 5.5 px in from the cap's top and bottom
    // edges.
    for (const auto gy : { capTop + 5.5f, capTop + 16.5f })
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f * e));
        g.fillRect (juce::Rectangle<float> (xL + 2.0f, gy, capW - 4.0f, 1.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f * e));
        g.fillRect (juce::Rectangle<float> (xL + 2.0f, gy + 1.0f, capW - 4.0f, 1.0f));
    }

    g.setColour (capColour.withMultipliedAlpha (e));
    // The coloured stripe is 3 px high and centred on capY, the value position.
    g.fillRect (juce::Rectangle<float> (xL + 1.5f, capY - 1.5f, capW - 3.0f, 3.0f));
    g.setColour (juce::Colours::black.withAlpha (0.8f * e));
    g.drawRoundedRectangle (cap, 3.0f, 1.0f);

    // Name and value lines.
    const int width = getWidth();
    const int height = getHeight();
    // On a fader shorter than the band, band and nameH shrink to fit its height.
    const int band = juce::jmin (height, bottomBand);
    const int nameH = juce::jmin (band, 14);

    draw::engravedText (g, upperCaseRepaired (label),
                        juce::Rectangle<int> (0, height - band, width, nameH).toFloat(),
                        tc.withMultipliedAlpha (e), fonts::oswald (11.0f), juce::Justification::centred,
                        light, 0.08f);

    // Formatted from the slider's value, not displayedValue, so the text shows the target at once.
    const auto valueText = repairDoubleEncodedUtf8 (formatParameterValue (parameter, sliderNormalisedValue(), {}));

    // The value line appears only when the band has room left under the name.
    if (band - nameH > 0)
    {
        g.setColour (palette.accent.withMultipliedAlpha (e));
        fonts::drawText (g, valueText,
                         juce::Rectangle<int> (0, height - band + nameH, width, band - nameH).toFloat(),
                         fonts::spaceMonoBold (8.0f), juce::Justification::centred, false);
    }

    // The plate sits 26 px above the cap centre but no higher than 9 px below the slider's top. It
    // may be up to 40 px wider than the fader.
    if (isShowingValuePlate())
        draw::valuePlate (g, valueText, { cx, juce::jmax (capY - 26.0f, sb.getY() + 9.0f) }, (float) width + 40.0f);
}
