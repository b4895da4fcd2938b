#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as .clang-format says (clang-format-14), naming
# the first difference in each such file. tools/format.sh formats them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
    echo "format-check.sh: no tracked C++ files (not a git checkout?)" >&2
    exit 1
fi

if ! clang-format-14 --dry-run -Werror --ferror-limit=1 "${files[@]}"; then
    echo "format-check.sh: the files above differ from .clang-format; tools/format.sh formats them" >&2
    exit 1
fi
