#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the whole test suite under Xvfb (some
# tests open real windows). Then builds the unit suite and the fuzz targets once
# more with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs the
# unit suite there and each fuzz target for a bounded number of inputs.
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
