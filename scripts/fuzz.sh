#!/usr/bin/env bash
# Runs each fuzz target for a short fixed time, starting from the checked-in seeds (which it
# leaves untouched). A crash, a leak or undefined behaviour fails the run and leaves the input in
# the build folder. Usage: scripts/fuzz.sh BUILD-DIR [SECONDS-PER-TARGET]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-20}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitizer-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in scene puzzle_level settings; do
  work="$build/fuzz-work/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp "$here/fuzz/corpus/$target/"* "$work/corpus/"
  echo "fuzz_$target: ${seconds}s"
  (cd "$work" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
    -timeout=10 -print_final_stats=1 corpus 2> log.txt) || { tail -60 "$work/log.txt"; exit 1; }
  grep -E "^stat::number_of_executed_units" "$work/log.txt" || true
done
