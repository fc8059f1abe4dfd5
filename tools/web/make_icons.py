#!/usr/bin/python3
"""Makes the page's home-screen icons in platform/web/page/icons/ from the
game's own title picture: the sundae on its sky. The "maskable" icon shows more
of the sky around it, so a launcher's round or squircle mask, which keeps only
the middle 80%, leaves the sundae whole."""
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "platform", "web", "page", "icons")
TITLE = os.path.join(ROOT, "assets", "MN_BG_Ipad.png")
SUNDAE = (20, 270, 480, 730)  # the sundae in the 768 x 1024 title picture
AROUND = (0, 240, 520, 760)   # the same, with room for a launcher's mask


def icon(size, box, corner):
    art = Image.open(TITLE).convert("RGBA").crop(box).resize((size, size), Image.LANCZOS)
    if corner <= 0:
        return art
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=int(size * corner), fill=255)
    out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    out.paste(art, (0, 0), mask)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (180, 192, 512):
        icon(size, SUNDAE, 0.18).save(os.path.join(OUT, f"icon-{size}.png"), optimize=True)
    # Full bleed: the launcher cuts its own shape.
    icon(512, AROUND, 0).save(os.path.join(OUT, "icon-maskable-512.png"), optimize=True)


if __name__ == "__main__":
    main()
