#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang 14, ASan + UBSan) in build-fuzz/
# and runs them one after another, each for SECONDS (default 60) or ten
# million inputs, whichever comes first (clang: bash scripts/install-deps.sh --fuzz):
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 600
#                                                   scripts/fuzz.sh 60 fuzz_invoice
#
# Corpora grow in build-fuzz/corpus/<target> (seeded from the program's own
# writers by fuzz_seeds; fuzz/<target>.dict, when there is one, is its dictionary), findings land in build-fuzz/artifacts/<target>/,
# each target's output in build-fuzz/logs/<target>.log. A summary line per
# target is appended to build-fuzz/fuzz-summary.txt as soon as it finishes.
# A run stops at its first finding; the exit status is 1 when any target
# found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS > 0] [TARGET...]" >&2  # libFuzzer reads 0 as no limit
  exit 2
fi
build=build-fuzz
all_targets=(fuzz_price_file fuzz_price_archive fuzz_rejections fuzz_announcements fuzz_contractors
             fuzz_client_configuration fuzz_invoice fuzz_order_text fuzz_order_sheet fuzz_xls_reader fuzz_order_xlsx fuzz_order_dbf
             fuzz_certificate_answer fuzz_config_ini)
targets=("${@:-${all_targets[@]}}")

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables: quick to build, fast enough to run, stack traces with lines.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DVELDANA_FUZZ=ON -DVELDANA_TESTS=OFF -DVELDANA_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzzers

rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds"

summary=$build/fuzz-summary.txt
mkdir -p "$build/logs"
echo "# $(date '+%F %T') scripts/fuzz.sh $seconds: ${seconds}s or 10000000 runs per target" | tee -a "$summary"

# The last figure of a libFuzzer log: its final statistics when it printed
# them, else the last status line.
stat() {
  local log=$1 name=$2 status=$3
  local v
  v=$(grep -o "stat::$name: *[0-9]*" "$log" | tail -1 | grep -o '[0-9]*$' || true)
  if [[ -z $v ]]; then
    v=$(grep -oE "^#[0-9]+.*$status: *[0-9]+" "$log" | tail -1 | grep -oE '[0-9]+$' || true)
  fi
  echo "${v:-0}"
}

failed=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/artifacts/$t
  log=$build/logs/$t.log
  mkdir -p "$corpus" "$artifacts"
  if [[ -d $build/seeds/$t ]]; then
    cp -n "$build/seeds/$t"/* "$corpus"/ 2>/dev/null || true
  fi
  crashes0=$(find "$artifacts" -type f -name 'crash-*' | wc -l)
  leaks0=$(find "$artifacts" -type f -name 'leak-*' | wc -l)
  timeouts0=$(find "$artifacts" -type f -name 'timeout-*' | wc -l)
  ooms0=$(find "$artifacts" -type f -name 'oom-*' | wc -l)
  echo "== $t: ${seconds}s" >&2
  options=()
  if [[ -f fuzz/$t.dict ]]; then
    options+=(-dict="fuzz/$t.dict")
  fi
  started=$SECONDS
  set +e
  ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14 || true) \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:symbolize=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -runs=10000000 -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${options[@]}" "$corpus" >"$log" 2>&1
  rc=$?
  set -e
  elapsed=$((SECONDS - started))
  runs=$(grep -oE "^#[0-9]+" "$log" | tail -1 | tr -d '#' || true)
  runs_stat=$(grep -o "stat::number_of_executed_units: *[0-9]*" "$log" | tail -1 | grep -o '[0-9]*$' || true)
  runs=${runs_stat:-${runs:-0}}
  speed=$(stat "$log" average_exec_per_sec exec/s)
  found() { echo $(( $(find "$artifacts" -type f -name "$1-*" | wc -l) - ${2} )); }
  crashes=$(found crash "$crashes0")
  leaks=$(found leak "$leaks0")
  timeouts=$(found timeout "$timeouts0")
  ooms=$(found oom "$ooms0")
  new=$((crashes + leaks + timeouts + ooms))
  line=$(printf '%-27s %4ss of %ss  runs %9s  exec/s %6s  crashes %s  leaks %s  timeouts %s  ooms %s  corpus %s  exit %s' \
    "$t" "$elapsed" "$seconds" "$runs" "$speed" "$crashes" "$leaks" "$timeouts" "$ooms" "$(ls "$corpus" | wc -l)" "$rc")
  echo "$line" | tee -a "$summary"
  if [[ $rc -ne 0 || $new -ne 0 ]]; then
    failed=1
  fi
done
exit $failed
