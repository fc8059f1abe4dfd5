#!/usr/bin/env bash
# Every screenshot the metainfo names is in docs/screenshots (tools/readme_strip.py
# makes them), as big as the metainfo says it is, and that folder holds nothing else.
#   screenshots-test.sh METAINFO SCREENSHOT_DIR
set -euo pipefail
metainfo=$1 dir=$2
named=$(grep -o 'width="[0-9]*" height="[0-9]*">[^<]*/screenshots/[^<]*\.png<' "$metainfo" |
  sed -E 's|width="([0-9]*)" height="([0-9]*)">.*/screenshots/(.*)<|\3 \1 \2|' | sort)
[[ -n $named ]] || { echo "the metainfo names no screenshots"; exit 1; }
status=0
while read -r name width height; do
  f=$dir/$name
  if [[ ! -f $f ]]; then echo "missing $f (run tools/readme_strip.py)"; status=1; continue; fi
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$f" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [[ $size == "$width $height" ]] || { echo "$f is $size, the metainfo says $width $height"; status=1; }
done <<<"$named"
extra=$(comm -13 <(awk '{ print $1 }' <<<"$named") <(ls "$dir" | sort))
[[ -z $extra ]] || { echo "not named by the metainfo: $extra"; status=1; }
exit $status
