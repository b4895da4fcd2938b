#!/usr/bin/env bash
# Runs the Wine tests of a Windows build (tools/windows/build.sh) under Xvfb: the DLL file, the
# host tests of tests/host, the editor in a real window and, when the build knows a Linux build,
# the samples compared with it. Wine runs in a prefix of its own inside the build tree; the
# editor's screenshot goes to <build-dir>/editor-wine.png.
# Usage: tools/windows/test.sh [build-dir]   (default: build-win/ in the repository)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build-win"}
build=$(cd "$build" && pwd)
jobs=${QUORL_JOBS:-$(nproc)}

# Set up the Wine prefix before the tests start, so that no test's time limit includes it.
# A machine on which Wine itself cannot start (wine-run.sh exits 125 and prints why) cannot run
# these tests: that is reported loudly and, unless QUORL_REQUIRE_WINE=1, does not fail the run;
# any test that does run under Wine must pass.
boot=0
"$here/tools/windows/wine-run.sh" "$build/wineprefix" cmd /c exit 0 || boot=$?
if [ "$boot" -ne 0 ]; then
    echo "==================================================================" >&2
    echo "Wine tests NOT RUN: Wine could not start on this machine (status $boot, see above)." >&2
    echo "The Windows plug-in was built: $build" >&2
    echo "==================================================================" >&2
    if [ "$boot" -eq 125 ] && [ "${QUORL_REQUIRE_WINE:-0}" != 1 ]; then
        exit 0
    fi
    exit "$boot"
fi

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs" --timeout 300 -L wine \
    || status=$?

# The prefix's Wine server would linger a few seconds after the last program; end it now.
WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true

if [ -f "$build/editor-wine.png" ]; then
    echo "Editor screenshot: $build/editor-wine.png"
fi

exit "$status"
