#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the whole test suite under Xvfb (some
# tests open real windows), the benchmarks once, briefly, included. Then builds with
# clang twice more and runs:
#   build-san   the unit suite and each fuzz target (for a bounded number of inputs)
#               with AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz targets
#               in a CTest run of their own, since each keeps a processor busy);
#   build-tsan  the unit suite with ThreadSanitizer (any data race fails its test).
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs CTest in the build folder given, with the further CTest arguments given, under
# an Xvfb of its own. Xvfb must not reset when its last client leaves: every test is a
# short-lived X client, and a reset closes the connection of a client that arrives at
# that moment, whose next request then dies of SIGPIPE (or it finds no display at all).
runTests()
{
    local buildDir="$1"
    shift
    (cd "$buildDir" && xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@")
}

tools/setup.sh

tools/build.sh build
runTests build

CC=clang-14 CXX=clang++-14 \
VELMORA_CMAKE_ARGS="-DVELMORA_SANITIZERS=address,undefined -DVELMORA_FUZZ=ON -DVELMORA_BUILD_BENCHMARKS=OFF" \
    tools/build.sh build-san velmora_tests velmora_fuzzers
runTests build-san -LE fuzz
runTests build-san -L fuzz

CC=clang-14 CXX=clang++-14 \
VELMORA_CMAKE_ARGS="-DVELMORA_SANITIZERS=thread -DVELMORA_BUILD_BENCHMARKS=OFF" \
    tools/build.sh build-tsan velmora_tests
runTests build-tsan
