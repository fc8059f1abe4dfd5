#!/usr/bin/env bash
# Installs the Debian packages Glacette needs, and nothing when they are all present.
#   tools/install-deps.sh           what building, playing and testing need
#   tools/install-deps.sh --tools   also what remaking the art and sounds in assets/ needs
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpixman-1-dev libpng-dev zlib1g-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  default-jdk-headless
  fonts-dejavu-core
  xvfb xauth
)
if [[ "${1:-}" == "--tools" ]]; then
  packages+=(python3-cairo python3-pil sox libsox-fmt-mp3 lame mpg123 fonts-sil-andika imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
