/*
 * Provides the scaling editor base. The constructor installs the look-and-feel, adds the rack
 * panel, creates the update badge inside the panel and starts the tick timer. setBaseSize() fixes
 * the design size and the host's resize limits. resized() keeps the panel at that design size and
 * scales only how it is drawn, so subclasses lay out in unscaled panel coordinates. Each timer
 * callback is forwarded to the virtual timerTick().
 */
#include "ui/AvEditorBase.h"

#include "common/PluginIdentity.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Theme.h"

namespace
{
    // Caps the window at one and a half times the design size, both in the resize limits and in
    // the clamp in resized().
    constexpr float maxScale = 1.5f;
    // 33 ms gives roughly 30 ticks a second.
    constexpr int tickIntervalMs = 33;
    // Badge geometry, in panel coordinates.
    constexpr int badgeMinWidth = 92;
    constexpr int badgeHeight = 20;
    constexpr int badgeGap = 10;
}

ksupdate::UpdatePill::Style AvEditorBase::makeBadgeStyle()
{
    ksupdate::UpdatePill::Style style;
    style.pillColour = theme::accent;
    style.pillTextColour = juce::Colour (0xffffffff);
    style.cardColour = theme::background;
    style.textColour = theme::text;
    style.dimTextColour = theme::caption;
    style.accentColour = theme::accent;
    style.font = fonts::oswald (11.0f);
    style.cornerSize = 3.0f;
    return style;
}

AvEditorBase::AvEditorBase (juce::AudioProcessor& audioProcessor, juce::String title, juce::String subtitle,
                            const Palette& palette)
    : juce::AudioProcessorEditor (audioProcessor),
      panel (std::move (title), std::move (subtitle), palette)
{
    initialise();
}

AvEditorBase::~AvEditorBase()
{
    stopTimer();
    // Detaches the member look-and-feel while the editor still exists, so the editor no longer
    // refers to it when the member is destroyed.
    setLookAndFeel (nullptr);
}

void AvEditorBase::initialise()
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    addAndMakeVisible (panel);

    // JUCE makes a tooltip window opaque, so nothing would be painted behind the rounded
    // corners of its card: as a child of the editor it must let the panel show through.
    tooltipWindow.setOpaque (false);

    // The badge is added without being made visible.
    updatePill = std::make_unique<ksupdate::UpdatePill> (identity::productKey, identity::version, makeBadgeStyle());
    panel.addChildComponent (*updatePill);

    startTimer (tickIntervalMs);
}

void AvEditorBase::setBaseSize (int width, int height)
{
    baseWidth = width;
    baseHeight = height;

    setResizable (true, true);
    // With minScale at 1, a 600×300 design allows 600 to 900 wide and 300 to 450 tall.
    setResizeLimits (juce::roundToInt ((float) width * minScale), juce::roundToInt ((float) height * minScale),
                     juce::roundToInt ((float) width * maxScale), juce::roundToInt ((float) height * maxScale));

    // Locking the ratio lets resized() derive the scale from the width alone.
    if (auto* aspectConstrainer = getConstrainer())
        aspectConstrainer->setFixedAspectRatio ((double) width / (double) height);

    // Triggers resized(), which lays out the panel and the badge at the new size.
    setSize (width, height);
}

void AvEditorBase::resized()
{
    // Before setBaseSize() both are zero; returning early avoids dividing by zero.
    if (baseWidth <= 0 || baseHeight <= 0)
        return;

    const auto s = (float) getWidth() / (float) baseWidth;
    // Clamped to [minScale, maxScale]. For example, a 600 wide design in a 750 wide window gives
    // 1.25, and in a 1000 wide window gives 1.5.
    scale = minScale > s ? minScale : juce::jmin (maxScale, s);

    // The transform is cleared before setting the bounds and reapplied afterwards, so the panel
    // stays at the design size and only its drawing is scaled.
    panel.setTransform ({});
    panel.setBounds (0, 0, baseWidth, baseHeight);
    panel.setTransform (juce::AffineTransform::scale (scale));

    if (updatePill != nullptr)
    {
        const auto r = panel.getSwitchArea();
        const auto w = juce::jmax (updatePill->getPreferredWidth(), badgeMinWidth);
        // The badge's right edge sits badgeGap left of the switch, centred on it vertically. A
        // switch at y 17, 26 high, puts the badge at y 17 + 13 − 10 = 20.
        updatePill->setBounds (r.getX() - w - badgeGap, r.getY() + r.getHeight() / 2 - badgeHeight / 2, w, badgeHeight);
    }
}

void AvEditorBase::paint (juce::Graphics& g)
{
    g.fillAll (theme::background);
}

void AvEditorBase::timerCallback()
{
    timerTick();
}
