/*
 * Measures where ink sits vertically in an image, for the painter tests.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace painter_test
{
    /** The alpha-weighted mean row of an image (its vertical centroid). */
    inline double centroidY (const juce::Image& image)
    {
        /* Each pixel counts at its row centre y + 0.5, weighted by its alpha. A fully transparent
           image has no weight and gives -1. */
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
