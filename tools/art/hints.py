"""What the idle hint of a play step draws: the glow round something to tap, and the
hand that shows a drag.

    hint_glow.png  256 round: a soft golden ring, clear in the middle so the target shows
                   through; the game scales it to a little more than the target's box
    hint_hand.png  120 x 150: a white cartoon glove pointing up, its fingertip at pixel
                   (30, 7.5) = anchor (0.25, 0.95), the point the game moves along the way
"""

import cairo

from style import Canvas, INK, ellipse, fill, gloss, hexc, paint_shape, rrect, save, stroke


def glow():
    cv = Canvas(256, 256)
    c = cv.ctx
    g = cairo.RadialGradient(128, 128, 0, 128, 128, 128)
    # golden, so it reads on the pale banners and tiles as well as on the dark stove
    gold, warm = hexc("#ffb81c"), hexc("#fff2a8")
    g.add_color_stop_rgba(0.0, warm[0], warm[1], warm[2], 0.0)
    g.add_color_stop_rgba(0.50, warm[0], warm[1], warm[2], 0.18)
    g.add_color_stop_rgba(0.66, 1, 1, 1, 0.95)
    g.add_color_stop_rgba(0.76, gold[0], gold[1], gold[2], 0.95)
    g.add_color_stop_rgba(0.88, gold[0], gold[1], gold[2], 0.45)
    g.add_color_stop_rgba(1.0, gold[0], gold[1], gold[2], 0.0)
    c.set_source(g)
    c.arc(128, 128, 128, 0, 6.2832)
    c.fill()
    save(cv, "hint_glow.png")


def hand():
    cv = Canvas(120, 150)
    c = cv.ctx
    glove = hexc("#ffffff")
    line = INK
    # shadow first, so the white glove reads on pale tiles and counters too
    fill(c, lambda cc: (rrect(cc, 24, 14, 26, 74, 13), rrect(cc, 20, 66, 88, 80, 28)), hexc("#4a2c2a", 0.22))
    fingers = lambda cc: (rrect(cc, 54, 58, 20, 34, 10), rrect(cc, 70, 62, 20, 32, 10), rrect(cc, 86, 68, 18, 30, 9))
    paint_shape(c, fingers, glove, line, 2.5)
    thumb = lambda cc: ellipse(cc, 22, 104, 13, 22)
    paint_shape(c, thumb, glove, line, 2.5)
    palm = lambda cc: rrect(cc, 16, 70, 88, 74, 26)
    paint_shape(c, palm, glove, line, 2.5)
    index = lambda cc: rrect(cc, 19, 6, 22, 84, 11)
    paint_shape(c, index, glove, line, 2.5)
    # the knuckle creases and the cuff
    for x0, x1, y in ((56, 70, 88), (72, 86, 90), (88, 100, 94)):
        stroke(c, lambda cc: (cc.move_to(x0, y), cc.line_to(x1, y)), hexc("#4a2c2a", 0.45), 2)
    stroke(c, lambda cc: (cc.move_to(22, 30), cc.line_to(38, 30)), hexc("#4a2c2a", 0.35), 2)
    paint_shape(c, lambda cc: rrect(cc, 24, 128, 72, 20, 8), hexc("#ff7a93"), line, 2.5)
    gloss(c, 27, 22, 4, 10, 0.6)
    save(cv, "hint_hand.png")


def make():
    glow()
    hand()
