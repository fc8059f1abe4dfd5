"""The game's icon: a cup of three scoops on a round-cornered tile, the way a launcher
or a browser tab shows it.  `icon.png` is the large one (512); the smaller sizes are
drawn again at their own size rather than shrunk, so the outlines stay crisp at 16 px.

    icon.png  icon_16.png  icon_32.png  icon_48.png  icon_64.png  icon_128.png
    icon_192.png  icon_256.png
"""

import math

from style import (Canvas, WHITE, alpha, ellipse, fill, gloss, hexc, lighten, paint_shape, rgrad, rrect, save,
                   stroke, vgrad)
import desserts

SIZES = [16, 32, 48, 64, 128, 192, 256, 512]


def draw(size):
    cv = Canvas(size, size)
    c = cv.ctx
    s = size / 512.0
    # The tile fills the picture, so the web manifest may call it "maskable": a launcher's
    # round or squircle mask cuts only sky, never the cup.
    tile = lambda cc: rrect(cc, 0, 0, size, size, 112 * s)
    fill(c, tile, vgrad(0, size, hexc("#ffd9e6"), hexc("#ffeef4"), hexc("#cdeffd")))
    c.save()
    c.new_path()
    tile(c)
    c.clip()
    # soft rays behind the cup
    for i in range(12):
        a0 = i * math.pi / 6
        c.move_to(256 * s, 300 * s)
        c.arc(256 * s, 300 * s, 400 * s, a0, a0 + math.pi / 12)
        c.close_path()
    c.set_source_rgba(1, 1, 1, 0.35)
    c.fill()
    c.restore()
    # the three scoops and the cup, larger than on the flavour tiles
    k = 1.9 * s
    cx, cy = 256 * s, 300 * s
    cup_top = cy + 10 * k
    desserts.scoop(c, "strawberry", cx - 26 * k, cup_top + 6 * k, 82 * k, 68 * k, "iconA")
    desserts.scoop(c, "mango", cx + 26 * k, cup_top + 6 * k, 82 * k, 68 * k, "iconB")
    desserts.scoop(c, "kiwi", cx, cup_top - 40 * k, 88 * k, 72 * k, "iconC")
    cup = lambda cc: (cc.move_to(cx - 74 * k, cup_top), cc.line_to(cx + 74 * k, cup_top),
                      cc.curve_to(cx + 70 * k, cup_top + 52 * k, cx + 42 * k, cup_top + 70 * k, cx, cup_top + 70 * k),
                      cc.curve_to(cx - 42 * k, cup_top + 70 * k, cx - 70 * k, cup_top + 52 * k, cx - 74 * k, cup_top),
                      cc.close_path())
    paint_shape(c, cup, vgrad(cup_top, cup_top + 70 * k, WHITE, hexc("#dbe9f5")), hexc("#6f8fb0"), max(1.0, 3 * k))
    fill(c, lambda cc: rrect(cc, cx - 74 * k, cup_top - 2 * k, 148 * k, 13 * k, 6 * k), hexc("#ff7a93"))
    if size >= 48:
        for i in range(5):
            x = cx - 40 * k + i * 20 * k
            fill(c, lambda cc: ellipse(cc, x, cup_top + 34 * k, 4.5 * k, 4.5 * k), alpha(hexc("#ff7a93"), 0.75))
    # the cherry
    paint_shape(c, lambda cc: ellipse(cc, cx + 6 * k, cup_top - 116 * k, 13 * k, 13 * k),
                rgrad(cx, cup_top - 122 * k, 15 * k, hexc("#ff5a6a"), hexc("#c8102e")), hexc("#6a0a1a"),
                max(0.8, 2 * k))
    stroke(c, lambda cc: (cc.move_to(cx + 8 * k, cup_top - 128 * k),
                          cc.curve_to(cx + 10 * k, cup_top - 142 * k, cx + 18 * k, cup_top - 148 * k,
                                      cx + 26 * k, cup_top - 150 * k)), hexc("#5a3a1a"), max(1.0, 3 * k))
    gloss(c, cx + 2 * k, cup_top - 121 * k, 4.5 * k, 3.5 * k, 0.9)
    # a thin rim keeps the tile apart from a white or pale background
    stroke(c, lambda cc: rrect(cc, 1, 1, size - 2, size - 2, 111 * s), alpha(lighten(hexc("#e0506c"), 0.2), 0.8),
           max(1.0, 4 * s))
    return cv


def make():
    for size in SIZES:
        save(draw(size), "icon.png" if size == 512 else "icon_%d.png" % size)
