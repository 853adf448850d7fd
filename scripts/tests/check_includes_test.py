#!/usr/bin/env python3
"""Runs scripts/check-includes.py on small trees of its own: a downward include passes, an upward
one fails naming the file and line, a module nested in another is judged by its own row, a table
row is all it takes to allow a new module, a row may allow one file without its module, and a
table whose rows allow a circle fails (the board <-> aim <-> pieces circle among them)."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-includes.py")

TABLE = """# Architecture

| module | may include | libraries |
|---|---|---|
| engine/platform | — | |
| engine/core | engine/platform | |
| game/src | engine | |
| game/src/menu | engine, game/ads | |
{extra}
Text after the table.
"""


def make_tree(root, files, extra_rows=""):
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), "w") as f:
        f.write(TABLE.format(extra=extra_rows))
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def run(files, extra_rows=""):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files, extra_rows)
        p = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


BASE = {
    "engine/platform/Vec.h": "#pragma once\n#include <vector>\n",
    "engine/core/Runtime.h": '#include "platform/Vec.h"\n',
    "game/src/board/Board.cpp": '#include "core/Runtime.h"\n#include "board/Board.h"\n',
    "game/src/board/Board.h": "#pragma once\n",
    "game/ads/Ads.h": "#pragma once\n",
}

# game/src sits on game/src/present, which may read game/src/Names.h only.
PRESENT_ROWS = ("| game/src | engine, game/src/present | |\n"
                "| game/src/present | engine, game/src/Names.h | |\n")

# The board on its pieces and aim, which see it only through game/src/play; pieces sit on aim.
PLAY_ROWS = ("| game/src | engine, game/src/play, game/src/aim, game/src/pieces | |\n"
             "| game/src/play | engine | |\n"
             "| game/src/aim | engine, game/src/play{aim_extra} | |\n"
             "| game/src/pieces | engine, game/src/play, game/src/aim | |\n")
PLAY_FILES = {
    "game/src/play/PlayBoard.h": '#pragma once\n#include "core/Runtime.h"\n',
    "game/src/aim/Ball.h": '#pragma once\n#include "play/PlayBoard.h"\n',
    "game/src/aim/Ball.cpp": '#include "aim/Ball.h"\n',
    "game/src/pieces/Brick.h": '#pragma once\n#include "play/PlayBoard.h"\n',
    "game/src/pieces/Brick.cpp": '#include "pieces/Brick.h"\n#include "aim/Ball.h"\n',
    "game/src/board/Board.cpp": '#include "board/Board.h"\n#include "pieces/Brick.h"\n#include "aim/Ball.h"\n',
    "game/src/board/Sounds.h": "#pragma once\n",
}


def play(aim_extra="", files=None):
    """The files and rows of that tree, with `files` replacing some and `aim_extra` added to aim's row."""
    return {**PLAY_FILES, **(files or {})}, PLAY_ROWS.format(aim_extra=aim_extra)


CASES = [
    # (name, extra files, extra table rows, expected status, text the output must hold)
    ("downward includes pass", {}, "| game/ads | engine | |\n", 0, "every include points down"),
    ("upward include fails", {"engine/platform/Bad.h": '#include <string>\n\n#include "core/Runtime.h"\n'},
     "| game/ads | engine | |\n", 1, "engine/platform/Bad.h:3: engine/platform includes engine/core/Runtime.h"),
    ("a nested module keeps its own row",
     {"game/src/menu/Menu.cpp": '#include "board/Board.h"\n#include "ads/Ads.h"\n'},
     "| game/ads | engine | |\n", 1, "game/src/menu includes game/src/board/Board.h"),
    ("the parent module does not inherit the nested row",
     {"game/src/board/UsesAds.cpp": '#include "ads/Ads.h"\n'},
     "| game/ads | engine | |\n", 1, "game/src includes game/ads/Ads.h"),
    ("a row allows a new module", {"game/ads/Provider.cpp": '#include "core/Runtime.h"\n'},
     "| game/ads | engine | |\n", 0, "every include points down"),
    ("a module without a row is not checked", {"game/ads/Provider.cpp": '#include "board/Board.h"\n'},
     "", 0, "every include points down"),
    # Single files and circles: the bottom of game/src may read one header of names, nothing else.
    ("an allowed file lets that file in",
     {"game/src/Names.h": "#pragma once\n", "game/src/present/Star.cpp": '#include "Names.h"\n'},
     PRESENT_ROWS, 0, "every include points down"),
    ("an allowed file does not let its module in",
     {"game/src/Names.h": "#pragma once\n", "game/src/present/Star.cpp": '#include "board/Board.h"\n'},
     PRESENT_ROWS, 1, "game/src/present/Star.cpp:1: game/src/present includes game/src/board/Board.h"),
    ("a .cpp is checked like a header",
     {"game/src/Names.h": "#pragma once\n", "game/src/present/Star.h": "#pragma once\n",
      "game/src/present/Star.cpp": '#include "present/Star.h"\n\n#include "menu/Menu.h"\n',
      "game/src/menu/Menu.h": "#pragma once\n"},
     PRESENT_ROWS, 1, "game/src/present/Star.cpp:3: game/src/present includes game/src/menu/Menu.h"),
    ("a table that allows a circle fails naming it", {},
     "| game/src | engine, game/src/present | |\n| game/src/present | engine, game/src/board | |\n", 1,
     "the layer table allows a circle: game/src -> game/src/present -> game/src"),
    ("an allowed file that includes its module closes the circle",
     {"game/src/Names.h": '#pragma once\n#include "board/Board.h"\n'},
     PRESENT_ROWS, 1, "the layer table allows a circle: game/src -> game/src/present -> game/src"),
    # The board <-> aim <-> pieces circle broken by an interface below all three.
    ("the board on pieces on aim on an interface passes", *play(), 0, "every include points down"),
    ("a piece's .cpp that reaches into the board fails",
     *play(files={"game/src/pieces/Brick.cpp": '#include "pieces/Brick.h"\n#include "board/Board.h"\n'}), 1,
     "game/src/pieces/Brick.cpp:2: game/src/pieces includes game/src/board/Board.h"),
    ("the aim that reaches up to the pieces fails",
     *play(files={"game/src/aim/Ball.cpp": '#include "aim/Ball.h"\n#include "pieces/Brick.h"\n'}), 1,
     "game/src/aim/Ball.cpp:2: game/src/aim includes game/src/pieces/Brick.h"),
    ("a board header of its own lets the aim in",
     *play(", game/src/board/Sounds.h", {"game/src/aim/Ball.cpp": '#include "board/Sounds.h"\n'}), 0,
     "every include points down"),
    ("a board header that includes the board closes the circle",
     *play(", game/src/board/Sounds.h", {"game/src/board/Sounds.h": '#pragma once\n#include "board/Board.h"\n'}),
     1, "the layer table allows a circle: game/src -> game/src/aim -> game/src"),
    ("aim and pieces allowing each other is a circle", *play(", game/src/pieces"), 1,
     "the layer table allows a circle: game/src/aim -> game/src/pieces -> game/src/aim"),
]


def main():
    failures = 0
    for name, extra, rows, want_status, want_text in CASES:
        files = dict(BASE)
        files.update(extra)
        # game/ads resolves "ads/Ads.h" through the game/ root, as the build does.
        status, out = run(files, rows)
        ok = status == want_status and want_text in out
        print(f"{'ok  ' if ok else 'FAIL'} {name}")
        if not ok:
            failures += 1
            print(f"     status {status} (want {want_status}); output:\n{out}")
    passed = len(CASES) - failures
    print(f"{passed} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
