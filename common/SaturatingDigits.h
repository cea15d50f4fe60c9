#pragma once

#include <juce_core/juce_core.h>

namespace digits
{
    /** value * 10 + digit, or limit when that would exceed limit (where the arithmetic
        itself would also overflow). Reading a run of decimal digits through this gives
        its value, saturated at limit; a value that reached limit stays there.
        Safe on any thread.
    */
    constexpr juce::uint64 appendSaturated (juce::uint64 value, juce::uint64 digit, juce::uint64 limit) noexcept
    {
        return (digit > limit || value > (limit - digit) / 10) ? limit : value * 10 + digit;
    }
}
