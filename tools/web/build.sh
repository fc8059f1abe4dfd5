#!/usr/bin/env bash
# Builds the browser version into build/web/: index.html, the program (.js and
# .wasm), the packed assets (.data), the offline cache, the manifest and icons,
# with .gz (and .br where brotli is installed) beside what compresses.
# Any static web server can serve the folder as it is.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/env.sh
tools/web/build-deps.sh
out=build/web
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLACETTE_WERROR=ON \
  -DGLACETTE_BENCH=OFF -DGLACETTE_WEB_OUT="$PWD/$out" >build/web-build.log 2>&1 || { cat build/web-build.log >&2; exit 1; }
cmake --build build/web-build -j"$(($(nproc) < 8 ? $(nproc) : 8))"

cp platform/web/page/index.html platform/web/page/glacette-page.js platform/web/page/manifest.webmanifest "$out/"
# The version is the one CMake's project() sets.
sed -i "s|@GLACETTE_VERSION@|$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web-build/CMakeCache.txt)|" "$out/index.html"
grep -q '<meta name="version" content="[0-9]' "$out/index.html" || { echo "build.sh: the page has no version" >&2; exit 1; }
mkdir -p "$out/icons"
cp platform/web/page/icons/*.png "$out/icons/"
# What the offline cache keeps: the page and what it loads. The large icons are
# the launcher's, fetched when the game is added to a home screen.
files=(./ index.html glacette-page.js glacette.js glacette.wasm glacette.data manifest.webmanifest
  icons/icon-180.png icons/icon-192.png)
version=$(cd "$out" && cat "${files[@]:1}" | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" platform/web/page/sw.js >"$out/sw.js"

# Compressed copies for servers that send them (tools/web/serve.py does).
# The packed assets are mostly PNG and MP3, compressed already: a fast pass is as good there.
for f in "$out"/*.js "$out"/*.wasm "$out"/*.html "$out"/*.data "$out"/*.webmanifest; do
  level=11
  [[ $f == *.data ]] && level=4
  [[ $f -nt $f.gz ]] && gzip -9 -n -k -f "$f"
  if command -v brotli >/dev/null && [[ $f -nt $f.br ]]; then brotli -q $level -k -f "$f"; fi
done
# What a browser downloads: each file, or its smallest compressed copy.
raw=0 packed=0
for f in "${files[@]:1}" sw.js; do
  f=$out/$f
  size=$(stat -c %s "$f")
  raw=$((raw + size))
  for c in "$f.gz" "$f.br"; do
    if [[ -f $c ]] && (($(stat -c %s "$c") < size)); then size=$(stat -c %s "$c"); fi
  done
  packed=$((packed + size))
done
echo "build/web: $((raw / 1024)) KiB, $((packed / 1024)) KiB as sent compressed"
