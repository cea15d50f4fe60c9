/*
 * Validates and repairs UTF-8 by walking the bytes one sequence at a time through sequenceAt.
 * sequenceAt gives the length of a well-formed sequence, or zero together with the length of the
 * maximal subpart. isValid stops at the first zero. repaired copies good sequences and writes one
 * U+FFFD for each bad subpart.
 */
#include "common/Utf8.h"

namespace utf8
{
    namespace
    {
        /** The length of the well-formed sequence at i, or 0 when there is none; then
            subpart is the length of its maximal subpart (at least 1).
        */
        size_t sequenceAt (const juce::uint8* bytes, size_t size, size_t i, size_t& subpart) noexcept
        {
            const auto lead = bytes[i];
            subpart = 1;

            if (lead < 0x80)
                return 1;

            // The allowed range of the second byte narrows for the leads whose shortest
            // forms, surrogates or upper limit depend on it (Unicode, table 3-7).
            size_t length = 0;
            juce::uint8 low = 0x80, high = 0xbf;

            // 0xc0 and 0xc1 could only start overlong forms of ASCII, and leads from 0xf5 up would
            // pass U+10FFFF, so they fall into the else branch together with bare continuation
            // bytes.
            if (lead >= 0xc2 && lead <= 0xdf)
            {
                length = 2;
            }
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                length = 3;
                // After 0xe0 the second byte must be at least 0xa0, since e0 80 80 would be an
                // overlong U+0000. After 0xed it may be at most 0x9f, which keeps out the
                // surrogates.
                low = lead == 0xe0 ? 0xa0 : 0x80;
                high = lead == 0xed ? 0x9f : 0xbf;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                length = 4;
                // 0xf0 needs 0x90 or more so that nothing below U+10000 takes four bytes. 0xf4
                // stops at 0x8f so that nothing passes U+10FFFF.
                low = lead == 0xf0 ? 0x90 : 0x80;
                high = lead == 0xf4 ? 0x8f : 0xbf;
            }
            else
            {
                return 0;
            }

            for (size_t k = 1; k < length; ++k)
            {
                if (i + k >= size)
                    return 0;

                const auto byte = bytes[i + k];

                if (k == 1 ? (byte < low || byte > high) : (byte & 0xc0) != 0x80)
                    return 0;

                // Example: e2 82 41 accepts 82 (subpart 2), then rejects 41 and returns 0.
                // repaired writes one U+FFFD, skips two bytes, and then reads 41 as 'A'.
                subpart = k + 1;
            }

            return length;
        }
    }

    bool isValid (const void* data, size_t size) noexcept
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);
        size_t subpart = 0;

        for (size_t i = 0; i < size;)
        {
            const auto length = sequenceAt (bytes, size, i, subpart);

            if (length == 0)
                return false;

            i += length;
        }

        return true;
    }

    std::string repaired (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);
        std::string out;
        out.reserve (size);
        size_t subpart = 0;

        for (size_t i = 0; i < size;)
        {
            const auto length = sequenceAt (bytes, size, i, subpart);

            if (length > 0)
            {
                out.append (reinterpret_cast<const char*> (bytes + i), length);
                i += length;
            }
            else
            {
                // ef bf bd is the UTF-8 form of U+FFFD.
                out.append ("\xef\xbf\xbd");
                // subpart is at least 1, so the loop always moves forward.
                i += subpart;
            }
        }

        return out;
    }
}
