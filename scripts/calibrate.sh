#!/usr/bin/env bash
# Calibrates the stage sets by the bot's play: every stage of both sets is played by the default
# bot with SEEDS seeds (in parallel processes, one per core), then data/score.xml is written from
# the winning scores and docs/stages/calibration.md gets the table of win rates, mean turns and
# thresholds.
#
#   scripts/calibrate.sh [SEEDS] [BRICKVOLLEY]   (defaults: 30 seeds, build/release/bin/brickvolley)
#   JOBS=N scripts/calibrate.sh ...               (parallel games; default: the machine's cores)
#   ONLY_MEASURE=1 scripts/calibrate.sh ...       (write the table to stdout only, no files)
#
# Stage thresholds: the first star level ends near the median winning score, the second (the sum
# of both) near the 90th percentile, rounded to tens. A stage the bot could not play (a game that
# failed, an unfinished one) or never won gets no thresholds: the run names every such stage and
# writes nothing, so the last calibrated file stays as it was.
set -euo pipefail

SEEDS="${1:-30}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
GAME="${2:-$ROOT/build/release/bin/brickvolley}"
JOBS="${JOBS:-$(nproc)}"
[ -x "$GAME" ] || { echo "calibrate: $GAME not found: build it first (cmake --build --preset release)" >&2; exit 2; }
[[ "$SEEDS" =~ ^[0-9]+$ ]] && [ "$SEEDS" -ge 1 ] || { echo "calibrate: SEEDS must be a positive number" >&2; exit 2; }

count_stages() { find "$ROOT/data/stages/$1" -maxdepth 1 -name '[0-9][0-9][0-9].tmx' | wc -l; }
ONEBALL="$(count_stages OneBall)"
MULTI="$(count_stages MultiStream)"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# A copy of the game and its resources, so that a rebuild during the run cannot disturb it.
mkdir -p "$WORK/bin"
cp "$GAME" "$WORK/bin/brickvolley"
cp -r "$(dirname "$GAME")/resources" "$WORK/bin/resources"
export BV_CAL_GAME="$WORK/bin/brickvolley" BV_CAL_WORK="$WORK"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# One game: prints "mode stage seed status result turns score seconds".
play_one() {
  set -o pipefail  # the game's exit status, not the tail's
  local mode="$1" stage="$2" seed="$3"
  local data="$BV_CAL_WORK/data/$mode-$stage-$seed"
  mkdir -p "$data"
  local start end status=0 out
  start="$(date +%s.%N)"
  out="$(BRICKVOLLEY_DATA_DIR="$data" timeout 600 "$BV_CAL_GAME" --bot --mode "$mode" --stage "$stage" \
    --seed "$seed" --headless --report 2>/dev/null | tail -1)" || status=$?
  end="$(date +%s.%N)"
  rm -rf "$data"
  local bot result turns score
  bot="$(grep -o '"bot":{[^}]*}' <<<"$out" || true)"
  result="$(grep -o '"result":"[a-z]*"' <<<"$bot" | cut -d'"' -f4 || true)"
  turns="$(grep -o '"turns":[0-9]*' <<<"$bot" | cut -d: -f2 || true)"
  score="$(grep -o '"score":[0-9]*' <<<"$bot" | cut -d: -f2 || true)"
  echo "$mode $stage $seed $status ${result:-none} ${turns:-0} ${score:-0} $(echo "$end - $start" | bc)"
}
export -f play_one

STARTED="$(date +%s.%N)"
{
  for ((stage = 1; stage <= ONEBALL; stage++)); do
    for ((seed = 1; seed <= SEEDS; seed++)); do echo "OneBall $stage $seed"; done
  done
  for ((stage = 1; stage <= MULTI; stage++)); do
    for ((seed = 1; seed <= SEEDS; seed++)); do echo "MultiStream $stage $seed"; done
  done
} | xargs -P "$JOBS" -L 1 bash -c 'play_one "$@"' _ >"$WORK/results.txt"
WALL="$(echo "$(date +%s.%N) - $STARTED" | bc)"
echo "calibrate: $(wc -l <"$WORK/results.txt") games in $(printf '%.0f' "$WALL") s on $JOBS processes" >&2

mkdir -p "$ROOT/build"
cp "$WORK/results.txt" "$ROOT/build/calibration-results.txt"

python3 - "$WORK/results.txt" "$ROOT" "$SEEDS" "$WALL" "$JOBS" "$ONEBALL" "$MULTI" "${ONLY_MEASURE:-0}" <<'EOF'
import math, os, statistics, sys

results, root, seeds, wall, jobs, oneball, multi, only_measure = sys.argv[1:]
sets = [("OneBall", "c1b", int(oneball)), ("MultiStream", "mt", int(multi))]
games = {}
for line in open(results):
    mode, stage, seed, status, result, turns, score, secs = line.split()
    games.setdefault((mode, int(stage)), []).append(
        dict(seed=int(seed), status=int(status), result=result, turns=int(turns), score=int(score), secs=float(secs)))

def percentile(values, p):
    values = sorted(values)
    at = (len(values) - 1) * p
    lo, hi = math.floor(at), math.ceil(at)
    return values[lo] + (values[hi] - values[lo]) * (at - lo)

def tens(x):
    return max(10, int(round(x / 10.0)) * 10)

rows, refused = {}, []
for mode, _, count in sets:
    for stage in range(1, count + 1):
        g = games.get((mode, stage), [])
        broken = [x for x in g if x["status"] != 0 or x["result"] not in ("won", "lost")]
        wins = [x["score"] for x in g if x["status"] == 0 and x["result"] == "won"]
        if not g or broken:
            seeds_of = ", ".join(f"{x['seed']} {x['result'] if x['status'] == 0 else 'exit ' + str(x['status'])}"
                                 for x in sorted(broken, key=lambda x: x["seed"]))
            refused.append(f"{mode} stage {stage}: " +
                           (f"{len(broken)} game(s) could not be played (seed {seeds_of})" if g else "not played"))
            continue
        if not wins:
            refused.append(f"{mode} stage {stage}: the bot never won in {len(g)} games")
            continue
        s1 = tens(statistics.median(wins))
        total = tens(percentile(wins, 0.9))
        s2 = max(10, total - s1)
        rows[(mode, stage)] = dict(games=len(g), wins=len(wins), rate=len(wins) / len(g),
                                   turns=statistics.mean(x["turns"] for x in g),
                                   secs=statistics.mean(x["secs"] for x in g), s1=s1, s2=s2)

def table():
    out = []
    for mode, _, count in sets:
        out.append(f"\n## {mode}\n\n| stage | win rate | mean turns | score_1 | score_2 |\n|---:|---:|---:|---:|---:|")
        for stage in range(1, count + 1):
            r = rows.get((mode, stage))
            if r:
                out.append(f"| {stage} | {100 * r['rate']:.0f} % | {r['turns']:.1f} | {r['s1']} | {r['s2']} |")
            else:
                out.append(f"| {stage} | — | — | — | — |")
    return "\n".join(out) + "\n"

def curve(mode, count, width=10):
    # Mean win rate of each group of ten stages: the curve the player feels.
    parts = []
    for first in range(1, count + 1, width):
        rs = [rows[(mode, s)]["rate"] for s in range(first, min(count, first + width - 1) + 1) if (mode, s) in rows]
        parts.append(f"{first}-{min(count, first + width - 1)}: {100 * statistics.mean(rs):.0f} %" if rs else "—")
    return ", ".join(parts)

if only_measure == "1" or refused:
    sys.stdout.write(table())
if refused:
    sys.stderr.write("calibrate: no thresholds written; stages that could not be calibrated:\n")
    for r in refused:
        sys.stderr.write("  " + r + "\n")
    sys.exit(1)
if only_measure == "1":
    sys.exit(0)

xml = ['<?xml version="1.0" encoding="UTF-8"?>', "<!--",
       "  Star thresholds per stage: the first star level ends at score_1, the second at",
       "  score_1 + score_2. Mode \"c1b\" is the OneBall set, \"mt\" the MultiStream set; every",
       "  stage of both sets needs a record. Written by scripts/calibrate.sh from the bot's play",
       f"  ({seeds} seeds a stage): score_1 near the median winning score, the sum near its 90th",
       "  percentile (docs/stages/calibration.md).", "-->", "<scores>"]
for mode, name, count in sets:
    xml.append(f'  <mode name="{name}">')
    for stage in range(1, count + 1):
        r = rows[(mode, stage)]
        xml += [f'    <stage name="{stage}">', f"      <score_1>{r['s1']}</score_1>",
                f"      <score_2>{r['s2']}</score_2>", "    </stage>"]
    xml.append("  </mode>")
xml.append("</scores>")

secs = [x["secs"] for g in games.values() for x in g]
doc = f"""# Calibration by the bot

Written by `scripts/calibrate.sh` (target `calibrate`): the default bot played every stage with
seeds 1..{seeds}; `data/score.xml` holds the thresholds below. `score_1` is the median winning
score rounded to tens, `score_1 + score_2` the 90th percentile of the winning scores. Mean turns
count every game, won or lost.

Last run: {sum(len(g) for g in games.values())} games on {jobs} processes in {float(wall):.0f} s
(a game {statistics.mean(secs):.2f} s on average, the longest {max(secs):.2f} s).

Win rate by groups of ten stages — OneBall: {curve("OneBall", int(oneball))};
MultiStream: {curve("MultiStream", int(multi))}.
""" + table()

def replace(path, text):
    part = path + ".part"
    with open(part, "w") as f:
        f.write(text)
    os.replace(part, path)

replace(os.path.join(root, "data", "score.xml"), "\n".join(xml) + "\n")
replace(os.path.join(root, "docs", "stages", "calibration.md"), doc)
print("calibrate: wrote data/score.xml and docs/stages/calibration.md")
print("OneBall: " + curve("OneBall", int(oneball)))
print("MultiStream: " + curve("MultiStream", int(multi)))
EOF
