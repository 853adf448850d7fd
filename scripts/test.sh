#!/usr/bin/env bash
# The whole check, as CI runs it (.ci/run calls exactly this):
#   1. the format check (clang-format 14, .clang-format)      scripts/check-format.sh
#   2. include directions against docs/ARCHITECTURE.md         scripts/check-includes.py
#   3. the debug build with warnings as errors, and its tests
#   4. every benchmark once, briefly (a smoke test, no timing)  scripts/bench-smoke.sh
#   5. the sanitizer build (ASan + UBSan) with warnings as errors, and its tests
#   6. the thread sanitizer build of the threaded modules (advert worker, art decoders, audio):
#      only their test targets are built, and only the tests labelled "threaded" run (ctest -L)
#   7. the browser build (scripts/web.sh, its resources from the debug build of step 3) and its
#      checks in headless chromium (web/test/run.mjs); its libraries are cached outside the clone
#      (scripts/web/deps.sh). BV_TEST_WEB=0 leaves it out; the default is WEB_STAGE_BY_DEFAULT.
# Usage: scripts/test.sh            everything
#        scripts/test.sh debug|asan|tsan|release   only that build and its tests
#        scripts/test.sh web        only the browser build and its checks
set -euo pipefail
# Whether the whole check runs the browser stage when BV_TEST_WEB does not say (1 runs it).
WEB_STAGE_BY_DEFAULT=1
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
start=$SECONDS

# Configure, build and test one preset, warnings as errors.
build_and_test() {
  local preset=$1
  shift
  echo "== $preset: configure, build, test"
  cmake --preset "$preset" -DBV_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

# The browser build and its checks in a real browser; web_stage DIR takes the resources from the
# desktop build DIR (by default the web build's own, build/web-host).
web_stage() {
  echo "== web: build, then the checks in headless chromium"
  local t=$SECONDS
  if [ -n "${1:-}" ]; then export BRICKVOLLEY_WEB_HOST=$1; fi
  bash scripts/web.sh
  node web/test/run.mjs
  echo "== web: $((SECONDS - t)) s"
}

if [ $# -gt 0 ]; then
  if [ "$1" = web ]; then
    web_stage
  else
    build_and_test "$1"
  fi
  exit 0
fi

echo "== format"
bash scripts/check-format.sh
echo "== include directions"
python3 scripts/check-includes.py
build_and_test debug
echo "== benchmarks (smoke)"
bash scripts/bench-smoke.sh build/debug
# The sanitizer build runs the tests only: its benchmarks would measure the sanitizers.
build_and_test asan -DBV_BUILD_BENCH=OFF
# The tsan presets build and run the threaded modules' tests only (see CMakePresets.json).
build_and_test tsan
if [ "${BV_TEST_WEB:-$WEB_STAGE_BY_DEFAULT}" = 1 ]; then web_stage build/debug; fi
echo "test.sh: every check passed in $((SECONDS - start)) s"
