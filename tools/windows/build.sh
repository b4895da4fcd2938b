#!/usr/bin/env bash
# Cross-builds the Windows plug-in Quorl.dll, the Windows test host and the Wine tests with
# mingw-w64, from the same sources as the Linux build.
# Usage: tools/windows/build.sh [build-dir] [linux-build-dir]
#   build-dir        default: build-win/ in the repository. The static mingw builds of libpng,
#                    libjpeg and GoogleTest are cached in <build-dir>/deps.
#   linux-build-dir  a built Linux tree (tools/test.sh or tools/run.sh made it) whose Quorl.so
#                    the Wine tests compare samples with; default: build/ in the repository, if
#                    it holds one.
# QUORL_JOBS sets the number of parallel jobs (default: all cores).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build-win"}
linux=${2:-"$here/build"}
jobs=${QUORL_JOBS:-$(nproc)}
start=$SECONDS

"$here/tools/bootstrap.sh"

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineboot; do
    if ! command -v "$tool" >/dev/null; then
        echo "build.sh: $tool is missing (packages g++-mingw-w64-x86-64-posix, mingw-w64-x86-64-dev," \
            "libz-mingw-w64-dev, wine, wine64, dpkg-dev)" >&2
        exit 1
    fi
done

mkdir -p "$build"
build=$(cd "$build" && pwd)
QUORL_JOBS=$jobs "$here/tools/windows/build-deps.sh" "$build/deps"

options=()
if [ -f "$linux/quorl-plugin-path.txt" ]; then
    options+=("-DQUORL_LINUX_BUILD=$(cd "$linux" && pwd)")
fi

cmake -S "$here/tools/windows" -B "$build" --toolchain "$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUORL_WERROR=ON -DQUORL_WINDOWS_DEPS="$build/deps/prefix" "${options[@]}"
cmake --build "$build" --parallel "$jobs"

dll=$(head -1 "$build/quorl-plugin-path.txt")
echo "Windows plug-in: $dll ($(( SECONDS - start )) s)"
echo "It imports:$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: / /p' | tr -d '\n')"
