# Third-party packages: Debian's JUCE, GoogleTest and Google Benchmark.
option (VELMORA_BUILD_TESTS "Build the test suite" ON)
option (VELMORA_BUILD_BENCHMARKS "Build the benchmarks" ON)

find_package (JUCE 7.0.5 CONFIG REQUIRED)
find_package (PkgConfig REQUIRED)
find_package (Threads REQUIRED)

if (VELMORA_BUILD_TESTS)
    find_package (GTest REQUIRED)
    include (GoogleTest)
endif()

if (VELMORA_BUILD_BENCHMARKS)
    find_package (benchmark REQUIRED)
endif()
