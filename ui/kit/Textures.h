#pragma once

#include <juce_graphics/juce_graphics.h>

/** Process-wide textures, created on first use (thread-safe). */
namespace textures
{
    /** Generates the 128×128 grain image from a generator seeded with 0x5EEDD. */
    juce::Image makeNoise();

    /** The shared noise image (built once by makeNoise). */
    const juce::Image& noise();

    /** The shared wood image decoded from the embedded PNG; null if it cannot be decoded. */
    const juce::Image& wood();
}
