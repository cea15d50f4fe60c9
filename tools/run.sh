#!/usr/bin/env bash
# The main job on a fresh machine: install dependencies, build in Release,
# install the VST3 bundle into ~/.vst3, then load the installed bundle in the
# command-line host and render a test signal through it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/build.sh build

bundle="$(find build -path '*VST3/Velmora.vst3' -type d -prune | head -n 1)"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velmora.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Velmora.vst3"

mkdir -p out
build/velmora-host "$HOME/.vst3/Velmora.vst3" --output out/velmora-render.wav "$@"
