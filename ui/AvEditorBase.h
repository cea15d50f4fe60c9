#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/AvLookAndFeel.h"
#include "ui/RackPanel.h"
#include "ui/kit/Palette.h"
#include "update/UpdatePill.h"

/** The reusable base of the kit's editors: a fixed-size rack panel that the host can
    scale up to 1.5 times, the kit's look-and-feel, a tooltip window, the update badge
    in the panel's header and a 33 ms tick for metering.

    A concrete editor adds its widgets to getPanel(), calls setBaseSize() at the end of
    its constructor, lays its widgets out in panel (design) coordinates in resized()
    after calling AvEditorBase::resized(), and meters in timerTick().

    Everything here runs on the message thread. What a timerTick() override reads from
    the audio thread must be atomic.
*/
class AvEditorBase : public juce::AudioProcessorEditor,
                     private juce::Timer
{
public:
    AvEditorBase (juce::AudioProcessor& processor, juce::String title, juce::String subtitle,
                  const Palette& palette);
    ~AvEditorBase() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called every 33 ms on the message thread; the default does nothing. */
    virtual void timerTick() {}

    /** The panel that carries every widget and the update badge. */
    RackPanel& getPanel() noexcept { return panel; }

    /** The current scale of the panel (1 to 1.5). */
    float getScale() const noexcept { return scale; }

    /** The update badge in the panel's header. */
    ksupdate::UpdatePill* getUpdatePill() const noexcept { return updatePill.get(); }

    /** The look the editor gives its update badge and details panel: the kit's accent
        pill with white text, the theme's card and text colours, Oswald at 11 px. */
    static ksupdate::UpdatePill::Style makeBadgeStyle();

protected:
    /** Fixes the design size and lets the host scale the window up to 1.5 times with
        the aspect ratio kept. */
    void setBaseSize (int width, int height);

private:
    void initialise();
    void timerCallback() override;

    AvLookAndFeel lookAndFeel;
    RackPanel panel;
    juce::TooltipWindow tooltipWindow { this, 600 };
    std::unique_ptr<ksupdate::UpdatePill> updatePill;

    int baseWidth = 0;
    int baseHeight = 0;
    float scale = 1.0f;
    float minScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvEditorBase)
};
