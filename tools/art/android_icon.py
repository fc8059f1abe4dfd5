"""The Android launcher's adaptive icon: the title screen's sundae (backgrounds.sundae)
on the title's sky, as three layers a launcher masks and moves on its own.

    /usr/bin/python3 tools/art/android_icon.py

Writes into android/app/src/main/res, at every launcher density (108 dp a side):

    mipmap-<density>/ic_launcher_foreground.png   the sundae alone, inside the 66 dp
                                                  circle no mask ever cuts
    mipmap-<density>/ic_launcher_background.png   sky, rays and a cloud, edge to edge
    mipmap-<density>/ic_launcher_monochrome.png   the sundae's outline as one colour, for
                                                  the themed icons of Android 13 and later

mipmap-anydpi/ic_launcher.xml names the three. The same bytes on every run.
"""

import io
import math
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

import backgrounds  # noqa: E402
from style import Canvas, hexc, vgrad, fill  # noqa: E402

RES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "android", "app", "src",
                                    "main", "res"))
# Pixels of a 108 dp layer at each density.
DENSITIES = {"mdpi": 108, "hdpi": 162, "xhdpi": 216, "xxhdpi": 324, "xxxhdpi": 432}
# The part of the layer every mask shows: a circle 66 dp across.
SAFE = 66.0 / 108.0


def sundae_bounds():
    """Where backgrounds.sundae draws, measured once from its own pixels."""
    size, cx, base = 1200, 600, 900
    cv = Canvas(size, size)
    backgrounds.sundae(cv.ctx, cx, base)
    cv.surface.flush()
    data, stride = cv.surface.get_data(), cv.surface.get_stride()
    xs, ys = [], []
    for y in range(0, size, 2):
        row = data[y * stride:(y + 1) * stride]
        hits = [x for x in range(0, size, 2) if row[4 * x + 3] > 8]
        if hits:
            xs += [hits[0], hits[-1]]
            ys.append(y)
    return min(xs) - cx, max(xs) - cx, min(ys) - base, max(ys) - base


def foreground(size, bounds):
    cv = Canvas(size, size)
    c = cv.ctx
    left, right, top, bottom = bounds
    w, h = right - left, bottom - top
    # The corners of the sundae's box touch the safe circle: nothing of it is ever cut.
    k = SAFE * size / math.hypot(w, h)
    c.translate(size / 2.0, size / 2.0)
    c.scale(k, k)
    c.translate(-(left + right) / 2.0, -(top + bottom) / 2.0)
    backgrounds.sundae(c, 0, 0)
    return cv


def background(size):
    cv = Canvas(size, size)
    c = cv.ctx
    fill(c, lambda cc: cc.rectangle(0, 0, size, size), vgrad(0, size, hexc("#7fd3f7"), hexc("#ffe0ef")))
    k = size / 432.0
    c.save()
    c.scale(k, k)
    backgrounds.rays(c, 216, 180, 14, (1, 1, 1, 0.28))
    backgrounds.cloud(c, 92, 96, 34)
    backgrounds.cloud(c, 352, 70, 26)
    c.restore()
    return cv


def monochrome(fore):
    """One colour where the sundae is; the launcher tints it with the wallpaper's."""
    size = fore.surface.get_width()
    cv = Canvas(size, size)
    c = cv.ctx
    c.set_source_rgb(1, 1, 1)
    c.mask_surface(fore.surface, 0, 0)
    return cv


def write(cv, path):
    buf = io.BytesIO()
    cv.surface.write_to_png(buf)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(buf.getvalue())
    os.replace(tmp, path)


ADAPTIVE = """<?xml version="1.0" encoding="utf-8"?>
<!-- Made by tools/art/android_icon.py. -->
<adaptive-icon xmlns:android="http://schemas.android.com/apk/res/android">
    <background android:drawable="@mipmap/ic_launcher_background" />
    <foreground android:drawable="@mipmap/ic_launcher_foreground" />
    <monochrome android:drawable="@mipmap/ic_launcher_monochrome" />
</adaptive-icon>
"""


def make():
    bounds = sundae_bounds()
    for density, size in DENSITIES.items():
        folder = os.path.join(RES, "mipmap-" + density)
        fore = foreground(size, bounds)
        write(fore, os.path.join(folder, "ic_launcher_foreground.png"))
        write(background(size), os.path.join(folder, "ic_launcher_background.png"))
        write(monochrome(fore), os.path.join(folder, "ic_launcher_monochrome.png"))
    path = os.path.join(RES, "mipmap-anydpi", "ic_launcher.xml")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(ADAPTIVE)


if __name__ == "__main__":
    make()
