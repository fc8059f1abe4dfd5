"""Makes docs/strip.png, the row of screens the README opens with, from the demo's own
screenshots: the game plays itself headless, and eight of its screens are laid side by
side. From the same run it makes docs/screenshots/, the software centre's screenshots
that the desktop's metainfo names (a demo screen "NN-NAME" becomes "NAME.png").
Run it whenever the art changes (tools/art/make_all.py does, when the game is built):

    /usr/bin/python3 tools/readme_strip.py [--game build/release/glacette]

Needs Pillow (python3-pil). The same pictures give the same strip, byte for byte.
"""

import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "docs", "strip.png")
# From choosing a flavour to the last bite: one screen of each kind of play.
SCREENS = ["03-flavours", "06-cut-halves", "09-juicer-pressing", "15-stirring", "17-mould-pouring",
           "24-scooped", "27-decorated", "30-bitten"]
TILE_W, TILE_H, GAP, RADIUS = 192, 256, 12, 18
BACKGROUND = (255, 240, 245, 255)
METAINFO = os.path.join(ROOT, "platform", "desktop", "linux", "com.glacette.game.metainfo.xml.in")
SCREENSHOTS = os.path.join(ROOT, "docs", "screenshots")


def save(im, path):
    tmp_out = path + ".tmp"
    im.save(tmp_out, format="PNG", optimize=True)
    os.replace(tmp_out, path)
    print("wrote", os.path.relpath(path, ROOT))


def screenshots(shots):
    """The metainfo's screenshots, each the demo's screen of the same name."""
    names = re.findall(r"/screenshots/([a-z0-9-]+)\.png<", open(METAINFO, encoding="utf-8").read())
    made = {re.sub(r"^\d+-", "", f[:-4]): f for f in os.listdir(shots) if f.endswith(".png")}
    os.makedirs(SCREENSHOTS, exist_ok=True)
    for name in names:
        if name not in made:
            sys.exit("readme_strip: the metainfo names a screenshot %s.png, but the demo has no such screen" % name)
        save(Image.open(os.path.join(shots, made[name])).convert("RGB"), os.path.join(SCREENSHOTS, name + ".png"))
    for old in set(os.listdir(SCREENSHOTS)) - {n + ".png" for n in names}:
        os.remove(os.path.join(SCREENSHOTS, old))


def rounded(im):
    mask = Image.new("L", im.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, im.width - 1, im.height - 1), RADIUS, fill=255)
    out = Image.new("RGBA", im.size, (0, 0, 0, 0))
    out.paste(im, (0, 0), mask)
    return out


def main(argv):
    game = os.path.join(ROOT, "build", "release", "glacette")
    if len(argv) == 2 and argv[0] == "--game":
        game = os.path.abspath(argv[1])
    if not os.path.exists(game):
        sys.exit("readme_strip: no game at %s (build it first: ./test.sh or ./play.sh)" % game)
    with tempfile.TemporaryDirectory() as tmp:
        shots, writable = os.path.join(tmp, "shots"), os.path.join(tmp, "data")
        subprocess.run([game, "--demo", "--seed", "1", "--assets", os.path.join(ROOT, "assets"), "--shots", shots,
                        "--writable", writable], check=True, stdout=subprocess.DEVNULL)
        strip = Image.new("RGBA", (len(SCREENS) * (TILE_W + GAP) + GAP, TILE_H + 2 * GAP), BACKGROUND)
        for i, name in enumerate(SCREENS):
            shot = Image.open(os.path.join(shots, name + ".png")).convert("RGB")
            tile = rounded(shot.resize((TILE_W, TILE_H), Image.LANCZOS))
            strip.alpha_composite(tile, (GAP + i * (TILE_W + GAP), GAP))
        screenshots(shots)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    save(strip.convert("RGB"), OUT)


if __name__ == "__main__":
    main(sys.argv[1:])
