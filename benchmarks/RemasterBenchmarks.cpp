// Costs of the remaster chain per stereo frame at 48 kHz with the default controls:
// the engine, the plain one-channel-at-a-time transcription, the same chain built
// from juce::dsp parts, and the processor's whole processBlock.
//
// The counter "ns_per_frame" is the figure to compare (nanoseconds per stereo frame).

#include <benchmark/benchmark.h>

#include "benchmarks/DspRemaster.h"
#include "benchmarks/PlainRemaster.h"
#include "dsp/RemasterEngine.h"
#include "plugin/VelmoraProcessor.h"

namespace
{
    constexpr double sampleRate = 48000.0;

    /** A minute-long stereo programme in a ring, so the filters never see the same block twice in a row. */
    struct Programme
    {
        Programme()
        {
            juce::Random random (11);
            for (int c = 0; c < 2; ++c)
            {
                data[c].resize (length);
                for (auto& s : data[c])
                    s = (random.nextFloat() * 2.0f - 1.0f) * 0.6f;
            }
        }

        static constexpr size_t length = 1 << 16;
        std::vector<float> data[2];
    };

    const Programme& programme()
    {
        static const Programme p;
        return p;
    }

    void reportFrames (benchmark::State& state, int blockSize)
    {
        state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    }

    /** Walks a working copy of the programme block by block, processing it in place;
        the copy is refreshed (outside the timing) only when it is used up.
    */
    struct Walker
    {
        explicit Walker (int blockSizeToUse) : blockSize ((size_t) blockSizeToUse)
        {
            refill();
        }

        void refill()
        {
            for (int c = 0; c < 2; ++c)
                work[c] = programme().data[c];
            position = 0;
        }

        bool exhausted() const noexcept { return position + blockSize > Programme::length; }
        float* left() noexcept { return work[0].data() + position; }
        float* right() noexcept { return work[1].data() + position; }
        void advance() noexcept { position += blockSize; }

        size_t blockSize, position = 0;
        std::vector<float> work[2];
    };

    template <typename Chain, typename Process>
    void runBlocks (benchmark::State& state, Chain& chain, Process&& process)
    {
        const int blockSize = (int) state.range (0);
        Walker walker (blockSize);

        for (auto _ : state)
        {
            if (walker.exhausted())
            {
                state.PauseTiming();
                walker.refill();
                state.ResumeTiming();
            }

            process (chain, walker.left(), walker.right(), blockSize);
            benchmark::ClobberMemory();
            walker.advance();
        }

        reportFrames (state, blockSize);
    }
}

static void Engine (benchmark::State& state)
{
    RemasterEngine engine;
    engine.prepare (sampleRate);
    runBlocks (state, engine, [] (RemasterEngine& e, float* l, float* r, int n) {
        e.process (l, r, n);
    });
}

static void PlainReference (benchmark::State& state)
{
    PlainRemaster plain;
    plain.prepare (sampleRate);
    runBlocks (state, plain, [] (PlainRemaster& p, float* l, float* r, int n) {
        p.process (l, r, n);
    });
}

static void JuceDspReference (benchmark::State& state)
{
    DspRemaster dsp;
    dsp.prepare (sampleRate, (int) state.range (0), 0.3f, 0.5f, 0.35f);

    // Shows that it is the same chain: its largest deviation from the engine over a
    // second of programme (only the rounding of the filters differs).
    {
        DspRemaster check;
        check.prepare (sampleRate, (int) state.range (0), 0.3f, 0.5f, 0.35f);
        RemasterEngine engine;
        engine.prepare (sampleRate);
        Walker a ((int) state.range (0)), b ((int) state.range (0));
        float deviation = 0.0f;

        for (int done = 0; done < (int) sampleRate; done += (int) state.range (0))
        {
            check.process (a.left(), a.right(), (int) state.range (0));
            engine.process (b.left(), b.right(), (int) state.range (0));
            for (size_t i = 0; i < a.blockSize; ++i)
                deviation = std::max ({ deviation, std::abs (a.left()[i] - b.left()[i]), std::abs (a.right()[i] - b.right()[i]) });
            a.advance();
            b.advance();
        }

        state.counters["max_deviation"] = deviation;
    }

    runBlocks (state, dsp, [] (DspRemaster& d, float* l, float* r, int n) {
        d.process (l, r, n);
    });
}

static void ProcessorBlock (benchmark::State& state)
{
    VelmoraProcessor processor;
    processor.prepareToPlay (sampleRate, (int) state.range (0));
    juce::MidiBuffer midi;

    runBlocks (state, processor, [&midi] (VelmoraProcessor& p, float* l, float* r, int n) {
        float* channels[] = { l, r };
        juce::AudioBuffer<float> buffer (channels, 2, n);   // refers to the data, allocates nothing
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (p.outputPeak.load());
    });
}

BENCHMARK (Engine)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (PlainReference)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (JuceDspReference)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (ProcessorBlock)->Arg (64)->Arg (512)->Arg (4096);
