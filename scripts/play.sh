#!/usr/bin/env bash
# Sets up, builds (release) only the game and its resources, and starts it. Extra arguments go to
# the game. The tests and benchmarks are built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release-build.sh
release_build "building Brick Volley (the first build takes a few minutes; later ones only what changed)" \
  build/release/play-build.log brickvolley
echo "starting Brick Volley"
exec build/release/bin/brickvolley "$@"
