#!/usr/bin/env bash
# Builds the browser build's libraries with Debian's emscripten from Debian's source packages
# (`apt-get source`), into a cache folder outside the clone that later builds reuse:
#   ${BRICKVOLLEY_WEB_CACHE:-$HOME/.cache/brickvolley-web}/src/          the unpacked sources
#   ${BRICKVOLLEY_WEB_CACHE:-$HOME/.cache/brickvolley-web}/prefix-KEY/   headers, .a files, CMake configs
# KEY is a hash of this script and the compiler's version: a change to either builds a new prefix.
# Each library is built once (a stamp file per library), so a build broken half-way resumes.
# Prints the prefix's path as its last line. Usage: scripts/web/deps.sh [--print-prefix]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
CACHE=${BRICKVOLLEY_WEB_CACHE:-$HOME/.cache/brickvolley-web}
key=$( (cat "$here/deps.sh"; emcc --version 2>/dev/null | head -1) | sha256sum | cut -c1-16)
PREFIX=$CACHE/prefix-$key
if [ "${1:-}" = "--print-prefix" ]; then
  echo "$PREFIX"
  exit 0
fi
SRC=$CACHE/src
mkdir -p "$SRC" "$PREFIX/lib" "$PREFIX/include" "$PREFIX/stamps"
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs
# Release code for every library, and C++ exceptions like the game's (mixing is not allowed).
export CFLAGS="-O2" CXXFLAGS="-O2 -fexceptions"
LOG=$CACHE/deps.log

# The cross-compiling emulator emcmake picks fails with this machine's node; the old loader also
# trips over node's built-in fetch.
EMULATOR="/usr/bin/node;--no-experimental-fetch"
cmake_lib() {  # cmake_lib SOURCEDIR [cmake options...]: configure, build, install into PREFIX
  local dir=$1
  shift
  [ -d "$dir" ] || return 1
  local build=$dir/build-web
  rm -rf "$build"
  emcmake cmake -S "$dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$EMULATOR" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >>"$LOG" 2>&1 &&
    cmake --build "$build" -j "$jobs" >>"$LOG" 2>&1 &&
    cmake --install "$build" >>"$LOG" 2>&1
}

# Unpacks Debian's source package NAME once; prints its folder.
source_of() {
  local name=$1
  local found
  found=$(find "$SRC" -maxdepth 1 -type d -name "$name-[0-9]*" | head -1)
  if [ -z "$found" ]; then
    (cd "$SRC" && apt-get source -qq "$name" >>"$LOG" 2>&1) ||
      { echo "web deps: apt-get source $name failed (is the deb-src entry there? scripts/web/setup.sh)" >&2; exit 1; }
    found=$(find "$SRC" -maxdepth 1 -type d -name "$name-[0-9]*" | head -1)
  fi
  echo "$found"
}

step() {  # step NAME FUNCTION: runs FUNCTION once per prefix
  local name=$1 fn=$2
  [ -f "$PREFIX/stamps/$name" ] && return 0
  local t=$SECONDS
  echo "web deps: building $name" >&2
  if ! $fn; then
    echo "web deps: $name failed; see $LOG" >&2
    tail -30 "$LOG" >&2
    exit 1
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
  cmake_lib "$(source_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_ogg() { cmake_lib "$(source_of libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF; }
build_vorbis() { cmake_lib "$(source_of libvorbis)" -DBUILD_TESTING=OFF; }
build_box2d() {
  cmake_lib "$(source_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_pugixml() { cmake_lib "$(source_of pugixml)" -DPUGIXML_BUILD_TESTS=OFF; }
build_zstd() {
  cmake_lib "$(source_of libzstd)/build/cmake" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF \
    -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_LEGACY_SUPPORT=OFF
}
build_sdl2() {
  # A page has no threads here: SDL's audio is pumped by the browser's audio callbacks.
  cmake_lib "$(source_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
}
build_sdl2_image() {
  # PNG through the bundled stb_image (decoding is lossless: the same pixels as libpng), saving
  # through the bundled miniz; nothing else is loaded by the game.
  cmake_lib "$(source_of libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
}
build_sdl2_ttf() {
  cmake_lib "$(source_of libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
}
build_sdl2_mixer() {
  cmake_lib "$(source_of libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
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
  # libcrypto only (AES-256-CBC and SHA-256 through EVP, as on the desktop).
  local d
  d=$(source_of openssl)
  (cd "$d" && rm -rf build-web && mkdir build-web && cd build-web &&
    CROSS_COMPILE="" emconfigure ../Configure linux-generic32 no-asm no-shared no-dso no-threads \
      no-engine no-ui-console no-sock no-tests no-afalgeng no-async no-secure-memory \
      --prefix="$PREFIX" --libdir=lib >>"$LOG" 2>&1 &&
    emmake make -j "$jobs" CROSS_COMPILE= build_libs >>"$LOG" 2>&1 &&
    cp libcrypto.a "$PREFIX/lib/" && cp -r ../include/openssl "$PREFIX/include/" &&
    cp include/openssl/*.h "$PREFIX/include/openssl/")
}

: >"$LOG"
step zlib build_zlib
step freetype build_freetype
step ogg build_ogg
step vorbis build_vorbis
step box2d build_box2d
step pugixml build_pugixml
step zstd build_zstd
step sqlite build_sqlite
step sdl2 build_sdl2
step sdl2_image build_sdl2_image
step sdl2_ttf build_sdl2_ttf
step sdl2_mixer build_sdl2_mixer
step openssl build_openssl
echo "$PREFIX"
