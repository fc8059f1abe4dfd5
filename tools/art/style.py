"""The house style of Glacette's pictures: palettes, soft outlines, gradients, highlights.

Every drawing module works in an image's own pixels (origin top-left, y down, as cairo
has it).  The game's design space has y up; `to_local` turns a design point into pixels
of an image placed at a given centre, so pictures can put their content exactly where a
screen's layout expects it.
"""

import io
import math
import os
import random

import cairo

import recompress

try:  # Pillow only shrinks files; without it the images stay 32-bit and still work
    from PIL import Image, ImageChops, ImageStat
except ImportError:  # pragma: no cover
    Image = None

FLAVOURS = ["strawberry", "mango", "orange", "kiwi", "chocolate"]
FONT = "Andika"
MAX_PALETTE_ERROR = 1.2  # mean error per channel (0..255) a palette PNG may add
OUT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))


def hexc(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(4))


def lighten(c, t):
    return mix(c, (1, 1, 1, c[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, c[3]), t)


def alpha(c, a):
    return (c[0], c[1], c[2], a)


WHITE = (1, 1, 1, 1)
INK = hexc("#4a2c2a")  # outlines are a warm brown, never black: softer for a picture book


class Palette:
    def __init__(self, **kw):
        self.__dict__.update({k: hexc(v) for k, v in kw.items()})


# One palette per flavour, carried from the fruit through juice, base, mould and scoop.
PALETTES = {
    "strawberry": Palette(skin="#e8243c", skin_dark="#a8122a", flesh="#f25a6e", flesh_light="#ffd0d6",
                          seed="#ffe27a", leaf="#3fa34d", juice="#e8304a", base="#f58aa0",
                          scoop="#f7a3b7", scoop_dark="#d9607d", accent="#ff7a93", banner="#ffe3ea",
                          banner_edge="#e0506c"),
    "mango": Palette(skin="#f6a21c", skin_dark="#c66a0c", flesh="#ffc233", flesh_light="#ffe79a",
                     seed="#f3e2b0", leaf="#4f9d3a", juice="#ffb020", base="#ffc94d",
                     scoop="#ffd56a", scoop_dark="#e69a1f", accent="#ff9f1c", banner="#fff1cc",
                     banner_edge="#e58e12"),
    "orange": Palette(skin="#ff8a1e", skin_dark="#d45d05", flesh="#ffa43a", flesh_light="#ffe2b0",
                      seed="#fff4dc", leaf="#3f9c45", juice="#ff9326", base="#ffb25e",
                      scoop="#ffbf73", scoop_dark="#ea7e1d", accent="#ff7b00", banner="#ffe8cf",
                      banner_edge="#ec7412"),
    "kiwi": Palette(skin="#94683a", skin_dark="#5e3f1f", flesh="#8cc63f", flesh_light="#e7f5b9",
                    seed="#1d1a14", leaf="#5a8f2b", juice="#9acd32", base="#b7dc6b",
                    scoop="#c5e47f", scoop_dark="#7fae2e", accent="#7cbf2c", banner="#eef8d6",
                    banner_edge="#6aa628"),
    "chocolate": Palette(skin="#7b4a2a", skin_dark="#4a2a16", flesh="#8b5633", flesh_light="#c79a6e",
                         seed="#e9d3b5", leaf="#c0392b", juice="#6e3f22", base="#9a6240",
                         scoop="#a0683f", scoop_dark="#6b3e22", accent="#b5733f", banner="#f3e2cf",
                         banner_edge="#8a5530"),
}


class Canvas:
    """A transparent ARGB image and its drawing context."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)


def to_local(design_pt, centre, size, anchor=(0.5, 0.5), scale=1.0):
    """Pixel of an image (y down) that lands on `design_pt` when the image is placed with
    its anchor at `centre` (design units, y up) at the given scale."""
    w, h = size
    x = w * anchor[0] + (design_pt[0] - centre[0]) / scale
    y = h * (1 - anchor[1]) - (design_pt[1] - centre[1]) / scale
    return x, y


# ---------------------------------------------------------------- paths

def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def rrect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def smooth(ctx, pts, closed=True, tension=1.0):
    """A smooth curve through the points (Catmull-Rom turned into Bezier segments)."""
    n = len(pts)
    if n < 2:
        return
    ctx.move_to(*pts[0])
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        ctx.close_path()


def polygon(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)


def heart(ctx, cx, cy, s):
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35)
    ctx.curve_to(cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()


# ---------------------------------------------------------------- paints

def vgrad(y0, y1, *stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for i, c in enumerate(stops):
        g.add_color_stop_rgba(i / max(1, len(stops) - 1), *c)
    return g


def lgrad(x0, y0, x1, y1, *stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for i, c in enumerate(stops):
        g.add_color_stop_rgba(i / max(1, len(stops) - 1), *c)
    return g


def rgrad(cx, cy, r, *stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, 0, cx, cy, r)
    for i, c in enumerate(stops):
        g.add_color_stop_rgba(i / max(1, len(stops) - 1), *c)
    return g


def paint_shape(ctx, path, fill, outline=None, width=4.0, highlight=None):
    """Fill a path with a soft outline drawn outside it.

    `path` is a function that adds the path to the context; `fill` a colour or a cairo
    pattern; `outline` defaults to a darker tone of the fill colour.  The outline is
    stroked at twice its width and then covered by the fill, so only its outer half shows.
    """
    if outline is None:
        base = fill if isinstance(fill, tuple) else INK
        outline = darken(base, 0.45)
    ctx.save()
    ctx.new_path()
    path(ctx)
    if width > 0 and outline is not False:
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(width * 2)
        ctx.stroke_preserve()
    if isinstance(fill, tuple):
        ctx.set_source_rgba(*fill)
    else:
        ctx.set_source(fill)
    ctx.fill()
    ctx.restore()
    if highlight:
        gloss(ctx, *highlight)


def fill(ctx, path, paint):
    ctx.save()
    ctx.new_path()
    path(ctx)
    if isinstance(paint, tuple):
        ctx.set_source_rgba(*paint)
    else:
        ctx.set_source(paint)
    ctx.fill()
    ctx.restore()


def stroke(ctx, path, colour, width):
    ctx.save()
    ctx.new_path()
    path(ctx)
    ctx.set_source_rgba(*colour)
    ctx.set_line_width(width)
    ctx.stroke()
    ctx.restore()


def gloss(ctx, cx, cy, rx, ry, strength=0.75, angle=0.0):
    """The soft white highlight that makes things look round and shiny."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(-0.2, -0.25, 0.05, 0, 0, 1)
    g.add_color_stop_rgba(0, 1, 1, 1, strength)
    g.add_color_stop_rgba(0.6, 1, 1, 1, strength * 0.35)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def shade_inside(ctx, path, cx, cy, r, colour, strength=0.35):
    """Darken the rim of a shape towards `colour`, clipped to the shape (gentle roundness)."""
    ctx.save()
    ctx.new_path()
    path(ctx)
    ctx.clip()
    g = cairo.RadialGradient(cx, cy, r * 0.45, cx, cy, r)
    g.add_color_stop_rgba(0, *alpha(colour, 0))
    g.add_color_stop_rgba(1, *alpha(colour, strength))
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()


TAP_GLOW = (1.0, 0.78, 0.25)  # the idle hint's gold: what glows can be tapped


def _grown(src, w, h, r, steps=24):
    """The picture's shape grown by `r` pixels all round, as an alpha mask."""
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(out)
    c.set_source_rgba(1, 1, 1, 1)
    c.mask_surface(src, 0, 0)
    for k in range(steps):
        a = 2 * math.pi * k / steps
        c.mask_surface(src, r * math.cos(a), r * math.sin(a))
    return out


def tappable(canvas, rim=3.0, glow=5.0):
    """Marks a picture as a thing to tap, the same way on every one: a white sticker rim
    round its shape and a soft golden glow outside the rim, the colour of the idle hint's
    ring.  Things to drag never have it.  Drawn inside the picture: where the shape
    touches an edge the rim is cut there."""
    w, h = canvas.w, canvas.h
    src = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(src)
    c.set_source_surface(canvas.surface, 0, 0)
    c.paint()
    # only the solid body counts: faint edges and shadows would grow into a blur
    solid = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    sc = cairo.Context(solid)
    sc.set_source_surface(src, 0, 0)
    sc.paint()
    solid.flush()
    data = solid.get_data()
    stride = solid.get_stride()
    for y in range(h):
        row = y * stride
        for x in range(w):
            i = row + x * 4
            v = 255 if data[i + 3] >= 96 else 0
            data[i] = data[i + 1] = data[i + 2] = data[i + 3] = v
    solid.mark_dirty()
    out = canvas.ctx
    out.save()
    out.set_operator(cairo.OPERATOR_CLEAR)
    out.paint()
    out.set_operator(cairo.OPERATOR_OVER)
    steps = 4
    for k in range(steps, 0, -1):
        out.set_source_rgba(*TAP_GLOW, 0.28)
        out.mask_surface(_grown(solid, w, h, rim + glow * k / steps), 0, 0)
    out.set_source_rgba(1, 1, 1, 1)
    out.mask_surface(_grown(solid, w, h, rim), 0, 0)
    out.set_source_surface(src, 0, 0)
    out.paint()
    out.restore()


def drop_shadow(ctx, cx, cy, rx, ry, strength=0.25):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0.2, 0.1, 0.1, strength)
    g.add_color_stop_rgba(1, 0.2, 0.1, 0.1, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- text

def text_path(ctx, text, cx, cy, size, bold=True, family=FONT):
    """Adds the outline of `text`, centred on (cx, cy), to the path."""
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    xb, yb, tw, th, xa, ya = ctx.text_extents(text)
    ctx.move_to(cx - tw / 2 - xb, cy - th / 2 - yb)
    ctx.text_path(text)


def label(ctx, text, cx, cy, size, colour, outline=WHITE, width=5.0, bold=True, max_w=None):
    """Lettering with an outline and a gloss band, fitted to `max_w` when given."""
    if max_w:
        ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(size)
        tw = ctx.text_extents(text)[2]
        if tw > max_w:
            size *= max_w / tw
    ctx.save()
    ctx.new_path()
    text_path(ctx, text, cx, cy, size, bold)
    ctx.set_source_rgba(*outline)
    ctx.set_line_width(width * 2)
    ctx.stroke_preserve()
    ctx.set_source(vgrad(cy - size * 0.5, cy + size * 0.4, lighten(colour, 0.25), colour, darken(colour, 0.15)))
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- output

def rng(name):
    """A random generator seeded from a name, so every image is drawn the same each run."""
    seed = 0
    for ch in name:
        seed = (seed * 131 + ord(ch)) % (2 ** 31)
    return random.Random(seed)


def save(canvas, name, palette=False):
    """Writes the canvas as PNG, whole or not at all.

    With `palette`, the picture becomes an 8-bit palette PNG with alpha (far smaller for
    flat, few-colour art).  Nearly transparent pixels are cleared first so the palette is
    spent on visible colours and the alpha edges stay clean.
    """
    buf = io.BytesIO()
    canvas.surface.write_to_png(buf)
    data = buf.getvalue()
    if palette and Image is not None:
        img = Image.open(io.BytesIO(data)).convert("RGBA")
        a = img.getchannel("A").point(lambda v: 0 if v < 4 else v)
        img.putalpha(a)
        q = img.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        out = io.BytesIO()
        q.save(out, format="PNG", optimize=True)
        # keep the palette only where it cannot be seen: gentle gradients band when the
        # error grows, and those pictures stay 32-bit
        # measured over the visible pixels only, where banding would show
        back = q.convert("RGBA")
        diff = ImageChops.difference(img, back)
        seen = img.getchannel("A").point(lambda v: 255 if v > 0 else 0)
        err = sum(ImageStat.Stat(diff, seen).mean[:4]) / 4 if seen.getbbox() else 0.0
        if err <= MAX_PALETTE_ERROR and len(out.getvalue()) < len(data):
            data = out.getvalue()
    # Left alone when its recompressed form (tools/art/recompress.py) is already there.
    recompress.keep_or_write(os.path.join(OUT_DIR, name), data)
