#!/usr/bin/env bash
# Installs the peer reverbs from Debian, builds the benchmarks, and prints one table: the engine on
# each kernel path the machine has beside the plain per-sample path, and the built plug-in beside
# the peers, all at 48 kHz with blocks of 512, loaded by the same test host in the same run.
# Usage: bench/compare.sh [build-dir]   (BENCH_MIN_TIME and BENCH_REPETITIONS shorten a trial run)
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
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The engine on its widest path beside the plain per-sample path, then on each narrower path this
# machine has (QUORL_ENGINE_PATH; a run records the path it used), and the plug-in likewise.
common=(--benchmark_min_time=${BENCH_MIN_TIME:-1} --benchmark_repetitions=${BENCH_REPETITIONS:-5} --benchmark_report_aggregates_only=true)
case='rate:48000/block:512/depth:2/tail:0'
"$build/bench/quorl_engine_bench" --benchmark_filter="$case" \
    "${common[@]}" --benchmark_out="$out/engine.json" --benchmark_out_format=json >/dev/null
for path in sse2 avx2 avx512; do
    QUORL_ENGINE_PATH=$path "$build/bench/quorl_engine_bench" --benchmark_filter="^engine/$case" \
        "${common[@]}" --benchmark_out="$out/engine-$path.json" --benchmark_out_format=json >/dev/null
done
# FdnReverb's parameter 10 (network size) at 0 gives its 16-line network.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/quorl_plugin_bench" \
    --peer="Dragonfly Hall=$dragonfly" --peer="FdnReverb 16 lines=$fdn,10=0" \
    "${common[@]}" --benchmark_out="$out/plugin.json" --benchmark_out_format=json >/dev/null
QUORL_ENGINE_PATH=sse2 xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/quorl_plugin_bench" \
    --benchmark_filter='^Quorlhall/float' "${common[@]}" --benchmark_out="$out/plugin-sse2.json" \
    --benchmark_out_format=json >/dev/null

BENCH_REPETITIONS=${BENCH_REPETITIONS:-5} python3 - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]

def medians(name):
    path = os.path.join(out, name)
    if not os.path.exists(path):
        return []
    with open(path) as f:
        data = json.load(f)
    used = data["context"].get("engine_path", "")
    rows = []
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median" or "error_occurred" in b:
            continue
        rows.append((b["run_name"], used, b["ns_per_sample"] * 1e9, b["x_realtime"]))  # counters are per second
    return rows

rows = []
widest = medians("engine.json")
paths = {r[1] for r in widest}
for name, used, ns, x in medians("plugin.json"):
    label = name.replace("/block:512", "")
    rows.append((label + (" (" + sorted(paths)[0] + ")" if name.startswith("Quorlhall") and paths else ""), ns, x, "plugin" if name.startswith("Quorlhall") else "peer"))
for name, used, ns, x in medians("plugin-sse2.json"):
    if "sse2" not in paths:
        rows.append((name.replace("/block:512", "") + " (sse2)", ns, x, "plugin"))
plain = None
for name, used, ns, x in widest:
    if name.startswith("plain"):
        plain = ns
        rows.append(("plain per-sample path (tests/engine reference)", ns, x, "plain"))
    else:
        rows.append((f"engine alone ({used})", ns, x, "engine"))
for path in ("avx512", "avx2", "sse2"):
    for name, used, ns, x in medians(f"engine-{path}.json"):
        if used == path and path not in paths:  # the machine ran the requested path
            rows.append((f"engine alone ({used})", ns, x, "engine"))

best_peer = min((ns for _, ns, _, kind in rows if kind == "peer"), default=None)
print(f"| what (48 kHz, blocks of 512, median of {os.environ.get('BENCH_REPETITIONS', '5')}) | ns per stereo sample | x real time | vs faster peer | vs plain path |")
print("|---|---:|---:|---:|---:|")
for label, ns, x, kind in rows:
    peer = f"{best_peer / ns:.2f}" if best_peer and kind in ("plugin", "peer") else ""
    vsPlain = f"{plain / ns:.2f}" if plain and kind in ("engine", "plain") else ""
    print(f"| {label} | {ns:.0f} | {x:.1f} | {peer} | {vsPlain} |")
PY
