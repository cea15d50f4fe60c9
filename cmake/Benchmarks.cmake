# Google Benchmark programs: performance targets live here, never in timed tests.
file (GLOB VELMORA_BENCHMARK_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/benchmarks/*.cpp")

if (VELMORA_BENCHMARK_SOURCES)
    add_executable (velmora_benchmarks ${VELMORA_BENCHMARK_SOURCES})
    target_link_libraries (velmora_benchmarks PRIVATE velmora_code benchmark::benchmark benchmark::benchmark_main)
endif()
