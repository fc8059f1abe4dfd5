#!/usr/bin/python3
"""Makes the bite sparkle: assets/startBlink.png and assets/startBlink.plist,
and the empty bowl's celebration, assets/celebrate.plist, from the same glint.

Usage: /usr/bin/python3 tools/particles/make_particles.py

The emitter file is an XML property list, one <dict> of these keys (units
are the emitter's own; the game shows this emitter at 0.2 scale, hence the
large sizes and speeds). A variance v means uniform in [value - v, value + v].

  texture        string   PNG file name in assets/ for every particle (white, so colours tint it)
  mode           string   "burst": all `count` particles at once when started, then stop; "continuous": `rate` per second for `duration` s
  count          integer  particles in a burst / most alive at once
  rate           real     particles per second (continuous mode)
  duration       real     seconds of emission (continuous mode), -1 = forever
  life           real     seconds each particle lives
  lifeVar        real     +/- variance of life
  direction      real     degrees of the start velocity, 0 = right, 90 = up (counter-clockwise)
  directionVar   real     +/- variance of direction
  speed          real     start speed, units per second
  speedVar       real     +/- variance of speed
  gravityX       real     constant acceleration on x, units per second squared
  gravityY       real     constant acceleration on y (y up), units per second squared
  spreadX        real     +/- emission offset on x from the emitter's position
  spreadY        real     +/- emission offset on y from the emitter's position
  sizeStart      real     diameter at birth, units
  sizeStartVar   real     +/- variance of sizeStart
  sizeEnd        real     diameter at death, units
  sizeEndVar     real     +/- variance of sizeEnd
  spinStart      real     rotation at birth, degrees, positive clockwise
  spinStartVar   real     +/- variance of spinStart
  spinEnd        real     rotation at death, degrees, positive clockwise
  spinEndVar     real     +/- variance of spinEnd
  colorStart     string   "#RRGGBBAA" colour at birth (straight alpha)
  colorStartVar  string   "#RRGGBBAA" +/- variance per channel
  colorEnd       string   "#RRGGBBAA" colour at death (straight alpha)
  colorEndVar    string   "#RRGGBBAA" +/- variance per channel
  additive       bool     <true/> adds the particles onto what is below; <false/> blends them over it

A particle's position integrates its velocity and gravity; its size, spin
and colour run linearly from the start value to the end value over its own
life. Colour channels are clamped to 0..255 after the variance is applied.
"""

import io
import math
import os
import sys

import cairo

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
import recompress  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")

TEXTURE = "startBlink.png"
TEX_SIZE = 128

# The sparkle, in the order the key list above gives. At 0.2 scale the burst
# flies 60-120 design units out and is gone in about half a second; the
# particles shrink as they slow under a light downward pull, like sugar
# glitter thrown up from the bite.
SPARKLE = [
    ("texture", "string", TEXTURE),
    ("mode", "string", "burst"),
    ("count", "integer", 32),
    ("rate", "real", 0.0),
    ("duration", "real", 0.0),
    ("life", "real", 0.6),
    ("lifeVar", "real", 0.15),
    ("direction", "real", 90.0),
    ("directionVar", "real", 180.0),
    ("speed", "real", 820.0),
    ("speedVar", "real", 320.0),
    ("gravityX", "real", 0.0),
    ("gravityY", "real", -900.0),
    ("spreadX", "real", 50.0),
    ("spreadY", "real", 50.0),
    ("sizeStart", "real", 150.0),
    ("sizeStartVar", "real", 40.0),
    ("sizeEnd", "real", 60.0),
    ("sizeEndVar", "real", 20.0),
    ("spinStart", "real", 0.0),
    ("spinStartVar", "real", 45.0),
    ("spinEnd", "real", 180.0),
    ("spinEndVar", "real", 90.0),
    ("colorStart", "string", "#FFA569FF"),
    ("colorStartVar", "string", "#004B5F00"),
    ("colorEnd", "string", "#FFA0B400"),
    ("colorEndVar", "string", "#00505000"),
    ("additive", "bool", False),
]


# The empty bowl's celebration, shown at full scale over the bowl: glints of
# every colour thrown up from the bowl like confetti, turning as they fall
# back under a strong pull, for about a second and a half in all.
CELEBRATE = [
    ("texture", "string", TEXTURE),
    ("mode", "string", "continuous"),
    ("count", "integer", 140),
    ("rate", "real", 260.0),
    ("duration", "real", 0.45),
    ("life", "real", 1.1),
    ("lifeVar", "real", 0.25),
    ("direction", "real", 90.0),
    ("directionVar", "real", 38.0),
    ("speed", "real", 700.0),
    ("speedVar", "real", 170.0),
    ("gravityX", "real", 0.0),
    ("gravityY", "real", -900.0),
    ("spreadX", "real", 140.0),
    ("spreadY", "real", 20.0),
    ("sizeStart", "real", 72.0),
    ("sizeStartVar", "real", 18.0),
    ("sizeEnd", "real", 48.0),
    ("sizeEndVar", "real", 12.0),
    ("spinStart", "real", 0.0),
    ("spinStartVar", "real", 180.0),
    ("spinEnd", "real", 360.0),
    ("spinEndVar", "real", 270.0),
    ("colorStart", "string", "#D090B0FF"),
    ("colorStartVar", "string", "#306F5000"),
    ("colorEnd", "string", "#D090B040"),
    ("colorEndVar", "string", "#306F5000"),
    ("additive", "bool", False),
]


def draw_texture(path):
    """A soft white glint: a round glow, a four-pointed star with thin long
    rays and shorter diagonal ones, and a bright core. White with alpha, so
    the emitter's colours tint it."""
    s = TEX_SIZE
    c0 = s / 2
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, s, s)
    cr = cairo.Context(surf)

    glow = cairo.RadialGradient(c0, c0, 0, c0, c0, s * 0.36)
    glow.add_color_stop_rgba(0.0, 1, 1, 1, 0.6)
    glow.add_color_stop_rgba(0.35, 1, 1, 1, 0.25)
    glow.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    cr.set_source(glow)
    cr.paint()

    def star(points, outer, inner, turn, alpha):
        cr.save()
        cr.translate(c0, c0)
        cr.rotate(turn)
        cr.move_to(0, -outer)
        for i in range(1, 2 * points):
            a = math.pi * i / points
            r = outer if i % 2 == 0 else inner
            # Curve in towards the centre so the rays taper softly.
            prev = math.pi * (i - 1) / points
            mid = (a + prev) / 2
            cr.curve_to(
                math.sin(mid) * inner * 0.9, -math.cos(mid) * inner * 0.9,
                math.sin(mid) * inner * 0.9, -math.cos(mid) * inner * 0.9,
                math.sin(a) * r, -math.cos(a) * r,
            )
        cr.close_path()
        cr.restore()
        fill = cairo.RadialGradient(c0, c0, 0, c0, c0, outer)
        fill.add_color_stop_rgba(0.0, 1, 1, 1, alpha)
        fill.add_color_stop_rgba(0.55, 1, 1, 1, alpha * 0.85)
        fill.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
        cr.set_source(fill)
        cr.fill()

    star(4, s * 0.30, s * 0.05, math.pi / 4, 0.55)   # short diagonal rays
    star(4, s * 0.48, s * 0.065, 0.0, 1.0)           # long upright rays

    core = cairo.RadialGradient(c0, c0, 0, c0, c0, s * 0.13)
    core.add_color_stop_rgba(0.0, 1, 1, 1, 1.0)
    core.add_color_stop_rgba(0.5, 1, 1, 1, 0.8)
    core.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    cr.set_source(core)
    cr.paint()

    surf.flush()
    buf = io.BytesIO()
    surf.write_to_png(buf)
    # Kept recompressed: see tools/art/recompress.py.
    if recompress.keep_or_write(path, buf.getvalue()):
        recompress.run(recompress.ASSETS, [path])


def plist_text(entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, kind, value in entries:
        lines.append(f"  <key>{key}</key>")
        if kind == "bool":
            lines.append("  <true/>" if value else "  <false/>")
        elif kind == "real":
            lines.append(f"  <real>{value:g}</real>" if value != int(value) else f"  <real>{value:.1f}</real>")
        else:
            lines.append(f"  <{kind}>{value}</{kind}>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def write_whole(path, write):
    """Write beside the target and rename over it: the file is whole or absent."""
    tmp = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".tmp")
    write(tmp)
    os.replace(tmp, path)


def write_text(path, text):
    def write(tmp):
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
    write_whole(path, write)


def main():
    os.makedirs(ASSETS, exist_ok=True)
    draw_texture(os.path.join(ASSETS, TEXTURE))
    write_text(os.path.join(ASSETS, "startBlink.plist"), plist_text(SPARKLE))
    write_text(os.path.join(ASSETS, "celebrate.plist"), plist_text(CELEBRATE))
    print("made assets/startBlink.png, assets/startBlink.plist and assets/celebrate.plist")


if __name__ == "__main__":
    main()
