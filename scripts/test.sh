#!/usr/bin/env bash
# Installs what the game needs, builds it with warnings as errors and runs the whole test suite
# once (under a virtual X server, so that window and screenshot tests run too). Then the same suite
# built with AddressSanitizer and UndefinedBehaviorSanitizer (clang), and every fuzz target for a
# short fixed time. A test that fails fails the run: nothing is retried.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-test"
sanitize="$here/build-sanitize"
# Both trees are built once and run once: the common headers are precompiled, the game keeps its
# optimisation while the test programs themselves are built without (they only drive the game),
# and the release tree carries no debug information. The sanitizer tree builds only what its
# suite and the fuzzers run.
"$here/scripts/setup.sh" "$build" -DRAILHAUL_WERROR=ON -DRAILHAUL_PCH=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DRAILHAUL_TEST_CXX_FLAGS=-O0
cmake -S "$here" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRAILHAUL_FUZZ=ON -DRAILHAUL_BENCH=OFF \
  -DRAILHAUL_TOOLS=OFF -DRAILHAUL_PCH=ON -DRAILHAUL_TEST_CXX_FLAGS=-O0 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" >/dev/null

export ALSOFT_DRIVERS=null
export LSAN_OPTIONS="suppressions=$here/scripts/sanitizer-suppressions.txt"
# The leak checker follows the blocks that __tls_get_addr hands out for the thread-local data of
# libraries opened at run time (the GL driver, the fonts). With Debian's glibc its record of them
# can hold a bogus start: the checker's tracer then faulted reading address 0x25e8 while it
# scanned them, failing a test that had passed, once in ten suite runs here. Without that
# record the checker still reaches those blocks, which the C library allocates and keeps on the
# thread, and the suite reports the same leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
suite() {
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure --parallel "$(nproc)" --timeout 900)
}

# The release suite runs while the sanitizer tree builds; then the sanitizer suite and the fuzzers.
cmake --build "$sanitize" --parallel "$(nproc)" > "$sanitize/build-output.log" 2>&1 &
builder=$!
status=0
suite "$build" || status=1
if ! wait "$builder"; then
  tail -50 "$sanitize/build-output.log"
  exit 1
fi
suite "$sanitize" || status=1
"$here/scripts/fuzz.sh" "$sanitize" 10 || status=1
exit "$status"
