#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace utf8
{
    /** True when the bytes are well-formed UTF-8 in the strict sense: every sequence
        has its shortest form, none encodes a surrogate (U+D800 to U+DFFF) or anything
        above U+10FFFF, and none is cut short by the end of the data. NUL bytes count as
        valid here. Safe on any thread.

        juce::String trusts its bytes to be UTF-8: built from anything else, some of its
        operations step past the terminating NUL. Outside bytes must pass this test
        before a juce::String is made of them.
    */
    bool isValid (const void* data, size_t size) noexcept;

    /** The bytes with every ill-formed sequence replaced by U+FFFD, one replacement per
        maximal subpart (the Unicode practice: the longest start of a sequence that
        could still have become a valid one, or else a single byte). The result passes
        isValid; valid input comes back unchanged, NUL bytes included.
        Safe on any thread.
    */
    std::string repaired (const void* data, size_t size);
}
