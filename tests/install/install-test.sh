#!/usr/bin/env bash
# Installs the game into a fresh prefix, moves that prefix elsewhere, hides the
# source and build trees from it, and plays the demo with the installed program:
# the same screens, sounds and scenes as the program in the build tree, found by
# the program itself, also through a link to it from another folder. Then a
# program with no assets beside it (and no trees to fall back on) says where it
# looked, on one line, and ends with 2.
#   install-test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first/usr" >"$work/install.log"
# Moved after installing: nothing may depend on the prefix it was installed for.
mv "$work/first" "$work/moved"
prefix=$work/moved/usr
[[ -x $prefix/bin/glacette && -f $prefix/share/glacette/MN_BG_Ipad.png ]] || { echo "nothing installed"; cat "$work/install.log"; exit 1; }

# Each theme icon is as big as its folder says (a PNG's width and height are the words at bytes 16 and 20).
icons=0
for icon in "$prefix"/share/icons/hicolor/*/apps/glacette.png; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
  [[ $size == "$folder" ]] || { echo "$icon is $size"; exit 1; }
  icons=$((icons + 1))
done
((icons >= 6)) || { echo "only $icons theme icons"; exit 1; }
for f in applications/glacette.desktop metainfo/com.glacette.game.metainfo.xml man/man6/glacette.6.gz; do
  [[ -f $prefix/share/$f ]] || { echo "not installed: share/$f"; exit 1; }
done

desktop-file-validate "$prefix/share/applications/glacette.desktop"
grep -qx "Exec=$work/first/usr/bin/glacette" "$prefix/share/applications/glacette.desktop" || {
  echo "the entry does not start the program where it was installed"; exit 1; }
# The metainfo, the entry it launches and the icon, as a software centre reads them from a system's tree.
appstreamcli validate-tree --no-net --pedantic "$work/moved" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; exit 1; }

# Installs of one build side by side, as this suite runs them: each entry must name
# its own prefix's program, whole.
for i in 1 2 3 4 5 6 7 8; do
  cmake --install "$build" --prefix "$work/side/$i" >"$work/side-$i.log" 2>&1 &
done
for i in 1 2 3 4 5 6 7 8; do wait -n || { cat "$work"/side-*.log; echo "an install beside others failed"; exit 1; }; done
for i in 1 2 3 4 5 6 7 8; do
  grep -qx "Exec=$work/side/$i/bin/glacette" "$work/side/$i/share/applications/glacette.desktop" 2>/dev/null || {
    echo "the entry installed beside others does not name its own program ($i)"; exit 1; }
done
rm -rf "$work/side"

# The reference: the build tree's program with its source tree's assets.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" "$build/glacette" --demo --seed 1 --trace \
  --shots "$work/shots-built" >"$work/shots-built.trace"

mkdir -p "$work/elsewhere"
ln -s "$prefix/bin/glacette" "$work/elsewhere/glacette"
mkdir -p "$work/lonely"
cp "$prefix/bin/glacette" "$work/lonely/glacette"

# A mount namespace of its own (a user namespace too when not root), where both
# trees are empty folders: the program cannot read a file of either.
cat >"$work/hidden.sh" <<'INNER'
set -euo pipefail
build=$1 source=$2 work=$3
for tree in "$build" "$source"; do mount -t tmpfs -o ro,size=1k hidden "$tree"; done
[[ ! -e $source/assets && ! -e $build/glacette ]] || { echo "the trees are not hidden"; exit 1; }
cd "$work"
export HOME=$work/home
unset DISPLAY WAYLAND_DISPLAY
for run in moved/usr/bin/glacette elsewhere/glacette; do
  name=${run%%/*}
  "$work/$run" --demo --seed 1 --trace --shots "$work/shots-$name" >"$work/shots-$name.trace"
done
status=0
"$work/lonely/glacette" --demo --shots "$work/lonely-shots" >"$work/lonely.out" 2>&1 || status=$?
echo "$status" >"$work/lonely.status"
INNER
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(--map-root-user)
unshare --mount "${as_root[@]}" bash "$work/hidden.sh" "$build" "$source" "$work"

# The same play: every screenshot equal, byte for byte, and the same trace once the
# run's own folder is named alike (the keepsake's dated name holds the time).
same_trace() {
  sed -e "s|$work/$1|RUN|g" -e 's|Glacette [0-9 -]*\.png|Glacette DATE.png|g' "$work/$1.trace"
}
for run in moved elsewhere; do
  shots=$work/shots-$run
  [[ -n $(ls "$shots") ]] || { echo "$run: no screenshots"; exit 1; }
  diff -r -x writable "$work/shots-built" "$shots" || { echo "$run: its screens differ from the build tree's"; exit 1; }
  diff <(same_trace shots-built) <(same_trace "shots-$run") || { echo "$run: its trace differs from the build tree's"; exit 1; }
  [[ -f $shots/writable/Glacette_Save.png ]] || { echo "$run: no dessert picture"; exit 1; }
done
echo "the installed program played the demo: $(ls "$work/shots-moved" | grep -c png) screens, as the build tree's"

# Nothing to fall back on: one line that says where it looked, exit 2, nothing written.
lonely=$(cat "$work/lonely.out")
expected="glacette: cannot find the game's assets (looked in $work/share/glacette, $source/assets); name their folder with --assets DIR"
[[ $(cat "$work/lonely.status") == 2 && $lonely == "$expected" ]] || {
  echo "a program without assets said (exit $(cat "$work/lonely.status")):"; echo "$lonely"; echo "expected:"; echo "$expected"; exit 1; }
[[ ! -e $work/lonely-shots ]] || { echo "a program without assets wrote shots"; exit 1; }
echo "a program without assets refused to start: $lonely"
