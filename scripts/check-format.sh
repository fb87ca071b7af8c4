#!/usr/bin/env bash
# Fails when a C++ source of the tree is not formatted as .clang-format says; prints the files
# and the first differences. Run `clang-format -i` on them to mend.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
exec clang-format --dry-run -Werror "${files[@]}"
