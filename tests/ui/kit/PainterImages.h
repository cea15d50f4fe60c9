#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace painter_test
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

    inline bool identical (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** The alpha-weighted mean row of an image (its vertical centroid). */
    inline double centroidY (const juce::Image& image)
    {
        double sum = 0.0, weight = 0.0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto a = (double) image.getPixelAt (x, y).getAlpha();
                sum += a * (y + 0.5);
                weight += a;
            }

        return weight > 0.0 ? sum / weight : -1.0;
    }
}
