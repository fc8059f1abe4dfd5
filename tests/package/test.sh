#!/usr/bin/env bash
# Builds the Debian package from a build tree (cpack), checks it with lintian,
# then installs it with dpkg on a clean Debian root that has nothing but a minimal
# system and the package's own computed dependencies, and plays the demo there,
# headless: the same screens as the build tree's program.
#   tests/package/test.sh [BUILD_DIR]          (default build/release)
# The root is made once by mmdebstrap and kept under ~/.cache/glacette/deb-root/,
# named by what it holds, so only a change of dependencies (or of Debian release)
# makes a new one. Making it needs root and Debian's mirror; a run that is not
# root checks the package and lintian only, and says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build/release}")
suite=bookworm
work=$(mktemp -d)
root=$work/root
cleanup() {
  mountpoint -q "$root/proc" 2>/dev/null && umount "$root/proc"
  rm -rf "$work"
}
trap cleanup EXIT

# --- the package ------------------------------------------------------------
rm -f "$build"/glacette_*.deb
(cd "$build" && timeout 600 cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$build"/glacette_*.deb)
echo "package: $(basename "$deb"), $(($(stat -c %s "$deb") / 1024)) KiB, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
echo "depends: $(dpkg-deb -f "$deb" Depends)"

# Errors and warnings fail; what lintian says for information is shown.
timeout 300 lintian --display-info --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" |
  sed 's/^/lintian: /' || { echo "lintian found errors or warnings"; exit 1; }

# --- a clean root with the package's dependencies -----------------------------
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the package is not installed on a clean root (run as root to do it)"
  exit 0
fi
# Only the names: dpkg then checks the versions the package asks for.
deps=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/\|.*//; s/\(.*\)//; s/ //g' | grep . | sort | paste -sd, -)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/glacette/deb-root
key=$(printf '%s\n' "$suite" minbase "$deps" "$(mmdebstrap --version)" | sha256sum | cut -c1-16)
tarball=$cache/$suite-$key.tar
# Checkouts on one machine share the cache: one makes the root while the others wait.
mkdir -p "$cache"
exec {lock}>"$cache/.lock"
flock "$lock"
if [[ ! -f $tarball ]]; then
  echo "making a clean $suite root with $deps (once; kept as $tarball)"
  timeout 600 mmdebstrap --quiet --mode=root --format=tar --variant=minbase --include="$deps" "$suite" "$tarball.part" \
    >"$work/mmdebstrap.log" 2>&1 || { tail -30 "$work/mmdebstrap.log"; rm -f "$tarball.part"; exit 1; }
  mv "$tarball.part" "$tarball"
  # Roots for older dependencies are not needed again.
  find "$cache" -maxdepth 1 -name "$suite-*.tar" ! -path "$tarball" -delete
fi
mkdir -p "$root"
tar -C "$root" -xf "$tarball"
flock -u "$lock"
cp "$deb" "$root/tmp/glacette.deb"
# The program finds its assets through /proc/self/exe.
mount -t proc proc "$root/proc"
chroot "$root" dpkg -i /tmp/glacette.deb >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
in_root() { chroot "$root" env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/games "$@"; }
program=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/glacette.desktop")
[[ -x $root$program ]] || { echo "the menu entry starts '$program', which the package does not hold"; exit 1; }
version=$(in_root glacette --version)
[[ $version == "glacette $(dpkg-deb -f "$deb" Version)" ]] || { echo "the installed program says '$version'"; exit 1; }
in_root glacette --demo --seed 1 --shots /tmp/shots >"$work/demo.log" 2>&1 || { cat "$work/demo.log"; exit 1; }

# The same screens as the build tree's program, byte for byte.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" "$build/glacette" --demo --seed 1 --shots "$work/built" >"$work/built.log" 2>&1 || { cat "$work/built.log"; exit 1; }
diff -r -x writable "$work/built" "$root/tmp/shots" || { echo "the packaged game's screens differ"; exit 1; }
echo "installed on a clean $suite root, the package played the demo: $(ls "$root/tmp/shots" | grep -c png) screens, as the build tree's"
