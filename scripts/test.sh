#!/usr/bin/env bash
# Installs what the game needs, builds it with warnings as errors and runs the whole test suite
# (under a virtual X server, so that window and screenshot tests run too).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-test"
"$here/scripts/setup.sh" "$build" -DRAILHAUL_WERROR=ON
cd "$build"
export ALSOFT_DRIVERS=null
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure --parallel "$(nproc)" --timeout 900 --repeat until-pass:2
