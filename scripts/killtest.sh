#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments and checks that the save survives every kill.
#
#   scripts/killtest.sh [RUNS] [BRICKVOLLEY]   (defaults: 1000 runs, build/debug/bin/brickvolley)
#
# Every tenth run starts on an empty data folder and is killed during first-run creation; the
# others are killed while the game writes its sound setting again and again from the pause
# menu. The save is data.db with its write-ahead log (data.db-wal, data.db-shm) as the kill left
# them. After each kill the sqlite3 command line checks a copy of the three files (so that the
# game itself recovers the originals): "pragma integrity_check" is "ok", the three tables hold
# their columns, there is one Config row, and every save confirmed before the kill is still there
# (rows added between runs, and the sound setting left by the last run that ended normally).
# Then the game must start again on the files the kill left, end normally with its log folded
# into data.db (no data.db-wal left) and the file still in write-ahead mode. Exit status 0 when
# every run held, 1 at the first fault (its data folder is kept and named).
set -euo pipefail

RUNS="${1:-1000}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
GAME="${2:-$ROOT/build/debug/bin/brickvolley}"
command -v sqlite3 >/dev/null || { echo "killtest: the sqlite3 command line is needed" >&2; exit 2; }
[ -x "$GAME" ] || { echo "killtest: $GAME not found: build the game first" >&2; exit 2; }

source "$ROOT/scripts/game-copy.sh"
SCRIPT="$WORK/toggles.txt"
# Open the pause menu, then press the sound button every 6 frames: a write per press.
{
  echo "20 down 497 847"
  echo "21 up 497 847"
  for ((f = 60; f < 12000; f += 6)); do echo "$f down 270 615"; echo "$((f + 1)) up 270 615"; done
} >"$SCRIPT"
# One complete pause-menu visit with three presses, for the runs that must end normally.
CALM="$WORK/calm.txt"
printf '20 down 497 847\n21 up 497 847\n60 down 270 615\n61 up 270 615\n70 down 270 615\n71 up 270 615\n80 down 270 615\n81 up 270 615\n' >"$CALM"

fail() {
  local keep="$ROOT/build/killtest-failure"
  rm -rf "$keep"
  cp -r "$DATA" "$keep"
  echo "killtest: run $1: $2 (data folder kept in $keep)" >&2
  exit 1
}

sql() { sqlite3 -batch -noheader "${DB:-$DATA/data.db}" "$1"; }

columns() { sql "select group_concat(name, ',') from pragma_table_info('$1')"; }

check_schema() {
  [ "$(columns PlayerData)" = "Id,GameMode,Stage,Score,Best,Stars" ] || fail "$1" "PlayerData columns: $(columns PlayerData)"
  [ "$(columns Config)" = "Sound,DataBaseVersion,LastStageOneBall,LastStageMultiThrow,ColourBlindMarks,LongTurnHintShown" ] || fail "$1" "Config columns"
  [ "$(columns AppVersion)" = "Id,Code,Info,Done" ] || fail "$1" "AppVersion columns"
  [ "$(sql 'select count(*) from Config')" = "1" ] || fail "$1" "Config holds $(sql 'select count(*) from Config') rows"
}

# A run that ends normally: the game starts on the files the kill left (the sound setting before
# it is read from the checked copy) and its three presses are stored.
calm_run() {
  local before
  before="$(sql 'select Sound from Config' 2>/dev/null || echo 1)"
  [ -n "$before" ] || before=1
  BRICKVOLLEY_DATA_DIR="$DATA" timeout 60 "$GAME" --headless --mode OneBall --frames 120 --input "$CALM" >/dev/null 2>"$WORK/err" ||
    fail "$1" "the game did not start again after the kill: $(tail -1 "$WORK/err")"
  DB=""
  [ ! -e "$DATA/data.db-wal" ] || fail "$1" "a clean exit left data.db-wal"
  [ "$(sql 'pragma journal_mode')" = "wal" ] || fail "$1" "the save is not in write-ahead mode"
  check_schema "$1"
  sound="$(sql 'select Sound from Config')"
  [ "$sound" = "$((1 - before))" ] || fail "$1" "three sound presses from $before left $sound"
  # A result row stands for a save confirmed before the next kill.
  sql "insert into PlayerData (GameMode, Stage, Score, Best, Stars) values (0, $1, $1, 0, 3)"
  confirmed=$((confirmed + 1))
}

kills=0
confirmed=0
sound=""
for ((run = 1; run <= RUNS; run++)); do
  if ((run % 10 == 1)); then
    DATA="$WORK/data$run"
    rm -rf "$WORK"/data*
    mkdir -p "$DATA"
    confirmed=0
    sound=""
    delay_ms=$((RANDOM % 60))  # during first-run creation
  else
    delay_ms=$((RANDOM % 400))  # during play, between and inside writes
  fi
  BRICKVOLLEY_DATA_DIR="$DATA" "$GAME" --headless --mode OneBall --frames 12000 --input "$SCRIPT" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' "$delay_ms")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kills=$((kills + 1))

  # The check reads a copy: the next start must recover the log the kill left, not sqlite3.
  rm -rf "$WORK/check"
  cp -a "$DATA" "$WORK/check"
  DB="$WORK/check/data.db"
  if [ -s "$DATA/data.db" ] || [ -e "$DATA/data.db-journal" ] || [ -s "$DATA/data.db-wal" ]; then
    check="$(sql 'pragma integrity_check' 2>&1 || true)"
    [ "$check" = "ok" ] || fail "$run" "integrity_check: $check"
    if [ -n "$(sql "select name from sqlite_master where name = 'Config'")" ]; then
      check_schema "$run"
      rows="$(sql 'select count(*) from PlayerData')"
      [ "$rows" = "$confirmed" ] || fail "$run" "$confirmed confirmed results, $rows left"
    elif ((confirmed > 0)); then
      fail "$run" "the tables are gone"
    fi
  elif ((confirmed > 0)); then
    fail "$run" "the save is gone"
  fi
  calm_run "$run"
done
echo "killtest: $kills kills, $RUNS restarts, every save intact"
