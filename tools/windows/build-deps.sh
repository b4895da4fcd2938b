#!/usr/bin/env bash
# Static mingw-w64 builds of what the Windows plug-in and its tests link besides the system:
# libpng and libjpeg from Debian's source packages, GoogleTest from the sources that Debian's
# libgtest-dev ships. zlib is Debian's libz-mingw-w64-dev.
#
# Usage: tools/windows/build-deps.sh <deps-dir>
# Installs into <deps-dir>/prefix. Cached: a library whose stamp file exists is not built again
# (delete <deps-dir> to rebuild everything). The source packages are fetched with a private apt
# configuration inside <deps-dir>, holding deb-src lines made from this machine's own apt
# sources; the machine's apt configuration and package lists are left as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
deps=${1:?usage: build-deps.sh <deps-dir>}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
prefix=$deps/prefix
toolchain=$here/cmake/mingw-w64-x86_64.cmake
jobs=${QUORL_JOBS:-8}

stamp() { printf '%s\n' "$deps/stamps/$1"; }
mkdir -p "$deps/stamps" "$prefix"

# ---- Source packages through a private apt configuration.
aptRoot=$deps/apt
aptOptions=()

privateApt() {
    rm -rf "$aptRoot"
    mkdir -p "$aptRoot/sources.list.d" "$aptRoot/lists/partial" "$aptRoot/cache/archives/partial"

    # deb-src twins of the machine's enabled "deb" sources, both file formats.
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Enabled:[ \t]*no/ { next }
             /(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ { sub (/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print }' \
            "$f" >"$aptRoot/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$aptRoot/sources.list"
    done
    touch "$aptRoot/sources.list"

    aptOptions=(
        -o "Dir::Etc::SourceList=$aptRoot/sources.list"
        -o "Dir::Etc::SourceParts=$aptRoot/sources.list.d"
        -o "Dir::State::Lists=$aptRoot/lists"
        -o "Dir::Cache=$aptRoot/cache"
        -o "Dir::Cache::pkgcache="
        -o "Dir::Cache::srcpkgcache="
        -o "APT::Sandbox::User=$(id -un)"
        -o "Acquire::Languages=none"
    )
    # A source without deb-src indexes only warns here; apt-get source says what is missing.
    apt-get "${aptOptions[@]}" -q update >"$deps/apt-update.log" 2>&1 || tail -20 "$deps/apt-update.log" >&2
}

# Unpacks source package $1 into $deps/src and prints its directory.
fetchSource() {
    local name=$1
    local dir=$deps/src/$name
    if [ ! -f "$dir/.unpacked" ]; then
        [ ${#aptOptions[@]} -gt 0 ] || privateApt >&2
        rm -rf "$dir"
        mkdir -p "$dir"
        # Newest version first; a mirror may lack some files of one version (a security update's
        # diff, say), so older versions that the indexes list are tried after it.
        local version fetched=""
        for version in $(apt-cache "${aptOptions[@]}" showsrc "$name" 2>/dev/null \
            | awk '/^Version:/ { print $2 }' | sort -u -r -V); do
            rm -rf "${dir:?}"/*
            if (cd "$dir" && apt-get "${aptOptions[@]}" -q source --only-source "$name=$version" \
                >>fetch.log 2>&1); then
                fetched=$version
                break
            fi
        done
        if [ -z "$fetched" ]; then
            tail -20 "$dir/fetch.log" >&2
            echo "build-deps: cannot fetch the source package $name" >&2
            exit 1
        fi
        echo "build-deps: $name $fetched" >&2
        touch "$dir/.unpacked"
    fi
    # The unpacked tree is the one directory that apt-get source made.
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

# configure + build + install with the mingw toolchain: cmakeBuild <name> <source> [cmake args]
cmakeBuild() {
    local name=$1 source=$2
    shift 2
    local build=$deps/build/$name
    cmake -S "$source" -B "$build" -G "Unix Makefiles" --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DQUORL_WINDOWS_DEPS="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$deps/$name.log" 2>&1 \
        && cmake --build "$build" --parallel "$jobs" >>"$deps/$name.log" 2>&1 \
        && cmake --install "$build" >>"$deps/$name.log" 2>&1 || {
        tail -40 "$deps/$name.log" >&2
        echo "build-deps: building $name failed (log: $deps/$name.log)" >&2
        exit 1
    }
}

if [ ! -f "$(stamp libpng)" ]; then
    echo "build-deps: libpng"
    source=$(fetchSource libpng1.6)
    cmakeBuild libpng "$source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
    touch "$(stamp libpng)"
fi

if [ ! -f "$(stamp libjpeg)" ]; then
    echo "build-deps: libjpeg"
    source=$(fetchSource libjpeg-turbo)
    # No SIMD: it needs an assembler we do not install, and JPEG decoding is never used.
    cmakeBuild libjpeg "$source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
        -DCMAKE_INSTALL_DOCDIR="$deps/build/libjpeg/doc" -DCMAKE_INSTALL_MANDIR="$deps/build/libjpeg/man"
    # As in Debian's libjpeg62-turbo-dev: JUCE's loader includes the library's internals.
    cp "$source/jpegint.h" "$prefix/include/"
    # JUCE includes jpeglib.h inside a namespace of its own, after <windows.h>, and with GCC it
    # names that namespace's "boolean"; jconfig.h skips its typedef when rpcndr.h has one. Give
    # the namespace the same type (unsigned char, as the library was built with).
    cat >>"$prefix/include/jconfig.h" <<'EOF'

#if defined(__RPCNDR_H__) && defined(__cplusplus)
typedef ::boolean boolean;
#endif
EOF
    touch "$(stamp libjpeg)"
fi

if [ ! -f "$(stamp gtest)" ]; then
    echo "build-deps: GoogleTest"
    gtestSource=/usr/src/googletest
    if [ ! -f "$gtestSource/CMakeLists.txt" ]; then
        echo "build-deps: $gtestSource is missing (Debian package libgtest-dev)" >&2
        exit 1
    fi
    cmakeBuild gtest "$gtestSource" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
    touch "$(stamp gtest)"
fi

echo "build-deps: ready in $prefix"
