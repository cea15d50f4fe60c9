// How long the update checker's JSON readers take at their size caps: a plain feed of
// that size against the worst shapes they accept, each padded with a long text to the
// same size, and shapes beyond a limit, which must be refused cheaply. Text that is
// repaired (Latin-1, leniently) or decoded (UTF-16) grows before it is parsed, so those
// shapes are as long as grows to the cap; the counter "MiB" gives each input's size.
//
// Readers: "body" (parseFeedBody at maxFeedBodySize), "file" (parseJsonFileData at
// maxJsonFileSize), "lenient" (parseLenientJsonFileData at maxJsonFileSize) and
// "feed.json" (readJsonFile reading a real file of maxJsonFileSize bytes).
// Every key that a parse made is dropped from JUCE's string pool between iterations
// (outside the timing), so each parse pools its keys afresh, as the first reading of a
// new feed does. Each setup checks that the reader accepts or refuses the shape as
// expected, and reports an error otherwise.
//
// The first of these benchmarks makes the heap keep what is freed, for the rest of the
// run: otherwise glibc hands the blocks of a long text back to the system after each
// parse and has them faulted in afresh by the next, at a cost that varies with what ran
// before (and, on virtual machines, can exceed the parse itself). The figures then
// compare the readers' own work, whatever the order in which the benchmarks run.

#include <benchmark/benchmark.h>

#include "update/SafeJson.h"
#include "update/UpdateFeed.h"
#include "update/UpdateFiles.h"

#include <malloc.h>

#include <functional>
#include <string>

using ksupdate::feedBodyJsonLimits;
using ksupdate::fileJsonLimits;
using ksupdate::JsonLimits;

namespace
{
    std::string repeated (const std::string& item, int count, const std::string& separator = ",")
    {
        std::string s;
        s.reserve ((item.size() + separator.size()) * (size_t) juce::jmax (0, count));

        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                s += separator;

            s += item;
        }

        return s;
    }

    /** Distinct keys that share a prefix and are written in descending order, so that
        each one is compared along the whole prefix and pooled in front of all the
        others. */
    std::string key (int index, int count, int length)
    {
        auto digits = std::to_string (count - 1 - index);
        digits = std::string (8 - digits.size(), '0') + digits;
        return std::string ((size_t) juce::jmax (0, length - (int) digits.size()), 'k') + digits;
    }

    std::string objectWithKeys (int count, int keyLength, int first = 0, int total = -1)
    {
        if (total < 0)
            total = count;

        std::string s = "{";

        for (int i = 0; i < count; ++i)
            s += (i > 0 ? ",\"" : "\"") + key (first + i, total, keyLength) + "\":0";

        return s + "}";
    }

    /** The feed around each shape holds at most this many values and keys, and key
        characters, besides the shape: the shapes take what is left of the limits. */
    constexpr int feedValues = 16, feedKeys = 16, feedKeyCharacters = 64;

    /** A valid feed of exactly the given size: one small product, a long text under
        "pad" made of copies of the padding (then blanks), and the shape under "x". */
    std::string feedOfSize (size_t size, const std::string& shape, const std::string& padding)
    {
        const std::string start = R"({"schema":1,"products":{"arvelle/velmora":{"name":"Velmora","notes":["Better air."],)"
                                  R"("win":{"version":"1.4.0","url":"/downloads/velmora.exe"}}},"pad":")";
        const auto end = R"(","x":)" + shape + "}";

        if (start.size() + end.size() > size)
            return {};

        const auto room = size - start.size() - end.size();
        std::string feed;
        feed.reserve (size);
        feed += start;

        for (size_t i = 0; i < room / padding.size(); ++i)
            feed += padding;

        feed.append (room % padding.size(), ' ');
        feed += end;
        return feed;
    }

    /** A realistic feed of exactly the given size: a dozen products whose release notes
        are long sentences. */
    std::string plainFeed (size_t size)
    {
        constexpr int products = 12, notesEach = 6;

        const auto feedWithNotes = [] (size_t noteLength, size_t lastNoteLength) {
            const std::string sentence = "The limiter keeps transients intact at higher ceilings, and the stereo "
                                         "stage stays centred when the width control is pushed past its middle. ";
            auto noteOf = [&sentence] (size_t length) {
                std::string note;

                while (note.size() < length)
                    note += sentence;

                note.resize (length);
                return "\"" + note + "\"";
            };

            std::string feed = R"({"schema":1,"products":{)";

            for (int p = 0; p < products; ++p)
            {
                const auto name = "product-" + std::to_string (p);
                const auto last = p == products - 1;
                feed += (p > 0 ? ",\"" : "\"") + std::string ("arvelle/") + name + R"(":{"name":")" + name
                      + R"(","page":"/notes/)" + name + R"(","date":"2025-03-14","critical":false,"notes":[)"
                      + repeated (noteOf (noteLength), notesEach - 1) + "," + noteOf (last ? lastNoteLength : noteLength)
                      + R"(],"win":{"version":"1.4.0","url":"/downloads/)" + name + R"(.exe",)"
                      + R"("sha256":"9f2c0d1e4b7a8c3f6e5d2a1b0c9f8e7d6c5b4a3f2e1d0c9b8a7f6e5d4c3b2a10","size":48211934}})";
            }

            return feed + "}}";
        };

        const auto overhead = feedWithNotes (0, 0).size();

        if (overhead > size)
            return {};

        const auto noteLength = (size - overhead) / (products * notesEach);
        return feedWithNotes (noteLength, noteLength + (size - overhead) % (products * notesEach));
    }

    /** UTF-8 text as UTF-16 (little-endian) behind its byte-order mark. */
    std::string utf16 (const std::string& text)
    {
        std::string out = "\xff\xfe";
        const auto wide = juce::String::fromUTF8 (text.data(), (int) text.size());

        for (auto p = wide.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = (juce::uint32) p.getAndAdvance();
            jassert (c < 0x10000);
            out += (char) (c & 0xff);
            out += (char) (c >> 8);
        }

        return out;
    }

    struct Reader
    {
        const char* name;
        const JsonLimits& limits;
        size_t size;
        bool lenient, file;
        std::function<juce::var (const std::string& text, const juce::File& file)> read;
    };

    struct Shape
    {
        const char* name;
        std::function<bool (const Reader&)> accepted;
        std::function<std::string (const JsonLimits&, size_t size)> feed;
    };

    std::string withPadding (size_t size, const std::string& shape)
    {
        return feedOfSize (size, shape, "Padding of a plain long text. ");
    }

    std::vector<Shape> makeShapes()
    {
        using L = const JsonLimits&;
        const auto always = [] (const Reader&) { return true; };
        const auto never = [] (const Reader&) { return false; };
        const auto lenientOnly = [] (const Reader& reader) { return reader.lenient; };
        const auto filesOnly = [] (const Reader& reader) { return reader.file; };

        return {
            { "plain", always, [] (L, size_t size) { return plainFeed (size); } },
            { "one-object-at-keysPerObject", always, [] (L l, size_t size) {
                 return withPadding (size, objectWithKeys (l.keysPerObject, 8));
             } },
            { "keys-in-objects-at-keysPerObject", always, [] (L l, size_t size) {
                 const auto keys = l.keys - feedKeys;
                 std::string objects = "[";

                 for (int first = 0; first < keys; first += l.keysPerObject)
                     objects += (first > 0 ? "," : "") + objectWithKeys (juce::jmin (l.keysPerObject, keys - first), 8, first, keys);

                 return withPadding (size, objects + "]");
             } },
            { "keys-in-one-key-objects", always, [] (L l, size_t size) {
                 const auto keys = l.keys - feedKeys;
                 std::string objects = "[";

                 for (int i = 0; i < keys; ++i)
                     objects += (i > 0 ? ",{\"" : "{\"") + key (i, keys, 8) + "\":0}";

                 return withPadding (size, objects + "]");
             } },
            { "long-keys-sharing-a-prefix", always, [] (L l, size_t size) {
                 constexpr int keys = 64;
                 return withPadding (size, objectWithKeys (keys, (l.keyCharacters - feedKeyCharacters) / keys));
             } },
            { "all-keys-sharing-a-prefix", always, [] (L l, size_t size) {
                 // The key cap in objects of keysPerObject, with as long keys as the
                 // characters allow, and the rest of the values as zeros.
                 const auto keys = l.keys - feedKeys;
                 const auto length = (l.keyCharacters - feedKeyCharacters) / keys;
                 std::string objects = "[";

                 for (int first = 0; first < keys; first += l.keysPerObject)
                     objects += (first > 0 ? "," : "") + objectWithKeys (juce::jmin (l.keysPerObject, keys - first), length, first, keys);

                 // The objects, their keys' commas and the commas between them are
                 // keys + objects values; each zero comes with a comma.
                 const auto objectCount = (keys + l.keysPerObject - 1) / l.keysPerObject;
                 const auto zeros = (l.values - feedValues - keys - objectCount - 1) / 2;
                 return withPadding (size, objects + "," + repeated ("0", zeros) + "]");
             } },
            { "zeros", always, [] (L l, size_t size) {
                 return withPadding (size, "[" + repeated ("0", l.values - feedValues) + "]");
             } },
            { "empty-containers", always, [] (L l, size_t size) {
                 return withPadding (size, "[" + repeated ("[],{}", (l.values - feedValues) / 4) + "]");
             } },
            { "nesting-at-the-limit-repeated", always, [] (L l, size_t size) {
                 const auto depth = l.nesting - 2;
                 const auto chain = std::string ((size_t) depth, '[') + std::string ((size_t) depth, ']');
                 return withPadding (size, "[" + repeated (chain, (l.values - feedValues) / (depth + 1)) + "]");
             } },
            { "19-digit-numbers", always, [] (L l, size_t size) {
                 return withPadding (size, "[" + repeated ("-9223372036854775807", l.values - feedValues) + "]");
             } },
            { "a-long-fraction", always, [] (L, size_t size) {
                 return withPadding (size, "0." + std::string (size / 2, '7'));
             } },
            { "u00e9-escapes", always, [] (L, size_t size) { return feedOfSize (size, "0", "\\u00e9"); } },
            { "u0001-escapes", always, [] (L, size_t size) { return feedOfSize (size, "0", "\\u0001"); } },
            { "four-byte-characters", always, [] (L, size_t size) { return feedOfSize (size, "0", "\xf0\x9f\x98\x80"); } },
            // Repairing makes each byte three: a third of the size grows to all of it.
            { "latin-1-text-a-third-of-the-size", lenientOnly, [] (L, size_t size) { return feedOfSize (size / 3 - 16, "0", "\xe9"); } },
            // Decoding makes two bytes three: two thirds of the size grow to all of it.
            { "utf-16-text-two-thirds-of-the-size", filesOnly, [] (L, size_t size) {
                 return utf16 (feedOfSize (size - 256, "0", "\xe4\xb8\xad"));
             } },
            { "numbers-beyond-64-bits", lenientOnly, [] (L l, size_t size) {
                 return withPadding (size, "[" + repeated ("99999999999999999999999999999", l.values - feedValues) + "]");
             } },
            { "refused-latin-1-text", never, [] (L, size_t size) { return feedOfSize (size, "0", "\xe9"); } },
            { "refused-utf-16-text", never, [] (L, size_t size) { return utf16 (feedOfSize (size / 2 * 3 - 64, "0", "\xe4\xb8\xad")); } },
            { "refused-values", never, [] (L l, size_t size) {
                 return withPadding (size, "[" + repeated ("0", l.values) + "]");
             } },
            { "refused-keysPerObject", never, [] (L l, size_t size) {
                 return withPadding (size, objectWithKeys (l.keysPerObject + 1, 8));
             } },
            { "refused-keys", never, [] (L l, size_t size) {
                 return withPadding (size, "[" + repeated (R"({"a":0})", l.keys) + "]");
             } },
            { "refused-key-characters", never, [] (L l, size_t size) {
                 return withPadding (size, R"({")" + std::string ((size_t) l.keyCharacters, 'k') + R"(":0})");
             } },
            { "refused-nesting", never, [] (L l, size_t size) {
                 return withPadding (size, std::string ((size_t) l.nesting, '[') + std::string ((size_t) l.nesting, ']'));
             } },
        };
    }

    const Reader readers[] = {
        { "body", feedBodyJsonLimits, (size_t) ksupdate::maxFeedBodySize, false, false,
          [] (const std::string& text, const juce::File&) { return ksupdate::parseFeedBody (text.data(), text.size()); } },
        { "file", fileJsonLimits, (size_t) ksupdate::maxJsonFileSize, false, true,
          [] (const std::string& text, const juce::File&) { return ksupdate::parseJsonFileData (text.data(), text.size()); } },
        { "lenient", fileJsonLimits, (size_t) ksupdate::maxJsonFileSize, true, true,
          [] (const std::string& text, const juce::File&) { return ksupdate::parseLenientJsonFileData (text.data(), text.size()); } },
        { "feed.json", fileJsonLimits, (size_t) ksupdate::maxJsonFileSize, false, true,
          [] (const std::string&, const juce::File& file) { return ksupdate::readJsonFile (file); } },
    };

    void readAShape (benchmark::State& state, const Reader& reader, const Shape& shape)
    {
        static const bool heapKept = mallopt (M_TRIM_THRESHOLD, 1 << 30) == 1
                                  && mallopt (M_MMAP_THRESHOLD, 32 << 20) == 1;

        if (! heapKept)
        {
            state.SkipWithError ("the heap's thresholds could not be set");
            return;
        }

        const auto text = shape.feed (reader.limits, reader.size);

        if (text.empty())
        {
            state.SkipWithError ("the shape does not fit the size");
            return;
        }

        const juce::TemporaryFile temporary (".json");
        const auto& file = temporary.getFile();

        if (! file.replaceWithData (text.data(), text.size()))
        {
            state.SkipWithError ("no temporary file");
            return;
        }

        const bool accepted = ! reader.read (text, file).isVoid();
        const bool expected = shape.accepted (reader);

        if (accepted != expected)
        {
            state.SkipWithError (accepted ? "accepted, but should be refused" : "refused, but should be accepted");
            return;
        }

        for (auto _ : state)
        {
            {
                auto value = reader.read (text, file);
                benchmark::DoNotOptimize (value);
            }

            state.PauseTiming();
            juce::StringPool::getGlobalPool().garbageCollect();
            state.ResumeTiming();
        }

        state.counters["MiB"] = (double) text.size() / (1 << 20);
    }

    [[maybe_unused]] const bool registered = [] {
        static const auto shapes = makeShapes();

        for (const auto& reader : readers)
            for (const auto& shape : shapes)
                benchmark::RegisterBenchmark ((std::string ("JsonRead/") + reader.name + "/" + shape.name).c_str(),
                                              [&reader, &shape] (benchmark::State& state) { readAShape (state, reader, shape); })
                    ->Unit (benchmark::kMillisecond);

        return true;
    }();
}
