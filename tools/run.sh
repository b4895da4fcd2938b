#!/usr/bin/env bash
# The main job: builds the plug-in and the test host, installs Quorl.so into the VST folder, and
# renders a short demo (a fixed-seed test signal, dry.wav) through the installed plug-in into
# wet.wav, printing where both are and the real-time factor.
# Usage: tools/run.sh [vst-folder]
#   The VST folder is the argument, else the first entry of $VST_PATH, else ~/.vst.
#   QUORL_BUILD_DIR sets the build folder (default: build/ in the repository).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORL_BUILD_DIR:-"$here/build"}
vstDir=${1:-${VST_PATH:-"$HOME/.vst"}}
vstDir=${vstDir%%:*}

"$here/tools/bootstrap.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target Quorl_VST quorl_host

if [ ! -f "$build/quorl-plugin-path.txt" ]; then
    echo "run.sh: the build has no plug-in target (Quorl_VST)" >&2
    exit 1
fi

plugin=$(cat "$build/quorl-plugin-path.txt")
mkdir -p "$vstDir"
install -m 644 "$plugin" "$vstDir/Quorl.so"
echo "installed: $vstDir/Quorl.so"

demo="$build/demo"
mkdir -p "$demo"
"$build/tools/vsthost/quorl_host" demo "$vstDir/Quorl.so" "$demo"
