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

# The assets, packed by screen in the order play reaches them (the module lists
# each screen's pictures), and their list for the page.
node --no-experimental-fetch "$out/glacette.js" --asset-plan >build/web-build/plan.json
tools/web/pack.py build/web-build/plan.json assets "$out" >build/web-build/packages.json
rm -f "$out"/glacette.data "$out"/glacette.data.{br,gz}

mkdir -p "$out/icons"
cp platform/web/page/manifest.webmanifest "$out/"
cp platform/web/page/icons/*.png "$out/icons/"
hash() { sha256sum "$@" | cut -c1-16; }
js="glacette.js?v=$(hash "$out/glacette.js")"
wasm="glacette.wasm?v=$(hash "$out/glacette.wasm")"
title=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["url"])' build/web-build/packages.json)
# One version for the whole build: a new one is a new offline cache. Names that
# change with their content (?v=) can come from any cache; the rest is fetched afresh.
version=$(cat "$out/glacette.js" "$out/glacette.wasm" build/web-build/packages.json platform/web/page/*.* \
  "$out"/icons/*.png | sha256sum | cut -c1-16)
build=$(python3 -c 'import json,sys; print(json.dumps({"version": sys.argv[1], "js": sys.argv[2], "wasm": sys.argv[3],
  "wasmBytes": int(sys.argv[4]), "packages": json.load(open(sys.argv[5]))}, separators=(",", ":")))' \
  "$version" "$js" "$wasm" "$(stat -c %s "$out/glacette.wasm")" build/web-build/packages.json)
python3 - "$build" platform/web/page/glacette-page.js "$out/glacette-page.js" <<'PY'
import sys
text = open(sys.argv[2]).read().replace("@BUILD@", sys.argv[1])
open(sys.argv[3], "w").write(text)
PY
sed -e "s|@VERSION@|$version|g" -e "s|@JS@|$js|g" -e "s|@WASM@|$wasm|g" -e "s|@TITLE@|$title|g" \
  platform/web/page/index.html >"$out/index.html"
# The version is the one CMake's project() sets.
sed -i "s|@GLACETTE_VERSION@|$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web-build/CMakeCache.txt)|" "$out/index.html"
grep -q '<meta name="version" content="[0-9]' "$out/index.html" || { echo "build.sh: the page has no version" >&2; exit 1; }
# What the offline cache keeps at once: the page and what comes before the first
# picture. The page adds the other packages as it fetches them; the large icons
# are the launcher's, fetched when the game is added to a home screen.
files=(./ index.html "glacette-page.js?v=$version" "$js" "$wasm" "$title" manifest.webmanifest
  icons/icon-180.png icons/icon-192.png)
list=$(printf '"%s",' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" platform/web/page/sw.js >"$out/sw.js"

# Compressed copies for servers that send them (tools/web/serve.py does).
# The packed assets are mostly PNG and MP3, compressed already: a fast pass is as good there.
for f in "$out"/*.js "$out"/*.wasm "$out"/*.html "$out"/packages/*.data "$out"/*.webmanifest; do
  level=11
  [[ $f == *.data && $f != */title.data ]] && level=4
  [[ $f -nt $f.gz ]] && gzip -9 -n -k -f "$f"
  if command -v brotli >/dev/null && [[ $f -nt $f.br ]]; then brotli -q $level -k -f "$f"; fi
done
# What a browser downloads before the first picture, and in all: each file, or
# its smallest compressed copy.
sent() {
  local raw=0 packed=0 f size c
  for f in "$@"; do
    f=$out/${f%%\?*}
    size=$(stat -c %s "$f")
    raw=$((raw + size))
    for c in "$f.gz" "$f.br"; do
      if [[ -f $c ]] && (($(stat -c %s "$c") < size)); then size=$(stat -c %s "$c"); fi
    done
    packed=$((packed + size))
  done
  echo "$((raw / 1024)) KiB, $((packed / 1024)) KiB as sent compressed"
}
echo "build/web before the first picture: $(sent index.html glacette-page.js glacette.js glacette.wasm "$title")"
echo "build/web in all: $(sent index.html glacette-page.js glacette.js glacette.wasm sw.js manifest.webmanifest \
  $(cd "$out" && ls packages/*.data))"
