#include "update/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace ksupdate
{
    namespace
    {
        // What JUCE's parser reads exactly (JSONParser::parseNumber and
        // CharacterFunctions::readDoubleValue): the digits before the point are first
        // read into an int64; at most 18 significant digits are kept, where every digit
        // after the point counts (leading zeros too) and leading zeros before it do not;
        // a written exponent below -308 reads as 0, one above 309 as an infinity.
        constexpr int maxSignificantDigits = 18;
        constexpr int lowestExponent = -308;

        /** A number's shortest digits (no trailing zeros) and the power of ten of the first. */
        struct Decimal
        {
            std::string digits;
            int exponent = 0;
        };

        /** The shortest decimal that reads back as d, which is finite and above 0. */
        Decimal shortestDecimal (double d)
        {
            char text[32];
            const auto end = std::to_chars (text, text + sizeof (text), d, std::chars_format::scientific).ptr;

            // d[.ddd]e±dd
            Decimal decimal;
            const char* p = text;

            for (; *p != 'e'; ++p)
                if (*p != '.')
                    decimal.digits += *p;

            std::from_chars (p + (p[1] == '+' ? 2 : 1), end, decimal.exponent);
            return decimal;
        }

        /** The digits with the point placed: "123.45", "120.0", "0.00123"; empty when
            the parser would not read all of them (too many integer digits for an int64
            or for the 18-digit budget, or too many after the point). */
        std::string fixedText (const Decimal& decimal)
        {
            const auto& digits = decimal.digits;
            const auto count = (int) digits.size();
            const auto e = decimal.exponent;

            if (e >= count - 1)
                return e < maxSignificantDigits ? digits + std::string ((size_t) (e + 1 - count), '0') + ".0" : std::string();

            if (e >= 0)
                return digits.substr (0, (size_t) e + 1) + "." + digits.substr ((size_t) e + 1);

            const auto zeros = -e - 1;
            return zeros + count <= maxSignificantDigits ? "0." + std::string ((size_t) zeros, '0') + digits : std::string();
        }

        /** "1.2345e-7", "5e300"; for a subnormal, whose exponent lies below what the
            parser reads, the digits move behind zeros at the lowest exponent:
            "0.0000000000000005e-308". Zeros and digits fit the budget: a subnormal of
            the power of ten e has at most e + 325 digits (its spacing is 4.9e-324), so
            they number at most 16. */
        std::string scientificText (const Decimal& decimal)
        {
            const auto& digits = decimal.digits;

            if (decimal.exponent < lowestExponent)
            {
                const auto zeros = lowestExponent - 1 - decimal.exponent;
                jassert (zeros + (int) digits.size() <= maxSignificantDigits);
                return "0." + std::string ((size_t) zeros, '0') + digits + "e" + std::to_string (lowestExponent);
            }

            const auto mantissa = digits.size() > 1 ? digits.substr (0, 1) + "." + digits.substr (1) : digits;
            return mantissa + "e" + std::to_string (decimal.exponent);
        }

        /** A number with a fraction as a text that the parser reads back as the same
            double: the shorter of the fixed and the scientific form (the fixed one when
            it is no longer without its ".0", so 100.0 stays as it is and 1e3 too), with a
            sign for -0.0 too; an infinity as 1e999. NaN, which no JSON text reads as, is
            written as null. */
        std::string doubleText (double d)
        {
            if (std::isnan (d))
                return "null";

            const std::string sign = std::signbit (d) ? "-" : "";
            d = std::abs (d);

            if (std::isinf (d))
                return sign + "1e999";

            if (d == 0)
                return sign + "0.0";

            const auto decimal = shortestDecimal (d);
            const auto fixed = fixedText (decimal);
            const auto scientific = scientificText (decimal);
            const bool whole = decimal.exponent >= (int) decimal.digits.size() - 1;   // fixed ends in ".0"

            return sign + (! fixed.empty() && fixed.size() - (whole ? 2 : 0) <= scientific.size() ? fixed : scientific);
        }

        void writeAscii (juce::OutputStream& out, const std::string& text)
        {
            out.write (text.data(), text.size());
        }

        void writeEscape (juce::OutputStream& out, juce::juce_wchar c)
        {
            out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        }

        /** A text in quotes. Only what must be escaped is: a quote, a backslash, and a
            lone surrogate code unit (which UTF-8 cannot hold). In the multi-line layout,
            for people to read, control characters are escaped too; in the one-line
            layout they stay as they are, which JUCE's parser reads, so a text is never
            longer there than in the JSON it was read from (where a quote inside a
            single-quoted text stood alone, it now takes two bytes).
        */
        void writeText (juce::OutputStream& out, const juce::String& text, JsonLayout layout)
        {
            const bool escapeControls = layout == JsonLayout::multiLine;
            out << '"';

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();
                const bool control = c < 0x20 || c == 0x7f;

                if (c == '"' || c == '\\')
                {
                    out << '\\' << (char) c;
                }
                else if (control && escapeControls)
                {
                    switch (c)
                    {
                        case '\b': out << "\\b"; break;
                        case '\f': out << "\\f"; break;
                        case '\t': out << "\\t"; break;
                        case '\r': out << "\\r"; break;
                        case '\n': out << "\\n"; break;
                        default: writeEscape (out, c); break;
                    }
                }
                else if (c >= 0xd800 && c <= 0xdfff)
                {
                    writeEscape (out, c);
                }
                else if (c > 0x10ffff)
                {
                    writeEscape (out, 0xfffd);
                }
                else
                {
                    char bytes[4];
                    juce::CharPointer_UTF8 utf8 (bytes);
                    utf8.write (c);
                    out.write (bytes, (size_t) juce::CharPointer_UTF8::getBytesRequiredFor (c));
                }
            }

            out << '"';
        }

        /** In the multi-line layout, a line end and the next line's indent. */
        void startLine (juce::OutputStream& out, JsonLayout layout, int indent)
        {
            if (layout == JsonLayout::multiLine)
            {
                out << "\r\n";
                out.writeRepeatedByte (' ', (size_t) indent);
            }
        }

        void writeValue (juce::OutputStream& out, const juce::var& value, JsonLayout layout, int indent)
        {
            constexpr int indentStep = 2;

            if (value.isString())
            {
                writeText (out, value.toString(), layout);
            }
            else if (value.isBool())
            {
                out << (static_cast<bool> (value) ? "true" : "false");
            }
            else if (value.isInt() || value.isInt64())
            {
                // The parser reads a magnitude into an int64, which cannot hold this one's.
                const auto i = static_cast<juce::int64> (value);
                writeAscii (out, i == std::numeric_limits<juce::int64>::min() ? doubleText ((double) i) : std::to_string (i));
            }
            else if (value.isDouble())
            {
                writeAscii (out, doubleText (static_cast<double> (value)));
            }
            else if (auto* array = value.getArray())
            {
                out << '[';

                for (int i = 0; i < array->size(); ++i)
                {
                    if (i > 0)
                        out << ',';

                    startLine (out, layout, indent + indentStep);
                    writeValue (out, array->getReference (i), layout, indent + indentStep);
                }

                if (! array->isEmpty())
                    startLine (out, layout, indent);

                out << ']';
            }
            else if (auto* object = value.getDynamicObject())
            {
                out << '{';
                const auto& properties = object->getProperties();

                for (int i = 0; i < properties.size(); ++i)
                {
                    if (i > 0)
                        out << ',';

                    startLine (out, layout, indent + indentStep);
                    writeText (out, properties.getName (i).toString(), layout);
                    out << (layout == JsonLayout::multiLine ? ": " : ":");
                    writeValue (out, properties.getValueAt (i), layout, indent + indentStep);
                }

                startLine (out, layout, indent);   // as JUCE does, an empty object too
                out << '}';
            }
            else
            {
                out << "null";   // void, and what JSON cannot hold
            }
        }
    }

    void writeJson (juce::OutputStream& out, const juce::var& value, JsonLayout layout)
    {
        writeValue (out, value, layout, 0);
    }

    juce::MemoryBlock jsonFileText (const juce::var& value, JsonLayout layout)
    {
        juce::MemoryOutputStream text;
        writeJson (text, value, layout);
        return text.getMemoryBlock();
    }
}
