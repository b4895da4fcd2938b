#!/usr/bin/env bash
# Installs the peer reverbs from Debian, builds the benchmarks, and prints one table: the engine
# (optimised and plain paths) and the built plug-in beside the peers, all at 48 kHz with blocks of
# 512, loaded by the same test host in the same run.
# Usage: bench/compare.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}

"$here/tools/bootstrap.sh"
peers=(dragonfly-reverb-vst iem-plugin-suite-vst)
missing=()
for p in "${peers[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target quorl_engine_bench quorl_plugin_bench

dragonfly=/usr/lib/lxvst/DragonflyHallReverb-vst.so
fdn=/usr/lib/x86_64-linux-gnu/iem-plugin-suite/vst/libFdnReverb.so
json=$(mktemp)
engineJson=$(mktemp)
trap 'rm -f "$json" "$engineJson"' EXIT

common=(--benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
"$build/bench/quorl_engine_bench" --benchmark_filter='rate:48000/block:512/depth:2/tail:0' \
    "${common[@]}" --benchmark_out="$engineJson" --benchmark_out_format=json >/dev/null
# FdnReverb's parameter 10 (network size) at 0 gives its 16-line network.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/quorl_plugin_bench" \
    --peer="Dragonfly Hall=$dragonfly" --peer="FdnReverb 16 lines=$fdn,10=0" \
    "${common[@]}" --benchmark_out="$json" --benchmark_out_format=json >/dev/null

python3 - "$engineJson" "$json" <<'PY'
import json, sys
rows = []
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") != "median" or "error_occurred" in b:
            continue
        rows.append((b["run_name"], b["ns_per_sample"] * 1e9, b["x_realtime"]))  # counters are per second
best_peer = min((ns for name, ns, _ in rows if not name.startswith(("Quorlhall", "engine", "plain"))), default=None)
print("| what (48 kHz, blocks of 512, median of 5) | ns per stereo sample | x real time | vs faster peer |")
print("|---|---:|---:|---:|")
for name, ns, x in rows:
    ratio = f"{best_peer / ns:.2f}" if best_peer else "-"
    print(f"| {name} | {ns:.0f} | {x:.1f} | {ratio} |")
PY
