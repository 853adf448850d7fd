#!/usr/bin/env bash
# Calibrates the stage sets by play: every stage of both sets is played by the human policy
# (HUMAN_SEEDS seeds, the curve and the thresholds) and by the default bot (DEFAULT_SEEDS seeds,
# for comparison), and the endless game by the human policy (ENDLESS_SEEDS seeds), in parallel
# processes; then data/score.xml gets the thresholds, docs/stages/calibration.md the tables and the
# curve's checks, docs/stages/curve.png the plot and the contact sheets each stage's win rate.
# Games play as players see them: house adverts, a network (the reward offer shows).
#
#   scripts/calibrate.sh [HUMAN_SEEDS] [BRICKVOLLEY]   (defaults: 100, build/release/bin/brickvolley)
#   JOBS=N            parallel games (default: 12, at most the machine's cores)
#   DEFAULT_SEEDS=N   default-bot seeds a stage (default 10; 0 leaves the default bot out)
#   ENDLESS_SEEDS=N   endless games (default 30; 0: none)
#   ONLY_MEASURE=1    print the tables and the checks, write nothing
#   FIT=1             also move each stage's scale (tools/stagedesign, StageScale) toward the
#                     target curve, within 0.6..1.6, by at most x/÷1.25, and a pickup more or
#                     less where the scale sat at its limit (ExtraPickups); rebuild the sets and
#                     run again afterwards
#   REUSE=1           take a game from the last run's build/calibration-results.txt instead of
#                     playing it when neither the game's program nor its stage's map changed (a
#                     game is a function of its program, map, policy and seed): a fitting round
#                     then plays only the stages it changed. The packaged calibration comes from
#                     a run without it.
#
# Thresholds: score_1 is the 35th percentile of the human policy's winning scores, score_1 +
# score_2 the 85th, both rounded to tens: about two winners in three earn a second star and one in
# seven the third. A stage that could not be played (a failed or unfinished game) or that the human
# policy never won gets none: the run names every such stage and writes nothing.
set -euo pipefail

SEEDS="${1:-100}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
GAME="${2:-$ROOT/build/release/bin/brickvolley}"
DESIGNER="$(dirname "$GAME")/stagedesign"
CONVERTER="$(dirname "$GAME")/stageconv"
CORES="$(nproc)"
JOBS="${JOBS:-$((CORES < 12 ? CORES : 12))}"
DEFAULT_SEEDS="${DEFAULT_SEEDS:-10}"
ENDLESS_SEEDS="${ENDLESS_SEEDS:-30}"
[ -x "$GAME" ] || { echo "calibrate: $GAME not found: build it first (cmake --build --preset release)" >&2; exit 2; }
[ -x "$DESIGNER" ] || { echo "calibrate: $DESIGNER not found: build the stagedesign target" >&2; exit 2; }
[ -x "$CONVERTER" ] || { echo "calibrate: $CONVERTER not found: build the stageconv target" >&2; exit 2; }
for n in "$SEEDS" "$DEFAULT_SEEDS" "$ENDLESS_SEEDS" "$JOBS"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "calibrate: seeds and jobs are whole numbers" >&2; exit 2; }
done
[ "$SEEDS" -ge 1 ] && [ "$JOBS" -ge 1 ] || { echo "calibrate: HUMAN_SEEDS and JOBS must be positive" >&2; exit 2; }
# Debian's own Python, the one python3-matplotlib installs into.
PY="${PYTHON:-/usr/bin/python3}"
"$PY" -c 'import matplotlib' 2>/dev/null || { echo "calibrate: $PY has no matplotlib (scripts/setup.sh)" >&2; exit 2; }

count_stages() { find "$ROOT/data/stages/$1" -maxdepth 1 -name '[0-9][0-9][0-9].tmx' | wc -l; }
ONEBALL="$(count_stages OneBall)"
MULTI="$(count_stages MultiStream)"

# Every game opens a save of its own and commits at each turn: on a memory file system when there
# is one, so that a busy disk's syncs do not set the pace.
WORK="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# A copy of the game and its resources, so that a rebuild during the run cannot disturb it.
mkdir -p "$WORK/bin"
cp "$GAME" "$WORK/bin/brickvolley"
cp -r "$(dirname "$GAME")/resources" "$WORK/bin/resources"
# The games play the maps in data/stages as they are now, packaged here, whatever the build last
# packaged: the maps are copied first, so that the games, the keys below and an edit during the
# run cannot disagree.
mkdir -p "$WORK/stages"
for set in OneBall:c1b MultiStream:mt; do
  cp -r "$ROOT/data/stages/${set%%:*}" "$WORK/stages/${set%%:*}"
  "$CONVERTER" --quiet stages "$WORK/stages/${set%%:*}" "$WORK/bin/resources/Data/${set##*:}"
done
export BV_CAL_GAME="$WORK/bin/brickvolley" BV_CAL_WORK="$WORK"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy BRICKVOLLEY_REACHABILITY=lan

# One game: prints "policy mode stage seed status result turns score seconds offers rewards key".
play_one() {
  set -o pipefail  # the game's exit status, not the tail's
  local policy="$1" mode="$2" stage="$3" seed="$4" key="$5"
  local data="$BV_CAL_WORK/data/$policy-$mode-$stage-$seed"
  mkdir -p "$data"
  local start end status=0 out
  local where=(--mode "$mode" --stage "$stage")
  [ "$mode" = OneStream ] && where=(--mode OneStream)
  start="$(date +%s.%N)"
  out="$(BRICKVOLLEY_DATA_DIR="$data" timeout 600 "$BV_CAL_GAME" --bot "$policy" "${where[@]}" --ads house \
    --seed "$seed" --headless --report 2>/dev/null | tail -1)" || status=$?
  end="$(date +%s.%N)"
  rm -rf "$data"
  local bot
  bot="$(grep -o '"bot":{[^}]*}' <<<"$out" || true)"
  field() { grep -o "\"$1\":[^,}]*" <<<"$bot" | cut -d: -f2 | tr -d '"' || true; }
  local result turns score offers rewards
  result="$(field result)" turns="$(field turns)" score="$(field score)"
  offers="$(field offers)" rewards="$(field rewards)"
  echo "$policy $mode $stage $seed $status ${result:-none} ${turns:-0} ${score:-0}" \
    "$(echo "$end - $start" | bc) ${offers:-0} ${rewards:-0} $key"
}
export -f play_one

# What a game's outcome depends on besides its policy and seed: the program and the stage's map.
PROGRAM_KEY="$(sha1sum "$GAME" | cut -c1-12)"
stage_key() {
  if [ "$1" = OneStream ]; then echo "$PROGRAM_KEY-endless"; return; fi
  echo "$PROGRAM_KEY-$(sha1sum "$WORK/stages/$1/$(printf '%03d' "$2").tmx" | cut -c1-12)"
}
declare -A KEPT=()
LAST="$ROOT/build/calibration-results.txt"
if [ "${REUSE:-0}" = 1 ] && [ -f "$LAST" ]; then
  while read -r policy mode stage seed rest; do
    key="${rest##* }"
    KEPT["$policy $mode $stage $seed $key"]="$policy $mode $stage $seed $rest"
  done <"$LAST"
fi

STARTED="$(date +%s.%N)"
: >"$WORK/results.txt"
{
  # The longest games first (endless, then the late stages), so that no core idles at the end.
  game() {
    local id="$1 $2 $3 $4 $5"
    if [ -n "${KEPT[$id]+set}" ]; then echo "${KEPT[$id]}" >>"$WORK/results.txt"; else echo "$id"; fi
  }
  key="$(stage_key OneStream 0)"
  for ((seed = 1; seed <= ENDLESS_SEEDS; seed++)); do game human OneStream 0 "$seed" "$key"; done
  for ((stage = MULTI; stage >= 1; stage--)); do
    key="$(stage_key MultiStream "$stage")"
    for ((seed = 1; seed <= SEEDS; seed++)); do game human MultiStream "$stage" "$seed" "$key"; done
    for ((seed = 1; seed <= DEFAULT_SEEDS; seed++)); do game default MultiStream "$stage" "$seed" "$key"; done
  done
  for ((stage = ONEBALL; stage >= 1; stage--)); do
    key="$(stage_key OneBall "$stage")"
    for ((seed = 1; seed <= SEEDS; seed++)); do game human OneBall "$stage" "$seed" "$key"; done
    for ((seed = 1; seed <= DEFAULT_SEEDS; seed++)); do game default OneBall "$stage" "$seed" "$key"; done
  done
} | xargs -r -P "$JOBS" -L 1 bash -c 'play_one "$@"' _ >"$WORK/played.txt"
PLAYED="$(wc -l <"$WORK/played.txt")"
cat "$WORK/played.txt" >>"$WORK/results.txt"
WALL="$(echo "$(date +%s.%N) - $STARTED" | bc)"
echo "calibrate: $(wc -l <"$WORK/results.txt") games, $PLAYED of them played, in $(printf '%.0f' "$WALL") s" \
  "on $JOBS processes" >&2

mkdir -p "$ROOT/build"
cp "$WORK/results.txt" "$ROOT/build/calibration-results.txt"
"$DESIGNER" figures "$ROOT/data/stages/OneBall" "$ROOT/data/stages/MultiStream" >"$WORK/figures.txt" || true

"$PY" "$ROOT/scripts/calibrate-report.py" "$WORK/results.txt" "$ROOT" "$SEEDS" "$DEFAULT_SEEDS" \
  "$ENDLESS_SEEDS" "$WALL" "$JOBS" "$CORES" "$ONEBALL" "$MULTI" "${ONLY_MEASURE:-0}" "${FIT:-0}" "$WORK" \
  "$PLAYED"

if [ "${ONLY_MEASURE:-0}" != 1 ]; then
  "$DESIGNER" sheet "$ROOT/data/stages/OneBall" "$ROOT/docs/stages/OneBall.png" "$WORK/rates-OneBall.txt"
  "$DESIGNER" sheet "$ROOT/data/stages/MultiStream" "$ROOT/docs/stages/MultiStream.png" \
    "$WORK/rates-MultiStream.txt"
  echo "calibrate: wrote data/score.xml, docs/stages/calibration.md, curve.png and the contact sheets"
fi
