#pragma once

#include "plugin/VelmoraProcessor.h"
#include "ui/AvEditorBase.h"
#include "ui/widgets/AvCaption.h"
#include "ui/widgets/AvKnob.h"
#include "ui/widgets/AvLamp.h"
#include "ui/widgets/AvToggle.h"
#include "ui/widgets/LedRow.h"

/** The plug-in's editor: one fixed 680 × 300 rack-unit design with the IN switch, the
    AIR, WARM ↔ BRIGHT and WIDE knobs, and the output meter with its clip lamp.

    The switch and knobs are bound to the processor's parameters through their
    attachments; the meter and lamp follow VelmoraProcessor::outputPeak, read with one
    atomic load per 33 ms tick on the message thread.
*/
class VelmoraEditor final : public AvEditorBase
{
public:
    explicit VelmoraEditor (VelmoraProcessor& processor);
    ~VelmoraEditor() override;

    void resized() override;
    void timerTick() override;

    /** The meter level shown for a linear peak: dB above −40 dBFS, 0 for silence. */
    static float levelForPeak (float peak) noexcept;

    // The widgets, exposed for tests and tools.
    AvToggle& getInSwitch() noexcept { return inSwitch; }
    AvKnob& getAirKnob() noexcept { return airKnob; }
    AvKnob& getToneKnob() noexcept { return toneKnob; }
    AvKnob& getWideKnob() noexcept { return wideKnob; }
    LedRow& getOutputMeter() noexcept { return outputMeter; }
    AvLamp& getClipLamp() noexcept { return clipLamp; }
    AvCaption& getOutCaption() noexcept { return outCaption; }
    AvCaption& getCeilingCaption() noexcept { return ceilingCaption; }
    int getClipHoldTicks() const noexcept { return clipHoldTicks; }

private:
    // Not "processor": that would hide juce::AudioProcessorEditor::processor.
    VelmoraProcessor& velmoraProcessor;

    AvToggle inSwitch;
    AvKnob airKnob;
    AvKnob toneKnob;
    AvKnob wideKnob;
    LedRow outputMeter;
    AvLamp clipLamp;
    AvCaption outCaption;
    AvCaption ceilingCaption;
    int clipHoldTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraEditor)
};
