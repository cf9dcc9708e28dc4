#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need.
# Returns at once when they are all present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpng-dev libjpeg-dev zlib1g-dev
  libpugixml-dev libfontconfig-dev fonts-liberation2
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  xvfb xauth xdotool x11-utils x11-apps libx11-dev imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
