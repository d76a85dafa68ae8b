"""Experiment 10: the pasta and hydrogen peroxide rocket. The stream hangs
from the tipped bottle's mouth into the jar, the liquid stops where its
surface settles, the spoon's bowl is where the scoop and the pour are
tested, and the lighter's flame reaches the pasta's tip."""

import math

import icons as I
from svgkit import circ, ell, g, path, place, rect, shade, shine, stroke_path, tint


def spoon_in_hand():
    skin = "#ffcfa3"
    return (stroke_path("M52 47 L128 16", I.METAL, 8) + stroke_path("M52 47 L128 16", "#6d7680", 1.5) +
            ell(35, 52, 24, 12, I.METAL, "#6d7680", 2.5) + ell(35, 51, 17, 8, "#e4e9ee", "none", 0) +
            rect(116, 1, 32, 26, skin, rx=10, stroke="#c99a72", sw=2.5) +
            rect(110, 12, 14, 10, skin, rx=5, stroke="#c99a72", sw=2))



def flame(w, h, k=1, n=4):
    sway = 4 * math.sin(k * 1.9)
    return (path("M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (w / 2, h - 2, w + 2, h * 0.55, w / 2 + sway, 2, -2, h * 0.55, w / 2, h - 2), "#ff8a1f", "#e0462f", 2) +
            path("M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (w / 2, h - 4, w * 0.8, h * 0.65, w / 2 + sway * 0.6, h * 0.3, w * 0.2, h * 0.65, w / 2, h - 4), "#ffe14d", "none", 0))


# The flame picture stands where the lighter does, design (670, 642): its
# nozzle is at picture (56, 50) and the pasta's tip, design (539, 614), at
# picture (3, 78). Frame by frame the flame grows from one to the other.
NOZZLE = (56.0, 50.0)
PASTA_TIP = (3.0, 78.0)


def lighter_flame(k, frames=8):
    (x0, y0), (x1, y1) = NOZZLE, PASTA_TIP
    f = k / float(frames)
    tx, ty = x0 + (x1 - x0) * f, y0 + (y1 - y0) * f
    # across the flame's length, for its width
    dx, dy = tx - x0, ty - y0
    ln = math.hypot(dx, dy) or 1
    nx, ny = -dy / ln, dx / ln
    w = 6 + 5 * f

    def body(scale, width):
        ex, ey = x0 + dx * scale, y0 + dy * scale
        mx, my = x0 + dx * scale * 0.45, y0 + dy * scale * 0.45
        return "M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (
            x0, y0, mx + nx * width, my + ny * width, ex, ey, mx - nx * width, my - ny * width, x0, y0)
    return path(body(1.0, w), "#ff8a1f", "#e0462f", 2) + path(body(0.75, w * 0.5), "#ffe14d", "none", 0)


# The lighter waits at (670, 642), its nozzle by the pasta's tip, at the
# height of the wall shelf. Drawn lying there it lay across the shelf in
# front of the bottles; drawn as a long-necked lighter it stands on the
# table: its handle rests on the table's back edge (y 338) and its neck
# rises to the nozzle, which stays at design (597, 644). The picture grows
# down (and up, keeping its centre) to the table.
STANDING_W, STANDING_H = 150, 2 * (642 - 336)
STANDING_NOZZLE = (2.0, STANDING_H / 2.0 - 2)


def standing_lighter(on=False):
    nx, ny = STANDING_NOZZLE
    red, metal, edge = "#ff3b4e", I.METAL, "#6d7680"
    foot = STANDING_H - 4
    # the neck: a metal rod from the nozzle down to the handle's top
    neck = "M%g %g L%g %g L%g %g L%g %g Z" % (nx, ny - 4, 92, foot - 120, 84, foot - 112, nx, ny + 4)
    s = path(neck, metal, edge, 2)
    s += stroke_path("M%g %g L%g %g" % (nx + 6, ny - 1, 86, foot - 118), "#ffffff", 1.5, op=0.6)
    # the handle, standing on its foot, and its trigger
    s += path("M78 %g L104 %g L128 %g Q132 %g 124 %g L92 %g Q84 %g 84 %g Z" % (
        foot - 126, foot - 130, foot - 14, foot, foot, foot, foot, foot - 14), red, shade(red, 0.7), 3)
    s += path("M84 %g L70 %g L%g %g L90 %g Z" % (foot - 100, foot - (90 if on else 80), 70, foot - (72 if on else 62), foot - 70),
              "#3d4650", "none", 0)
    s += shine(106, foot - 80, 4, 30, 0.45, rot=-12)
    if on:
        s += circ(nx + 6, ny, 6, "#ffcf3a", "none", 0, op=0.8)
    return s


# The bottle stands left of its picture's centre so that, tipped over at
# design (705, 505), its mouth comes over the jar's opening (design x 631).
def bottle10(k):
    a = {1: 0, 2: -30, 3: -60, 4: -90, 5: -110}[k]
    return g(place(I.peroxide_bottle(), 40, 40, 60, 140), "rotate(%g 70 110)" % a)


def add_exp10(add, add_obj, add_ws, tray_icon, fit):
    panel = [("bottle of hydrogen peroxide", I.peroxide_bottle, 50, 100), ("packet of dry yeast", I.yeast_packet, 70, 90),
             ("glass jar", I.jar, 84, 110), ("cap with a hole", lambda: I.bottle_cap(70, 40, "#ff8a1f", hole=True), 60, 36),
             ("pasta sticks", I.pasta, 100, 30), ("gas lighter", I.lighter, 150, 50)]
    for i, (what, make, w, h) in enumerate(panel, 1):
        add("Exp10_Panel_obj_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
    table = list(panel) + [("spoon", lambda: I.spoon(130, 40), 90, 30)]
    # The yeast stands tall, its open top where the spoon scoops (design y 300).
    table[1] = ("tall open packet of dry yeast", lambda: I.yeast_packet(90, 200), 90, 200)
    for i, (what, make, w, h) in enumerate(table, 1):
        if i == 6:
            add("Exp10_table_Obj_6.png", STANDING_W, STANDING_H,
                "table copy: long-necked gas lighter standing on the table, its nozzle up by the pasta", standing_lighter)
            continue
        add_obj("Exp10_table_Obj_%d.png" % i, w, h, "table copy: %s" % what, make, pad=2)
    add("Exp10_Lighter-on.png", STANDING_W, STANDING_H, "long-necked gas lighter standing on the table, its trigger pressed",
        lambda: standing_lighter(on=True))
    for k in range(1, 9):
        add("Exp10_Lighter_Fire_Animation_%d.png" % k, 260, 100, "flame shooting from the lighter's nozzle, frame %d of 8" % k,
            lambda k=k: lighter_flame(k))
    add("Exp10_jar-Back.png", 220, 260, "back of the glass jar", lambda: path("M22 40 L22 240 Q22 256 40 256 L180 256 Q198 256 198 240 L198 40 Z", I.GLASS, "none", 0, op=0.35))
    add("Exp10_jar-Front.png", 220, 260, "see-through front of the glass jar with its rim",
        lambda: stroke_path("M22 40 L22 240 Q22 256 40 256 L180 256 Q198 256 198 240 L198 40", I.GLASS_EDGE, 5) +
        rect(14, 20, 192, 24, tint(I.GLASS, 0.3), rx=6, stroke=I.GLASS_EDGE, sw=4, op=0.8) + shine(50, 140, 8, 60, 0.5))
    add("Exp10_Water-top.png", 180, 30, "surface of the liquid in the jar", lambda: ell(90, 15, 86, 11, "#d6efff", "#7fb8d8", 2))
    # Centred on the jar, as tall as it: the liquid fills its lower half, from
    # the jar's floor up to where the surface settles (the jar's centre).
    add("Exp10_Water-Fill.png", 190, 260, "clear liquid filling the lower half of the jar",
        lambda: rect(2, 130, 186, 124, "#bfe6fb", rx=10, stroke="none", sw=0, op=0.8))
    for k in range(1, 6):
        add("Exp10_Bottleanim_step-%d.png" % k, 180, 220, "peroxide bottle tipping to pour, frame %d of 5" % k, lambda k=k: bottle10(k))
    # The stream hangs from the tipped bottle's mouth, at picture (37, 52),
    # and falls into the jar, longer frame by frame.
    for k in range(1, 4):
        stream = "M37 52 Q28 62 24 %g" % (52 + k * 34)
        add("Exp10_wateranim_Step-%d.png" % k, 60, 160, "liquid pouring from the bottle, frame %d of 3" % k,
            lambda stream=stream: stroke_path(stream, "#bfe6fb", 10, op=0.9) + stroke_path(stream, "#7fb8d8", 2))
    # Held at its anchor (0.9, 0.9), the hand; the bowl is where the yeast
    # heap sits, (0.23, 0.38) of the picture from its lower left.
    add("Exp10_Spoon-on-hand.png", 150, 80, "hand holding a spoon, the spoon's bowl on the left", spoon_in_hand)
    add("Exp10_Yeast-on-spoon.png", 50, 26, "dry yeast heaped in the spoon", lambda: ell(25, 14, 22, 10, "#e9c97d", "#b98b3e", 2))
    add("Exp10_Yeast-fall.png", 40, 80, "yeast grains falling", lambda: "".join(circ(12 + (i % 3) * 8, 8 + i * 7, 3, "#d9b25e", "none", 0) for i in range(10)))
    add("Exp10_jar_Buuble-1.png", 180, 200, "small bubbles rising in the jar",
        lambda: "".join(circ(20 + (i * 37) % 150, 190 - (i * 53) % 180, 5 + i % 4, "#ffffff", "#9fd3ff", 1.5, op=0.85) for i in range(18)))
    add("Exp10_jar_Bubble-2.png", 220, 260, "thick white foam filling the jar",
        lambda: "".join(circ(24 + (i * 29) % 176, 30 + (i * 41) % 210, 14 + i % 6, "#ffffff", "#cfe6f5", 2, op=0.95) for i in range(40)))
    add_obj("Exp10_Cap-on-Jar.png", 150, 50, "orange cap with a hole on the jar", lambda: I.bottle_cap(70, 30, "#ff8a1f", hole=True), pad=2)
    add("Exp10_Pasta-on-Jar.png", 16, 150, "a stick of pasta standing in the cap's hole", lambda: rect(4, 2, 8, 146, "#ffd36e", rx=3, stroke="#d9a23a", sw=2))
    add("Exp10_Burnt-part-of-pasta.png", 16, 40, "burnt black tip of the pasta", lambda: rect(4, 2, 8, 36, "#3a2a1a", rx=3, stroke="#1a120a", sw=2))
    for k in range(1, 5):
        add("Exp10_Pasta_fire-%d.png" % k, 60, 90, "flame burning at the top of the pasta, frame %d of 4" % k, lambda k=k: flame(60, 90, k))


