#!/usr/bin/env bash
# Fails when clang-format would change a C++ file the repository holds.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror $files; then
    echo "Run clang-format -i on the files above." >&2
    exit 1
fi
