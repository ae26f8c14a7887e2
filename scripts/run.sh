#!/usr/bin/env bash
# Installs what the client needs, builds it and starts it against a demo
# distributor on 127.0.0.1 (an FTP server holding the demo client's
# configuration, announcements and price archive): press "Обновить прайс".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export BUILD_DIR=${BUILD_DIR:-$PWD/build-run}
# A second build of a changed tree recompiles only what changed when ccache is there.
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDANA_TESTS=OFF -DVELDANA_BENCH=OFF "${launcher[@]}"
cmake --build "$BUILD_DIR"
exec bash scripts/demo-distributor/run.sh "$@"
