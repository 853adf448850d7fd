#!/usr/bin/env python3
"""Prepares the page's resource folder from the desktop build's: the same files, with the fonts cut
down to the characters the game can show in its three languages (every text of data/ and the
Latin-1 and punctuation ranges), and, with --ogg, the WAV sounds recoded as Ogg Vorbis.
The art's pixel caches (.pix) are left out: they only speed up decoding, and the page is
downloaded, so the PNGs alone (which the loader decodes when no cache is there) make it smaller.
Usage: resources.py SOURCE DEST [--ogg]. Rewrites DEST only where a file changed; touches DEST/stamp
when anything did."""
import filecmp
import hashlib
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def characters():
    chars = set(chr(c) for c in range(0x20, 0x7F))           # ASCII
    chars |= set(chr(c) for c in range(0xA0, 0x100))         # Latin-1: the accents of es and pt
    chars |= set(chr(c) for c in range(0x2010, 0x2028))      # dashes, quotes, ellipsis, bullets
    chars |= {"\u20ac", "\u2122", "\u00d7", "\u2190", "\u2191", "\u2192", "\u2193", "\u2605", "\u2606"}
    for path in (ROOT / "data").rglob("*"):
        if path.suffix in (".xml", ".tmx", ".tsx", ".ini") and path.is_file():
            chars |= set(path.read_text(encoding="utf-8", errors="ignore"))
    return sorted(c for c in chars if ord(c) >= 0x20)


def copy_if_changed(src, dst):
    if dst.exists() and filecmp.cmp(src, dst, shallow=False):
        return False
    dst.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(src, dst)
    return True


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    ogg = "--ogg" in sys.argv
    src, dst = Path(args[0]), Path(args[1])
    dst.mkdir(parents=True, exist_ok=True)
    keys = dst.with_name(dst.name + "-keys")
    changed = False
    wanted = set()
    text = "".join(characters())
    for path in sorted(src.rglob("*")):
        if not path.is_file():
            continue
        rel = path.relative_to(src)
        if path.suffix == ".pix":
            continue
        if path.suffix == ".ttf":
            out = dst / rel
            wanted.add(out)
            # What each font was cut from, beside the folder (never packaged with it).
            marker = keys / (str(rel).replace("/", "_") + ".from")
            digest = hashlib.sha256(text.encode()).hexdigest()[:16]
            key = f"{path.stat().st_size} {path.stat().st_mtime_ns} {digest}\n"
            if out.exists() and marker.exists() and marker.read_text() == key:
                continue
            out.parent.mkdir(parents=True, exist_ok=True)
            subprocess.run(["pyftsubset", str(path), f"--output-file={out}", f"--text={text}",
                            "--layout-features=*", "--name-IDs=*", "--notdef-outline"],
                           check=True)
            keys.mkdir(parents=True, exist_ok=True)
            marker.write_text(key)
            changed = True
        elif ogg and path.suffix == ".wav":
            out = (dst / rel).with_suffix(".ogg")
            wanted.add(out)
            if out.exists() and out.stat().st_mtime_ns >= path.stat().st_mtime_ns:
                continue
            out.parent.mkdir(parents=True, exist_ok=True)
            subprocess.run(["oggenc", "-Q", "-q", "3", "-o", str(out), str(path)], check=True)
            changed = True
        else:
            out = dst / rel
            wanted.add(out)
            changed |= copy_if_changed(path, out)
    for path in sorted(dst.rglob("*"), reverse=True):
        if path.is_file() and path not in wanted and path.name != "stamp":
            path.unlink()
            changed = True
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()
    stamp = dst / "stamp"
    if changed or not stamp.exists():
        stamp.write_text("")
    return 0


if __name__ == "__main__":
    sys.exit(main())
