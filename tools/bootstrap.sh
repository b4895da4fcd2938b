#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need.
# Idempotent: installs only what is missing; runs apt-get update once, first, when it must.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    libsndfile1-dev
    clang-14 libclang-rt-14-dev llvm-14 clang-format-14
    xvfb xauth x11-utils
    fonts-noto-core
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64 dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
