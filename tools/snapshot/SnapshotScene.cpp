#include "SnapshotScene.h"

namespace snapshot
{
    std::map<juce::String, SceneFunction>& scenes()
    {
        static std::map<juce::String, SceneFunction> all;
        return all;
    }

    juce::Image renderDrawing (int width, int height, float scale, juce::Colour background,
                               const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB,
                           juce::jmax (1, juce::roundToInt ((float) width * scale)),
                           juce::jmax (1, juce::roundToInt ((float) height * scale)),
                           true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
        return image;
    }

    juce::Image renderComponent (juce::Component& component, float scale, juce::Colour background)
    {
        return renderDrawing (component.getWidth(), component.getHeight(), scale, background,
                              [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
    }
}
