"""Pouring streams and falling sugar, frame by frame.

A stream is a tapered ribbon along a centre line; each frame shows the part of it between
its tail and its head, so a series can show the pour starting, flowing and ending.  Where
the head meets the surface a small splash and a few drops jump up.
"""

import math

from style import Canvas, darken, alpha, fill, stroke, ellipse, smooth, star, rng, save, WHITE


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return (u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
            u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1])


def ribbon(ctx, curve, t0, t1, w0, w1, colour, wobble=0.0, phase=0.0):
    """Fills the part [t0, t1] of the curve as a ribbon w0 wide at its start, w1 at its end."""
    if t1 - t0 < 0.01:
        return
    n = 40
    left, right, mid = [], [], []
    for i in range(n + 1):
        t = t0 + (t1 - t0) * i / n
        x, y = bezier(*curve, t)
        x2, y2 = bezier(*curve, min(1, t + 0.01))
        x1, y1 = bezier(*curve, max(0, t - 0.01))
        dx, dy = x2 - x1, y2 - y1
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = (w0 + (w1 - w0) * t) / 2 * (1 + wobble * math.sin(t * 25 + phase))
        # round the very ends
        end = min((t - t0) / 0.04, (t1 - t) / 0.04, 1.0)
        w *= 0.55 + 0.45 * math.sqrt(max(0, end))
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
        mid.append((x - nx * w * 0.35, y - ny * w * 0.35))
    pts = left + right[::-1]
    fill(ctx, lambda c: smooth(c, pts, tension=0.6), colour)
    stroke(ctx, lambda c: smooth(c, pts, tension=0.6), darken(colour, 0.25), 1.5)
    stroke(ctx, lambda c: smooth(c, mid[2:-2], closed=False), alpha(WHITE, 0.5), max(1.5, w0 * 0.15))


def splash(ctx, x, y, colour, size, seed, amount=1.0):
    r = rng(seed)
    fill(ctx, lambda c: ellipse(c, x, y, size * 1.1 * amount, size * 0.32 * amount), colour)
    for i in range(6):
        a = math.pi + (i + 0.5) * math.pi / 6
        d = size * r.uniform(0.8, 1.5) * amount
        dx, dy = x + math.cos(a) * d, y + math.sin(a) * d * 0.8
        rad = size * r.uniform(0.12, 0.22)
        fill(ctx, lambda c: ellipse(c, dx, dy, rad, rad * 1.2), colour)
        fill(ctx, lambda c: ellipse(c, dx - rad * 0.3, dy - rad * 0.3, rad * 0.35, rad * 0.35), alpha(WHITE, 0.7))


def drops(ctx, curve, t0, t1, colour, size, seed):
    r = rng(seed)
    for i in range(4):
        t = t0 + (t1 - t0) * r.uniform(0, 1)
        x, y = bezier(*curve, t)
        fill(ctx, lambda c: ellipse(c, x + r.uniform(-3, 3), y, size, size * 1.35), colour)


def pour_series(name_fmt, n, size, curve, colour, width, end_width=None, palette=True, surface=None):
    """Writes frames 1..n: the stream grows down, flows with a splash, then runs dry.

    `surface(k)` may give the row where the stream meets the liquid in frame k (it rises
    as the mould fills); otherwise it ends at the curve's end.
    """
    end_width = end_width or width * 0.8
    grow = max(1, n // 4)
    dry = max(1, n // 5)
    for k in range(1, n + 1):
        cv = Canvas(*size)
        c = cv.ctx
        if k <= grow:
            t0, t1 = 0.0, k / (grow + 0.3)
        elif k > n - dry:
            t0, t1 = (k - (n - dry)) / (dry + 1.0), 1.0
        else:
            t0, t1 = 0.0, 1.0
        t_end = 1.0
        if surface is not None:
            row = surface(k)
            t_end = next((i / 200.0 for i in range(201) if bezier(*curve, i / 200.0)[1] >= row), 1.0)
        t1 = min(t1, t_end)
        wob = 0.06 if k % 2 else -0.06
        ribbon(c, curve, t0, t1, width, end_width, colour, wob, k)
        if t1 >= t_end:
            x, y = bezier(*curve, t_end)
            amount = 1.0 if k <= n - dry else 0.6
            splash(c, x, y, colour, end_width * 1.1, "%s%d" % (name_fmt, k), amount)
        if k > n - dry:
            drops(c, curve, 0.0, t0, colour, width * 0.22, "%s%d" % (name_fmt, k))
        save_frame(cv, name_fmt % k, palette)


def save_frame(cv, name, palette):
    save(cv, name, palette=palette)


def sugar_series(name_fmt, n, size, spout_y, floor_y, cx, spread, seed="sugar"):
    """Sugar falling from the shaker's holes; the grains move down by a quarter of the
    fall each frame, so the loop of n frames runs on without a jump."""
    r = rng(seed)
    grains = [(r.uniform(-1, 1), r.uniform(0, 1), r.uniform(1.6, 3.2)) for _ in range(90)]
    fall = floor_y - spout_y
    for k in range(n):
        cv = Canvas(*size)
        c = cv.ctx
        for gx, gt, gr in grains:
            t = (gt + k / n) % 1.0
            y = spout_y + t * fall
            x = cx + gx * spread * (0.35 + 0.65 * t)
            fill(c, lambda cc: ellipse(cc, x, y, gr, gr), (1, 1, 1, 0.95))
            stroke(c, lambda cc: ellipse(cc, x, y, gr, gr), (0.75, 0.78, 0.85, 0.9), 0.8)
        # a few sparkles catch the light
        for j in range(5):
            t = ((j / 5.0) + k / n) % 1.0
            x = cx + math.sin(j * 2.1) * spread * 0.6
            y = spout_y + t * fall
            fill(c, lambda cc: star(cc, x, y, 6, 2, 4), (1, 1, 0.85, 0.9))
        save_frame(cv, name_fmt % (k + 1), True)
