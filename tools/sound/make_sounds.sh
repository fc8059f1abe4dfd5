#!/usr/bin/env bash
# Makes the game's sounds from scratch, the same bytes on every run:
#   assets/mainbg.mp3        the background tune, one seamless loop of 16 bars
#   assets/Button_Click.mp3  the soft pop every button and pick-up plays
#   assets/sfx/*.mp3         the answer to each action (effects.py lists them;
#                            whisk_loop.mp3 is a seamless loop)
# and checks their balance (check_levels.py): effects clear of full scale, and
# standing over the music.
# Usage: bash tools/sound/make_sounds.sh
# Needs Debian's python3, sox and lame (tools/install-deps.sh --tools).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
assets="$root/assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

raw_stereo=(-t raw -e floating-point -b 32 -L -r 44100 -c 2)
raw_mono=(-t raw -e floating-point -b 32 -L -r 44100 -c 1)
# -R: sox's own random numbers start the same way every run. -D: no dither,
# so the 16-bit rounding is plain and repeatable too.
sox=(sox -R -D -V1)
# lame writes its LAME/Xing header by default; it records the encoder delay
# and padding, which gapless decoders (mpg123 among them) use to play back
# exactly the samples we encoded.
lame=(lame --quiet --noreplaygain -q 2)

# The tune sits under the effects: its peak 11 dB under full scale, its
# average well under the loudest moment of every effect. compose.py prints the loop length in samples. The reverb needs to
# hear the loop's own end before its start, so it runs over three copies and
# only the middle one is kept: that copy begins with the tail the previous
# round left, exactly as it will sound when the player wraps around.
loop=$(/usr/bin/python3 "$here/compose.py" tune "$work/tune.f32")
"${sox[@]}" "${raw_stereo[@]}" "$work/tune.f32" -b 16 "$work/tune.wav" \
  repeat 2 reverb 28 60 55 80 8 -5 trim "${loop}s" "${loop}s" gain -n -11
got=$(soxi -s "$work/tune.wav")
if [[ "$got" != "$loop" ]]; then
  echo "make_sounds: loop is $got samples, expected $loop" >&2
  exit 1
fi
# Encode with 1728 samples (1.5 frames, more than the codec's window reaches)
# of the loop's own wrap-around on each side, then mark them as delay and
# padding so gapless decoders drop them: see gapless.py.
wrap=1728
/usr/bin/python3 "$here/gapless.py" wrap "$work/tune.wav" "$work/tune_wrapped.wav" "$wrap"
"${lame[@]}" -b 128 -m j "$work/tune_wrapped.wav" "$work/mainbg.mp3"
/usr/bin/python3 "$here/gapless.py" trim "$work/mainbg.mp3" "$wrap"

# The pop: mono is all a 0.12 s blip needs.
/usr/bin/python3 "$here/compose.py" pop "$work/pop.f32"
"${sox[@]}" "${raw_mono[@]}" "$work/pop.f32" -b 16 "$work/pop.wav" gain -n -4
"${lame[@]}" -b 128 -m m "$work/pop.wav" "$work/Button_Click.mp3"

# The effects: each is normalised by effects.py, then set to its own peak
# level here (a tick of the freezer is quieter than a bite), with its top
# rolled off a little more. 64 kbit/s mono is transparent for such short,
# soft sounds and keeps each file small.
# Those that start with the button's click are lower, so the two never clip
# together, even over the tune's loudest moment.
declare -A level=([tick]=-11 [title_wiggle]=-9 [whisk_loop]=-9 [sparkle]=-10 [jingle]=-5 [not_kept]=-9 [scoop]=-6
  [juicer_press]=-6 [juice]=-8 [pour_cream]=-7 [pour_juice]=-7 [sugar]=-7 [pour_milk]=-7 [pour_vanilla]=-7
  [stove_on]=-6 [mould_fill]=-7 [bowl_change]=-6 [topping]=-7 [egg_crack]=-5 [not_this]=-11 [hooray]=-5)
# What the game starts in one frame, for the check.
together=(Button_Click.mp3+sfx/juicer_press.mp3+sfx/juice.mp3 sfx/bite.mp3+sfx/sparkle.mp3 Button_Click.mp3+sfx/not_kept.mp3
  sfx/bite.mp3+sfx/sparkle.mp3+sfx/hooray.mp3 Button_Click.mp3+sfx/not_this.mp3)
for name in pour_cream pour_juice sugar pour_milk pour_vanilla stove_on mould_fill bowl_change topping whisk_loop; do
  together+=("Button_Click.mp3+sfx/$name.mp3")
done
effects=()
mkdir -p "$work/sfx"
for name in $(/usr/bin/python3 "$here/effects.py" list); do
  /usr/bin/python3 "$here/effects.py" "$name" "$work/$name.f32"
  "${sox[@]}" "${raw_mono[@]}" "$work/$name.f32" -b 16 "$work/$name.wav" gain -n "${level[$name]:--4}"
  if [[ "$name" == *_loop ]]; then
    # The whisk plays round and round while the child stirs: a loop like the tune's.
    /usr/bin/python3 "$here/gapless.py" wrap "$work/$name.wav" "$work/${name}_wrapped.wav" "$wrap"
    "${lame[@]}" -b 64 -m m "$work/${name}_wrapped.wav" "$work/sfx/$name.mp3"
    /usr/bin/python3 "$here/gapless.py" trim "$work/sfx/$name.mp3" "$wrap"
  else
    "${lame[@]}" -b 64 -m m "$work/$name.wav" "$work/sfx/$name.mp3"
  fi
  effects+=("sfx/$name.mp3")
done
/usr/bin/python3 "$here/check_levels.py" "$work/mainbg.mp3" "${effects[@]/#/$work/}" \
  $(for g in "${together[@]}"; do printf '%s ' "$(printf '%s' "$g" | sed "s|[^+]*|$work/&|g")"; done)

# Replace each sound whole, never leave a half-written one behind.
mkdir -p "$assets/sfx"
for f in mainbg.mp3 Button_Click.mp3 "${effects[@]}"; do
  cp "$work/$f" "$assets/$f.tmp"
  mv -f "$assets/$f.tmp" "$assets/$f"
done
# An effect that is no longer made goes too.
for old in "$assets"/sfx/*.mp3; do
  [[ " ${effects[*]} " == *" sfx/$(basename "$old") "* ]] || rm -f "$old"
done
echo "made assets/mainbg.mp3 ($loop samples), assets/Button_Click.mp3 and ${#effects[@]} effects in assets/sfx/"
