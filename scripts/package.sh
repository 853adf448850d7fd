#!/usr/bin/env bash
# Builds the game (release) and makes the desktop package, build/release/packages/brickvolley_<version>_<arch>.deb.
# Install it with `apt install ./build/release/packages/brickvolley_*.deb`; the package test
# (ctest -L package) checks the same .deb made from the test build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release-build.sh
release_build "building Brick Volley (release) for the package" \
  build/release/package-build.log brickvolley bv_resources bv_package_files
out=build/release/packages
rm -f "$out"/*.deb
if ! cpack --config build/release/CPackConfig.cmake -B "$out" >"$out.log" 2>&1; then
  cat "$out.log"
  echo "cpack failed (log: $out.log)" >&2
  exit 1
fi
for deb in "$out"/*.deb; do
  echo "made $deb"
  dpkg-deb -f "$deb" Package Version Architecture Depends
done
