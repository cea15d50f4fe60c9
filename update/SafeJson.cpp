#include "update/SafeJson.h"

#include <cmath>

namespace ksupdate
{
    namespace
    {
        /** True when no array or object of the text (outside string literals) opens
            deeper than the limit. Quotes are handled as JUCE's parser handles them, so
            for every prefix that parser accepts, this depth is the parser's recursion.
        */
        bool nestingWithinLimit (const juce::String& text, int limit)
        {
            int depth = 0;
            juce::juce_wchar quote = 0;

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                if (quote != 0)
                {
                    if (c == '\\')
                    {
                        if (p.isEmpty())
                            break;

                        ++p;
                    }
                    else if (c == quote)
                    {
                        quote = 0;
                    }
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '{' || c == '[')
                {
                    if (++depth > limit)
                        return false;
                }
                else if (c == '}' || c == ']')
                {
                    --depth;
                }
            }

            return true;
        }
    }

    juce::var parseJsonText (const juce::String& text, int maxNesting)
    {
        if (! nestingWithinLimit (text, maxNesting))
            return {};

        return juce::JSON::parse (text);
    }

    juce::String jsonText (const juce::var& value)
    {
        if (value.isObject() || value.isArray() || value.isMethod() || value.isBinaryData())
            return {};

        return value.toString();
    }

    juce::int64 jsonInt64 (const juce::var& value)
    {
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
        if (value.isDouble() || value.isInt64())
            return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                       (juce::int64) std::numeric_limits<int>::max(),
                                       jsonInt64 (value));

        return static_cast<int> (value);
    }
}
