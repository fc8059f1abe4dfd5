#!/usr/bin/env bash
# Makes the game's two sounds from scratch, the same bytes on every run:
#   assets/mainbg.mp3        the background tune, one seamless loop of 16 bars
#   assets/Button_Click.mp3  the soft pop every button and pick-up plays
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

# The tune. compose.py prints the loop length in samples. The reverb needs to
# hear the loop's own end before its start, so it runs over three copies and
# only the middle one is kept: that copy begins with the tail the previous
# round left, exactly as it will sound when the player wraps around.
loop=$(/usr/bin/python3 "$here/compose.py" tune "$work/tune.f32")
"${sox[@]}" "${raw_stereo[@]}" "$work/tune.f32" -b 16 "$work/tune.wav" \
  repeat 2 reverb 28 60 55 80 8 -5 trim "${loop}s" "${loop}s" gain -n -3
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

# Replace each sound whole, never leave a half-written one behind.
mkdir -p "$assets"
for f in mainbg.mp3 Button_Click.mp3; do
  cp "$work/$f" "$assets/.$f.tmp"
  mv -f "$assets/.$f.tmp" "$assets/$f"
done
echo "made assets/mainbg.mp3 ($loop samples) and assets/Button_Click.mp3"
