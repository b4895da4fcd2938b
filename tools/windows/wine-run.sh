#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix:
#   tools/windows/wine-run.sh <prefix-dir> <program.exe> [arguments...]
# The first call initialises the prefix (wineboot), once, under a lock, so that parallel CTest
# runs share it. No network: the Mono and Gecko installers are switched off, and Wine adds no
# desktop menu entries. WINEDEBUG may be set by the caller (default: quiet).
# When the prefix cannot be initialised, it says why on stderr (the boot log and what Wine
# needs of the machine) and exits with status 125.
set -euo pipefail
prefix=${1:?usage: wine-run.sh <prefix-dir> <program.exe> [arguments...]}
shift
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

log=$prefix.boot.log

# One attempt: wineboot, then wait for the server to write the prefix out, then a trivial
# program to prove the prefix runs something.
boot_once() {
    {
        echo "== wineboot --init (WINEDEBUG=$WINEDEBUG)"
        timeout 300 wineboot --init
        echo "== wineboot: status $?"
        timeout 120 wineserver --wait || echo "== wineserver --wait: status $?"
        echo "== wine cmd /c exit 0"
        timeout 120 wine cmd /c exit 0
    } >>"$log" 2>&1
}

explain() {
    {
        echo "wine-run: Wine could not initialise the prefix $prefix"
        echo "wine-run: $(wine --version 2>&1 || true); uid $(id -u); HOME=${HOME:-unset}; DISPLAY=${DISPLAY:-unset}"
        ls -ld "$prefix" /tmp "/tmp/.wine-$(id -u)" 2>&1 | sed 's/^/wine-run: /'
        echo "wine-run: last lines of $log:"
        tail -n 40 "$log" | sed 's/^/wine-run:   /'
    } >&2
}

if [ ! -f "$prefix/.initialised" ]; then
    status=0
    (
        flock 9
        if [ ! -f "$prefix/.initialised" ]; then
            : >"$log"
            if ! boot_once; then
                # A half-written prefix does not recover: start again from nothing, with
                # Wine's error channel on so that the log says what went wrong.
                timeout 60 wineserver -k >/dev/null 2>&1 || true
                rm -rf "$prefix" && mkdir -p "$prefix"
                if ! WINEDEBUG=err+all boot_once; then
                    explain
                    timeout 60 wineserver -k >/dev/null 2>&1 || true
                    exit 125
                fi
            fi
            touch "$prefix/.initialised"
        fi
    ) 9>"$prefix.lock" || status=$?
    if [ "$status" -ne 0 ]; then
        exit "$status"
    fi
fi

exec wine "$@"
