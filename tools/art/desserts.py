"""The frozen dessert itself: scoops, the filling of the mould, a cup of scoops.

Each flavour's scoop carries bits of its fruit (strawberry seeds and pink pieces, kiwi's
black seeds, orange zest, mango cubes, chocolate chips), so the flavour reads at a glance.
"""

import math

from style import (PALETTES, hexc, lighten, darken, alpha, vgrad, rgrad, fill, stroke, ellipse, rrect, smooth,
                   paint_shape, gloss, rng, WHITE)


def bits(ctx, fl, path, x0, y0, x1, y1, n, seed):
    """Sprinkles the flavour's pieces inside the path."""
    p = PALETTES[fl]
    r = rng(fl + seed)
    ctx.save()
    ctx.new_path()
    path(ctx)
    ctx.clip()
    s = min(1.3, (x1 - x0) / 110.0)  # pieces keep a bite size however big the area
    for _ in range(n):
        x, y = r.uniform(x0, x1), r.uniform(y0, y1)
        a = r.uniform(0, math.pi)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        if fl == "strawberry":
            if r.random() < 0.5:
                fill(ctx, lambda c: ellipse(c, 0, 0, 5 * s, 3.5 * s), alpha(p.skin, 0.8))
            else:
                fill(ctx, lambda c: ellipse(c, 0, 0, 1.5 * s, 2.3 * s), hexc("#fff1a8"))
        elif fl == "kiwi":
            fill(ctx, lambda c: ellipse(c, 0, 0, 2.8 * s, 1.4 * s), p.seed)
        elif fl == "orange":
            fill(ctx, lambda c: rrect(c, -4 * s, -1.2 * s, 8 * s, 2.4 * s, 1.2 * s), alpha(darken(p.skin, 0.1), 0.8))
        elif fl == "mango":
            fill(ctx, lambda c: rrect(c, -4 * s, -4 * s, 8 * s, 8 * s, 2 * s), alpha(hexc("#ffb020"), 0.85))
            fill(ctx, lambda c: rrect(c, -3 * s, -3 * s, 3 * s, 3 * s, 1.5 * s), (1, 1, 1, 0.35))
        else:
            fill(ctx, lambda c: (c.move_to(-3.5 * s, 2.5 * s), c.line_to(3.5 * s, 2.5 * s), c.line_to(0, -4 * s),
                                 c.close_path()), hexc("#4a2414"))
        ctx.restore()
    ctx.restore()


def scoop_path(cx, bottom, w, h, seed="s"):
    """A round scoop with a frilled, drippy lower edge where the scoop was pressed off."""
    r = rng(seed)
    rx = w / 2
    top = bottom - h
    pts = []
    n = 24
    for i in range(n + 1):
        a = math.pi + math.pi * i / n  # upper half, left to right
        pts.append((cx + math.cos(a) * rx, top + h * 0.58 + math.sin(a) * h * 0.58))
    # frilled bottom, right to left
    m = 7
    frill = []
    for i in range(m + 1):
        t = i / m
        x = cx + rx - t * 2 * rx
        y = bottom - h * 0.1 + (h * 0.1 if i % 2 == 0 else -h * 0.02) + r.uniform(-1, 1)
        frill.append((x, y))

    def path(c):
        smooth(c, pts + frill[1:-1], closed=True, tension=0.9)
    return path


def scoop(ctx, fl, cx, bottom, w, h, seed="scoop"):
    p = PALETTES[fl]
    path = scoop_path(cx, bottom, w, h, fl + seed)
    paint_shape(ctx, path, rgrad(cx - w * 0.18, bottom - h * 0.72, w * 0.75, lighten(p.scoop, 0.35), p.scoop, p.scoop_dark),
                darken(p.scoop_dark, 0.35), max(2.0, w / 45))
    bits(ctx, fl, path, cx - w / 2, bottom - h, cx + w / 2, bottom, max(6, int(w * 0.16)), seed)
    # creamy ridges
    for k in (0.35, 0.6):
        stroke(ctx, lambda c: (c.move_to(cx - w * 0.32, bottom - h * k),
                               c.curve_to(cx - w * 0.1, bottom - h * (k + 0.06), cx + w * 0.1, bottom - h * (k - 0.05),
                                          cx + w * 0.3, bottom - h * k)), alpha(darken(p.scoop, 0.12), 0.45), max(1.5, w / 60))
    gloss(ctx, cx - w * 0.2, bottom - h * 0.75, w * 0.16, h * 0.1, 0.7, -0.4)


def cup_of_scoops(ctx, fl, cx, cy, s):
    """Two scoops in a little cup: the finished dessert, for the flavour tiles."""
    p = PALETTES[fl]
    cup_top = cy + 10 * s
    scoop(ctx, fl, cx - 24 * s, cup_top + 6 * s, 78 * s, 66 * s, "cupA")
    scoop(ctx, fl, cx + 24 * s, cup_top + 6 * s, 78 * s, 66 * s, "cupB")
    scoop(ctx, fl, cx, cup_top - 38 * s, 84 * s, 70 * s, "cupC")
    cup = lambda c: (c.move_to(cx - 70 * s, cup_top), c.line_to(cx + 70 * s, cup_top),
                     c.curve_to(cx + 66 * s, cup_top + 50 * s, cx + 40 * s, cup_top + 66 * s, cx, cup_top + 66 * s),
                     c.curve_to(cx - 40 * s, cup_top + 66 * s, cx - 66 * s, cup_top + 50 * s, cx - 70 * s, cup_top),
                     c.close_path())
    paint_shape(ctx, cup, vgrad(cup_top, cup_top + 66 * s, WHITE, hexc("#e3ecf5")), hexc("#8aa0b8"), 2.5)
    fill(ctx, lambda c: rrect(c, cx - 70 * s, cup_top - 2 * s, 140 * s, 12 * s, 6 * s), p.accent)
    for i in range(5):
        x = cx - 40 * s + i * 20 * s
        fill(ctx, lambda c: ellipse(c, x, cup_top + 32 * s, 4 * s, 4 * s), alpha(p.accent, 0.7))
    # a cherry on top
    fill(ctx, lambda c: ellipse(c, cx + 6 * s, cup_top - 112 * s, 11 * s, 11 * s), hexc("#e8243c"))
    stroke(ctx, lambda c: (c.move_to(cx + 8 * s, cup_top - 122 * s), c.curve_to(cx + 10 * s, cup_top - 135 * s,
                                                                              cx + 18 * s, cup_top - 140 * s,
                                                                              cx + 24 * s, cup_top - 142 * s)),
           hexc("#5a3a1a"), 2.5 * s)
    gloss(ctx, cx + 2 * s, cup_top - 116 * s, 4 * s, 3 * s, 0.9)


def base_disc(ctx, fl, cx, cy, r, kind, seed):
    """The mix in the pan, seen from above: round, so it can spin while stirred."""
    p = PALETTES[fl]
    disc = lambda c: ellipse(c, cx, cy, r, r)
    if kind == "cream":
        fill(ctx, disc, rgrad(cx, cy, r, WHITE, hexc("#fff8ec"), hexc("#f1e6d4")))
        for k in range(3):
            rr = r * (0.3 + k * 0.2)
            stroke(ctx, lambda c: c.arc(cx, cy, rr, 0.3 + k, 0.3 + k + 4.2), hexc("#eadcc6"), 4)
        gloss(ctx, cx - r * 0.3, cy - r * 0.35, r * 0.3, r * 0.15, 0.8, -0.5)
    elif kind == "mix1":
        # half-stirred: the flavour streaked through cream and yolk
        fill(ctx, disc, rgrad(cx, cy, r, lighten(p.base, 0.3), p.base, darken(p.base, 0.08)))
        ctx.save()
        disc(ctx)
        ctx.clip()
        for k in range(5):
            col = (hexc("#fff8ec", 0.5), hexc("#ffd84a", 0.35), alpha(lighten(p.juice, 0.1), 0.6))[k % 3]
            spiral(ctx, cx, cy, r * 0.95, k * 1.25, col, r * 0.045)
        ctx.restore()
        ctx.save()
        disc(ctx)
        ctx.clip()
        fill(ctx, disc, rgrad(cx, cy, r, alpha(p.base, 0.0), alpha(p.base, 0.0), alpha(darken(p.base, 0.2), 0.35)))
        ctx.restore()
    else:
        fill(ctx, disc, rgrad(cx, cy, r, lighten(p.base, 0.45), lighten(p.base, 0.12), darken(p.base, 0.05)))
        ctx.save()
        disc(ctx)
        ctx.clip()
        spiral(ctx, cx, cy, r * 0.95, 0.0, alpha(WHITE, 0.45), r * 0.05)
        spiral(ctx, cx, cy, r * 0.9, math.pi, alpha(darken(p.base, 0.15), 0.4), r * 0.035)
        r2 = rng(fl + seed)
        for _ in range(14):
            a, d = r2.uniform(0, 2 * math.pi), r2.uniform(0.2, 0.85) * r
            x, y = cx + math.cos(a) * d, cy + math.sin(a) * d
            rad = r2.uniform(2, 5)
            stroke(ctx, lambda c: ellipse(c, x, y, rad, rad), alpha(WHITE, 0.6), 1.5)
        ctx.restore()
        if fl in ("strawberry", "kiwi", "chocolate", "orange", "mango"):
            bits(ctx, fl, disc, cx - r, cy - r, cx + r, cy + r, 26, seed)
        gloss(ctx, cx - r * 0.3, cy - r * 0.4, r * 0.35, r * 0.14, 0.6, -0.5)


def spiral(ctx, cx, cy, r, phase, colour, width):
    pts = []
    for i in range(60):
        t = i / 59.0
        a = phase + t * 4 * math.pi
        d = r * (0.05 + 0.95 * t)
        pts.append((cx + math.cos(a) * d, cy + math.sin(a) * d))
    stroke(ctx, lambda c: smooth(c, pts, closed=False), colour, width)
