#!/usr/bin/env bash
# Unpacks the sources of the libraries the NDK lacks into android/third_party/,
# from Debian's source packages: apt checks the archive's signature and every
# file's hash before dpkg-source unpacks them, so no unchecked code reaches the
# build. The NDK's CMakeLists.txt builds only from these folders, never from the
# network. Run it once before opening android/ in Android Studio, and again to
# take the suite's updates; android/third_party/versions.txt records what it
# unpacked, one "folder package version" a line ("upstream-only" after it
# where the mirror lacked Debian's patch and only the checked upstream tarball
# was unpacked).
#   android/third-party.sh          (as root where no deb-src entry exists yet)
# GLACETTE_THIRD_PARTY=DIR puts them elsewhere (android/host-check.sh keeps one
# copy for every checkout in ~/.cache/glacette/android-third-party).
# Needs a Debian (or Debian-based) machine; its suites decide the versions.
set -euo pipefail
cd "$(dirname "$0")"
dest=${GLACETTE_THIRD_PARTY:-$PWD/third_party}

# folder:source-package. SDL2_ttf's Debian source drops its bundled FreeType,
# so FreeType comes as a package of its own; zlib is the NDK's.
libraries=(SDL2:libsdl2 SDL2_ttf:libsdl2-ttf SDL2_mixer:libsdl2-mixer libpng:libpng1.6 pugixml:pugixml
  pixman:pixman freetype:freetype)

as_root() {
  if [[ $(id -u) == 0 ]]; then "$@"; else sudo "$@"; fi
}

have_deb_src() {
  grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}

# A deb-src twin of each entry of the distribution's own archive, so the
# sources come from the very suites (and with the very keys) the machine
# already trusts. Other vendors' archives seldom serve sources; asking them
# would only fail the update.
archive='/(debian|debian-security|ubuntu)/?([[:space:]]|$)'
add_deb_src() {
  local twin
  twin=$(awk -v archive="URIs:[^\n]*$archive" 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && $0 ~ archive && !/(^|\n)Enabled: *no/ {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [[ -n $twin ]] && printf '%s' "$twin" | as_root tee /etc/apt/sources.list.d/glacette-deb-src.sources >/dev/null
  twin=$(grep -Eh "^[[:space:]]*deb[[:space:]].*$archive" /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    2>/dev/null | sed 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)
  [[ -n $twin ]] && printf '%s\n' "$twin" | as_root tee /etc/apt/sources.list.d/glacette-deb-src.list >/dev/null
  have_deb_src || { echo "third-party.sh: no entry of the distribution's archive in /etc/apt to add deb-src to" >&2; exit 1; }
}

command -v apt-get >/dev/null || { echo "third-party.sh: needs apt-get (a Debian machine)" >&2; exit 1; }
command -v dpkg-source >/dev/null || as_root apt-get install -y --no-install-recommends dpkg-dev
if ! have_deb_src; then
  echo "third-party.sh: adding deb-src entries for this machine's suites"
  add_deb_src
  as_root apt-get update
elif ! apt-cache showsrc pixman 2>/dev/null | grep -c '^Version:' >/dev/null; then  # -c reads all: no broken pipe
  as_root apt-get update
fi

mkdir -p "$dest"
touch "$dest/versions.txt"
recorded() { awk -v f="$1" '$1 == f { print $3 }' "$dest/versions.txt"; }

# Every version of a source package the suites offer, newest first.
offered() {
  local sorted=() v i
  for v in $(apt-cache showsrc "$1" 2>/dev/null | awk -v p="$1" '/^Package:/ { ours = $2 == p } ours && /^Version:/ { print $2 }' | sort -u); do
    for ((i = ${#sorted[@]}; i > 0; i--)); do
      dpkg --compare-versions "${sorted[i - 1]}" ge "$v" && break
      sorted[i]=${sorted[i - 1]}
    done
    sorted[i]=$v
  done
  [[ ${#sorted[@]} -gt 0 ]] || { echo "third-party.sh: no source package $1 in the machine's suites" >&2; return 1; }
  printf '%s\n' "${sorted[@]}"
}

# The SHA-256 the signed index gives for one file of one version.
indexed_sha256() {  # PACKAGE VERSION FILE
  apt-cache showsrc "$1" | awk -v p="$1" -v v="$2" -v f="$3" '
    /^Package:/ { ours = $2 == p } /^Version:/ { this = ours && $2 == v }
    /^[^ ]/ { sums = /^Checksums-Sha256:/ } this && sums && $3 == f { print $1 }'
}

# Moves what one download unpacked into its folder.
settle() {  # WORK FOLDER
  local unpacked
  unpacked=$(find "$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [[ -n $unpacked ]] || return 1
  rm -rf "${dest:?}/$2"
  mv "$unpacked" "$dest/$2"
}

# Debian's whole source: the upstream tarball with Debian's patches applied.
fetch_source() {  # FOLDER PACKAGE VERSION
  local work status=0
  work=$(mktemp -d "$dest/.unpack.XXXXXX")
  (cd "$work" && apt-get source -q "$2=$3" >"$work/apt.log" 2>&1) && settle "$work" "$1" || status=1
  if [[ $status != 0 ]]; then
    echo "third-party.sh: $2 $3 could not be fetched:" >&2
    grep -E '^(E|Err):' "$work/apt.log" >&2 || cat "$work/apt.log" >&2
  fi
  rm -rf "$work"
  return $status
}

# Only the upstream tarball, for a mirror that lacks Debian's patch: apt checks
# what it downloads, and it is checked again here against the signed index, as
# it no longer passes through dpkg-source.
fetch_upstream() {  # FOLDER PACKAGE VERSION
  local work tarball sum status=1
  work=$(mktemp -d "$dest/.unpack.XXXXXX")
  (cd "$work" && apt-get source -q --download-only "$2=$3" >"$work/apt.log" 2>&1) || true
  tarball=$(find "$work" -maxdepth 1 -name "${2}_*.orig.tar.*" ! -name '*.asc' | head -n 1)
  if [[ -n $tarball ]]; then
    sum=$(indexed_sha256 "$2" "$3" "$(basename "$tarball")")
    if [[ -n $sum ]] && echo "$sum  $tarball" | sha256sum --check --quiet --status 2>/dev/null; then
      mkdir "$work/tree" && tar -C "$work/tree" -xf "$tarball" && settle "$work/tree" "$1" && status=0
    else
      echo "third-party.sh: $(basename "$tarball") does not match the index's SHA-256" >&2
    fi
  fi
  rm -rf "$work"
  return $status
}

new_versions=$(mktemp)
trap 'rm -f "$new_versions"' EXIT
for entry in "${libraries[@]}"; do
  folder=${entry%%:*} package=${entry#*:}
  mapfile -t candidates < <(offered "$package")
  [[ ${#candidates[@]} -gt 0 ]] || exit 1
  line=
  for version in "${candidates[@]}"; do
    if [[ $(recorded "$folder") == "$version" && -d $dest/$folder ]]; then
      line=$(awk -v f="$folder" '$1 == f' "$dest/versions.txt")
      echo "$folder: $package $version (already unpacked)"
      break
    fi
    if fetch_source "$folder" "$package" "$version"; then
      line="$folder $package $version"
      if [[ $version == "${candidates[0]}" ]]; then
        echo "$folder: $package $version"
      else
        echo "$folder: $package $version, not the suites' newest (${candidates[0]} could not be fetched)"
      fi
      break
    fi
  done
  # An index can list files its mirror does not hold: the newest upstream
  # tarball alone is still a checked source.
  if [[ -z $line ]] && fetch_upstream "$folder" "$package" "${candidates[0]}"; then
    line="$folder $package ${candidates[0]} upstream-only"
    echo "$folder: $package ${candidates[0]}, its upstream tarball only (without Debian's patches)"
  fi
  [[ -n $line ]] || { echo "third-party.sh: no source of $package could be fetched" >&2; exit 1; }
  echo "$line" >>"$new_versions"
done
mv "$new_versions" "$dest/versions.txt"
trap - EXIT
echo "third-party.sh: sources in $dest (versions in versions.txt)"
