#!/usr/bin/env bash
# Fails when clang-format (the repository's .clang-format) would change a C++
# file of src/, tests/, bench/ or fuzz/; names each such file. Nothing is rewritten:
# `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
command -v "$format" > /dev/null || { echo "check-format: $format is not installed (apt-get install clang-format)"; exit 2; }
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h')
unformatted=()
for file in "${files[@]}"; do
    "$format" --dry-run --Werror "$file" > /dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]})); then
    printf '%s\n' "${unformatted[@]}"
    echo "check-format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format"
    exit 1
fi
echo "check-format: all ${#files[@]} files match .clang-format"
