/*
 * Checks the shared textures. noise must be one cached 128×128 ARGB image whose pixels follow a
 * seeded generator row by row, and wood must decode to an opaque, brown 480×480 image. Each
 * embedded resource must also equal its file under the source tree's resources folder byte for
 * byte. rawPixel reads stored pixel data directly so it can be compared with expectedNoisePixel,
 * which recomputes the premultiplied value.
 */
#include <gtest/gtest.h>

#include "ui/kit/Textures.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    juce::PixelARGB rawPixel (const juce::Image& image, int x, int y)
    {
        // Reads the stored, premultiplied pixel, not the colour getPixelAt would return, so it can
        // be compared with getPixelARGB below.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
    }

    /** What the seeded generator's nth number (0-based) must become, premultiplied. */
    juce::PixelARGB expectedNoisePixel (int index)
    {
        // Replays the generator from its first number on every call and keeps the index-th float,
        // so pixel (x, y) is index y · 128 + x.
        juce::Random random (0x5EEDD);
        float r = 0.0f;
        for (int i = 0; i <= index; ++i)
            r = random.nextFloat();

        // Alpha is the distance from 0.5 scaled to 255 and truncated: r = 0.75 gives 127 on white,
        // r = 0.25 gives 127 on black, and r = 0.5 gives alpha 0.
        const auto alpha = (juce::uint8) (int) (std::abs (r - 0.5f) * 2.0f * 255.0f);
        return (r > 0.5f ? juce::Colours::white : juce::Colours::black).withAlpha (alpha).getPixelARGB();
    }
}

TEST (Textures, NoiseIsSharedAndFilledRowByRowFromTheSeededGenerator)
{
    const auto& first = textures::noise();
    const auto& second = textures::noise();

    // Both calls must return the very same object, not just equal images.
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (first, second);   // the same pixel data, not a copy
    ASSERT_EQ (first.getWidth(), 128);
    ASSERT_EQ (first.getHeight(), 128);
    EXPECT_EQ (first.getFormat(), juce::Image::ARGB);

    struct Case
    {
        int x, y;
    };
    // Corners, the wrap from x 127 on row 0 to row 1, and an interior point.
    const Case cases[] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 127, 0 }, { 0, 1 }, { 5, 3 }, { 127, 127 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        const auto expected = expectedNoisePixel (c.y * 128 + c.x);
        const auto actual = rawPixel (first, c.x, c.y);
        EXPECT_EQ (actual.getNativeARGB(), expected.getNativeARGB());
    }

    // A fresh generation gives the same pixels.
    const auto again = textures::makeNoise();
    // makeNoise is compared at one interior pixel with the cached image.
    EXPECT_EQ (rawPixel (again, 77, 91).getNativeARGB(), rawPixel (first, 77, 91).getNativeARGB());
}

TEST (Textures, WoodDecodesToTheEmbeddedOpaqueTexture)
{
    const auto& wood = textures::wood();

    ASSERT_TRUE (wood.isValid());
    // Repeated calls return the same object.
    EXPECT_EQ (&wood, &textures::wood());
    EXPECT_EQ (wood.getWidth(), 480);
    EXPECT_EQ (wood.getHeight(), 480);
    // The texture must be opaque, without an alpha channel.
    EXPECT_FALSE (wood.hasAlphaChannel());

    // Brown: red over green over blue, everywhere we look.
    for (auto [x, y] : { std::pair { 0, 0 }, { 240, 240 }, { 479, 479 }, { 100, 400 } })
    {
        const auto c = wood.getPixelAt (x, y);
        EXPECT_GT (c.getRed(), c.getGreen());
        EXPECT_GT (c.getGreen(), c.getBlue());
    }
}

TEST (Textures, EmbeddedDataIsReachableByIdentifier)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size;
    };
    const Case cases[] = {
        { "Oswald.ttf", BinaryData::Oswald_ttf, BinaryData::Oswald_ttfSize },
        { "BebasNeue.ttf", BinaryData::BebasNeue_ttf, BinaryData::BebasNeue_ttfSize },
        { "Righteous.ttf", BinaryData::Righteous_ttf, BinaryData::Righteous_ttfSize },
        { "SpaceMonoBold.ttf", BinaryData::SpaceMonoBold_ttf, BinaryData::SpaceMonoBold_ttfSize },
        { "SpaceMono.ttf", BinaryData::SpaceMono_ttf, BinaryData::SpaceMono_ttfSize },
        { "fx_wood.png", BinaryData::fx_wood_png, BinaryData::fx_wood_pngSize },
    };

    // The embedded copies are compared with the files in the resources folder under the directory
    // VELMORA_SOURCE_DIR names.
    const auto sourceDir = juce::File (VELMORA_SOURCE_DIR).getChildFile ("resources");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock onDisk;
        // ASSERT ends the whole test at the first file that cannot be read.
        ASSERT_TRUE (sourceDir.getChildFile (c.name).loadFileAsData (onDisk));
        EXPECT_EQ (juce::MemoryBlock (c.data, (size_t) c.size), onDisk);
    }
}
