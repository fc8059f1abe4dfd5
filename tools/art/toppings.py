"""Step 7's toppings: 12 chocolate pieces, 9 dried fruits, 10 fruits.

A topping ("*_Use_%d.png") is drawn about 60 px across and cropped tight round its
shape, since a topping's box is what the finger grabs.  Its thumbnail ("*_Th_%d.png") is a
120 x 100 tile with the same topping drawn larger, so the strip is 1.2 x 100 = 120 high and
the category buttons (the first chocolate, the first dried fruit and the seventh fruit
thumbnail) stand 155 apart without touching.
"""

import math

from style import (Canvas, hexc, lighten, darken, alpha, vgrad, rgrad, fill, stroke, ellipse, rrect, smooth, polygon,
                   star, heart, paint_shape, gloss, rng, WHITE, save, tappable)
import fruit

CHOC = hexc("#6b3e22")
MILK = hexc("#9a6240")
WHITE_CHOC = hexc("#fff3dc")


def choc_piece(c, k, s):
    """Chocolate toppings, drawn round (0, 0) at scale s (1 is the topping's own size)."""
    if k == 1:  # chocolate chips
        for dx, dy in ((-12, 6), (10, 8), (0, -10)):
            paint_shape(c, lambda cc: smooth(cc, [(dx * s, (dy - 12) * s), ((dx + 11) * s, (dy + 8) * s), ((dx - 11) * s, (dy + 8) * s)], tension=0.7),
                        rgrad((dx - 3) * s, (dy - 2) * s, 14 * s, lighten(CHOC, 0.3), CHOC), darken(CHOC, 0.4), 2)
    elif k == 2:  # a square of milk chocolate
        paint_shape(c, lambda cc: rrect(cc, -24 * s, -24 * s, 48 * s, 48 * s, 6 * s), MILK, darken(MILK, 0.45), 2.5)
        fill(c, lambda cc: rrect(cc, -17 * s, -17 * s, 34 * s, 34 * s, 5 * s), vgrad(-17 * s, 17 * s, lighten(MILK, 0.25), MILK))
    elif k == 3:  # white chocolate heart
        paint_shape(c, lambda cc: heart(cc, 0, 0, 24 * s), vgrad(-24 * s, 24 * s, WHITE, WHITE_CHOC), hexc("#c9a27a"), 2.5)
    elif k == 4:  # chocolate star
        paint_shape(c, lambda cc: star(cc, 0, 2 * s, 28 * s, 13 * s), rgrad(-6 * s, -6 * s, 30 * s, lighten(MILK, 0.3), MILK), darken(MILK, 0.45), 2.5)
    elif k == 5:  # a curl
        for w, col in ((14 * s, darken(CHOC, 0.3)), (10 * s, MILK)):
            stroke(c, lambda cc: (cc.move_to(-26 * s, 10 * s), cc.curve_to(-20 * s, -20 * s, 0, -24 * s, 4 * s, -6 * s),
                                  cc.curve_to(8 * s, 10 * s, 20 * s, 14 * s, 26 * s, -8 * s)), col, w)
    elif k == 6:  # wafer stick
        c.save()
        c.rotate(-0.6)
        paint_shape(c, lambda cc: rrect(cc, -34 * s, -8 * s, 68 * s, 16 * s, 8 * s), hexc("#e8b86a"), hexc("#9a6a2a"), 2)
        for x in range(-28, 30, 8):
            stroke(c, lambda cc: (cc.move_to(x * s, -7 * s), cc.line_to((x + 6) * s, 7 * s)), hexc("#c48a3a"), 2)
        fill(c, lambda cc: rrect(cc, 4 * s, -9 * s, 30 * s, 18 * s, 8 * s), CHOC)
        c.restore()
    elif k == 7:  # a gold coin
        paint_shape(c, lambda cc: ellipse(cc, 0, 0, 24 * s, 24 * s), rgrad(-6 * s, -6 * s, 28 * s, hexc("#fff2b5"), hexc("#f7d774"), hexc("#d9a83a")),
                    hexc("#9c7420"), 2.5)
        fill(c, lambda cc: star(cc, 0, 1 * s, 11 * s, 5 * s), hexc("#d9a83a"))
    elif k == 8:  # candy-coated buttons
        for (dx, dy), col in zip(((-14, -6), (12, -10), (0, 10), (16, 12)), ("#ff5a5f", "#4aa8ff", "#ffd23f", "#7cbf2c")):
            paint_shape(c, lambda cc: ellipse(cc, dx * s, dy * s, 12 * s, 10 * s), hexc(col), darken(hexc(col), 0.4), 2,
                        highlight=((dx - 4) * s, (dy - 4) * s, 4 * s, 3 * s))
    elif k == 9:  # truffle with sprinkles
        paint_shape(c, lambda cc: ellipse(cc, 0, 0, 24 * s, 22 * s), rgrad(-7 * s, -7 * s, 28 * s, lighten(CHOC, 0.35), CHOC), darken(CHOC, 0.4), 2.5)
        r = rng("truffle")
        for _ in range(10):
            a, d = r.uniform(0, 2 * math.pi), r.uniform(0, 16)
            col = r.choice(["#ff7a93", "#ffd56a", "#9fd8ff", "#ffffff"])
            x, y = math.cos(a) * d * s, math.sin(a) * d * s
            fill(c, lambda cc: rrect(cc, x - 3 * s, y - 1.2 * s, 6 * s, 2.4 * s, 1.2 * s), hexc(col))
    elif k == 10:  # dipped biscuit stick
        c.save()
        c.rotate(0.7)
        paint_shape(c, lambda cc: rrect(cc, -34 * s, -5 * s, 68 * s, 10 * s, 5 * s), hexc("#f0c27a"), hexc("#9a6a2a"), 2)
        fill(c, lambda cc: rrect(cc, -34 * s, -6 * s, 46 * s, 12 * s, 6 * s), hexc("#ff8fb1"))
        c.restore()
    elif k == 11:  # milk chocolate heart
        paint_shape(c, lambda cc: heart(cc, 0, 0, 24 * s), rgrad(-6 * s, -8 * s, 30 * s, lighten(MILK, 0.3), MILK), darken(MILK, 0.45), 2.5)
    else:  # white chocolate square with a drizzle
        paint_shape(c, lambda cc: rrect(cc, -24 * s, -24 * s, 48 * s, 48 * s, 6 * s), WHITE_CHOC, hexc("#c9a27a"), 2.5)
        stroke(c, lambda cc: (cc.move_to(-18 * s, -10 * s), cc.curve_to(-6 * s, -20 * s, 4 * s, 10 * s, 18 * s, -4 * s)), CHOC, 4 * s)
    if k not in (5, 6, 10):
        gloss(c, -8 * s, -10 * s, 8 * s, 5 * s, 0.6)


NUT = hexc("#d9a066")


def dry_piece(c, k, s):
    if k == 1:  # almond
        paint_shape(c, lambda cc: smooth(cc, [(0, -28 * s), (16 * s, 0), (8 * s, 22 * s), (-8 * s, 22 * s), (-16 * s, 0)], tension=0.9),
                    rgrad(-4 * s, -6 * s, 30 * s, hexc("#e0a16a"), hexc("#b86e36")), hexc("#6e3a16"), 2.5)
        for dx in (-6, 0, 6):
            stroke(c, lambda cc: (cc.move_to(dx * s, -16 * s), cc.line_to(dx * 1.2 * s, 16 * s)), alpha(hexc("#8a4a20"), 0.6), 1.5)
    elif k == 2:  # cashew
        stroke(c, lambda cc: cc.arc(4 * s, 0, 18 * s, 2.2, 2.2 + 3.9), darken(hexc("#f1d7a6"), 0.4), 22 * s)
        stroke(c, lambda cc: cc.arc(4 * s, 0, 18 * s, 2.2, 2.2 + 3.9), hexc("#f1d7a6"), 17 * s)
    elif k == 3:  # pistachio
        paint_shape(c, lambda cc: ellipse(cc, 0, 0, 22 * s, 16 * s), hexc("#efe2c4"), hexc("#9c8a60"), 2.5)
        fill(c, lambda cc: ellipse(cc, 2 * s, 0, 15 * s, 10 * s), rgrad(0, 0, 16 * s, hexc("#a6d65a"), hexc("#6ea63a")))
        fill(c, lambda cc: ellipse(cc, 8 * s, 2 * s, 5 * s, 7 * s), hexc("#a05a8a"))
    elif k == 4:  # raisins
        for dx, dy in ((-10, -4), (10, -6), (0, 10)):
            paint_shape(c, lambda cc: smooth(cc, [((dx - 10) * s, dy * s), (dx * s, (dy - 9) * s), ((dx + 10) * s, dy * s), (dx * s, (dy + 8) * s)]),
                        rgrad((dx - 3) * s, (dy - 3) * s, 12 * s, hexc("#8a4a7a"), hexc("#4a2040")), hexc("#2a1024"), 2)
    elif k == 5:  # walnut half
        paint_shape(c, lambda cc: ellipse(cc, 0, 0, 24 * s, 20 * s), hexc("#c98b4a"), hexc("#6e3a16"), 2.5)
        for dx, dy in ((-10, -6), (10, -6), (-10, 7), (10, 7)):
            fill(c, lambda cc: ellipse(cc, dx * s, dy * s, 8 * s, 6 * s), alpha(hexc("#e3a868"), 0.9))
        stroke(c, lambda cc: (cc.move_to(0, -18 * s), cc.line_to(0, 18 * s)), hexc("#8a4a20"), 2)
    elif k == 6:  # hazelnut
        paint_shape(c, lambda cc: smooth(cc, [(0, -22 * s), (18 * s, 0), (12 * s, 18 * s), (-12 * s, 18 * s), (-18 * s, 0)]),
                    rgrad(-5 * s, -5 * s, 24 * s, hexc("#c07a3a"), hexc("#7a4a1a")), hexc("#4a2a10"), 2.5)
        fill(c, lambda cc: ellipse(cc, 0, 14 * s, 12 * s, 5 * s), hexc("#e8c490"))
    elif k == 7:  # peanuts in their shell
        paint_shape(c, lambda cc: (cc.new_sub_path(), cc.arc(-10 * s, 0, 13 * s, 0, 2 * math.pi), cc.new_sub_path(),
                                   cc.arc(10 * s, 0, 13 * s, 0, 2 * math.pi)), hexc("#e6c38a"), hexc("#8a6a3a"), 2.5)
        fill(c, lambda cc: ellipse(cc, 0, 0, 6 * s, 10 * s), hexc("#e6c38a"))
        for dx in (-14, -6, 6, 14):
            fill(c, lambda cc: ellipse(cc, dx * s, -3 * s, 1.6 * s, 1.6 * s), hexc("#b08a50"))
    elif k == 8:  # dried apricot
        paint_shape(c, lambda cc: smooth(cc, [(-22 * s, -4 * s), (-4 * s, -20 * s), (20 * s, -10 * s), (18 * s, 14 * s), (-6 * s, 20 * s)]),
                    rgrad(-5 * s, -5 * s, 28 * s, hexc("#ffb347"), hexc("#e8731f")), hexc("#8a3a0a"), 2.5)
        stroke(c, lambda cc: (cc.move_to(-10 * s, -2 * s), cc.curve_to(-2 * s, -8 * s, 6 * s, 4 * s, 12 * s, -2 * s)), alpha(hexc("#a8481a"), 0.7), 2)
    else:  # pecan
        paint_shape(c, lambda cc: ellipse(cc, 0, 0, 14 * s, 26 * s), rgrad(-4 * s, -6 * s, 28 * s, hexc("#b06a30"), hexc("#6e3a16")),
                    hexc("#3a1a08"), 2.5)
        for y in (-14, -4, 6, 16):
            stroke(c, lambda cc: (cc.move_to(-10 * s, y * s), cc.curve_to(-4 * s, (y - 4) * s, 4 * s, (y - 4) * s, 10 * s, y * s)),
                   alpha(hexc("#3a1a08"), 0.6), 2)
    gloss(c, -6 * s, -9 * s, 7 * s, 4 * s, 0.55)


def fruit_piece(c, k, s):
    if k == 1:  # strawberry
        fruit.whole(c, "strawberry", 0, 0, 50 * s, 56 * s)
    elif k == 2:  # kiwi slice
        face = lambda cc: ellipse(cc, 0, 0, 26 * s, 26 * s)
        fruit.flesh_face(c, "kiwi", face, 0, 0, 26 * s, 26 * s, "topping")
    elif k == 3:  # orange slice
        face = lambda cc: ellipse(cc, 0, 0, 26 * s, 26 * s)
        fruit.flesh_face(c, "orange", face, 0, 0, 26 * s, 26 * s, "topping")
    elif k == 4:  # mango cubes
        for dx, dy in ((-12, 6), (12, 6), (0, -12)):
            paint_shape(c, lambda cc: rrect(cc, (dx - 11) * s, (dy - 11) * s, 22 * s, 22 * s, 5 * s),
                        rgrad((dx - 4) * s, (dy - 4) * s, 18 * s, hexc("#ffe79a"), hexc("#ffb020")), hexc("#b86a00"), 2)
    elif k == 5:  # blueberries
        for dx, dy in ((-12, 6), (12, 4), (0, -12)):
            paint_shape(c, lambda cc: ellipse(cc, dx * s, dy * s, 13 * s, 13 * s), rgrad((dx - 4) * s, (dy - 4) * s, 16 * s, hexc("#7c8ce8"),
                                                                                        hexc("#3a3aa8")), hexc("#1a1a5a"), 2,
                        highlight=((dx - 5) * s, (dy - 5) * s, 4 * s, 3 * s))
            fill(c, lambda cc: star(cc, dx * s, (dy - 1) * s, 4 * s, 1.5 * s), hexc("#2a2a6a"))
    elif k == 6:  # banana slices
        for dx, dy in ((-12, 4), (12, -4)):
            paint_shape(c, lambda cc: ellipse(cc, dx * s, dy * s, 17 * s, 16 * s), hexc("#fff0a8"), hexc("#c9a83a"), 2.5)
            fill(c, lambda cc: ellipse(cc, dx * s, dy * s, 12 * s, 11 * s), hexc("#fff8d6"))
            for a in range(3):
                aa = a * 2.1
                fill(c, lambda cc: ellipse(cc, (dx + math.cos(aa) * 4) * s, (dy + math.sin(aa) * 4) * s, 1.6 * s, 1.6 * s), hexc("#b08a3a"))
    elif k == 7:  # cherries
        stroke(c, lambda cc: (cc.move_to(-10 * s, 4 * s), cc.curve_to(-8 * s, -16 * s, 2 * s, -26 * s, 8 * s, -30 * s)), hexc("#5a8a2a"), 3 * s)
        stroke(c, lambda cc: (cc.move_to(12 * s, 8 * s), cc.curve_to(12 * s, -12 * s, 10 * s, -24 * s, 8 * s, -30 * s)), hexc("#5a8a2a"), 3 * s)
        fruit.leaf(c, 8 * s, -30 * s, 18 * s, -0.3, hexc("#4f9d3a"))
        for dx, dy in ((-12, 10), (12, 14)):
            paint_shape(c, lambda cc: ellipse(cc, dx * s, dy * s, 14 * s, 13 * s), rgrad((dx - 4) * s, (dy - 4) * s, 16 * s, hexc("#ff5a6a"),
                                                                                        hexc("#c8102e")), hexc("#6a0a1a"), 2,
                        highlight=((dx - 5) * s, (dy - 5) * s, 4 * s, 3 * s))
    elif k == 8:  # raspberry
        for j in range(4):
            for i in range(4 - (j % 2)):
                x = (-14 + i * 9.5 + (j % 2) * 4.5) * s
                y = (-12 + j * 8.5) * s
                paint_shape(c, lambda cc: ellipse(cc, x, y, 6 * s, 6 * s), rgrad(x - 2 * s, y - 2 * s, 7 * s, hexc("#ff7a9a"), hexc("#d0204a")),
                            hexc("#7a0a2a"), 1.5)
    elif k == 9:  # grapes
        for dx, dy in ((-10, -12), (10, -12), (0, -2), (-12, 8), (12, 8), (0, 18)):
            paint_shape(c, lambda cc: ellipse(cc, dx * s, dy * s, 10 * s, 10 * s), rgrad((dx - 3) * s, (dy - 3) * s, 12 * s, hexc("#c8ec7a"),
                                                                                        hexc("#7fb82e")), hexc("#3a6a10"), 2,
                        highlight=((dx - 3) * s, (dy - 4) * s, 3 * s, 2 * s))
    else:  # pineapple chunk
        paint_shape(c, lambda cc: polygon(cc, [(-24 * s, 16 * s), (24 * s, 16 * s), (16 * s, -16 * s), (-16 * s, -16 * s)]),
                    vgrad(-16 * s, 16 * s, hexc("#fff07a"), hexc("#ffd23f")), hexc("#b88a00"), 2.5)
        fill(c, lambda cc: rrect(cc, -17 * s, -17 * s, 34 * s, 6 * s, 3 * s), hexc("#e8a83a"))
        for x in (-10, 0, 10):
            stroke(c, lambda cc: (cc.move_to(x * s, -8 * s), cc.line_to(x * 1.4 * s, 14 * s)), alpha(hexc("#e0b020"), 0.7), 2)


def crop(cv, margin=2):
    """A copy cut to the drawn pixels, so the topping's box is its shape."""
    cv.surface.flush()
    data = cv.surface.get_data()
    st = cv.surface.get_stride()
    xs, ys = [], []
    for y in range(cv.h):
        row = data[y * st:(y * st) + cv.w * 4]
        for x in range(3, len(row), 4):
            if row[x] > 8:
                xs.append(x // 4)
                ys.append(y)
    x0, x1, y0, y1 = max(0, min(xs) - margin), min(cv.w, max(xs) + margin + 1), max(0, min(ys) - margin), min(cv.h, max(ys) + margin + 1)
    out = Canvas(x1 - x0, y1 - y0)
    out.ctx.set_source_surface(cv.surface, -x0, -y0)
    out.ctx.paint()
    return out


def topping(name, draw, k, s=1.0):
    cv = Canvas(120, 120)
    cv.ctx.translate(60, 60)
    draw(cv.ctx, k, s)
    save(crop(cv), name, palette=True)


def thumbnail(name, draw, k, colour):
    w, h = 120, 100
    cv = Canvas(w, h)
    c = cv.ctx
    paint_shape(c, lambda cc: rrect(cc, 4, 4, w - 8, h - 8, 18), vgrad(4, h, WHITE, lighten(colour, 0.65)), darken(colour, 0.25), 3)
    c.save()
    c.translate(w / 2, h / 2 + 2)
    draw(c, k, 1.2)
    c.restore()
    gloss(c, w * 0.4, 16, w * 0.3, 5, 0.6)
    tappable(cv, rim=2.0, glow=2.0)
    save(cv, name, palette=True)


def make():
    for k in range(1, 13):
        topping("Choclet_Use_%d.png" % k, choc_piece, k)
        thumbnail("Choclet_Th_%d.png" % k, choc_piece, k, hexc("#c79a6e"))
    for k in range(1, 10):
        topping("DryFruit_Use_%d.png" % k, dry_piece, k)
        thumbnail("DryFruit_Th_%d.png" % k, dry_piece, k, hexc("#e8c490"))
    for k in range(1, 11):
        topping("Fruit_Use_%d.png" % k, fruit_piece, k)
        thumbnail("Fruit_Th_%d.png" % k, fruit_piece, k, hexc("#ff9fb2"))
