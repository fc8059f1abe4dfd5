#!/usr/bin/python3
"""Makes the page's home-screen icons in platform/web/page/icons/ from the
game's own pictures: the strawberry dessert on the title screen's colours.
The "maskable" icon keeps its picture inside the middle 80%, which is what a
launcher's round or squircle mask leaves whole."""
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "platform", "web", "page", "icons")
BACK = (43, 27, 61, 255)  # the page's own background, #2b1b3d


def icon(size, content, corner):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=int(size * corner), fill=255)
    img.paste(Image.new("RGBA", (size, size), BACK), (0, 0), mask)
    art = Image.open(os.path.join(ROOT, "assets", "strawberry_full.png")).convert("RGBA")
    box = int(size * content)
    art.thumbnail((box, box), Image.LANCZOS)
    img.alpha_composite(art, ((size - art.width) // 2, (size - art.height) // 2))
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (180, 192, 512):
        icon(size, 0.8, 0.18).save(os.path.join(OUT, f"icon-{size}.png"), optimize=True)
    # Full bleed: the launcher cuts its own shape.
    icon(512, 0.6, 0.0).save(os.path.join(OUT, "icon-maskable-512.png"), optimize=True)


if __name__ == "__main__":
    main()
