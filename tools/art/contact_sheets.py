"""Lays every screen out from its layout table, to see that the pictures compose.

    /usr/bin/python3 tools/art/contact_sheets.py [flavour ...]

Writes build-art/sheets/<flavour>/<screen>.png (768 x 1024, the design space).  Positions,
anchors, scales and rotations are those the game uses (design units, y up, rotation in
degrees clockwise); a screen with moments worth seeing (before and after a cut, during a
pour) gets one sheet per moment.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ROOT, "build-art", "sheets")
FLAVOURS = ["strawberry", "mango", "orange", "kiwi", "chocolate"]
W, H = 768, 1024

_cache = {}


def image(name):
    if name not in _cache:
        path = os.path.join(ASSETS, name)
        try:
            _cache[name] = cairo.ImageSurface.create_from_png(path)
        except Exception:  # a missing picture shows nothing, as in the game
            _cache[name] = None
    return _cache[name]


class Node:
    def __init__(self, name, pos, anchor=(0.5, 0.5), scale=(1, 1), rot=0, opacity=1.0, children=(), z=0):
        self.name, self.pos, self.anchor, self.rot, self.opacity, self.z = name, pos, anchor, rot, opacity, z
        self.scale = scale if isinstance(scale, tuple) else (scale, scale)
        self.children = list(children)

    def size(self):
        img = image(self.name) if self.name else None
        return (img.get_width(), img.get_height()) if img else (0, 0)

    def draw(self, ctx, parent_h):
        if self.scale[0] == 0 or self.scale[1] == 0:  # a flat sprite draws nothing
            return
        w, h = self.size()
        ctx.save()
        # parent space has y up; cairo has y down
        ctx.translate(self.pos[0], parent_h - self.pos[1])
        ctx.rotate(math.radians(self.rot))
        ctx.scale(*self.scale)
        ctx.translate(-self.anchor[0] * w, -(1 - self.anchor[1]) * h)
        img = image(self.name) if self.name else None
        if img:
            ctx.set_source_surface(img, 0, 0)
            ctx.paint_with_alpha(self.opacity)
        for ch in sorted(self.children, key=lambda n: n.z):
            ch.draw(ctx, h)
        ctx.restore()


def sheet(path, nodes, title=None, boxes=()):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(0.2, 0.2, 0.2)
    ctx.paint()
    for n in sorted(nodes, key=lambda n: n.z):  # stable: equal z in the order added
        n.draw(ctx, H)
    for (x0, y0, x1, y1) in boxes:  # hit areas worth checking, in design units
        ctx.rectangle(x0, H - y1, x1 - x0, y1 - y0)
        ctx.set_source_rgba(0, 0.6, 1, 0.9)
        ctx.set_line_width(2)
        ctx.stroke()
    if title:
        ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(16)
        ctx.move_to(8, H - 8)
        ctx.set_source_rgba(0, 0, 0, 0.7)
        ctx.show_text(title)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surf.write_to_png(path)


def box(name, pos, scale=1.0, anchor=(0.5, 0.5), rot=0):
    img = image(name)
    if not img:
        return (0, 0, 0, 0)
    w, h = img.get_width() * scale, img.get_height() * scale
    x0, y0 = pos[0] - anchor[0] * w, pos[1] - anchor[1] * h
    if rot % 180 == 90:
        cx, cy = x0 + w / 2, y0 + h / 2
        return (cx - h / 2, cy - w / 2, cx + h / 2, cy + w / 2)
    return (x0, y0, x0 + w, y0 + h)


def banner(fl, pos, opacity=1.0, z=50):
    return Node("%s_textbg.png" % fl, pos, opacity=opacity, z=z)


def banner_text(fl, pos, text, colour=(0, 0, 0)):
    """Draws the label as the game lays it out, to check it fits the banner."""
    def draw(ctx):
        img = image("%s_textbg.png" % fl)
        if not img:
            return
        bw, bh = img.get_width(), img.get_height()
        lx, ly = pos[0] - bw / 2 + bw / 2 - 10, pos[1] - bh / 2 + bh / 2 - 18
        boxw, boxh = bw - 40, bh - 50
        ctx.select_font_face("Andika", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        ctx.set_font_size(40)
        words, lines, cur = text.split(), [], ""
        for wd in words:
            t = (cur + " " + wd).strip()
            if ctx.text_extents(t)[4] > boxw and cur:
                lines.append(cur)
                cur = wd
            else:
                cur = t
        lines.append(cur)
        fe = ctx.font_extents()
        lh = 65  # the game's font's line skip at 40 px
        top = (H - ly) - lh * len(lines) / 2
        ctx.set_source_rgb(*colour)
        for i, ln in enumerate(lines):
            tw = ctx.text_extents(ln)[4]
            ctx.move_to(lx - tw / 2, top + fe[0] + i * lh)
            ctx.show_text(ln)
        ctx.rectangle(lx - boxw / 2, H - ly - boxh / 2, boxw, boxh)
        ctx.set_source_rgba(1, 0, 0, 0.35)
        ctx.set_line_width(1)
        ctx.stroke()
    return draw


def sheet_with(path, nodes, extra=(), title=None, boxes=()):
    sheet(path, nodes, title, boxes)
    if extra:
        surf = cairo.ImageSurface.create_from_png(path)
        ctx = cairo.Context(surf)
        for e in extra:
            e(ctx)
        surf.write_to_png(path)


# ---------------------------------------------------------------- the screens

def title_screen(d):
    sheet(os.path.join(d, "0_title.png"), [
        Node("MN_BG_Ipad.png", (384, 512)),
        Node("Title.png", (384, 802.522827)),
        Node("MN_play.png", (638, 377.221375)),
    ], "title")


def level_screen(d):
    tiles = [(194.311142, 802.522827), (536.748718, 802.522827), (194.311142, 526.975403),
             (536.748718, 526.975403), (384, 246.436203)]
    sheet(os.path.join(d, "0_levels.png"),
          [Node("Level_BG.png", (384, 512)), Node("home_button.png", (80, 80), z=50)] +
          [Node("Level_%d.png" % (i + 1), p) for i, p in enumerate(tiles)], "flavour selection",
          boxes=[box("Level_%d.png" % (i + 1), p) for i, p in enumerate(tiles)])


def next_button(visible=True, y=74.718254, z=0):
    return Node("PA_next.png", (610.62738, y), opacity=1.0 if visible else 0.0, z=z)


def step1(d, fl):
    base = [Node("PA_BG_1.png", (384, 512)), banner(fl, (384, 110)), Node("PA_Plate_bg_1.png", (384, 440))]
    guides = {"top": ((379, 582), 0), "centre": ((383.001, 495.028), 90), "left": ((284.164, 493.031), 90),
              "right": ((486.831, 493.031), 90)}
    text = banner_text(fl, (384, 110), "Please cut the %s from left to right!" % fl)
    g = lambda k: Node("DotedLine.png", guides[k][0], rot=guides[k][1])
    gb = lambda k: box("DotedLine.png", guides[k][0], rot=guides[k][1])
    sheet_with(os.path.join(d, "1a_cut_start.png"), base + [
        Node("%s_full.png" % fl, (391, 520)), g("top"),
        Node("knife.png", (245.228, 584.864), anchor=(0, 0.7), rot=-45)], [text], "step 1: start",
        boxes=[gb("top")])
    if fl == "chocolate":
        # at the end the banner has faded out and the next button shows
        sheet(os.path.join(d, "1b_cut_done.png"), base[:1] + base[2:] + [Node("%s_uppercut.png" % fl, (391, 520)),
                                                                        next_button()], "step 1: done")
        return
    sheet(os.path.join(d, "1b_cut_top.png"), base + [
        Node("%s_uppercut.png" % fl, (391, 520)), g("centre"),
        Node("knife.png", (385.996, 631.803), anchor=(0, 0.7), rot=-45)], "step 1: after the top cut",
        boxes=[gb("centre"), box("%s_uppercut.png" % fl, (391, 520))])
    sheet(os.path.join(d, "1c_cut_halves.png"), base + [
        Node("%s_half.png" % fl, (290, 520)), Node("%s_half.png" % fl, (492, 520)), g("left"), g("right"),
        Node("knife.png", (283.165, 500), anchor=(0, 0.7), rot=25)], "step 1: halves",
        boxes=[gb("left"), gb("right"), box("%s_half.png" % fl, (290, 520)), box("%s_half.png" % fl, (492, 520))])
    sheet(os.path.join(d, "1d_cut_done.png"), base[:1] + base[2:] + [
        Node("%s_half_half.png" % fl, (290, 520)), Node("%s_half_half.png" % fl, (492, 520)), next_button()],
        "step 1: done")


def step2(d, fl):
    for k in (1, 4, 7, 11):
        sheet_with(os.path.join(d, "2_juicer_%02d.png" % k), [
            Node("PA_BG_2.png", (384, 512)), banner(fl, (384, 110)),
            Node("%s_ani_%d.png" % (fl, k), (391, 490))],
            [banner_text(fl, (384, 110), "Please press the button!")] if k == 1 else [],
            "step 2: frame %d" % k, boxes=[box("CloseNormal.png", (390.988, 427.107))])


def bench_nodes(fl, stage):
    n = [Node("PA_BG_1.png", (384, 512)), banner(fl, (384, 110)),
         Node("induction.png", (384, 372.229584)), Node("container.png", (313.099609, 389.201691))]
    if stage >= 1:
        n.append(Node("white_cream.png", (386.99469, 423.145966)))
    if stage >= 2:
        n.append(Node("%s_juice.png" % fl, (383.001221, 418.154175)))
    if stage >= 3:
        n.append(Node("suger_use.png", (389.989746, 376.223022)))
    if stage >= 4:
        for p in ((313.083221, 438.121338), (377.976654, 445.109894), (460.873352, 454.095093)):
            n.append(Node("Open_egg.png", p))
    if stage >= 5:
        n.append(Node("%s_3_1.png" % fl, (386.99469, 423.145966), opacity=0.6 if stage == 5 else 1, rot=40))
    if stage >= 6:
        n.append(Node("%s_3_2.png" % fl, (386.99469, 423.145966), rot=80))
    return n


def step3(d, fl):
    wp = (510.791351, 596.860596)
    sw = box("CloseNormal.png", (526.765137, 180.544434))
    sheet_with(os.path.join(d, "3a_bench_start.png"), bench_nodes(fl, 0) + [
        Node("cream_bottle.png", wp)] + [Node("egg.png", (x, 637.793396)) for x in (271, 384, 497)],
        [banner_text(fl, (384, 110), "Tap on suger bottle to sift the suger powder")], "step 3: bench (eggs shown home)",
        boxes=[sw])
    sheet(os.path.join(d, "3b_cream_pour.png"), bench_nodes(fl, 0) + [
        Node("cream_ani_3.png", (364.03241, 516.991821)), Node("cream_bottle.png", wp, rot=-80)], "step 3: cream")
    sheet(os.path.join(d, "3c_juice_pour.png"), bench_nodes(fl, 1) + [
        Node("%s_juice_glass1.png" % fl, wp), Node("%s_juice_ani_6.png" % fl, (407.960205, 498.022949)),
        Node("%s_juice_glass.png" % fl, (650, 780))], "step 3: juice (upright glass shown aside)")
    sheet(os.path.join(d, "3d_sugar.png"), bench_nodes(fl, 2) + [
        Node("suger_ani_2.png", (384.997955, 443.11319)), Node("suger_bottle.png", (388.991425, 585.911438))],
        "step 3: sugar")
    sheet(os.path.join(d, "3e_eggs.png"), bench_nodes(fl, 4) + [
        Node("cracked_egg.png", (400, 520)), Node("egg.png", (600, 700)),
        Node("milk_ani_3.png", (368.025818, 528.972107)), Node("milk_bottle.png", wp, rot=-40)],
        "step 3: eggs in, milk pouring")
    sheet(os.path.join(d, "3f_vanilla.png"), bench_nodes(fl, 4) + [
        Node("vanila_ani_6.png", (379.007782, 525.977051)), Node("vanila_bottle.png", wp, rot=-40),
        Node("CloseNormal.png", (526.765137, 180.544434), opacity=0.5)], "step 3: vanilla (switch area half shown)")
    sheet(os.path.join(d, "3g_stir.png"), bench_nodes(fl, 5) + [
        Node("induction_on.png", (523.77002, 203.506714)),
        Node("rotary_egg_beater.png", (430, 470))], "step 3: stirring", boxes=[sw])
    sheet(os.path.join(d, "3h_done.png"), bench_nodes(fl, 6)[:1] + bench_nodes(fl, 6)[2:] + [
        Node("induction_on.png", (523.77002, 203.506714)), Node("rotary_egg_beater.png", (600, 560)),
        next_button()], "step 3: done")


def mould(pos, fill_scale=(1, 1), fl="strawberry"):
    img = image("Part4_bowl.png")
    mw = img.get_width() if img else 0
    return Node("Part4_bowl.png", pos, children=[Node("%s_4.png" % fl, (mw / 2, 100), anchor=(0.5, 0), scale=fill_scale)])


def step4(d, fl):
    base = [Node("PA_BG_4.png", (384, 512))]
    sheet_with(os.path.join(d, "4a_mould_start.png"), base + [
        banner(fl, (384, 110)), mould((384, 240.429657), (0.5, 0), fl), Node("%s_4_container.png" % fl, (545.733948, 596.860596))],
        [banner_text(fl, (384, 110), "Tap on juice container to pour the ingredient to the mold")], "step 4: start")
    sheet(os.path.join(d, "4b_mould_pour.png"), base + [
        mould((384, 240.429657), (0.75, 0.5), fl), Node("%s_4_container.png" % fl, (545.733948, 596.860596), rot=-20),
        Node("%s_ani_4_3.png" % fl, (395.979919, 407.17218))], "step 4: pouring")
    sheet(os.path.join(d, "4c_mould_full.png"), base + [mould((384, 240.429657), (1, 1), fl), next_button()],
          "step 4: done")


def step5(d, fl):
    def countdown(ctx):
        lx, ly = 390.988098 - 10, 755.599915 - 18
        ctx.select_font_face("Andika", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        ctx.set_font_size(40)
        e = ctx.text_extents("17")
        ctx.move_to(lx - e[4] / 2, H - ly + e[3] / 2)
        ctx.set_source_rgb(1, 0, 0)
        ctx.show_text("17")
    sheet_with(os.path.join(d, "5_fridge.png"), [
        Node("PA_BG_2.png", (384, 512)), Node("Part_5_fridge.png", (384, 512)), mould((388.991425, 549.937683), (1, 1), fl),
        Node("Part_5_fridge1.png", (384, 512)), next_button()], [countdown], "step 5")


def bowl_nodes(k=1):
    return [Node("Part_6_bowl_use_%d_1.png" % k, (384, 512), scale=1.5),
            Node("Part_6_bowl_use_%d_2.png" % k, (384, 512), scale=1.5, z=10)]


def strip(names, y0=0):
    nodes, a = [], 15
    for nm in names:
        img = image(nm)
        w, h = (img.get_width(), img.get_height()) if img else (100, 100)
        nodes.append(Node(nm, (a + w / 2, y0 + h / 2 + 5), z=50))
        a += w + 30
    return nodes


def scoops(fl, spots):
    return [Node("%s.png" % fl, p, anchor=(0.5, 0), rot=20) for p in spots]


SCOOP_SPOTS = [(320, 470), (440, 470), (380, 540)]


def step6(d, fl):
    base = [Node("PA_BG_4.png", (384, 512))]
    side = [Node("bowalSelection.png", (692.493, 857.433), z=10), Node("Tap_Here.png", (552.493, 857.433), scale=0.9, z=500),
            mould((192.314, 622.736), (1, 1), fl)]
    sheet(os.path.join(d, "6a_scoop_start.png"), base + bowl_nodes(1) + side + [
        Node("Part6_spoon.png", (357.044, 897.367), anchor=(0.9, 0.9), scale=1.5, z=5), next_button(z=20)],
        "step 6: start", boxes=[box("Part6_spoon.png", (357.044, 897.367), 1.5, (0.9, 0.9))])
    finger = (520, 860)
    sheet(os.path.join(d, "6b_scoop_loading.png"), base + bowl_nodes(4) + side[:1] + [
        mould((192.314, 622.736), (0.97, 0.84), fl),
        Node("Part6_spoon.png", finger, anchor=(0.9, 0.9), scale=1.5, z=5),
        Node("%s.png" % fl, (finger[0] - 300, finger[1] - 174), anchor=(0.5, 0), rot=20, z=6),
        next_button(y=192, z=20)] + scoops(fl, SCOOP_SPOTS[:2]) +
        strip(["Bowal_Th_%d.png" % k for k in range(1, 10)]), "step 6: strip open, spoon loaded")
    finger = (640, 700)
    sheet(os.path.join(d, "6c_scoop_drop.png"), base + bowl_nodes(7) + side[:1] + [
        mould((192.314, 622.736), (0.935, 0.48), fl),
        Node("Part6_spoon.png", finger, anchor=(0.9, 0.9), scale=1.5, z=5),
        Node("%s.png" % fl, (finger[0] - 300, finger[1] - 174), anchor=(0.5, 0), rot=20, z=6),
        next_button(z=20)] + scoops(fl, SCOOP_SPOTS), "step 6: three scoops in bowl 7")


def toppings(seed):
    import random
    r = random.Random(seed)
    out = []
    for kind, n in (("Choclet_Use_%d.png", 12), ("DryFruit_Use_%d.png", 9), ("Fruit_Use_%d.png", 10)):
        for _ in range(3):
            out.append(Node(kind % r.randint(1, n), (r.randint(200, 568), r.randint(400, 600)), anchor=(0.5, 0.2)))
    return out


def step7(d, fl):
    base = [Node("PA_BG_7.png", (384, 512))]
    buttons = [Node("Choclet_Th_1.png", (372.493, 857.433), z=10), Node("DryFruit_Th_1.png", (527.493, 857.433), z=10),
               Node("Fruit_Th_7.png", (682.493, 857.433), z=10)]
    sheet(os.path.join(d, "7a_decorate_choc.png"), base + bowl_nodes(7) + buttons + scoops(fl, SCOOP_SPOTS) +
          toppings(1) + strip(["Choclet_Th_%d.png" % k for k in range(1, 13)]) + [next_button(y=192, z=20)],
          "step 7: chocolate strip")
    sheet(os.path.join(d, "7b_decorate_dry.png"), base + bowl_nodes(2) + buttons + scoops(fl, SCOOP_SPOTS) +
          strip(["DryFruit_Th_%d.png" % k for k in range(1, 10)]), "step 7: dried fruit strip")
    sheet(os.path.join(d, "7c_decorate_fruit.png"), base + bowl_nodes(5) + buttons + scoops(fl, SCOOP_SPOTS) +
          toppings(2) + strip(["Fruit_Th_%d.png" % k for k in range(1, 11)]), "step 7: fruit strip")


def step8(d, fl):
    buttons = [Node("mail_button.png", (204, 857.433), z=10), Node("save_button.png", (384, 857.433), z=10),
               Node("home_button.png", (564, 857.433), z=10)]
    back, front = bowl_nodes(7)
    dessert = scoops(fl, SCOOP_SPOTS) + toppings(1)
    sheet_with(os.path.join(d, "8a_eat.png"), [Node("PA_BG_8.png", (384, 512)), banner(fl, (384, 700), z=0), back, front] +
               buttons + dessert, [banner_text(fl, (384, 700), "Tap to eat")], "step 8")
    # bites, as the game makes them: the brush's alpha cuts its own shape out of the dessert
    # picture (which holds the scoops and toppings only), between the bowl's two halves
    pic = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    pc = cairo.Context(pic)
    for n in dessert:
        n.draw(pc, H)
    er = image("Eraser.png")
    if er:
        pc.set_operator(cairo.OPERATOR_DEST_OUT)
        for (x, y) in ((330, 560), (450, 530), (390, 640)):
            pc.set_source_surface(er, x - er.get_width() / 2, H - y - er.get_height() / 2)
            pc.paint()
    path = os.path.join(d, "8b_eat_bites.png")
    sheet(path, [Node("PA_BG_8.png", (384, 512)), back], "step 8: three bites")
    surf = cairo.ImageSurface.create_from_png(path)
    ctx = cairo.Context(surf)
    ctx.set_source_surface(pic, 0, 0)
    ctx.paint()
    for n in [front] + buttons:
        n.draw(ctx, H)
    surf.write_to_png(path)


def main(flavours):
    for fl in flavours:
        d = os.path.join(OUT, fl)
        title_screen(d)
        level_screen(d)
        step1(d, fl)
        step2(d, fl)
        step3(d, fl)
        step4(d, fl)
        step5(d, fl)
        step6(d, fl)
        step7(d, fl)
        step8(d, fl)
        print("sheets for", fl, "in", d)


if __name__ == "__main__":
    main(sys.argv[1:] or ["strawberry", "kiwi"])
