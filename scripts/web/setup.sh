#!/usr/bin/env bash
# Installs what the browser build and its tests need beyond scripts/setup.sh: Debian's emscripten,
# chromium, the host tools for the libraries' sources (tclsh for SQLite's amalgamation), the Ogg
# Vorbis encoder and the font subsetter; and a deb-src entry so that `apt-get source` finds the
# libraries' sources; and the browser checks' driver, puppeteer-core from npm (web/test, with no
# browser download: the checks drive Debian's chromium). Idempotent and quiet: when everything is
# present it prints nothing.
set -euo pipefail

PACKAGES=(emscripten chromium tcl vorbis-tools fonttools dpkg-dev binaryen)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Source entries: the main archive of Debian's own list (its first entry), for deb-src. The
# security archive's entry is left out: its pool does not always keep the sources it lists.
SRC_LIST=/etc/apt/sources.list.d/brickvolley-web-src.sources
updated=0
if [ ! -f "$SRC_LIST" ]; then
  if [ ! -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "web setup: /etc/apt/sources.list.d/debian.sources not found; add a deb-src entry by hand" >&2
    exit 1
  fi
  awk 'BEGIN { RS = ""; ORS = "\n" } NR == 1' /etc/apt/sources.list.d/debian.sources |
    sed -e 's/^Types:.*/Types: deb-src/' | $SUDO tee "$SRC_LIST" >/dev/null
  echo "web setup: added the deb-src entries ($SRC_LIST)"
  $SUDO apt-get update -qq >/dev/null
  updated=1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "web setup: installing ${missing[*]}"
  [ $updated -eq 1 ] || $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The checks' driver, exactly as web/test/package-lock.json pins it.
test_dir=$(cd "$(dirname "$0")/../../web/test" && pwd)
if [ ! -f "$test_dir/node_modules/.package-lock.json" ] ||
  ! cmp -s <(grep -v '"lockfileVersion"' "$test_dir/package-lock.json" | grep '"version"') \
    <(grep -v '"lockfileVersion"' "$test_dir/node_modules/.package-lock.json" | grep '"version"'); then
  echo "web setup: installing the browser checks' driver (npm ci in web/test)"
  (cd "$test_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
