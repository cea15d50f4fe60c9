/*
 * Caches a painted area in an image sized in physical pixels and draws that image on every paint,
 * calling the paint function only when the cache is stale. The caller owns the image and the scale
 * it was made at and passes both by reference, so they persist between paints.
 */
#include "ui/kit/ImageCache.h"

#include <cmath>

void draw::withImageCache (juce::Graphics& g, juce::Rectangle<int> area, bool opaque,
                           juce::Image& cacheImage, float& cacheScale,
                           const std::function<void (juce::Graphics&)>& paintFunction)
{
    const auto width = area.getWidth();
    const auto height = area.getHeight();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // At least one pixel each way, so a zero-sized area still gets a valid image; for example,
    // width 100 at scale 1.5 gives 150 pixels.
    const auto pixelWidth = juce::jmax (1, juce::roundToInt ((float) width * scale));
    const auto pixelHeight = juce::jmax (1, juce::roundToInt ((float) height * scale));

    const bool stale = cacheImage.isNull()
                    || cacheImage.getWidth() != pixelWidth
                    || cacheImage.getHeight() != pixelHeight
                    || std::abs (scale - cacheScale) > 0.001f;

    if (stale)
    {
        cacheImage = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB,
                                  pixelWidth, pixelHeight, ! opaque, juce::NativeImageType());
        cacheScale = scale;

        juce::Graphics cacheGraphics (cacheImage);

        // A zero-sized area has no meaningful content scale; it renders at 1:1.
        const auto sx = width > 0 ? (float) pixelWidth / (float) width : 1.0f;
        const auto sy = height > 0 ? (float) pixelHeight / (float) height : 1.0f;
        cacheGraphics.addTransform (juce::AffineTransform::scale (sx, sy));

        if (paintFunction)
            paintFunction (cacheGraphics);
    }

    // When the clip is empty nothing is drawn, though a stale cache has already been re-rendered
    // above.
    if (cacheImage.isNull() || g.getClipBounds().isEmpty())
        return;

    // Scaled by width / pixelWidth, for example 100 / 150, so the 150-pixel image covers 100
    // logical units at the origin.
    g.drawImageTransformed (cacheImage,
                            juce::AffineTransform::scale ((float) width / (float) pixelWidth,
                                                          (float) height / (float) pixelHeight),
                            false);
}
