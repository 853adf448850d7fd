#!/usr/bin/env bash
# The game's window as the desktop sees it, in a real X server (xvfb-run): its class is the menu
# entry's (so the desktop groups the window with the entry) and it carries the game's icon.
#   window_desktop_test.sh <brickvolley>
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${BV_IN_XVFB:-}" ]; then
  BV_IN_XVFB=1 exec xvfb-run -a "$0" "$@"
fi
# shellcheck source=window_lib.sh
source "$here/window_lib.sh"
start_game_window "$game" bv_window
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
