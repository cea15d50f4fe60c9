#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::hosttest
{
    /** An area of the X screen as the user sees it; an invalid image without a display. */
    juce::Image grabScreen (juce::Rectangle<int> area);

    /** Opens the instance's editor in a real window at (40, 40), lets it paint, grabs
        the window's area and closes the editor again. Message thread; needs X.
    */
    juce::Image grabEditorWindow (juce::AudioProcessor& plugin);
}
