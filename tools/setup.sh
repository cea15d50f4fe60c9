#!/usr/bin/env bash
# Installs everything a fresh Debian machine needs to build and test Velmora.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
    juce-modules-source cmake ninja-build g++ pkg-config
    libgtest-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core
    ccache python3 xdg-utils
    clang-14 libclang-rt-14-dev
    patch
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
