#!/usr/bin/env bash
# Plays seeded games and checks that none trips a sanitizer or stops making progress. Run it with
# the sanitizer build for the real thing:
#
#   scripts/soak.sh [GAMES] [BRICKVOLLEY] [PLAYER]
#       defaults: 1000 games, build/asan/bin/brickvolley, player "bot"
#
# Game n plays mode n mod 3 (OneBall, MultiStream, OneStream) with seed n (stage n mod the set's
# size + 1 in the stage modes). Players:
#   bot      the bot (`--bot`, its default policy on odd games, `random` on even ones) plays the
#            game to its end: the stage must end (won or lost) or the endless game be over before
#            the frame limit — a game still going at the limit stopped making progress, unless it
#            is an endless game in which the bot took a turn a minute or more (counted apart).
#   touches  random aimed drags from the floor every 100 to 400 frames, then 40 s of game time
#            with no touch, after which the turn must be over (no ball in flight) or the stage
#            ended, and some turn must have ended unless no touch became a shot (counted apart).
# A game fails on a non-zero exit, any sanitizer report, or a turn that never ends; its command
# (and script) is kept in build/soak-failures/.
set -euo pipefail

GAMES="${1:-1000}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
GAME="${2:-$ROOT/build/asan/bin/brickvolley}"
PLAYER="${3:-bot}"
case "$PLAYER" in bot | touches) ;; *) echo "soak: unknown player '$PLAYER' (bot or touches)" >&2; exit 2 ;; esac
[ -x "$GAME" ] || { echo "soak: $GAME not found: build it first (cmake --build --preset asan)" >&2; exit 2; }
MODES=(OneBall MultiStream OneStream)
STAGES=(100 40 1)  # stages of each mode's set (the endless game has one)
QUIET_FRAMES=2400  # 40 s at 60 frames a second
BOT_FRAMES=36000  # ten minutes of play: beyond any stage the bot plays; endless games may go on

source "$ROOT/scripts/game-copy.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failures=0
idle=0
long=0
sanitizer=0
stuck=0
# Runs the game with "${command[@]}" for at most $1 seconds and reads its report; sets "why" and
# fails on a sanitizer report or a failing exit.
run_game() {
  BRICKVOLLEY_DATA_DIR="$data" timeout "$1" "$GAME" "${command[@]}" >"$WORK/out" 2>"$WORK/err" || status=$?
  report="$(tail -1 "$WORK/out")"
  if grep -qE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' "$WORK/err"; then
    why="sanitizer report: $(grep -m1 -E 'ERROR|runtime error' "$WORK/err")"
    sanitizer=$((sanitizer + 1))
    return 1
  elif [ "$status" -ne 0 ]; then
    why="exit status $status: $(tail -1 "$WORK/err")"
    return 1
  fi
}

# One game with the bot: sets "why" when it failed.
bot_game() {
  local game="$1" mode="$2" policy=default
  ((game % 2 == 0)) && policy=random
  local stage=$((game % ${STAGES[$3]} + 1))
  command=(--bot "$policy" --headless --seed "$game" --mode "$mode" --frames "$BOT_FRAMES" --report)
  [ "$mode" = OneStream ] || command+=(--stage "$stage")
  if ! run_game 1200; then
    :
  elif [ "$mode" = OneStream ] && grep -q '"result":"unfinished"' <<<"$report" &&
       [ "$(grep -o '"turns":[0-9]*' <<<"$report" | cut -d: -f2)" -ge $((BOT_FRAMES / 3600)) ]; then
    long=$((long + 1))  # an endless game the bot still played well at the limit: a turn a minute or more
  elif ! grep -qE '"result":"(won|lost|over)"' <<<"$report"; then
    why="the game never ended ($(grep -o '"bot":{[^}]*}' <<<"$report"), $(grep -o '"ballsInFlight":[0-9]*' <<<"$report"))"
    stuck=$((stuck + 1))
  fi
  echo "${command[*]}" >"$WORK/command.txt"
}

# One game of random touches: sets "why" when it failed.
touch_game() {
  local game="$1" mode="$2"
  RANDOM=$game
  local frame=30 shot
  : >"$script"
  for ((shot = 0; shot < 6 + RANDOM % 10; shot++)); do
    # View pixels of the 540 x 960 headless view: touch the play band, drag sideways to aim.
    x=$((20 + RANDOM % 500)) y=$((200 + RANDOM % 500)) dx=$((RANDOM % 121 - 60))
    echo "$frame drag $x $y $((x + dx)) $((y + RANDOM % 41 - 20)) $((2 + RANDOM % 10))" >>"$script"
    frame=$((frame + 100 + RANDOM % 300))
  done
  local frames=$((frame + QUIET_FRAMES))
  command=(--headless --seed "$game" --mode "$mode" --frames "$frames" --input "$script" --report)
  if ! run_game 600; then
    :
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
  echo "${command[*]}" >"$WORK/command.txt"
}

script="$WORK/touches.txt"
for ((game = 1; game <= GAMES; game++)); do
  index=$((game % 3))
  mode="${MODES[$index]}"
  data="$WORK/data"
  rm -rf "$data"
  mkdir -p "$data"
  status=0
  why=""
  if [ "$PLAYER" = bot ]; then bot_game "$game" "$mode" "$index"; else touch_game "$game" "$mode"; fi
  if [ -n "$why" ]; then
    failures=$((failures + 1))
    mkdir -p "$ROOT/build/soak-failures"
    cp "$WORK/command.txt" "$ROOT/build/soak-failures/game$game-$mode.command"
    [ "$PLAYER" = bot ] || cp "$script" "$ROOT/build/soak-failures/game$game-$mode.txt"
    echo "soak: game $game ($mode, seed $game, $PLAYER): $why" >&2
  fi
done
if [ "$PLAYER" = bot ]; then
  echo "soak: $GAMES bot games, $failures failed ($sanitizer sanitizer reports, $stuck games that never ended;" \
    "$long endless games still going at the limit)"
else
  echo "soak: $GAMES games of touches, $failures failed ($sanitizer sanitizer reports, $stuck turns that never ended;" \
    "$idle games where no touch became a shot)"
fi
[ "$failures" -eq 0 ]
