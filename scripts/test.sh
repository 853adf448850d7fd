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
# The whole check keeps every core busy: the browser build's libraries build from the start and
# the page once the debug build is there, both at a lower priority (nice) beside the desktop
# stages, so they take only the time those leave idle; the benchmarks' smoke runs beside the
# sanitizer build. The CI builds carry line tables only (-g1): the sanitizers' reports keep their
# files and lines, and the compiler writes a fraction of the debug information.
# Usage: scripts/test.sh            everything
#        scripts/test.sh debug|asan|tsan|release   only that build and its tests
#        scripts/test.sh web        only the browser build and its checks
set -euo pipefail
# Whether the whole check runs the browser stage when BV_TEST_WEB does not say (1 runs it).
WEB_STAGE_BY_DEFAULT=1
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# One test more than there are cores: the longest tests spend much of their time waiting (on a
# window's real frame times, on child processes), and they start first (their COST).
test_jobs=$((jobs + 1))
start=$SECONDS

# Configure, build and test one preset, warnings as errors.
build_and_test() {
  build_preset "$@"
  test_preset "$1"
}
build_preset() {
  local preset=$1 t=$SECONDS
  shift
  echo "== $preset: configure, build, test"
  cmake --preset "$preset" -DBV_WARNINGS_AS_ERRORS=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
    "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: built in $((SECONDS - t)) s"
}
test_preset() {
  local t=$SECONDS
  ctest --preset "$1" -j "$test_jobs"
  echo "== $1: tested in $((SECONDS - t)) s"
}

# The browser checks (web/test/run.mjs) against the desktop build DIR, in two browsers at once: the
# two played paths (clicks, taps) take most of the time, waiting on the page's real frames. Each
# run has its own server, browser profile and temporary folder. The checks' names are read from
# run.mjs (its `checks` object); if they cannot be, one run does them all.
web_checks() {
  local names
  names=$(sed -n '/^const checks = {/,/^};/s/^  async \([A-Za-z0-9_]*\)(.*/\1/p' web/test/run.mjs
    sed -n 's/^checks\.\([A-Za-z0-9_]*\) = .*/\1/p' web/test/run.mjs)
  if ! grep -qx clicks <<<"$names" || ! grep -qx taps <<<"$names"; then
    BRICKVOLLEY_WEB_HOST=$1 node web/test/run.mjs
    return
  fi
  local first=() second=(taps) n
  for n in $names; do
    case $n in
      taps) ;;
      save) second+=("$n") ;;
      *) first+=("$n") ;;
    esac
  done
  BRICKVOLLEY_WEB_HOST=$1 node web/test/run.mjs "${first[@]}" >build/web-checks-1.log 2>&1 &
  local one=$! status=0
  BRICKVOLLEY_WEB_HOST=$1 node web/test/run.mjs "${second[@]}" >build/web-checks-2.log 2>&1 || status=1
  wait "$one" || status=1
  cat build/web-checks-1.log build/web-checks-2.log
  return $status
}

# The browser build and its checks in a real browser; web_stage DIR takes the resources from the
# desktop build DIR (by default the web build's own, build/web-host).
web_stage() {
  echo "== web: build, then the checks in headless chromium"
  local t=$SECONDS
  if [ -n "${1:-}" ]; then export BRICKVOLLEY_WEB_HOST=$1; fi
  bash scripts/web.sh
  web_checks "${BRICKVOLLEY_WEB_HOST:-build/web-host}"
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

web=${BV_TEST_WEB:-$WEB_STAGE_BY_DEFAULT}
mkdir -p build
if [ "$web" = 1 ]; then
  # The browser's toolchain first (quiet when installed); then, in the background and in a session
  # of its own (so that a failed check stops it too), its libraries, and once the debug build is
  # there (the page takes its resources from it) the page itself.
  bash scripts/web/setup.sh
  rm -f build/debug-built
  # A session of its own is an autogroup of its own where the kernel groups by session: there the
  # group's niceness is what counts (/proc/self/autogroup).
  setsid nice -n 10 bash -c '
    echo 10 >/proc/self/autogroup 2>/dev/null || true
    bash scripts/web/deps.sh >build/web-deps.log 2>&1 || exit 1
    while [ ! -e build/debug-built ]; do kill -0 "$1" 2>/dev/null || exit 1; sleep 1; done
    BRICKVOLLEY_WEB_HOST=build/debug bash scripts/web.sh >build/web-page.log 2>&1' web-build $$ &
  web_build=$!
  trap 'kill -- -$web_build 2>/dev/null || true' EXIT
fi
echo "== format"
bash scripts/check-format.sh
echo "== include directions"
python3 scripts/check-includes.py
build_preset debug
touch build/debug-built
test_preset debug
echo "== benchmarks (smoke), beside the sanitizer build"
bash scripts/bench-smoke.sh build/debug >build/bench-smoke.log 2>&1 &
bench=$!
# The sanitizer build runs the tests only: its benchmarks would measure the sanitizers.
build_preset asan -DBV_BUILD_BENCH=OFF
bench_status=0
wait "$bench" || bench_status=$?
cat build/bench-smoke.log
[ $bench_status -eq 0 ] || exit 1
test_preset asan
# The tsan presets build and run the threaded modules' tests only (see CMakePresets.json).
build_and_test tsan
if [ "$web" = 1 ]; then
  echo "== web: build, then the checks in headless chromium"
  t=$SECONDS
  web_status=0
  wait "$web_build" || web_status=$?
  cat build/web-deps.log build/web-page.log 2>/dev/null || true
  [ $web_status -eq 0 ] || { echo "web: the browser build failed"; exit 1; }
  echo "== web: built $((SECONDS - t)) s after the desktop stages"
  web_checks build/debug
  echo "== web: $((SECONDS - t)) s after the desktop stages"
fi
echo "test.sh: every check passed in $((SECONDS - start)) s"
