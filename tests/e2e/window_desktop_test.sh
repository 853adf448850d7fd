#!/usr/bin/env bash
# The game's window as the desktop sees it, in a real X server (xvfb-run): its class is the menu
# entry's (so the desktop groups the window with the entry) and it carries the game's icon.
#   window_desktop_test.sh <brickvolley>
set -euo pipefail
game=$1
if [ -z "${BV_IN_XVFB:-}" ]; then
  BV_IN_XVFB=1 exec xvfb-run -a "$0" "$@"
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bv_window.XXXXXX")
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
BRICKVOLLEY_DATA_DIR=$tmp SDL_AUDIODRIVER=dummy "$game" --ads off --frames 100000 >"$tmp/out.txt" 2>&1 &
pid=$!
window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/"Brick Volley"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { cat "$tmp/out.txt" >&2; echo "FAIL: no window named Brick Volley" >&2; exit 1; }
failures=0
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "org.brickvolley.BrickVolley", "org.brickvolley.BrickVolley"' ] ||
  { echo "FAIL: $class" >&2; failures=$((failures + 1)); }
# The icon is set just after the window is mapped, so a busy machine can show a window without it
# for a moment: wait for the property rather than read it once.
icon=""
for _ in $(seq 100); do
  icon=$(xprop -id "$window" -len 8 _NET_WM_ICON)
  grep -q 'Icon (256 x 256)' <<<"$icon" && break
  sleep 0.1
done
grep -q 'Icon (256 x 256)' <<<"$icon" || { echo "FAIL: no 256 x 256 icon: $icon" >&2; failures=$((failures + 1)); }
[ $failures -eq 0 ] || exit 1
echo "window test: class and icon set"
