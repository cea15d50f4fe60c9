#include "update/JsonTextCheck.h"

#include "common/SaturatingDigits.h"

#include <vector>

namespace ksupdate
{
    namespace
    {
        bool isDigit (char c) { return c >= '0' && c <= '9'; }
        bool isExponentMark (char c) { return c == 'e' || c == 'E'; }
        bool isContinuationByte (char c) { return ((unsigned char) c & 0xc0) == 0x80; }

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

        /** The characters of a string literal's text (between its quotes) as the parser
            reads them: an escape sequence is one character, \u with its four digits too. */
        juce::int64 charactersOf (const char* text, size_t size)
        {
            juce::int64 characters = 0;

            for (size_t i = 0; i < size; ++i)
            {
                if (text[i] == '\\')
                {
                    ++characters;
                    i += (i + 1 < size && text[i + 1] == 'u') ? 5 : 1;
                }
                else if (! isContinuationByte (text[i]))
                {
                    ++characters;
                }
            }

            return characters;
        }

        /** A set of bytes, for the scan's look-ups. */
        struct ByteSet
        {
            constexpr ByteSet (std::initializer_list<char> bytes)
            {
                for (const auto c : bytes)
                    holds[(unsigned char) c] = true;
            }

            constexpr bool contains (char c) const { return holds[(unsigned char) c]; }

            bool holds[256] {};
        };

        /** The bytes that end a run of plain text inside a string literal. */
        constexpr ByteSet stringStops { '"', '\'', '\\', '\0' };

        /** The bytes that may follow a backslash in JSON. */
        constexpr ByteSet jsonEscapes { '"', '\\', '/', 'b', 'f', 'n', 'r', 't', 'u' };

        /** The position of the quote that closes the string literal from i on (the byte
            after its opening quote), or size when the literal is not closed, or holds a
            NUL byte. Every escape that JSON does not define is counted in undefinedEscapes. */
        size_t endOfString (const char* text, size_t size, size_t i, char quote, int& undefinedEscapes)
        {
            for (;; ++i)
            {
                while (i < size && ! stringStops.contains (text[i]))
                    ++i;

                if (i == size || text[i] == 0)
                    return size;

                if (text[i] == quote)
                    return i;

                if (text[i] == '\\')
                {
                    if (++i == size || text[i] == 0)   // the escaped byte cannot end the literal
                        return size;

                    if (! jsonEscapes.contains (text[i]))
                        ++undefinedEscapes;
                }
            }
        }

        /** The counts of JsonLimits, kept while the scan goes through the root. Each
            function returns false once a count goes beyond its limit. */
        class Counts
        {
        public:
            explicit Counts (const JsonLimits& limitsToUse)
                : limits (limitsToUse), keysInObject ((size_t) juce::jmax (0, limitsToUse.nesting) + 1, 0)
            {
            }

            bool open()
            {
                if (depth >= limits.nesting || ++values > limits.values)
                    return false;

                keysInObject[(size_t) ++depth] = 0;
                return true;
            }

            /** True when this closed the root. */
            bool close() { return --depth == 0; }

            bool comma() { return ++values <= limits.values; }

            int keyCount() const noexcept { return keys; }

            /** A colon, which follows a key of the given number of characters. */
            bool colon (juce::int64 keyLength)
            {
                keyCharacters += keyLength;

                return ++keys <= limits.keys
                    && ++keysInObject[(size_t) depth] <= limits.keysPerObject
                    && keyCharacters <= limits.keyCharacters;
            }

        private:
            const JsonLimits& limits;
            std::vector<int> keysInObject;   // for each open array or object, by depth
            int depth = 0, values = 0, keys = 0;
            juce::int64 keyCharacters = 0;
        };
    }

    size_t checkJsonText (const char* text, size_t size, const JsonLimits& limits, std::string* saturated,
                          JsonTextShape* shape)
    {
        constexpr auto maxInteger = (juce::uint64) std::numeric_limits<juce::int64>::max();
        constexpr juce::uint64 maxExponent = 99999999;

        size_t i = 0;

        while (i < size && isAsciiWhitespace (text[i]))
            ++i;

        if (i == size || (text[i] != '{' && text[i] != '['))
            return 0;

        Counts counts (limits);
        size_t rootEnd = 0;
        size_t copied = 0;   // the bytes before this are in saturated
        size_t stringStart = 0, stringEnd = 0;   // the text of the last string literal
        int undefinedEscapes = 0;

        for (; i < size && rootEnd == 0; ++i)
        {
            const auto c = text[i];

            if (c == 0)
                return 0;

            if (c == '"' || c == '\'')
            {
                stringStart = i + 1;
                stringEnd = i = endOfString (text, size, stringStart, c, undefinedEscapes);

                if (i == size)
                    return 0;
            }
            else if (c == '{' || c == '[')
            {
                if (! counts.open())
                    return 0;
            }
            else if (c == '}' || c == ']')
            {
                if (counts.close())
                    rootEnd = i + 1;
            }
            else if (c == ',')
            {
                if (! counts.comma())
                    return 0;
            }
            else if (c == ':')
            {
                if (! counts.colon (charactersOf (text + stringStart, stringEnd - stringStart)))
                    return 0;
            }
            else if (c == '-' && ! isExponentMark (text[i - 1]))
            {
                auto next = i + 1;

                while (next < size && isAsciiWhitespace (text[next]))
                    ++next;

                if (next == size || ! isDigit (text[next]))
                    return 0;
            }
            else if (isDigit (c) && ! isDigit (text[i - 1]))
            {
                const auto previous = text[i - 1];

                if (previous == '.')
                    continue;   // fraction digits: the parser keeps only the first few

                const bool exponent = isExponentMark (previous)
                                   || ((previous == '+' || previous == '-') && isExponentMark (text[i - 2]));
                const auto limit = exponent ? maxExponent : maxInteger;
                const auto start = i;

                if (readDigits (text, size, i, limit) > limit)
                {
                    if (saturated == nullptr)
                        return 0;

                    saturated->append (text + copied, start - copied);
                    saturated->append (std::to_string (limit));
                    copied = i;
                }

                --i;   // the loop steps past the last digit
            }
        }

        if (rootEnd == 0)
            return 0;

        if (saturated != nullptr && copied > 0)
            saturated->append (text + copied, rootEnd - copied);

        if (shape != nullptr)
            *shape = { counts.keyCount(), undefinedEscapes };

        return rootEnd;
    }
}
