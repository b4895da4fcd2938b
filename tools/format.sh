#!/usr/bin/env bash
# Formats every tracked C++ file in place as .clang-format says (clang-format-14).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format-14 -i "${files[@]}"
