#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::test
{
    /** Renders a drawing into a transparent ARGB image of width × height at a pixel scale. */
    inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                               float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                           juce::roundToInt ((float) height * scale), true);
        juce::Graphics g (image);

        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));

        draw (g);
        return image;
    }

    /** Renders a component on its own (with its children) into a transparent ARGB image
        of its size, at scale 1. */
    inline juce::Image renderAlone (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    /** Whether two images have the same size and identical pixels. */
    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** Whether any pixel within the area of the image is not fully transparent. */
    inline bool anyInk (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return true;

        return false;
    }

    /** Whether every pixel of the image is fully transparent. */
    inline bool isBlank (const juce::Image& image)
    {
        return ! anyInk (image, image.getBounds());
    }
}
