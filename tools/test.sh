#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the whole test suite under Xvfb (some
# tests open real windows), the benchmarks once, briefly, included. Then builds with
# clang twice more and runs:
#   build-san   the unit suite and each fuzz target (for a bounded number of inputs)
#               with AddressSanitizer and UndefinedBehaviorSanitizer;
#   build-tsan  the unit suite with ThreadSanitizer (any data race fails its test).
set -euo pipefail
cd "$(dirname "$0")/.."

runTests()
{
    (cd "$1" && xvfb-run -a -s "-screen 0 1600x1000x24" \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 900)
}

tools/setup.sh

tools/build.sh build
runTests build

CC=clang CXX=clang++ \
VELMORA_CMAKE_ARGS="-DVELMORA_SANITIZERS=address,undefined -DVELMORA_FUZZ=ON -DVELMORA_BUILD_BENCHMARKS=OFF" \
    tools/build.sh build-san velmora_tests velmora_fuzzers
runTests build-san

CC=clang CXX=clang++ \
VELMORA_CMAKE_ARGS="-DVELMORA_SANITIZERS=thread -DVELMORA_BUILD_BENCHMARKS=OFF" \
    tools/build.sh build-tsan velmora_tests
runTests build-tsan
