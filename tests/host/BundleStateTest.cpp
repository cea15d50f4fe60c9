#include <gtest/gtest.h>

#include "host/HostedVelmora.h"
#include "support/AllocationCounter.h"
#include "plugin/ParameterIds.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace velmora::hosttest;

namespace
{
    const char* const names[] { params::in.name, params::air.name, params::tone.name, params::wide.name };

    /** Hands the bundle these bytes as its component state, as a host restoring a project does:
        JUCE's hosting keeps that state base64-coded inside its own state XML and passes it to
        IComponent::setState, where the VST3 wrapper takes it apart.
    */
    void loadComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        juce::XmlElement hostXml ("VST3PluginState");
        hostXml.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());
        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (hostXml, hostState);
        plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
    }

    /** The component state the bundle saves now: the processor's chunk and the wrapper's trailer. */
    juce::MemoryBlock savedComponentState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState, state;
        plugin.getStateInformation (hostState);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                state.fromBase64Encoding (component->getAllSubText());

        return state;
    }

    juce::MemoryBlock chunkAround (const juce::String& xml)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) xml.getNumBytesAsUTF8());
        out << xml;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock withTextLength (std::string_view text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        return out.getMemoryBlock();
    }

    /** A private-data trailer as the wrapper lays it out, with any size field and content. */
    juce::MemoryBlock withTrailer (juce::MemoryBlock chunk, const juce::MemoryBlock& privateData, juce::uint64 sizeField)
    {
        juce::MemoryOutputStream out (chunk, true);
        out.writeInt64 (0);
        out << privateData;
        out.write (&sizeField, sizeof (sizeField));
        out << "JUCEPrivateData";
        out.flush();
        return chunk;
    }

    std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> v;
        for (auto* name : names)
            v.push_back (parameterNamed (plugin, name)->getValue());
        return v;
    }

    /** The processor's part of a saved state names each parameter once, with a finite number. */
    void expectSaneSave (const juce::MemoryBlock& state, const juce::String& what)
    {
        ASSERT_GT (state.getSize(), 9u) << what;
        ASSERT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), juce::String ("VC2!")) << what;

        const auto textLength = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4);
        ASSERT_LE ((size_t) textLength + 9, state.getSize()) << what;
        const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, textLength));
        ASSERT_NE (xml, nullptr) << what;

        std::map<juce::String, int> seen;
        for (auto* child : xml->getChildIterator())
        {
            ++seen[child->getStringAttribute ("id")];
            const auto value = child->getStringAttribute ("value");
            EXPECT_TRUE (value.containsOnly ("0123456789.-e") && value.containsAnyOf ("0123456789")) << what << ": " << value;
            EXPECT_TRUE (std::isfinite (value.getDoubleValue())) << what << ": " << value;
        }

        EXPECT_EQ (seen.size(), 4u) << what;
        for (const auto& param : params::all)
            EXPECT_EQ (seen[param.id], 1) << what << ": " << param.id;
    }
}

// Each chunk that used to hang or crash the plug-in, or to leave a bad value behind, handed to
// the built bundle through the VST3 wrapper: the load returns, the host sees sane values, and
// the next save is sane.
TEST (BundleState, HostileStatesLoadSafelyOrNotAtAll)
{
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");
    const juce::String four ("<PARAM id=\"in\" value=\"0.0\"/><PARAM id=\"air\" value=\"0.75\"/>"
                             "<PARAM id=\"tone\" value=\"0.2\"/><PARAM id=\"wide\" value=\"0.9\"/>");
    const std::vector<float> applied { 0.0f, 0.75f, 0.2f, 0.9f };
    const auto valid = chunkAround (declaration + "<Velmora>" + four + "</Velmora>");

    // Private data nested 200000 levels deep, as ValueTree's stream format lays it out (type,
    // no properties, one child): its reader recurses once per level.
    juce::MemoryOutputStream deepTree;
    for (int level = 0; level < 200000; ++level)
    {
        deepTree << "JUCEPrivateData";
        deepTree.writeByte (0);
        deepTree.writeCompressedInt (0);
        deepTree.writeCompressedInt (1);
    }

    auto nanChunk = [&] (const juce::String& text) {
        return chunkAround ("<Velmora><PARAM id=\"in\" value=\"0\"/><PARAM id=\"air\" value=\"" + text
                            + "\"/><PARAM id=\"tone\" value=\"0.2\"/><PARAM id=\"wide\" value=\"0.9\"/></Velmora>");
    };
    const std::vector<float> airKept { 0.0f, 0.4f, 0.2f, 0.9f };   // air as set before the load

    struct Case
    {
        juce::String what;
        juce::MemoryBlock state;
        std::optional<std::vector<float>> expected;
    };
    const Case cases[] = {
        { "instruction then text", withTextLength ("<a><?x?>e"), {} },
        { "instruction then text in the root", chunkAround ("<Velmora><?x?>e</Velmora>"), {} },
        { "invalid UTF-8 in an instruction", withTextLength ("<a><?\xfc\x80\x80?>e"), {} },
        { "300 KB of invalid UTF-8", withTextLength ("<Velmora><?" + std::string (300000, '\xfc')), {} },
        { "40000 levels", chunkAround ("<Velmora>" + juce::String::repeatedString ("<a>", 40000) + juce::String::repeatedString ("</a>", 40000) + four + "</Velmora>"), {} },
        { "trailer size beyond the state", withTrailer (valid, {}, valid.getSize() + 1000), applied },
        { "trailer size far beyond the state", withTrailer (valid, {}, 0x4000000000000040ull), applied },
        { "trailer size 2^64 - 1", withTrailer (valid, {}, ~(juce::uint64) 0), applied },
        { "trailer size leaving no room for the chunk", withTrailer (valid, {}, valid.getSize() + 8), applied },
        { "private data nested 200000 deep", withTrailer (valid, deepTree.getMemoryBlock(), deepTree.getDataSize()), applied },
        { "value nan", nanChunk ("nan"), airKept },
        { "value NaN", nanChunk ("NaN"), airKept },
        { "value -nan", nanChunk ("-nan"), airKept },
        { "value nan as references", nanChunk ("&#110;&#x61;&#110;"), airKept },
        { "id given twice", chunkAround ("<Velmora><PARAM id=\"air\" id=\"wide\" value=\"0.9\"/></Velmora>"), {} },
    };

    for (const auto& c : cases)
    {
        auto plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
        parameterNamed (*plugin, params::air.name)->setValueNotifyingHost (0.4f);
        const auto before = hostValues (*plugin);
        const auto savedBefore = savedComponentState (*plugin);

        loadComponentState (*plugin, c.state);

        const auto& expected = c.expected ? *c.expected : before;

        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (hostValues (*plugin)[i], expected[i], 1.0e-4f) << c.what << ": " << names[i];

        if (! c.expected)
            EXPECT_EQ (savedComponentState (*plugin), savedBefore) << c.what;

        for (auto* name : names)
            EXPECT_TRUE (std::isfinite (parameterNamed (*plugin, name)->getValue())) << c.what << ": " << name;

        EXPECT_EQ (parameterNamed (*plugin, "Bypass")->getValue(), 0.0f) << c.what;
        expectSaneSave (savedComponentState (*plugin), c.what);
    }
}

// The wrapper's own trailer still carries the host bypass: exactly as written it switches
// bypass on; altered, it reads as off, and the values load either way.
TEST (BundleState, TheWrapperTrailerKeepsTheBypass)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);
    parameterNamed (*source, params::air.name)->setValueNotifyingHost (0.7f);
    parameterNamed (*source, "Bypass")->setValueNotifyingHost (1.0f);
    const auto saved = savedComponentState (*source);

    auto altered = saved;
    const auto privateDataEnd = altered.getSize() - 15 - 8;
    static_cast<char*> (altered.getData())[privateDataEnd - 2] ^= 0x03;   // the Bypass value: true becomes false

    for (const auto& [state, bypassed] : { std::pair { saved, 1.0f }, std::pair { altered, 0.0f } })
    {
        auto plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
        loadComponentState (*plugin, state);
        EXPECT_EQ (parameterNamed (*plugin, "Bypass")->getValue(), bypassed);
        EXPECT_NEAR (parameterNamed (*plugin, params::air.name)->getValue(), 0.7f, 1.0e-4f);
    }
}

// The host's audio thread calls IAudioProcessor::process; neither the wrapper nor the
// processor allocates there (this binary's operator new also counts the bundle's).
TEST (BundleProcess, TheWrapperAllocatesNothingPerBlock)
{
    constexpr int blockSize = 256;
    auto plugin = createInstance (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, blockSize);   // sets the processing up and activates the component

    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    plugin->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor), Steinberg::kResultOk);

    juce::AudioBuffer<float> input (2, blockSize), output (2, blockSize);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (c, i, random.nextFloat() - 0.5f);
    output.clear();

    float* inputChannels[] { input.getWritePointer (0), input.getWritePointer (1) };
    float* outputChannels[] { output.getWritePointer (0), output.getWritePointer (1) };
    Steinberg::Vst::AudioBusBuffers inputBus {}, outputBus {};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputChannels;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputChannels;

    Steinberg::Vst::ProcessData data {};
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;

    for (int block = 0; block < 8; ++block)
        ASSERT_EQ (processor->process (data), Steinberg::kResultTrue);

    long allocations = 0;
    {
        velmora::test::ScopedAllocationCount count;

        for (int block = 0; block < 64; ++block)
            processor->process (data);

        allocations = count.allocations();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_GT (output.getMagnitude (0, blockSize), 0.0f);

    processor->release();
    plugin->releaseResources();
}
