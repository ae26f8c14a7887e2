#!/usr/bin/env bash
# Soak of the background poller: the main window offscreen against a real sshd
# on 127.0.0.1, the poller ticking every few seconds while orders are composed
# and sent, for SECONDS (default 600). Prints ticks, orders, "database is
# locked" errors and the RSS at the start and the end. Needs root (the sshd
# password account). Not part of the tests.
#
#   bash scripts/soak.sh [SECONDS]
#
# Env: BUILD_DIR (default build), SOAK_INTERVAL_MS (default 3000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=${BUILD_DIR:-$root/build}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target poller_soak veldana-client

# Its own process group, so whatever it started (sshd and its sessions) goes
# with it even when it dies; bounded by the time asked for and a margin.
setsid timeout --kill-after=30 $((seconds + 300)) \
  nice -n 10 "$build/bench/poller_soak" --seconds "$seconds" --interval-ms "${SOAK_INTERVAL_MS:-3000}" &
soak=$!
trap 'kill -- -"$soak" 2>/dev/null || true' EXIT INT TERM
wait "$soak"
