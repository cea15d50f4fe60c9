#include "update/SafeJson.h"

#include "common/SaturatingDigits.h"
#include "common/Utf8.h"

#include <cmath>
#include <cstring>

namespace ksupdate
{
    namespace
    {
        bool isDigit (char c) { return c >= '0' && c <= '9'; }
        bool isExponentMark (char c) { return c == 'e' || c == 'E'; }

        bool isAsciiWhitespace (char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        }

        /** The value of the digits from i on, leading zeros skipped, or limit + 1 when it
            exceeds the limit; i is left after the digits. */
        juce::uint64 readDigits (const char* text, size_t size, size_t& i, juce::uint64 limit)
        {
            juce::uint64 value = 0;

            for (; i < size && isDigit (text[i]); ++i)
                value = digits::appendSaturated (value, (juce::uint64) (text[i] - '0'), limit + 1);

            return value;
        }

        /** True when JUCE's parser can read the text without stepping outside what its
            code handles. It is read byte by byte: every byte that matters here is ASCII,
            and no byte of a multi-byte UTF-8 sequence is. Outside string literals (whose
            quotes and escapes are followed as the parser follows them):
            - no array or object opens deeper than maxNesting, so the parser's recursion
              stays bounded;
            - a minus sign is followed by a digit;
            - every run of digits that the parser reads as an integer stays within the
              64-bit range, every exponent below 10^8: the parser's own arithmetic
              overflows otherwise.
            Without saturated, a number beyond these limits refuses the text. With it,
            the text is accepted and saturated receives it with every such run of digits
            replaced by the largest one allowed (it stays empty when nothing needed
            replacing). Texts refused here are either no JSON or, when not saturating,
            JSON with numbers no update file holds.
        */
        bool isSafeForParser (const char* text, size_t size, int maxNesting, std::string* saturated)
        {
            constexpr auto maxInteger = (juce::uint64) std::numeric_limits<juce::int64>::max();
            constexpr juce::uint64 maxExponent = 99999999;

            int depth = 0;
            char quote = 0;
            size_t copied = 0;   // the bytes before this are in saturated

            for (size_t i = 0; i < size; ++i)
            {
                const auto c = text[i];

                if (quote != 0)
                {
                    if (c == '\\')
                        ++i;   // the escaped byte cannot end the literal
                    else if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '{' || c == '[')
                {
                    if (++depth > maxNesting)
                        return false;
                }
                else if (c == '}' || c == ']')
                {
                    depth = juce::jmax (0, depth - 1);
                }
                else if (c == '-' && ! (i > 0 && isExponentMark (text[i - 1])))
                {
                    auto next = i + 1;

                    while (next < size && isAsciiWhitespace (text[next]))
                        ++next;

                    if (next == size || ! isDigit (text[next]))
                        return false;
                }
                else if (isDigit (c) && ! (i > 0 && isDigit (text[i - 1])))
                {
                    const auto previous = i > 0 ? text[i - 1] : ' ';
                    const auto beforeThat = i > 1 ? text[i - 2] : ' ';

                    if (previous == '.')
                        continue;   // fraction digits: the parser keeps only the first few

                    const bool exponent = isExponentMark (previous)
                                       || ((previous == '+' || previous == '-') && isExponentMark (beforeThat));
                    const auto limit = exponent ? maxExponent : maxInteger;
                    const auto start = i;

                    if (readDigits (text, size, i, limit) > limit)
                    {
                        if (saturated == nullptr)
                            return false;

                        saturated->append (text + copied, start - copied);
                        saturated->append (std::to_string (limit));
                        copied = i;
                    }

                    --i;   // the loop steps past the last digit
                }
            }

            if (saturated != nullptr && copied > 0)
                saturated->append (text + copied, size - copied);

            return true;
        }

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

        /** UTF-16 code units to UTF-8 bytes. Strictly, false for an odd size or a lone
            surrogate; leniently, each of those becomes U+FFFD.
        */
        bool utf16ToUtf8 (const juce::uint8* bytes, size_t size, bool bigEndian, bool lenient, juce::MemoryOutputStream& out)
        {
            const bool oddLastByte = size % 2 != 0;

            if (oddLastByte)
            {
                if (! lenient)
                    return false;

                --size;
            }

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

                out.appendUTF8Char ((juce::juce_wchar) c);
            }

            if (oddLastByte)
                out.appendUTF8Char (0xfffd);

            return true;
        }

        /** Checks and parses UTF-8 bytes; see parseJsonBytes and parseLenientJsonFileData. */
        juce::var parseChecked (const char* text, size_t size, int maxNesting, bool lenient)
        {
            if (size == 0 || text == nullptr || size > (size_t) std::numeric_limits<int>::max())
                return {};

            // A NUL would end the juce::String early and hide whatever follows it.
            if (std::memchr (text, 0, size) != nullptr)
                return {};

            std::string repaired;

            if (! utf8::isValid (text, size))
            {
                if (! lenient)
                    return {};

                repaired = utf8::repaired (text, size);
                text = repaired.data();
                size = repaired.size();
            }

            std::string saturated;

            if (! isSafeForParser (text, size, maxNesting, lenient ? &saturated : nullptr))
                return {};

            if (! saturated.empty())
            {
                text = saturated.data();
                size = saturated.size();
            }

            if (size > (size_t) std::numeric_limits<int>::max())
                return {};

            return juce::JSON::parse (juce::String::fromUTF8 (text, (int) size));
        }

        /** Strips a UTF-8 byte-order mark, or decodes UTF-16 after its mark, then parses. */
        juce::var parseFileData (const void* data, size_t size, int maxNesting, bool lenient)
        {
            const auto* bytes = static_cast<const juce::uint8*> (data);

            if (bytes == nullptr)
                return {};

            bool bigEndian = false;

            if (isUtf16Bom (bytes, size, bigEndian))
            {
                juce::MemoryOutputStream utf8;

                if (! utf16ToUtf8 (bytes + 2, size - 2, bigEndian, lenient, utf8))
                    return {};

                return parseChecked (static_cast<const char*> (utf8.getData()), utf8.getDataSize(), maxNesting, lenient);
            }

            if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
                return parseChecked (reinterpret_cast<const char*> (bytes + 3), size - 3, maxNesting, lenient);

            return parseChecked (reinterpret_cast<const char*> (bytes), size, maxNesting, lenient);
        }
    }

    juce::var parseJsonBytes (const void* data, size_t size, int maxNesting)
    {
        return parseChecked (static_cast<const char*> (data), size, maxNesting, false);
    }

    juce::var parseJsonFileData (const void* data, size_t size, int maxNesting)
    {
        return parseFileData (data, size, maxNesting, false);
    }

    juce::var parseLenientJsonFileData (const void* data, size_t size, int maxNesting)
    {
        return parseFileData (data, size, maxNesting, true);
    }

    juce::var parseJsonText (const juce::String& text, int maxNesting)
    {
        // The string's own bytes, up to its terminating NUL: they are tested like any
        // other, since a juce::String may have been built from bytes that are no UTF-8.
        const auto* utf8 = text.toRawUTF8();
        return parseJsonBytes (utf8, std::strlen (utf8), maxNesting);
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
