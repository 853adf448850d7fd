#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent and quiet: when everything is present it prints nothing and touches nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsqlite3-dev libssl-dev openssl libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev
  libbox2d-dev
  libcurl4-openssl-dev
  libcairo2-dev libzstd-dev libvorbis-dev fonts-dejavu-core
  xvfb xauth x11-utils x11-apps xdotool sox
  clang-format-14 python3 python3-matplotlib
  desktop-file-utils appstream dpkg-dev file
  clang libclang-rt-14-dev sqlite3 lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
