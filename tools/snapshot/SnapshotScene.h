#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** Scenes of the snapshot tool: each renders something the product draws into an image.

    A scene file registers its scenes with VELMORA_SNAPSHOT_SCENE; the tool renders one,
    a group (by name prefix) or all of them to PNG at a given pixel scale.
*/
namespace snapshot
{
    /** Renders a scene at a pixel scale (1 = logical size). */
    using SceneFunction = std::function<juce::Image (float scale)>;

    std::map<juce::String, SceneFunction>& scenes();

    struct SceneRegistration
    {
        SceneRegistration (const juce::String& name, SceneFunction fn) { scenes()[name] = std::move (fn); }
    };

    /** Renders a component (laid out at its current size) at a pixel scale, on a
        background colour, the way a window at that display scale would show it. */
    juce::Image renderComponent (juce::Component& component, float scale,
                                 juce::Colour background = juce::Colour (0xff202020));

    /** Runs the message loop for a while, so that timers and animations advance
        before a render. */
    void pumpMessages (int milliseconds);

    /** Renders a drawing function into a logical width × height canvas at a pixel scale. */
    juce::Image renderDrawing (int width, int height, float scale, juce::Colour background,
                               const std::function<void (juce::Graphics&)>& draw);
}

#define VELMORA_SNAPSHOT_JOIN2(a, b) a##b
#define VELMORA_SNAPSHOT_JOIN(a, b) VELMORA_SNAPSHOT_JOIN2 (a, b)
#define VELMORA_SNAPSHOT_SCENE(name, function) \
 static const snapshot::SceneRegistration VELMORA_SNAPSHOT_JOIN (sceneRegistration_, __LINE__) { name, function };
