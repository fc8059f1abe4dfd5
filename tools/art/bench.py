"""Step 3, the mixing bench: stove, pan, what goes into it, bottles, pours, eggs, beater.

Layout facts that fix the pictures (design units, y up):
- the pan's contents are drawn at (387, 423) and spin while stirred, so the pan is seen from
  above with a round opening: a 145 px pan round (387, 423) whose picture, placed at
  (313.1, 389.2), is 438 x 358 with its handle out to the lower left;
- the three open eggs at x 313..461 lie inside the pan's 128 px floor;
- the game's switch area is "CloseNormal.png" (90 px) at (526.8, 180.5), but the banner
  (its panel up to design y 172) lies over the lower part of it. So "induction.png" at
  (384, 372.2), 560 x 504, draws a smaller switch (48 px) in the top of that area, at
  (526.8, 199.5): all of it shows above the banner and every bit of it takes the tap;
  "induction_on.png" (110 x 150) at (523.8, 203.5) draws the lit switch over the very same
  spot, with its lamp above;
- each pour stream's picture is sized so that, placed at its position, it starts where the
  tilted bottle's mouth ends up and falls into the pan; the tilted juice glass is the upright
  one turned by 40 degrees about the same centre.
"""

import math

from style import (Canvas, FLAVOURS, PALETTES, hexc, lighten, darken, alpha, vgrad, rgrad, lgrad, fill, stroke,
                   ellipse, rrect, smooth, polygon, paint_shape, gloss, drop_shadow, label, rng, to_local, WHITE,
                   save, tappable)
import desserts
import streams

PAN_C = (386.99469, 423.145966)
PAN_R, PAN_IN = 145, 128
BOTTLE_AT = (510.791351, 596.860596)


def rotated(pt, deg_ccw):
    a = math.radians(deg_ccw)
    return (pt[0] * math.cos(a) - pt[1] * math.sin(a), pt[0] * math.sin(a) + pt[1] * math.cos(a))


def mouth_after_tilt(local_mouth, tilt_ccw, at=BOTTLE_AT):
    dx, dy = rotated(local_mouth, tilt_ccw)
    return (at[0] + dx, at[1] + dy)


# ---------------------------------------------------------------- stove and pan

STOVE_C, STOVE_W, STOVE_H = (384, 372.229584), 560, 504
SWITCH_C = (526.765137, 180.544434)   # the game's switch area (90 px)
SWITCH_DRAWN_C, SWITCH_R = (526.765137, 199.5), 21   # the switch as drawn: above the banner, inside the area


def stove():
    cv = Canvas(STOVE_W, STOVE_H)
    c = cv.ctx
    L = lambda pt: to_local(pt, STOVE_C, (STOVE_W, STOVE_H))
    top_h = 360
    drop_shadow(c, STOVE_W / 2, STOVE_H - 10, STOVE_W / 2 - 10, 16, 0.3)
    # cabinet front with the controls
    paint_shape(c, lambda cc: rrect(cc, 10, top_h - 30, STOVE_W - 20, STOVE_H - top_h + 20, 26),
                vgrad(top_h - 30, STOVE_H, hexc("#ffffff"), hexc("#d9e6ee")), hexc("#7d93a5"), 3)
    # glass top
    paint_shape(c, lambda cc: rrect(cc, 6, 6, STOVE_W - 12, top_h, 30),
                vgrad(6, top_h, hexc("#6b7d96"), hexc("#55657c")), hexc("#34404f"), 3)
    stroke(c, lambda cc: rrect(cc, 14, 14, STOVE_W - 28, top_h - 16, 24), alpha(WHITE, 0.25), 2)
    hx, hy = L(PAN_C)
    for r, a in ((PAN_R + 14, 0.5), (PAN_R - 10, 0.3)):
        stroke(c, lambda cc: ellipse(cc, hx, hy, r, r), alpha(hexc("#ff8a5a"), a), 4)
    # a small second hob at the right
    stroke(c, lambda cc: ellipse(cc, 490, 90, 44, 44), alpha(hexc("#ff8a5a"), 0.35), 3)
    fill(c, lambda cc: polygon(cc, [(20, 20), (120, 20), (40, 120), (20, 120)]), alpha(WHITE, 0.12))
    # controls: a display, dots and the switch where the game puts its touch area
    fill(c, lambda cc: rrect(cc, 60, top_h + 12, 200, 44, 12), hexc("#2f3a46"))
    for i in range(3):
        fill(c, lambda cc: rrect(cc, 78 + i * 60, top_h + 24, 40, 20, 5), alpha(hexc("#7be3ff"), 0.35))
    sx, sy = L(SWITCH_DRAWN_C)
    switch(c, sx, sy, on=False)
    save(cv, "induction.png", palette=True)


def switch(c, sx, sy, on, r=SWITCH_R):
    k = r / 43.0
    paint_shape(c, lambda cc: ellipse(cc, sx, sy, r, r), vgrad(sy - r, sy + r, hexc("#f5f7fa"), hexc("#b9c4ce")), hexc("#5f6b78"), 3)
    # off, the button is a warm orange, so it stands out on the white cabinet as a thing to press
    col = hexc("#ff5a3c") if on else hexc("#ffa53a")
    paint_shape(c, lambda cc: ellipse(cc, sx, sy, 32 * k, 32 * k), rgrad(sx, sy - 10 * k, 40 * k, lighten(col, 0.35), col),
                darken(col, 0.35), 2)
    # the power sign: a ring open at the top, and its bar
    stroke(c, lambda cc: cc.arc(sx, sy + 2 * k, 15 * k, -math.pi / 2 + 0.6, 1.5 * math.pi - 0.6), WHITE, max(3, 5 * k))
    stroke(c, lambda cc: (cc.move_to(sx, sy - 20 * k), cc.line_to(sx, sy - 2 * k)), WHITE, max(3, 5 * k))
    gloss(c, sx - 8 * k, sy - 20 * k, 18 * k, 8 * k, 0.7)


def switch_on():
    w, h = 110, 150
    cv = Canvas(w, h)
    c = cv.ctx
    at = (523.77002, 203.506714)
    sx, sy = to_local(SWITCH_DRAWN_C, at, (w, h))
    fill(c, lambda cc: ellipse(cc, sx, sy, 34, 34), rgrad(sx, sy, 34, hexc("#ffb36b", 0.8), hexc("#ffb36b", 0.0)))
    switch(c, sx, sy, on=True)
    # the lamp above the switch: lit
    lx, ly = sx, 22
    fill(c, lambda cc: ellipse(cc, lx, ly, 22, 22), rgrad(lx, ly, 22, hexc("#fff3a0", 0.9), hexc("#ffb020", 0.0)))
    paint_shape(c, lambda cc: ellipse(cc, lx, ly, 10, 10), hexc("#ffe14d"), hexc("#e07b00"), 2)
    save(cv, "induction_on.png", palette=True)


CONT_C, CONT_W, CONT_H = (313.099609, 389.201691), 438, 358


def pan():
    cv = Canvas(CONT_W, CONT_H)
    c = cv.ctx
    px, py = to_local(PAN_C, CONT_C, (CONT_W, CONT_H))
    # handle out to the lower left
    hand = lambda cc: (cc.move_to(px - PAN_R + 10, py + 16), cc.line_to(40, CONT_H - 40),
                       cc.curve_to(26, CONT_H - 26, 8, CONT_H - 40, 14, CONT_H - 60),
                       cc.line_to(px - PAN_R + 6, py - 18), cc.close_path())
    paint_shape(c, hand, lgrad(0, CONT_H, px, py, hexc("#ff7a93"), hexc("#e0506c")), hexc("#7a2436"), 3)
    fill(c, lambda cc: ellipse(cc, 36, CONT_H - 54, 8, 8), hexc("#7a2436"))
    drop_shadow(c, px + 6, py + 10, PAN_R + 6, PAN_R + 6, 0.45)
    paint_shape(c, lambda cc: ellipse(cc, px, py, PAN_R, PAN_R),
                rgrad(px - 40, py - 40, PAN_R * 1.3, hexc("#ffffff"), hexc("#c9d3dd"), hexc("#8d9aa8")), hexc("#4f5b68"), 3)
    fill(c, lambda cc: ellipse(cc, px, py, PAN_IN + 4, PAN_IN + 4), hexc("#6d7a88"))
    fill(c, lambda cc: ellipse(cc, px + 3, py + 4, PAN_IN, PAN_IN), rgrad(px, py, PAN_IN, hexc("#b8c4cf"), hexc("#98a6b4"), hexc("#7d8a98")))
    for r in (40, 80, 110):
        stroke(c, lambda cc: ellipse(cc, px + 3, py + 4, r, r), alpha(WHITE, 0.12), 2)
    gloss(c, px - 70, py - 90, 40, 14, 0.8, -0.6)
    save(cv, "container.png", palette=True)


def layer(name, centre, r, draw):
    size = int(2 * r + 6)
    cv = Canvas(size, size)
    cx, cy = to_local(PAN_C, centre, (size, size))
    draw(cv.ctx, cx, cy)
    save(cv, name)


def cream_layer():
    layer("white_cream.png", PAN_C, 112, lambda c, x, y: desserts.base_disc(c, "strawberry", x, y, 112, "cream", "cream"))


def juice_layer(fl):
    p = PALETTES[fl]
    # drawn at (383, 418), near the pan's middle: a puddle that does not quite reach the wall
    size = 216
    cv = Canvas(size, size)
    c = cv.ctx
    cx, cy = size / 2, size / 2
    r = rng(fl + "puddle")
    pts = []
    for i in range(14):
        a = 2 * math.pi * i / 14
        rr = 100 * r.uniform(0.86, 1.0)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    puddle = lambda cc: smooth(cc, pts)
    paint_shape(c, puddle, rgrad(cx - 20, cy - 20, 120, alpha(lighten(p.juice, 0.3), 0.95), alpha(p.juice, 0.95)),
                alpha(darken(p.juice, 0.3), 0.8), 2)
    desserts.bits(c, fl, puddle, 0, 0, size, size, 14, "juicebits")
    gloss(c, cx - 40, cy - 45, 30, 12, 0.7, -0.5)
    save(cv, "%s_juice.png" % fl)


def sugar_layer():
    centre = (389.989746, 376.223022)
    w, h = 240, 240
    cv = Canvas(w, h)
    c = cv.ctx
    cx, cy = to_local((388, 425), centre, (w, h))
    r = rng("sugar_layer")
    fill(c, lambda cc: ellipse(cc, cx, cy, 92, 70), rgrad(cx, cy, 92, (1, 1, 1, 0.95), (1, 1, 1, 0.75), (1, 1, 1, 0.0)))
    for _ in range(260):
        a, d = r.uniform(0, 2 * math.pi), math.sqrt(r.uniform(0, 1))
        x, y = cx + math.cos(a) * d * 100, cy + math.sin(a) * d * 76
        rad = r.uniform(1.2, 2.6)
        fill(c, lambda cc: ellipse(cc, x, y, rad, rad), (1, 1, 1, 1))
        stroke(c, lambda cc: ellipse(cc, x, y, rad, rad), (0.78, 0.8, 0.88, 0.8), 0.6)
    save(cv, "suger_use.png", palette=True)


def open_egg():
    w, h = 90, 72
    cv = Canvas(w, h)
    c = cv.ctx
    r = rng("open_egg")
    pts = []
    for i in range(12):
        a = 2 * math.pi * i / 12
        rr = r.uniform(0.85, 1.0)
        pts.append((w / 2 + math.cos(a) * 42 * rr, h / 2 + math.sin(a) * 32 * rr))
    # raw, in a cold mix: the white is clear and runny (the cream shows through it, with
    # a wet shine), the yolk a high round dome; nothing white and crisp as in a frying pan
    paint_shape(c, lambda cc: smooth(cc, pts), rgrad(w / 2, h / 2, 44, hexc("#fffbea", 0.55), hexc("#f3f7ee", 0.35)),
                hexc("#d8d2b8", 0.8), 1.5)
    stroke(c, lambda cc: smooth(cc, [(p[0] * 0.8 + w / 2 * 0.2, p[1] * 0.8 + h / 2 * 0.2) for p in pts]),
           hexc("#ffffff", 0.45), 2)
    gloss(c, w / 2 - 22, h / 2 - 12, 12, 5, 0.8, -0.3)
    fill(c, lambda cc: ellipse(cc, w / 2 + 4, h / 2 + 6, 16, 8), hexc("#c06a00", 0.25))
    paint_shape(c, lambda cc: ellipse(cc, w / 2 + 3, h / 2 + 1, 16, 15), rgrad(w / 2 - 3, h / 2 - 5, 20, hexc("#ffd23a"), hexc("#ff9f0a"),
                                                                          hexc("#e97f00")), hexc("#b85f00"), 2)
    gloss(c, w / 2 - 2, h / 2 - 5, 7, 5, 1.0)
    save(cv, "Open_egg.png", palette=True)


def mix_layer(fl, k):
    layer("%s_3_%d.png" % (fl, k), PAN_C, 126,
          lambda c, x, y: desserts.base_disc(c, fl, x, y, 126, "mix1" if k == 1 else "mix2", "mix%d" % k))


# ---------------------------------------------------------------- bottles

def bottle(c, cx, cy, w, h, body_col, cap_col, label_text, label_col, neck=0.3, shape="bottle"):
    top = cy - h / 2
    nw = w * 0.36
    if shape == "bottle":
        body = lambda cc: (cc.move_to(cx - nw / 2, top + h * 0.06), cc.line_to(cx - nw / 2, top + h * neck * 0.7),
                           cc.curve_to(cx - w / 2, top + h * neck, cx - w / 2, top + h * neck, cx - w / 2, top + h * (neck + 0.12)),
                           cc.line_to(cx - w / 2, cy + h / 2 - 14), cc.curve_to(cx - w / 2, cy + h / 2, cx - w / 2, cy + h / 2, cx - w / 2 + 14, cy + h / 2),
                           cc.line_to(cx + w / 2 - 14, cy + h / 2), cc.curve_to(cx + w / 2, cy + h / 2, cx + w / 2, cy + h / 2, cx + w / 2, cy + h / 2 - 14),
                           cc.line_to(cx + w / 2, top + h * (neck + 0.12)),
                           cc.curve_to(cx + w / 2, top + h * neck, cx + w / 2, top + h * neck, cx + nw / 2, top + h * neck * 0.7),
                           cc.line_to(cx + nw / 2, top + h * 0.06), cc.close_path())
    else:  # carton
        body = lambda cc: polygon(cc, [(cx - w / 2, top + h * 0.22), (cx, top + h * 0.08), (cx + w / 2, top + h * 0.22),
                                       (cx + w / 2, cy + h / 2), (cx - w / 2, cy + h / 2)])
    paint_shape(c, body, lgrad(cx - w / 2, 0, cx + w / 2, 0, lighten(body_col, 0.25), body_col, darken(body_col, 0.15)),
                darken(body_col, 0.5) if body_col[0] + body_col[1] + body_col[2] < 2.7 else hexc("#8aa0b8"), 3)
    if shape == "bottle":
        paint_shape(c, lambda cc: rrect(cc, cx - nw / 2 - 4, top, nw + 8, h * 0.09, 5), vgrad(top, top + h * 0.09, lighten(cap_col, 0.3), cap_col),
                    darken(cap_col, 0.4), 2.5)
    else:
        paint_shape(c, lambda cc: rrect(cc, cx - 10, top, 20, h * 0.1, 4), cap_col, darken(cap_col, 0.4), 2)
    ly = top + h * 0.5
    paint_shape(c, lambda cc: rrect(cc, cx - w / 2 + 6, ly, w - 12, h * 0.3, 10), label_col, darken(label_col, 0.35), 2)
    label(c, label_text, cx, ly + h * 0.15, h * 0.1, darken(label_col, 0.55), WHITE, 2.5, max_w=w - 24)
    stroke(c, lambda cc: (cc.move_to(cx - w * 0.3, top + h * 0.38), cc.line_to(cx - w * 0.3, cy + h / 2 - 12)), alpha(WHITE, 0.55), 6)


# The bottles keep their height (their mouths are where the pours begin) and leave room
# at their sides for the rim and glow that mark a thing to tap.
def cream_bottle():
    w, h = 110, 200
    cv = Canvas(w, h)
    bottle(cv.ctx, w / 2, h / 2, w - 18, h - 4, hexc("#ffffff"), hexc("#6ec6ff"), "cream", hexc("#bfe6ff"))
    tappable(cv)
    save(cv, "cream_bottle.png", palette=True)


def milk_bottle():
    w, h = 110, 230
    cv = Canvas(w, h)
    c = cv.ctx
    bottle(c, w / 2, h / 2, w - 18, h - 4, hexc("#ffffff"), hexc("#4aa8ff"), "milk", hexc("#e0f2ff"), neck=0.25)
    for x, y in ((34, 92), (76, 80), (70, 102)):
        fill(c, lambda cc: ellipse(cc, x, y, 8, 6), alpha(hexc("#3a3a3a"), 0.8))
    tappable(cv)
    save(cv, "milk_bottle.png", palette=True)


def vanilla_bottle():
    w, h = 80, 170
    cv = Canvas(w, h)
    c = cv.ctx
    bottle(c, w / 2, h / 2, w - 18, h - 4, hexc("#9a5a2a"), hexc("#f0d070"), "vanilla", hexc("#fff4d6"), neck=0.35)
    # a vanilla flower on the label
    fx, fy = w / 2, h * 0.87
    for k in range(5):
        a = k * 2 * math.pi / 5
        fill(c, lambda cc: ellipse(cc, fx + math.cos(a) * 7, fy + math.sin(a) * 7, 5, 5), hexc("#fff6c8"))
    fill(c, lambda cc: ellipse(cc, fx, fy, 3, 3), hexc("#ffb020"))
    tappable(cv)
    save(cv, "vanila_bottle.png", palette=True)


def sugar_bottle():
    """A sugar shaker held upside down, its holes at the bottom over the pan."""
    w, h = 110, 170
    cv = Canvas(w, h)
    c = cv.ctx
    body = lambda cc: rrect(cc, 10, 6, w - 20, h - 50, 24)
    paint_shape(c, body, lgrad(0, 0, w, 0, hexc("#ffffff", 0.9), hexc("#eef5fb", 0.85), hexc("#cfdbe6", 0.9)), hexc("#8aa0b8"), 3)
    fill(c, lambda cc: rrect(cc, 16, 12, w - 32, h - 70, 18), alpha(WHITE, 0.9))
    r = rng("shaker")
    for _ in range(70):
        x, y = r.uniform(20, w - 20), r.uniform(16, h - 62)
        fill(c, lambda cc: ellipse(cc, x, y, 1.6, 1.6), hexc("#c9d3dd"))
    paint_shape(c, lambda cc: (cc.move_to(12, h - 46), cc.line_to(w - 12, h - 46), cc.curve_to(w - 12, h - 6, w - 30, h - 4, w / 2, h - 4),
                               cc.curve_to(30, h - 4, 12, h - 6, 12, h - 46), cc.close_path()),
                vgrad(h - 46, h, hexc("#ff9fb2"), hexc("#e0506c")), hexc("#7a2436"), 3)
    for i in range(5):
        fill(c, lambda cc: ellipse(cc, w / 2 - 24 + i * 12, h - 16, 2.8, 2.8), hexc("#5a1a28"))
    label(c, "sugar", w / 2, 60, 22, hexc("#e0506c"), WHITE, 2.5, max_w=w - 30)
    stroke(c, lambda cc: (cc.move_to(24, 24), cc.line_to(24, h - 60)), alpha(WHITE, 0.8), 5)
    tappable(cv)
    save(cv, "suger_bottle.png", palette=True)


GLASS_W, GLASS_H = 120, 200   # picture of the upright glass; the straw takes the top 30 px
GLASS_BODY_DY = 15              # the glass's own middle lies this far below the picture's
GLASS_LIP = (-55, 66)           # its pouring lip, from the picture's middle (y up)


def glass_drawing(c, fl, px, py, tilt_ccw=0.0):
    """The juice glass about the pivot (px, py), the picture's middle; turned by
    `tilt_ccw` degrees, its juice stays level."""
    p = PALETTES[fl]
    w, h = GLASS_W - 10, 162
    a = -math.radians(tilt_ccw)

    def local(cc):
        cc.translate(px, py)
        cc.rotate(a)
        cc.translate(0, GLASS_BODY_DY)

    c.save()
    local(c)
    body = lambda cc: polygon(cc, [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2 - 12, h / 2), (-w / 2 + 12, h / 2)])
    paint_shape(c, body, alpha(hexc("#eaf7ff"), 0.7), hexc("#7fb8d8"), 3)
    c.restore()
    # juice: clipped to the glass, below a level line
    bx = px - math.sin(a) * GLASS_BODY_DY
    by = py + math.cos(a) * GLASS_BODY_DY
    c.save()
    c.save()
    local(c)
    polygon(c, [(-w / 2 + 5, -h / 2 + 4), (w / 2 - 5, -h / 2 + 4), (w / 2 - 16, h / 2 - 5), (-w / 2 + 16, h / 2 - 5)])
    c.restore()
    c.clip()
    level = by - h * 0.18 if tilt_ccw == 0 else by - 2
    fill(c, lambda cc: cc.rectangle(bx - 200, level, 400, 400), vgrad(level, by + h, lighten(p.juice, 0.2), p.juice, darken(p.juice, 0.15)))
    stroke(c, lambda cc: (cc.move_to(bx - 200, level), cc.line_to(bx + 200, level)), lighten(p.juice, 0.45), 5)
    desserts.bits(c, fl, lambda cc: cc.rectangle(bx - 200, level + 6, 400, 400), bx - 60, level + 6, bx + 60, by + h / 2, 10, "glass")
    c.restore()
    c.save()
    local(c)
    stroke(c, lambda cc: (cc.move_to(-w / 2 + 14, -h / 2 + 14), cc.line_to(-w / 2 + 24, h / 2 - 14)), alpha(WHITE, 0.7), 7)
    stroke(c, lambda cc: ellipse(cc, 0, -h / 2, w / 2, 5), hexc("#7fb8d8"), 2.5)
    # a striped straw
    stroke(c, lambda cc: (cc.move_to(14, -h / 2 + 20), cc.line_to(30, -h / 2 - 26)), darken(p.accent, 0.3), 10)
    stroke(c, lambda cc: (cc.move_to(14, -h / 2 + 20), cc.line_to(30, -h / 2 - 26)), WHITE, 6)
    c.restore()


def juice_glass(fl):
    cv = Canvas(GLASS_W, GLASS_H)
    glass_drawing(cv.ctx, fl, GLASS_W / 2, GLASS_H / 2)
    tappable(cv)
    save(cv, "%s_juice_glass.png" % fl)


def juice_glass_tilted(fl):
    """The upright glass turned by 40 degrees about the same middle, as the game turns it
    just before this picture replaces it."""
    s = 230
    cv = Canvas(s, s)
    glass_drawing(cv.ctx, fl, s / 2, s / 2, 40)
    save(cv, "%s_juice_glass1.png" % fl)


# ---------------------------------------------------------------- pours

def stream_frames(name_fmt, n, centre, mouth, land, colour, width, end_width, out_dir=(-30, 6)):
    w = int(2 * max(abs(mouth[0] - centre[0]), abs(land[0] - centre[0])) + 2 * max(width, 30) + 20)
    h = int(2 * max(abs(mouth[1] - centre[1]), abs(land[1] - centre[1])) + 40)
    m = to_local(mouth, centre, (w, h))
    e = to_local(land, centre, (w, h))
    curve = (m, (m[0] + out_dir[0], m[1] + out_dir[1]), (e[0], e[1] - (e[1] - m[1]) * 0.55), e)
    streams.pour_series(name_fmt, n, (w, h), curve, colour, width, end_width)


def pours():
    cream_mouth = mouth_after_tilt((0, 100), 80)
    stream_frames("cream_ani_%d.png", 5, (364.03241, 516.991821), cream_mouth, (372, 446), hexc("#fffaf0"), 22, 16, (-26, 4))
    milk_mouth = mouth_after_tilt((0, 113), 40)
    stream_frames("milk_ani_%d.png", 5, (368.025818, 528.972107), milk_mouth, (380, 450), hexc("#ffffff"), 20, 15, (-22, 8))
    van_mouth = mouth_after_tilt((0, 83), 40)
    stream_frames("vanila_ani_%d.png", 11, (379.007782, 525.977051), van_mouth, (392, 446), hexc("#b7793a"), 10, 8, (-16, 6))
    lip = mouth_after_tilt(GLASS_LIP, 40)
    for fl in FLAVOURS:
        stream_frames(fl + "_juice_ani_%d.png", 11, (407.960205, 498.022949), lip, (398, 440), PALETTES[fl].juice, 18, 14, (-8, 10))
    # sugar: the shaker's holes are 81 px below its middle; it shakes between 566 and 606
    centre = (384.997955, 443.11319)
    w, h = 160, 170
    spout = to_local((389, 566 - 81), centre, (w, h))
    floor = to_local((389, 415), centre, (w, h))
    streams.sugar_series("suger_ani_%d.png", 4, (w, h), spout[1] - 20, floor[1], spout[0], 46)


# ---------------------------------------------------------------- eggs and beater

def egg():
    """An egg to drag, not to tap: it hovers a little over its own shadow, with a wiggle
    on either side, as a thing that can be lifted and carried.  The picture's box (what
    the finger takes) stays 80 x 100; the egg itself is drawn a little smaller in it."""
    w, h = 80, 100
    cv = Canvas(w, h)
    c = cv.ctx
    drop_shadow(c, w / 2, h - 7, 24, 5, 0.45)
    ex, top, bot = w / 2, 6, h - 20
    ew = 30  # half the egg's width
    path = lambda cc: smooth(cc, [(ex, top), (ex + ew, top + (bot - top) * 0.48), (ex + 16, bot), (ex - 16, bot),
                                  (ex - ew, top + (bot - top) * 0.48)], tension=1.1)
    paint_shape(c, path, rgrad(w * 0.4, h * 0.33, h * 0.62, hexc("#fffdf7"), hexc("#f7e9d2"), hexc("#e4cfae")), hexc("#a88c66"), 2.5)
    fill(c, lambda cc: ellipse(cc, 31, 56, 3, 2), alpha(hexc("#c9ad86"), 0.8))
    fill(c, lambda cc: ellipse(cc, 49, 40, 2, 2), alpha(hexc("#c9ad86"), 0.8))
    gloss(c, w * 0.37, h * 0.28, 10, 15, 0.8, -0.3)
    # the wiggle: two short arcs each side, as drawn round a thing that moves
    for side in (-1, 1):
        for k, (r, a) in enumerate(((ew + 6, 0.95), (ew + 11, 0.7))):
            cx, cy = ex, top + (bot - top) * 0.5
            a0, a1 = (-0.45, 0.45) if side > 0 else (math.pi - 0.45, math.pi + 0.45)
            stroke(c, lambda cc: cc.arc(cx, cy, r, a0, a1), alpha(hexc("#8a6a44"), a), 2.6 - k * 0.6)
    save(cv, "egg.png", palette=True)


def cracked_egg():
    w, h = 110, 100
    cv = Canvas(w, h)
    c = cv.ctx
    shell = rgrad(w / 2, 30, 60, hexc("#fffdf7"), hexc("#f7e9d2"), hexc("#e4cfae"))
    zig = [(16, 40), (26, 32), (34, 42), (44, 30), (54, 42), (64, 30), (74, 42), (84, 32), (94, 40)]
    # upper shell, lifted and tilted open
    c.save()
    c.translate(-6, -6)
    c.rotate(-0.12)
    paint_shape(c, lambda cc: (cc.move_to(*zig[0]), cc.curve_to(10, 10, 100, 10, 94, 40), *[cc.line_to(*p) for p in zig[::-1]], cc.close_path()),
                shell, hexc("#a88c66"), 2.5)
    c.restore()
    # yolk and white dripping out
    paint_shape(c, lambda cc: smooth(cc, [(40, 44), (72, 44), (70, 70), (60, 96), (52, 96), (44, 72)]), alpha(hexc("#fffbea"), 0.55), hexc("#d8d2b8"), 1.5)
    paint_shape(c, lambda cc: ellipse(cc, 56, 70, 12, 12), rgrad(52, 66, 14, hexc("#ffe066"), hexc("#ffb020")), hexc("#c06a00"), 2)
    # lower shell
    paint_shape(c, lambda cc: (cc.move_to(*zig[0]), *[cc.line_to(*p) for p in zig[1:]], cc.curve_to(98, 70, 12, 70, 16, 40), cc.close_path()),
                shell, hexc("#a88c66"), 2.5)
    save(cv, "cracked_egg.png", palette=True)


def beater():
    w, h = 130, 260
    cv = Canvas(w, h)
    c = cv.ctx
    metal = hexc("#c9d3dd")
    # whisks
    for dx in (-18, 18):
        for k in range(4):
            ww = 10 + k * 5
            stroke(c, lambda cc: (cc.move_to(w / 2 + dx, 150), cc.curve_to(w / 2 + dx - ww, 200, w / 2 + dx - ww, 250, w / 2 + dx, 254),
                                  cc.curve_to(w / 2 + dx + ww, 250, w / 2 + dx + ww, 200, w / 2 + dx, 150)), hexc("#6a7886"), 4)
            stroke(c, lambda cc: (cc.move_to(w / 2 + dx, 150), cc.curve_to(w / 2 + dx - ww, 200, w / 2 + dx - ww, 250, w / 2 + dx, 254),
                                  cc.curve_to(w / 2 + dx + ww, 250, w / 2 + dx + ww, 200, w / 2 + dx, 150)), metal, 2)
    paint_shape(c, lambda cc: rrect(cc, w / 2 - 30, 120, 60, 34, 8), vgrad(120, 154, hexc("#ffffff"), metal), hexc("#5f6b78"), 2.5)
    # the shaft, the crank wheel and its knob, the top handle
    paint_shape(c, lambda cc: rrect(cc, w / 2 - 6, 20, 12, 110, 5), metal, hexc("#5f6b78"), 2)
    paint_shape(c, lambda cc: ellipse(cc, w / 2 + 22, 80, 36, 36), rgrad(w / 2 + 14, 70, 44, hexc("#ffd56a"), hexc("#ffb020")), hexc("#a05a00"), 3)
    for k in range(6):
        a = k * math.pi / 3
        stroke(c, lambda cc: (cc.move_to(w / 2 + 22, 80), cc.line_to(w / 2 + 22 + math.cos(a) * 28, 80 + math.sin(a) * 28)), hexc("#e09400"), 4)
    fill(c, lambda cc: ellipse(cc, w / 2 + 22, 80, 8, 8), hexc("#a05a00"))
    paint_shape(c, lambda cc: rrect(cc, w / 2 + 48, 70, 14, 30, 6), hexc("#ff7a93"), hexc("#7a2436"), 2)
    paint_shape(c, lambda cc: rrect(cc, w / 2 - 40, 4, 80, 26, 12), vgrad(4, 30, hexc("#ff9fb2"), hexc("#e0506c")), hexc("#7a2436"), 2.5)
    gloss(c, w / 2 - 10, 12, 24, 5, 0.7)
    save(cv, "rotary_egg_beater.png", palette=True)


def make():
    stove()
    switch_on()
    pan()
    cream_layer()
    sugar_layer()
    open_egg()
    for fl in FLAVOURS:
        juice_layer(fl)
        mix_layer(fl, 1)
        mix_layer(fl, 2)
        juice_glass(fl)
        juice_glass_tilted(fl)
    cream_bottle()
    milk_bottle()
    vanilla_bottle()
    sugar_bottle()
    pours()
    egg()
    cracked_egg()
    beater()
