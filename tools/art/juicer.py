"""Step 2: the juicer, eleven frames per flavour.

The juicer stands at (391, 490) and is 440 x 560 (design 210..770, clear of the banner
below 195).  Its round button is drawn at (390.988, 427.107), 62.9 below the picture's
middle, i.e. at pixel (219.99, 342.9), 90 px across like "CloseNormal.png", which the game
lays invisibly over it.  Over the frames the press comes down on the cut fruit, the button
dips, the juice runs from the spout and fills the glass; in the last frame the press has
lifted off an empty cone and the glass stands full.
"""

from style import (Canvas, FLAVOURS, PALETTES, hexc, lighten, darken, alpha, vgrad, rgrad, lgrad, fill, stroke,
                   ellipse, rrect, polygon, paint_shape, gloss, drop_shadow, to_local, rng, WHITE, save)
import fruit
import desserts
import streams

W, H = 440, 560
CENTRE = (391, 490)
BUTTON = to_local((390.988, 427.107), CENTRE, (W, H))   # (219.99, 342.9)
BUTTON_R = 44
CX = BUTTON[0]
CONE_Y = 212         # the rim of the cone that holds the fruit
SPOUT_Y = 420
GLASS_TOP, GLASS_BOTTOM = 440, 548

# press height over the frames (0 up, 1 fully down), the juice in the glass, the fruit left
PRESS = [0.0, 0.25, 0.55, 0.85, 1.0, 1.0, 1.0, 0.95, 0.8, 0.45, 0.0]
FILL = [0.0, 0.0, 0.0, 0.0, 0.08, 0.2, 0.36, 0.52, 0.68, 0.84, 0.95]
FRUIT = [1.0, 1.0, 0.9, 0.65, 0.4, 0.3, 0.2, 0.15, 0.1, 0.05, 0.0]
STREAM = [False, False, False, False, True, True, True, True, True, True, False]
BUTTON_DOWN = [False, True, True, False, False, False, False, False, False, False, False]


def frame(fl, k):
    p = PALETTES[fl]
    i = k - 1
    cv = Canvas(W, H)
    c = cv.ctx
    body_col = lighten(p.accent, 0.55)
    drop_shadow(c, CX, H - 10, 200, 14, 0.35)
    # base plate and the column at the back right, which carries the press
    paint_shape(c, lambda cc: rrect(cc, 30, H - 34, W - 60, 28, 14), vgrad(H - 34, H, lighten(p.accent, 0.2), darken(p.accent, 0.15)),
                darken(p.accent, 0.45), 3)
    paint_shape(c, lambda cc: rrect(cc, 352, 40, 40, H - 70, 16), lgrad(352, 0, 392, 0, WHITE, hexc("#dfe7ee")), hexc("#7d93a5"), 3)
    # the glass under the spout
    glass(c, fl, FILL[i], k)
    # body with the spout
    body = lambda cc: (cc.move_to(70, 230), cc.line_to(370, 230), cc.curve_to(372, 330, 350, 400, 290, 410),
                       cc.line_to(150, 410), cc.curve_to(90, 400, 68, 330, 70, 230), cc.close_path())
    paint_shape(c, body, vgrad(230, 410, WHITE, body_col, darken(body_col, 0.08)), darken(p.accent, 0.45), 3)
    stroke(c, lambda cc: (cc.move_to(82, 262), cc.line_to(358, 262)), alpha(p.accent, 0.8), 8)
    gloss(c, 118, 300, 22, 50, 0.6, 0.1)
    paint_shape(c, lambda cc: polygon(cc, [(CX - 22, 404), (CX + 22, 404), (CX + 10, SPOUT_Y + 6), (CX - 10, SPOUT_Y + 6)]),
                vgrad(404, SPOUT_Y, lighten(p.accent, 0.2), p.accent), darken(p.accent, 0.45), 2.5)
    # the button, where the game's press area lies
    button(c, fl, BUTTON_DOWN[i])
    # the cone with the cut fruit on it
    paint_shape(c, lambda cc: ellipse(cc, CX, CONE_Y + 14, 150, 28), vgrad(CONE_Y - 10, CONE_Y + 40, hexc("#f4fbff"), hexc("#cfe6f3")),
                hexc("#7fb8d8"), 3)
    fill(c, lambda cc: ellipse(cc, CX, CONE_Y + 10, 132, 18), alpha(p.juice, min(0.9, 0.2 + PRESS[i] * 0.7)) if k > 3 else hexc("#e3f1f8"))
    ridge = lambda cc: polygon(cc, [(CX - 60, CONE_Y + 12), (CX, CONE_Y - 70), (CX + 60, CONE_Y + 12)])
    paint_shape(c, ridge, lgrad(CX - 60, 0, CX + 60, 0, hexc("#ffffff"), hexc("#dcecf5"), hexc("#b6d4e6")), hexc("#7fb8d8"), 2.5)
    for dx in (-30, 0, 30):
        stroke(c, lambda cc: (cc.move_to(CX + dx * 0.2, CONE_Y - 62), cc.line_to(CX + dx * 1.8, CONE_Y + 8)), alpha(hexc("#7fb8d8"), 0.6), 2)
    press_y = 100 + PRESS[i] * 66       # the press plate's lower edge
    fruit_pieces(c, fl, FRUIT[i], press_y)
    # the press: a dome on an arm that slides down the column
    paint_shape(c, lambda cc: rrect(cc, CX + 40, press_y - 62, 140, 28, 12), vgrad(press_y - 62, press_y - 34, WHITE, hexc("#d9e4ec")),
                hexc("#7d93a5"), 3)
    dome = lambda cc: (cc.move_to(CX - 120, press_y), cc.curve_to(CX - 116, press_y - 70, CX + 116, press_y - 70, CX + 120, press_y),
                       cc.close_path())
    paint_shape(c, dome, vgrad(press_y - 60, press_y, lighten(p.accent, 0.3), p.accent, darken(p.accent, 0.1)), darken(p.accent, 0.45), 3)
    fill(c, lambda cc: rrect(cc, CX - 122, press_y - 6, 244, 12, 6), darken(p.accent, 0.25))
    gloss(c, CX - 50, press_y - 40, 40, 10, 0.7, -0.2)
    paint_shape(c, lambda cc: ellipse(cc, CX, press_y - 56, 16, 12), darken(p.accent, 0.2), darken(p.accent, 0.5), 2)
    # the juice running from the spout
    if STREAM[i]:
        top_y = GLASS_BOTTOM - 8 - FILL[i] * (GLASS_BOTTOM - GLASS_TOP - 16)
        curve = ((CX, SPOUT_Y + 4), (CX, SPOUT_Y + 20), (CX + 1, top_y - 20), (CX + 1, top_y))
        streams.ribbon(c, curve, 0.0 if k > 4 else 0.0, 1.0 if k > 4 else 0.5, 12, 10, p.juice, 0.05, k)
        streams.splash(c, CX + 1, top_y, p.juice, 10, "js%d" % k, 0.7)
    if k == 4:
        fill(c, lambda cc: ellipse(cc, CX, SPOUT_Y + 14, 5, 7), p.juice)
    save(cv, "%s_ani_%d.png" % (fl, k), palette=True)


def button(c, fl, down):
    bx, by = BUTTON
    col = hexc("#ff5a7a")
    paint_shape(c, lambda cc: ellipse(cc, bx, by, BUTTON_R, BUTTON_R), vgrad(by - BUTTON_R, by + BUTTON_R, hexc("#ffffff"), hexc("#c7d2dc")),
                hexc("#5f6b78"), 3)
    r = BUTTON_R - 10
    dy = 3 if down else 0
    if not down:
        fill(c, lambda cc: ellipse(cc, bx, by + 5, r, r), darken(col, 0.35))
    paint_shape(c, lambda cc: ellipse(cc, bx, by + dy, r, r), rgrad(bx, by - 12 + dy, r * 1.3, lighten(col, 0.35), col, darken(col, 0.15)),
                darken(col, 0.45), 2)
    # an arrow pointing down: "push"
    paint_shape(c, lambda cc: polygon(cc, [(bx - 8, by - 18 + dy), (bx + 8, by - 18 + dy), (bx + 8, by - 2 + dy), (bx + 17, by - 2 + dy),
                                           (bx, by + 17 + dy), (bx - 17, by - 2 + dy), (bx - 8, by - 2 + dy)]), WHITE, darken(col, 0.4), 1.5)
    if not down:
        gloss(c, bx - 8, by - 18, 14, 6, 0.8)


def fruit_pieces(c, fl, amount, press_y):
    """The cut fruit on the cone, squashed flatter as the press comes down."""
    if amount <= 0:
        return
    p = PALETTES[fl]
    bottom = CONE_Y + 8
    avail = max(8.0, bottom - press_y)
    h = min(110.0, avail) * (0.4 + 0.6 * amount)
    w = 120 + (1 - amount) * 60
    c.save()
    for dx, sgn in ((-58, -1), (58, 1)):
        c.save()
        c.translate(CX + dx, bottom - h / 2)
        c.scale(w / 120.0, h / 110.0)
        if fl == "chocolate":
            fruit.chocolate_squares(c, 0, 0, 100, 100, rows=3)
        else:
            fruit.section(c, fl, 0, 0, 110, 110)
        c.restore()
    c.restore()
    if amount < 1:
        r = rng(fl + "drips%d" % int(amount * 10))
        for _ in range(6):
            x = CX + r.uniform(-110, 110)
            y = bottom + r.uniform(-4, 6)
            fill(c, lambda cc: ellipse(cc, x, y, 6, 4), alpha(p.juice, 0.9))


def glass(c, fl, level, k):
    p = PALETTES[fl]
    gx0, gx1 = CX - 62, CX + 62
    body = lambda cc: polygon(cc, [(gx0, GLASS_TOP), (gx1, GLASS_TOP), (gx1 - 8, GLASS_BOTTOM), (gx0 + 8, GLASS_BOTTOM)])
    paint_shape(c, body, alpha(hexc("#eaf7ff"), 0.75), hexc("#7fb8d8"), 3)
    if level > 0:
        top = GLASS_BOTTOM - 4 - level * (GLASS_BOTTOM - GLASS_TOP - 12)
        c.save()
        polygon(c, [(gx0 + 4, GLASS_TOP), (gx1 - 4, GLASS_TOP), (gx1 - 12, GLASS_BOTTOM - 4), (gx0 + 12, GLASS_BOTTOM - 4)])
        c.clip()
        fill(c, lambda cc: cc.rectangle(gx0, top, gx1 - gx0, GLASS_BOTTOM - top), vgrad(top, GLASS_BOTTOM, lighten(p.juice, 0.2), p.juice))
        stroke(c, lambda cc: (cc.move_to(gx0, top), cc.line_to(gx1, top)), lighten(p.juice, 0.45), 4)
        desserts.bits(c, fl, lambda cc: cc.rectangle(gx0, top + 4, gx1 - gx0, GLASS_BOTTOM), gx0, top + 4, gx1, GLASS_BOTTOM, 8, "jg")
        c.restore()
    stroke(c, lambda cc: (cc.move_to(gx0 + 12, GLASS_TOP + 10), cc.line_to(gx0 + 18, GLASS_BOTTOM - 10)), alpha(WHITE, 0.75), 6)


def make():
    for fl in FLAVOURS:
        for k in range(1, 12):
            frame(fl, k)
