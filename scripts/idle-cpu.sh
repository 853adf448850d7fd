#!/usr/bin/env bash
# Idle CPU of the game at the aim screen: starts a stage in a window under xvfb-run (a virtual
# X display with no GPU, so the GL driver is a software one), lets it settle, then reads the
# process's CPU time over 10 seconds. Prints the share of one core, the thread count and the
# resident memory. Extra arguments go to the game (e.g. --renderer gpu to force the GL path).
# IDLE_START sets where the game starts (default "--mode OneBall --stage 1", the aim screen;
# "--scene StageMenu" the stage select, "--scene SelectGameMode" the still main menu).
# Usage: scripts/idle-cpu.sh [build dir, default build/release] [game options...]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--inside" ]; then
  command -v xvfb-run >/dev/null || { echo "idle-cpu: xvfb-run is needed" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inside "$@"
fi
shift
build=build/release
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
game=$build/bin/brickvolley
[ -x "$game" ] || { echo "idle-cpu: no $game (build it first)" >&2; exit 1; }
settle=${IDLE_SETTLE:-3}
window=${IDLE_WINDOW:-10}
data=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
BRICKVOLLEY_DATA_DIR=$data SDL_AUDIODRIVER=dummy "$game" ${IDLE_START:---mode OneBall --stage 1} "$@" >"$data/log.txt" 2>&1 &
pid=$!
sleep "$settle"
kill -0 "$pid" 2>/dev/null || { echo "idle-cpu: the game ended early:" >&2; cat "$data/log.txt" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$window"
t1=$(ticks)
threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
rss=$(awk '/^VmRSS:/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status")
path=$(grep -m1 'window: drawing with' "$data/log.txt" | sed 's/.*window: drawing with //' || true)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v w="$window" -v th="$threads" -v rss="$rss" -v path="$path" \
  'BEGIN { printf "idle-cpu: %.1f %% of a core over %d s, %d threads, %d MB resident (%s)\n", (b - a) * 100 / hz / w, w, th, rss, path }'
