#!/usr/bin/env bash
# The desktop package end to end: CPack makes the .deb from the build tree, dpkg-deb unpacks it
# into a temporary root, and the installed program runs headless from there with only the files
# the package brought (no $BRICKVOLLEY_RESOURCES, a fresh data folder).
#   package_test.sh <build dir>
set -euo pipefail
build=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bv_package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- the .deb --------------------------------------------------------------------------------
if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
fi
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = brickvolley ] || fail "package name is '$(dpkg-deb -f "$deb" Package)'"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is '$(dpkg-deb -f "$deb" Section)'"
depends=$(dpkg-deb -f "$deb" Depends)
# One package name a line, versions dropped: "libssl3 (>= 3.0.0), libc6" -> libssl3, libc6.
names=$(sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 \
  libsqlite3-0 libssl3 libpugixml1v5 libcurl4 libstdc++6 libc6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q -- '-dev$' <<<"$names" && fail "Depends names a development package: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = xdg-utils ] || fail "Recommends is '$recommends', not xdg-utils (the link opener)"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./usr/' -e '^\./$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

# --- the installed tree ----------------------------------------------------------------------
root=$tmp/root
dpkg-deb -x "$deb" "$root"
id=org.brickvolley.BrickVolley
for f in usr/bin/brickvolley usr/share/brickvolley/resources/Data/c1b usr/share/brickvolley/resources/icon.png \
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml usr/share/man/man6/brickvolley.6.gz \
  usr/share/doc/brickvolley/copyright usr/share/doc/brickvolley/changelog.gz; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
[ -x "$root/usr/bin/brickvolley" ] || fail "/usr/bin/brickvolley is not executable"
grep -q '^ The above copyright and trademark notices' "$root/usr/share/doc/brickvolley/copyright" ||
  fail "the copyright file lacks the packaged fonts' licence"
[ -e "$root/usr/bin/resources" ] && fail "resources were installed beside the program"
for n in 16 22 24 32 48 64 128 256 512; do
  icon=$root/usr/share/icons/hicolor/${n}x${n}/apps/$id.png
  kind=$(file -b "$icon" 2>&1)
  [[ $kind == "PNG image data, $n x $n, "* ]] || fail "icon ${n}x${n}: $kind"
done
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "the .desktop entry does not validate"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the .desktop entry names another icon"
# The window's class (set by the game) must be the entry's, or the desktop shows a second icon.
grep -qx "StartupWMClass=$id" "$root/usr/share/applications/$id.desktop" ||
  fail "the .desktop entry does not name the window's class"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "the metainfo file does not validate"; }
grep -q '@PROJECT_VERSION@' "$root/usr/share/metainfo/$id.metainfo.xml" && fail "metainfo version not filled in"
grep -q '<content_attribute id="money-advertising">moderate</content_attribute>' \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the content rating does not declare the adverts"
changelog=$(gzip -dc "$root/usr/share/doc/brickvolley/changelog.gz") || fail "the changelog is not a valid gzip file"
dpkg-parsechangelog -l- -SVersion <<<"$changelog" >"$tmp/version.txt" 2>&1 || fail "the changelog does not parse"
[ "$(cat "$tmp/version.txt")" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's version $(cat "$tmp/version.txt") is not the package's $(dpkg-deb -f "$deb" Version)"
man=$(gzip -dc "$root/usr/share/man/man6/brickvolley.6.gz") || fail "the man page is not a valid gzip file"
grep -q '^\.TH BRICKVOLLEY 6 ' <<<"$man" || fail "the man page has no section 6 title"
grep -q '@PROJECT_VERSION@' <<<"$man" && fail "man page version not filled in"
grep -q '^\.SH CONTROLS' <<<"$man" || fail "the man page has no CONTROLS section"

# --- the installed game runs ------------------------------------------------------------------
data=$tmp/data
mkdir -p "$data"
status=0
env -u BRICKVOLLEY_RESOURCES BRICKVOLLEY_DATA_DIR="$data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$root/usr/bin/brickvolley" --headless --frames 30 --report >"$tmp/report.json" 2>"$tmp/stderr.txt" || status=$?
report=$(cat "$tmp/report.json")
if [ $status -ne 0 ]; then
  cat "$tmp/stderr.txt" >&2
  fail "the installed game exited with status $status"
fi
for field in '"scene":"SelectGameMode"' '"frame":30' '"errors":0'; do
  grep -qF "$field" <<<"$report" || fail "report lacks $field: $report"
done
[ -f "$data/data.db" ] || fail "the installed game kept no save in BRICKVOLLEY_DATA_DIR"

# The share folder really is the one read: without it the game stops and names where it looked.
mv "$root/usr/share/brickvolley/resources" "$tmp/moved"
status=0
env -u BRICKVOLLEY_RESOURCES BRICKVOLLEY_DATA_DIR="$data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$root/usr/bin/brickvolley" --headless --frames 30 --report >/dev/null 2>"$tmp/stderr.txt" || status=$?
[ $status -ne 0 ] || fail "the game ran without its installed resources"

if [ $failures -ne 0 ]; then
  echo "package test: $failures check(s) failed" >&2
  exit 1
fi
echo "package test: $(basename "$deb") ($(stat -c %s "$deb") bytes) installs and runs"
