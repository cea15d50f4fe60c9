# libFuzzer targets, built when VELMORA_FUZZ is on (clang, usually together with
# VELMORA_SANITIZERS=address,undefined). Each target is one program fuzz_<name> built
# from tests/fuzz/<Source>.cpp, and one CTest entry that runs it for a bounded number
# of inputs, starting from its committed seed corpus tests/fuzz/corpus/<name>/.
# New inputs go to the build folder; a crash, a hang (over 10 s per input) or an
# undefined-behaviour report fails the test and leaves the input in fuzz-artifacts/.
# The fuzz tests carry the label "fuzz": each keeps a processor busy for up to its time
# limit, so they run in a CTest call of their own (ctest -L fuzz; the rest: -LE fuzz).
set (VELMORA_FUZZ_RUNS 200000 CACHE STRING "Inputs each fuzz test runs")
set (VELMORA_FUZZ_SECONDS 60 CACHE STRING "Time limit of each fuzz test, in seconds")

add_custom_target (velmora_fuzzers)

function (velmora_add_fuzzer name source)
    set (target "fuzz_${name}")
    add_executable (${target} "${CMAKE_SOURCE_DIR}/tests/fuzz/${source}" ${ARGN})
    target_include_directories (${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries (${target} PRIVATE velmora_code)
    target_link_options (${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies (velmora_fuzzers ${target})

    set (workCorpus "${CMAKE_BINARY_DIR}/fuzz-corpus/${name}")
    set (artifacts "${CMAKE_BINARY_DIR}/fuzz-artifacts")
    file (MAKE_DIRECTORY "${workCorpus}" "${artifacts}")

    add_test (NAME Fuzz.${name}
              COMMAND ${target}
                      -runs=${VELMORA_FUZZ_RUNS}
                      -max_total_time=${VELMORA_FUZZ_SECONDS}
                      -timeout=10
                      -rss_limit_mb=2048
                      -print_final_stats=1
                      "-artifact_prefix=${artifacts}/${name}-"
                      "${workCorpus}"
                      "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}")
    set_tests_properties (Fuzz.${name} PROPERTIES
        LABELS fuzz
        ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;HOME=${CMAKE_BINARY_DIR}/test-home")
endfunction()

# The targets, by name: velmora_add_fuzzer (<name> <Source.cpp>)
velmora_add_fuzzer (feed_body FeedBodyFuzzer.cpp)
velmora_add_fuzzer (feed_cache FeedCacheFuzzer.cpp)
velmora_add_fuzzer (update_state UpdateStateFuzzer.cpp)
velmora_add_fuzzer (state_chunk StateChunkFuzzer.cpp)
velmora_add_fuzzer (fonts FontDataFuzzer.cpp)
