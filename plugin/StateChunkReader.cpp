/*
 * Reads a stored state chunk. read() checks an eight-byte header (a four-byte tag, then a
 * little-endian 32-bit text length) and ends the text at that length, at the end of the data or at
 * the first NUL. It then requires the text to be UTF-8 and hands it to Parser. Parser makes one
 * pass over a subset of XML and keeps the names of open elements on a stack instead of recursing.
 * It returns the root's name and attributes plus every PARAM element directly under the root, and
 * any syntax it does not accept makes the whole result empty. readNumber parses a strict decimal
 * number text on its own, separately from the parser.
 */
#include "plugin/StateChunkReader.h"

#include "common/SaturatingDigits.h"
#include "common/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace statechunk
{
    namespace
    {
        // A tag may hold at most 32 attributes: readStartTag refuses the 33rd, which keeps the
        // duplicate scan over earlier attributes short.
        constexpr size_t maxAttributes = 32;
        // The open stack, root included, never holds more than 32 names.
        constexpr size_t maxDepth = 32;

        // Space plus the ASCII controls tab, line feed, vertical tab, form feed and carriage
        // return.
        bool isBlank (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
        bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

        /** The characters of JUCE's XML names, plus anything beyond ASCII (already checked UTF-8). */
        bool isNameChar (char c) noexcept
        {
            // Taken as unsigned so that bytes from 0x80 upward compare as such and not as negative
            // chars; names therefore never end inside a multi-byte sequence.
            const auto u = (unsigned char) c;
            return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || isDigit (c)
                || u == '_' || u == ':' || u == '.' || u == '-' || u >= 0x80;
        }

        bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept
        {
            return a.size() == b.size()
                && std::equal (a.begin(), a.end(), b.begin(), [] (char x, char y) {
                       // Case is folded one byte at a time, so "&AMP;" matches "amp;" and "INF"
                       // matches "inf".
                       return juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) x)
                           == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) y);
                   });
        }

        // Callers pass only 1..0x10FFFF outside the surrogates, which readReference checks.
        // Example: 0xe9 takes the second branch, giving 0xc0 | 3 = 0xc3 and 0x80 | 0x29 = 0xa9.
        void appendUtf8 (std::string& out, juce::uint32 c)
        {
            if (c < 0x80)
            {
                out += (char) c;
            }
            else if (c < 0x800)
            {
                out += (char) (0xc0 | (c >> 6));
                out += (char) (0x80 | (c & 0x3f));
            }
            else if (c < 0x10000)
            {
                out += (char) (0xe0 | (c >> 12));
                out += (char) (0x80 | ((c >> 6) & 0x3f));
                out += (char) (0x80 | (c & 0x3f));
            }
            else
            {
                out += (char) (0xf0 | (c >> 18));
                out += (char) (0x80 | ((c >> 12) & 0x3f));
                out += (char) (0x80 | ((c >> 6) & 0x3f));
                out += (char) (0x80 | (c & 0x3f));
            }
        }

        juce::String toString (std::string_view utf8)
        {
            // Each piece handed here is whole UTF-8: the text was checked by read(), names and
            // values end only at ASCII characters, and references add sequences from appendUtf8.
            return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
        }

        //==============================================================================
        /** One pass over the checked text, without recursion: open elements are kept on a stack. */
        class Parser
        {
        public:
            explicit Parser (std::string_view textToRead) noexcept : text (textToRead) {}

            std::optional<Contents> parse()
            {
                skipBlanks();

                // "<?xml" must be followed by a blank or '?', so a name such as "<?xmlfoo" is not
                // taken for a declaration. The declaration's contents are skipped unchecked up to
                // "?>", and a missing "?>" fails.
                if (startsWith ("<?xml") && text.size() > pos + 5 && (isBlank (text[pos + 5]) || text[pos + 5] == '?'))
                {
                    const auto end = text.find ("?>", pos + 5);

                    if (end == std::string_view::npos)
                        return {};

                    pos = end + 2;
                }

                // A DOCTYPE or processing instruction before the root fails here or in
                // readStartTag, because '!' and '?' are not name characters.
                if (! skipBlanksAndComments() || ! startsWith ("<"))
                    return {};

                ++pos;
                Tag tag;

                if (! readStartTag (tag))
                    return {};

                Contents contents;
                contents.rootTag = toString (tag.name);

                for (const auto& [name, value] : tag.attributes)
                    contents.rootAttributes.emplace_back (toString (name), toString (value));

                // An empty root such as "<a/>" ends the read at once, with no params.
                if (tag.isEmpty)
                    return contents;

                // The names are views into text and stay valid only while the caller's bytes live.
                std::vector<std::string_view> open { tag.name };

                for (;;)
                {
                    // Character data is discarded, but its references are still checked. Reaching
                    // the end with elements still open fails the whole read.
                    if (! skipCharacterData())
                        return {};

                    if (startsWith ("<!--"))
                    {
                        if (! skipComment())
                            return {};
                    }
                    else if (startsWith ("</"))
                    {
                        pos += 2;
                        std::string_view name;

                        // The end tag must repeat the innermost open name exactly, so "<A></a>"
                        // fails.
                        if (! readName (name) || name != open.back())
                            return {};

                        // Blanks are allowed before the '>', as in "</a >".
                        skipBlanks();

                        if (! startsWith (">"))
                            return {};

                        ++pos;
                        open.pop_back();

                        // Anything after the root's end tag is never read.
                        if (open.empty())
                            return contents;
                    }
                    else
                    {
                        ++pos;

                        // A DOCTYPE, CDATA section or processing instruction has no name here.
                        if (! readStartTag (tag))
                            return {};

                        // A size of 1 means that the root is the innermost open element. Deeper
                        // PARAMs are parsed but not collected, and paramFrom copies the values
                        // before tag is reused.
                        if (open.size() == 1 && tag.name == "PARAM")
                            contents.params.push_back (paramFrom (tag));

                        if (! tag.isEmpty)
                        {
                            if (open.size() >= maxDepth)
                                return {};

                            open.push_back (tag.name);
                        }
                    }
                }
            }

        private:
            struct Tag
            {
                std::string_view name;
                std::vector<std::pair<std::string_view, std::string>> attributes;
                bool isEmpty = false;
            };

            std::string_view text;
            size_t pos = 0;
            std::string scratch;

            // substr stops at the end of text, so a prefix running past the end simply compares
            // unequal.
            bool startsWith (std::string_view s) const noexcept { return text.substr (pos, s.size()) == s; }

            void skipBlanks() noexcept
            {
                while (pos < text.size() && isBlank (text[pos]))
                    ++pos;
            }

            bool skipComment() noexcept
            {
                // The search starts after "<!--", so the dashes of "<!-->" cannot close the
                // comment.
                const auto end = text.find ("-->", pos + 4);

                if (end == std::string_view::npos)
                    return false;

                pos = end + 3;
                return true;
            }

            bool skipBlanksAndComments() noexcept
            {
                for (;;)
                {
                    skipBlanks();

                    if (! startsWith ("<!--"))
                        return true;

                    if (! skipComment())
                        return false;
                }
            }

            /** Moves to the next '<', checking the references on the way; false at the end of the text. */
            bool skipCharacterData()
            {
                for (;;)
                {
                    pos = text.find_first_of ("<&", pos);

                    if (pos == std::string_view::npos)
                        return false;

                    if (text[pos] == '<')
                        return true;

                    // scratch is reused, so decoded characters are thrown away without a fresh
                    // string for each reference.
                    scratch.clear();

                    if (! readReference (scratch))
                        return false;
                }
            }

            bool readName (std::string_view& name) noexcept
            {
                const auto start = pos;

                while (pos < text.size() && isNameChar (text[pos]))
                    ++pos;

                name = text.substr (start, pos - start);
                // An empty name fails, as in "< a" or "<!".
                return pos > start;
            }

            /** At '&': appends the character that the reference stands for. */
            bool readReference (std::string& out)
            {
                ++pos;

                if (startsWith ("#"))
                {
                    ++pos;
                    const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');

                    if (hex)
                        ++pos;

                    juce::uint32 codePoint = 0;
                    const auto firstDigit = pos;

                    for (; pos < text.size() && text[pos] != ';'; ++pos)
                    {
                        // A non-digit gives -1 on both paths, and the reference then fails.
                        const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[pos])
                                               : (isDigit (text[pos]) ? text[pos] - '0' : -1);

                        if (digit < 0)
                            return false;

                        codePoint = codePoint * (hex ? 16u : 10u) + (juce::uint32) digit;

                        // Checking after every digit keeps the next step in 32 bits: at most
                        // 0x10ffff * 16 + 15 = 0x10fffff.
                        if (codePoint > 0x10ffff)
                            return false;
                    }

                    // Refuses a reference with no ';' before the end, one with no digits ("&#;"),
                    // "&#0;" and the surrogates. "&#x41;" gives 'A'.
                    if (pos >= text.size() || pos == firstDigit || codePoint == 0
                        || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                        return false;

                    ++pos;
                    appendUtf8 (out, codePoint);
                    return true;
                }

                struct Named
                {
                    std::string_view name;
                    char character;
                };
                // Each name includes its ';', so "&amp" without one matches nothing.
                static constexpr Named named[] { { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' } };

                for (const auto& entity : named)
                {
                    if (equalsIgnoringCase (text.substr (pos, entity.name.size()), entity.name))
                    {
                        pos += entity.name.size();
                        out += entity.character;
                        return true;
                    }
                }

                return false;
            }

            bool readQuoted (std::string& out)
            {
                if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
                    return false;

                const auto quote = text[pos++];
                // The terminating 0 makes stops a C string for find_first_of. The other quote
                // character may appear freely inside the value.
                const char stops[] { quote, '<', '&', 0 };

                for (;;)
                {
                    const auto stop = text.find_first_of (stops, pos);

                    if (stop == std::string_view::npos)
                        return false;

                    out.append (text.substr (pos, stop - pos));
                    pos = stop;

                    if (text[pos] == quote)
                    {
                        ++pos;
                        return true;
                    }

                    // A '<' inside a value fails, and so does a bad reference.
                    if (text[pos] == '<' || ! readReference (out))
                        return false;
                }
            }

            /** After '<': the name, the attributes and "/>" or ">". */
            bool readStartTag (Tag& tag)
            {
                // tag is reused from the previous start tag, so its results must be cleared first.
                tag.attributes.clear();
                tag.isEmpty = false;

                if (! readName (tag.name))
                    return false;

                for (;;)
                {
                    skipBlanks();

                    if (startsWith ("/>"))
                    {
                        pos += 2;
                        tag.isEmpty = true;
                        return true;
                    }

                    if (startsWith (">"))
                    {
                        ++pos;
                        return true;
                    }

                    std::string_view name;

                    if (! readName (name))
                        return false;

                    skipBlanks();

                    if (! startsWith ("="))
                        return false;

                    ++pos;
                    skipBlanks();
                    std::string value;

                    if (! readQuoted (value))
                        return false;

                    // A repeated attribute name, compared exactly, fails the whole read.
                    if (tag.attributes.size() == maxAttributes
                        || std::any_of (tag.attributes.begin(), tag.attributes.end(), [name] (const auto& a) {
                               return a.first == name;
                           }))
                        return false;

                    // The name stays a view into text; the value is owned, because references
                    // change its bytes.
                    tag.attributes.emplace_back (name, std::move (value));
                }
            }

            // A missing id or value leaves Param's defaults. valueBeforeId records whether value
            // came before any id: <PARAM value="1" id="air"/> sets it.
            static Param paramFrom (const Tag& tag)
            {
                Param param;
                bool idSeen = false;

                for (const auto& [name, value] : tag.attributes)
                {
                    if (name == "id")
                    {
                        param.id = toString (value);
                        idSeen = true;
                    }
                    else if (name == "value")
                    {
                        param.value = toString (value);
                        param.valueBeforeId = ! idSeen;
                    }
                }

                return param;
            }
        };
    }

    //==============================================================================
    std::optional<Contents> read (const void* data, size_t sizeInBytes)
    {
        // Eight header bytes plus at least one byte of text are needed.
        if (data == nullptr || sizeInBytes <= 8)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (std::memcmp (bytes, "VC2!", 4) != 0)
            return {};

        // Read as signed, so a length of 2^31 or more counts as negative and is refused.
        const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return {};

        // A length larger than the data is cut to what is there: a length of 100 with 20 bytes in
        // all gives 12 bytes of text.
        auto text = std::string_view (bytes + 8, std::min ((size_t) length, sizeInBytes - 8));
        // find returns npos when there is no NUL, and substr then keeps the whole text.
        text = text.substr (0, text.find ('\0'));

        // The check comes before parsing, so each juce::String the Parser builds is made from
        // UTF-8.
        if (! utf8::isValid (text.data(), text.size()))
            return {};

        return Parser (text).parse();
    }

    std::optional<double> readNumber (const juce::String& text)
    {
        auto s = std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8());

        while (! s.empty() && isBlank (s.front()))
            s.remove_prefix (1);
        while (! s.empty() && isBlank (s.back()))
            s.remove_suffix (1);

        // Only one sign is taken, so "+-5" and "--5" fail at the digit scan.
        const bool negative = ! s.empty() && s.front() == '-';

        if (! s.empty() && (s.front() == '-' || s.front() == '+'))
            s.remove_prefix (1);

        const auto sign = negative ? -1.0 : 1.0;

        // "nan" has no digits and is refused further down.
        if (equalsIgnoringCase (s, "inf") || equalsIgnoringCase (s, "infinity"))
            return sign * std::numeric_limits<double>::infinity();

        // digits [. digits] [e [sign] digits], with at least one digit before the exponent
        size_t i = 0, integerDigits = 0, fractionDigits = 0;

        for (; i < s.size() && isDigit (s[i]); ++i)
            ++integerDigits;

        if (i < s.size() && s[i] == '.')
            for (++i; i < s.size() && isDigit (s[i]); ++i)
                ++fractionDigits;

        // ".5" and "5." pass; ".", "" and "e5" do not.
        if (integerDigits + fractionDigits == 0)
            return {};

        long exponent = 0;

        if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
        {
            ++i;
            const bool negativeExponent = i < s.size() && s[i] == '-';

            if (i < s.size() && (s[i] == '-' || s[i] == '+'))
                ++i;

            const auto firstDigit = i;
            juce::uint64 exponentDigits = 0;

            // The exponent saturates at 100000000, so an exponent with twenty digits still says
            // which way the value goes, and it fits a long.
            for (; i < s.size() && isDigit (s[i]); ++i)
                exponentDigits = digits::appendSaturated (exponentDigits, (juce::uint64) (s[i] - '0'), 100000000);

            if (i == firstDigit)
                return {};

            exponent = negativeExponent ? -(long) exponentDigits : (long) exponentDigits;
        }

        // Trailing characters fail, as in "1.5x" or "0x10".
        if (i != s.size())
            return {};

        double value = 0.0;
        // The sign was already removed; from_chars then parses digits, point and exponent over the
        // whole rest.
        const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value, std::chars_format::general);

        // Out of range covers both overflow and underflow. Example: for "0.0001e-400" the checked
        // piece is "0.0001" and its first nonzero digit sits at index 5, so the power is -(5 - 1)
        // = -4. The total -404 is below 0, giving 0, while "12e400" gives power 1 and infinity.
        if (error == std::errc::result_out_of_range)
        {
            // Beyond a double: the power of ten of the first significant digit says which way.
            const auto digits = s.substr (0, integerDigits + (fractionDigits > 0 ? 1 + fractionDigits : 0));
            const auto first = digits.find_first_of ("123456789");

            // Without a nonzero digit the value is zero, and a leading '-' gives -0.0.
            if (first == std::string_view::npos)
                return sign * 0.0;

            const auto power = first < integerDigits ? (long) (integerDigits - first) - 1
                                                     : -(long) (first - integerDigits);
            return sign * (power + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0);
        }

        if (error != std::errc() || end != s.data() + s.size())
            return {};

        // The sign is applied after parsing, so "-0" gives -0.0.
        return sign * value;
    }

}
