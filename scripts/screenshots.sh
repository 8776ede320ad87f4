#!/usr/bin/env bash
# Refreshes the screenshots under docs/screenshots with the console's screenshot command.
# Usage: scripts/screenshots.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build}/src/railhaul"
out="$here/docs/screenshots"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
# Every web address of the defaults points at a closed port on this machine, as in the tests: the
# pictures never depend on what a server answers, and the run reaches nothing outside.
while IFS= read -r line; do
  key="${line%%=*}"; key="${key// /}"
  url="$(sed -E 's/^[^"]*"([a-z]+:\/\/)[^/"]*([^"]*)".*/\1127.0.0.1:9\2/' <<<"$line")"
  export "RAILHAUL_${key^^}=$url"
done < <(grep -E '^[a-z_]+ *= *"https?://' "$here/assets/settings.toml")
export RAILHAUL_BROWSER_COMMAND=true
"$bin" --headless --data-dir "$data" <<CMDS
frames 2
screenshot $out/consent.png
press AcceptClick
seconds 1.5
screenshot $out/start.png
quit
CMDS
"$bin" --headless --data-dir "$data" <<CMDS
seconds 1.5
press PlayGame
seconds 1
screenshot $out/daily-reward.png
press CloseDailyReward
seconds 0.5
screenshot $out/menu.png
press Play
seconds 1.5
screenshot $out/level-selection.png
press LevelButton1
seconds 1.5
frames 30
screenshot $out/garage.png
load Level6
set scrollbar Scrollbar.value 1
seconds 6
screenshot $out/driving.png
quit
CMDS
"$bin" --headless --data-dir "$data" --size 480x800 <<CMDS
load HomeScene
frames 10
screenshot $out/puzzle-home.png
load LP2_level-5
seconds 1.5
screenshot $out/puzzle-level.png
quit
CMDS
"$bin" --headless --data-dir "$data" --size 720x1280 <<CMDS
load LevelSelection
seconds 1.5
screenshot $out/level-selection-720x1280.png
quit
CMDS
"$bin" --headless --data-dir "$data" --size 800x480 <<CMDS
seconds 1.5
screenshot $out/start-800x480.png
quit
CMDS
