/*
 * Builds the shared textures. The grain image comes from a generator with a fixed seed, so it
 * comes out the same on every run. The wood image is decoded from embedded PNG data. Each accessor
 * keeps its image in a function-local static that is built on the first call and returned by every
 * later one.
 */
#include "ui/kit/Textures.h"

#include <BinaryData.h>

#include <cmath>

juce::Image textures::makeNoise()
{
    juce::Image image (juce::Image::ARGB, 128, 128, true, juce::NativeImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    juce::Random random (0x5EEDD);

    // Row by row, column by column: this order fixes which number lands on which pixel.
    for (int y = 0; y < 128; ++y)
    {
        for (int x = 0; x < 128; ++x)
        {
            const auto r = random.nextFloat();
            // Each number picks white above 0.5 and black otherwise, with alpha growing with its
            // distance from 0.5. r = 0.75 gives white at alpha 127; r = 0.5 gives fully
            // transparent black.
            const auto base = r > 0.5f ? juce::Colours::white : juce::Colours::black;
            const auto alpha = (juce::uint8) (int) (std::abs (r - 0.5f) * 2.0f * 255.0f);
            pixels.setPixelColour (x, y, base.withAlpha (alpha));
        }
    }

    return image;
}

const juce::Image& textures::noise()
{
    // Built once on the first call; later calls return this same image.
    static const juce::Image image = makeNoise();
    return image;
}
const juce::Image& textures::wood()
{
    static const juce::Image image = juce::ImageCache::getFromMemory (BinaryData::fx_wood_png,
                                                                      BinaryData::fx_wood_pngSize);
    return image;
}
