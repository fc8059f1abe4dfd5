"""Steps 4 and 5: the mould, its filling, the jug of cooked base, its pour, the fridge.

- "Part4_bowl.png" is 300 x 270: a glass coupe whose cavity bottom lies 100 px above the
  picture's bottom (the thick glass floor, stem and foot fill those 100 px), so the filling,
  anchored at its bottom middle at (150, 100) of the mould, stands on the cavity floor.
- "%s_4.png" is 260 x 124 and follows the cavity's walls; scaled to (0.5, 0) it starts as a
  thin line on the floor and rises, and step 6's (0.935, 0.48) leaves a shallow rest.
- "%s_4_container.png" is 260 x 240 at (545.7, 596.9) with its spout at the left edge 40 px
  below the top: tilted by 20 degrees the spout comes to (400.0, 628.9), where the stream's
  top starts.
- "%s_ani_4_%d.png" is 120 x 450 at (396, 407.2): from the spout down to the cavity floor at
  205, meeting the base as it rises.
- the fridge halves are 620 x 940 at (384, 512): the front half's shelf rail (design 404..458)
  hides the mould's foot at (389, 418..444) and the foot of its stem; the timer window sits
  where the red countdown is written, round (381, 738).
"""

import math

from style import (Canvas, FLAVOURS, PALETTES, hexc, lighten, darken, alpha, vgrad, rgrad, lgrad, fill, stroke,
                   ellipse, rrect, smooth, polygon, paint_shape, gloss, star, rng, WHITE, save, tappable)
import desserts
import streams

MW, MH = 300, 270
CAVITY_FLOOR = MH - 100       # row of the cavity's floor
RIM_ROW = 36
FILL_W, FILL_H = 260, 124
FILL_TOP = CAVITY_FLOOR - FILL_H


def cavity_half_width(row):
    t = max(0.0, min(1.0, (CAVITY_FLOOR - row) / float(CAVITY_FLOOR - RIM_ROW)))
    return 92 + 36 * (t ** 0.7)


def cavity_path(c, inset=0.0, top=RIM_ROW, dx=0.0):
    cx = MW / 2 + dx
    rows = [top + (CAVITY_FLOOR - top) * i / 12.0 for i in range(13)]
    right = [(cx + cavity_half_width(r) - inset, r) for r in rows]
    left = [(cx - cavity_half_width(r) + inset, r) for r in rows[::-1]]
    c.move_to(*right[0])
    for p in right[1:-1]:
        c.line_to(*p)
    c.curve_to(right[-1][0], right[-1][1] + 6, right[-1][0] - 20, CAVITY_FLOOR + 2, cx, CAVITY_FLOOR + 2)
    c.curve_to(left[0][0] + 20, CAVITY_FLOOR + 2, left[0][0], left[0][1] + 6, *left[1])
    for p in left[2:]:
        c.line_to(*p)
    c.close_path()


def mould():
    cv = Canvas(MW, MH)
    c = cv.ctx
    edge = hexc("#7fb8d8")
    cx = MW / 2
    # foot and stem
    paint_shape(c, lambda cc: ellipse(cc, cx, MH - 16, 112, 13), vgrad(MH - 30, MH, hexc("#f2fbff", 0.9), hexc("#bfe3f5", 0.9)), edge, 2.5)
    paint_shape(c, lambda cc: (cc.move_to(cx - 26, CAVITY_FLOOR + 24), cc.curve_to(cx - 12, MH - 60, cx - 14, MH - 30, cx - 40, MH - 18),
                               cc.line_to(cx + 40, MH - 18), cc.curve_to(cx + 14, MH - 30, cx + 12, MH - 60, cx + 26, CAVITY_FLOOR + 24),
                               cc.close_path()), lgrad(cx - 30, 0, cx + 30, 0, hexc("#e8f7ff", 0.9), hexc("#ffffff", 0.95),
                                                      hexc("#bfe3f5", 0.9)), edge, 2.5)
    # the bowl of the coupe: outer wall, thick floor
    outer = lambda cc: (cc.move_to(cx - 144, RIM_ROW), cc.curve_to(cx - 142, RIM_ROW + 80, cx - 120, CAVITY_FLOOR + 26, cx - 40, CAVITY_FLOOR + 30),
                        cc.line_to(cx + 40, CAVITY_FLOOR + 30),
                        cc.curve_to(cx + 120, CAVITY_FLOOR + 26, cx + 142, RIM_ROW + 80, cx + 144, RIM_ROW), cc.close_path())
    paint_shape(c, outer, lgrad(0, 0, MW, 0, hexc("#cdeeff", 0.85), hexc("#f4fbff", 0.75), hexc("#b6def2", 0.85)), edge, 3)
    fill(c, lambda cc: cavity_path(cc), vgrad(RIM_ROW, CAVITY_FLOOR, hexc("#eef9ff", 0.9), hexc("#cfeaf8", 0.9)))
    stroke(c, lambda cc: cavity_path(cc), alpha(edge, 0.7), 2)
    # rim
    paint_shape(c, lambda cc: ellipse(cc, cx, RIM_ROW, 144, 20), alpha(WHITE, 0.0), edge, 2.5)
    stroke(c, lambda cc: ellipse(cc, cx, RIM_ROW, 138, 16), alpha(WHITE, 0.9), 4)
    # glints
    stroke(c, lambda cc: (cc.move_to(cx - 126, RIM_ROW + 26), cc.curve_to(cx - 124, RIM_ROW + 80, cx - 108, CAVITY_FLOOR, cx - 70, CAVITY_FLOOR + 16)),
           alpha(WHITE, 0.85), 6)
    stroke(c, lambda cc: (cc.move_to(cx + 120, RIM_ROW + 34), cc.curve_to(cx + 120, RIM_ROW + 60, cx + 114, RIM_ROW + 90, cx + 106, RIM_ROW + 110)),
           alpha(WHITE, 0.7), 4)
    save(cv, "Part4_bowl.png")


def filling(fl):
    p = PALETTES[fl]
    cv = Canvas(FILL_W, FILL_H)
    c = cv.ctx
    dx = -(MW - FILL_W) / 2.0
    c.save()
    c.translate(0, -FILL_TOP)
    # the base follows the cavity; its top is a soft creamy wave
    top = FILL_TOP + 8
    shape = lambda cc: cavity_path(cc, 3, top, dx)
    c.save()
    shape(c)
    c.clip()
    fill(c, lambda cc: cc.rectangle(0, FILL_TOP, FILL_W, FILL_H + 10),
         vgrad(top, CAVITY_FLOOR, lighten(p.base, 0.25), p.base, darken(p.base, 0.12)))
    desserts.bits(c, fl, shape, 0, top + 10, FILL_W, CAVITY_FLOOR, 30, "fill")
    # set hard against the cold glass: a pale frosted skin along the walls and the floor
    c.save()
    c.set_line_width(14)
    shape(c)
    c.set_source_rgba(0.93, 0.98, 1.0, 0.45)
    c.stroke()
    c.set_line_width(6)
    shape(c)
    c.set_source_rgba(1, 1, 1, 0.5)
    c.stroke()
    c.restore()
    # the glass wall in front: one long glint
    stroke(c, lambda cc: (cc.move_to(38, top + 20), cc.curve_to(40, top + 60, 52, CAVITY_FLOOR - 20, 70, CAVITY_FLOOR - 6)),
           alpha(WHITE, 0.6), 6)
    c.restore()
    # The same picture stands in the mould after the freezer, so the top is set firm: a low
    # dome with the marks of a scraper rather than a liquid wave, dusted with frost, with
    # ice crystals along the glass
    wave = []
    hw = cavity_half_width(top) - 3
    for i in range(9):
        x = FILL_W / 2 - hw + i * 2 * hw / 8
        wave.append((x, top + (1.5 if i % 2 else -1.5) - 3 * math.sin(math.pi * i / 8)))
    surf = lambda cc: (smooth(cc, wave + [(FILL_W / 2 + hw - 8, top + 10), (FILL_W / 2, top + 14), (FILL_W / 2 - hw + 8, top + 10)], tension=0.8))
    paint_shape(c, surf, vgrad(top - 6, top + 14, lighten(p.base, 0.55), lighten(p.base, 0.3)), darken(p.base, 0.2), 1.5)
    fill(c, surf, vgrad(top - 6, top + 14, hexc("#ffffff", 0.55), hexc("#e6f6ff", 0.2)))
    for k in (-0.45, 0.0, 0.45):
        stroke(c, lambda cc: (cc.move_to(FILL_W / 2 + k * hw - 22, top + 4), cc.curve_to(FILL_W / 2 + k * hw - 8, top + 1,
                                                                                      FILL_W / 2 + k * hw + 8, top + 7,
                                                                                      FILL_W / 2 + k * hw + 22, top + 4)),
               alpha(darken(p.base, 0.1), 0.45), 1.5)
    r = rng(fl + "frost")
    c.save()
    shape(c)
    c.clip()
    for _ in range(26):
        # frost crystals, thickest near the cold glass at both sides
        side = r.choice((-1, 1))
        y = r.uniform(top + 4, CAVITY_FLOOR - 6)
        x = FILL_W / 2 + side * (cavity_half_width(y) - 3 - abs(r.gauss(0, 8)))
        s = r.uniform(1.5, 3.5)
        stroke(c, lambda cc: (cc.move_to(x - s, y), cc.line_to(x + s, y), cc.move_to(x, y - s), cc.line_to(x, y + s)),
               hexc("#ffffff", 0.9), 1.2)
    c.restore()
    for _ in range(14):
        x = r.uniform(FILL_W / 2 - hw + 12, FILL_W / 2 + hw - 12)
        y = top + r.uniform(-1, 8)
        fill(c, lambda cc: ellipse(cc, x, y, 1.6, 1.6), hexc("#ffffff", 0.95))
    gloss(c, FILL_W / 2 - 40, top + 2, 50, 4, 0.7)
    c.restore()
    save(cv, "%s_4.png" % fl)


JUG_W, JUG_H = 260, 240
JUG_AT = (545.734, 596.861)   # where step 4 stands the jug, and turns it about its middle
JUG_TILT = 20                 # degrees counter-clockwise, towards the mould
JUG_LIP = (4, 40)             # the spout's tip, in the jug's pixels


def jug_spout_design():
    """Where the spout's tip comes to once the jug is tilted, in design units."""
    x, y = JUG_LIP[0] - JUG_W / 2, JUG_H / 2 - JUG_LIP[1]
    a = math.radians(JUG_TILT)
    return (JUG_AT[0] + x * math.cos(a) - y * math.sin(a), JUG_AT[1] + x * math.sin(a) + y * math.cos(a))


def jug(fl):
    p = PALETTES[fl]
    cv = Canvas(JUG_W, JUG_H)
    c = cv.ctx
    body = lambda cc: (cc.move_to(14, 38), cc.line_to(206, 38), cc.curve_to(214, 120, 216, 200, 196, 230),
                       cc.line_to(40, 230), cc.curve_to(22, 200, 26, 120, 28, 56), cc.curve_to(20, 50, 4, 44, *JUG_LIP),
                       cc.close_path())
    # handle
    stroke(c, lambda cc: (cc.move_to(204, 70), cc.curve_to(254, 66, 254, 170, 204, 176)), darken(p.accent, 0.45), 24)
    stroke(c, lambda cc: (cc.move_to(204, 70), cc.curve_to(254, 66, 254, 170, 204, 176)), p.accent, 17)
    paint_shape(c, body, vgrad(38, 230, hexc("#f4fbff", 0.95), hexc("#d6ecf8", 0.95)), hexc("#7fb8d8"), 3)
    # the base inside shows through the glass
    c.save()
    body(c)
    c.clip()
    fill(c, lambda cc: cc.rectangle(0, 70, JUG_W, JUG_H), vgrad(70, 230, lighten(p.base, 0.2), p.base, darken(p.base, 0.1)))
    desserts.bits(c, fl, lambda cc: cc.rectangle(20, 80, 190, 150), 20, 80, 210, 225, 24, "jug")
    fill(c, lambda cc: ellipse(cc, 112, 70, 92, 10), lighten(p.base, 0.35))
    stroke(c, lambda cc: (cc.move_to(40, 90), cc.curve_to(38, 140, 42, 190, 52, 218)), alpha(WHITE, 0.6), 7)
    c.restore()
    stroke(c, lambda cc: ellipse(cc, 110, 38, 96, 8), hexc("#7fb8d8"), 3)
    for y in (120, 160, 200):
        stroke(c, lambda cc: (cc.move_to(170, y), cc.line_to(196, y)), alpha(hexc("#5f8fb0"), 0.7), 3)
    tappable(cv)
    save(cv, "%s_4_container.png" % fl)


def pour4(fl):
    p = PALETTES[fl]
    w, h = 120, 450
    cx, cy = 396.0, 407.17218
    top = cy + h / 2
    to_px = lambda x, y: (x - (cx - w / 2), top - y)
    # the jug's lip, where the stream leaves it, once the jug is tilted to pour
    sx, sy = jug_spout_design()
    spout = to_px(sx, sy - 1.5)
    floor = to_px(392, 212)
    curve = (spout, (spout[0] - 9, spout[1] + 22), (floor[0] + 2, floor[1] - 120), floor)
    # the base rises while the stream runs (0.5 s to 1.7 s after the tap, as the frames do):
    # each frame's stream stops at the surface it has reached by the middle of that frame
    floor_y = 240.429657 - MH / 2 + 100
    rise = FILL_H - 8
    surface = lambda k: top - (floor_y + rise * (k - 0.5) / 6.0)
    streams.pour_series(fl + "_ani_4_%d.png", 6, (w, h), curve, p.base, 22, 16, surface=surface)


# ---------------------------------------------------------------- fridge

FW, FH = 620, 940
FX0, FY_TOP = 384 - FW / 2, 512 + FH / 2


def frow(y):
    return FY_TOP - y


def fcol(x):
    return x - FX0


def fridge_back():
    cv = Canvas(FW, FH)
    c = cv.ctx
    paint_shape(c, lambda cc: rrect(cc, 4, 4, FW - 8, FH - 8, 50), vgrad(0, FH, hexc("#ffffff"), hexc("#cfeef8")), hexc("#6fa8c4"), 4)
    ix0, ix1, iy0, iy1 = 44, FW - 44, 44, FH - 44
    fill(c, lambda cc: rrect(cc, ix0, iy0, ix1 - ix0, iy1 - iy0, 30),
         rgrad(FW / 2, FH * 0.45, FH * 0.65, hexc("#f4fdff"), hexc("#cfefff"), hexc("#a9dcf2")))
    # back-wall ribs
    for x in range(ix0 + 40, ix1 - 20, 60):
        stroke(c, lambda cc: (cc.move_to(x, iy0 + 30), cc.line_to(x, iy1 - 30)), alpha(WHITE, 0.5), 3)
    # the timer window, where the countdown is written
    tx, ty = fcol(381), frow(738)
    paint_shape(c, lambda cc: rrect(cc, tx - 90, ty - 34, 180, 68, 18), vgrad(ty - 34, ty + 34, hexc("#fffef5"), hexc("#fff2c8")),
                hexc("#e0506c"), 3)
    stroke(c, lambda cc: rrect(cc, tx - 82, ty - 26, 164, 52, 12), alpha(hexc("#e0506c"), 0.4), 2)
    for i, dx in enumerate((-112, 112)):
        paint_shape(c, lambda cc: ellipse(cc, tx + dx, ty, 12, 12), hexc("#9fe3ff"), hexc("#3f8fb0"), 2)
        fill(c, lambda cc: ellipse(cc, tx + dx, ty, 5, 5), WHITE)
    # snowflake on the top of the timer
    sx, sy = tx, ty - 60
    for k in range(6):
        a = k * math.pi / 3
        stroke(c, lambda cc: (cc.move_to(sx, sy), cc.line_to(sx + math.cos(a) * 16, sy + math.sin(a) * 16)), hexc("#6fc4ea"), 3)
    # the shelf the mould stands on, seen a little from above: back edge, glass top
    sy0 = frow(440)
    sy1 = frow(415)
    fill(c, lambda cc: polygon(cc, [(ix0, sy0), (ix1, sy0), (ix1, sy1), (ix0, sy1)]),
         vgrad(sy0, sy1, hexc("#e8f8ff", 0.9), hexc("#bfe6f7", 0.9)))
    stroke(c, lambda cc: (cc.move_to(ix0, sy0), cc.line_to(ix1, sy0)), hexc("#8cc7e0"), 3)
    # lower shelf with ice-cube trays and a lolly
    ly0, ly1 = frow(200), frow(178)
    fill(c, lambda cc: cc.rectangle(ix0, ly0, ix1 - ix0, ly1 - ly0), vgrad(ly0, ly1, hexc("#e8f8ff"), hexc("#bfe6f7")))
    stroke(c, lambda cc: (cc.move_to(ix0, ly0), cc.line_to(ix1, ly0)), hexc("#8cc7e0"), 3)
    for i in range(2):
        x = 90 + i * 160
        paint_shape(c, lambda cc: rrect(cc, x, ly0 - 40, 140, 40, 8), hexc("#c8ecff"), hexc("#6fa8c4"), 2)
        for j in range(4):
            paint_shape(c, lambda cc: rrect(cc, x + 8 + j * 33, ly0 - 34, 26, 26, 6), hexc("#ffffff", 0.9), hexc("#9ccfe6"), 1.5)
    for x, col in ((450, "#ff7a93"), (510, "#ffd56a")):
        fill(c, lambda cc: rrect(cc, x - 5, ly0 - 40, 10, 40, 4), hexc("#e8c48a"))
        paint_shape(c, lambda cc: rrect(cc, x - 22, ly0 - 120, 44, 86, 20), hexc(col), darken(hexc(col), 0.3), 2.5,
                    highlight=(x - 8, ly0 - 100, 6, 18))
    save(cv, "Part_5_fridge.png")


def fridge_front():
    cv = Canvas(FW, FH)
    c = cv.ctx
    r = rng("fridge_front")
    ix0, ix1, iy0, iy1 = 44, FW - 44, 44, FH - 44
    # the door frame: a thick rim with a rubber seal, open in the middle
    frame = lambda cc: (rrect(cc, 4, 4, FW - 8, FH - 8, 50), rrect(cc, ix0, iy0, ix1 - ix0, iy1 - iy0, 30))
    c.save()
    c.set_fill_rule(1)  # even-odd: the frame's hole stays open
    frame(c)
    c.set_source(vgrad(0, FH, hexc("#ffffff"), hexc("#d8f1fa")))
    c.fill()
    c.restore()
    stroke(c, lambda cc: rrect(cc, 4, 4, FW - 8, FH - 8, 50), hexc("#6fa8c4"), 4)
    stroke(c, lambda cc: rrect(cc, ix0, iy0, ix1 - ix0, iy1 - iy0, 30), hexc("#9fc9dc"), 6)
    stroke(c, lambda cc: rrect(cc, ix0 - 6, iy0 - 6, ix1 - ix0 + 12, iy1 - iy0 + 12, 34), alpha(WHITE, 0.9), 3)
    # the shelf's front: a frosted guard rail standing on its lip, high enough to hide the
    # mould's foot (design 418..444) and the bottom of its stem, so the mould stands inside
    gy0, gy1 = frow(458), frow(420)
    paint_shape(c, lambda cc: rrect(cc, ix0 - 2, gy0, ix1 - ix0 + 4, gy1 - gy0, 10),
                vgrad(gy0, gy1, hexc("#f8fdff", 0.93), hexc("#d6f0fb", 0.95), hexc("#bfe6f7", 0.96)), hexc("#7fb8d8"), 2.5)
    stroke(c, lambda cc: (cc.move_to(ix0 + 14, gy0 + 6), cc.line_to(ix1 - 14, gy0 + 6)), alpha(WHITE, 0.95), 3)
    for i in range(7):
        x = ix0 + 40 + i * (ix1 - ix0 - 80) / 6.0
        fill(c, lambda cc: star(cc, x, (gy0 + gy1) / 2 + 2, 7, 2.6, 6), alpha(hexc("#8fd0ec"), 0.7))
    ly0, ly1 = frow(422), frow(404)
    paint_shape(c, lambda cc: rrect(cc, ix0 - 2, ly0, ix1 - ix0 + 4, ly1 - ly0, 6),
                vgrad(ly0, ly1, hexc("#f4fcff", 0.9), hexc("#b5e0f2", 0.95)), hexc("#7fb8d8"), 2)
    stroke(c, lambda cc: (cc.move_to(ix0 + 10, ly0 + 5), cc.line_to(ix1 - 10, ly0 + 5)), alpha(WHITE, 0.9), 2.5)
    llo0, llo1 = frow(182), frow(164)
    paint_shape(c, lambda cc: rrect(cc, ix0 - 2, llo0, ix1 - ix0 + 4, llo1 - llo0, 6),
                vgrad(llo0, llo1, hexc("#f4fcff", 0.75), hexc("#b5e0f2", 0.85)), hexc("#7fb8d8"), 2)
    # frost creeping in from the corners, and icicles along the top
    for (cx, cy) in ((ix0, iy0), (ix1, iy0), (ix0, iy1), (ix1, iy1)):
        for _ in range(14):
            x = cx + r.uniform(-10, 70) * (1 if cx == ix0 else -1)
            y = cy + r.uniform(-10, 70) * (1 if cy == iy0 else -1)
            rad = r.uniform(8, 22)
            fill(c, lambda cc: ellipse(cc, x, y, rad, rad), (1, 1, 1, r.uniform(0.35, 0.7)))
    x = ix0 + 40
    while x < ix1 - 40:
        ln = r.uniform(18, 46)
        wd = r.uniform(7, 12)
        paint_shape(c, lambda cc: polygon(cc, [(x - wd, iy0 - 2), (x + wd, iy0 - 2), (x + 1, iy0 + ln)]),
                    vgrad(iy0, iy0 + ln, hexc("#ffffff", 0.95), hexc("#bfe9ff", 0.8)), hexc("#8cc7e0"), 1.2)
        x += r.uniform(30, 60)
    for _ in range(18):
        x, y = r.uniform(ix0 + 20, ix1 - 20), r.uniform(iy0 + 60, iy1 - 60)
        fill(c, lambda cc: star(cc, x, y, 5, 1.6, 4), (1, 1, 1, 0.8))
    # the door handle on the right
    paint_shape(c, lambda cc: rrect(cc, FW - 30, FH * 0.35, 22, FH * 0.3, 10), vgrad(0, FH, hexc("#ffffff"), hexc("#9fd0e6")),
                hexc("#6fa8c4"), 2.5)
    save(cv, "Part_5_fridge1.png")


def make():
    mould()
    for fl in FLAVOURS:
        filling(fl)
        jug(fl)
        pour4(fl)
    fridge_back()
    fridge_front()
