#include "common/Utf8.h"

#include <cstring>

namespace utf8
{
    bool isValid (const void* data, size_t size) noexcept
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);
        size_t i = 0;

        while (i < size)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The allowed range of the second byte narrows for the leads whose shortest
            // forms, surrogates or upper limit depend on it (Unicode, table 3-7).
            size_t length = 0;
            juce::uint8 low = 0x80, high = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)
            {
                length = 2;
            }
            else if (lead == 0xe0)
            {
                length = 3;
                low = 0xa0;
            }
            else if (lead >= 0xe1 && lead <= 0xec)
            {
                length = 3;
            }
            else if (lead == 0xed)
            {
                length = 3;
                high = 0x9f;
            }
            else if (lead >= 0xee && lead <= 0xef)
            {
                length = 3;
            }
            else if (lead == 0xf0)
            {
                length = 4;
                low = 0x90;
            }
            else if (lead >= 0xf1 && lead <= 0xf3)
            {
                length = 4;
            }
            else if (lead == 0xf4)
            {
                length = 4;
                high = 0x8f;
            }
            else
            {
                return false;
            }

            if (size - i < length)
                return false;

            if (bytes[i + 1] < low || bytes[i + 1] > high)
                return false;

            for (size_t k = 2; k < length; ++k)
                if ((bytes[i + k] & 0xc0) != 0x80)
                    return false;

            i += length;
        }

        return true;
    }
}
