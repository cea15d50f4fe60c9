#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the whole test suite under Xvfb (some
# tests open real windows). Then runs the unit suite once more, built with
# AddressSanitizer, to catch memory errors the Release run cannot see.
set -euo pipefail
cd "$(dirname "$0")/.."

runTests()
{
    (cd "$1" && xvfb-run -a -s "-screen 0 1600x1000x24" \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
}

tools/setup.sh

tools/build.sh build
runTests build

VELMORA_CMAKE_ARGS="-DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF" tools/build.sh build-asan velmora_tests
runTests build-asan
