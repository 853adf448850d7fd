#!/usr/bin/env bash
# Runs every benchmark of a build once, briefly: a smoke test that they still start, run and
# finish. No timing is judged here (the figures of a debug or sanitizer build mean little).
# Usage: scripts/bench-smoke.sh [build dir, default build/debug]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/debug}/bin
shopt -s nullglob
benches=("$bin"/bv_*_bench)
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench-smoke: no benchmarks in $bin" >&2
  exit 1
fi
# The launch benchmark opens a window: give it a virtual display when there is none.
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then run=(xvfb-run -a); fi
failed=0
# Benchmarks that replay a whole scripted game play only its first seconds here.
export BRICKVOLLEY_BENCH_SMOKE=1
for b in "${benches[@]}"; do
  name=$(basename "$b")
  # A benchmark that skips itself with an error still exits 0: its "ERROR OCCURRED" line fails it.
  if SDL_AUDIODRIVER=dummy "${run[@]}" "$b" --benchmark_min_time=0.001 >"$bin/$name.smoke.txt" 2>&1 &&
    ! grep -q "ERROR OCCURRED" "$bin/$name.smoke.txt"; then
    echo "bench-smoke: $name ok"
  else
    echo "bench-smoke: $name FAILED (output follows)"
    cat "$bin/$name.smoke.txt"
    failed=$((failed + 1))
  fi
done
[ $failed -eq 0 ] || { echo "bench-smoke: $failed benchmark(s) failed"; exit 1; }
