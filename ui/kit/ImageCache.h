#pragma once

#include <functional>
#include <juce_graphics/juce_graphics.h>

namespace draw
{
    /** Draws an expensive background through a cached image rendered at the target's
        physical pixel scale. Re-renders when the cache is null, its pixel size differs,
        or the scale moved by more than 0.001; then draws the cache at the origin.
        Message thread only. */
    void withImageCache (juce::Graphics& g, juce::Rectangle<int> area, bool opaque,
                         juce::Image& cacheImage, float& cacheScale,
                         const std::function<void (juce::Graphics&)>& paintFunction);
}
