#!/usr/bin/env bash
# Real processes: a second copy of the game on one save, screenshots and frame times that cannot
# be written (links planted, devices, /dev/full), required resources that do not load, inputs that
# are not regular files, stageconv on sources and destinations that are not regular files, and a
# game in progress edited into a board no turn makes.
#   processes.sh BRICKVOLLEY STAGECONV
set -uo pipefail
GAME="$1"
STAGECONV="$2"
WORK="$(mktemp -d)"
trap 'kill "${first:-0}" 2>/dev/null; [ -n "${mounted:-}" ] && umount "$mounted"; rm -rf "$WORK"' EXIT
export BRICKVOLLEY_DATA_DIR="$WORK/data"
failures=0

# expect NAME STATUS TEXT -- COMMAND...: the command exits with STATUS and prints TEXT on stderr.
expect() {
  local name="$1" want="$2" text="$3"
  shift 4
  local got=0
  timeout 30 "$@" >"$WORK/out" 2>"$WORK/err" || got=$?
  if [ "$got" != "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$WORK/err"; }; then
    echo "FAIL: $name: exit $got (wanted $want), stderr: $(head -c 400 "$WORK/err")"
    failures=$((failures + 1))
  fi
}

# Two copies on one save: the second says so and exits 3, the first plays on and saves. The lock
# is on data.db itself: deleting a lock file beside it (older copies made data.db.lock) changes
# nothing, nor does a damaged save that the first copy moved aside and started afresh.
printf '20 down 497 847\n21 up 497 847\n60 down 270 615\n61 up 270 615\n' >"$WORK/sound.txt"
mkdir -p "$WORK/data"
for start in sound damaged; do
  [ "$start" = damaged ] && { rm -f "$WORK"/data/data.db*; echo "not a database" >"$WORK/data/data.db"; }
  "$GAME" --headless --frames 400000 >/dev/null 2>&1 &
  first=$!
  for _ in $(seq 50); do [ -e "$WORK/data/data.db-wal" ] && break; sleep 0.1; done
  sleep 0.3
  touch "$WORK/data/data.db.lock"
  rm -f "$WORK/data/data.db.lock"
  expect "second instance ($start save)" 3 "in use by another copy of the game" -- "$GAME" --headless --frames 5
  kill "$first"
  wait "$first" 2>/dev/null
done
[ -n "$(ls "$WORK"/data/data.db.damaged-* 2>/dev/null)" ] || { echo "FAIL: the damaged save was not moved aside"; failures=$((failures + 1)); }
expect "after the first has gone" 0 "" -- "$GAME" --headless --mode OneBall --frames 100 --input "$WORK/sound.txt"
[ "$(sqlite3 "$WORK/data/data.db" 'select Sound from Config')" = "0" ] || {
  echo "FAIL: the sound press after the second instance was not saved"
  failures=$((failures + 1))
}
# Started together, both never fail on the lock of the database itself.
for _ in 1 2 3 4 5; do
  rm -rf "$WORK/data"
  "$GAME" --headless --frames 50 >/dev/null 2>"$WORK/a" &
  a=$!
  "$GAME" --headless --frames 50 >/dev/null 2>"$WORK/b" || true
  wait "$a" || true
  if grep -q "database is locked" "$WORK/a" "$WORK/b"; then
    echo "FAIL: started together, one met \"database is locked\""
    failures=$((failures + 1))
  fi
  [ "$(sqlite3 "$WORK/data/data.db" 'select count(*) from Config')" = "1" ] || {
    echo "FAIL: started together, the save has no Config row"
    failures=$((failures + 1))
  }
done

# Screenshots: never "written" when they were not, never a cut file under the real name.
expect "screenshot to a device" 1 "not a regular file" -- "$GAME" --headless --frames 3 --screenshot /dev/full
[ -c /dev/full ] || { echo "FAIL: /dev/full was replaced"; failures=$((failures + 1)); }
expect "screenshot into a missing folder" 1 "could not write the screenshot" -- \
  "$GAME" --headless --frames 3 --screenshot "$WORK/none/shot.png"
expect "screenshot written" 0 "written to" -- "$GAME" --headless --frames 3 --screenshot "$WORK/shot.png"
[ -s "$WORK/shot.png" ] && [ ! -e "$WORK/shot.png.partial" ] || {
  echo "FAIL: the screenshot is missing or its temporary file was left"
  failures=$((failures + 1))
}

# A link planted where a temporary file of the screenshot once was is never written through, and
# a destination that is a link is refused, the link and its target left as they were.
echo "keep me" >"$WORK/victim"
ln -s "$WORK/victim" "$WORK/planted.png.partial"
expect "screenshot past a planted link" 0 "written to" -- \
  "$GAME" --headless --frames 3 --screenshot "$WORK/planted.png"
ln -s "$WORK/victim" "$WORK/link.png"
expect "screenshot to a link" 1 "not a regular file" -- "$GAME" --headless --frames 3 --screenshot "$WORK/link.png"
[ "$(cat "$WORK/victim")" = "keep me" ] && [ -L "$WORK/link.png" ] || {
  echo "FAIL: a screenshot wrote through a link"
  failures=$((failures + 1))
}
# Frame times that cannot be written: an error line and exit status 3.
BRICKVOLLEY_FRAME_TIMES=/dev/full expect "frame times to /dev/full" 3 "cannot write the frame times" -- \
  "$GAME" --headless --frames 200

# stageconv never replaces what is not a regular file, and never prints into the void.
mkdir -p "$WORK/maps"
MAPS="$(cd "$(dirname "$0")/../../data/stages/OneBall" && pwd)"
cp "$MAPS/$(ls "$MAPS" | head -1)" "$WORK/maps/"
mkfifo "$WORK/set.fifo"
expect "stageconv to a FIFO" 1 "not a regular file" -- "$STAGECONV" --quiet stages "$WORK/maps" "$WORK/set.fifo"
[ -p "$WORK/set.fifo" ] || { echo "FAIL: stageconv replaced a FIFO"; failures=$((failures + 1)); }
if [ "$(id -u)" = 0 ]; then
  mknod "$WORK/set.dev" c 1 3  # a copy of /dev/null
  expect "stageconv to a device" 1 "not a regular file" -- "$STAGECONV" --quiet stages "$WORK/maps" "$WORK/set.dev"
  [ -c "$WORK/set.dev" ] || { echo "FAIL: stageconv replaced a character device"; failures=$((failures + 1)); }
else
  echo "skipped: stageconv to a character device (making one needs root)"
fi
ln -s "$WORK/victim" "$WORK/set.partial"
expect "stageconv past a planted link" 0 "" -- "$STAGECONV" --quiet stages "$WORK/maps" "$WORK/set"
[ "$(cat "$WORK/victim")" = "keep me" ] || { echo "FAIL: stageconv wrote through a link"; failures=$((failures + 1)); }
got=0
timeout 30 "$STAGECONV" stages "$WORK/maps" "$WORK/set" >/dev/full 2>"$WORK/err" || got=$?
[ "$got" = 1 ] && grep -qF "standard output" "$WORK/err" || {
  echo "FAIL: stageconv printing to /dev/full: exit $got, stderr: $(head -c 400 "$WORK/err")"
  failures=$((failures + 1))
}

# A real full disk (a 64 KiB tmpfs, filled up; mounting it needs root): the frame times fail the
# run, and stageconv keeps the old file and leaves no temporary beside it.
FULL="$WORK/full"
mkdir -p "$FULL"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$FULL" 2>/dev/null; then
  mounted="$FULL"
  "$STAGECONV" --quiet stages "$WORK/maps" "$FULL/set"
  cp "$FULL/set" "$WORK/set.before"
  head -c 1M /dev/zero >"$FULL/filler" 2>/dev/null
  BRICKVOLLEY_FRAME_TIMES="$FULL/times" expect "frame times to a full disk" 3 "No space left on device" -- \
    "$GAME" --headless --frames 200
  expect "stageconv to a full disk" 1 "No space left on device" -- \
    "$STAGECONV" --quiet file "$WORK/maps/$(ls "$WORK/maps" | head -1)" "$FULL/set"
  cmp -s "$FULL/set" "$WORK/set.before" && [ "$(ls "$FULL" | tr '\n' ' ')" = "filler set times " ] || {
    echo "FAIL: stageconv on a full disk changed its old output or left a temporary: $(ls "$FULL")"
    failures=$((failures + 1))
  }
  umount "$FULL" && mounted=
else
  echo "skipped: a full disk (mounting a small tmpfs needs root)"
fi

# Inputs that are not regular files are refused at once.
mkfifo "$WORK/fifo"
for input in /dev/zero "$WORK/fifo" "$WORK"; do
  expect "input $input" 2 "not a regular file" -- "$GAME" --headless --frames 3 --input "$input"
done
expect "stageconv decrypt /dev/zero" 1 "not a regular file" -- "$STAGECONV" decrypt /dev/zero

# Pixel caches beside the art that are not regular files or are too big are passed over for
# their PNGs: the game plays (a FIFO once hung it, a folder or a sparse terabyte aborted it).
RES="$(dirname "$GAME")/resources"
cp -r "$RES" "$WORK/pixres"
rm "$WORK/pixres/sprites/BrickAtlas.pix" "$WORK/pixres/sprites/Scene.pix"
mkfifo "$WORK/pixres/sprites/BrickAtlas.pix"
mkdir "$WORK/pixres/sprites/Scene.pix"
truncate -s 1T "$WORK/pixres/sprites/ItemAtlas.pix"
BRICKVOLLEY_RESOURCES="$WORK/pixres" expect "pixel caches in doubt" 0 "" -- \
  "$GAME" --headless --mode OneBall --stage 1 --frames 30
rm -rf "$WORK/pixres"

# Required resources: a damaged bold font and a missing language table stop the start, named.
cp -r "$RES" "$WORK/res"
head -c 2000 "$RES/fonts/DejaVuSans-Bold.ttf" >"$WORK/res/fonts/DejaVuSans-Bold.ttf"
BRICKVOLLEY_RESOURCES="$WORK/res" expect "damaged bold font" 2 "DejaVuSans-Bold.ttf" -- \
  "$GAME" --headless --frames 3
cp "$RES/fonts/DejaVuSans-Bold.ttf" "$WORK/res/fonts/"
LANGUAGE=fr LC_ALL= LANG= expect "no table for the device language" 0 "" -- "$GAME" --headless --frames 3
"$STAGECONV" decrypt "$RES/Data/languages" | sed 's/name="english"/name="klingon"/' >"$WORK/lang.xml"
"$STAGECONV" file "$WORK/lang.xml" "$WORK/res/Data/languages"
BRICKVOLLEY_RESOURCES="$WORK/res" LANGUAGE=en expect "missing language table" 2 "Data/languages" -- \
  "$GAME" --headless --frames 3

# A game in progress edited into a board no turn makes (every brick stacked in one cell, the digest
# made to match): the save is dropped with a warning and Endless opens a new game without the offer.
export BRICKVOLLEY_DATA_DIR="$WORK/resume"
printf '10 drag 270 300 300 300 10\n' >"$WORK/shot.txt"
expect "an endless game left in progress" 0 "" -- \
  "$GAME" --headless --mode OneStream --seed 4 --input "$WORK/shot.txt" --frames 900
state="$(sqlite3 "$WORK/resume/data.db" 'select State from SavedGame where GameMode = 1')"
stacked="$(printf '%s' "$state" | python3 -c '
import sys
w = sys.stdin.read().split()
b = w.index("bricks"); n = int(w[b + 1]); first = w[b + 2:b + 9]
print(" ".join(w[:b + 1] + [str(n)] + first * n + w[b + 2 + 7 * n:]), end="")')"
digest="$(printf '%s' "$stacked" | sha256sum | cut -d' ' -f1)"
if [ -z "$state" ] || [ "$stacked" = "$state" ]; then
  echo "FAIL: no game in progress to edit (state: $state)"
  failures=$((failures + 1))
fi
sqlite3 "$WORK/resume/data.db" "update SavedGame set State = '$stacked', Digest = '$digest' where GameMode = 1"
printf '20 down 270 400\n21 up 270 400\n' >"$WORK/endless.txt"
expect "a stacked game in progress" 0 "shares its cell" -- \
  "$GAME" --headless --scene SelectGameMode --input "$WORK/endless.txt" --frames 60 --report
grep -q '"scene":"GamePlay"' "$WORK/out" && grep -q '"endlessRows":0' "$WORK/out" || {
  echo "FAIL: Endless did not open a new game at once: $(head -c 300 "$WORK/out")"
  failures=$((failures + 1))
}
[ "$(grep -c 'warning' "$WORK/err")" = "1" ] || {
  echo "FAIL: not one warning: $(grep warning "$WORK/err" | head -c 400)"
  failures=$((failures + 1))
}

[ "$failures" -eq 0 ] && echo "processes: all held"
exit $((failures > 0))
