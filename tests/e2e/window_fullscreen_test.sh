#!/usr/bin/env bash
# F11 on an X server with no window manager (xvfb-run alone): nothing acts on a full-screen
# request there, so the game covers the display with its window itself, and after each toggle the
# view fits what the window really is: the window's geometry (xwininfo), the host's view line and
# the picture on screen (xwd) agree, full screen and back.
#   window_fullscreen_test.sh <brickvolley>
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${BV_IN_XVFB:-}" ]; then
  BV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# shellcheck source=window_lib.sh
source "$here/window_lib.sh"
start_game_window "$game" bv_fullscreen
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# The window's "X Y W H" as the server has it.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}
# Waits for the host's n-th view line ("window: W x H, drawn at ..., view ...") and prints it.
view_line() {
  local line=""
  for _ in $(seq 100); do
    line=$(grep '\] window: [0-9]* x [0-9]*, drawn at' "$tmp/out.txt" | sed -n "$1p" || true)
    [ -n "$line" ] && break
    sleep 0.1
  done
  echo "${line#*] window: }"
}
# The view the host should fit into a W x H window: the largest 9:16 rectangle, centred.
expected_view() {
  awk -v w="$1" -v h="$2" 'BEGIN {
    vw = w; vh = int(w * 16 / 9 + 0.5); if (vh > h) { vh = h; vw = int(h * 9 / 16 + 0.5) }
    printf "%d x %d, drawn at %d x %d, view %d x %d at %d,%d\n", w, h, w, h, vw, vh, int((w - vw) / 2), int((h - vh) / 2)
  }'
}
# After a toggle: the n-th view line fits the window's geometry, and the picture fills the view.
check() {
  local n=$1 what=$2 line geo x y w h edges want
  line=$(view_line "$n")
  [ -n "$line" ] || { fail "$what: no view line $n"; return; }
  read -r x y w h <<<"$(geometry)"
  want=$(expected_view "$w" "$h")
  [ "$line" = "$want" ] || fail "$what: the host fits '$line' into a window of $w x $h (want '$want')"
  read -r vw _ vh vx vy <<<"$(sed 's/.*view //; s/ at / /; s/,/ /' <<<"$line")"
  local wantEdges="$vx $((vx + vw - 1)) $vy $((vy + vh - 1))"
  # The bars are the game's loading colour, and so is the main menu's top row: the picture is
  # found to the column, and to within two rows where it meets the bars in that colour.
  fits() {
    local l r t b wl wr wt wb
    read -r l r t b <<<"$1"
    read -r wl wr wt wb <<<"$2"
    [ "$l" = "$wl" ] && [ "$r" = "$wr" ] && [ -n "$t" ] && [ "$t" != none ] &&
      [ "$t" -ge "$wt" ] && [ "$t" -le $((wt + 2)) ] && [ "$b" -le "$wb" ] && [ "$b" -ge $((wb - 2)) ]
  }
  # The first frame at the new size may take a moment on a busy machine: look until it is up.
  for _ in $(seq 40); do
    xwd -id "$window" -silent >"$tmp/shot.xwd"
    edges=$(python3 "$here/xwd_edges.py" "$tmp/shot.xwd")
    fits "$edges" "$wantEdges" && break
    sleep 0.25
  done
  fits "$edges" "$wantEdges" || fail "$what: the picture spans '$edges' of the window, the view '$wantEdges'"
  echo "$what: window $x,$y $w x $h, view ${line#*view }"
  last="$x $y $w $h"
}
last=""
check 1 "windowed"
first=$last
xdotool windowfocus --sync "$window"
xdotool key F11
check 2 "full screen"
[ "$last" = "0 0 1280 1024" ] || fail "full screen: the window is at $last, not over the 1280 x 1024 display"
xdotool key F11
check 3 "back"
[ "$last" = "$first" ] || fail "back: the window is at $last, not where it was ($first)"
kill -0 "$pid" 2>/dev/null || fail "the game ended: $(tail -5 "$tmp/out.txt")"
[ $failures -eq 0 ] || { tail -20 "$tmp/out.txt" >&2; exit 1; }
echo "full-screen test: the view fits the window both ways"
