#!/usr/bin/env bash
# Builds the core test binaries (readers of outside data, the database, pricing,
# documents, the exchange and the poller's thread) with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (Debug) and runs them; any report
# fails the run. Run it before closing work on parsers or threads. About 15
# minutes on 2 free cores from a cold cache. Pass binary names to run only those:
#   bash scripts/sanitize.sh [test_db test_price_update ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-asan}
tests=("$@")
if ((${#tests[@]} == 0)); then
  tests=(test_core test_settings test_db test_startup test_price test_price_update test_orders test_orderimport
         test_invoices test_pricing test_documents test_export test_exchange)
fi
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELDANA_SANITIZE=ON -DVELDANA_BENCH=OFF "${launcher[@]}" \
  > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target "${tests[@]}"
# Qt's and fontconfig's own allocations that live until exit are no finding of ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The tests choose their own offscreen screens (a desktop and a netbook).
passed=0
failed=()
for test in "${tests[@]}"; do
  binary=$(find "$build/tests" -type f -name "$test" -perm -u+x | head -n 1)
  echo "== $test"
  if "$binary" --gtest_brief=1 > "$build/$test.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed+=("$test")
    tail -n 60 "$build/$test.log"
  fi
done
echo "sanitize: ${#tests[@]} binaries, logs in $build/<binary>.log"
echo "$passed passed, ${#failed[@]} failed"
((${#failed[@]} == 0)) || { echo "failed: ${failed[*]}"; exit 1; }
