#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a packager would: its files,
# its library dependencies, its installed size, its desktop metadata, and that the game runs
# from the unpacked tree with its assets found beside its own binary.
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/out/*.deb)"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/files"
for f in /usr/bin/railhaul /usr/share/railhaul/assets/build_list.json \
         /usr/share/railhaul/assets/settings.toml /usr/share/applications/org.railhaul.game.desktop \
         /usr/share/metainfo/org.railhaul.game.metainfo.xml /usr/share/man/man6/railhaul.6.gz \
         /usr/share/icons/hicolor/48x48/apps/railhaul.png /usr/share/icons/hicolor/256x256/apps/railhaul.png; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libsdl2-ttf libglib2.0 libopenal libsqlite3 libbullet libcurl4 fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
size="$(dpkg-deb -f "$deb" Installed-Size)"
(( size < 20 * 1024 )) || fail "installed size $size KiB is 20 MiB or more"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

appstreamcli validate --no-net "$src/dist/org.railhaul.game.metainfo.xml" > /dev/null || fail "metainfo does not validate"
desktop-file-validate "$src/dist/org.railhaul.game.desktop" || fail "desktop entry does not validate"
man --warnings -l -Tutf8 "$src/dist/railhaul.6" 2>&1 > /dev/null | grep . && fail "the manual page has warnings"

# The unpacked tree is a prefix of its own: run it from a folder that holds no assets.
dpkg-deb -x "$deb" "$work/root"
cd "$work"
answer="$(printf 'scene\nquit\n' | timeout 60 env -u RAILHAUL_ASSETS ALSOFT_DRIVERS=null \
  "$work/root/usr/bin/railhaul" --headless --data-dir "$work/data" 2>"$work/game.log")" || { cat "$work/game.log"; fail "the installed game did not start"; }
[[ "$answer" == "ok Consent"* ]] || { cat "$work/game.log"; fail "the installed game answered '$answer'"; }
echo "package $(basename "$deb"): $(wc -l < "$work/files") entries, ${size} KiB installed"
