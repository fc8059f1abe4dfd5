#!/usr/bin/env bash
# Copies the label font into assets/ under the name the game loads, with its
# licence beside it. Andika (SIL International, Open Font License) is drawn
# for early readers: single-storey a and g, clear I, l and 1.
# Usage: bash tools/fonts/copy_font.sh
# Needs Debian's fonts-sil-andika (tools/install-deps.sh --tools).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fonts="$here/../../assets/fonts"
src=/usr/share/fonts/truetype/andika/Andika-Regular.ttf
licence=/usr/share/doc/fonts-sil-andika/copyright

for f in "$src" "$licence"; do
  [[ -r "$f" ]] || { echo "copy_font: $f is missing; install fonts-sil-andika" >&2; exit 1; }
done
mkdir -p "$fonts"
# Copy beside the target, then rename over it, so the font is never half there.
install -m 644 "$src" "$fonts/.Marker Felt.ttf.tmp"
mv -f "$fonts/.Marker Felt.ttf.tmp" "$fonts/Marker Felt.ttf"
install -m 644 "$licence" "$fonts/.LICENSE-Andika.txt.tmp"
mv -f "$fonts/.LICENSE-Andika.txt.tmp" "$fonts/LICENSE-Andika.txt"
version=$(dpkg-query -W -f='${Version}' fonts-sil-andika 2>/dev/null || echo unknown)
printf '%s\n' "\`Marker Felt.ttf\` is Andika Regular by SIL International (Debian package fonts-sil-andika $version), under the SIL Open Font License 1.1: see LICENSE-Andika.txt; copied by tools/fonts/copy_font.sh." > "$fonts/.README.md.tmp"
mv -f "$fonts/.README.md.tmp" "$fonts/README.md"
echo "copied Andika Regular to assets/fonts/Marker Felt.ttf"
