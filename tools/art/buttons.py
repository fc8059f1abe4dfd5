"""Buttons, banners, the title lettering and the flavour tiles.

Sizes:
- round buttons are 120 px (home, mail, save: 180 apart on step 8's top row, so they never
  touch; home at (80, 80) stays inside the screen); the play button is 200 px;
- "PA_next.png" is 150 x 110: at (610.6, 74.7) it stays clear of the screen edges;
- "CloseNormal.png" is 90 px: the press area of the juicer and the stove switch, a size a
  child's fingertip finds;
- the banner "%s_textbg.png" is 640 x 190: its label box is 600 x 140, which keeps the
  longest instruction to two wrapped lines of the 40 px font (65 px apart), centred 10 px
  left of and 18 px below the banner's middle; the panel is drawn round that box and a
  flavour badge sits on its top edge, above the text;
- a flavour tile is 300 x 250: the tiles stand 342 apart across and 275 apart down;
- the title is 640 x 230, across the top of the title screen.
"""

import math

from style import (Canvas, FLAVOURS, PALETTES, hexc, lighten, darken, alpha, vgrad, rgrad, fill, stroke, ellipse,
                   rrect, smooth, polygon, star, heart, paint_shape, gloss, drop_shadow, label, WHITE, save)
import fruit
import desserts


def round_button(c, cx, cy, r, colour, icon=None):
    drop_shadow(c, cx, cy + r * 0.12, r, r * 0.95, 0.3)
    paint_shape(c, lambda cc: ellipse(cc, cx, cy, r - 4, r - 4), WHITE, darken(colour, 0.4), 3)
    paint_shape(c, lambda cc: ellipse(cc, cx, cy, r - 11, r - 11),
                rgrad(cx, cy - r * 0.3, r * 1.1, lighten(colour, 0.35), colour, darken(colour, 0.2)), False, 0)
    if icon:
        icon(c, cx, cy, r)
    gloss(c, cx - r * 0.1, cy - r * 0.5, r * 0.55, r * 0.22, 0.7)


def icon_home(c, cx, cy, r):
    s = r * 0.5
    house = lambda cc: polygon(cc, [(cx, cy - s * 1.0), (cx + s, cy - s * 0.05), (cx + s * 0.72, cy - s * 0.05),
                                    (cx + s * 0.72, cy + s * 0.8), (cx - s * 0.72, cy + s * 0.8),
                                    (cx - s * 0.72, cy - s * 0.05), (cx - s, cy - s * 0.05)])
    paint_shape(c, house, WHITE, hexc("#7a3b2e"), 2.5)
    fill(c, lambda cc: rrect(cc, cx - s * 0.22, cy + s * 0.22, s * 0.44, s * 0.58, 4), hexc("#ff8a3d"))


def icon_play(c, cx, cy, r):
    s = r * 0.45
    paint_shape(c, lambda cc: smooth(cc, [(cx - s * 0.6, cy - s), (cx + s * 1.05, cy), (cx - s * 0.6, cy + s)],
                                     tension=0.25), WHITE, hexc("#2f7a2a"), 3)


def icon_mail(c, cx, cy, r):
    s = r * 0.5
    paint_shape(c, lambda cc: rrect(cc, cx - s, cy - s * 0.68, 2 * s, s * 1.36, 6), WHITE, hexc("#2a5d8a"), 2.5)
    stroke(c, lambda cc: (cc.move_to(cx - s + 4, cy - s * 0.6), cc.line_to(cx, cy + s * 0.1),
                          cc.line_to(cx + s - 4, cy - s * 0.6)), hexc("#2a5d8a"), 3)
    fill(c, lambda cc: heart(cc, cx + s * 0.55, cy + s * 0.35, s * 0.3), hexc("#ff5a7a"))


def icon_save(c, cx, cy, r):
    s = r * 0.5
    # a picture with a down arrow: "keep it"
    paint_shape(c, lambda cc: rrect(cc, cx - s, cy - s * 0.75, 2 * s, s * 1.5, 8), WHITE, hexc("#7a4a10"), 2.5)
    fill(c, lambda cc: polygon(cc, [(cx - s * 0.75, cy + s * 0.5), (cx - s * 0.2, cy - s * 0.15), (cx + s * 0.15, cy + s * 0.25),
                                    (cx + s * 0.4, cy), (cx + s * 0.75, cy + s * 0.5)]), hexc("#7cbf2c"))
    fill(c, lambda cc: ellipse(cc, cx + s * 0.45, cy - s * 0.38, s * 0.16, s * 0.16), hexc("#ffcf3a"))
    arrow = lambda cc: polygon(cc, [(cx - s * 0.18, cy - s * 1.25), (cx + s * 0.18, cy - s * 1.25), (cx + s * 0.18, cy - s * 0.7),
                                    (cx + s * 0.42, cy - s * 0.7), (cx, cy - s * 0.25), (cx - s * 0.42, cy - s * 0.7),
                                    (cx - s * 0.18, cy - s * 0.7)])
    paint_shape(c, arrow, hexc("#ff5a7a"), WHITE, 2.5)


def icon_next(c, cx, cy, r):
    s = r * 0.5
    paint_shape(c, lambda cc: polygon(cc, [(cx - s * 0.9, cy - s * 0.32), (cx + s * 0.1, cy - s * 0.32), (cx + s * 0.1, cy - s * 0.8),
                                           (cx + s * 1.0, cy), (cx + s * 0.1, cy + s * 0.8), (cx + s * 0.1, cy + s * 0.32),
                                           (cx - s * 0.9, cy + s * 0.32)]), WHITE, hexc("#2f7a2a"), 3)


def simple_button(name, size, colour, icon):
    cv = Canvas(size, size)
    round_button(cv.ctx, size / 2, size / 2, size / 2, colour, icon)
    save(cv, name, palette=True)


def next_button():
    w, h = 150, 110
    cv = Canvas(w, h)
    c = cv.ctx
    drop_shadow(c, w / 2, h / 2 + 8, w / 2 - 2, h / 2 - 6, 0.3)
    paint_shape(c, lambda cc: rrect(cc, 5, 5, w - 10, h - 14, 40), WHITE, hexc("#2f7a2a"), 3)
    paint_shape(c, lambda cc: rrect(cc, 12, 12, w - 24, h - 28, 33),
                vgrad(12, h - 16, hexc("#a6e36a"), hexc("#5cb82e"), hexc("#3f9620")), False, 0)
    icon_next(c, w / 2 + 4, h / 2 - 4, 46)
    gloss(c, w / 2, 26, 48, 10, 0.7)
    save(cv, "PA_next.png", palette=True)


def close_normal():
    s = 90
    cv = Canvas(s, s)
    c = cv.ctx
    round_button(c, s / 2, s / 2, s / 2, hexc("#ff6b6b"))
    stroke(c, lambda cc: (cc.arc(s / 2, s / 2 + 2, 18, -math.pi / 2 + 0.6, 1.5 * math.pi - 0.6)), WHITE, 6)
    stroke(c, lambda cc: (cc.move_to(s / 2, s / 2 - 24), cc.line_to(s / 2, s / 2 - 2)), WHITE, 6)
    save(cv, "CloseNormal.png", palette=True)


# ---------------------------------------------------------------- banner

# The label box is (w - 40) x (h - 50) and wraps at its width: 600 keeps every step's text to
# two lines of the 40 px font (its line skip is 65 px), and 140 holds those two lines.
BANNER_W, BANNER_H = 640, 190


def banner(fl):
    p = PALETTES[fl]
    w, h = BANNER_W, BANNER_H
    cv = Canvas(w, h)
    c = cv.ctx
    # the label box, in the picture's pixels: centre (w/2 - 10, h/2 + 18), 600 x 140, rows
    # 43 to h - 7; the panel is drawn round it, with the badge in the 43 rows above it
    # the panel starts 36 rows down (design y 172 in the bench step), leaving the stove's
    # switch above it free
    bx, by, bw, bh = 2, 36, w - 20, h - 39
    drop_shadow(c, bx + bw / 2, by + bh / 2 + 6, bw / 2, bh / 2, 0.25)
    paint_shape(c, lambda cc: rrect(cc, bx, by, bw, bh, 36), WHITE, darken(p.banner_edge, 0.2), 3)
    paint_shape(c, lambda cc: rrect(cc, bx + 8, by + 8, bw - 16, bh - 16, 29),
                vgrad(by, by + bh, lighten(p.banner, 0.5), p.banner), p.banner_edge, 2.5)
    # a stitched border, like a fabric label
    c.save()
    c.set_dash([10, 8])
    stroke(c, lambda cc: rrect(cc, bx + 16, by + 16, bw - 32, bh - 32, 22), alpha(p.banner_edge, 0.6), 2.5)
    c.restore()
    gloss(c, bx + bw * 0.3, by + 22, bw * 0.25, 8, 0.5)
    # the flavour badge sits on the panel's top edge, above the text
    badge(c, fl, w - 64, 32, 24)
    save(cv, "%s_textbg.png" % fl, palette=True)


def badge(c, fl, cx, cy, r):
    p = PALETTES[fl]
    paint_shape(c, lambda cc: ellipse(cc, cx, cy, r, r), rgrad(cx, cy - r * 0.3, r * 1.2, lighten(p.accent, 0.4), p.accent),
                darken(p.accent, 0.4), 3)
    c.save()
    fruit.emblem(c, fl, cx, cy + 2, r * 1.3)
    c.restore()


# ---------------------------------------------------------------- title screen

def title():
    w, h = 640, 230
    cv = Canvas(w, h)
    c = cv.ctx
    text = "Glacette"
    size = 150
    cx, cy = w / 2, h / 2 + 6
    colours = [hexc("#ff5a7a"), hexc("#ff9f1c"), hexc("#ffb020"), hexc("#7cbf2c"), hexc("#8a5530"),
               hexc("#ff5a7a"), hexc("#6ec6ff"), hexc("#c08bff")]
    c.select_font_face("Andika", 0, 1)
    c.set_font_size(size)
    ext = c.text_extents(text)
    x = cx - ext[2] / 2 - ext[0]
    base_y = cy - ext[3] / 2 - ext[1]
    # letter by letter, each bobbing a little, with a thick white outline and a brown rim
    pos = []
    for i, ch in enumerate(text):
        e = c.text_extents(ch)
        pos.append((ch, x, base_y + (-8 if i % 2 else 6), e))
        x += e[4] - 2
    for width, col in ((26, darken(hexc("#8a3b52"), 0.1)), (18, WHITE)):
        for ch, lx, ly, e in pos:
            c.new_path()
            c.move_to(lx, ly)
            c.text_path(ch)
            c.set_source_rgba(*col)
            c.set_line_width(width)
            c.stroke()
    for i, (ch, lx, ly, e) in enumerate(pos):
        col = colours[i % len(colours)]
        c.new_path()
        c.move_to(lx, ly)
        c.text_path(ch)
        c.set_source(vgrad(ly - 110, ly + 10, lighten(col, 0.35), col, darken(col, 0.15)))
        c.fill()
        # a gloss across the top of each letter
        c.save()
        c.move_to(lx, ly)
        c.text_path(ch)
        c.clip()
        fill(c, lambda cc: ellipse(cc, lx + e[4] / 2, ly - 95, e[4] * 0.6, 26), (1, 1, 1, 0.45))
        c.restore()
    # sparkles and a scoop dotting the i
    for sx, sy, r in ((40, 40, 16), (600, 60, 12), (590, 190, 10), (60, 200, 9)):
        fill(c, lambda cc: star(cc, sx, sy, r, r * 0.4, 4), hexc("#fff27a"))
        stroke(c, lambda cc: star(cc, sx, sy, r, r * 0.4, 4), hexc("#e0a800"), 1.5)
    save(cv, "Title.png", palette=True)


def play_button():
    s = 200
    cv = Canvas(s, s)
    round_button(cv.ctx, s / 2, s / 2, s / 2, hexc("#5cb82e"), icon_play)
    save(cv, "MN_play.png", palette=True)


def level_tile(n, fl):
    p = PALETTES[fl]
    w, h = 300, 250
    cv = Canvas(w, h)
    c = cv.ctx
    drop_shadow(c, w / 2, h / 2 + 8, w / 2 - 2, h / 2 - 6, 0.3)
    paint_shape(c, lambda cc: rrect(cc, 5, 5, w - 10, h - 14, 34), WHITE, darken(p.banner_edge, 0.25), 3)
    paint_shape(c, lambda cc: rrect(cc, 13, 13, w - 26, h - 30, 27),
                vgrad(13, h - 17, lighten(p.banner, 0.4), p.banner, lighten(p.accent, 0.5)), False, 0)
    # the dessert in a little cup and the fruit it is made of, above the name's own band:
    # the name never covers the cup
    desserts.cup_of_scoops(c, fl, 104, 112, 0.68)
    fruit.emblem(c, fl, 218, 98, 96)
    fill(c, lambda cc: rrect(cc, 26, h - 76, w - 52, 50, 22), alpha(WHITE, 0.7))
    label(c, fl.capitalize(), w / 2, h - 51, 38, p.banner_edge, WHITE, 5, max_w=w - 70)
    gloss(c, w * 0.35, 28, 90, 10, 0.5)
    save(cv, "Level_%d.png" % n, palette=True)


def make():
    for fl in FLAVOURS:
        banner(fl)
    title()
    play_button()
    simple_button("home_button.png", 120, hexc("#ff8a3d"), icon_home)
    simple_button("mail_button.png", 120, hexc("#4aa8ff"), icon_mail)
    simple_button("save_button.png", 120, hexc("#ffc233"), icon_save)
    next_button()
    close_normal()
    for i, fl in enumerate(FLAVOURS):
        level_tile(i + 1, fl)
