#pragma once

#include "update/SafeJson.h"

#include <string>

namespace ksupdate
{
    /** What the byte scan saw in a root that it accepted. */
    struct JsonTextShape
    {
        int keys = 0;               ///< keys in the root: its colons outside string literals
        int undefinedEscapes = 0;   ///< escapes in its string literals that JSON does not define
    };

    /** The byte scan that decides whether JUCE's parser may read a JSON text, and how
        much of it: the length of the root value's text (from the start of the text to
        the bracket that closes the root), or 0 when the parser must not see the text.

        The text must be valid UTF-8; it is read byte by byte, since every byte that
        matters here is ASCII and no byte of a multi-byte sequence is. After blanks, the
        root must open with '{' or '['; the scan ends at its closing bracket, so whatever
        follows the root is never looked at. Inside the root (whose string literals,
        quotes and escapes are followed as the parser follows them) there is no NUL byte,
        the counts stay within the limits (see JsonLimits), a minus sign is followed by
        a digit, and every run of digits that the parser reads as an integer stays within
        the 64-bit range, every exponent below 10^8: the parser's own arithmetic
        overflows otherwise.

        Without saturated, a number beyond these limits refuses the text. With it, the
        text is accepted and saturated receives the root's text with every such run of
        digits replaced by the largest one allowed (it stays empty when nothing needed
        replacing). shape, when given, receives what the scan saw of the root: its keys,
        and its escapes other than JSON's own (\" \\ \/ \b \f \n \r \t \uXXXX), which JSON
        refuses and JUCE's parser reads as it likes (\d as d, \a as BEL).
        Safe on any thread.
    */
    size_t checkJsonText (const char* text, size_t size, const JsonLimits& limits, std::string* saturated,
                          JsonTextShape* shape = nullptr);
}
