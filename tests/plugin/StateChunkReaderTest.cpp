/*
 * Tests statechunk::read, which takes a chunk made of four magic bytes, a 32-bit little-endian
 * text length and the XML text. It returns the root tag, the root's attributes with references
 * decoded, and the id and value of each direct PARAM child. When the chunk is unusable it returns
 * nothing. The helpers build such chunks around any text, with a forged length when a test needs
 * one.
 */
#include <gtest/gtest.h>

#include "plugin/StateChunkReader.h"

#include <string>
#include <string_view>

namespace
{
    std::string envelope (std::string_view text, juce::int64 lengthField = -1)
    {
        // A negative lengthField means the true text length; any other value is written as given,
        // so tests can forge lengths that are short, long or carry the top bit.
        const auto length = (juce::uint32) (lengthField < 0 ? (juce::int64) text.size() : lengthField);
        std::string chunk ("VC2!");
        // The length bytes go lowest first, the little-endian order the reader expects.
        for (int shift = 0; shift < 32; shift += 8)
            chunk += (char) ((length >> shift) & 0xff);
        return chunk.append (text);
    }

    std::optional<statechunk::Contents> readText (std::string_view text, juce::int64 lengthField = -1)
    {
        const auto chunk = envelope (text, lengthField);
        return statechunk::read (chunk.data(), chunk.size());
    }
}

TEST (StateChunkReader, ReadsTheRootAndItsParamChildren)
{
    // One text exercises the decoding rules at once. It has a declaration and comment before the
    // root, named, decimal and hex character references, both quote styles, text content, and
    // attributes in either order. It also has a nested PARAM that must be skipped and PARAMs
    // lacking an id or a value.
    const auto contents = readText ("<?xml version=\"1.0\"?>\n<!-- x --><VELMORA a=\"&quot;q&QUOT; &#10;&#xE9;&lt;&amp;&gt;\" b='it&apos;s'>"
                                    "text &amp; more<PARAM id=\"air\" value=\"0.5\"/><PARAM value=' 7 ' id=\"wide\" extra=\"1\"></PARAM>"
                                    "<Other><PARAM id=\"tone\" value=\"0.1\"/></Other><PARAM value=\"1\"/><PARAM id=\"in\"/></VELMORA>");
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->rootTag, juce::String ("VELMORA"));

    ASSERT_EQ (contents->rootAttributes.size(), 2u);
    EXPECT_EQ (contents->rootAttributes[0].first, juce::String ("a"));
    EXPECT_EQ (contents->rootAttributes[0].second, juce::String::fromUTF8 ("\"q\" \n\xc3\xa9<&>"));
    EXPECT_EQ (contents->rootAttributes[1].second, juce::String ("it's"));

    // Direct children only, in order; the nested PARAM belongs to another element.
    ASSERT_EQ (contents->params.size(), 4u);
    EXPECT_EQ (contents->params[0].id, juce::String ("air"));
    EXPECT_EQ (contents->params[0].value, juce::String ("0.5"));
    // valueBeforeId records which of the two attributes came first in the source.
    EXPECT_FALSE (contents->params[0].valueBeforeId);
    EXPECT_EQ (contents->params[1].id, juce::String ("wide"));
    EXPECT_EQ (contents->params[1].value, juce::String (" 7 "));
    EXPECT_TRUE (contents->params[1].valueBeforeId);
    // A PARAM with no id attribute is still listed, with an empty id.
    EXPECT_TRUE (contents->params[2].id.isEmpty());
    EXPECT_EQ (contents->params[3].id, juce::String ("in"));
    // A missing value attribute shows as an unset optional, distinct from an empty string.
    EXPECT_FALSE (contents->params[3].value.has_value());
}

// The envelope as JUCE reads it: L limits the text, and so does the first 0 byte; what
// follows the root element is not looked at.
TEST (StateChunkReader, TakesTheTextTheEnvelopeHolds)
{
    const std::string root ("<Velmora><PARAM id=\"air\" value=\"0.5\"/></Velmora>");

    struct Case
    {
        const char* what;
        std::string text;
        juce::int64 lengthField;
        bool accepted;
    };
    // A length one short cuts off the final '>', so the root never closes. Lengths of 0 or with
    // the top bit set are refused outright, while a length past the data reads what is there.
    const Case cases[] = {
        { "exact", root, -1, true },
        { "length cuts the root short", root, (juce::int64) root.size() - 1, false },
        { "length beyond the data", root, 1000000, true },
        { "a 0 byte after the root, then invalid UTF-8", root + std::string ("\0\xff\xfe", 3), -1, true },
        { "a 0 byte inside the root", root.substr (0, 20) + '\0' + root.substr (20), -1, false },
        { "anything after the root", root + "<unclosed", -1, true },
        { "length 0", root, 0, false },
        { "length with the top bit", root, 0x80000000LL, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readText (c.text, c.lengthField).has_value(), c.accepted) << c.what;

    const auto chunk = envelope (root);
    // Eight bytes hold the header and no text; a null pointer and a changed magic are refused as
    // well.
    EXPECT_FALSE (statechunk::read (chunk.data(), 8).has_value());
    EXPECT_FALSE (statechunk::read (nullptr, 100).has_value());
    EXPECT_FALSE (statechunk::read (("VC2?" + chunk.substr (4)).data(), chunk.size()).has_value());
}
