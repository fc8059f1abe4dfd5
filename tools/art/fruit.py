"""The five 'fruits' drawn whole, topped, as cut faces and as pieces.

Shared by the cutting step, the juicer, the flavour tiles and the thumbnails, so a fruit
looks the same wherever it appears.  Sizes are in pixels of the picture being drawn.
"""

import math

from style import (PALETTES, hexc, lighten, darken, alpha, vgrad, rgrad, lgrad, fill, stroke, ellipse, rrect, smooth,
                   polygon, paint_shape, gloss, shade_inside, label, rng, WHITE)


# ---------------------------------------------------------------- outlines (path makers)

def strawberry_body(cx, cy, w, h):
    """Berry outline: broad shoulders, rounded point at the bottom; (cx, cy) is its middle."""
    top, bot = cy - h / 2, cy + h / 2
    pts = [(cx, top + h * 0.06), (cx + w * 0.32, top), (cx + w * 0.5, top + h * 0.2),
           (cx + w * 0.42, top + h * 0.55), (cx + w * 0.16, bot - h * 0.06), (cx, bot),
           (cx - w * 0.16, bot - h * 0.06), (cx - w * 0.42, top + h * 0.55), (cx - w * 0.5, top + h * 0.2),
           (cx - w * 0.32, top)]
    return lambda c: smooth(c, pts)


MANGO_TILT = -0.45  # radians: the long side rises to the right, as a mango lies on its belly
MANGO_OUTLINE = [(-0.5, 0.05), (-0.42, -0.26), (-0.15, -0.4), (0.12, -0.36), (0.38, -0.44), (0.5, -0.12),
                 (0.46, 0.28), (0.22, 0.5), (-0.14, 0.5), (-0.4, 0.34)]


def mango_point(cx, cy, w, h, u, v):
    """A point of the mango's own frame (u along its length, v across) in the picture."""
    ln, wd = 0.86 * w, 0.6 * w
    x, y = u * ln, v * wd
    a = MANGO_TILT
    return (cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a))


def mango_body(cx, cy, w, h):
    pts = [mango_point(cx, cy, w, h, u, v) for u, v in MANGO_OUTLINE]
    return lambda c: smooth(c, pts)


def oval(cx, cy, w, h):
    return lambda c: ellipse(c, cx, cy, w / 2, h / 2)


def bar_body(cx, cy, w, h):
    return lambda c: rrect(c, cx - w / 2, cy - h / 2, w, h, w * 0.08)


def body_path(flavour, cx, cy, w, h):
    return {"strawberry": strawberry_body, "mango": mango_body, "orange": oval, "kiwi": oval,
            "chocolate": bar_body}[flavour](cx, cy, w, h)


# ---------------------------------------------------------------- skins

def skin(ctx, flavour, cx, cy, w, h, seed="skin"):
    p = PALETTES[flavour]
    path = body_path(flavour, cx, cy, w, h)
    r = rng(flavour + seed)
    if flavour == "strawberry":
        paint_shape(ctx, path, rgrad(cx - w * 0.15, cy - h * 0.2, max(w, h) * 0.75, lighten(p.skin, 0.2), p.skin,
                                     p.skin_dark), darken(p.skin_dark, 0.3), max(2.5, w / 90))
        ctx.save()
        path(ctx)
        ctx.clip()
        # seeds in staggered rows, each a little off its place, tilted as the berry curves
        n = 8
        sw = w * 0.018
        for j in range(7):
            for i in range(n):
                x = cx - w * 0.42 + (i + 0.5 * (j % 2)) * w * 0.84 / (n - 1) + r.uniform(-0.02, 0.02) * w
                y = cy - h * 0.32 + j * h * 0.115 + r.uniform(-0.02, 0.02) * h
                ctx.save()
                ctx.translate(x, y)
                ctx.rotate((x - cx) / w * 0.9)
                fill(ctx, lambda c: ellipse(c, 0, sw * 0.6, sw * 1.3, sw * 0.8), alpha(p.skin_dark, 0.5))
                fill(ctx, lambda c: ellipse(c, 0, 0, sw, sw * 1.5), p.seed)
                fill(ctx, lambda c: ellipse(c, -sw * 0.3, -sw * 0.5, sw * 0.35, sw * 0.5), (1, 1, 1, 0.7))
                ctx.restore()
        ctx.restore()
        gloss(ctx, cx - w * 0.2, cy - h * 0.12, w * 0.12, h * 0.16, 0.6, -0.4)
    elif flavour == "mango":
        x0, y0 = mango_point(cx, cy, w, h, 0.5, -0.1)
        x1, y1 = mango_point(cx, cy, w, h, -0.5, 0.1)
        g = lgrad(x0, y0, x1, y1, hexc("#9ccc3c"), hexc("#ffd23f"), p.skin, hexc("#f0602a"), hexc("#e0303a"))
        paint_shape(ctx, path, g, darken(p.skin_dark, 0.3), max(2.5, w / 90))
        shade_inside(ctx, path, cx - w * 0.05, cy - h * 0.05, max(w, h) * 0.5, p.skin_dark, 0.3)
        for _ in range(22):
            u, v = r.uniform(-0.4, 0.4), r.uniform(-0.35, 0.35)
            x, y = mango_point(cx, cy, w, h, u, v)
            fill(ctx, lambda c: ellipse(c, x, y, w * 0.007, w * 0.007), (1, 0.95, 0.7, 0.7))
        gx, gy = mango_point(cx, cy, w, h, 0.05, -0.22)
        gloss(ctx, gx, gy, w * 0.18, h * 0.07, 0.7, MANGO_TILT)
    elif flavour == "orange":
        paint_shape(ctx, path, rgrad(cx - w * 0.15, cy - h * 0.18, w * 0.7, lighten(p.skin, 0.3), p.skin,
                                     p.skin_dark), darken(p.skin_dark, 0.3), max(2.5, w / 90))
        ctx.save()
        path(ctx)
        ctx.clip()
        for _ in range(int(w * 0.6)):
            a, d = r.uniform(0, 2 * math.pi), math.sqrt(r.uniform(0, 1))
            x, y = cx + math.cos(a) * d * w / 2, cy + math.sin(a) * d * h / 2
            fill(ctx, lambda c: ellipse(c, x, y, w * 0.006, w * 0.006), alpha(p.skin_dark, 0.35))
        ctx.restore()
        gloss(ctx, cx - w * 0.2, cy - h * 0.2, w * 0.14, h * 0.1, 0.75, -0.5)
    elif flavour == "kiwi":
        paint_shape(ctx, path, rgrad(cx - w * 0.15, cy - h * 0.2, max(w, h) * 0.7, lighten(p.skin, 0.2), p.skin,
                                     p.skin_dark), darken(p.skin_dark, 0.3), max(2.5, w / 90))
        # fuzz: short hairs all over and standing out at the rim
        ctx.save()
        path(ctx)
        ctx.clip()
        for _ in range(int(w * 2.2)):
            a, d = r.uniform(0, 2 * math.pi), math.sqrt(r.uniform(0, 1))
            x, y = cx + math.cos(a) * d * w / 2, cy + math.sin(a) * d * h / 2
            ang = r.uniform(0, math.pi)
            ln = w * 0.02
            stroke(ctx, lambda c: (c.move_to(x, y), c.line_to(x + math.cos(ang) * ln, y + math.sin(ang) * ln)),
                   alpha(lighten(p.skin, 0.35) if r.random() < 0.5 else p.skin_dark, 0.6), max(1, w / 200))
        ctx.restore()
        for i in range(120):
            a = 2 * math.pi * i / 120 + r.uniform(-0.02, 0.02)
            x, y = cx + math.cos(a) * w / 2, cy + math.sin(a) * h / 2
            ln = w * r.uniform(0.012, 0.03)
            stroke(ctx, lambda c: (c.move_to(x, y), c.line_to(x + math.cos(a) * ln, y + math.sin(a) * ln)),
                   alpha(p.skin_dark, 0.8), max(1, w / 220))
        gloss(ctx, cx - w * 0.18, cy - h * 0.2, w * 0.12, h * 0.08, 0.35, -0.5)
    elif flavour == "chocolate":
        chocolate_squares(ctx, cx, cy, w, h)


def chocolate_squares(ctx, cx, cy, w, h, rows=None):
    p = PALETTES["chocolate"]
    path = bar_body(cx, cy, w, h)
    paint_shape(ctx, path, p.skin, darken(p.skin_dark, 0.4), max(2.5, w / 80))
    cols = 3
    rows = rows or max(2, int(round(h / (w / cols))))
    m = w * 0.06
    sw, sh = (w - 2 * m) / cols, (h - 2 * m) / rows
    for j in range(rows):
        for i in range(cols):
            x, y = cx - w / 2 + m + i * sw, cy - h / 2 + m + j * sh
            fill(ctx, lambda c: rrect(c, x + 3, y + 3, sw - 6, sh - 6, sw * 0.12),
                 vgrad(y, y + sh, lighten(p.skin, 0.22), p.skin, darken(p.skin, 0.18)))
            fill(ctx, lambda c: rrect(c, x + 6, y + 5, sw - 14, sh * 0.18, 4), (1, 1, 1, 0.18))


def leaf(ctx, x, y, size, angle, colour):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    path = lambda c: (c.move_to(0, 0), c.curve_to(size * 0.3, -size * 0.35, size * 0.8, -size * 0.3, size, 0),
                      c.curve_to(size * 0.8, size * 0.3, size * 0.3, size * 0.35, 0, 0), c.close_path())
    paint_shape(ctx, path, lgrad(0, 0, size, 0, lighten(colour, 0.2), colour), darken(colour, 0.4), max(1.5, size / 30))
    stroke(ctx, lambda c: (c.move_to(size * 0.05, 0), c.line_to(size * 0.85, 0)), lighten(colour, 0.45), max(1, size / 40))
    ctx.restore()


def calyx(ctx, cx, y, w):
    p = PALETTES["strawberry"]
    pts = []
    n = 7
    for i in range(2 * n):
        a = math.pi * i / n
        r = w * (0.5 if i % 2 == 0 else 0.2)
        pts.append((cx + math.cos(a) * r, y + math.sin(a) * r * 0.45 + w * 0.05))
    paint_shape(ctx, lambda c: polygon(c, pts), lgrad(cx, y - w * 0.2, cx, y + w * 0.25, lighten(p.leaf, 0.2), p.leaf),
                darken(p.leaf, 0.45), max(2, w / 60))
    paint_shape(ctx, lambda c: rrect(c, cx - w * 0.04, y - w * 0.17, w * 0.08, w * 0.2, w * 0.04), darken(p.leaf, 0.1),
                darken(p.leaf, 0.45), max(1.5, w / 80))


def whole(ctx, flavour, cx, cy, w, h):
    """The uncut fruit, fitted into the w x h box centred on (cx, cy), top ornament included."""
    p = PALETTES[flavour]
    if flavour == "strawberry":
        bh = h * 0.9
        skin(ctx, flavour, cx, cy + h * 0.05, w, bh)
        calyx(ctx, cx, cy - h * 0.38, w * 0.62)
    elif flavour == "mango":
        skin(ctx, flavour, cx, cy + h * 0.06, w * 0.96, h * 0.92)
        sx, sy = mango_point(cx, cy + h * 0.06, w * 0.96, h, 0.49, -0.14)
        stroke(ctx, lambda c: (c.move_to(sx, sy), c.line_to(sx + w * 0.03, sy - h * 0.06)), hexc("#6b4a2a"), max(3, w / 40))
        leaf(ctx, sx + w * 0.02, sy - h * 0.05, w * 0.26, -1.05, p.leaf)
    elif flavour == "orange":
        d = min(w, h * 0.92)
        skin(ctx, flavour, cx, cy + h * 0.04, d, d)
        fill(ctx, lambda c: ellipse(c, cx, cy + h * 0.04 - d * 0.46, d * 0.04, d * 0.025), darken(p.skin_dark, 0.2))
        leaf(ctx, cx + d * 0.01, cy + h * 0.04 - d * 0.47, d * 0.27, -0.36, p.leaf)
    elif flavour == "kiwi":
        skin(ctx, flavour, cx, cy, w * 0.85, h * 0.98)
        fill(ctx, lambda c: ellipse(c, cx, cy - h * 0.48, w * 0.04, h * 0.02), darken(p.skin_dark, 0.3))
    elif flavour == "chocolate":
        wrapped_bar(ctx, cx, cy, w * 0.7, h)


def wrapped_bar(ctx, cx, cy, w, h, wrapper_to=0.55):
    """A chocolate bar standing up, its top in gold foil and a red paper band round its middle."""
    chocolate_squares(ctx, cx, cy, w, h)
    top = cy - h / 2
    foil_h = h * 0.3
    # gold foil with a crimped top edge
    pts = [(cx - w / 2 - 4, top + foil_h)]
    n = 8
    for i in range(n + 1):
        pts.append((cx - w / 2 - 4 + i * (w + 8) / n, top + (6 if i % 2 else 0)))
    pts.append((cx + w / 2 + 4, top + foil_h))
    paint_shape(ctx, lambda c: polygon(c, pts), lgrad(cx - w / 2, 0, cx + w / 2, 0, hexc("#f7d774"), hexc("#fff2b5"),
                                                    hexc("#d9a83a"), hexc("#f7d774")), hexc("#9c7420"), 2.5)
    by = top + foil_h
    band_h = h * (wrapper_to - 0.3)
    paint_shape(ctx, lambda c: c.rectangle(cx - w / 2 - 5, by, w + 10, band_h),
                vgrad(by, by + band_h, hexc("#ff5a5f"), hexc("#d62839")), hexc("#8e1b26"), 2.5)
    ctx.save()
    label(ctx, "choc", cx, by + band_h * 0.5, band_h * 0.55, hexc("#fff4d6"), hexc("#8e1b26"), 2, max_w=w * 0.85)
    ctx.restore()
    fill(ctx, lambda c: c.rectangle(cx - w / 2 - 5, by + 6, w + 10, 6), (1, 1, 1, 0.35))


# ---------------------------------------------------------------- cut faces

def flesh_face(ctx, flavour, path, cx, cy, rx, ry, seed="face"):
    """Paints the inside of the fruit into the given path: what the knife reveals."""
    p = PALETTES[flavour]
    r = rng(flavour + seed)
    rim = max(3.0, min(rx, ry) * 0.09)
    if flavour == "strawberry":
        paint_shape(ctx, path, p.skin, darken(p.skin_dark, 0.3), 2.5)
        ctx.save()
        path(ctx)
        ctx.clip()
        fill(ctx, lambda c: ellipse(c, cx, cy, rx - rim, ry - rim), rgrad(cx, cy, max(rx, ry), p.flesh_light, p.flesh, p.skin))
        fill(ctx, lambda c: ellipse(c, cx, cy, (rx - rim) * 0.45, (ry - rim) * 0.55), alpha(hexc("#fff0f2"), 0.9))
        for i in range(10):
            a = 2 * math.pi * i / 10
            stroke(ctx, lambda c: (c.move_to(cx + math.cos(a) * rx * 0.25, cy + math.sin(a) * ry * 0.3),
                                   c.line_to(cx + math.cos(a) * rx * 0.7, cy + math.sin(a) * ry * 0.75)),
                   alpha(WHITE, 0.55), max(1.5, rx / 40))
        ctx.restore()
    elif flavour == "orange":
        paint_shape(ctx, path, p.skin, darken(p.skin_dark, 0.3), 2.5)
        ctx.save()
        path(ctx)
        ctx.clip()
        fill(ctx, lambda c: ellipse(c, cx, cy, rx - rim, ry - rim), hexc("#fff4dc"))
        n = 10
        for i in range(n):
            a0 = 2 * math.pi * i / n + 0.06
            a1 = 2 * math.pi * (i + 1) / n - 0.06
            rr = 0.9
            seg = lambda c: (c.move_to(cx + math.cos((a0 + a1) / 2) * rx * 0.08, cy + math.sin((a0 + a1) / 2) * ry * 0.08),
                             c.line_to(cx + math.cos(a0) * (rx - rim) * rr, cy + math.sin(a0) * (ry - rim) * rr),
                             c.line_to(cx + math.cos(a1) * (rx - rim) * rr, cy + math.sin(a1) * (ry - rim) * rr),
                             c.close_path())
            fill(ctx, seg, rgrad(cx, cy, max(rx, ry), lighten(p.flesh, 0.3), p.flesh))
        fill(ctx, lambda c: ellipse(c, cx, cy, rx * 0.08, ry * 0.08), hexc("#fff4dc"))
        ctx.restore()
    elif flavour == "kiwi":
        paint_shape(ctx, path, p.skin, darken(p.skin_dark, 0.3), 2.5)
        ctx.save()
        path(ctx)
        ctx.clip()
        fill(ctx, lambda c: ellipse(c, cx, cy, rx - rim, ry - rim), rgrad(cx, cy, max(rx, ry), p.flesh_light, p.flesh,
                                                                           darken(p.flesh, 0.1)))
        fill(ctx, lambda c: ellipse(c, cx, cy, rx * 0.3, ry * 0.3), alpha(hexc("#f8ffe0"), 0.95))
        for i in range(22):
            a = 2 * math.pi * i / 22 + r.uniform(-0.05, 0.05)
            d = r.uniform(0.38, 0.5)
            x, y = cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(a)
            fill(ctx, lambda c: ellipse(c, 0, 0, rx * 0.05, rx * 0.022), p.seed)
            ctx.restore()
        for i in range(16):
            a = 2 * math.pi * (i + 0.5) / 16
            stroke(ctx, lambda c: (c.move_to(cx + math.cos(a) * rx * 0.3, cy + math.sin(a) * ry * 0.3),
                                   c.line_to(cx + math.cos(a) * rx * 0.82, cy + math.sin(a) * ry * 0.82)),
                   alpha(p.flesh_light, 0.6), max(1, rx / 50))
        ctx.restore()
    elif flavour == "mango":
        # a mango is all golden flesh round one big flat stone, its fibres running along
        # the fruit: no segments and no rays, or it reads as an orange
        paint_shape(ctx, path, hexc("#e8901c"), darken(p.skin_dark, 0.3), 2.5)
        ctx.save()
        path(ctx)
        ctx.clip()
        fill(ctx, lambda c: ellipse(c, cx, cy, rx - rim, ry - rim),
             rgrad(cx, cy, max(rx, ry), hexc("#ff9a12"), hexc("#ffb21f"), hexc("#ffc93c"), hexc("#ffd966")))
        # fibres run from end to end of the fruit, bowing round the stone
        for k in (-0.72, -0.55, 0.55, 0.72):
            stroke(ctx, lambda c: (c.move_to(cx + rx * k * 0.35, cy - ry * 0.85),
                                   c.curve_to(cx + rx * k, cy - ry * 0.4, cx + rx * k, cy + ry * 0.4,
                                              cx + rx * k * 0.35, cy + ry * 0.85)),
                   alpha(hexc("#fff1b8"), 0.3), max(1, rx / 45))
        srx, sry = rx * 0.3, ry * 0.58
        stone = lambda c: ellipse(c, cx, cy, srx, sry)
        fill(ctx, lambda c: ellipse(c, cx, cy, srx * 1.25, sry * 1.12), alpha(hexc("#f08a0c"), 0.55))
        paint_shape(ctx, stone, vgrad(cy - sry, cy + sry, hexc("#fbefc8"), p.seed, hexc("#e9cf8e")),
                    hexc("#c99a45"), 2)
        ctx.save()
        stone(ctx)
        ctx.clip()
        # the hairy fibres across the stone
        for i in range(9):
            y = cy - sry + (i + 0.5) * 2 * sry / 9
            stroke(ctx, lambda c: (c.move_to(cx - srx, y - sry * 0.08), c.curve_to(cx - srx * 0.3, y + sry * 0.06,
                                                                                   cx + srx * 0.3, y - sry * 0.06,
                                                                                   cx + srx, y + sry * 0.08)),
                   alpha(hexc("#c9a050"), 0.55), max(1, rx / 60))
        ctx.restore()
        ctx.restore()
    elif flavour == "chocolate":
        paint_shape(ctx, path, p.skin, darken(p.skin_dark, 0.4), 2.5)
        fill(ctx, lambda c: ellipse(c, cx, cy, rx * 0.8, ry * 0.7), rgrad(cx, cy, max(rx, ry), p.flesh_light, p.flesh))
    gloss(ctx, cx - rx * 0.35, cy - ry * 0.35, rx * 0.25, ry * 0.2, 0.4)


def section_path(flavour, cx, cy, w, h):
    """Outline of the fruit cut lengthwise, flat top where the cap came off (a point in the
    middle of the top keeps the curve from bulging up past it)."""
    top = cy - h / 2
    if flavour == "strawberry":
        pts = [(cx - w * 0.48, top), (cx, top), (cx + w * 0.48, top), (cx + w * 0.44, cy), (cx + w * 0.2, cy + h * 0.4),
               (cx, cy + h / 2), (cx - w * 0.2, cy + h * 0.4), (cx - w * 0.44, cy)]
        return lambda c: smooth(c, pts, tension=0.8)
    if flavour == "mango":
        pts = [(cx - w * 0.45, top), (cx, top), (cx + w * 0.45, top), (cx + w * 0.5, cy), (cx + w * 0.3, cy + h * 0.42),
               (cx, cy + h / 2), (cx - w * 0.3, cy + h * 0.42), (cx - w * 0.5, cy)]
        return lambda c: smooth(c, pts, tension=0.8)
    # round fruits: an ellipse with its cap sliced off
    def p(c):
        ry = h / 1.85
        ccy = cy + h / 2 - ry
        dy = top - ccy
        a = math.asin(max(-1, min(1, dy / ry)))
        c.save()
        c.translate(cx, ccy)
        c.scale(w / 2, ry)
        c.arc(0, 0, 1, a, math.pi - a)
        c.close_path()
        c.restore()
    return p


def section(ctx, flavour, cx, cy, w, h):
    flesh_face(ctx, flavour, section_path(flavour, cx, cy, w, h), cx, cy + h * 0.05, w / 2, h / 2, "section")


def emblem(ctx, fl, cx, cy, s):
    """The fruit as a sign of its flavour: kiwi shows its green slice, since its skin alone
    reads as a potato."""
    if fl == "kiwi":
        whole(ctx, fl, cx - s * 0.12, cy - s * 0.06, s * 0.85, s * 0.85)
        face = lambda c: ellipse(c, cx + s * 0.2, cy + s * 0.18, s * 0.3, s * 0.3)
        flesh_face(ctx, fl, face, cx + s * 0.2, cy + s * 0.18, s * 0.3, s * 0.3, "emblem")
    elif fl == "orange":
        whole(ctx, fl, cx - s * 0.1, cy - s * 0.05, s * 0.88, s * 0.88)
        face = lambda c: ellipse(c, cx + s * 0.24, cy + s * 0.22, s * 0.26, s * 0.26)
        flesh_face(ctx, fl, face, cx + s * 0.24, cy + s * 0.22, s * 0.26, s * 0.26, "emblem")
    else:
        whole(ctx, fl, cx, cy, s, s)
