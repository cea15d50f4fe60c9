#include <gtest/gtest.h>

#include "ui/kit/ImageCache.h"

namespace
{
    /** Paints through the cache into a target whose physical pixel scale is `scale`,
        counting how often the content is rendered. */
    struct CachedPainter
    {
        juce::Image cache;
        float cacheScale = 0.0f;
        int renders = 0;
        juce::Colour fill = juce::Colours::red;

        juce::Image paint (juce::Rectangle<int> area, float scale, bool opaque)
        {
            juce::Image target (juce::Image::ARGB, 64, 64, true);
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));

            draw::withImageCache (g, area, opaque, cache, cacheScale, [this] (juce::Graphics& cg) {
                ++renders;
                cg.setColour (fill);
                cg.fillRect (0, 0, 4, 4);   // the top-left 4×4 logical pixels only
            });

            return target;
        }
    };
}

TEST (ImageCache, RendersAtThePhysicalScaleAndReusesWithinTolerance)
{
    struct Step
    {
        float scale;
        juce::Rectangle<int> area;
        int width, height, renders;
        float cachedScale;
        const char* what;
    };

    // One painter walked through a sequence: each step states the cache it must then hold.
    const Step steps[] = {
        { 2.0f, { 0, 0, 10, 10 }, 20, 20, 1, 2.0f, "first paint renders" },
        { 2.0f, { 0, 0, 10, 10 }, 20, 20, 1, 2.0f, "same size and scale: reuse" },
        { 2.0005f, { 0, 0, 10, 10 }, 20, 20, 1, 2.0f, "scale moved 0.0005: reuse" },
        { 2.0015f, { 0, 0, 10, 10 }, 20, 20, 2, 2.0015f, "scale moved 0.0015: render again, same size" },
        { 2.0015f, { 5, 7, 10, 10 }, 20, 20, 2, 2.0015f, "only the area's size matters" },
        { 2.0015f, { 0, 0, 11, 10 }, 22, 20, 3, 2.0015f, "width changed" },
        { 1.0f, { 0, 0, 11, 10 }, 11, 10, 4, 1.0f, "scale 1" },
        { 2.0f, { 0, 0, 680, 300 }, 1360, 600, 5, 2.0f, "the editor's panel at scale 2" },
        { 2.0f, { 0, 0, 0, 10 }, 1, 20, 6, 2.0f, "zero width still gives one pixel" },
        { 1.5f, { 0, 0, 0, 0 }, 1, 1, 7, 1.5f, "zero area gives 1×1" },
        { 1.25f, { 0, 0, 3, 5 }, 4, 6, 8, 1.25f, "sizes round to nearest (3.75, 6.25)" },
    };

    CachedPainter painter;

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        painter.paint (s.area, s.scale, true);
        EXPECT_EQ (painter.cache.getWidth(), s.width);
        EXPECT_EQ (painter.cache.getHeight(), s.height);
        EXPECT_EQ (painter.renders, s.renders);
        EXPECT_FLOAT_EQ (painter.cacheScale, s.cachedScale);
    }

    // The owner drops the cache when the content changes: the next paint renders again.
    painter.cache = {};
    painter.paint ({ 0, 0, 3, 5 }, 1.25f, true);
    EXPECT_EQ (painter.renders, 9);
}

TEST (ImageCache, OpaqueCachesAreRgbOthersStartTransparent)
{
    CachedPainter opaque;
    opaque.paint ({ 0, 0, 16, 16 }, 2.0f, true);
    EXPECT_EQ (opaque.cache.getFormat(), juce::Image::RGB);

    CachedPainter translucent;
    const auto target = translucent.paint ({ 0, 0, 16, 16 }, 2.0f, false);
    ASSERT_EQ (translucent.cache.getFormat(), juce::Image::ARGB);

    // Cache pixels the paint function never touched stay fully transparent...
    EXPECT_EQ (translucent.cache.getPixelAt (20, 20).getAlpha(), 0);
    EXPECT_EQ (translucent.cache.getPixelAt (7, 7), juce::Colours::red);   // inside 4×4 logical at ×2

    // ...and the cache lands at the target's origin in logical coordinates.
    EXPECT_EQ (target.getPixelAt (7, 7), juce::Colours::red);   // logical (3.5, 3.5) at ×2
    EXPECT_EQ (target.getPixelAt (9, 9).getAlpha(), 0);         // logical (4.5, 4.5)
}

TEST (ImageCache, DrawsNothingIntoAnEmptyClip)
{
    juce::Image cache;
    float cacheScale = 0.0f;
    juce::Image target (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (target);
    g.reduceClipRegion (juce::Rectangle<int>());

    draw::withImageCache (g, { 0, 0, 8, 8 }, true, cache, cacheScale, [] (juce::Graphics& cg) {
        cg.fillAll (juce::Colours::white);
    });

    EXPECT_EQ (target.getPixelAt (3, 3).getAlpha(), 0);
}
