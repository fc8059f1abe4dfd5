#!/usr/bin/env bash
# Prints the folder of dr_mp3.h, the MP3 decoder the Android build plays its
# sounds with, unpacking it first if needed. It is the copy bundled in
# SDL2_mixer's Debian source package (the same package android/third-party.sh
# unpacks for the NDK build), unpacked once per version into
# ~/.cache/glacette/sdl2-mixer/VERSION, so the tests here decode with the very
# code a phone does. apt checks the archive's signature and every file's hash.
#   tools/sound/decoder-source.sh      (./test.sh runs it)
set -euo pipefail
package=libsdl2-mixer
cache=${XDG_CACHE_HOME:-$HOME/.cache}/glacette/sdl2-mixer

as_root() { if [[ $(id -u) == 0 ]]; then "$@"; else sudo "$@"; fi; }
# The newest version the suites offer.
newest() {
  local best= v
  for v in $(apt-cache showsrc "$package" 2>/dev/null | awk -v p="$package" '/^Package:/ { ours = $2 == p } ours && /^Version:/ { print $2 }'); do
    if [[ -z $best ]] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  echo "$best"
}

version=$(newest)
if [[ -z $version ]]; then
  # No deb-src entries yet: a twin of each entry of the distribution's own
  # archive, as android/third-party.sh makes them.
  archive='/(debian|debian-security|ubuntu)/?([[:space:]]|$)'
  twin=$(awk -v archive="URIs:[^\n]*$archive" 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && $0 ~ archive && !/(^|\n)Enabled: *no/ {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [[ -n $twin ]] && printf '%s' "$twin" | as_root tee /etc/apt/sources.list.d/glacette-deb-src.sources >/dev/null
  twin=$(grep -Eh "^[[:space:]]*deb[[:space:]].*$archive" /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    2>/dev/null | sed 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)
  [[ -n $twin ]] && printf '%s\n' "$twin" | as_root tee /etc/apt/sources.list.d/glacette-deb-src.list >/dev/null
  as_root apt-get update -qq
  version=$(newest)
  [[ -n $version ]] || { echo "decoder-source.sh: no source package $package in this machine's suites" >&2; exit 1; }
fi

dest=$cache/$version
if [[ ! -f $dest/.complete ]]; then
  command -v dpkg-source >/dev/null || as_root apt-get install -y -qq --no-install-recommends dpkg-dev >&2
  rm -rf "$dest"
  mkdir -p "$dest"
  (cd "$dest" && apt-get source -q "$package=$version" >"$dest/apt.log" 2>&1) ||
    { echo "decoder-source.sh: $package $version could not be fetched:" >&2; cat "$dest/apt.log" >&2; exit 1; }
  touch "$dest/.complete"
fi
header=$(find "$dest" -name dr_mp3.h -path '*/src/codecs/*' | head -n 1)
[[ -n $header ]] || { echo "decoder-source.sh: $package $version has no dr_mp3.h" >&2; exit 1; }
dirname "$header"
