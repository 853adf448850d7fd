"""The second half of scripts/calibrate.sh: from the games' lines to data/score.xml,
docs/stages/calibration.md, docs/stages/curve.png, the win rates the contact sheets show and,
with FIT=1, the stage scales of the stage-design tool.

Arguments (as calibrate.sh passes them): RESULTS ROOT HUMAN_SEEDS DEFAULT_SEEDS ENDLESS_SEEDS WALL
JOBS CORES ONEBALL MULTI ONLY_MEASURE FIT WORK. A results line is "policy mode stage seed status
result turns score seconds offers rewards".
"""
import math
import os
import re
import statistics
import sys

WINDOW = 5
# The limits of the curve's checks and, inside them, the margins the fit keeps: a check met by
# less than its margin moves its stages again. The margins are small: a stage the fit leaves
# alone plays its seeds exactly as before, while every stage it moves lands somewhere new (100
# seeds: about 5 points a stage), so moving the stages that fit would only stir the curve.
STEP, STEP_AIM = 0.08, 0.075  # between adjacent windows' means
FIRST, FIRST_AIM = 0.90, 0.915  # the first window's mean
BELOW, BELOW_AIM = 0.20, 0.18  # a stage under its window's mean
LAST = {"OneBall": (0.40, 0.50), "MultiStream": (0.45, 0.55)}  # the last ten stages' mean
LAST_MARGIN = 0.015
EARLY, EARLY_TOP, EARLY_AIM = (4, 10), 0.95, 0.93  # MultiStream 4-10, each
# How far a miss moves the scale: exp(gain * miss). A MultiStream stage turns from won by all
# to lost by most within a scale step of 1.5 (stage 12 of the second round: 100 % at 0.89, 25 %
# at 1.46), a OneBall stage about a third as fast; larger gains swung the stages past the curve.
GAIN = {"OneBall": 2.0, "MultiStream": 1.0}
SCALE_STEP = 1.25  # the most a round moves a scale, either way
MIN_SCALE, MAX_SCALE = 0.6, 1.6  # the tool's MinScale..MaxScale; the hardest brick is never scaled
MAX_PICKUPS = 3  # extra-ball pickups a stage may hold beyond the rule's, either way
# A window within this of its target does not make a step too wide by its own miss.
WINDOW_SLACK = 0.01
# A scale moved by less only draws the stage's games again (about 5 points a stage either way)
# for an expected change smaller than that.
MIN_MOVE = 0.02
# A stage this far off its own target moves whatever its window does.
OUTLIER = 0.15


# The curve the sets are designed to: a first few stages for everyone, then a steady descent to
# the last ten's target (OneBall 40-50 %, MultiStream 45-55 %).
def target(mode, stage):
    if mode == "OneBall":
        return 0.966 - 0.0054 * (stage - 1)
    return 0.955 - 0.0126 * (stage - 1)


def percentile(values, p):
    values = sorted(values)
    at = (len(values) - 1) * p
    lo, hi = math.floor(at), math.ceil(at)
    return values[lo] + (values[hi] - values[lo]) * (at - lo)


def tens(x):
    return max(10, int(round(x / 10.0)) * 10)


def thresholds(wins):
    """score_1 and score_2 from a stage's winning scores: the 35th percentile, and the 85th less it."""
    s1 = tens(percentile(wins, 0.35))
    return s1, max(10, tens(percentile(wins, 0.85)) - s1)


def windows(rates, count):
    """(first, last, mean win rate) of each window of five; rates maps a stage to its win rate."""
    out = []
    for first in range(1, count + 1, WINDOW):
        rs = [rates.get(s) for s in range(first, min(count, first + WINDOW - 1) + 1)]
        rs = [r for r in rs if r is not None]
        out.append((first, min(count, first + WINDOW - 1), statistics.mean(rs) if rs else None))
    return out


def checks(mode, rates, count):
    """The curve's targets: (what, measured, limit, passed)."""
    w = windows(rates, count)
    out = []
    first5 = w[0][2]
    if first5 is None:
        return out  # a run that left the set out (a partial measurement, to fit a few stages)
    out.append(("first five stages, mean win rate", f"{100 * first5:.1f} %", ">= 90 %", first5 >= FIRST))
    steps = [abs(b[2] - a[2]) for a, b in zip(w, w[1:]) if a[2] is not None and b[2] is not None]
    worst = max(steps) if steps else 0
    # Rounded as shown: a step shown as 8.0 points is met.
    out.append(("largest step between adjacent 5-stage windows", f"{100 * worst:.1f} points", "<= 8 points",
                round(100 * worst, 6) <= 100 * STEP))
    below = 0.0
    below_at = "-"
    for first, last, mean in w:
        for s in range(first, last + 1):
            r = rates.get(s)
            if r is not None and mean is not None and mean - r > below:
                below, below_at = mean - r, str(s)
    out.append((f"deepest stage below its window's mean (stage {below_at})", f"{100 * below:.1f} points",
                "<= 20 points", round(100 * below, 6) <= 100 * BELOW))
    last = [rates.get(s) for s in range(count - 9, count + 1)]
    last = statistics.mean(r for r in last if r is not None)
    lo, hi = LAST[mode]
    out.append(("last ten stages, mean win rate", f"{100 * last:.1f} %", f"{100 * lo:.0f}-{100 * hi:.0f} %",
                lo <= last <= hi))
    if mode == "MultiStream":
        top = max(rates.get(s) or 0 for s in range(EARLY[0], EARLY[1] + 1))
        out.append(("stages 4-10, highest win rate", f"{100 * top:.0f} %", "<= 95 % each", top <= EARLY_TOP))
    return out


def window_target(mode, first, last):
    return statistics.mean(target(mode, s) for s in range(first, last + 1))


def moving_stages(mode, rates, count):
    """The stages the fit moves: those of a window that misses a check or meets it by less than
    its margin, and no other. Every game is a function of its stage's map and seed, so a stage
    that stays keeps its win rate exactly; moving stages that already fit would only stir the
    curve again."""
    w = [x for x in windows(rates, count) if x[2] is not None]
    if not w:
        return set()
    out = set()

    def whole(first, last):
        out.update(s for s in range(first, last + 1) if rates.get(s) is not None)

    for (a0, a1, am), (b0, b1, bm) in zip(w, w[1:]):
        if abs(am - bm) <= STEP_AIM:
            continue
        # Move the window whose own miss widens the step (the upper one too easy, the lower one
        # too hard); both when neither does.
        amiss, bmiss = am - window_target(mode, a0, a1), bm - window_target(mode, b0, b1)
        up = 1 if am > bm else -1
        a_widens, b_widens = up * amiss > WINDOW_SLACK, up * bmiss < -WINDOW_SLACK
        if a_widens or not b_widens:
            whole(a0, a1)
        if b_widens or not a_widens:
            whole(b0, b1)
    if w[0][2] < FIRST_AIM:
        whole(w[0][0], w[0][1])
    lo, hi = LAST[mode]
    last = [rates[s] for s in range(count - 9, count + 1) if rates.get(s) is not None]
    if last and not lo + LAST_MARGIN <= statistics.mean(last) <= hi - LAST_MARGIN:
        whole(count - 9, count)
    for first, last_, mean in w:
        for s in range(first, last_ + 1):
            r = rates.get(s)
            if r is not None and mean - r > BELOW_AIM:
                out.add(s)
            if r is not None and mode == "MultiStream" and EARLY[0] <= s <= EARLY[1] and r > EARLY_AIM:
                out.add(s)
    return out


def fit_stage(mode, stage, r, mean, tmean, scale, pickups, by_hand):
    """A stage's next scale and pickups: half the stage's own miss, half its window's, by the
    set's gain, never by more than a step a round, within the scale's limits, and only the way
    its own miss says (a too easy window does not make its hardest stage harder still). At the
    limit and still well off, a generated stage gets a pickup more (too hard) or fewer (too
    easy): a hand map's items are its maker's."""
    aim = target(mode, stage)
    if mode == "MultiStream" and EARLY[0] <= stage <= EARLY[1]:
        # Each of these must stay at most 95 %: aimed at 89 % at most.
        aim = min(aim, 0.89)
    own, window = r - aim, mean - tmean
    miss = 0.5 * own + 0.5 * window
    if miss * own <= 0:
        return scale, pickups
    if abs(own) < OUTLIER and abs(window) >= WINDOW_SLACK and own * window < 0:
        return scale, pickups  # it would pull its window further off
    want = min(scale * SCALE_STEP, max(scale / SCALE_STEP, scale * math.exp(GAIN[mode] * miss)))
    if abs(math.log(want / scale)) < MIN_MOVE and MIN_SCALE < want < MAX_SCALE:
        return scale, pickups
    if not by_hand and want < MIN_SCALE and scale <= MIN_SCALE + 0.005 and miss < -0.05:
        pickups = min(MAX_PICKUPS, pickups + 1)
    if not by_hand and want > MAX_SCALE and scale >= MAX_SCALE - 0.005 and miss > 0.05:
        pickups = max(-MAX_PICKUPS, pickups - 1)
    return min(MAX_SCALE, max(MIN_SCALE, want)), pickups


def fit_set(mode, rates, count, scales, pickups, by_hand, keep):
    """The set's next scales and pickups ({stage: value}, 1 and 0 left out) from its win rates."""
    scales, pickups = dict(scales), dict(pickups)
    moving = moving_stages(mode, rates, count)
    for first, last, mean in windows(rates, count):
        for s in range(first, last + 1):
            if s not in moving or s in keep or rates.get(s) is None:
                continue
            scales[s], pickups[s] = fit_stage(mode, s, rates[s], mean, window_target(mode, first, last),
                                              scales.get(s, 1.0), pickups.get(s, 0), s in by_hand)
    return ({s: k for s, k in scales.items() if abs(k - 1.0) >= 0.005}, {s: v for s, v in pickups.items() if v})


TABLES = {"scales": ("BEGIN STAGE SCALES", "END STAGE SCALES", "float"),
          "pickups": ("BEGIN STAGE PICKUPS", "END STAGE PICKUPS", "int")}


def read_tables(text, which):
    """{set name: {stage: value}} of the tool's scales or pickups (set names "oneBall", "multi")."""
    begin, end, kind = TABLES[which]
    block = text[text.index("// " + begin):text.index("// " + end)]
    out = {}
    for name in ("oneBall", "multi"):
        m = re.search(r"static const std::map<int, " + kind + "> " + name + r" = \{(.*?)\};", block, re.S)
        value = float if kind == "float" else int
        out[name] = {int(k): value(v) for k, v in re.findall(r"\{(\d+), (-?[0-9.]+)f?\}", m.group(1))}
    return out


def write_tables(text, which, tables):
    begin, end, kind = TABLES[which]
    fmt = (lambda v: f"{v:.2f}f") if kind == "float" else str
    lines = []
    for name in ("oneBall", "multi"):
        items = ", ".join("{" + f"{k}, " + fmt(v) + "}" for k, v in sorted(tables[name].items()))
        lines.append(f"    static const std::map<int, {kind}> {name} = {{{items}}};")
    return re.sub("(// " + begin + "\n).*?(\n\\s*// " + end + ")",
                  lambda m: m.group(1) + "\n".join(lines) + m.group(2), text, flags=re.S)


def main(argv):
    (results, root, seeds, default_seeds, endless_seeds, wall, jobs, cores, oneball, multi, only_measure, fit,
     work, played) = argv
    SETS = [("OneBall", "c1b", int(oneball)), ("MultiStream", "mt", int(multi))]

    games = {}
    for line in open(results):
        policy, mode, stage, seed, status, result, turns, score, secs, offers, rewards = line.split()[:11]
        games.setdefault((policy, mode, int(stage)), []).append(
            dict(seed=int(seed), status=int(status), result=result, turns=int(turns), score=int(score),
                 secs=float(secs), offers=int(offers), rewards=int(rewards)))




    def rate_of(mode, stage):
        # Every game counts, won or not (a stage never won has a rate of 0 and no thresholds).
        g = [x for x in games.get(("human", mode, stage), []) if x["status"] == 0]
        return sum(1 for x in g if x["result"] == "won") / len(g) if g else None


    rates = {mode: {s: rate_of(mode, s) for s in range(1, count + 1) if rate_of(mode, s) is not None}
             for mode, _, count in SETS}


    def titles(mode, count):
        out = {}
        for stage in range(1, count + 1):
            try:
                text = open(os.path.join(root, "data", "stages", mode, f"{stage:03d}.tmx"), encoding="utf-8").read()
                m = re.search(r'name="title" value="([^"]*)"', text)
                out[stage] = m.group(1) if m else ""
            except OSError:
                out[stage] = ""
        return out


    rows, refused = {}, []
    for mode, _, count in SETS:
        for stage in range(1, count + 1):
            g = games.get(("human", mode, stage), [])
            broken = [x for x in g if x["status"] != 0 or x["result"] not in ("won", "lost")]
            wins = [x["score"] for x in g if x["status"] == 0 and x["result"] == "won"]
            if not g or broken:
                seeds_of = ", ".join(f"{x['seed']} {x['result'] if x['status'] == 0 else 'exit ' + str(x['status'])}"
                                     for x in sorted(broken, key=lambda x: x["seed"]))
                refused.append(f"{mode} stage {stage}: " +
                               (f"{len(broken)} game(s) could not be played (seed {seeds_of})" if g else "not played"))
                continue
            if not wins:
                refused.append(f"{mode} stage {stage}: the human policy never won in {len(g)} games")
                continue
            s1, s2 = thresholds(wins)
            d = [x for x in games.get(("default", mode, stage), []) if x["status"] == 0]
            rows[(mode, stage)] = dict(
                games=len(g), rate=len(wins) / len(g), turns=statistics.mean(x["turns"] for x in g),
                offers=sum(x["offers"] for x in g), rewards=sum(x["rewards"] for x in g), s1=s1, s2=s2,
                two=sum(1 for w in wins if w >= s1) / len(wins), three=sum(1 for w in wins if w >= s1 + s2) / len(wins),
                default=(sum(1 for x in d if x["result"] == "won") / len(d)) if d else None)


    def endless():
        g = [x for x in games.get(("human", "OneStream", 0), []) if x["status"] == 0]
        if not g:
            return None
        rs = sorted(x["score"] for x in g)
        return dict(games=len(g), median=statistics.median(rs), q1=percentile(rs, 0.25), q3=percentile(rs, 0.75),
                    low=rs[0], high=rs[-1], mean=statistics.mean(rs), turns=statistics.mean(x["turns"] for x in g))


    def table(mode, count):
        names = titles(mode, count)
        out = [f"\n## {mode}\n",
               "| stage | layout idea | human win rate | default win rate | mean turns | offers taken | "
               "score_1 | score_2 | two stars | three stars |",
               "|---:|:---|---:|---:|---:|---:|---:|---:|---:|---:|"]
        for stage in range(1, count + 1):
            r = rows.get((mode, stage))
            if not r:
                out.append(f"| {stage} | {names[stage]} | — | — | — | — | — | — | — | — |")
                continue
            dflt = f"{100 * r['default']:.0f} %" if r["default"] is not None else "—"
            taken = f"{r['rewards']}/{r['offers']}"
            out.append(f"| {stage} | {names[stage]} | {100 * r['rate']:.0f} % | {dflt} | {r['turns']:.1f} | {taken} | "
                       f"{r['s1']} | {r['s2']} | {100 * r['two']:.0f} % | {100 * r['three']:.0f} % |")
        return "\n".join(out) + "\n"


    def report_checks():
        out = []
        ok = True
        for mode, _, count in SETS:
            out.append(f"\n**{mode}** — windows of five: " + ", ".join(
                f"{a}-{b}: {100 * m:.0f} %" for a, b, m in windows(rates[mode], count) if m is not None) + "\n")
            out.append("| check | measured | target | |\n|:---|---:|---:|:---|")
            for what, measured, limit, passed in checks(mode, rates[mode], count):
                ok = ok and passed
                out.append(f"| {what} | {measured} | {limit} | {'met' if passed else '**missed**'} |")
        return "\n".join(out) + "\n", ok


    def fit_scales():
        """Moves the scales (and, at their limits, the pickups) of the stages whose windows miss a
        check or meet it by less than the margin, toward the target curve; the rest stay as they are.
        The layouts stay: a stage far off the curve at the scale's limit needs its counts reworked (a
        hand map's numbers, an idea's ease), not a lucky draw."""
        path = os.path.join(root, "tools", "stagedesign", "src", "StageDesigner.cpp")
        text = open(path, encoding="utf-8").read()
        scales, pickups = read_tables(text, "scales"), read_tables(text, "pickups")
        for mode, name in (("OneBall", "oneBall"), ("MultiStream", "multi")):
            hand = os.path.join(root, "data", "stages", "hand", mode)
            count = dict((s[0], s[2]) for s in SETS)[mode]
            by_hand = {s for s in range(1, count + 1) if os.path.exists(os.path.join(hand, f"{s:03d}.tmx"))}
            # Their hits are the scripted clears' and the README pictures' (KeepsItsHits in the tool).
            keep = {1, 10} if mode == "OneBall" else {1, 3}
            moving = sorted(moving_stages(mode, rates[mode], count) - keep)
            print(f"calibrate: {mode} stages the fit moves: {', '.join(map(str, moving)) or 'none'}")
            scales[name], pickups[name] = fit_set(mode, rates[mode], count, scales[name], pickups[name], by_hand, keep)
        text = write_tables(write_tables(text, "scales", scales), "pickups", pickups)
        open(path, "w", encoding="utf-8").write(text)
        print("calibrate: stage scales moved toward the curve in tools/stagedesign/src/StageDesigner.cpp"
              " (scripts/format.sh it, then rebuild the sets)")


    def plot(path):
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        fig, axes = plt.subplots(2, 1, figsize=(12, 9), dpi=100)
        for ax, (mode, _, count) in zip(axes, SETS):
            xs = list(range(1, count + 1))
            human = [100 * rates[mode].get(s) if rates[mode].get(s) is not None else float("nan") for s in xs]
            dflt = [100 * rows[(mode, s)]["default"] if (mode, s) in rows and rows[(mode, s)]["default"] is not None
                    else float("nan") for s in xs]
            ax.plot(xs, [100 * target(mode, s) for s in xs], "--", color="#999999", lw=1, label="target")
            ax.plot(xs, dflt, "-", color="#f0a030", lw=1, alpha=0.8, label="default bot")
            ax.plot(xs, human, "o-", color="#2060c0", ms=3, lw=1, label="human policy")
            for i, (a, b, m) in enumerate(windows(rates[mode], count)):
                if m is not None:
                    ax.hlines(100 * m, a - 0.5, b + 0.5, colors="#c02020", lw=2.5,
                              label="window of five, mean" if i == 0 else None)
            ax.set_xlim(0.5, count + 0.5)
            ax.set_ylim(0, 105)
            ax.set_ylabel("win rate (%)")
            ax.set_title(f"{mode}: win rate by stage ({seeds} human seeds, {default_seeds} default seeds a stage)")
            ax.grid(alpha=0.3)
            t = ax.twinx()
            s1 = [rows[(mode, s)]["s1"] if (mode, s) in rows else float("nan") for s in xs]
            s3 = [rows[(mode, s)]["s1"] + rows[(mode, s)]["s2"] if (mode, s) in rows else float("nan") for s in xs]
            t.bar(xs, s3, width=0.8, color="#30a050", alpha=0.18, label="three stars from (score_1 + score_2)")
            t.bar(xs, s1, width=0.8, color="#30a050", alpha=0.35, label="two stars from (score_1)")
            t.set_ylabel("points")
            lines, labels = ax.get_legend_handles_labels()
            l2, lb2 = t.get_legend_handles_labels()
            ax.legend(lines + l2, labels + lb2, loc="lower left", fontsize=8, ncol=3, framealpha=0.9)
            ax.set_zorder(t.get_zorder() + 1)
            ax.patch.set_visible(False)
        axes[-1].set_xlabel("stage")
        fig.tight_layout()
        fig.savefig(path + ".part.png")
        os.replace(path + ".part.png", path)


    checks_text, all_met = report_checks()
    e = endless()
    if only_measure == "1" or refused:
        for mode, _, count in SETS:
            sys.stdout.write(table(mode, count))
        sys.stdout.write(checks_text)
        if e:
            print(f"endless: rows survived median {e['median']:.0f}, quartiles {e['q1']:.0f}-{e['q3']:.0f}, "
                  f"range {e['low']}-{e['high']} ({e['games']} games)")
    if fit == "1":
        fit_scales()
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
           "  stage of both sets needs a record. Written by scripts/calibrate.sh from the human policy's",
           f"  play ({seeds} seeds a stage): score_1 the 35th percentile of the winning scores, the sum",
           "  the 85th (docs/stages/calibration.md).", "-->", "<scores>"]
    for mode, name, count in SETS:
        xml.append(f'  <mode name="{name}">')
        for stage in range(1, count + 1):
            r = rows[(mode, stage)]
            xml += [f'    <stage name="{stage}">', f"      <score_1>{r['s1']}</score_1>",
                    f"      <score_2>{r['s2']}</score_2>", "    </stage>"]
        xml.append("  </mode>")
    xml.append("</scores>")

    secs = [x["secs"] for g in games.values() for x in g]
    figures = ""
    try:
        figures = open(os.path.join(work, "figures.txt"), encoding="utf-8").read().strip()
    except OSError:
        pass
    n_games = sum(len(g) for g in games.values())
    offers = sum(r["offers"] for r in rows.values())
    rewards = sum(r["rewards"] for r in rows.values())
    endless_text = ("no endless games in this run" if not e else
                    f"The human policy survived a median of **{e['median']:.0f} rows** over {e['games']} seeds "
                    f"(quartiles {e['q1']:.0f} and {e['q3']:.0f}, fewest {e['low']}, most {e['high']}, mean "
                    f"{e['mean']:.1f}; {e['turns']:.1f} turns a game). The endless tables are the game's own; "
                    "the figure says how far a first-time player gets.")
    reused = "" if int(played) == n_games else f" ({n_games - int(played)} of them kept from the run before)"
    doc = f"""# Calibration

Written by `scripts/calibrate.sh` (target `calibrate`). Every stage of both sets was played by the
human policy (`--bot human`, docs/bot.md) with seeds 1..{seeds} and by the default bot with seeds
1..{default_seeds}, and the endless game by the human policy with seeds 1..{endless_seeds}; every game
with house adverts and a network (`--ads house`, `BRICKVOLLEY_REACHABILITY=lan`), so the reward offer
shows as it does for players (the human policy took {rewards} of {offers} offers).

![win rate by stage](curve.png)

Thresholds (`data/score.xml`) come from the human policy's winning scores: `score_1` is their 35th
percentile, `score_1 + score_2` the 85th, rounded to tens, so about two winners in three earn the
second star and one in seven the third (the table's last columns count them in the same games).

Last run: {n_games} games{reused} on {jobs} processes ({cores} cores) in {float(wall):.0f} s
(a game {statistics.mean(secs):.2f} s on average, the longest {max(secs):.2f} s).

## The curve's checks
{checks_text}
{'Every check is met.' if all_met else 'Not every check is met: see the rows marked missed.'}

## Endless

{endless_text}

## Layout

The stage-design tool's figures for the sets as packaged (`stagedesign figures`):

```
{figures}
```
""" + "".join(table(mode, count) for mode, _, count in SETS)


    def replace(path, text):
        part = path + ".part"
        with open(part, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(part, path)


    replace(os.path.join(root, "data", "score.xml"), "\n".join(xml) + "\n")
    replace(os.path.join(root, "docs", "stages", "calibration.md"), doc)
    plot(os.path.join(root, "docs", "stages", "curve.png"))
    for mode, _, count in SETS:
        with open(os.path.join(work, f"rates-{mode}.txt"), "w") as f:
            for stage in range(1, count + 1):
                if rates[mode].get(stage) is not None:
                    f.write(f"{stage} {rates[mode].get(stage):.3f}\n")
    sys.stdout.write(checks_text)
    if e:
        print(f"endless: rows survived median {e['median']:.0f}, quartiles {e['q1']:.0f}-{e['q3']:.0f}")


if __name__ == "__main__":
    main(sys.argv[1:])
