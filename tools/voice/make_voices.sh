#!/usr/bin/env bash
# Speaks every line the game's voice says into assets/voice/, the same bytes on every run:
# one MP3 per line and flavour (lines.txt lists the lines; "%s" is the flavour name),
# named by the text itself: lower case, every run of other characters one "_"
# ("Tap to eat" is voice/tap_to_eat.mp3), as the game's voiceFile() names them.
# Usage: bash tools/voice/make_voices.sh
# Needs Debian's festival, festvox-us-slt-hts, sox and lame (tools/install-deps.sh --tools).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/assets/voice"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

flavours=(strawberry mango orange kiwi chocolate)
sox=(sox -R -D -V1)
lame=(lame --quiet --noreplaygain -q 2)

slug() {
  local s="${1,,}"
  s="$(printf '%s' "$s" | sed -E 's/[^a-z0-9]+/_/g; s/^_+//; s/_+$//')"
  printf '%s' "$s"
}

texts=()
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  if [[ "$line" == *%s* ]]; then
    for f in "${flavours[@]}"; do texts+=("${line//%s/$f}"); done
  else
    texts+=("$line")
  fi
done < "$here/lines.txt"

made=()
for text in "${texts[@]}"; do
  name="$(slug "$text")"
  printf '%s\n' "$text" > "$work/$name.txt"
  text2wave -eval "$here/voice.scm" "$work/$name.txt" -o "$work/$name.raw.wav"
  # Trimmed to the words (anything 45 dB under the peak at either end goes), a
  # touch of low warmth and less hiss, a short breath of silence round it, and
  # normalised to 6 dB under full scale, where a voice over an effect and the ducked
  # tune stays clear of clipping. 22.05 kHz mono at 40 kbit/s is clear for speech.
  "${sox[@]}" "$work/$name.raw.wav" -b 16 "$work/$name.wav" \
    highpass 70 bass +2 150 treble -3 5000 \
    silence 1 0.01 -45d reverse silence 1 0.01 -45d reverse \
    pad 0.04 0.12 rate -v 22050 gain -n -6
  "${lame[@]}" -b 40 -m m "$work/$name.wav" "$work/$name.mp3"
  made+=("$name.mp3")
done

# Each file is replaced whole; a voice no longer in lines.txt goes.
mkdir -p "$out"
for f in "${made[@]}"; do
  cp "$work/$f" "$out/$f.tmp"
  mv -f "$out/$f.tmp" "$out/$f"
done
for old in "$out"/*.mp3; do
  [[ " ${made[*]} " == *" $(basename "$old") "* ]] || rm -f "$old"
done
total=0
for f in "${made[@]}"; do total=$((total + $(stat -c %s "$out/$f"))); done
echo "made ${#made[@]} voices in assets/voice/ ($((total / 1024)) KB)"
