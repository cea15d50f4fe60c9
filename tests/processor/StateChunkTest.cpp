/*
 * Exercises the processor's saved-state chunk: a 4-byte magic, a 4-byte little-endian length,
 * UTF-8 XML holding one PARAM per parameter, and a trailing zero byte. Helpers forge such chunks
 * and snapshot every raw parameter value in params::all order, so each test can compare state
 * before and after a load. Malformed chunks must change nothing, and a load during playback must
 * leave the engine running.
 */
#include <gtest/gtest.h>

#include "processor/VelmoraProcessor.h"

#include <cstring>
#include <cmath>
#include <map>

namespace
{
    juce::MemoryBlock chunkOf (VelmoraProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::String xmlTextOf (const juce::MemoryBlock& chunk)
    {
        // Skips the 8 header bytes (magic and length) and leaves out the final zero byte, so 9
        // bytes of every chunk are not text.
        return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    }

    /** A chunk as the processor writes it, around any text. */
    juce::MemoryBlock chunkAround (const juce::String& xml, juce::int64 lengthField = -1)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        const auto utf8 = xml.toUTF8();
        const auto length = (juce::uint32) std::strlen (utf8);
        // A negative lengthField writes the true byte count; any other value is written instead,
        // so tests can forge a wrong length, e.g. 0x80000000 sets only the top bit.
        out.writeInt ((int) (lengthField < 0 ? length : (juce::uint32) lengthField));
        out.write (utf8, length);
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::String paramsXml (const juce::String& tag, float air, float tone)
    {
        // Builds a full document whose root tag is the argument; only air and tone vary, and the
        // other two PARAMs are fixed.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + "><PARAM id=\"in\" value=\"0.0\"/>"
               "<PARAM id=\"air\" value=\"" + juce::String (air) + "\"/><PARAM id=\"tone\" value=\"" + juce::String (tone)
               + "\"/><PARAM id=\"wide\" value=\"0.9\"/></" + tag + ">";
    }

    std::vector<float> values (VelmoraProcessor& p)
    {
        std::vector<float> v;
        // Takes one raw value per entry of params::all, in order, so two snapshots compare element
        // by element.
        for (const auto& param : params::all)
            v.push_back (p.requireRawValue (param.id).load());
        return v;
    }
}

TEST (StateChunk, FreshProcessorWritesTheEnvelopeAndTree)
{
    VelmoraProcessor p;
    juce::MemoryBlock chunk;
    // The block is prefilled so the test sees the state replace it rather than append to it: the
    // magic must sit at offset 0.
    chunk.append ("leftover data that must go", 26);
    p.getStateInformation (chunk);

    const auto* bytes = static_cast<const unsigned char*> (chunk.getData());
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Size minus 9 (4 magic, 4 length, 1 zero) must equal the stored length, e.g. a 300-byte chunk
    // stores 291.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = xmlTextOf (chunk);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Velmora>")) << text;
    // The text is written on one line, with no line breaks, tabs or doubled spaces.
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));
    EXPECT_FALSE (text.contains ("  "));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("Velmora"));
    // The root has no attributes and exactly four children, each a PARAM with just id and value.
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
    const float saved[] = { 0.0f, 0.8f, 0.1f, 0.65f };
    for (int i = 0; i < 4; ++i)
        p.requireParameter (params::all[i].id).setValueNotifyingHost (saved[i]);

    const auto chunk = chunkOf (p);

    // Every parameter is moved to 0.5 first, so a restore that did nothing would fail.
    for (const auto& param : params::all)
        p.requireParameter (param.id).setValueNotifyingHost (0.5f);

    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto restored = values (p);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (restored[(size_t) i], saved[i], 1.0e-6f) << params::all[i].id;

    VelmoraProcessor second;
    // A second, fresh processor loaded from the same chunk ends with the same values, so the
    // result depends on the chunk alone.
    second.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (values (second), values (p));
}

TEST (StateChunk, RootTagIsMatchedIgnoringCase)
{
    VelmoraProcessor p;
    const auto chunk = chunkAround (paramsXml ("VELMORA", 0.75f, 0.2f));
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (p.requireRawValue (params::air.id).load(), 0.75f);
    // The next save keeps the tag as it was loaded, not the processor's own spelling.
    EXPECT_TRUE (xmlTextOf (chunkOf (p)).contains ("<VELMORA>"));
}

TEST (StateChunk, DefectiveChunksChangeNothing)
{
    const auto good = chunkAround (paramsXml ("Velmora", 0.75f, 0.2f));

    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    juce::MemoryBlock eightBytes (good.getData(), 8);

    struct Case { const char* what; juce::MemoryBlock chunk; };
    // Each case is malformed in one way: a differently named root, a changed magic, a missing
    // body, a zero or top-bit length field, an unterminated document, or no bytes at all.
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
        // Each case gets a new processor, so no case can see another's leftovers.
        VelmoraProcessor p;
        // Air is moved off its default, so either a load or a reset would show.
        p.requireParameter (params::air.id).setValueNotifyingHost (0.4f);
        const auto before = values (p);
        const auto beforeChunk = chunkOf (p);
        p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        EXPECT_EQ (values (p), before) << c.what;
        // The saved chunk is compared too, which catches changes the values miss, such as an
        // adopted root tag.
        EXPECT_EQ (chunkOf (p), beforeChunk) << c.what;
    }
}

TEST (StateChunk, LengthBeyondTheDataReadsWhatIsThere)
{
    VelmoraProcessor p;
    // The length field claims 100000 bytes, and the text is far shorter.
    auto chunk = chunkAround (paramsXml ("Velmora", 0.75f, 0.2f), 100000);
    chunk.setSize (chunk.getSize() - 1);    // no terminating zero either
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (p.requireRawValue (params::air.id).load(), 0.75f);
    EXPECT_FLOAT_EQ (p.requireRawValue (params::tone.id).load(), 0.2f);
}

// A load between blocks changes the values, not the engine's filters or ring; a
// stored value that is not a number never reaches the audio.
TEST (StateChunk, LoadDuringPlaybackKeepsTheEngineRunning)
{
    VelmoraProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 256);
    // A fixed seed feeds the same noise in on every run.
    juce::Random random (5);

    auto runBlock = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        p.processBlock (buffer, midi);
    };

    runBlock();
    // Keeps a copy of the engine after one block, to compare with after the load.
    const auto engineBefore = p.getEngine();

    const auto chunk = chunkAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Velmora><PARAM id=\"in\" value=\"1\"/>"
                                    "<PARAM id=\"air\" value=\"nan\"/><PARAM id=\"tone\" value=\"inf\"/>"
                                    "<PARAM id=\"wide\" value=\"0.9\"/></Velmora>");
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // The raw parameter holds the NaN as loaded; the checks below are about the engine.
    ASSERT_TRUE (std::isnan (p.requireRawValue (params::air.id).load()));

    // The load leaves the filter state, delay line and write position untouched.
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

    // The finite value for wide reaches the engine, and air and tone stay finite there.
    EXPECT_FLOAT_EQ (p.getEngine().wide, 0.9f);
    EXPECT_TRUE (std::isfinite (p.getEngine().air));
    EXPECT_TRUE (std::isfinite (p.getEngine().tone));
}
