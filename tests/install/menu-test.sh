#!/usr/bin/env bash
# Starts the game the way a desktop menu does: dex runs the installed entry's
# Exec line on a virtual X display, with a PATH that does not hold the program. The window that opens must be the installed
# program's, under the class the entry names; a click on the play button leads to
# the flavours, so that one back key returns to the title and a second ends the game.
#   menu-test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n ${game:-} ]] && kill "$game" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
entry=$work/prefix/share/applications/glacette.desktop
class=$(sed -n 's/^StartupWMClass=//p' "$entry")

# Xvfb picks a free display and writes its number once it is ready.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x1100x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 -u "$fd" display || { echo "no X display"; cat "$work/xvfb.log"; exit 1; }
# The entry names the program where it was installed: no PATH leads to it.
export DISPLAY=:$display HOME=$work/home SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"

dex "$entry" >"$work/game.log" 2>&1 &
# A loaded machine (a whole test suite beside this) can take its time to start it.
window=$(timeout 60 xdotool search --sync --class "$class" | head -1) || { echo "no window of class $class"; cat "$work/game.log"; exit 1; }
game=$(xdotool getwindowpid "$window")
[[ $(readlink "/proc/$game/exe") == "$work/prefix/bin/glacette" ]] || { echo "the window is not the installed program's"; exit 1; }
[[ $(xdotool getwindowname "$window") == "$(sed -n 's/^Name=//p' "$entry")" ]] || { echo "the window is not named as the entry"; exit 1; }

# The play button at design (638, 377), y up, through the window's letterbox.
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 768; if (h / 1024 < s) s = h / 1024; print s }')
x=$(awk -v s="$scale" -v w="$WIDTH" 'BEGIN { printf "%d", (w - 768 * s) / 2 + 638 * s }')
y=$(awk -v s="$scale" -v h="$HEIGHT" 'BEGIN { printf "%d", (h - 1024 * s) / 2 + (1024 - 377) * s }')
sleep 2  # the title's buttons are not live while it comes in
# The screen changes take 0.9 s of the game's time, which runs slower than ours when
# frames take longer than 0.1 s; these waits leave room for a loaded machine.
xdotool mousemove --window "$window" "$x" "$y" click 1
sleep 3
xdotool key --window "$window" Escape
sleep 3
kill -0 "$game" 2>/dev/null || { echo "one back key ended the game: the click did not reach the play button"; cat "$work/game.log"; exit 1; }
xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && { echo "the second back key did not end the game"; exit 1; }
game=
echo "the menu entry started the installed game: window $WIDTH x $HEIGHT, play, back, back, ended"
