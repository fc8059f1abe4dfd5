"""Steps 6 and 8: the nine bowls, their thumbnails, the spoon, the scoop, the bite.

- a bowl half is 260 x 220, drawn at 1.5 times at (384, 512): 390 x 330 on screen.  Its rim
  sits low (design 441..495), so scoops dropped from 440 up stand in it with their bottoms
  hidden by the front half, and toppings thrown at 400..600 land mostly on the dessert, not
  behind the bowl's wall.  The back half holds the inside of the bowl, the front half the
  outside wall and front lip.
- "Part6_spoon.png" is 260 x 170: the anchor (0.9, 0.9) is the handle's end at (234, 17), and
  the scoop rides 200 px left of and 116 px below it (300 and 174 design units at 1.5 times),
  at (34, 133): the bottom middle of the spoon's cup, so the scoop sits down in it.
- "%s.png", the scoop, is 136 x 112 (three fill the bowl across), anchored at its bottom middle: it sits in the spoon's bowl.
- thumbnails are 120 x 100 (the strip is 1.2 x 100 high); "bowalSelection.png" is 110 px.
- "Eraser.png" is a 110 px bite with a scalloped rim, opaque, so each bite cuts its shape.
"""

import math

from style import (Canvas, FLAVOURS, hexc, lighten, darken, alpha, vgrad, rgrad, lgrad, fill, stroke, ellipse, rrect,
                   smooth, polygon, star, heart, paint_shape, gloss, label, WHITE, save)
import desserts
from buttons import round_button

BW, BH = 260, 220
RIM_Y, RIM_RX, RIM_RY = 139, 118, 22
FOOT_Y = 208


# colour, inside colour, pattern, shape
BOWLS = [
    ("#ff8fb1", "#ffe3ec", "dots", "round"),
    ("#7fd6c2", "#e2fbf4", "stripes", "round"),
    ("#ffd34d", "#fff6d6", "hearts", "cone"),
    ("#7cc4ff", "#e4f3ff", "stars", "round"),
    ("#bfe8ff", "#eaf8ff", "glass", "coupe"),
    ("#c9a0ff", "#f3eaff", "scallop", "round"),
    ("#ffffff", "#f4f4f8", "rainbow", "round"),
    ("#d8924a", "#f7dcb6", "waffle", "cone"),
    ("#ff6b6b", "#ffe6e0", "bigdots", "coupe"),
]


def body_path(shape):
    cx = BW / 2
    if shape == "cone":
        return lambda c: (c.move_to(cx - RIM_RX, RIM_Y), c.line_to(cx - 34, FOOT_Y - 6),
                          c.curve_to(cx - 20, FOOT_Y + 2, cx + 20, FOOT_Y + 2, cx + 34, FOOT_Y - 6),
                          c.line_to(cx + RIM_RX, RIM_Y), c.close_path())
    if shape == "coupe":
        return lambda c: (c.move_to(cx - RIM_RX, RIM_Y), c.curve_to(cx - RIM_RX + 4, RIM_Y + 40, cx - 60, FOOT_Y - 24, cx - 16, FOOT_Y - 20),
                          c.line_to(cx + 16, FOOT_Y - 20), c.curve_to(cx + 60, FOOT_Y - 24, cx + RIM_RX - 4, RIM_Y + 40, cx + RIM_RX, RIM_Y),
                          c.close_path())
    return lambda c: (c.move_to(cx - RIM_RX, RIM_Y), c.curve_to(cx - RIM_RX, RIM_Y + 56, cx - 70, FOOT_Y - 4, cx, FOOT_Y - 4),
                      c.curve_to(cx + 70, FOOT_Y - 4, cx + RIM_RX, RIM_Y + 56, cx + RIM_RX, RIM_Y), c.close_path())


def pattern(c, kind, col):
    cx = BW / 2
    if kind == "dots":
        for j, y in enumerate(range(RIM_Y + 18, FOOT_Y, 20)):
            for x in range(int(cx - 120 + (j % 2) * 12), int(cx + 120), 26):
                fill(c, lambda cc: ellipse(cc, x, y, 5, 4), WHITE)
    elif kind == "bigdots":
        for x, y in ((cx - 70, RIM_Y + 30), (cx, RIM_Y + 44), (cx + 70, RIM_Y + 30), (cx - 34, RIM_Y + 70), (cx + 34, RIM_Y + 70)):
            fill(c, lambda cc: ellipse(cc, x, y, 12, 10), WHITE)
    elif kind == "stripes":
        for k, y in enumerate(range(RIM_Y + 14, FOOT_Y, 16)):
            fill(c, lambda cc: cc.rectangle(0, y, BW, 7), alpha(WHITE, 0.85) if k % 2 == 0 else alpha(darken(col, 0.15), 0.6))
    elif kind == "hearts":
        for j, y in enumerate(range(RIM_Y + 22, FOOT_Y, 24)):
            for x in range(int(cx - 110 + (j % 2) * 18), int(cx + 110), 36):
                fill(c, lambda cc: heart(cc, x, y, 7), hexc("#ff6b8b"))
    elif kind == "stars":
        for j, y in enumerate(range(RIM_Y + 20, FOOT_Y, 24)):
            for x in range(int(cx - 110 + (j % 2) * 18), int(cx + 110), 36):
                fill(c, lambda cc: star(cc, x, y, 8, 3.5), hexc("#fff27a"))
    elif kind == "scallop":
        for x in range(int(cx - 120), int(cx + 130), 24):
            fill(c, lambda cc: cc.arc(x, RIM_Y + 8, 12, 0, math.pi), WHITE)
        for x in range(int(cx - 90), int(cx + 100), 36):
            fill(c, lambda cc: ellipse(cc, x, RIM_Y + 46, 6, 6), alpha(WHITE, 0.8))
    elif kind == "rainbow":
        for k, hc in enumerate(("#ff6b6b", "#ffb347", "#ffe066", "#7cd67c", "#6ec6ff", "#c08bff")):
            fill(c, lambda cc: cc.rectangle(0, RIM_Y + 16 + k * 7, BW, 7), hexc(hc))
    elif kind == "waffle":
        c.set_source_rgba(*darken(col, 0.3))
        c.set_line_width(3)
        for k in range(-12, 14):
            c.move_to(cx + k * 20 - 100, RIM_Y)
            c.line_to(cx + k * 20 + 100, FOOT_Y + 40)
            c.move_to(cx + k * 20 + 100, RIM_Y)
            c.line_to(cx + k * 20 - 100, FOOT_Y + 40)
        c.stroke()


def half_ellipse(c, cx, cy, rx, ry, a0, a1):
    c.save()
    c.translate(cx, cy)
    c.scale(rx, ry)
    c.arc(0, 0, 1, a0, a1)
    c.restore()


def bowl_halves(k):
    col_h, inside_h, kind, shape = BOWLS[k - 1]
    col, inside = hexc(col_h), hexc(inside_h)
    cx = BW / 2
    glass = kind == "glass"
    # back half: the inside of the bowl, seen over the front lip
    back = Canvas(BW, BH)
    c = back.ctx
    paint_shape(c, lambda cc: ellipse(cc, cx, RIM_Y, RIM_RX, RIM_RY), vgrad(RIM_Y - RIM_RY, RIM_Y + RIM_RY, darken(inside, 0.12), inside),
                darken(col, 0.4), 3)
    stroke(c, lambda cc: ellipse(cc, cx, RIM_Y, RIM_RX - 5, RIM_RY - 4), alpha(col, 0.8), 5)
    save(back, "Part_6_bowl_use_%d_1.png" % k, palette=True)

    front = Canvas(BW, BH)
    c = front.ctx
    body = body_path(shape)
    # foot
    if shape in ("coupe", "cone"):
        paint_shape(c, lambda cc: rrect(cc, cx - 16, FOOT_Y - 26, 32, 24, 6), col if not glass else hexc("#dff4ff", 0.8), darken(col, 0.4), 2.5)
    paint_shape(c, lambda cc: ellipse(cc, cx, FOOT_Y, 52, 7), vgrad(FOOT_Y - 8, FOOT_Y + 12, lighten(col, 0.2), darken(col, 0.15)),
                darken(col, 0.4), 2.5)
    fill_col = alpha(col, 0.42) if glass else vgrad(RIM_Y, FOOT_Y, lighten(col, 0.15), col, darken(col, 0.15))
    paint_shape(c, body, fill_col, darken(col, 0.45), 3)
    c.save()
    body(c)
    c.clip()
    pattern(c, kind, col)
    # roundness: a darker side and a highlight
    fill(c, lambda cc: cc.rectangle(0, 0, BW, BH), lgrad(0, 0, BW, 0, alpha(WHITE, 0.0), alpha(WHITE, 0.0), alpha(darken(col, 0.4), 0.3)))
    c.restore()
    # front lip, the lower half of the rim
    stroke(c, lambda cc: half_ellipse(cc, cx, RIM_Y, RIM_RX, RIM_RY, 0, math.pi), darken(col, 0.4), 7)
    stroke(c, lambda cc: half_ellipse(cc, cx, RIM_Y, RIM_RX - 1, RIM_RY - 1, 0.05, math.pi - 0.05),
           lighten(col, 0.45) if not glass else alpha(WHITE, 0.9), 4)
    c.save()
    body(c)
    c.clip()
    gloss(c, cx - 64, RIM_Y + 38, 26, 12, 0.75 if not glass else 0.9, -0.4)
    c.restore()
    save(front, "Part_6_bowl_use_%d_2.png" % k, palette=not glass)
    return back, front


def thumb_tile(c, w, h, colour):
    paint_shape(c, lambda cc: rrect(cc, 4, 4, w - 8, h - 8, 18), vgrad(4, h, WHITE, lighten(colour, 0.6)), darken(colour, 0.3), 3)
    gloss(c, w * 0.4, 16, w * 0.3, 5, 0.6)


def bowl_thumb(k, back, front):
    w, h = 120, 100
    cv = Canvas(w, h)
    c = cv.ctx
    thumb_tile(c, w, h, hexc(BOWLS[k - 1][0]) if k != 7 else hexc("#c08bff"))
    s = 0.42
    c.save()
    c.translate(w / 2 - BW * s / 2, h / 2 - (RIM_Y + 40) * s + 12 - 6)
    c.scale(s, s)
    for part in (back, front):
        c.set_source_surface(part.surface, 0, 0)
        c.paint()
    c.restore()
    save(cv, "Bowal_Th_%d.png" % k, palette=True)


def spoon():
    w, h = 260, 170
    cv = Canvas(w, h)
    c = cv.ctx
    end = (234, 17)      # the anchor (0.9, 0.9): the handle's end, under the finger
    seat = (34, 133)     # where the scoop's bottom middle rides: the bottom of the bowl's hollow
    # the bowl, a deep round cup seen a little from above; its wall is 6 px thick at the bottom
    rim_y, rx, ry = seat[1] - 28, 30, 9
    bottom = seat[1] + 6
    neck = (seat[0] + rx - 4, rim_y - 1)
    ang = math.atan2(end[1] - neck[1], end[0] - neck[0])
    ux, uy = math.cos(ang), math.sin(ang)
    # handle: from inside the cup's rim to under the grip
    hx0, hy0 = neck[0] - ux * 10, neck[1] - uy * 10
    hx1, hy1 = end[0] - ux * 40, end[1] - uy * 40
    # a thin metal shaft, so the two ends are what is seen: the grip to hold, the cup to fill
    stroke(c, lambda cc: (cc.move_to(hx0, hy0), cc.line_to(hx1, hy1)), hexc("#6a7886"), 14)
    stroke(c, lambda cc: (cc.move_to(hx0, hy0), cc.line_to(hx1, hy1)), hexc("#d7e0e8"), 9)
    stroke(c, lambda cc: (cc.move_to(hx0 + 12 * ux, hy0 + 12 * uy - 2), cc.line_to(hx1, hy1 - 2)), alpha(WHITE, 0.85), 3)
    # a chunky coloured grip ending at the anchor, where the finger holds it: finger
    # grooves across it and a round knob with a hanging hole at its very end, so it reads
    # as the place to take the spoon; the knob stays inside the picture
    gx0, gy0 = end[0] - ux * 92, end[1] - uy * 92
    gx1, gy1 = end[0] - ux * 10, end[1] - uy * 10
    # a warm glow round the grip, the hint's gold: this end is the one to touch
    for k, wd in enumerate((46, 40, 35)):
        stroke(c, lambda cc: (cc.move_to(gx0, gy0), cc.line_to(gx1, gy1)), (1.0, 0.78, 0.25, 0.22 + 0.08 * k), wd)
    stroke(c, lambda cc: (cc.move_to(gx0, gy0), cc.line_to(gx1, gy1)), hexc("#b83550"), 30)
    stroke(c, lambda cc: (cc.move_to(gx0, gy0), cc.line_to(gx1, gy1)), hexc("#ff7a93"), 25)
    stroke(c, lambda cc: (cc.move_to(gx0 + 4 * ux, gy0 - 6), cc.line_to(gx1 - 4 * ux, gy1 - 6)), alpha(WHITE, 0.6), 4)
    nx, ny = -uy, ux
    # a finger's pad on the grip where the finger goes, a fingerprint's whorl on it, and
    # grooves between it and the shaft
    px, py = end[0] - ux * 38, end[1] - uy * 38
    c.save()
    c.translate(px, py)
    c.rotate(ang)
    paint_shape(c, lambda cc: ellipse(cc, 0, 0, 17, 9.5), rgrad(-4, -3, 18, hexc("#ffe3ea"), hexc("#ffb3c2")), hexc("#b83550"), 1.5)
    for r in (3.5, 6.5):
        stroke(c, lambda cc: (cc.save(), cc.scale(1.6, 1), cc.arc(0, 0, r, math.pi * 0.15, math.pi * 1.85), cc.restore()),
               hexc("#d45a74", 0.8), 1.4)
    c.restore()
    for k in range(2):
        t = 64 + k * 15
        px, py = end[0] - ux * t, end[1] - uy * t
        stroke(c, lambda cc: (cc.move_to(px + nx * 11, py + ny * 11), cc.line_to(px - nx * 11, py - ny * 11)),
               hexc("#b83550", 0.8), 3)
    kx, ky = end[0] - ux * 3, end[1] - uy * 3
    paint_shape(c, lambda cc: ellipse(cc, kx, ky, 14, 14), rgrad(kx - 4, ky - 4, 16, hexc("#ffb3c2"), hexc("#ff7a93")),
                hexc("#b83550"), 2.5)
    paint_shape(c, lambda cc: ellipse(cc, kx, ky, 4.5, 4.5), hexc("#7a1f33"), hexc("#7a1f33"), 1)
    # the cup: outer wall, then its hollow inside the rim
    cx = seat[0]
    cup = lambda cc: (cc.move_to(cx - rx, rim_y), cc.curve_to(cx - rx, rim_y + 26, cx - 18, bottom, cx, bottom),
                      cc.curve_to(cx + 18, bottom, cx + rx, rim_y + 26, cx + rx, rim_y), cc.close_path())
    paint_shape(c, cup, lgrad(cx - rx, 0, cx + rx, 0, hexc("#aab6c2"), hexc("#ffffff"), hexc("#c9d3dd"), hexc("#7d8a98")),
                hexc("#5f6b78"), 3)
    paint_shape(c, lambda cc: ellipse(cc, cx, rim_y, rx, ry), hexc("#e6edf3"), hexc("#5f6b78"), 3)
    paint_shape(c, lambda cc: ellipse(cc, cx, rim_y, rx - 3.5, ry - 3), vgrad(rim_y - ry, rim_y + ry, hexc("#8d9aa8"), hexc("#dfe6ec")),
                hexc("#5f6b78"), 2)
    gloss(c, cx - 14, rim_y + 16, 6, 10, 0.8, 0.3)
    save(cv, "Part6_spoon.png", palette=True)


def scoop_image(fl):
    w, h = 136, 112
    cv = Canvas(w, h)
    # a margin all round: the smooth outline swells past its points and its frill wobbles
    desserts.scoop(cv.ctx, fl, w / 2, h - 5, w - 14, h - 12, "scoopimg")
    save(cv, "%s.png" % fl)


def bowl_button():
    s = 110
    cv = Canvas(s, s)
    c = cv.ctx

    def icon(cc, cx, cy, r):
        desserts.scoop(cc, "strawberry", cx - 14, cy - 2, 38, 32, "iconA")
        desserts.scoop(cc, "kiwi", cx + 14, cy - 2, 38, 32, "iconB")
        paint_shape(cc, lambda k: (k.move_to(cx - 34, cy - 6), k.line_to(cx + 34, cy - 6),
                                   k.curve_to(cx + 30, cy + 20, cx + 16, cy + 28, cx, cy + 28),
                                   k.curve_to(cx - 16, cy + 28, cx - 30, cy + 20, cx - 34, cy - 6), k.close_path()),
                    hexc("#ff8fb1"), hexc("#b83550"), 2.5)
        for i in range(4):
            fill(cc, lambda k: ellipse(k, cx - 18 + i * 12, cy + 8, 3, 3), WHITE)
    round_button(c, s / 2, s / 2, s / 2, hexc("#6ec6ff"), icon)
    save(cv, "bowalSelection.png", palette=True)


def tap_here():
    """White, so the game's tint colours it; an arrow points right, at the bowl button."""
    w, h = 170, 80
    cv = Canvas(w, h)
    c = cv.ctx
    # The tint colours the white arrow and leaves the dark ink dark, so the words read in
    # every colour of the blink: dark letters with a white rim, inside a dark outline.
    paint_shape(c, lambda cc: polygon(cc, [(4, 14), (116, 14), (116, 3), (166, 40), (116, 77), (116, 66), (4, 66)]),
                (1, 1, 1, 1), hexc("#3a2040"), 3)
    gloss(c, 60, 22, 50, 5, 0.5)
    label(c, "Tap Here", 62, 41, 34, hexc("#3a2040"), WHITE, 3, max_w=110)
    save(cv, "Tap_Here.png", palette=True)


def eraser():
    s = 110
    cv = Canvas(s, s)
    c = cv.ctx
    cx = cy = s / 2
    n = 14
    pts = []
    for i in range(n * 8):
        a = 2 * math.pi * i / (n * 8)
        # each tooth leaves a small round mark on the rim of the bite
        k = (i % 8) / 8.0
        r = 49 + 4 * math.sin(k * math.pi)
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r * 0.94))
    fill(c, lambda cc: smooth(cc, pts, tension=0.9), WHITE)
    # 32-bit: a palette would round its alpha to 254, and every bite would leave a trace behind
    save(cv, "Eraser.png")


def make():
    for k in range(1, 10):
        back, front = bowl_halves(k)
        bowl_thumb(k, back, front)
    spoon()
    for fl in FLAVOURS:
        scoop_image(fl)
    bowl_button()
    tap_here()
    eraser()
