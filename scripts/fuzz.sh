#!/usr/bin/env bash
# Runs each fuzz target for a short fixed time, starting from the checked-in seeds (which it
# leaves untouched), as many at once as there are cores. A crash, a leak or undefined behaviour
# fails the run and leaves the input in the build folder.
# Usage: scripts/fuzz.sh BUILD-DIR [SECONDS-PER-TARGET]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-20}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitizer-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
targets=(scene puzzle_level settings weather_reply promo_feed)

fuzz() {
  local target="$1" work="$build/fuzz-work/$1"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp "$here/fuzz/corpus/$target/"* "$work/corpus/"
  if (cd "$work" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
      -timeout=10 -print_final_stats=1 corpus 2> log.txt); then
    echo "fuzz_$target: ${seconds}s, $(grep -oE "^stat::number_of_executed_units: *[0-9]+" "$work/log.txt" | grep -oE "[0-9]+$") runs"
  else
    echo "fuzz_$target FAILED:"
    tail -60 "$work/log.txt"
    return 1
  fi
}

status=0
running=0
for target in "${targets[@]}"; do
  fuzz "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
