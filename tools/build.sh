#!/usr/bin/env bash
# Configures and builds in Release: everything, or only the targets named.
# Usage: tools/build.sh [build-dir [target...]]   (default: build, all targets)
# Extra CMake options can be passed in VELMORA_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir="${1:-build}"
shift || true

cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VELMORA_CMAKE_ARGS:-} > /dev/null

if [ $# -gt 0 ]; then
    cmake --build "$buildDir" --parallel "$(nproc)" --target "$@"
else
    cmake --build "$buildDir" --parallel "$(nproc)"
fi
