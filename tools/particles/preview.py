#!/usr/bin/python3
"""Shows what an emitter file looks like in the game, without the game.

  preview.py [assets/startBlink.plist] [--scale 0.2] [--out build-media] [--over PNG]

Simulates the emitter by the rules listed in make_particles.py (positions
integrate velocity and gravity; size, spin and colour run from start to end
over each particle's life), started once at t = 0, and draws it at the scale
the game shows it, at t = 0.05, 0.15, 0.3 and 0.5 s, on a dark, a cream and
a strawberry-ice background: one row per background, one column per moment,
each cell 256 x 256 design units at actual size, then the whole sheet
doubled so small sparkles can be judged. --over adds a row on the centre of
a real 768 x 1024 picture (e.g. the step's background), where the game
bursts it. Writes OUT/<name>_preview.png.
"""

import argparse
import math
import os
import plistlib
import random

import cairo

TIMES = (0.05, 0.15, 0.3, 0.5)
BACKGROUNDS = ((0.16, 0.13, 0.22), (0.98, 0.92, 0.84), (0.96, 0.68, 0.75))
CELL = 256
ZOOM = 2


def rgba(hexcode):
    h = hexcode.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4, 6)]


def vary(rng, value, var):
    return value + rng.uniform(-var, var)


def spawn(p, rng):
    """One particle's fixed values, drawn the way the emitter draws them."""
    life = max(0.01, vary(rng, p["life"], p["lifeVar"]))
    angle = math.radians(vary(rng, p["direction"], p["directionVar"]))
    speed = vary(rng, p["speed"], p["speedVar"])

    def colour(key):
        base, var = rgba(p[key]), rgba(p[key + "Var"])
        return [min(255, max(0, vary(rng, b, v))) / 255 for b, v in zip(base, var)]

    return {
        "life": life,
        "x": vary(rng, 0.0, p["spreadX"]),
        "y": vary(rng, 0.0, p["spreadY"]),
        "vx": speed * math.cos(angle),
        "vy": speed * math.sin(angle),
        "size0": max(0.0, vary(rng, p["sizeStart"], p["sizeStartVar"])),
        "size1": max(0.0, vary(rng, p["sizeEnd"], p["sizeEndVar"])),
        "spin0": vary(rng, p["spinStart"], p["spinStartVar"]),
        "spin1": vary(rng, p["spinEnd"], p["spinEndVar"]),
        "c0": colour("colorStart"),
        "c1": colour("colorEnd"),
    }


def births(p):
    """(birth time, particle) for every particle the emitter makes, up to 1 s."""
    rng = random.Random(7)
    if p["mode"] == "burst":
        return [(0.0, spawn(p, rng)) for _ in range(p["count"])]
    out = []
    end = 1.0 if p["duration"] < 0 else min(1.0, p["duration"])
    t = 0.0
    while p["rate"] > 0 and t < end:
        out.append((t, spawn(p, rng)))
        t += 1.0 / p["rate"]
    return out


def draw_cell(cr, tex, p, particles, t, scale, bg):
    cr.save()
    cr.rectangle(0, 0, CELL, CELL)
    cr.clip()
    if isinstance(bg, cairo.ImageSurface):
        cr.set_source_surface(bg, CELL / 2 - bg.get_width() / 2, CELL / 2 - bg.get_height() / 2)
    else:
        cr.set_source_rgb(*bg)
    cr.paint()
    cr.set_operator(cairo.OPERATOR_ADD if p["additive"] else cairo.OPERATOR_OVER)
    gx, gy = p["gravityX"], p["gravityY"]
    for born, q in particles:
        age = t - born
        if age < 0 or age >= q["life"]:
            continue
        k = age / q["life"]
        x = q["x"] + q["vx"] * age + 0.5 * gx * age * age
        y = q["y"] + q["vy"] * age + 0.5 * gy * age * age
        size = q["size0"] + (q["size1"] - q["size0"]) * k
        spin = q["spin0"] + (q["spin1"] - q["spin0"]) * k
        r, g, b, a = (c0 + (c1 - c0) * k for c0, c1 in zip(q["c0"], q["c1"]))
        cr.save()
        # Emitter at the cell's centre; design y is up, the picture's is down.
        cr.translate(CELL / 2 + x * scale, CELL / 2 - y * scale)
        cr.rotate(math.radians(spin))  # clockwise on screen, as the engine turns
        s = size * scale / tex.get_width()
        cr.scale(s, s)
        cr.translate(-tex.get_width() / 2, -tex.get_height() / 2)
        cr.set_source_rgba(r, g, b, a)
        cr.mask_surface(tex, 0, 0)
        cr.restore()
    cr.restore()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..", "..")
    ap = argparse.ArgumentParser()
    ap.add_argument("plist", nargs="?", default=os.path.join(root, "assets", "startBlink.plist"))
    ap.add_argument("--scale", type=float, default=0.2)
    ap.add_argument("--out", default=os.path.join(root, "build-media"))
    ap.add_argument("--over", help="a picture to burst on, centred as in the game")
    args = ap.parse_args()
    backgrounds = list(BACKGROUNDS)
    if args.over:
        backgrounds.append(cairo.ImageSurface.create_from_png(args.over))

    with open(args.plist, "rb") as f:
        p = plistlib.load(f)
    tex = cairo.ImageSurface.create_from_png(os.path.join(os.path.dirname(args.plist), p["texture"]))
    particles = births(p)

    w, h = CELL * len(TIMES), CELL * len(backgrounds)
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * ZOOM, h * ZOOM)
    cr = cairo.Context(sheet)
    cr.scale(ZOOM, ZOOM)
    for row, bg in enumerate(backgrounds):
        for col, t in enumerate(TIMES):
            cr.save()
            cr.translate(col * CELL, row * CELL)
            draw_cell(cr, tex, p, particles, t, args.scale, bg)
            cr.set_source_rgba(0.5, 0.5, 0.5, 1)
            cr.set_font_size(12)
            cr.move_to(6, 16)
            cr.show_text(f"t = {t:.2f} s")
            cr.restore()
    os.makedirs(args.out, exist_ok=True)
    name = os.path.splitext(os.path.basename(args.plist))[0]
    out = os.path.join(args.out, f"{name}_preview.png")
    sheet.write_to_png(out)
    print(out)


if __name__ == "__main__":
    main()
