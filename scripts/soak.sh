#!/usr/bin/env bash
# Plays seeded games with random touches and checks that none trips a sanitizer or stops making
# progress. Run it with the sanitizer build for the real thing:
#
#   scripts/soak.sh [GAMES] [BRICKVOLLEY]   (defaults: 1000 games, build/asan/bin/brickvolley)
#
# Game n plays mode n mod 3 (OneBall, MultiStream, OneStream) with seed n: random aimed drags
# from the floor every 100 to 400 frames, then 40 s of game time with no touch, after which the
# turn must be over (no ball in flight) or the stage ended, and some turn must have ended unless no
# touch became a shot (counted apart). A game fails on a non-zero exit, any
# sanitizer report, or a turn that never ends; its script is kept in build/soak-failures/.
set -euo pipefail

GAMES="${1:-1000}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
GAME="${2:-$ROOT/build/asan/bin/brickvolley}"
[ -x "$GAME" ] || { echo "soak: $GAME not found: build it first (cmake --build --preset asan)" >&2; exit 2; }
MODES=(OneBall MultiStream OneStream)
QUIET_FRAMES=2400  # 40 s at 60 frames a second

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# A copy of the game and its resources, so that a rebuild during a long run cannot disturb it.
mkdir -p "$WORK/bin"
cp "$GAME" "$WORK/bin/brickvolley"
cp -r "$(dirname "$GAME")/resources" "$WORK/bin/resources"
GAME="$WORK/bin/brickvolley"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failures=0
idle=0
sanitizer=0
stuck=0
for ((game = 1; game <= GAMES; game++)); do
  mode="${MODES[$((game % 3))]}"
  RANDOM=$game
  script="$WORK/touches.txt"
  frame=30
  : >"$script"
  for ((shot = 0; shot < 6 + RANDOM % 10; shot++)); do
    # View pixels of the 540 x 960 headless view: touch the play band, drag sideways to aim.
    x=$((20 + RANDOM % 500)) y=$((200 + RANDOM % 500)) dx=$((RANDOM % 121 - 60))
    echo "$frame drag $x $y $((x + dx)) $((y + RANDOM % 41 - 20)) $((2 + RANDOM % 10))" >>"$script"
    frame=$((frame + 100 + RANDOM % 300))
  done
  frames=$((frame + QUIET_FRAMES))
  data="$WORK/data"
  rm -rf "$data"
  mkdir -p "$data"
  status=0
  BRICKVOLLEY_DATA_DIR="$data" timeout 600 "$GAME" --headless --seed "$game" --mode "$mode" \
    --frames "$frames" --input "$script" --report >"$WORK/out" 2>"$WORK/err" || status=$?
  report="$(tail -1 "$WORK/out")"
  why=""
  if grep -qE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' "$WORK/err"; then
    why="sanitizer report: $(grep -m1 -E 'ERROR|runtime error' "$WORK/err")"
    sanitizer=$((sanitizer + 1))
  elif [ "$status" -ne 0 ]; then
    why="exit status $status: $(tail -1 "$WORK/err")"
  elif ! grep -q '"ballsInFlight":0,' <<<"$report" && grep -q '"activePanel":"None"' <<<"$report"; then
    why="the turn never ended ($(grep -o '"ballsInFlight":[0-9]*' <<<"$report") after $QUIET_FRAMES quiet frames)"
    stuck=$((stuck + 1))
  elif grep -q '"rowsScrolled":0,' <<<"$report" && grep -q '"activePanel":"None"' <<<"$report"; then
    # No turn ended: fine when no touch became a shot (every ball still stored), else stuck.
    if [ "$(grep -o '"MaxBalls":[0-9]*' <<<"$report" | cut -d: -f2)" = \
         "$(grep -o '"BallStored":[0-9]*' <<<"$report" | cut -d: -f2)" ]; then
      idle=$((idle + 1))
    else
      why="no turn ended in the whole game"
      stuck=$((stuck + 1))
    fi
  fi
  if [ -n "$why" ]; then
    failures=$((failures + 1))
    mkdir -p "$ROOT/build/soak-failures"
    cp "$script" "$ROOT/build/soak-failures/game$game-$mode.txt"
    echo "soak: game $game ($mode, seed $game): $why" >&2
  fi
done
echo "soak: $GAMES games, $failures failed ($sanitizer sanitizer reports, $stuck turns that never ended;" \
  "$idle games where no touch became a shot)"
[ "$failures" -eq 0 ]
