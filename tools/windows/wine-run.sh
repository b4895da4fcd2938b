#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix:
#   tools/windows/wine-run.sh <prefix-dir> <program.exe> [arguments...]
# The first call initialises the prefix (wineboot), once, under a lock, so that parallel CTest
# runs share it. No network: the Mono and Gecko installers are switched off, and Wine adds no
# desktop menu entries. WINEDEBUG may be set by the caller (default: quiet).
set -euo pipefail
prefix=${1:?usage: wine-run.sh <prefix-dir> <program.exe> [arguments...]}
shift
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [ ! -f "$prefix/.initialised" ]; then
    (
        flock 9
        if [ ! -f "$prefix/.initialised" ]; then
            if ! timeout 300 wineboot --init >"$prefix.boot.log" 2>&1; then
                echo "wine-run: wineboot failed or timed out (log: $prefix.boot.log)" >&2
                exit 1
            fi
            # wineboot returns before the prefix is fully written; the server's exit marks that.
            timeout 120 wineserver --wait || true
            touch "$prefix/.initialised"
        fi
    ) 9>"$prefix.lock"
fi

exec wine "$@"
