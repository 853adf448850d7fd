#!/usr/bin/env bash
# Runs every fuzzer of fuzz/ for SECONDS each, over its seed corpus (made from data/) and the
# corpus grown by earlier runs, and prints executions and crashes per fuzzer.
#
#   scripts/fuzz.sh SECONDS
#
# Configures and builds the fuzz preset first (clang, incrementally; build/fuzz), which holds
# everything the fuzzers need, generated headers included. Exit status: 0 when no fuzzer found a
# crash, 1 when one did (the input is kept in build/fuzz/artifacts/), 77 when clang or its fuzzer
# runtime is missing (the run is skipped).
set -euo pipefail

SECONDS_EACH="${1:?usage: scripts/fuzz.sh SECONDS}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
BIN="$BUILD/bin"
FUZZERS=(stageset_fuzzer converter_fuzzer script_fuzzer texts_fuzzer)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed (scripts/setup.sh installs it): fuzzers skipped"
  exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
  echo "fuzz: clang's libFuzzer runtime is missing (libclang-rt-14-dev): fuzzers skipped"
  exit 77
fi

cd "$ROOT"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz -j 4 >/dev/null

# Seeds are rewritten from data/ every run; the grown corpus of earlier runs is kept.
rm -rf "$BUILD/seeds"
"$BIN/fuzz_seeds" "$ROOT" "$BUILD/seeds"
mkdir -p "$BUILD/artifacts"

status=0
for f in "${FUZZERS[@]}"; do
  name="${f%_fuzzer}"
  mkdir -p "$BUILD/corpus/$name"
  log="$BUILD/$name.log"
  if "$BIN/$f" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$BUILD/artifacts/$name-" "$BUILD/corpus/$name" "$BUILD/seeds/$name" >"$log" 2>&1; then
    crashes=0
  else
    crashes=1
    status=1
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  echo "fuzz: $name: $runs executions in ${SECONDS_EACH}s, $crashes crashes"
  if [ "$crashes" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 || true
  fi
done
exit "$status"
