// A trivial scene proving the tool works; real scenes live beside it, one file per area.
#include "SnapshotScene.h"

namespace
{
    juce::Image checker (float scale)
    {
        return snapshot::renderDrawing (64, 32, scale, juce::Colours::white, [] (juce::Graphics& g) {
            g.setColour (juce::Colours::black);
            g.fillRect (0, 0, 32, 32);
        });
    }
}

VELMORA_SNAPSHOT_SCENE ("tool/checker", checker)
