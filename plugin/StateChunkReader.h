#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/**
    A strict reader for the plug-in's stored state: JUCE's binary-XML envelope ("VC2!", a
    32-bit little-endian text length L, the text) around one small XML document, a root element
    whose children include one PARAM element (attributes "id" and "value") per parameter.

    The bytes come from a host's project and are not trusted, so they never reach
    juce::XmlDocument. The reader takes everything JUCE's own writer produces for this tree:
    the XML declaration, a root with any attributes, empty or closed elements, attributes in
    double or single quotes with the references &amp; &quot; &apos; &lt; &gt; (in any letter
    case) and &#...; / &#x...;, white space, comments, and character data (ignored) between
    elements. It refuses, as not a state chunk at all: a text that is not strict UTF-8; a
    DOCTYPE, CDATA section or processing instruction other than the leading declaration; an
    unknown or malformed reference; a raw '<' in an attribute value; an attribute given twice
    in one element; more than 32 attributes on one element; elements nested deeper than 32; an
    end tag that does not match; and a text that ends before the root element does. What
    follows the root element is ignored, as JUCE does.

    The envelope keeps JUCE's rules: more than 8 bytes, the magic, L above 0 read as a signed
    number, the text cut to the data when L claims more, and at its first 0 byte.

    Time and memory are proportional to the size; nothing recurses. Any thread.
*/
namespace statechunk
{
    /** One PARAM child of the root, in document order. */
    struct Param
    {
        juce::String id;                   /**< empty when the element has no "id" */
        std::optional<juce::String> value; /**< the "value" attribute, references resolved */
        bool valueBeforeId = false;        /**< "value" was written before "id" */
    };

    /** What a chunk holds. */
    struct Contents
    {
        juce::String rootTag;
        std::vector<std::pair<juce::String, juce::String>> rootAttributes; /**< names and values, in order */
        std::vector<Param> params;
    };

    /** Reads a chunk; nothing when the bytes are not one (see above). */
    std::optional<Contents> read (const void* data, size_t sizeInBytes);

    /** The number a stored value stands for: optional blanks, an optional sign, then decimal
        digits with an optional point and exponent, or "inf"/"infinity" in any letter case,
        then optional blanks. Nothing for any other text, NaN spellings included. A number too
        large for a double reads as an infinity, one too small as zero.
    */
    std::optional<double> readNumber (const juce::String& text);
}
