#!/usr/bin/env bash
# Builds the browser build's libraries with Debian's emscripten from Debian's source packages
# (`apt-get source`), into a cache folder outside the clone that later builds reuse:
#   ${BRICKVOLLEY_WEB_CACHE:-$HOME/.cache/brickvolley-web}/src/          the unpacked sources
#   ${BRICKVOLLEY_WEB_CACHE:-$HOME/.cache/brickvolley-web}/prefix-KEY/   headers, .a files, CMake configs
# KEY is a hash of this script, the recorded check answers and the compiler's version: a change to
# any of them builds a new prefix. Each library is built once (a stamp file per library), so a build
# broken half-way resumes. Independent libraries build at the same time (three chains: SDL and its
# companions, OpenSSL, the rest), each with a log of its own in the cache's logs/ folder.
#
# A CMake configure check costs a compile and a link with emcc (one to three seconds each); SDL alone
# runs about 250 of them. Their answers depend only on the source package and the compiler, both
# fixed here, so scripts/web/checks/NAME.cmake holds them, recorded from a full configure, and each
# configure starts from that file (cmake -C): only what it lacks is checked again. A compiler other
# than the one they were recorded with (checks/EMCC_VERSION) makes every check run afresh.
# `scripts/web/deps.sh --record-checks` writes the files again from the last builds' caches.
# Prints the prefix's path as its last line. Usage: scripts/web/deps.sh [--print-prefix|--record-checks]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
CACHE=${BRICKVOLLEY_WEB_CACHE:-$HOME/.cache/brickvolley-web}
checks=$here/checks
emcc_version=$(emcc --version 2>/dev/null | head -1)
key=$( (cat "$here/deps.sh"; cat "$checks"/* 2>/dev/null || true; echo "$emcc_version") | sha256sum | cut -c1-16)
PREFIX=$CACHE/prefix-$key
if [ "${1:-}" = "--print-prefix" ]; then
  echo "$PREFIX"
  exit 0
fi
SRC=$CACHE/src
LOGS=$CACHE/logs
mkdir -p "$SRC" "$LOGS" "$PREFIX/lib" "$PREFIX/include" "$PREFIX/stamps"
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs
# Release code for every library, and C++ exceptions like the game's (mixing is not allowed).
export CFLAGS="-O2" CXXFLAGS="-O2 -fexceptions"
LOG=$LOGS/sources.log  # each step logs to a file of its own (step sets LOG)

# The libraries built with CMake: step name, then Debian's source package (and a folder in it).
declare -A PACKAGE=([freetype]=freetype [ogg]=libogg [vorbis]=libvorbis [box2d]=box2d
  [pugixml]=pugixml [zstd]=libzstd/build/cmake [sdl2]=libsdl2 [sdl2_image]=libsdl2-image
  [sdl2_ttf]=libsdl2-ttf [sdl2_mixer]=libsdl2-mixer)
SOURCES=(zlib freetype libogg libvorbis box2d pugixml libzstd sqlite3 libsdl2 libsdl2-image
  libsdl2-ttf libsdl2-mixer openssl)

# The unpacked source folder of Debian's source package NAME (after fetch_sources).
source_of() {
  find "$SRC" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1
}
# Fetches and unpacks every source package not yet in the cache, in one apt-get call.
fetch_sources() {
  local missing=() name
  for name in "${SOURCES[@]}"; do
    [ -n "$(source_of "$name")" ] || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web deps: fetching the sources of ${missing[*]}" >&2
  (cd "$SRC" && apt-get source -qq "${missing[@]}" >>"$LOG" 2>&1) || {
    echo "web deps: apt-get source failed (is the deb-src entry there? scripts/web/setup.sh); see $LOG" >&2
    exit 1
  }
}

if [ "${1:-}" = "--record-checks" ]; then
  # Every configure check's answer (the INTERNAL cache entries a check leaves), without CMake's
  # own entries, install paths and pkg-config's findings on the host.
  mkdir -p "$checks"
  for name in "${!PACKAGE[@]}"; do
    pkg=${PACKAGE[$name]}
    cache=$(source_of "${pkg%%/*}")${pkg#"${pkg%%/*}"}/build-web/CMakeCache.txt
    [ "$name" = freetype ] && cache=$PREFIX/freetype-src/build-web/CMakeCache.txt  # build_freetype
    [ -f "$cache" ] || { echo "web deps: no $cache (build the libraries first)" >&2; exit 1; }
    answers=$(grep -E '^[A-Za-z0-9_]+:INTERNAL=' "$cache" |
      grep -v -E '^(CMAKE_|_|FIND_PACKAGE_MESSAGE|PC_|__pkg|prefix_result)' | sort |
      sed -E 's/^([A-Za-z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/' || true)
    rm -f "$checks/$name.cmake"
    [ -n "$answers" ] || continue
    printf '# %s configure checks answered under emcc %s (scripts/web/deps.sh --record-checks)\n%s\n' \
      "$pkg" "$(echo "$emcc_version" | grep -o '[0-9][0-9.]*' | head -1)" "$answers" >"$checks/$name.cmake"
  done
  echo "$emcc_version" >"$checks/EMCC_VERSION"
  echo "web deps: recorded the checks of ${!PACKAGE[*]} in $checks" >&2
  exit 0
fi

# The cross-compiling emulator emcmake picks fails with this machine's node; the old loader also
# trips over node's built-in fetch.
EMULATOR="/usr/bin/node;--no-experimental-fetch"
cmake_lib() {  # cmake_lib NAME [cmake options...]: configure, build, install into PREFIX
  local name=$1 pkg=${PACKAGE[$1]}
  shift
  local dir
  dir=${LIB_SOURCE:-$(source_of "${pkg%%/*}")${pkg#"${pkg%%/*}"}}
  [ -d "$dir" ] || return 1
  local build=$dir/build-web preload=()
  if [ -f "$checks/$name.cmake" ] && [ "$(cat "$checks/EMCC_VERSION" 2>/dev/null)" = "$emcc_version" ]; then
    preload=(-C "$checks/$name.cmake")
  fi
  rm -rf "$build"
  emcmake cmake "${preload[@]}" -S "$dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$EMULATOR" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >>"$LOG" 2>&1 &&
    cmake --build "$build" -j "$jobs" >>"$LOG" 2>&1 &&
    cmake --install "$build" >>"$LOG" 2>&1
}

step() {  # step NAME FUNCTION: runs FUNCTION once per prefix, logging to logs/NAME.log
  local name=$1 fn=$2
  [ -f "$PREFIX/stamps/$name" ] && return 0
  local t=$SECONDS
  LOG=$LOGS/$name.log
  : >"$LOG"
  echo "web deps: building $name" >&2
  if ! $fn; then
    echo "web deps: $name failed; see $LOG" >&2
    tail -30 "$LOG" >&2
    return 1
  fi
  echo "web deps: $name took $((SECONDS - t)) s" >&2
  touch "$PREFIX/stamps/$name"
}

build_zlib() {
  # Its CMake build needs a file Debian's tarball leaves out; its own configure serves.
  local d
  d=$(source_of zlib)
  (cd "$d" && emconfigure ./configure --static --prefix="$PREFIX" >>"$LOG" 2>&1 &&
    emmake make -j "$jobs" install >>"$LOG" 2>&1)
}
build_freetype() {
  # FreeType flattens a glyph's curves by forward differencing on x86-64 and 64-bit ARM, and by
  # binary splits anywhere else, wasm included: the two approximations put a few edge pixels of a
  # text a level apart (8 pixels of the main menu's title). The page's copy, patched in a copy of
  # the sources of its own, takes the desktop's way (plain 64-bit integer code), so that its text
  # has the desktop's very pixels.
  local src=$PREFIX/freetype-src
  rm -rf "$src"
  cp -r "$(source_of freetype)" "$src"
  rm -rf "$src/build-web"
  sed -i 's/^    defined( _M_ARM64 )$/    defined( _M_ARM64 ) || defined( __wasm__ )/' "$src/src/smooth/ftgrays.c"
  grep -q 'defined( _M_ARM64 ) || defined( __wasm__ )' "$src/src/smooth/ftgrays.c" || {
    echo "web deps: FreeType's curve flattening switch is not where it was" >>"$LOG"
    return 1
  }
  LIB_SOURCE=$src cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_ogg() { cmake_lib ogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF; }
build_vorbis() { cmake_lib vorbis -DBUILD_TESTING=OFF; }
build_box2d() {
  cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_pugixml() { cmake_lib pugixml -DPUGIXML_BUILD_TESTS=OFF; }
build_zstd() {
  cmake_lib zstd -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF \
    -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_LEGACY_SUPPORT=OFF
}
build_sdl2() {
  # A page has no threads here: SDL's audio is pumped by the browser's audio callbacks.
  cmake_lib sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}
build_sdl2_image() {
  # PNG through the bundled stb_image (decoding is lossless: the same pixels as libpng), saving
  # through the bundled miniz; nothing else is loaded by the game.
  cmake_lib sdl2_image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
}
build_sdl2_ttf() {
  cmake_lib sdl2_ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
}
build_sdl2_mixer() {
  cmake_lib sdl2_mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
    -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_WAVE=ON
}
build_sqlite() {
  # The amalgamation is made on the host (it needs tclsh), then compiled for the page alone.
  local d
  d=$(source_of sqlite3)
  if [ ! -f "$d/host-build/sqlite3.c" ]; then
    mkdir -p "$d/host-build" &&
      (cd "$d/host-build" && ../configure --disable-tcl >>"$LOG" 2>&1 && make -j "$jobs" sqlite3.c >>"$LOG" 2>&1) ||
      return 1
  fi
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$d/host-build/sqlite3.c" -o "$d/host-build/sqlite3.o" >>"$LOG" 2>&1 &&
    emar rcs "$PREFIX/lib/libsqlite3.a" "$d/host-build/sqlite3.o" &&
    cp "$d/host-build/sqlite3.h" "$d/host-build/sqlite3ext.h" "$PREFIX/include/"
}
build_openssl() {
  # libcrypto only, and only what the game uses (AES-256-CBC and SHA-256 through EVP, as on the
  # desktop): the algorithms, protocols and formats it never calls are left out, a third fewer
  # files to compile.
  local d
  d=$(source_of openssl)
  (cd "$d" && rm -rf build-web && mkdir build-web && cd build-web &&
    CROSS_COMPILE="" emconfigure ../Configure linux-generic32 no-asm no-shared no-dso no-threads \
      no-engine no-ui-console no-sock no-tests no-afalgeng no-async no-secure-memory \
      no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cms no-comp no-ct no-des \
      no-dh no-dsa no-ec no-idea no-md4 no-mdc2 no-ocb no-poly1305 no-rc2 no-rc4 no-rmd160 \
      no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ts no-whirlpool \
      no-ocsp no-psk no-rfc3779 no-ssl no-tls no-dtls no-legacy no-padlockeng no-capieng no-gost \
      no-module no-autoload-config no-filenames no-err no-multiblock no-dgram \
      --prefix="$PREFIX" --libdir=lib >>"$LOG" 2>&1 &&
    emmake make -j "$jobs" CROSS_COMPILE= build_libs >>"$LOG" 2>&1 &&
    cp libcrypto.a "$PREFIX/lib/" && cp -r ../include/openssl "$PREFIX/include/" &&
    cp include/openssl/*.h "$PREFIX/include/openssl/")
}

# Three independent chains at once: much of each build is a serial configure, so two cores stay
# busy. SDL_ttf and SDL_mixer need FreeType and Vorbis from the third chain: they come last.
chain_sdl() { step sdl2 build_sdl2 && step sdl2_image build_sdl2_image; }
chain_openssl() { step openssl build_openssl; }
chain_rest() {
  step freetype build_freetype && step ogg build_ogg && step vorbis build_vorbis &&
    step zlib build_zlib && step box2d build_box2d && step pugixml build_pugixml &&
    step zstd build_zstd && step sqlite build_sqlite
}

fetch_sources
pids=()
for chain in chain_sdl chain_openssl chain_rest; do
  $chain &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
[ $failed -eq 0 ] || exit 1
step sdl2_ttf build_sdl2_ttf || exit 1
step sdl2_mixer build_sdl2_mixer || exit 1
echo "$PREFIX"
