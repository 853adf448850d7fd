#!/usr/bin/env python3
"""Finds a scripted clear of one stage by a greedy search over shots, one turn at a time.

Each turn tries drags from several columns and angles, replays the whole script so far headless
with a fixed seed, and keeps the shot that leaves the fewest brick hits (a lost stage never wins).
The result is written as an input script; the tests replay it as data, so they do not depend on
this search.

usage: find_clear.py GAME MODE STAGE OUT [--turn-frames N] [--max-turns N]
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
    a = ap.parse_args()

    starts = [60, 150, 270, 390, 480]
    turns = [d for d in range(-84, 85, 12)]
    lines = []
    frame = 10
    for turn in range(a.max_turns):
        best = None
        cands = [f"{frame} drag {x} 300 {x + dx} 300 6" for x in starts for dx in turns]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda line: run(a.game, a.mode, a.stage, "\n".join(lines + [line]) + "\n",
                                                     frame + a.turn_frames), cands))
        for line, r in zip(cands, results):
            if True:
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
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
