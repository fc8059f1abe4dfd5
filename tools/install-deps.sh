#!/usr/bin/env bash
# Installs the Debian packages Glacette needs, and nothing when they are all present.
#   tools/install-deps.sh           what building and playing need (./play.sh)
#   tools/install-deps.sh --test    also what the tests and benchmarks need (./test.sh)
#   tools/install-deps.sh --tools   also what remaking the art and sounds in assets/ needs
#   tools/install-deps.sh --web     also what building the browser version needs (./play.sh --web)
# The options add up: --tools takes the test packages too.
set -euo pipefail

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpixman-1-dev libpng-dev zlib1g-dev libpugixml-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  default-jdk-headless
  fonts-dejavu-core
  xvfb xauth python3
  clang libclang-rt-14-dev
  desktop-file-utils appstream lintian mmdebstrap dex xdotool
  # The Android sound tests: dr_mp3 from its Debian source, and mpg123 as the reference decoder.
  dpkg-dev mpg123
)
# android/host-check.sh (in CI): Debian's source packages of the NDK build's
# libraries (dpkg-dev unpacks them), built through ccache.
android_packages=(dpkg-dev ccache)
# Emscripten builds the page; the libraries it links are built from Debian's
# sources by tools/web/build-deps.sh (dpkg-dev unpacks them); brotli packs the page.
web_packages=(emscripten dpkg-dev ninja-build brotli)
# The browser test: Debian's Chromium, driven from node (tests/web).
browser_packages=(chromium)
tool_packages=(
  python3-cairo python3-pil sox libsox-fmt-mp3 lame mpg123 fonts-sil-andika imagemagick festival festvox-us-slt-hts
  zopfli fonttools
)

packages=("${play_packages[@]}")
for arg in "$@"; do
  case "$arg" in
    --test) packages+=("${test_packages[@]}" "${web_packages[@]}" "${browser_packages[@]}" "${android_packages[@]}") ;;
    --web) packages+=("${web_packages[@]}") ;;
    --tools) packages+=("${test_packages[@]}" "${tool_packages[@]}") ;;
    *) echo "install-deps.sh: unknown option $arg (use --test, --tools or --web)" >&2; exit 2 ;;
  esac
done

# npm comes with some builds of node (and then conflicts with Debian's package).
if [[ " ${packages[*]} " == *" chromium "* ]] && ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
# Listed twice when two options both add it; apt-get takes each once.
readarray -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
