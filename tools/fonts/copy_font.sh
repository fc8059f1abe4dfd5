#!/usr/bin/env bash
# Makes the label font in assets/ under the name the game loads, with its
# licence beside it. Andika (SIL International, Open Font License) is drawn
# for early readers: single-storey a and g, clear I, l and 1. The page fetches
# the font before its first picture, so only the glyphs the game can show are
# kept (tools/fonts/subset_font.py, renamed as the licence asks of a changed copy).
# Usage: bash tools/fonts/copy_font.sh
# Needs Debian's fonts-sil-andika and fonttools (tools/install-deps.sh --tools).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fonts="$here/../../assets/fonts"
src=/usr/share/fonts/truetype/andika/Andika-Regular.ttf
licence=/usr/share/doc/fonts-sil-andika/copyright

for f in "$src" "$licence"; do
  [[ -r "$f" ]] || { echo "copy_font: $f is missing; install fonts-sil-andika" >&2; exit 1; }
done
mkdir -p "$fonts"
# Written beside the target, then renamed over it, so the font is never half there.
/usr/bin/python3 "$here/subset_font.py" "$src" "$fonts/Marker Felt.ttf"
install -m 644 "$licence" "$fonts/.LICENSE-Andika.txt.tmp"
mv -f "$fonts/.LICENSE-Andika.txt.tmp" "$fonts/LICENSE-Andika.txt"
version=$(dpkg-query -W -f='${Version}' fonts-sil-andika 2>/dev/null || echo unknown)
printf '%s\n' "\`Marker Felt.ttf\` is Andika Regular by SIL International (Debian package fonts-sil-andika $version), under the SIL Open Font License 1.1: see LICENSE-Andika.txt. It keeps only the characters the game can show (printable ASCII and those of its banner texts), and so is a modified copy, named \"Glacette Banner\" inside, since the licence reserves the name Andika; made by tools/fonts/copy_font.sh." > "$fonts/.README.md.tmp"
mv -f "$fonts/.README.md.tmp" "$fonts/README.md"
