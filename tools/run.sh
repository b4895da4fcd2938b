#!/usr/bin/env bash
# The main job: builds the engine and renders a short demo into WAV files (dry and wet).
# Usage: tools/run.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}

"$here/tools/bootstrap.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target quorl_demo
out="$build/demo"
mkdir -p "$out"
"$build/tools/quorl_demo" "$out"
