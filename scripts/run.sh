#!/usr/bin/env bash
# Installs what the client needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDANA_TESTS=OFF -DVELDANA_BENCH=OFF
cmake --build "$build"
data=${VELDANA_DATA_DIR:-$HOME/.local/share/veldana-client-demo}
exec "$build/src/app/veldana-client" --data-dir "$data" "$@"
