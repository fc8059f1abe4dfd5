#!/usr/bin/env bash
# Builds Glacette and plays it: in a window where there is a display; where
# there is none, it plays the built-in demo headless and writes its screenshots
# (add --trace to see every scene change, sound and file as it happens).
# ./play.sh --web [--lan] builds the browser version and serves it instead.
set -euo pipefail
cd "$(dirname "$0")"
if [[ "${1:-}" == "--web" ]]; then
  shift
  exec tools/web/play.sh "$@"
fi
tools/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGLACETTE_BENCH=OFF -DGLACETTE_TESTS=OFF >/dev/null
cmake --build build/release --target glacette -j"$(nproc)"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/release/glacette "$@"
fi
echo "No display: playing the demo headless"
build/release/glacette --headless --demo --shots shots "$@"
echo "The screenshots are in $(pwd)/shots/ (the demo's own pictures in shots/writable/)"
