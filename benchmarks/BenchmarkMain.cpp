// The benchmark program's entry point: Google Benchmark's own main, run inside one
// JUCE initialiser (the processor's parameter tree wants a message manager). The
// initialiser lives on main's stack, so it is gone before JUCE's own statics are
// destroyed at exit.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
