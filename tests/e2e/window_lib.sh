# Sourced by the window tests: starts the game in a window on the X server they run under (a
# fresh data folder, no sound, no adverts) and waits for its window. Sets tmp, pid and window;
# the caller's EXIT trap stops the game and removes tmp.
#   start_game_window <brickvolley> <temp name>
start_game_window() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX")
  trap 'kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
  BRICKVOLLEY_DATA_DIR=$tmp SDL_AUDIODRIVER=dummy "$1" --ads off --frames 100000 >"$tmp/out.txt" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xwininfo -root -tree | awk '/"Brick Volley"/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$tmp/out.txt" >&2; echo "FAIL: no window named Brick Volley" >&2; exit 1; }
}
