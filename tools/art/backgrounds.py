"""The seven full-screen backgrounds, 768 x 1024 like the design space.

Image row r is design height 1024 - r.  Each kitchen scene puts its counter or table edge
where the screen's objects stand, so they look set down rather than floating.
"""

import math

from style import (Canvas, hexc, lighten, darken, alpha, vgrad, rgrad, lgrad, fill, stroke, ellipse, rrect, smooth, star,
                   drop_shadow, paint_shape, gloss, rng, WHITE, save)
import desserts
import fruit

W, H = 768, 1024


def row(design_y):
    return H - design_y


def sky(ctx, top, bottom):
    fill(ctx, lambda c: c.rectangle(0, 0, W, H), vgrad(0, H, top, bottom))


def cloud(ctx, cx, cy, s, colour=(1, 1, 1, 0.95)):
    def p(c):
        for dx, dy, r in ((-1.0, 0.15, 0.55), (-0.35, -0.25, 0.7), (0.4, -0.1, 0.6), (1.0, 0.2, 0.45),
                          (0.0, 0.25, 0.6)):
            c.new_sub_path()
            c.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
    fill(ctx, p, colour)
    fill(ctx, lambda c: ellipse(c, cx - 0.3 * s, cy - 0.45 * s, 0.35 * s, 0.15 * s), (1, 1, 1, 0.6))


def rays(ctx, cx, cy, n, colour):
    ctx.save()
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n
        ctx.move_to(cx, cy)
        ctx.line_to(cx + 1500 * math.cos(a0), cy + 1500 * math.sin(a0))
        ctx.line_to(cx + 1500 * math.cos(a1), cy + 1500 * math.sin(a1))
        ctx.close_path()
    ctx.set_source(rgrad(cx, cy, 900, colour, alpha(colour, 0)))
    ctx.fill()
    ctx.restore()


def tiled_wall(ctx, y0, y1, base, grout, size=64):
    fill(ctx, lambda c: c.rectangle(0, y0, W, y1 - y0), vgrad(y0, y1, lighten(base, 0.15), base))
    ctx.save()
    ctx.rectangle(0, y0, W, y1 - y0)
    ctx.clip()
    ctx.set_source_rgba(*grout)
    ctx.set_line_width(3)
    y = y0
    while y < y1:
        ctx.move_to(0, y)
        ctx.line_to(W, y)
        y += size
    x = 0
    while x < W:
        ctx.move_to(x, y0)
        ctx.line_to(x, y1)
        x += size
    ctx.stroke()
    # a little shine on every tile
    y = y0
    while y < y1:
        x = 0
        while x < W:
            fill(ctx, lambda c: rrect(c, x + 8, y + 8, size * 0.35, 6, 3), (1, 1, 1, 0.35))
            x += size
        y += size
    ctx.restore()


def wood(ctx, y0, y1, base, seed):
    r = rng(seed)
    fill(ctx, lambda c: c.rectangle(0, y0, W, y1 - y0), vgrad(y0, y1, lighten(base, 0.12), darken(base, 0.12)))
    ctx.save()
    ctx.rectangle(0, y0, W, y1 - y0)
    ctx.clip()
    # planks
    ctx.set_source_rgba(*darken(base, 0.3))
    ctx.set_line_width(3)
    plank = 96
    for i, y in enumerate(range(int(y0) + plank, int(y1), plank)):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
    ctx.stroke()
    # soft grain
    for _ in range(40):
        y = r.uniform(y0, y1)
        x = r.uniform(-100, W)
        ln = r.uniform(80, 260)
        ctx.move_to(x, y)
        ctx.curve_to(x + ln / 3, y - 4, x + 2 * ln / 3, y + 4, x + ln, y)
        ctx.set_source_rgba(*alpha(darken(base, 0.25), 0.35))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.restore()


def counter_edge(ctx, y, top, front, depth=26):
    fill(ctx, lambda c: c.rectangle(0, y - 8, W, 16), lighten(top, 0.3))
    fill(ctx, lambda c: c.rectangle(0, y + 8, W, depth), vgrad(y + 8, y + 8 + depth, front, darken(front, 0.2)))


def window(ctx, x, y, w, h, sky_top, sky_bottom):
    paint_shape(ctx, lambda c: rrect(c, x - 12, y - 12, w + 24, h + 24, 18), hexc("#ffffff"), hexc("#c9b7a8"), 3)
    fill(ctx, lambda c: rrect(c, x, y, w, h, 10), vgrad(y, y + h, sky_top, sky_bottom))
    ctx.save()
    rrect(ctx, x, y, w, h, 10)
    ctx.clip()
    cloud(ctx, x + w * 0.3, y + h * 0.35, w * 0.12)
    cloud(ctx, x + w * 0.75, y + h * 0.6, w * 0.09)
    ctx.restore()
    fill(ctx, lambda c: c.rectangle(x + w / 2 - 5, y, 10, h), hexc("#ffffff"))
    fill(ctx, lambda c: c.rectangle(x, y + h / 2 - 5, w, 10), hexc("#ffffff"))


def bunting(ctx, y, sag, colours, n=9):
    pts = []
    for i in range(n + 1):
        t = i / n
        pts.append((t * W, y + sag * 4 * t * (1 - t)))
    stroke(ctx, lambda c: smooth(c, pts, closed=False), hexc("#8a6a5a"), 3)
    for i in range(n):
        t = (i + 0.5) / n
        x = t * W
        yy = y + sag * 4 * t * (1 - t)
        col = colours[i % len(colours)]
        paint_shape(ctx, lambda c: (c.move_to(x - 28, yy), c.line_to(x + 28, yy), c.line_to(x, yy + 56),
                                    c.close_path()), col, darken(col, 0.3), 2)


def dots(ctx, seed, y0, y1, colours, n, rmin, rmax):
    r = rng(seed)
    for _ in range(n):
        x, y, rad = r.uniform(0, W), r.uniform(y0, y1), r.uniform(rmin, rmax)
        fill(ctx, lambda c: ellipse(c, x, y, rad, rad), r.choice(colours))


def checker_cloth(ctx, y0, y1, a, b, size=64):
    fill(ctx, lambda c: c.rectangle(0, y0, W, y1 - y0), a)
    ctx.save()
    ctx.rectangle(0, y0, W, y1 - y0)
    ctx.clip()
    # gingham: the bands cross, and where they cross the colour doubles
    ctx.set_source_rgba(*alpha(b, 0.45))
    for x in range(0, W, size * 2):
        ctx.rectangle(x, y0, size, y1 - y0)
    ctx.fill()
    ctx.set_source_rgba(*alpha(b, 0.45))
    for y in range(int(y0), int(y1), size * 2):
        ctx.rectangle(0, y, W, size)
    ctx.fill()
    ctx.restore()
    fill(ctx, lambda c: c.rectangle(0, y0, W, y1 - y0), vgrad(y0, y1, (1, 1, 1, 0.25), (0, 0, 0, 0.08)))


# ---------------------------------------------------------------- the scenes

def title_bg():
    cv = Canvas(W, H)
    c = cv.ctx
    sky(c, hexc("#7fd3f7"), hexc("#ffe0ef"))
    rays(c, 384, row(820), 18, (1, 1, 1, 0.22))
    for x, y, s in ((110, 120, 55), (640, 90, 45), (600, 330, 38), (90, 420, 30)):
        cloud(c, x, y, s)
    # rolling hills in flavour colours
    hills = [(hexc("#b7e07a"), 640, 60), (hexc("#8fd16b"), 720, 40), (hexc("#ffd3e1"), 840, 30)]
    for col, y, amp in hills:
        pts = [(-20, H + 20)] + [(x, y + amp * math.sin(x / 120.0 + y)) for x in range(-20, W + 60, 60)] + [(W + 20, H + 20)]
        paint_shape(c, lambda cc: smooth(cc, pts), vgrad(y - amp, H, lighten(col, 0.2), col), darken(col, 0.25), 2)
    # ice-cream cones dotted about the hills, like trees in a storybook
    r = rng("title_bg")
    for x, y, s, col in ((90, 760, 1.0, "#f7a3b7"), (690, 800, 0.85, "#c5e47f"), (250, 900, 0.7, "#ffd56a"),
                         (520, 930, 0.75, "#a0683f"), (400, 700, 0.6, "#ffbf73")):
        cone(c, x, y, s, hexc(col))
    for _ in range(26):
        x, y = r.uniform(10, W - 10), r.uniform(10, 560)
        fill(c, lambda cc: star(cc, x, y, r.uniform(5, 10), 3), (1, 1, 1, 0.8))
    sundae(c, 250, row(300))
    save(cv, "MN_BG_Ipad.png")


def sundae(c, cx, base):
    """A tall sundae of all five flavours, between the title and the hills (not a button:
    the play button stands to its right)."""
    drop_shadow(c, cx, base + 6, 120, 16, 0.3)
    top = base - 190
    paint_shape(c, lambda cc: ellipse(cc, cx, base - 8, 80, 14), vgrad(base - 20, base + 6, hexc("#f2fbff"), hexc("#bfe3f5")),
                hexc("#7fb8d8"), 3)
    paint_shape(c, lambda cc: rrect(cc, cx - 14, base - 70, 28, 64, 8), lgrad(cx - 14, 0, cx + 14, 0, hexc("#e8f7ff"), WHITE, hexc("#bfe3f5")),
                hexc("#7fb8d8"), 3)
    for fl, dx, dy, s in (("mango", -64, 0, 1.0), ("kiwi", 64, 0, 1.0), ("strawberry", 0, 10, 1.05),
                          ("orange", -36, -78, 0.95), ("chocolate", 38, -80, 0.95), ("strawberry", 0, -150, 0.9)):
        desserts.scoop(c, fl, cx + dx, top + 40 + dy, 120 * s, 100 * s, "title" + fl + str(dy))
    glass = lambda cc: (cc.move_to(cx - 130, top + 20), cc.line_to(cx + 130, top + 20),
                        cc.curve_to(cx + 124, top + 120, cx + 60, base - 70, cx, base - 70),
                        cc.curve_to(cx - 60, base - 70, cx - 124, top + 120, cx - 130, top + 20), cc.close_path())
    paint_shape(c, glass, lgrad(cx - 130, 0, cx + 130, 0, hexc("#dff4ff", 0.75), hexc("#ffffff", 0.6), hexc("#bfe3f5", 0.8)),
                hexc("#7fb8d8"), 3)
    for k, col in enumerate(("#ff9fb2", "#ffd56a", "#b7dc6b")):
        y = top + 50 + k * 26
        fill(c, lambda cc: rrect(cc, cx - 112 + k * 10, y, 224 - k * 20, 16, 8), alpha(hexc(col), 0.85))
    stroke(c, lambda cc: (cc.move_to(cx - 104, top + 36), cc.curve_to(cx - 98, top + 90, cx - 70, base - 96, cx - 40, base - 80)),
           alpha(WHITE, 0.85), 7)
    stroke(c, lambda cc: ellipse(cc, cx, top + 20, 130, 12), hexc("#7fb8d8"), 3)
    # wafer, cherry
    c.save()
    c.translate(cx + 70, top - 120)
    c.rotate(0.5)
    paint_shape(c, lambda cc: rrect(cc, -12, -50, 24, 100, 6), hexc("#e8b86a"), hexc("#9a6a2a"), 2.5)
    for y in range(-44, 50, 12):
        stroke(c, lambda cc: (cc.move_to(-10, y), cc.line_to(10, y + 6)), hexc("#c48a3a"), 2)
    c.restore()
    paint_shape(c, lambda cc: ellipse(cc, cx + 4, top - 200, 18, 17), rgrad(cx - 2, top - 206, 20, hexc("#ff5a6a"), hexc("#c8102e")),
                hexc("#6a0a1a"), 2.5, highlight=(cx - 3, top - 207, 6, 4))
    stroke(c, lambda cc: (cc.move_to(cx + 6, top - 216), cc.curve_to(cx + 10, top - 236, cx + 24, top - 246, cx + 36, top - 248)),
           hexc("#5a3a1a"), 3.5)


def cone(c, x, y, s, col):
    tri = lambda cc: (cc.move_to(x - 30 * s, y - 10 * s), cc.line_to(x + 30 * s, y - 10 * s),
                      cc.line_to(x, y + 70 * s), cc.close_path())
    paint_shape(c, tri, hexc("#e8a956"), hexc("#a8642a"), 2.5)
    c.save()
    tri(c)
    c.clip()
    c.set_source_rgba(*hexc("#c47f3a"))
    c.set_line_width(2)
    for k in range(-2, 3):
        c.move_to(x + k * 14 * s - 20 * s, y - 6 * s)
        c.line_to(x + k * 14 * s + 14 * s, y + 40 * s)
    c.stroke()
    c.restore()
    paint_shape(c, lambda cc: ellipse(cc, x, y - 30 * s, 36 * s, 32 * s), col, darken(col, 0.35), 2.5,
                highlight=(x - 12 * s, y - 42 * s, 12 * s, 8 * s))


def level_bg():
    cv = Canvas(W, H)
    c = cv.ctx
    sky(c, hexc("#ffe6f0"), hexc("#e2f6ff"))
    c.save()
    c.set_source_rgba(1, 1, 1, 0.45)
    for k in range(-20, 30):
        x = k * 70
        c.move_to(x, 0)
        c.line_to(x + 30, 0)
        c.line_to(x + 30 - H * 0.6, H)
        c.line_to(x - H * 0.6, H)
        c.close_path()
    c.fill()
    c.restore()
    dots(c, "level_dots", 0, H, [hexc("#ffb3c9", 0.5), hexc("#ffe08a", 0.5), hexc("#b8e986", 0.5),
                                 hexc("#9fd8ff", 0.5)], 60, 6, 16)
    # an awning along the top, the sweet shop's front
    for i in range(12):
        col = hexc("#ff7a93") if i % 2 == 0 else hexc("#ffffff")
        x = i * 64
        paint_shape(c, lambda cc: (cc.move_to(x, 0), cc.line_to(x + 64, 0), cc.line_to(x + 64, 50),
                                   cc.arc(x + 32, 50, 32, 0, math.pi), cc.close_path()), col, hexc("#d9607d"), 1.5)
    save(cv, "Level_BG.png")


def kitchen(name, wall, grout, counter_y, wood_col, extra=None):
    cv = Canvas(W, H)
    c = cv.ctx
    top = row(counter_y)
    tiled_wall(c, 0, top, wall, grout)
    if extra:
        extra(c, top)
    wood(c, top, H, wood_col, name)
    counter_edge(c, top, wood_col, darken(wood_col, 0.1))
    fill(c, lambda cc: cc.rectangle(0, top + 34, W, 40), vgrad(top + 34, top + 74, (0, 0, 0, 0.12), (0, 0, 0, 0)))
    save(cv, name)


def shelf_with_jars(c, top):
    window(c, 90, 90, 240, 200, hexc("#8fd8ff"), hexc("#e8f8ff"))
    fill(c, lambda cc: rrect(cc, 440, 250, 280, 16, 6), hexc("#c98b55"))
    for i, col in enumerate(("#ff9fb2", "#ffd56a", "#b7dc6b", "#c79a6e")):
        x = 460 + i * 66
        paint_shape(c, lambda cc: rrect(cc, x, 170, 50, 80, 12), alpha(hexc(col), 0.9), hexc("#8a6a5a"), 2)
        fill(c, lambda cc: rrect(cc, x - 3, 160, 56, 16, 6), hexc("#e06a5a"))
        gloss(c, x + 16, 195, 8, 18, 0.6)


def pans_on_wall(c, top):
    """A rail of little pans and a ladle, hanging by their handles."""
    fill(c, lambda cc: rrect(cc, 80, 110, 608, 12, 6), hexc("#9c7b64"))
    for i, (x, r) in enumerate(((160, 46), (300, 36), (470, 50), (610, 34))):
        col = (hexc("#ffb3c9"), hexc("#9fd8ff"), hexc("#ffe08a"), hexc("#b8e986"))[i]
        stroke(c, lambda cc: cc.arc(x, 128, 9, math.pi, 2 * math.pi), hexc("#7d6a5e"), 4)
        paint_shape(c, lambda cc: rrect(cc, x - 7, 126, 14, 70, 6), darken(col, 0.25), darken(col, 0.5), 2)
        cy = 196 + r
        paint_shape(c, lambda cc: ellipse(cc, x, cy, r, r), rgrad(x - r * 0.3, cy - r * 0.3, r * 1.2, lighten(col, 0.3), col,
                                                                    darken(col, 0.1)), darken(col, 0.4), 3)
        fill(c, lambda cc: ellipse(cc, x + 2, cy + 3, r * 0.72, r * 0.72), alpha(darken(col, 0.15), 0.6))
        gloss(c, x - r * 0.35, cy - r * 0.35, r * 0.3, r * 0.18, 0.7, -0.5)


def juice_bg_extra(c, top):
    """A window and a shelf with the fruits the juicer presses. The freezing step shows
    this wall behind its fridge (design x 78..690, its corners rounded by 50), so both
    stay well inside the fridge's outline and nothing of them peeks out beside it."""
    window(c, 462, 80, 210, 220, hexc("#ffd6a5"), hexc("#fff3e0"))
    fill(c, lambda cc: rrect(cc, 100, 250, 326, 16, 6), hexc("#c98b55"))
    fill(c, lambda cc: cc.rectangle(108, 266, 310, 8), alpha(hexc("#7a4a2a"), 0.25))
    for i, fl in enumerate(("strawberry", "orange", "kiwi", "mango")):
        fruit.emblem(c, fl, 142 + i * 80, 212, 70)


def table_bg(name, wall, stripe, cloth_a, cloth_b, table_y, extra=None):
    cv = Canvas(W, H)
    c = cv.ctx
    top = row(table_y)
    fill(c, lambda cc: cc.rectangle(0, 0, W, top), vgrad(0, top, lighten(wall, 0.25), wall))
    c.save()
    c.set_source_rgba(*alpha(stripe, 0.35))
    for x in range(0, W, 96):
        c.rectangle(x, 0, 48, top)
    c.fill()
    c.restore()
    if extra:
        extra(c, top)
    checker_cloth(c, top, H, cloth_a, cloth_b)
    fill(c, lambda cc: cc.rectangle(0, top - 6, W, 12), lighten(cloth_a, 0.4))
    save(cv, name)


def party_extra(c, top):
    bunting(c, 40, 70, [hexc("#ff7a93"), hexc("#ffd56a"), hexc("#7cbf2c"), hexc("#6ec6ff"), hexc("#c08bff")])
    bunting(c, 150, 50, [hexc("#ffb347"), hexc("#ff9fb2"), hexc("#9fd8ff")], n=7)
    for x, y, col in ((70, 300, "#ff9fb2"), (700, 280, "#9fd8ff"), (630, 330, "#ffd56a")):
        balloon(c, x, y, hexc(col))


def balloon(c, x, y, col):
    stroke(c, lambda cc: (cc.move_to(x, y + 52), cc.curve_to(x - 10, y + 90, x + 12, y + 120, x, y + 160)),
           hexc("#8a6a5a"), 2)
    paint_shape(c, lambda cc: ellipse(cc, x, y, 40, 50), col, darken(col, 0.3), 2.5,
                highlight=(x - 14, y - 18, 12, 16))


def picnic_extra(c, top):
    rays(c, 384, -100, 16, (1, 1, 1, 0.25))
    for x, y, s in ((120, 140, 40), (600, 110, 50), (420, 300, 30)):
        cloud(c, x, y, s)
    r = rng("confetti")
    for _ in range(70):
        x, y = r.uniform(0, W), r.uniform(0, top - 10)
        col = r.choice([hexc("#ff7a93"), hexc("#ffd56a"), hexc("#7cbf2c"), hexc("#6ec6ff"), hexc("#c08bff")])
        a = r.uniform(0, math.pi)
        c.save()
        c.translate(x, y)
        c.rotate(a)
        fill(c, lambda cc: rrect(cc, -7, -3, 14, 6, 2), col)
        c.restore()


def make():
    title_bg()
    level_bg()
    # step 1 and 3: the plate (bottom 260) and stove stand on the counter, whose back edge
    # runs at design height 660, above the fruit's top
    kitchen("PA_BG_1.png", hexc("#dff3ff"), hexc("#b9dced"), 668, hexc("#e0a86a"), shelf_with_jars)
    # step 2 and 5: the juicer stands on a counter whose edge sits behind its middle
    kitchen("PA_BG_2.png", hexc("#fff0d9"), hexc("#f0d6b0"), 600, hexc("#d89a64"), juice_bg_extra)
    # step 4 and 6: a table; the mould and bowl stand on the cloth
    table_bg("PA_BG_4.png", hexc("#fde2ff"), hexc("#ffffff"), hexc("#ffffff"), hexc("#ff9fb2"), 700, pans_on_wall)
    table_bg("PA_BG_7.png", hexc("#e9f7ff"), hexc("#ffffff"), hexc("#ffffff"), hexc("#6ec6ff"), 600, party_extra)
    table_bg("PA_BG_8.png", hexc("#bfe9ff"), hexc("#ffffff"), hexc("#fffaf0"), hexc("#ffd56a"), 560, picnic_extra)
