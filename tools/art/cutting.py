"""Step 1: the plate, the fruit in its four stages, the dotted cut guide and the knife.

Layout facts that fix the pictures:
- the whole and topped fruit stand at (391, 520): 300 x 280 spans design 380..660, so the
  top guide at height 582 crosses it 78 px below its top, through the cap;
- the halves stand at 290 and 492 (202 apart), so a half is 180 wide and the two never
  touch; the half guides sit 6 px left of each half's middle, so the second cut does too;
- the guide is 320 long (it spans the fruit, and the knife's 245..505 sweep) and 60 thick,
  a fair strip to stroke with a finger, since its height is the sensitive strip;
- the plate at (384, 440) reaches from 260 to 620, under every piece.
"""

import math

import fruit
from style import (Canvas, FLAVOURS, PALETTES, hexc, vgrad, rgrad, lgrad, fill, stroke, ellipse, rrect, polygon,
                   paint_shape, gloss, drop_shadow, save)

FW, FH = 300, 280          # whole and topped fruit
CUT_ROW = 660 - 582        # top guide, in the fruit picture's rows
HW, HH = 180, 230          # a half, and the two quarters of a half
HALF_GAP_X = HW / 2 - 6    # where the half's own guide crosses it
# room left round a cut face: its smooth outline swells past its points, and the outline's
# stroke must not be cut off by the picture's edge
HALF_MARGIN_X, HALF_MARGIN_Y = 22, 20


def draw_whole(ctx, fl):
    fruit.whole(ctx, fl, FW / 2, FH / 2, 280, 268)


def row_extent(fl, y):
    cv = Canvas(FW, FH)
    draw_whole(cv.ctx, fl)
    cv.surface.flush()
    data = cv.surface.get_data()
    stride = cv.surface.get_stride()
    xs = [x for x in range(FW) if data[y * stride + x * 4 + 3] > 128]
    return (min(xs), max(xs)) if xs else (FW * 0.2, FW * 0.8)


def full(fl):
    cv = Canvas(FW, FH)
    draw_whole(cv.ctx, fl)
    save(cv, "%s_full.png" % fl)


def uppercut(fl):
    cv = Canvas(FW, FH)
    c = cv.ctx
    if fl == "chocolate":
        # the wrapper is gone: the bare bar, its top broken off along the guide
        w, h = 280 * 0.7, 268
        c.save()
        c.rectangle(0, CUT_ROW, FW, FH)
        c.clip()
        fruit.chocolate_squares(c, FW / 2, FH / 2, w, h)
        c.restore()
        p = PALETTES["chocolate"]
        pts = [(FW / 2 - w / 2, CUT_ROW + 8)]
        for i in range(9):
            pts.append((FW / 2 - w / 2 + (i + 0.5) * w / 9, CUT_ROW + (0 if i % 2 else 10)))
        pts.append((FW / 2 + w / 2, CUT_ROW + 8))
        pts += [(FW / 2 + w / 2, CUT_ROW + 24), (FW / 2 - w / 2, CUT_ROW + 24)]
        fill(c, lambda cc: polygon(cc, pts), vgrad(CUT_ROW, CUT_ROW + 24, p.flesh_light, p.flesh))
    else:
        c.save()
        c.rectangle(0, CUT_ROW, FW, FH)
        c.clip()
        draw_whole(c, fl)
        c.restore()
        x0, x1 = row_extent(fl, CUT_ROW + 2)
        cx, rx = (x0 + x1) / 2, (x1 - x0) / 2
        face = lambda cc: ellipse(cc, cx, CUT_ROW, rx, 16)
        fruit.flesh_face(c, fl, face, cx, CUT_ROW, rx, 16, "top")
    save(cv, "%s_uppercut.png" % fl)


def half(fl):
    cv = Canvas(HW, HH)
    if fl == "chocolate":
        fruit.chocolate_squares(cv.ctx, HW / 2, HH / 2, HW * 0.8, HH * 0.9)
    else:
        fruit.section(cv.ctx, fl, HW / 2, HH / 2, HW - HALF_MARGIN_X, HH - HALF_MARGIN_Y)
    save(cv, "%s_half.png" % fl)


def half_half(fl):
    """The half cut once more: its two quarters pulled a little apart along the guide."""
    src = Canvas(HW, HH)
    if fl == "chocolate":
        fruit.chocolate_squares(src.ctx, HW / 2, HH / 2, HW * 0.8, HH * 0.9)
    else:
        fruit.section(src.ctx, fl, HW / 2, HH / 2, HW - HALF_MARGIN_X - 12, HH - HALF_MARGIN_Y)
    cv = Canvas(HW, HH)
    c = cv.ctx
    for x0, x1, dx in ((0, HALF_GAP_X, -6), (HALF_GAP_X, HW, 6)):
        c.save()
        c.rectangle(x0 + dx, 0, x1 - x0, HH)
        c.clip()
        c.set_source_surface(src.surface, dx, 0)
        c.paint()
        c.restore()
    # the fresh cut faces
    for x, dx in ((HALF_GAP_X - 6, -1), (HALF_GAP_X + 6, 1)):
        stroke(c, lambda cc: (cc.move_to(x, 14), cc.line_to(x, HH - 20)), (1, 1, 1, 0.35), 3)
    save(cv, "%s_half_half.png" % fl)


def plate():
    w, h = 640, 360
    cv = Canvas(w, h)
    c = cv.ctx
    drop_shadow(c, w / 2, h / 2 + 14, w / 2 - 6, h / 2 - 12, 0.3)
    paint_shape(c, lambda cc: ellipse(cc, w / 2, h / 2 - 4, w / 2 - 8, h / 2 - 16),
                vgrad(0, h, hexc("#ffffff"), hexc("#e7eef5")), hexc("#9fb3c8"), 3)
    # coloured rim band and a plain well
    stroke(c, lambda cc: ellipse(cc, w / 2, h / 2 - 4, w / 2 - 40, h / 2 - 40), hexc("#8fd3f4"), 8)
    for i in range(24):
        a = 2 * math.pi * i / 24
        x, y = w / 2 + math.cos(a) * (w / 2 - 24), h / 2 - 4 + math.sin(a) * (h / 2 - 28)
        fill(c, lambda cc: ellipse(cc, x, y, 7, 5), hexc("#ff9fb2") if i % 2 else hexc("#ffd56a"))
    fill(c, lambda cc: ellipse(cc, w / 2, h / 2 + 4, w / 2 - 70, h / 2 - 66),
         rgrad(w / 2, h / 2, w / 2 - 70, hexc("#f4f8fb"), hexc("#dde7f0")))
    gloss(c, w * 0.3, h * 0.25, 90, 18, 0.6, -0.1)
    save(cv, "PA_Plate_bg_1.png", palette=True)


# How far the guide's dots reach each way from its middle, their rims included. A cut
# begins on the guide, so every dot must lie inside the piece it has to begin in: the
# upright guides stand at 493 and 495, where a half shows from 415 (its box 405..635) and
# the topped fruit from 386 up to its cut at 582; the shortest reach, 78 down to the
# half's lowest point, less a margin, gives every guide the same length.
GUIDE_REACH = 74


def dotted_line():
    # The height is the width of the strip a stroke must stay in: 90 units is about a
    # fingertip on a phone, and the left and right half strips (239-329, 442-532) still
    # leave a gap between them.
    w, h = 320, 90
    cv = Canvas(w, h)
    c = cv.ctx
    x0, x1 = w / 2 - GUIDE_REACH, w / 2 + GUIDE_REACH
    r = 8 + 1.5  # a dot and the outer half of its ring
    # a faint band shows the strip the finger may use; the dots show the cut itself
    fill(c, lambda cc: rrect(cc, x0, h / 2 - 18, x1 - x0, 36, 18), (1, 1, 1, 0.22))
    # white dots in a dark ring, with a pink line between: the ring keeps them seen on
    # the pale flesh of a cut mango or orange as on the dark kiwi skin
    n = 8
    a, b = x0 + r, x1 - r
    stroke(c, lambda cc: (cc.move_to(a, h / 2), cc.line_to(b, h / 2)), hexc("#4a2c2a", 0.55), 5)
    stroke(c, lambda cc: (cc.move_to(a, h / 2), cc.line_to(b, h / 2)), hexc("#ff7a93", 0.9), 2.5)
    for i in range(n):
        x = a + i * (b - a) / (n - 1)
        paint_shape(c, lambda cc: ellipse(cc, x, h / 2, 8, 8), hexc("#ffffff"), hexc("#4a2c2a"), 3)
        stroke(c, lambda cc: ellipse(cc, x, h / 2, 6.5, 6.5), hexc("#e0506c"), 2)
    save(cv, "DotedLine.png", palette=True)


KNIFE_W, KNIFE_H = 212, 184
KNIFE_BEND = math.pi / 4   # the blade bends down from the handle by this much


def knife():
    """Handle at the left, level, its end on the anchor (0, 0.7); the blade bends down from it
    by 45 degrees.  The game turns the knife 45 degrees counter-clockwise for its sweeps, so
    the handle then rises from the finger and the blade lies level with its edge facing the
    guide it demonstrates; turned to 25 for the upright cuts the blade hangs nearly plumb."""
    w, h = KNIFE_W, KNIFE_H
    cv = Canvas(w, h)
    c = cv.ctx
    hy = h * 0.3
    root = 78            # where the blade leaves the handle
    ln, spine, edge = 168, -12, 40   # blade length; spine and edge across it, edge toward the cut
    # the blade, in its own frame: x along it, y across it toward the edge
    heel = (edge - spine)
    blade = lambda cc: (cc.move_to(spine, spine), cc.line_to(ln - 44, spine),
                        cc.curve_to(ln - 20, spine, ln - 4, spine + 2, ln, spine + 8),
                        cc.curve_to(ln - 8, edge - 10, ln - 40, edge, ln - 70, edge),
                        cc.line_to(edge, edge), cc.close_path())
    c.save()
    c.translate(root, hy)
    c.rotate(KNIFE_BEND)
    paint_shape(c, blade, lgrad(0, spine, 0, edge, hexc("#f5f8fb"), hexc("#c9d3dd"), hexc("#9aa7b4")), hexc("#5f6b78"), 2.5)
    # the bevel along the cutting edge, and a shine along the spine
    stroke(c, lambda cc: (cc.move_to(edge + 4, edge - 7), cc.line_to(ln - 70, edge - 7),
                          cc.curve_to(ln - 42, edge - 7, ln - 14, edge - 16, ln - 5, spine + 12)), (1, 1, 1, 0.8), 2)
    gloss(c, ln * 0.5, spine + heel * 0.3, ln * 0.28, 6, 0.6)
    c.restore()
    # bolster and handle, level, over the blade's heel
    paint_shape(c, lambda cc: rrect(cc, root - 10, hy - 24, 18, 48, 6), hexc("#c9d3dd"), hexc("#5f6b78"), 2)
    paint_shape(c, lambda cc: rrect(cc, 3, hy - 16, root - 8, 32, 14),
                vgrad(hy - 16, hy + 16, hexc("#ff8fa3"), hexc("#e0506c"), hexc("#b83550")), hexc("#7a2436"), 2.5)
    for x in (22, 46):
        fill(c, lambda cc: ellipse(cc, x, hy, 4.5, 4.5), hexc("#ffe3ea"))
    gloss(c, 38, hy - 8, 28, 5, 0.6)
    save(cv, "knife.png", palette=True)


def make():
    for fl in FLAVOURS:
        full(fl)
        uppercut(fl)
        half(fl)
        half_half(fl)
    plate()
    dotted_line()
    knife()
