#!/usr/bin/env bash
# The browser build: a static folder build/web/ (index.html, brickvolley.js, brickvolley.wasm,
# brickvolley.data) that any static web host serves; no threads, so no cross-origin isolation
# headers are needed.
#   1. the toolchain and the tools (scripts/web/setup.sh: Debian's emscripten, chromium, ...)
#   2. the libraries, from Debian's source packages, into a cache outside the clone
#      (scripts/web/deps.sh; ${BRICKVOLLEY_WEB_CACHE:-$HOME/.cache/brickvolley-web})
#   3. the resources from a desktop build (art, sounds, stages made on the host), the sounds
#      recoded as Ogg Vorbis and the fonts cut down to the three languages' characters: its own
#      release build build/web-host, or BRICKVOLLEY_WEB_HOST=DIR, a desktop build already
#      configured (the whole check passes its debug build, which has them made already)
#   4. the program compiled for the page (preset wasm, build/wasm), then build/web/ assembled
# Usage: scripts/web.sh          build
#        scripts/web.sh serve    build, then serve build/web on 127.0.0.1 (prints the address;
#                                PORT=N picks the port, default 8023)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
bash scripts/web/setup.sh
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs  # emcc's optimiser needs Debian's node modules
start=$SECONDS
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

echo "== web: libraries"
prefix=$(bash scripts/web/deps.sh | tail -1)

echo "== web: resources (desktop build)"
host=${BRICKVOLLEY_WEB_HOST:-build/web-host}
if [ "$host" = build/web-host ]; then
  cmake -S . -B build/web-host -DCMAKE_BUILD_TYPE=Release -DBV_BUILD_TESTS=OFF -DBV_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
elif [ ! -f "$host/CMakeCache.txt" ]; then
  echo "web: BRICKVOLLEY_WEB_HOST=$host is not a configured desktop build" >&2
  exit 1
fi
if ! cmake --build "$host" -j "$jobs" --target bv_resources brickvolley >"$host/web-build.log" 2>&1; then
  tail -40 "$host/web-build.log"
  echo "web: the desktop build of the resources failed ($host/web-build.log)" >&2
  exit 1
fi
python3 scripts/web/resources.py "$host/bin/resources" build/web-resources --ogg

echo "== web: the page"
cmake --preset wasm -DBV_WEB_PREFIX="$prefix" -DBV_WEB_HOST_BUILD="$(cd "$host" && pwd)" \
  -DBV_WEB_RESOURCES="$root/build/web-resources" "${launcher[@]}" >/dev/null
log=build/wasm/web-build.log
if ! cmake --build --preset wasm -j "$jobs" --target brickvolley >"$log" 2>&1; then
  tail -40 "$log"
  echo "web: the page's build failed (the whole output: $log)" >&2
  exit 1
fi
out=build/web
mkdir -p "$out"
for f in brickvolley.js brickvolley.wasm brickvolley.data; do
  cp -p "build/wasm/bin/$f" "$out/$f"
done
cp -p web/index.html "$out/index.html"
echo "web: build/web ready in $((SECONDS - start)) s"
(cd "$out" && for f in brickvolley.wasm brickvolley.data brickvolley.js index.html; do
  printf '  %-18s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done)

if [ "${1:-}" = "serve" ]; then
  port=${PORT:-8023}
  echo "web: serving build/web at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
