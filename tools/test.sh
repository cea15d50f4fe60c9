#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the whole test suite (under Xvfb,
# since some tests open real windows).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/build.sh build

cd build
xvfb-run -a -s "-screen 0 1600x1000x24" \
    ctest --output-on-failure --parallel "$(nproc)" --timeout 600
