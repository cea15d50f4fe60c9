#include "update/SafeJson.h"

#include "common/SaturatingDigits.h"
#include "common/Utf8.h"
#include "update/JsonTextCheck.h"
#include "update/UpdateFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ksupdate
{
    namespace
    {
        /** A text's integer value as var reads it (leading blanks, an optional minus,
            then the digits that follow), saturated at the ends of the 64-bit range
            where var's conversion would wrap around or overflow. */
        juce::int64 textIntValue (const juce::String& text)
        {
            constexpr auto maxMagnitude = (juce::uint64) std::numeric_limits<juce::int64>::max() + 1;

            auto p = text.getCharPointer().findEndOfWhitespace();
            const bool negative = *p == '-';

            if (negative)
                ++p;

            juce::uint64 magnitude = 0;

            for (; ! p.isEmpty() && *p >= '0' && *p <= '9'; ++p)
                magnitude = digits::appendSaturated (magnitude, (juce::uint64) (*p - '0'), maxMagnitude);

            if (negative)
                return magnitude == maxMagnitude ? std::numeric_limits<juce::int64>::min() : -(juce::int64) magnitude;

            return magnitude >= maxMagnitude ? std::numeric_limits<juce::int64>::max() : (juce::int64) magnitude;
        }

        bool isUtf16Bom (const juce::uint8* bytes, size_t size, bool& bigEndian)
        {
            if (size < 2)
                return false;

            bigEndian = bytes[0] == 0xfe && bytes[1] == 0xff;
            return bigEndian || (bytes[0] == 0xff && bytes[1] == 0xfe);
        }

        /** Writes the character as UTF-8 at out, and returns the end of what it wrote. */
        char* writeUtf8 (char* out, juce::uint32 c)
        {
            if (c < 0x80)
            {
                *out = (char) c;
                return out + 1;
            }

            const size_t length = c < 0x800 ? 2 : (c < 0x10000 ? 3 : 4);
            const juce::uint8 leads[] = { 0, 0, 0xc0, 0xe0, 0xf0 };

            for (auto k = length; --k > 0;)
            {
                out[k] = (char) (0x80 | (c & 0x3f));
                c >>= 6;
            }

            out[0] = (char) (leads[length] | c);
            return out + length;
        }

        /** UTF-16 code units to UTF-8 bytes. Strictly, false for an odd size or a lone
            surrogate; leniently, each of those becomes U+FFFD.
        */
        bool utf16ToUtf8 (const juce::uint8* bytes, size_t size, bool bigEndian, bool lenient, std::string& out)
        {
            const bool oddLastByte = size % 2 != 0;

            if (oddLastByte)
            {
                if (! lenient)
                    return false;

                --size;
            }

            // Each code unit makes at most three bytes (a pair makes four), the odd byte three.
            out.resize (size / 2 * 3 + 3);
            auto* end = out.data();

            auto unitAt = [&] (size_t i) {
                return bigEndian ? (juce::uint32) ((bytes[i] << 8) | bytes[i + 1])
                                 : (juce::uint32) ((bytes[i + 1] << 8) | bytes[i]);
            };

            for (size_t i = 0; i < size; i += 2)
            {
                auto c = unitAt (i);

                if (c >= 0xd800 && c <= 0xdfff)
                {
                    const auto low = (c <= 0xdbff && i + 3 < size) ? unitAt (i + 2) : 0;

                    if (low >= 0xdc00 && low <= 0xdfff)
                    {
                        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                        i += 2;
                    }
                    else if (lenient)
                    {
                        c = 0xfffd;
                    }
                    else
                    {
                        return false;
                    }
                }

                end = writeUtf8 (end, c);
            }

            if (oddLastByte)
                end = writeUtf8 (end, 0xfffd);

            out.resize ((size_t) (end - out.data()));
            return true;
        }

        /** How bytes are read: strictly (parseJsonBytes), strictly with nothing but
            blanks after the root (parseWholeJsonFileData), or leniently
            (parseLenientJsonFileData). */
        enum class Reading
        {
            strict,
            whole,
            lenient
        };

        bool isBlank (char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        }

        /** The text of the root that JUCE's parser may read, out of UTF-8 bytes; empty
            when they are refused. shape, when given, receives what the scan saw of it. */
        juce::String checkedRoot (const char* text, size_t size, const JsonLimits& limits, Reading reading,
                                  JsonTextShape* shape = nullptr)
        {
            const bool lenient = reading == Reading::lenient;
            // The parser's time grows with the text's length too: it is never handed more
            // than a file may hold, even when decoding or repairing made the text longer.
            constexpr auto maxSize = (size_t) maxJsonFileSize;

            if (size == 0 || text == nullptr || size > maxSize)
                return {};

            std::string repaired;

            if (! lenient)
            {
                // A NUL would end the juce::String early and hide whatever follows it: the
                // strict reading wants text that is whole, up to its last byte.
                if (std::memchr (text, 0, size) != nullptr || ! utf8::isValid (text, size))
                    return {};
            }
            else if (! utf8::isValid (text, size))
            {
                repaired = utf8::repaired (text, size);
                text = repaired.data();
                size = repaired.size();
            }

            std::string saturated;
            JsonTextShape seen;
            const auto rootLength = checkJsonText (text, size, limits, lenient ? &saturated : nullptr, &seen);

            if (rootLength == 0)
                return {};

            // A text read whole means to the parser what it means in JSON: it has nothing
            // after its root, and no escape that the parser reads as it likes.
            if (reading == Reading::whole
                && (seen.undefinedEscapes > 0 || ! std::all_of (text + rootLength, text + size, isBlank)))
                return {};

            if (shape != nullptr)
                *shape = seen;

            if (! saturated.empty())
                text = saturated.data();

            size = saturated.empty() ? rootLength : saturated.size();

            if (size > maxSize)
                return {};

            return juce::String::fromUTF8 (text, (int) size);
        }

        /** checkedRoot, after a UTF-8 byte-order mark is skipped or UTF-16 decoded. */
        juce::String checkedFileRoot (const void* data, size_t size, const JsonLimits& limits, Reading reading,
                                      JsonTextShape* shape = nullptr)
        {
            const auto* bytes = static_cast<const juce::uint8*> (data);

            if (bytes == nullptr)
                return {};

            bool bigEndian = false;

            if (isUtf16Bom (bytes, size, bigEndian))
            {
                std::string utf8;

                if (! utf16ToUtf8 (bytes + 2, size - 2, bigEndian, reading == Reading::lenient, utf8))
                    return {};

                return checkedRoot (utf8.data(), utf8.size(), limits, reading, shape);
            }

            if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
                return checkedRoot (reinterpret_cast<const char*> (bytes + 3), size - 3, limits, reading, shape);

            return checkedRoot (reinterpret_cast<const char*> (bytes), size, limits, reading, shape);
        }

        /** Parses a checked root. The copies that the checks made are gone by now: with a
            text of megabytes, their memory held on through the parse would slow the
            parser's own copying several times over. */
        juce::var parseRoot (const juce::String& root)
        {
            return root.isEmpty() ? juce::var() : juce::JSON::parse (root);
        }

        /** The number of properties of all the objects in a parsed value. */
        int propertiesIn (const juce::var& value)
        {
            int count = 0;

            if (auto* object = value.getDynamicObject())
                for (const auto& property : object->getProperties())
                    count += 1 + propertiesIn (property.value);
            else if (auto* array = value.getArray())
                for (const auto& element : *array)
                    count += propertiesIn (element);

            return count;
        }
    }

    juce::var parseJsonBytes (const void* data, size_t size, const JsonLimits& limits)
    {
        return parseRoot (checkedRoot (static_cast<const char*> (data), size, limits, Reading::strict));
    }

    juce::var parseJsonFileData (const void* data, size_t size, const JsonLimits& limits)
    {
        return parseRoot (checkedFileRoot (data, size, limits, Reading::strict));
    }

    juce::var parseWholeJsonFileData (const void* data, size_t size, const JsonLimits& limits)
    {
        JsonTextShape shape;
        const auto root = parseRoot (checkedFileRoot (data, size, limits, Reading::whole, &shape));

        // The parser keeps one value of a key that an object repeats: the others' keys are
        // missing from what it made.
        return propertiesIn (root) == shape.keys ? root : juce::var();
    }

    juce::var parseLenientJsonFileData (const void* data, size_t size, const JsonLimits& limits)
    {
        return parseRoot (checkedFileRoot (data, size, limits, Reading::lenient));
    }

    juce::var parseJsonText (const juce::String& text, const JsonLimits& limits)
    {
        // The string's own bytes, up to its terminating NUL: they are tested like any
        // other, since a juce::String may have been built from bytes that are no UTF-8.
        const auto* utf8 = text.toRawUTF8();
        return parseJsonBytes (utf8, std::strlen (utf8), limits);
    }

    juce::String jsonText (const juce::var& value)
    {
        if (value.isObject() || value.isArray() || value.isMethod() || value.isBinaryData())
            return {};

        return value.toString();
    }

    juce::int64 jsonInt64 (const juce::var& value)
    {
        if (value.isString())
            return textIntValue (value.toString());

        if (value.isDouble())
        {
            const auto d = static_cast<double> (value);

            if (std::isnan (d))
                return 0;

            // 2^63 is exactly representable; anything at or beyond it saturates.
            constexpr double limit = 9223372036854775808.0;

            if (d >= limit)
                return std::numeric_limits<juce::int64>::max();

            if (d < -limit)
                return std::numeric_limits<juce::int64>::min();

            return (juce::int64) d;
        }

        return static_cast<juce::int64> (value);
    }

    int jsonInt (const juce::var& value)
    {
        if (value.isDouble() || value.isInt64() || value.isString())
            return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                       (juce::int64) std::numeric_limits<int>::max(),
                                       jsonInt64 (value));

        return static_cast<int> (value);
    }

    bool jsonBool (const juce::var& value)
    {
        if (value.isString())
            return textIntValue (value.toString()) != 0 || value.toString().trim().equalsIgnoreCase ("true");

        return static_cast<bool> (value);
    }
}
