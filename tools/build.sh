#!/usr/bin/env bash
# Configures and builds everything (plug-in, tests, benchmarks, tools) in Release.
# Usage: tools/build.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir="${1:-build}"
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VELMORA_CMAKE_ARGS:-} > /dev/null
cmake --build "$buildDir" --parallel "$(nproc)"
