#!/usr/bin/env bash
# Builds everything in Release with warnings as errors and runs every test.
# Usage: tools/test.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}

"$here/tools/bootstrap.sh"

# The engine must stay free of the framework.
if grep -rIl 'juce' "$here/engine"; then
    echo "engine/ must not name juce" >&2
    exit 1
fi

# Every tracked C++ file as .clang-format formats it.
"$here/tools/format-check.sh"

# Building only the plug-in needs neither GoogleTest nor Google Benchmark: configure it with both
# packages hidden (a find_package call that is reached for either fails the configure).
cmake -S "$here" -B "$build/plugin-only" -DQUORL_BUILD_TESTS=OFF -DQUORL_BUILD_BENCHMARKS=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --no-warn-unused-cli >/dev/null

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORL_WERROR=ON
cmake --build "$build" --parallel "$(nproc)"

# The install rule puts the plug-in where Debian's VST 2.4 plug-ins go.
rm -rf "$build/install-check"
DESTDIR="$build/install-check" cmake --install "$build" --prefix /usr >/dev/null
if [ ! -f "$build/install-check/usr/lib/lxvst/Quorl.so" ]; then
    echo "cmake --install does not put Quorl.so into lib/lxvst" >&2
    exit 1
fi

# Editor and host tests need a display: run the whole suite under one Xvfb server.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$(nproc)"

# No fused multiply-add in the engine, on any kernel path: it rounds once where the engine's
# arithmetic rounds twice.
if objdump -d "$build/engine/libquorl_engine.a" | grep -qE '\bvfn?m(add|sub)'; then
    echo "engine/ must not use fused multiply-adds" >&2
    exit 1
fi

# The engine from its plain C++ lanes only (as on a CPU without SSE2): the bit-for-bit tests.
cmake -S "$here" -B "$build/plain" -DCMAKE_BUILD_TYPE=Release -DQUORL_WERROR=ON -DQUORL_ENGINE_PLAIN=ON >/dev/null
cmake --build "$build/plain" --parallel "$(nproc)" --target quorl_engine_tests
"$build/plain/tests/engine/quorl_engine_tests" --gtest_brief=1 \
    --gtest_filter='GoldenRender.*:ReferenceComparison.*:RingLimits.*:ReverbKernel.*:EnginePath.*'

# The Windows DLL from the same tree, cross-built with mingw-w64; its tests run under Wine and
# compare its samples with this Linux build's.
"$here/tools/windows/build.sh" "$build/windows" "$build"
"$here/tools/windows/test.sh" "$build/windows"

# The same tests under the sanitizers, and the fuzz targets for a bounded time.
"$here/tools/sanitize.sh" "$build"
