#!/usr/bin/env python3
"""The calibration's decisions (scripts/calibrate-report.py): the star thresholds from winning
scores, the curve's checks at their limits, which stages a fitting round moves (only those of a
window that misses a check or comes within its margin), how a stage's scale and pickups move, and
the tool's tables read and written back without touching the rest of the source."""
import os
import sys
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The script's name has a dash, so it is run from its path into a module of its own rather than
# imported by name.
SCRIPT = os.path.join(HERE, "..", "calibrate-report.py")
cal = types.ModuleType("calibrate_report")
cal.__file__ = SCRIPT
sys.modules[cal.__name__] = cal
with open(SCRIPT, encoding="utf-8") as f:
    exec(compile(f.read(), SCRIPT, "exec"), cal.__dict__)
DESIGNER = os.path.join(HERE, "..", "..", "tools", "stagedesign", "src", "StageDesigner.cpp")
COUNT = {"OneBall": 100, "MultiStream": 40}


def on_target(mode, **changed):
    """Win rates exactly on the target curve, with some stages changed (s60=0.99)."""
    rates = {s: cal.target(mode, s) for s in range(1, COUNT[mode] + 1)}
    for name, r in changed.items():
        rates[int(name[1:])] = r
    return rates


def from_windows(means):
    """Win rates whose every stage is its window's mean."""
    return {s: means[(s - 1) // cal.WINDOW] for s in range(1, cal.WINDOW * len(means) + 1)}


class Thresholds(unittest.TestCase):
    def test_percentiles_rounded_to_tens(self):
        # score_1 the 35th percentile (356.5), the sum the 85th (851.5), both to tens.
        self.assertEqual(cal.thresholds(list(range(10, 1001, 10))), (360, 490))
        # Winners all alike still get a third star above the second.
        self.assertEqual(cal.thresholds([500] * 7), (500, 10))
        self.assertEqual(cal.thresholds([3]), (10, 10))


class Checks(unittest.TestCase):
    def verdicts(self, rates, mode="MultiStream"):
        return {what.split(" (")[0]: passed for what, _, _, passed in cal.checks(mode, rates, len(rates))}

    def test_a_curve_at_every_limit_meets_them_all(self):
        # Steps of exactly 8 points, the first window at 95 % (stages 4 and 5 at 95 % too), the
        # last ten at 52 %.
        got = self.verdicts(from_windows([0.95, 0.87, 0.81, 0.75, 0.69, 0.63, 0.55, 0.49]))
        self.assertEqual(set(got.values()), {True}, got)

    def test_each_limit_crossed_is_missed(self):
        cases = [
            ("largest step between adjacent 5-stage windows", [0.95, 0.869, 0.81, 0.75, 0.69, 0.63, 0.55, 0.49], {}),
            ("first five stages, mean win rate", [0.899, 0.83, 0.77, 0.71, 0.65, 0.60, 0.55, 0.49], {}),
            ("last ten stages, mean win rate", [0.95, 0.87, 0.81, 0.75, 0.69, 0.63, 0.59, 0.52], {}),
            ("stages 4-10, highest win rate", [0.95, 0.87, 0.81, 0.75, 0.69, 0.63, 0.55, 0.49], {7: 0.96, 8: 0.78}),
            ("deepest stage below its window's mean", [0.95, 0.87, 0.81, 0.75, 0.69, 0.63, 0.55, 0.49],
             {33: 0.34, 34: 0.76}),
        ]
        for what, means, stages in cases:
            with self.subTest(what):
                rates = from_windows(means)
                rates.update(stages)
                got = self.verdicts(rates)
                self.assertFalse(got.pop(what), what)
                self.assertEqual(set(got.values()), {True}, got)

    def test_the_deepest_stage_is_named(self):
        rates = from_windows([0.95, 0.87, 0.81, 0.75, 0.69, 0.63, 0.55, 0.49])
        rates.update({33: 0.34, 34: 0.76})
        self.assertIn("(stage 33)", [c[0] for c in cal.checks("MultiStream", rates, 40)][2])


class MovingStages(unittest.TestCase):
    def test_a_curve_on_target_moves_nothing(self):
        for mode in COUNT:
            with self.subTest(mode):
                self.assertEqual(cal.moving_stages(mode, on_target(mode), COUNT[mode]), set())

    def test_only_the_window_that_makes_the_step_moves(self):
        cases = [
            # A stage overshooting after a pickup lifts its window 6 points above the next.
            ("OneBall", dict(s60=0.95), set(range(56, 61))),
            # A first window below 92 %: its own stages, not the second window's.
            ("OneBall", dict(s1=0.85, s2=0.85, s3=0.85, s4=0.85, s5=0.85), set(range(1, 6))),
            # Too hard a late window: both steps around it are its.
            ("MultiStream", dict(s21=0.50, s22=0.50, s23=0.50, s24=0.50, s25=0.50), set(range(21, 26))),
        ]
        for mode, changed, moved in cases:
            with self.subTest(mode=mode, changed=changed):
                self.assertEqual(cal.moving_stages(mode, on_target(mode, **changed), COUNT[mode]), moved)

    def test_a_stage_alone_moves_alone(self):
        # Over 93 % among MultiStream 4-10, or 19 points under its window, with its window's
        # mean unchanged (a neighbour makes up for it).
        cases = [("MultiStream", dict(s7=0.94, s8=cal.target("MultiStream", 8) - 0.94 + cal.target("MultiStream", 7)),
                  {7}),
                 ("OneBall", dict(s42=cal.target("OneBall", 42) - 0.19, s43=cal.target("OneBall", 43) + 0.19), {42})]
        for mode, changed, moved in cases:
            with self.subTest(mode=mode):
                self.assertEqual(cal.moving_stages(mode, on_target(mode, **changed), COUNT[mode]), moved)

    def test_the_last_ten_out_of_their_margin_move(self):
        rates = on_target("OneBall", **{f"s{s}": 0.40 for s in range(91, 101)})
        self.assertEqual(cal.moving_stages("OneBall", rates, 100), set(range(91, 101)))


class FitStage(unittest.TestCase):
    def test_scale_and_pickups(self):
        t = cal.target("OneBall", 50)
        cases = [
            # (what, miss of the stage and of its window, scale, pickups, by hand) -> (scale, pickups)
            ("far too easy: one step up at most", 0.20, 1.0, 0, False, 1.25, 0),
            ("a little easy: exp(2 x 0.05)", 0.05, 1.0, 0, False, 1.105, 0),
            ("too hard: down", -0.10, 1.0, 0, False, 0.819, 0),
            ("too hard at the lowest scale: a pickup more", -0.10, 0.6, 1, False, 0.6, 2),
            ("at most three pickups more", -0.10, 0.6, 3, False, 0.6, 3),
            ("too easy at the highest scale: a pickup fewer", 0.10, 1.6, 0, False, 1.6, -1),
            ("a hand map keeps its items", 0.10, 1.6, 0, True, 1.6, 0),
            ("near enough at the limit: no pickup", -0.03, 0.6, 0, False, 0.6, 0),
            ("a hard stage in a too easy window stays", (-0.02, 0.10), 1.0, 0, False, 1.0, 0),
            ("an easy stage in a too hard window stays", (0.02, -0.10), 1.0, 0, False, 1.0, 0),
            ("a stage far under its window moves", (-0.20, 0.05), 1.0, 0, False, 0.861, 0),
            ("a move that only draws the games again is not made", 0.01, 1.0, 0, False, 1.0, 0),
        ]
        for what, miss, scale, pickups, by_hand, want_scale, want_pickups in cases:
            with self.subTest(what):
                own, window = miss if isinstance(miss, tuple) else (miss, miss)
                k, p = cal.fit_stage("OneBall", 50, t + own, 0.5 + window, 0.5, scale, pickups, by_hand)
                self.assertAlmostEqual(k, want_scale, places=3)
                self.assertEqual(p, want_pickups)

    def test_a_set_moves_only_its_moving_stages(self):
        rates = on_target("OneBall", s1=0.5, s2=0.5, s3=0.5, s4=0.5, s5=0.5)
        scales, pickups = {2: 0.6, 3: 0.7, 40: 1.3}, {2: 1, 60: 1}
        new_scales, new_pickups = cal.fit_set("OneBall", rates, 100, scales, pickups, by_hand={3}, keep={1})
        self.assertEqual(new_scales[40], 1.3)
        self.assertEqual(new_pickups[60], 1)
        self.assertNotIn(1, new_scales)  # kept: its hits are a scripted clear's
        self.assertEqual((new_scales[2], new_pickups[2]), (0.6, 2))
        # A hand map down to the lowest scale, and no pickup there even so.
        self.assertEqual((new_scales[3], new_pickups.get(3)), (0.6, None))
        self.assertAlmostEqual(new_scales[4], 0.8)


class Tables(unittest.TestCase):
    def test_the_tools_tables_read_and_write_back(self):
        with open(DESIGNER, encoding="utf-8") as f:
            text = f.read()
        for which in ("scales", "pickups"):
            with self.subTest(which):
                tables = cal.read_tables(text, which)
                self.assertTrue(tables["oneBall"] and tables["multi"])
                written = cal.write_tables(text, which, tables)
                self.assertEqual(cal.read_tables(written, which), tables)
                begin, end, _ = cal.TABLES[which]
                # Nothing outside the block changes.
                self.assertEqual(written[:written.index(begin)], text[:text.index(begin)])
                self.assertEqual(written[written.index(end):], text[text.index(end):])
        tables = cal.read_tables(text, "pickups")
        tables["oneBall"][60] = -2
        del tables["multi"][11]
        again = cal.read_tables(cal.write_tables(text, "pickups", tables), "pickups")
        self.assertEqual(again["oneBall"][60], -2)
        self.assertNotIn(11, again["multi"])
        self.assertEqual(cal.read_tables(cal.write_tables(text, "pickups", tables), "scales"),
                         cal.read_tables(text, "scales"))


if __name__ == "__main__":
    unittest.main()
