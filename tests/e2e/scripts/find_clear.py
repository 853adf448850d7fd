#!/usr/bin/env python3
"""Finds a scripted clear of one stage by a greedy search over shots, one turn at a time.

Each turn tries drags from several columns and angles, replays the whole script so far headless
with a fixed seed, and keeps the shot that leaves the fewest brick hits (a lost stage never wins).
The result is written as an input script; the tests replay it as data, so they do not depend on
this search.

usage: find_clear.py GAME MODE STAGE OUT [--turn-frames N] [--max-turns N] [--view-width W]

--view-width W: a clear for a W-pixel-wide view (a phone's page: W CSS pixels), where a touch goes
down on a whole pixel of that view. The runs stay headless (540 x 960): each touch-down is put at
the 540-view point of the same world position, and a drag's length stays in pixels (the aim turns
a degree a pixel on any view). The lines are written in the W-wide view's pixels, x only (y stays
the 540 view's: the band a shot starts in).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile


def run(game, mode, stage, script, frames):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script)
        path = f.name
    # A save of its own for every run: parallel runs of one save would meet the one-copy lock.
    data = tempfile.mkdtemp(prefix="find_clear_")
    try:
        out = subprocess.run([game, "--headless", "--mode", mode, "--stage", str(stage), "--seed", "1",
                              "--frames", str(frames), "--input", path, "--report"],
                             capture_output=True, text=True, check=True,
                             env=dict(os.environ, BRICKVOLLEY_DATA_DIR=data)).stdout
    finally:
        os.unlink(path)
        shutil.rmtree(data, ignore_errors=True)
    return json.loads(out.strip().splitlines()[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game")
    ap.add_argument("mode")
    ap.add_argument("stage", type=int)
    ap.add_argument("out")
    ap.add_argument("--turn-frames", type=int, default=420)
    ap.add_argument("--max-turns", type=int, default=60)
    ap.add_argument("--view-width", type=int, default=540)
    a = ap.parse_args()

    # The view's height in whole pixels (9:16, rounded down as the window host letterboxes it), and
    # the 540-view point of a pixel of it: the camera maps pixels by the view's height.
    view_h = a.view_width * 16 // 9
    native = lambda x: round(x * 960 / view_h, 4)
    starts = [round(x * a.view_width / 540) for x in [60, 150, 270, 390, 480]]
    turns = [d for d in range(-84, 85, 12)]
    lines = []
    frame = 10
    for turn in range(a.max_turns):
        best = None
        # A drag ends inside the view: a finger cannot leave the screen.
        cands = [f"{frame} drag {x} 300 {x + dx} 300 6" for x in starts for dx in turns
                 if 0 <= x + dx < a.view_width]
        # On another view the headless runs only come near the page's float arithmetic, and a
        # few bounces make a hair's difference a miss: a shot is kept only when every touch-down
        # of the script moved a hair either way gives the same outcome.
        offsets = [0.0] if a.view_width == 540 else [0.0, 0.002, -0.002]

        def as_run(line, e):
            if a.view_width == 540:
                return line
            f, verb, x0, y0, x1, y1, n = line.split()
            x = native(float(x0)) + e
            return f"{f} {verb} {x:.4f} {y0} {x + float(x1) - float(x0):.4f} {y1} {n}"

        def outcome(line):
            rs = [run(a.game, a.mode, a.stage, "\n".join(as_run(l, e) for l in lines + [line]) + "\n",
                      frame + a.turn_frames) for e in offsets]
            same = len({(r["won"], sum(b["hits"] for b in r["bricks"])) for r in rs}) == 1
            return rs[0] if same else None

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(outcome, cands))
        for line, r in zip(cands, results):
            if r is not None:
                lost = r["activePanel"] == "Stars" and not r["won"]
                ready = r["won"] or (r["ballsInFlight"] == 0 and r["BallStored"] == r["MaxBalls"])
                if lost or not ready:
                    continue
                hits = sum(b["hits"] for b in r["bricks"])
                score = (0 if r["won"] else 1, hits, -r["ExtraBall"] - r["MaxBalls"], r["nextRow"])
                if best is None or score < best[0]:
                    best = (score, line, r)
        if best is None:
            sys.exit(f"turn {turn}: no shot keeps the stage alive")
        lines.append(best[1])
        r = best[2]
        print(f"turn {turn}: {best[1]}  hits left {best[0][1]}  balls {r['MaxBalls']}", flush=True)
        if r["won"]:
            break
        frame += a.turn_frames
    else:
        sys.exit("no clear within the turn limit")
    with open(a.out, "w") as f:
        f.write(f"# A {a.mode} stage {a.stage} clear found by find_clear.py (seed 1, one shot every\n"
                f"# {a.turn_frames} frames); kept as data so the run is the same on every machine.\n")
        if a.view_width != 540:
            f.write(f"# Touch-downs on whole pixels of a {a.view_width}-pixel-wide view (x in its pixels).\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
