#!/usr/bin/env python3
"""Checks that every #include of ours points down the layer table of docs/ARCHITECTURE.md.

The table under "Dependencies point down only" is the one source: each row names modules (folders,
comma-separated) in its first column and, in its second, what they may include besides
themselves: folders or single files. A name covers its subfolders ("engine" is every engine
module, "game/src" includes game/src/menu, "game/src/board" the board files of the game/src
module only); "—" means none of ours. A file belongs to the longest module that contains it;
files outside every module (tests, benchmarks) are not checked. Every source file counts, .cpp as
well as .h. The table itself may allow no circle: a row that lets a module reach back to itself
through other rows is a fault, so two modules can never grow into including each other. Includes are resolved the way the
build resolves them: beside the including file, then at each include root below. An include that
resolves to no file of ours (a library, a generated header) is not ours to check.

Usage: scripts/check-includes.py [repository root]. Exit status 1 lists every upward include.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
TABLE_DOC = os.path.join(ROOT, "docs", "ARCHITECTURE.md")
# Where `#include "x/y.h"` is looked up after the including file's own folder (the build's
# target_include_directories).
INCLUDE_ROOTS = ["engine", "game/src", "game", "game/common", "tools/art/src", "tools/sound/src"]
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table():
    """{module: set of modules it may include} from the layer table."""
    with open(TABLE_DOC, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, l in enumerate(lines) if re.match(r"^\|\s*module\s*\|\s*may include", l))
    except StopIteration:
        sys.exit(f"{TABLE_DOC}: no layer table (a row starting '| module | may include')")
    rules = {}
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2:
            sys.exit(f"{TABLE_DOC}: malformed layer table row: {line}")
        modules = [m.strip().strip("`") for m in cells[0].split(",") if m.strip()]
        allowed = set()
        if cells[1] not in ("—", "-", ""):
            allowed = {m.strip().strip("`") for m in cells[1].split(",") if m.strip()}
        for m in modules:
            rules[m] = allowed  # a row may name a module that has no folder yet
    if not rules:
        sys.exit(f"{TABLE_DOC}: the layer table has no rows")
    return rules


def covers(name, path):
    return path == name or path.startswith(name + "/")


def module_of(path, modules):
    best = None
    for m in modules:
        if covers(m, path) and (best is None or len(m) > len(best)):
            best = m
    return best


def includes_of(path):
    """The files of ours that `path` includes."""
    found = []
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        for line in f:
            hit = INCLUDE.match(line)
            if hit:
                target = resolve(hit.group(1), os.path.dirname(path))
                if target is not None:
                    found.append(target)
    return found


def allowed_targets(rules, modules):
    """{module: set of other modules it may reach}. A folder reaches the modules in and around it;
    a single file reaches only the modules of what it includes itself (a header of names that
    includes nothing of ours lets no dependency through)."""
    edges = {}
    for m, allowed in rules.items():
        reach = set()
        for a in allowed:
            if os.path.isfile(os.path.join(ROOT, a)):
                reach.update(module_of(t, modules) for t in includes_of(a))
                continue
            for n in modules:
                if covers(a, n) or module_of(a, modules) == n:
                    reach.add(n)
        reach.discard(m)
        reach.discard(None)
        edges[m] = reach
    return edges


def table_circles(rules, modules):
    """The circles the table allows, each as the modules around it (the first one repeated): one
    per edge that leads back into the path being walked."""
    edges = allowed_targets(rules, modules)
    circles, done = [], set()

    def walk(m, path):
        for n in sorted(edges[m]):
            if n in path:
                circles.append(path[path.index(n):] + [n])
            elif n not in done:
                walk(n, path + [n])
        done.add(m)

    for m in sorted(modules):
        if m not in done:
            walk(m, [m])
    return circles


def resolve(include, from_dir):
    for base in [from_dir] + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def main():
    rules = read_table()
    modules = list(rules)
    faults = [f"{TABLE_DOC}: the layer table allows a circle: {' -> '.join(c)}"
              for c in table_circles(rules, modules)]
    checked = 0
    for m in modules:
        top = os.path.join(ROOT, m)
        if not os.path.isdir(top):
            continue
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), ROOT)
                owner = module_of(path, modules)
                if owner != m:
                    continue  # a deeper module's file: checked under that module
                checked += 1
                with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        hit = INCLUDE.match(line)
                        if not hit:
                            continue
                        target = resolve(hit.group(1), os.path.dirname(path))
                        if target is None:
                            continue
                        target_module = module_of(target, modules)
                        if target_module is None or target_module == owner:
                            continue
                        if any(covers(a, target) for a in rules[owner]):
                            continue
                        faults.append(f"{path}:{number}: {owner} includes {target} ({target_module}), "
                                      f"which the layer table of docs/ARCHITECTURE.md does not allow")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} upward include(s) in {checked} files")
        return 1
    print(f"check-includes: {checked} files, every include points down the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
