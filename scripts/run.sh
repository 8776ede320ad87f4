#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in a window. Arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build" -DRAILHAUL_TESTS=OFF -DRAILHAUL_BENCH=OFF
exec "$here/build/src/railhaul" "$@"
