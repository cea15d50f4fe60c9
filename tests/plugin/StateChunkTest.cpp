/*
 * Tests how the processor saves and loads its state through getStateInformation and
 * setStateInformation. A saved chunk is four magic bytes, a little-endian 32-bit length L, L bytes
 * of single-line UTF-8 XML and a final 0 byte, so its size is L + 9. Loading must match JUCE's own
 * XML loading for benign chunks and change nothing for defective or hostile ones. It must also
 * keep any non-number away from the parameters and leave the running engine's filters and ring
 * untouched. The helpers build chunks around arbitrary text and read back values and the next
 * save.
 */
#include <gtest/gtest.h>

#include "plugin/StateChunkReader.h"
#include "plugin/VelmoraProcessor.h"

#include <cstring>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace
{
    // getStateInformation replaces the block's contents; FreshProcessorWritesTheEnvelopeAndTree
    // checks that leftover data is dropped.
    juce::MemoryBlock chunkOf (VelmoraProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::String xmlTextOf (const juce::MemoryBlock& chunk)
    {
        // Skips the 8-byte header and drops the final 0 byte: a chunk of N bytes holds N - 9 bytes
        // of text.
        return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    }

    /** A chunk as the processor writes it, around any text. */
    juce::MemoryBlock chunkAround (const juce::String& xml, juce::int64 lengthField = -1)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        const auto utf8 = xml.toUTF8();
        // strlen stops at the first 0 byte, so a text containing one is written only up to that
        // byte.
        const auto length = (juce::uint32) std::strlen (utf8);
        // writeInt writes little-endian. A forged length passes through an int cast but keeps its
        // 32 bits, so 0x80000000 lands with the top bit set.
        out.writeInt ((int) (lengthField < 0 ? length : (juce::uint32) lengthField));
        out.write (utf8, length);
        // This is the trailing 0 that saved chunks carry; the length field does not count it.
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::String paramsXml (const juce::String& tag, float air, float tone)
    {
        // air and tone go in through juce::String's float conversion, in is stored as 0 and wide
        // as 0.9, and the root tag varies so tag matching can be tested.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + "><PARAM id=\"in\" value=\"0.0\"/>"
                                                                      "<PARAM id=\"air\" value=\""
             + juce::String (air) + "\"/><PARAM id=\"tone\" value=\"" + juce::String (tone)
             + "\"/><PARAM id=\"wide\" value=\"0.9\"/></" + tag + ">";
    }

    std::vector<float> values (VelmoraProcessor& p)
    {
        std::vector<float> v;
        // Values come in params::all order (in, air, tone, wide), the order the tests compare
        // against.
        for (const auto& param : params::all)
            v.push_back (p.requireRawValue (param.id).load());
        return v;
    }

    juce::String repeated (const juce::String& s, int times)
    {
        return juce::String::repeatedString (s, times);
    }

    /** The next save names each parameter exactly once, with a finite number. */
    void expectSaneSave (VelmoraProcessor& p, const juce::String& what)
    {
        const auto xml = juce::parseXML (xmlTextOf (chunkOf (p)));
        ASSERT_NE (xml, nullptr) << what;

        std::map<juce::String, int> seen;
        for (auto* child : xml->getChildIterator())
        {
            EXPECT_EQ (child->getTagName(), juce::String ("PARAM")) << what;
            ++seen[child->getStringAttribute ("id")];
            // readNumber yields no value for text it cannot read as a number, which fails this
            // check just as a non-finite number does.
            const auto number = statechunk::readNumber (child->getStringAttribute ("value"));
            EXPECT_TRUE (number && std::isfinite (*number)) << what << ": " << child->toString (juce::XmlElement::TextFormat().singleLine());
        }

        // There must be exactly four distinct ids, each seen once, so an extra, missing or
        // repeated PARAM fails.
        EXPECT_EQ (seen.size(), 4u) << what;
        for (const auto& param : params::all)
            EXPECT_EQ (seen[param.id], 1) << what << ": " << param.id;
    }
}

TEST (StateChunk, FreshProcessorWritesTheEnvelopeAndTree)
{
    VelmoraProcessor p;
    juce::MemoryBlock chunk;
    chunk.append ("leftover data that must go", 26);
    p.getStateInformation (chunk);

    const auto* bytes = static_cast<const unsigned char*> (chunk.getData());
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length field equals the total size minus the 8 header bytes and the trailing 0.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = xmlTextOf (chunk);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Velmora>")) << text;
    // The text must be a single line without runs of spaces, with one space between the
    // declaration and the root.
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));
    EXPECT_FALSE (text.contains ("  "));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("Velmora"));
    // The root carries no attributes and exactly four PARAM children, each with only id and value.
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 4);

    std::map<juce::String, double> found;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), juce::String ("PARAM"));
        EXPECT_EQ (child->getNumAttributes(), 2);
        found[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    }

    EXPECT_EQ (found.size(), 4u);
    EXPECT_NEAR (found["in"], 1.0, 1.0e-6);
    EXPECT_NEAR (found["air"], 0.3, 1.0e-6);
    EXPECT_NEAR (found["tone"], 0.5, 1.0e-6);
    EXPECT_NEAR (found["wide"], 0.35, 1.0e-6);
}

TEST (StateChunk, SavedStateRestores)
{
    VelmoraProcessor p;
    // Every value differs both from its default and from 0.5, so a restore of defaults or of the
    // overwrite below would be caught.
    const float saved[] = { 0.0f, 0.8f, 0.1f, 0.65f };
    for (int i = 0; i < 4; ++i)
        p.requireParameter (params::all[i].id).setValueNotifyingHost (saved[i]);

    const auto chunk = chunkOf (p);

    for (const auto& param : params::all)
        p.requireParameter (param.id).setValueNotifyingHost (0.5f);

    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto restored = values (p);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (restored[(size_t) i], saved[i], 1.0e-6f) << params::all[i].id;

    VelmoraProcessor second;
    second.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // A second processor that loads the same chunk ends with the same values as the first.
    EXPECT_EQ (values (second), values (p));
}

TEST (StateChunk, RootTagIsMatchedIgnoringCase)
{
    VelmoraProcessor p;
    const auto chunk = chunkAround (paramsXml ("VELMORA", 0.75f, 0.2f));
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (p.requireRawValue (params::air.id).load(), 0.75f);
    // The root tag matches regardless of case, and the tag as loaded is the one the next save
    // writes.
    EXPECT_TRUE (xmlTextOf (chunkOf (p)).contains ("<VELMORA>"));
}

TEST (StateChunk, DefectiveChunksChangeNothing)
{
    const auto good = chunkAround (paramsXml ("Velmora", 0.75f, 0.2f));

    auto wrongMagic = good;
    // Changes the first magic byte.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // Keeps the header only, with no text.
    juce::MemoryBlock eightBytes (good.getData(), 8);

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
    };
    // Each case starts from air 0.4 and must leave the values and the next save byte-identical.
    // The cases are a different root name, a damaged header, a zero or top-bit length, an unclosed
    // root, and no bytes at all.
    const Case cases[] = {
        { "other root tag", chunkAround (paramsXml ("Velmora2", 0.75f, 0.2f)) },
        { "wrong magic", wrongMagic },
        { "eight bytes", eightBytes },
        { "length 0", chunkAround (paramsXml ("Velmora", 0.75f, 0.2f), 0) },
        { "length with top bit", chunkAround (paramsXml ("Velmora", 0.75f, 0.2f), 0x80000000LL) },
        { "not XML", chunkAround ("<Velmora><PARAM id=\"air\" value=\"0.75\"/>") },
        { "empty", juce::MemoryBlock() },
    };

    for (const auto& c : cases)
    {
        VelmoraProcessor p;
        p.requireParameter (params::air.id).setValueNotifyingHost (0.4f);
        const auto before = values (p);
        const auto beforeChunk = chunkOf (p);
        p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        EXPECT_EQ (values (p), before) << c.what;
        EXPECT_EQ (chunkOf (p), beforeChunk) << c.what;
    }
}

TEST (StateChunk, LengthBeyondTheDataReadsWhatIsThere)
{
    VelmoraProcessor p;
    auto chunk = chunkAround (paramsXml ("Velmora", 0.75f, 0.2f), 100000);
    // The length claims 100000 bytes that are not there and the trailing 0 is cut off; the loader
    // still reads the text that exists.
    chunk.setSize (chunk.getSize() - 1);   // no terminating zero either
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (p.requireRawValue (params::air.id).load(), 0.75f);
    EXPECT_FLOAT_EQ (p.requireRawValue (params::tone.id).load(), 0.2f);
}

// A load between blocks changes the values, not the engine's filters or ring; a
// stored value that is not a number never reaches the parameters or the audio.
TEST (StateChunk, LoadDuringPlaybackKeepsTheEngineRunning)
{
    VelmoraProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (5);

    auto runBlock = [&] {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        p.processBlock (buffer, midi);
    };

    runBlock();
    // auto makes a copy, taken after one block so the filters and ring hold audio history to
    // compare against.
    const auto engineBefore = p.getEngine();

    const auto chunk = chunkAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Velmora><PARAM id=\"in\" value=\"1\"/>"
                                    "<PARAM id=\"air\" value=\"nan\"/><PARAM id=\"tone\" value=\"inf\"/>"
                                    "<PARAM id=\"wide\" value=\"0.9\"/></Velmora>");
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Air keeps its default 0.3 because nan is no number, tone's infinity is limited to 1, and in
    // and wide load as stored.
    const float expected[] = { 1.0f, 0.3f, 1.0f, 0.9f };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (values (p)[(size_t) i], expected[i], 1.0e-6f) << params::all[i].id;

    // The load leaves filter memory, delay ring and write position as they were; only parameter
    // values moved.
    EXPECT_EQ (std::memcmp (p.getEngine().filterState, engineBefore.filterState, sizeof engineBefore.filterState), 0);
    EXPECT_EQ (p.getEngine().delayLine, engineBefore.delayLine);
    EXPECT_EQ (p.getEngine().writeIndex, engineBefore.writeIndex);

    for (int block = 0; block < 8; ++block)
    {
        runBlock();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }

    // After processing, the engine holds the loaded values.
    EXPECT_FLOAT_EQ (p.getEngine().wide, 0.9f);
    EXPECT_FLOAT_EQ (p.getEngine().air, 0.3f);
    EXPECT_FLOAT_EQ (p.getEngine().tone, 1.0f);
}

// Benign chunks, hand-edited ones included, load exactly as JUCE's own XML reading loaded
// them: the same values, and (where the chunk names every parameter with a number and
// nothing else) the same next save, byte for byte.
TEST (StateChunk, LoadsWhatJuceLoads)
{
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");
    // 0.2000000029802322 is the float nearest 0.2 written with double precision.
    const juce::String four ("<PARAM id=\"in\" value=\"0.0\"/><PARAM id=\"air\" value=\"0.75\"/>"
                             "<PARAM id=\"tone\" value=\"0.2000000029802322\"/><PARAM id=\"wide\" value=\"0.9\"/>");

    struct Case
    {
        const char* what;
        juce::String text;
        bool sameSave;
    };
    // Cases with sameSave false must still load the same values as JUCE; only their next save may
    // differ.
    const Case cases[] = {
        { "as written", declaration + "<Velmora>" + four + "</Velmora>", true },
        { "no declaration", "<Velmora>" + four + "</Velmora>", true },
        { "upper-case root", declaration + "<VELMORA>" + four + "</VELMORA>", true },
        { "root attributes with escapes",
          declaration + "<Velmora note=\"a &quot;b&quot;&#10;c &lt;&amp;&gt; &#233;&#x1F600;\" other='it&apos;s'>" + four + "</Velmora>", true },
        { "blanks, line breaks and comments",
          "\n  <?xml version=\"1.0\"?>\n<!-- saved by hand -->\r\n<Velmora >\n\t<PARAM id = \"in\" value=\"1\" />\n"
          "  <!-- air --><PARAM id='air' value=' 0.5 '/>\n  <PARAM id=\"tone\" value=\"0.25\"></PARAM>\n"
          "  <PARAM id=\"wide\" value=\"1\"/>\n</Velmora>\n<!-- end -->",
          true },
        { "value before id", declaration + "<Velmora><PARAM value=\"0.6\" id=\"air\"/><PARAM id=\"in\" value=\"1\"/>"
                                           "<PARAM id=\"tone\" value=\"0.4\"/><PARAM value=\"0.1\" id=\"wide\"/></Velmora>",
          true },
        { "in another order", declaration + "<Velmora><PARAM id=\"wide\" value=\"0.2\"/><PARAM id=\"tone\" value=\"0.7\"/>"
                                            "<PARAM id=\"air\" value=\"0.1\"/><PARAM id=\"in\" value=\"0\"/></Velmora>",
          true },
        { "text after the root", declaration + "<Velmora>" + four + "</Velmora> trailing text", true },
        { "text inside the root", declaration + "<Velmora>some &amp; text" + four + "</Velmora>", true },
        { "out of range", declaration + "<Velmora><PARAM id=\"in\" value=\"5\"/><PARAM id=\"air\" value=\"1.7\"/>"
                                        "<PARAM id=\"tone\" value=\"-0.2\"/><PARAM id=\"wide\" value=\"-3e2\"/></Velmora>",
          false },
        { "missing PARAMs (older chunk)", declaration + "<Velmora><PARAM id=\"tone\" value=\"0.8\"/></Velmora>", false },
        { "empty root", declaration + "<Velmora/>", false },
        { "a PARAM twice, the last one wins", declaration + "<Velmora>" + four + "<PARAM id=\"air\" value=\"0.15\"/></Velmora>", false },
        { "a PARAM without value, then defaults", declaration + "<Velmora><PARAM id=\"air\"/><PARAM id=\"wide\" value=\"0.9\"/></Velmora>", false },
        { "other children", declaration + "<Velmora><Extra a=\"1\"><Deeper/></Extra>" + four + "<PARAM id=\"gain\" value=\"1\"/></Velmora>", false },
    };

    for (const auto& c : cases)
    {
        const auto chunk = chunkAround (c.text);

        VelmoraProcessor loaded, reference;
        // Both processors start from air 0.45, so any case that leaves air untouched must leave
        // this same non-default value on both sides.
        for (auto* p : { &loaded, &reference })
            p->requireParameter (params::air.id).setValueNotifyingHost (0.45f);

        loaded.setStateInformation (chunk.getData(), (int) chunk.getSize());

        // The reference path is JUCE's own: parse the binary chunk to XML, check the root tag,
        // then replace the value tree state.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        ASSERT_NE (xml, nullptr) << c.what;
        ASSERT_TRUE (xml->hasTagName (reference.parameters.state.getType())) << c.what;
        reference.parameters.replaceState (juce::ValueTree::fromXml (*xml));

        EXPECT_EQ (values (loaded), values (reference)) << c.what;

        if (c.sameSave)
        {
            EXPECT_EQ (xmlTextOf (chunkOf (loaded)), xmlTextOf (chunkOf (reference))) << c.what;
        }
    }
}

TEST (StateChunk, SavedChunksRoundTripByteForByte)
{
    VelmoraProcessor fresh, changed;
    const float set[] = { 0.0f, 0.8123f, 0.1f, 0.65f };
    for (int i = 0; i < 4; ++i)
        changed.requireParameter (params::all[i].id).setValueNotifyingHost (set[i]);

    // Covers both a default processor and a changed one. 0.8123 sits exactly on the 0.0001 step,
    // so the second save must equal the first byte for byte.
    for (auto* source : { &fresh, &changed })
    {
        const auto saved = chunkOf (*source);
        VelmoraProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (chunkOf (second), saved);
        EXPECT_EQ (values (second), values (*source));
    }
}

// What a damaged or crafted project may hold: each load returns at once, and either applies
// the values or changes nothing; the next save is always sane. The chunk texts that used to
// hang or crash JUCE's XML reader come first.
TEST (StateChunk, HostileChunksLoadSafelyOrNotAtAll)
{
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");
    const juce::String four ("<PARAM id=\"in\" value=\"0.0\"/><PARAM id=\"air\" value=\"0.75\"/>"
                             "<PARAM id=\"tone\" value=\"0.2\"/><PARAM id=\"wide\" value=\"0.9\"/>");
    // These are the values every case marked applied must load.
    const std::vector<float> applied { 0.0f, 0.75f, 0.2f, 0.9f };

    // After a valid chunk come eight zero bytes, an eight-byte size field of 0x7fffffff00000000
    // and a tag. The load must still apply the chunk.
    auto withTrailer = chunkAround (declaration + "<Velmora>" + four + "</Velmora>");
    const juce::uint64 forgedSize = 0x7fffffff00000000ull;
    withTrailer.append ("\0\0\0\0\0\0\0\0", 8);
    withTrailer.append (&forgedSize, 8);
    withTrailer.append ("JUCEPrivateData", 15);

    // Writes the byte count as the length, with no trailing 0 and no trip through juce::String, so
    // invalid UTF-8 reaches the loader unchanged.
    auto withTextLength = [] (std::string_view text) {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        return out.getMemoryBlock();
    };

    const std::string invalidUtf8Instruction ("<a><?\xfc\x80\x80?>e");
    const std::string longInvalidUtf8 = "<Velmora><?" + std::string (300000, '\xfc');

    struct Case
    {
        juce::String what;
        juce::MemoryBlock chunk;
        std::optional<std::vector<float>> expected;
    };
    // An empty expected means nothing may change; a vector means those values must load. The
    // limits show as pairs: a root with 32 nested levels or 32 attributes loads, and one more of
    // either is refused. The megabyte of PARAMs repeats air 0.5 before the four, so the last air,
    // 0.75, wins.
    const Case cases[] = {
        { "instruction then text", chunkAround ("<a><?x?>e"), {} },
        { "instruction then text in the root", chunkAround (declaration + "<Velmora>" + four + "<?x?>e</Velmora>"), {} },
        { "invalid UTF-8 in an instruction", withTextLength (invalidUtf8Instruction), {} },
        { "300 KB of invalid UTF-8", withTextLength (longInvalidUtf8), {} },
        { "40000 levels", chunkAround ("<Velmora>" + repeated ("<a>", 40000) + repeated ("</a>", 40000) + four + "</Velmora>"), {} },
        { "33 levels", chunkAround ("<Velmora>" + repeated ("<a>", 32) + repeated ("</a>", 32) + four + "</Velmora>"), {} },
        { "32 levels", chunkAround ("<Velmora>" + repeated ("<a>", 31) + repeated ("</a>", 31) + four + "</Velmora>"), applied },
        { "a forged private-data trailer", withTrailer, applied },
        { "id given twice", chunkAround (declaration + "<Velmora><PARAM id=\"air\" id=\"wide\" value=\"0.9\"/></Velmora>"), {} },
        { "root attribute given twice", chunkAround ("<Velmora a=\"1\" a=\"2\">" + four + "</Velmora>"), {} },
        { "33 attributes", chunkAround ("<Velmora" + [] {
              juce::String a;
              for (int i = 0; i < 33; ++i)
                  a << " a" << i << "=\"\"";
              return a;
          }() + ">" + four + "</Velmora>"),
          {} },
        { "32 attributes", chunkAround ("<Velmora" + [] {
              juce::String a;
              for (int i = 0; i < 32; ++i)
                  a << " a" << i << "=\"\"";
              return a;
          }() + ">" + four + "</Velmora>"),
          applied },
        { "a DOCTYPE with entities", chunkAround ("<!DOCTYPE v [<!ENTITY a \"aaaa\">]><Velmora>" + four + "</Velmora>"), {} },
        { "an unknown entity", chunkAround ("<Velmora x=\"&a;\">" + four + "</Velmora>"), {} },
        { "a CDATA section", chunkAround ("<Velmora><![CDATA[x]]>" + four + "</Velmora>"), {} },
        { "character 0", chunkAround ("<Velmora x=\"&#0;\">" + four + "</Velmora>"), {} },
        { "a surrogate reference", chunkAround ("<Velmora x=\"&#xD800;\">" + four + "</Velmora>"), {} },
        { "a reference beyond Unicode", chunkAround ("<Velmora x=\"&#1114112;\">" + four + "</Velmora>"), {} },
        { "a raw < in a value", chunkAround ("<Velmora x=\"<\">" + four + "</Velmora>"), {} },
        { "an end tag that does not match", chunkAround ("<Velmora>" + four + "</velmora>"), {} },
        { "an unclosed comment", chunkAround ("<Velmora>" + four + "<!-- </Velmora>"), {} },
        { "no end tag", chunkAround ("<Velmora>" + four), {} },
        { "a byte-order mark", withTextLength ("\xef\xbb\xbf<Velmora><PARAM id=\"air\" value=\"0.75\"/></Velmora>"), {} },
        { "an overlong encoding", withTextLength ("<Velmora x=\"\xc0\xaf\"><PARAM id=\"air\" value=\"0.75\"/></Velmora>"), {} },
        { "an encoded surrogate", withTextLength ("<Velmora x=\"\xed\xa0\x80\"><PARAM id=\"air\" value=\"0.75\"/></Velmora>"), {} },
        { "a sequence cut short", withTextLength ("<Velmora><PARAM id=\"air\" value=\"0.75\"/></Velmora>\xe2\x82"), {} },
        { "a megabyte of comment", chunkAround ("<Velmora><!--" + repeated ("-x", 500000) + "-->" + four + "</Velmora>"), applied },
        { "a megabyte of PARAMs", chunkAround ("<Velmora>" + repeated ("<PARAM id=\"air\" value=\"0.5\"/>", 35000) + four + "</Velmora>"), applied },
    };

    for (const auto& c : cases)
    {
        VelmoraProcessor p;
        p.requireParameter (params::air.id).setValueNotifyingHost (0.4f);
        const auto before = values (p);
        const auto beforeChunk = chunkOf (p);

        p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());

        if (c.expected)
        {
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NEAR (values (p)[i], (*c.expected)[i], 1.0e-6f) << c.what << ": " << params::all[i].id;
        }
        else
        {
            EXPECT_EQ (values (p), before) << c.what;
            EXPECT_EQ (chunkOf (p), beforeChunk) << c.what;
        }

        // Whatever the outcome, the next save must be sane.
        expectSaneSave (p, c.what);
    }
}

// A stored value that is not a number never reaches the parameter: it keeps its current
// value (0.8 here). Numbers beyond 0..1, infinities included, are limited.
TEST (StateChunk, ValuesThatAreNoNumberKeepTheCurrentValue)
{
    struct Case
    {
        const char* text;
        float air;
    };
    // Only text that is wholly a decimal number counts, so trailing letters, hex floats, a lone
    // exponent or sign, and the empty string all keep 0.8. Numbers are limited to 0..1: 1e999 and
    // inf give 1, -Infinity gives 0, and 1e-999 is 0. Character references are decoded first, so
    // &#48;.75 reads as 0.75.
    const Case cases[] = {
        { "nan", 0.8f },
        { "NaN", 0.8f },
        { "-nan", 0.8f },
        { " nan ", 0.8f },
        { "nan(0x1)", 0.8f },
        { "&#110;&#97;&#110;", 0.8f },
        { "&#x4E;aN", 0.8f },
        { "", 0.8f },
        { "abc", 0.8f },
        { "0.5abc", 0.8f },
        { "0x1p-1", 0.8f },
        { "1e", 0.8f },
        { ".", 0.8f },
        { "--1", 0.8f },
        { "inf", 1.0f },
        { "-Infinity", 0.0f },
        { "1e999", 1.0f },
        { "-1e999", 0.0f },
        { "1e-999", 0.0f },
        { "1.7", 1.0f },
        { "-0.2", 0.0f },
        { "+.5", 0.5f },
        { "5e-1", 0.5f },
        { " 0.25\n", 0.25f },
        { "&#48;.75", 0.75f },
        { "0.0000000000000000000000000000000000000000000000000001", 0.0f },
        { "1000000000000000000000000000000000000000000000000000000000000000000000", 1.0f },
    };

    for (const auto& c : cases)
    {
        VelmoraProcessor p;
        p.requireParameter (params::air.id).setValueNotifyingHost (0.8f);

        const auto chunk = chunkAround ("<Velmora><PARAM id=\"in\" value=\"0\"/><PARAM id=\"air\" value=\""
                                        + juce::String (c.text) + "\"/><PARAM id=\"wide\" value=\"0.6\"/></Velmora>");
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_NEAR (p.requireRawValue (params::air.id).load(), c.air, 1.0e-6f) << "'" << c.text << "'";
        // in and wide still load around the bad air value, so one unreadable value does not reject
        // the chunk.
        EXPECT_EQ (p.requireRawValue (params::in.id).load(), 0.0f) << c.text;
        EXPECT_NEAR (p.requireRawValue (params::wide.id).load(), 0.6f, 1.0e-6f) << c.text;
        expectSaneSave (p, c.text);
    }
}
