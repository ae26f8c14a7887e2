#!/usr/bin/env bash
# Installs everything, builds, and runs every test (unit, GUI offscreen, and
# exchange tests against real servers on 127.0.0.1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
build=${BUILD_DIR:-build}
launcher=()
# A compiler cache, where the machine has one, spares rebuilding what did not change.
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Warnings are errors here: a new warning fails the run instead of scrolling by.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDANA_WERROR=ON "${launcher[@]}" ${CMAKE_ARGS:-}
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j2 --timeout 180
