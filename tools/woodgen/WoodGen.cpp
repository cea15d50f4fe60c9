// velmora-woodgen: writes the wood-grain texture of the wooden side cheeks.
//
//   velmora-woodgen [--out FILE.png]   (default: resources/fx_wood.png of the source tree)
//
// The image is 480×480, 8-bit RGB, with the fibres running top to bottom and tiling
// seamlessly in both directions. It depends only on the code below (integer hashing,
// no library random generator), so the same program always writes the same pixels.
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <iostream>

namespace
{
    constexpr int size = 480;

    std::uint32_t hash (std::uint32_t x, std::uint32_t y, std::uint32_t seed)
    {
        auto h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
        return h;
    }

    float latticeValue (int x, int y, int periodX, int periodY, std::uint32_t seed)
    {
        const auto wx = (std::uint32_t) (((x % periodX) + periodX) % periodX);
        const auto wy = (std::uint32_t) (((y % periodY) + periodY) % periodY);
        return (float) (hash (wx, wy, seed) & 0xffffffu) / (float) 0x1000000;
    }

    float fade (float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

    /** Value noise on the unit torus: u, v in [0, 1), cellsX × cellsY lattice cells. */
    float valueNoise (float u, float v, int cellsX, int cellsY, std::uint32_t seed)
    {
        const auto x = u * (float) cellsX;
        const auto y = v * (float) cellsY;
        const auto x0 = (int) std::floor (x);
        const auto y0 = (int) std::floor (y);
        const auto fx = fade (x - (float) x0);
        const auto fy = fade (y - (float) y0);

        const auto a = latticeValue (x0, y0, cellsX, cellsY, seed);
        const auto b = latticeValue (x0 + 1, y0, cellsX, cellsY, seed);
        const auto c = latticeValue (x0, y0 + 1, cellsX, cellsY, seed);
        const auto d = latticeValue (x0 + 1, y0 + 1, cellsX, cellsY, seed);

        const auto top = a + (b - a) * fx;
        const auto bottom = c + (d - c) * fx;
        return top + (bottom - top) * fy;
    }

    /** Fractal sum of octaves, centred on 0 (roughly −0.5..0.5). */
    float fbm (float u, float v, int cellsX, int cellsY, int octaves, std::uint32_t seed)
    {
        float sum = 0.0f, amplitude = 0.5f, total = 0.0f;

        for (int o = 0; o < octaves; ++o)
        {
            sum += amplitude * (valueNoise (u, v, cellsX << o, cellsY << o, seed + (std::uint32_t) o * 101u) - 0.5f);
            total += amplitude;
            amplitude *= 0.5f;
        }

        return sum / total;
    }

    float smoothstep (float edge0, float edge1, float x)
    {
        const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
        return t * t * (3.0f - 2.0f * t);
    }

    juce::Colour mix (juce::Colour a, juce::Colour b, float t)
    {
        return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
    }

    juce::Image makeWood()
    {
        const juce::Colour earlywood (0xffa26a3c);   // the light, soft part of each year
        const juce::Colour latewood (0xff4f2c14);    // the dense dark band that closes it
        const juce::Colour pore (0xff2e190b);

        constexpr int rings = 19;   // across the width; a whole number keeps the tile seamless

        juce::Image image (juce::Image::RGB, size, size, false);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int py = 0; py < size; ++py)
        {
            for (int px = 0; px < size; ++px)
            {
                const auto u = (float) px / (float) size;
                const auto v = (float) py / (float) size;

                // Growth rings as vertical bands, bent gently by slow distortions of the log.
                const auto bend = 1.0f * fbm (u, v, 2, 1, 3, 11u)
                                + 0.22f * fbm (u, v, 5, 2, 2, 23u);
                const auto ring = u * (float) rings + bend * 2.6f;
                const auto t = ring - std::floor (ring);

                // Each year differs a little in width of its dark band and in depth.
                const auto year = (int) std::floor (ring);
                const auto yearIndex = (std::uint32_t) (((year % rings) + rings) % rings);
                const auto yearDepth = 0.55f + 0.45f * (float) (hash (yearIndex, 7u, 97u) & 0xffu) / 255.0f;

                // Earlywood brightens slowly, latewood darkens towards the ring's end,
                // then the next year starts with a soft but quick step.
                const auto late = smoothstep (0.5f, 0.86f, t) * (1.0f - smoothstep (0.9f, 1.0f, t)) * yearDepth;

                // A faint secondary line inside the earlywood.
                const auto inner = smoothstep (0.18f, 0.24f, t) * (1.0f - smoothstep (0.24f, 0.32f, t)) * 0.25f;

                // Fine fibres: many cells across, few along the grain.
                const auto fibre = fbm (u, v, 160, 3, 3, 37u);
                const auto fineFibre = fbm (u, v, 480, 10, 2, 41u);

                // Pores: short thin dark dashes along the grain, mostly in the earlywood.
                const auto poreNoise = valueNoise (u, v, 480, 36, 53u);
                const auto poreAmount = smoothstep (0.88f, 0.96f, poreNoise) * (1.0f - late) * 0.45f;

                // Broad, gentle light and dark regions of the plank.
                const auto figure = fbm (u, v, 3, 2, 3, 67u);

                auto colour = mix (earlywood, latewood, late * 0.8f + inner + fibre * 0.7f + 0.1f);
                colour = mix (colour, pore, poreAmount);

                const auto shade = 1.0f + figure * 0.3f + fineFibre * 0.12f;
                colour = juce::Colour::fromFloatRGBA (juce::jlimit (0.0f, 1.0f, colour.getFloatRed() * shade),
                                                      juce::jlimit (0.0f, 1.0f, colour.getFloatGreen() * shade),
                                                      juce::jlimit (0.0f, 1.0f, colour.getFloatBlue() * shade),
                                                      1.0f);
                pixels.setPixelColour (px, py, colour);
            }
        }

        return image;
    }
}

int main (int argc, char* argv[])
{
    juce::File out (VELMORA_SOURCE_DIR "/resources/fx_wood.png");

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--out" && i + 1 < argc)
            out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
        {
            std::cerr << "usage: velmora-woodgen [--out FILE.png]   (default: " << out.getFullPathName() << ")\n";
            return 2;
        }
    }

    const auto image = makeWood();

    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << out.getFullPathName() << "\n";
    return 0;
}
