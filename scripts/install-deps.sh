#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, play and test. Safe to rerun:
# it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libgtest-dev googletest libbenchmark-dev
  libsdl2-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libpng-dev
  fonts-noto-color-emoji fonts-dejavu-core
  xvfb xauth python3
  dpkg-dev file appstream desktop-file-utils lintian
)
if [[ "${GAME_DEPS_EXTRA:-}" != "" ]]; then
  read -r -a extra <<<"$GAME_DEPS_EXTRA"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
echo "installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
