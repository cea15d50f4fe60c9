# Google Benchmark programs: performance targets live here, never in timed tests.
file (GLOB VELMORA_BENCHMARK_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/benchmarks/*.cpp")

if (VELMORA_BENCHMARK_SOURCES)
    # juce_dsp (and juce_audio_formats, which it needs) for the benchmark's reference
    # chain only; the plug-in itself does not use them. Compiled with the shared
    # code's settings, beside it, so no JUCE module is compiled twice.
    add_library (velmora_bench_dsp STATIC
        "${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp"
        "${JUCE_MODULES_DIR}/juce_dsp/juce_dsp.cpp")
    target_link_libraries (velmora_bench_dsp PUBLIC velmora_code)
    target_compile_definitions (velmora_bench_dsp PUBLIC
        JUCE_MODULE_AVAILABLE_juce_audio_formats=1
        JUCE_MODULE_AVAILABLE_juce_dsp=1)

    add_executable (velmora_benchmarks ${VELMORA_BENCHMARK_SOURCES})
    target_link_libraries (velmora_benchmarks PRIVATE velmora_bench_dsp velmora_code benchmark::benchmark)

    # The test command runs every benchmark once, briefly, so the program stays
    # runnable; nothing about the timings is checked.
    if (VELMORA_BUILD_TESTS)
        add_test (NAME Benchmarks.RunOnce
                  COMMAND velmora_benchmarks --benchmark_min_time=0.01 --benchmark_repetitions=1)
        set_tests_properties (Benchmarks.RunOnce PROPERTIES
            ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")
    endif()
endif()
