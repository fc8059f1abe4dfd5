#!/usr/bin/python3
"""Makes assets/fonts/Marker Felt.ttf: Andika Regular cut down to the characters the
game can show, the same bytes on every run.

    /usr/bin/python3 tools/fonts/subset_font.py SOURCE.ttf OUT.ttf

The labels show the banner texts of tools/voice/lines.txt (every flavour name in
each) and the fridge's two-digit countdown: all of printable ASCII is kept, so a
reworded banner still renders, with any other character those lines use. Every
layout feature and the hinting of those glyphs stay, so text is drawn exactly as
with the whole font. Andika's licence reserves its name for the font as SIL
ships it, so the cut-down copy is renamed.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LINES = os.path.join(ROOT, "tools", "voice", "lines.txt")
FAMILY = "Glacette Banner"


def characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    with open(LINES, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                chars.update(line.rstrip("\n"))
    return sorted(ord(c) for c in chars if c.isprintable())


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src, out = sys.argv[1], sys.argv[2]
    # No new time stamp in 'head': the same source makes the same bytes.
    font = TTFont(src, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = True
    wanted = characters()
    sub = subset.Subsetter(options)
    sub.populate(unicodes=wanted)
    sub.subset(font)
    missing = [c for c in wanted if c not in font.getBestCmap()]
    if missing:
        print("subset_font: the font lacks " + " ".join(f"U+{c:04X}" for c in missing), file=sys.stderr)
        return 1
    names = font["name"]
    for rec in names.names:
        if rec.nameID in (1, 4, 16):
            rec.string = FAMILY
        elif rec.nameID == 3:
            rec.string = f"{FAMILY} Regular (subset of Andika)"
        elif rec.nameID == 6:
            rec.string = FAMILY.replace(" ", "") + "-Regular"
        elif rec.nameID in (7,):
            rec.string = "Made from Andika, a trademark of SIL International."
    tmp = out + ".tmp"
    font.save(tmp)
    os.replace(tmp, out)
    print(f"made {os.path.relpath(out, ROOT)}: {len(font.getGlyphOrder())} glyphs, {os.path.getsize(out)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
