#!/usr/bin/env bash
# Installs what the game needs, makes a release build and packs it as a Debian package
# (build/railhaul_<version>_<arch>.deb).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
"$here/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DRAILHAUL_TESTS=OFF -DRAILHAUL_BENCH=OFF
cd "$build"
cpack --config CPackConfig.cmake
ls -1 "$build"/*.deb
