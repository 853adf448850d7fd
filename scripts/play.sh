#!/usr/bin/env bash
# Sets up, builds (release) only the game and its resources, and starts it. Extra arguments go to
# the game. The tests and benchmarks are built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
log=build/release/play-build.log
echo "building Brick Volley (the first build takes a few minutes; later ones only what changed)"
if ! cmake --build --preset release -j "$(nproc)" --target brickvolley >"$log" 2>&1; then
  cat "$log"
  echo "the build failed (log: $log)" >&2
  exit 1
fi
echo "starting Brick Volley"
exec build/release/bin/brickvolley "$@"
