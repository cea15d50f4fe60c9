/*
 * Keeps the registry of scenes and the helpers scenes use to draw into images. Scene files fill
 * the registry during static initialisation, and the tool's main later walks it by name.
 * renderComponent goes through renderDrawing, which scales logical coordinates to pixels.
 */
#include "SnapshotScene.h"

namespace juce
{
    // JUCE's single-step dispatcher, defined in juce_events.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace snapshot
{
    void pumpMessages (int milliseconds)
    {
        // The wait is measured on the millisecond counter; when no message is pending, the loop
        // sleeps 1 ms rather than spinning.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    std::map<juce::String, SceneFunction>& scenes()
    {
        // A function-local static is built on first use, so registrations running from other
        // files' static initialisers never find it unconstructed.
        static std::map<juce::String, SceneFunction> all;
        return all;
    }

    juce::Image renderDrawing (int width, int height, float scale, juce::Colour background,
                               const std::function<void (juce::Graphics&)>& draw)
    {
        // Each side is rounded and kept at least 1 px; for example, width 1 at scale 0.3 rounds to
        // 0 and becomes 1.
        juce::Image image (juce::Image::ARGB,
                           juce::jmax (1, juce::roundToInt ((float) width * scale)),
                           juce::jmax (1, juce::roundToInt ((float) height * scale)),
                           true);
        juce::Graphics g (image);
        g.fillAll (background);
        // The background is filled before the scale is added, so it covers every pixel whatever
        // the scale.
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
        return image;
    }

    juce::Image renderComponent (juce::Component& component, float scale, juce::Colour background)
    {
        return renderDrawing (component.getWidth(), component.getHeight(), scale, background,
                              [&component] (juce::Graphics& g) {
                                  component.paintEntireComponent (g, true);
                              });
    }
}
