#!/usr/bin/env bash
# Sanitizer runs: the engine, processor, host, torture and leak tests under AddressSanitizer +
# UndefinedBehaviorSanitizer (LeakSanitizer included), the automation stress and host torture tests
# under ThreadSanitizer, and each fuzz target for a bounded time on its seed corpus.
# Usage: tools/sanitize.sh [build-root] ; FUZZ_SECONDS (default 60) sets each fuzz target's time,
# QUORL_JOBS the number of parallel jobs (default: all cores).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-"$here/build"}
jobs=${QUORL_JOBS:-$(nproc)}
fuzzSeconds=${FUZZ_SECONDS:-60}
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

# g++ for the sanitizer runs: it links the sanitizer runtime into shared objects too, so the
# plug-in (a shared library) loads into the sanitized test host. clang 14 for libFuzzer.
configure() { # dir, gcc|clang, extra cmake arguments...
    local dir=$1 cc=gcc cxx=g++
    if [ "$2" = clang ]; then
        cc=clang-14
        cxx=clang++-14
    fi
    shift 2
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" \
        -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
asan="$root/asan"
configure "$asan" gcc -DQUORL_SANITIZE=address,undefined
cmake --build "$asan" --parallel "$jobs" --target quorl_engine_tests QuorlProcessorTests quorl_host_tests \
    quorl_torture_tests quorl_leak_tests Quorl_VST
# The host torture sequences and the lifetime cycles run here too: LeakSanitizer checks what the
# hundred lifetimes leave behind when their process ends.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$here/tools/lsan.supp" \
    "${xvfb[@]}" ctest --test-dir "$asan" --output-on-failure --no-tests=error --parallel "$jobs" \
    -L 'engine|processor|host|torture|leaks' -LE 'bench|stress|wine'

echo "== ThreadSanitizer: automation stress and host torture"
tsan="$root/tsan"
configure "$tsan" gcc -DQUORL_SANITIZE=thread
cmake --build "$tsan" --parallel "$jobs" --target quorl_host_tests quorl_torture_tests Quorl_VST
TSAN_OPTIONS="halt_on_error=1 suppressions=$here/tools/tsan.supp" \
    "${xvfb[@]}" ctest --test-dir "$tsan" --output-on-failure --no-tests=error --parallel "$jobs" \
    -L 'stress|torture'

echo "== Fuzzing, ${fuzzSeconds} s per target"
fuzz="$root/fuzz"
configure "$fuzz" clang -DQUORL_FUZZ=ON -DQUORL_SANITIZE=address,undefined
fuzzTargets=(quorl_engine_fuzz quorl_state_fuzz)
cmake --build "$fuzz" --parallel "$jobs" --target "${fuzzTargets[@]}"
for t in "${fuzzTargets[@]}"; do
    name=${t#quorl_}
    name=${name%_fuzz}
    work="$fuzz/corpus-$name"
    mkdir -p "$work"
    rc=0
    # An input that runs longer than 20 s has hung. What fails is kept as $fuzz/<name>-crash-<hash>.
    UBSAN_OPTIONS=print_stacktrace=1 "$fuzz/tests/fuzz/$t" -max_total_time="$fuzzSeconds" -max_len=4096 \
        -timeout=20 -print_final_stats=1 -artifact_prefix="$fuzz/$name-" \
        "$work" "$here/tests/fuzz/corpus/$name" >"$fuzz/$name.log" 2>&1 || rc=$?
    grep -E 'stat::number_of_executed_units|^Done|ERROR|SUMMARY' "$fuzz/$name.log" || true
    if [ "$rc" -ne 0 ]; then
        tail -60 "$fuzz/$name.log"
        exit "$rc"
    fi
done
