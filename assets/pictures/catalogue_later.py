"""Experiments 3, 5, 6, 7, 8, 10, 11 and 12: tools, table copies and the
scene sprites each experiment names. Sizes follow each scene's layout
(the local points of children, the drop targets and the table places)."""

import math

import icons as I
from svgkit import (Icon, circ, clip, ell, g, lin, line, path, place, poly, rad, radstops, rect,
                    shade, shadow, shine, star, stroke_path, text, tint)

WATER = I.WATER


def tools(add, add_obj, add_ws, tray_icon, panel_pat, table_pat, items, ws=()):
    """items: (what, icon maker, table w, table h) in tool order."""
    for i, (what, make, w, h) in enumerate(items, 1):
        if panel_pat:
            add(panel_pat % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        add_obj(table_pat % i, w, h, "table copy: %s" % what, make, pad=3)
        if i in ws:
            add_ws(table_pat.replace("%d", "WS_%d") % i, w, h, "table copy held: %s on a warm glow" % what,
                   make, pad=2)


def frame_of(icon, w, h, x, y, iw, ih, rot=0, flip=False):
    return place(icon, x, y, iw, ih, rot, flip)


def jug_tip(k, n, size=200, stream=True):
    """Frame k of n of a jug tipping to the left to pour."""
    a = -75.0 * (k - 1) / max(1, n - 1)
    s = g(place(I.jug(), size * 0.22, size * 0.18, size * 0.56, size * 0.56), "rotate(%g %g %g)" % (a, size / 2, size * 0.46))
    if stream and k > n / 2:
        ln = size * 0.12 + size * 0.3 * (k - n / 2) / n
        s += stroke_path("M%g %g Q%g %g %g %g" % (size * 0.24, size * 0.45, size * 0.14, size * 0.5, size * 0.14, size * 0.5 + ln),
                         WATER, size * 0.05, op=0.85)
    return s


# ====================================================================== experiment 3

def face(k):
    """A child's face in profile looking left; 2 puffs the cheeks, 3 blows."""
    w, h = 260, 300
    skin = "#ffcfa3"
    s = circ(150, 150, 110, skin, shade(skin, 0.7), 4)
    s += path("M150 40 Q260 30 250 160 Q240 80 150 70 Q90 60 60 110 Q60 50 150 40 Z", "#6b3f1f", sw=3)
    s += circ(210, 150, 22, skin, shade(skin, 0.7), 3)
    s += circ(95, 120, 9, "#3a2a3a", "none", 0) + circ(92, 117, 3, "#ffffff", "none", 0)
    s += stroke_path("M80 98 Q95 90 110 98", "#6b3f1f", 4)
    s += path("M42 140 Q30 158 46 164", "none", shade(skin, 0.7), 3)
    cheek = 26 if k == 2 else 16
    s += circ(110, 185, cheek, "#ff9ac6", "none", 0, op=0.6)
    if k == 1:
        s += stroke_path("M52 200 Q66 212 84 204", "#c0392b", 5)
    elif k == 2:
        s += ell(56, 202, 9, 7, "#c0392b", "none", 0)
    else:
        s += ell(50, 202, 12, 10, "#c0392b", "none", 0) + ell(50, 202, 6, 5, "#7a1f14", "none", 0)
        for i in range(3):
            s += stroke_path("M30 %g Q16 %g 4 %g" % (190 + i * 12, 186 + i * 12, 192 + i * 12), "#9fd3ff", 4)
    s += rect(120, 250, 80, 50, "#3fa7ff", rx=20, sw=3)
    return s


def bubble_chain(k):
    """The soap-bubble snake growing out of the bottle: the bottle mouth is at
    the top right of the picture, the chain hangs down to the left."""
    w, h = 500, 400
    s = ""
    n = 6 + k * 7
    for i in range(n):
        t = i / float(6 + 8 * 7)
        x = 470 - t * 420 + 18 * math.sin(t * 14)
        y = 30 + t * 330 + 20 * math.sin(t * 9)
        r = 16 + 6 * math.sin(i * 1.7)
        col = ["#ffffff", "#e8d6ff", "#d6f0ff", "#fff0d6"][i % 4]
        s += circ(x, y, r, col, "#b58cf0", 2, op=0.8) + shine(x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.2, 0.9)
    return s


def exp3(add, add_obj, add_ws, tray_icon, fit):
    soap_bowl = lambda: I.bowl(160, 90, 0.6, "#d7b8ff", soap=True)
    tools(add, add_obj, add_ws, tray_icon, "Exp3_PanelButton_%d.png", "Exp3_TableButton_%d.png", [
        ("cutter", I.cutter, 90, 50), ("plastic bottle", lambda: I.bottle(56, 150, cap="#3fa7ff"), 64, 150),
        ("rubber band", I.rubber_band, 70, 50), ("bowl of liquid soap", soap_bowl, 130, 80),
        ("piece of fabric", I.fabric, 80, 64)])
    add_obj("Phase3_Used_bottle.png", 90, 200, "plastic bottle being carried", lambda: I.bottle(56, 150, cap="#3fa7ff"))
    half = lambda part: I.bottle(56, 220, cut=110, part=part, cap="#3fa7ff")
    add("Phase3_Used_bottle-top.png", 120, 300, "neck half of the plastic bottle, cut end at the picture centre",
        lambda: fit(half("top"), 120, 300))
    add("Phase3_Used_bottle-bottom.png", 120, 300, "bottom half of the cut plastic bottle",
        lambda: fit(half("bottom"), 120, 300))
    add_obj("Phase3_Used_towel-on-bottle.png", 100, 46, "fabric stretched over the cut end of the bottle", I.towel_cap, pad=2)
    add("Phase3_Used_ruber-on-bottle.png", 96, 16, "orange rubber band around the fabric",
        lambda: rect(3, 3, 90, 10, "#ff8a1f", rx=5, sw=2.5))
    add_obj("Phase3_Used_cutter.png", 120, 60, "cutter being carried", I.cutter)
    add_obj("Phase3_Used_towel.png", 100, 80, "piece of fabric being carried", I.fabric)
    add_obj("Phase3_Used_rubber.png", 80, 56, "rubber band being carried", I.rubber_band)
    add("Phase3_Used_bowl-back.png", 300, 170, "back of the bowl of liquid soap",
        lambda: ell(150, 30, 144, 26, tint(I.GLASS, 0.3), I.GLASS_EDGE, 4, op=0.9) +
        path("M6 30 Q14 166 150 166 Q286 166 294 30 Z", I.GLASS, "none", 0, op=0.35))
    add("Phase3_Used_liquid-fill.png", 300, 170, "purple soap liquid inside the bowl",
        lambda: path("M14 62 Q22 160 150 160 Q278 160 286 62 Z", "#c9a6ff", "none", 0, op=0.85))
    add("Phase3_Used_liquid-top-1.png", 300, 170, "surface of the soap liquid",
        lambda: ell(150, 62, 136, 20, "#e3d0ff", "#a884e8", 2.5))
    add("Phase3_Used_liquid-top-2.png", 300, 170, "foamy bubbles on the soap liquid",
        lambda: "".join(circ(40 + i * 22, 60 + 8 * math.sin(i), 9 + (i % 3) * 2, "#ffffff", "#b58cf0", 2, op=0.85) for i in range(11)))
    add("Phase3_Used_bowl-front.png", 300, 170, "see-through front of the bowl",
        lambda: stroke_path("M6 30 Q14 166 150 166 Q286 166 294 30", I.GLASS_EDGE, 5) +
        stroke_path("M6 30 Q150 62 294 30", I.GLASS_EDGE, 4) + shine(50, 100, 8, 30, 0.5))
    for k in (1, 2, 3):
        what = {1: "smiling", 2: "with puffed cheeks", 3: "blowing air"}[k]
        add("Phase3_Used_face-%d.png" % k, 260, 300, "a child's face in profile, looking left, %s" % what, lambda k=k: face(k))
    for k in range(1, 9):
        add("Phase3_Used_step (%d).png" % k, 500, 400, "a chain of soap bubbles growing out of the bottle, frame %d of 8" % k,
            lambda k=k: bubble_chain(k))


# ====================================================================== experiment 5

def ripple_bowl(phase, rings=True):
    w, h = 320, 200
    s = place(I.bowl(160, 90, 0.7), 4, 4, w - 8, h - 8)
    if rings:
        for j in range(3):
            t = (phase + j / 3.0) % 1.0
            s += ell(w / 2, h * 0.36, 20 + t * 110, 4 + t * 18, "none", "#ffffff", 3 * (1 - t) + 0.5, op=0.9 * (1 - t))
    return s


def exp5(add, add_obj, add_ws, tray_icon, fit):
    tools(add, add_obj, add_ws, tray_icon, "Exp5_PanelButton_%d.png", "Exp5_TableButton_%d.png", [
        ("bowl of water", lambda: I.bowl(160, 90, 0.7), 140, 90), ("cork", I.cork, 60, 44),
        ("needle", lambda: I.needle(140, 16), 120, 18), ("bar magnet", I.bar_magnet, 100, 40)], ws=(1, 2, 3, 4))
    add("Exp5_bowl.png", 320, 200, "big glass bowl of water", lambda: ripple_bowl(0, rings=False))
    for k in range(66):
        add("Exp_5_Bowl_%d.png" % k, 320, 200, "bowl of water with ripples spreading, frame %d of 0..65" % k,
            lambda k=k: ripple_bowl(k / 66.0))
    add("Exp5_cork.png", 90, 44, "slice of cork floating", lambda: fit(I.cork(90, 44), 90, 44, 2))
    add("Exp5_nidle.png", 200, 16, "sewing needle", lambda: fit(I.needle(200, 16), 200, 16, 1))
    add("Exp5_compass.png", 376, 366, "big compass face with N, E, S, W (its needle is a separate picture)",
        lambda: fit(I.compass(376, 366, with_needle=False), 376, 366, 2))
    add("Exp5_compass nidle.png", 36, 260, "compass needle, red half pointing up, blue half down",
        lambda: fit(I.compass_needle(36, 260), 36, 260, 1))


# ====================================================================== experiment 6

def kite(w=160, h=200, glue=False, dotted=False):
    cx = w / 2
    pts = [(cx, 6), (w - 8, h * 0.4), (cx, h - 6), (8, h * 0.4)]
    if dotted:
        return poly(pts, "none", "#3a2a1a", 4) .replace('stroke-linejoin', 'stroke-dasharray="10 8" stroke-linejoin')
    s = poly([pts[0], pts[1], (cx, h * 0.4)], "#ff5a6e", sw=3) + poly([pts[1], pts[2], (cx, h * 0.4)], "#ffd21f", sw=3)
    s += poly([pts[2], pts[3], (cx, h * 0.4)], "#4dabf7", sw=3) + poly([pts[3], pts[0], (cx, h * 0.4)], "#69db7c", sw=3)
    s += line(cx, 8, cx, h - 8, "#8a5428", 2.5) + line(10, h * 0.4, w - 10, h * 0.4, "#8a5428", 2.5)
    if glue:
        s += ell(cx, h * 0.4, 16, 11, "#ffffff", "#b0b6bd", 2, op=0.95) + shine(cx - 4, h * 0.38, 5, 3, 0.9)
    return s


def clip_set(stage, with_kite=False, flutter=0):
    """Stand, pin, magnet and the clip on its thread in one 300 x 400 frame.
    Rod at x 62, magnet on the rod top near y 20, pin in the base at (237, 325)."""
    s = rect(20, 362, 270, 26, I.WOOD, rx=6, sw=3)
    s += rect(56, 26, 12, 340, "#8f99a5", rx=3, stroke="#5d6670", sw=2.5)
    s += rect(40, 12, 140, 26, "#ff3b4e", rx=6, sw=3) + rect(150, 12, 30, 26, I.METAL, rx=4, stroke="#7d8793", sw=2.5)
    s += place(I.push_pin(), 222, 296, 30, 60)
    px, py = 237, 330
    heights = {1: 350, 2: 220, 3: 86, 4: 90}
    cy = heights[stage]
    cx = 165 + (6 if stage == 4 else 0) + flutter
    if stage == 1:
        s += stroke_path("M%g %g Q%g %g %g %g" % (px, py, 200, 360, cx, cy - 20), "#9b6bff", 2.5)
    else:
        s += line(px, py, cx, cy + (30 if with_kite else 10), "#9b6bff", 2.5)
    if with_kite:
        if stage == 1:
            s += g(kite(100, 124), "translate(%g %g) rotate(-75 50 62)" % (cx - 50, 300))
        else:
            s += g(kite(100, 124), "translate(%g %g) rotate(%g 50 62)" % (cx - 50, cy - 40, -10 + flutter * 2))
    else:
        s += place(I.clip_thread(), cx - 16, cy - 30, 32, 60)
    if stage >= 3:
        for i in range(3):
            s += stroke_path("M%g %g Q%g %g %g %g" % (cx - 16 + i * 16, cy - 34, cx - 12 + i * 16, cy - 44, cx - 16 + i * 16, cy - 50),
                             "#ffd21f", 2.5)
    return s


def exp6(add, add_obj, add_ws, tray_icon, fit):
    tools(add, add_obj, add_ws, tray_icon, "Exp6_Panel_%d.png", "Exp6_Table_%d.png", [
        ("wooden stand with an iron rod", lambda: I.stand(110, 150), 110, 150), ("push pin", I.push_pin, 44, 70),
        ("horseshoe magnet", I.magnet, 66, 66), ("paper clip on a thread", I.clip_thread, 44, 90),
        ("glue", I.glue, 40, 80), ("sheet of paper", I.paper, 70, 90)])
    add("Exp6_Used_stand.png", 260, 360, "wooden stand with its iron rod, in its working place",
        lambda: fit(I.stand(260, 360, rod_x=0.29), 260, 360, 2))
    add_obj("Exp6_Used_push-pin.png", 40, 64, "red push pin", I.push_pin, pad=2)
    add("Exp6_Used_push-pin--with-mask.png", 40, 64, "red push pin pushed into the stand (point hidden)",
        lambda: g(fit(I.push_pin(), 40, 64, 2), extra=' clip-path="%s"' % clip(rect(0, 0, 40, 44, "#000", stroke="none", sw=0))))
    add_obj("Exp6_Used_magnet.png", 90, 60, "red bar magnet with a silver end", lambda: Icon(140, 26, rect(0, 0, 110, 26, "#ff3b4e", rx=6, sw=3) +
                                                                                       rect(110, 0, 30, 26, I.METAL, rx=4, stroke="#7d8793", sw=2.5)), pad=2)
    for k in range(1, 5):
        what = {1: "the clip lying by the pin", 2: "the clip rising on its thread", 3: "the clip floating under the magnet",
                4: "the clip floating under the magnet, a little to the side"}[k]
        add("Exp6_Used_pin-set-%d.png" % k, 300, 400, "stand with magnet, pin and clip on a thread: %s" % what,
            lambda k=k: clip_set(k))
        add("Exp6_Used_kite-%d.png" % k, 300, 400, "stand with magnet and the paper kite on the thread: %s" %
            {1: "kite lying down", 2: "kite rising", 3: "kite flying under the magnet", 4: "kite fluttering"}[k],
            lambda k=k: clip_set(k, True, flutter=(8 if k == 4 else 0)))
    add("Exp6_Used_KITE on stand.png", 160, 200, "colourful paper kite lying on the stand", lambda: kite())
    add("Exp6_Used_glue-on-kite.png", 160, 200, "paper kite with a blob of glue in the middle", lambda: kite(glue=True))
    add("Exp6_Used_panel.png", 640, 480, "wooden cutting board",
        lambda: rect(6, 6, 628, 468, lin("#e0b070", "#c98a4b"), rx=30, stroke="#8a5428", sw=6) +
        "".join(stroke_path("M30 %g Q320 %g 610 %g" % (60 + i * 60, 50 + i * 60, 64 + i * 60), "#b57840", 3, op=0.6) for i in range(7)))
    add("Exp6_Used_paper.png", 360, 360, "square sheet of bright paper on the board",
        lambda: rect(6, 6, 348, 348, "#fff3b0", rx=6, stroke="#d9b84a", sw=3))
    add("Exp6_Used_kite.png", 300, 340, "kite cut out of the paper", lambda: kite(300, 340))
    add("Exp6_Used_dotted-shape.png", 300, 340, "dotted kite outline to cut along", lambda: kite(300, 340, dotted=True))
    add_obj("Exp6_Used_cutter.png", 150, 70, "cutter to tap: it cuts along the outline", I.cutter, pad=3)


# ====================================================================== experiment 7

BW, BH = 200, 360  # the big bottle frame; the neck top is near y 10, the base near y 356


def big_bottle(hole=False, shadow_only=False):
    if shadow_only:
        return shadow(100, 350, 90, 10, 0.25)
    s = place(I.bottle(56, 150), 10, 4, 180, 352)
    if hole:
        s = ell(68, 336, 10, 7, "#3a2a1a", "none", 0) + ell(68, 336, 12, 9, "none", "#6d7680", 2.5)
    return s


def balloon_in_bottle(k):
    w, h = 180, 300  # mouth at the top, body hanging inside the bottle
    if k == 1:
        return place(I.balloon(80, 120, "#ff9a1f"), 50, -20, 80, 120, 180)
    size = {2: 0.45, 3: 0.6, 4: 0.8, 5: 1.0}[k]
    bw, bh = 80 + 80 * size, 120 + 140 * size
    s = rect(w / 2 - 12, 2, 24, 30, "#ff9a1f", rx=8, sw=2.5)
    s += place(I.balloon(80, 120, "#ff9a1f"), w / 2 - bw / 2, 20, bw, bh, 180)
    return s


def fountain(k):
    w, h = 300, 330  # bottom centre is the anchor; the straw tip is near the bottom
    s = ""
    height = 60 + k * 40
    for dx in (-1, 1):
        s += stroke_path("M150 %g Q%g %g %g %g" % (h - 20, 150 + dx * 20, h - 20 - height * 1.3, 150 + dx * (40 + k * 14), h - 20 - height * 0.4),
                         WATER, 10, op=0.8)
    s += stroke_path("M150 %g L150 %g" % (h - 20, h - 30 - height), WATER, 14, op=0.85)
    s += stroke_path("M150 %g L150 %g" % (h - 20, h - 30 - height), "#ffffff", 4, op=0.6)
    for i in range(k + 3):
        a = i * 1.3
        s += place(Icon(24, 24, path("M12 2 Q20 13 19 16 A7 7 0 0 1 5 16 Q4 13 12 2 Z", "#7cc6ff", "#2f7fc8", 1.5)),
                   150 + 70 * math.sin(a) - 8, h - 40 - height * (0.5 + 0.5 * abs(math.cos(a))), 16, 16)
    return s


def exp7(add, add_obj, add_ws, tray_icon, fit):
    tools(add, add_obj, add_ws, tray_icon, "Exp7_PanelButton_%d.png", "Exp7_TableButton_%d.png", [
        ("plastic bottle", lambda: I.bottle(56, 150), 64, 150), ("drilling machine", I.drill, 120, 80),
        ("orange balloon", lambda: I.balloon(80, 120, "#ff9a1f"), 60, 90), ("air pump", I.air_pump, 100, 80),
        ("piece of tape", I.tape_strip, 70, 36), ("water jug", I.jug, 110, 110), ("straw", I.straw, 30, 100),
        ("bottle lid", I.bottle_cap, 60, 36)], ws=(1,))
    add("Exp7_drill-machine.png", 220, 150, "orange drilling machine, bit to the right", lambda: fit(I.drill(), 220, 150, 3))
    add("Exp7_Bottle-Shadow.png", BW, BH, "soft shadow under the big bottle", lambda: big_bottle(shadow_only=True))
    add("Exp7_plastic-bottle.png", BW, BH, "big clear plastic bottle without its cap", lambda: big_bottle())
    add("Exp7_Hole-on-bottle.png", BW, BH, "a small hole low on the side of the bottle", lambda: big_bottle(hole=True))
    add("Exp7_baloon-top-on-bottle-Back-part.png", BW, BH, "back of the balloon's mouth stretched over the bottle neck",
        lambda: ell(100, 20, 30, 8, shade("#ff9a1f", 0.8), "none", 0))
    add("Exp7_baloon-top-on-bottle-Front-part.png", BW, BH, "front of the balloon's mouth rolled over the bottle neck",
        lambda: rect(70, 14, 60, 18, "#ff9a1f", rx=8, sw=2.5))
    for k in range(1, 6):
        what = {1: "hanging over the neck", 2: "pushed inside the bottle, limp", 3: "inflating inside the bottle",
                4: "bigger inside the bottle", 5: "fully inflated inside the bottle"}[k]
        add("Exp7_baloon-on-bottle-step-%d.png" % k, 180, 300, "orange balloon %s" % what, lambda k=k: balloon_in_bottle(k))
    for k in (1, 2):
        add("Exp7_air-%d.png" % k, 80, 160, "swirls of air blowing down into the balloon, frame %d of 2" % k,
            lambda k=k: "".join(stroke_path("M%g 4 Q%g 60 %g 100 T%g 156" % (20 + i * 20, 4 + i * 20 + k * 8, 30 + i * 20 - k * 8, 20 + i * 20),
                                            "#bfe9ff", 5, op=0.9) for i in range(3)))
    add("Exp7_blower-off.png", 140, 110, "green air pump, switched off", lambda: fit(I.air_pump(), 140, 110, 3))
    add("Exp7_blower-on.png", 140, 110, "green air pump, switched on (red light)", lambda: fit(I.air_pump(on=True), 140, 110, 3))
    add("Exp7_pipe-animation-1.png", 100, 60, "black pipe from the pump to the bottle neck",
        lambda: stroke_path("M96 8 Q50 4 30 30 T6 56", "#3d3d3d", 9))
    add_obj("Exp7_Tape-on-bottle.png", 70, 36, "piece of grey tape sealing the hole", I.tape_strip, pad=2)
    add("Exp7_Water-Fall.png", 120, 200, "stream of water pouring into the balloon's mouth",
        lambda: stroke_path("M110 6 Q40 30 34 110 T30 196", WATER, 16, op=0.85) + stroke_path("M110 6 Q40 30 34 110 T30 196", "#ffffff", 4, op=0.5))
    add("Exp7_Zoom-Panel.png", 600, 520, "close-up panel: a light round-cornered window with a blue magnifier rim",
        lambda: rect(8, 8, 584, 504, lin("#ffffff", "#e6f4ff"), rx=40, stroke="#3f8fd6", sw=10) +
        circ(560, 480, 26, "none", "#3f8fd6", 8) + line(578, 498, 596, 516, "#3f8fd6", 10))
    big_cap = lambda: I.bottle_cap(70, 40, "#2fae4e")
    add("Exp7_Cap-Shadow.png", 260, 260, "soft shadow under the big lid", lambda: shadow(130, 200, 120, 40, 0.25))
    add("Exp7_Cap-back.png", 260, 260, "big green lid seen close up (back part)", lambda: fit(big_cap(), 260, 260, 10))
    add("Exp7_Cap-Front.png", 260, 260, "front rim of the big green lid", lambda: g(fit(big_cap(), 260, 260, 10), extra=' clip-path="%s"' % clip(rect(0, 110, 260, 150, "#000", stroke="none", sw=0))))
    add("Exp7_Hole-Back.png", 50, 50, "dark hole made in the lid", lambda: ell(25, 25, 14, 9, "#2a2a2a", "none", 0))
    add("Exp7_Hole-Front.png", 50, 50, "rim of the hole in the lid", lambda: ell(25, 25, 16, 11, "none", "#1f7a36", 4))
    add("Exp7_Screw-driver.png", 320, 80, "red screwdriver, tip to the right", lambda: fit(I.screwdriver(), 320, 80, 3))
    add("Exp7_Straw.png", 50, 260, "pink straw seen close up", lambda: fit(I.straw(), 50, 260, 3))
    add("Cap-with-Straw-on-Table.png", 80, 130, "green lid with the straw standing in it",
        lambda: place(I.straw(), 28, 2, 30, 96) + place(big_cap(), 4, 84, 72, 42))
    add("Exp7_Straw-on-cap.png", 80, 140, "the straw sticking out of the lid on the bottle",
        lambda: place(I.straw(), 28, 2, 30, 110))
    add("Exp7_Cap-on-Bottle.png", 80, 50, "green lid screwed on the bottle", lambda: fit(big_cap(), 80, 50, 3))
    for k in range(1, 7):
        add("Exp7_Fountaion_0%d.png" % k, 300, 330, "water fountain spouting from the straw, frame %d of 6" % k, lambda k=k: fountain(k))
    for k in range(1, 6):
        add("Exp7_WaterJug_0%d.png" % k, 200, 200, "water jug tipping to pour, frame %d of 5" % k, lambda k=k: jug_tip(k, 5))


# ====================================================================== experiment 8

def bowl8(part):
    w, h = 420, 340  # rim near local y 320 (picture y 20), water surface at local y 212
    shape = "M10 24 Q10 330 210 334 Q410 330 410 24"
    if part == "back":
        return path(shape + " Z", I.GLASS, "none", 0, op=0.35) + ell(210, 24, 200, 20, tint(I.GLASS, 0.4), I.GLASS_EDGE, 4, op=0.9)
    return (stroke_path(shape, I.GLASS_EDGE, 6) + stroke_path("M10 24 Q210 60 410 24", I.GLASS_EDGE, 4) +
            shine(60, 160, 12, 70, 0.45) + shine(360, 190, 6, 40, 0.3))


def water8(kind):
    w, h = 360, 200
    if kind == "fill":
        return path("M2 24 L358 24 Q350 190 180 196 Q10 190 2 24 Z", lin(tint(WATER, 0.2), WATER), "none", 0, op=0.8)
    if kind == "up":
        return ell(180, 24, 176, 20, tint(WATER, 0.4), shade(WATER, 0.8), 2.5, op=0.9)
    return stroke_path("M4 24 Q180 48 356 24", shade(WATER, 0.8), 3)


def exp8(add, add_obj, add_ws, tray_icon, fit):
    items = [("glass bowl", lambda: I.bowl(160, 90), 130, 80), ("jug of water", I.jug, 100, 100),
             ("clay lump", I.clay_lump, 70, 54), ("clay boat", I.clay_boat, 110, 50)]
    tools(add, add_obj, add_ws, tray_icon, "Exp8_PanelButton_%d.png", "Exp8_TableButton_%d.png", items, ws=(1, 2))
    add("Exp8_TableButton_5.png", 110, 30, "little wooden plate under the clay lump", lambda: ell(55, 15, 52, 12, "#d9a664", sw=3))
    add("Exp8_TableButton_6.png", 130, 30, "little wooden plate under the clay boat", lambda: ell(65, 15, 62, 12, "#d9a664", sw=3))
    add("Exp8_bowl-back.png", 420, 340, "back wall and rim of the tall glass bowl", lambda: bowl8("back"))
    add("Exp8_bowl-front.png", 420, 340, "see-through front of the tall glass bowl", lambda: bowl8("front"))
    add("Exp8_water-fill.png", 360, 200, "water in the glass bowl", lambda: water8("fill"))
    add("Exp8_water-top-up.png", 360, 200, "water surface (far side) at the top of the water", lambda: water8("up"))
    add("Exp8_water-top-down.png", 360, 200, "front edge of the water surface", lambda: water8("down"))
    add_obj("Exp8_clay-boat.png", 130, 60, "orange clay shaped as a little boat", I.clay_boat, pad=2)
    add_obj("Exp8_Expclay-lump.png", 70, 54, "lump of orange clay", I.clay_lump, pad=2)
    for k in range(1, 7):
        add("Exp8_Jug_%d.png" % k, 200, 200, "water jug above the bowl tipping to pour, frame %d of 6" % k,
            lambda k=k: jug_tip(k, 6, stream=False))
    add("Exp8_plucker close.png", 110, 240, "blue kitchen tongs, closed (tips at the bottom)", lambda: fit(I.tongs(90, 200), 110, 240, 2))
    add("Exp8_plucker open.png", 110, 240, "blue kitchen tongs, open", lambda: fit(I.tongs(90, 200, open_=True), 110, 240, 2))
    add("Exp8_plucker open with mask.png", 110, 240, "open tongs reaching into the water (tips tinted by the water)",
        lambda: fit(I.tongs(90, 200, open_=True), 110, 240, 2) + rect(0, 150, 110, 90, WATER, stroke="none", sw=0, op=0.35))
    add("Exp8_Woter.png", 70, 200, "stream of water from the jug (hangs down to the left)",
        lambda: stroke_path("M64 6 Q30 30 24 110 T16 196", WATER, 14, op=0.85))


# ====================================================================== experiment 10

def flame(w, h, k=1, n=4):
    sway = 4 * math.sin(k * 1.9)
    return (path("M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (w / 2, h - 2, w + 2, h * 0.55, w / 2 + sway, 2, -2, h * 0.55, w / 2, h - 2), "#ff8a1f", "#e0462f", 2) +
            path("M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (w / 2, h - 4, w * 0.8, h * 0.65, w / 2 + sway * 0.6, h * 0.3, w * 0.2, h * 0.65, w / 2, h - 4), "#ffe14d", "none", 0))


def lighter_flame(k):
    """Flame leaving the nozzle (picture x 56, y 50) to the left, growing."""
    ln = 20 + k * 6
    th = 8 + k * 1.5
    x0 = 56
    return (path("M%g 50 Q%g %g %g 50 Q%g %g %g 50 Z" % (x0, x0 - ln * 0.5, 50 - th, x0 - ln, x0 - ln * 0.5, 50 + th, x0),
                 "#ff8a1f", "#e0462f", 2) +
            path("M%g 50 Q%g %g %g 50 Q%g %g %g 50 Z" % (x0, x0 - ln * 0.4, 50 - th * 0.5, x0 - ln * 0.7, x0 - ln * 0.4, 50 + th * 0.5, x0),
                 "#ffe14d", "none", 0))


def bottle10(k):
    a = {1: 0, 2: -30, 3: -60, 4: -90, 5: -110}[k]
    return g(place(I.peroxide_bottle(), 60, 40, 60, 140), "rotate(%g 90 110)" % a)


def exp10(add, add_obj, add_ws, tray_icon, fit):
    panel = [("bottle of hydrogen peroxide", I.peroxide_bottle, 50, 100), ("packet of dry yeast", I.yeast_packet, 70, 90),
             ("glass jar", I.jar, 84, 110), ("cap with a hole", lambda: I.bottle_cap(70, 40, "#ff8a1f", hole=True), 60, 36),
             ("pasta sticks", I.pasta, 100, 30), ("gas lighter", I.lighter, 150, 50)]
    for i, (what, make, w, h) in enumerate(panel, 1):
        add("Exp10_Panel_obj_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
    for i, (what, make, w, h) in enumerate(panel + [("spoon", lambda: I.spoon(130, 40), 90, 30)], 1):
        add_obj("Exp10_table_Obj_%d.png" % i, w, h, "table copy: %s" % what, make, pad=2)
    add_obj("Exp10_Lighter-on.png", 150, 50, "gas lighter with its trigger pressed", lambda: I.lighter(on=True), pad=2)
    for k in range(1, 9):
        add("Exp10_Lighter_Fire_Animation_%d.png" % k, 260, 100, "flame shooting from the lighter's nozzle, frame %d of 8" % k,
            lambda k=k: lighter_flame(k))
    add("Exp10_jar-Back.png", 220, 260, "back of the glass jar", lambda: path("M22 40 L22 240 Q22 256 40 256 L180 256 Q198 256 198 240 L198 40 Z", I.GLASS, "none", 0, op=0.35))
    add("Exp10_jar-Front.png", 220, 260, "see-through front of the glass jar with its rim",
        lambda: stroke_path("M22 40 L22 240 Q22 256 40 256 L180 256 Q198 256 198 240 L198 40", I.GLASS_EDGE, 5) +
        rect(14, 20, 192, 24, tint(I.GLASS, 0.3), rx=6, stroke=I.GLASS_EDGE, sw=4, op=0.8) + shine(50, 140, 8, 60, 0.5))
    add("Exp10_Water-top.png", 180, 30, "surface of the liquid in the jar", lambda: ell(90, 15, 86, 11, "#d6efff", "#7fb8d8", 2))
    add("Exp10_Water-Fill.png", 190, 200, "clear liquid filling the jar", lambda: rect(2, 2, 186, 196, "#bfe6fb", rx=10, stroke="none", sw=0, op=0.8))
    for k in range(1, 6):
        add("Exp10_Bottleanim_step-%d.png" % k, 180, 220, "peroxide bottle tipping to pour, frame %d of 5" % k, lambda k=k: bottle10(k))
    for k in range(1, 4):
        add("Exp10_wateranim_Step-%d.png" % k, 60, 160, "liquid pouring from the bottle, frame %d of 3" % k,
            lambda k=k: stroke_path("M50 4 Q20 30 22 %g" % (40 + k * 38), "#bfe6fb", 10, op=0.9) + stroke_path("M50 4 Q20 30 22 %g" % (40 + k * 38), "#7fb8d8", 2))
    add("Exp10_Spoon-on-hand.png", 220, 120, "hand holding a spoon, the spoon's bowl on the left",
        lambda: place(I.spoon(130, 40), 4, 30, 170, 52) + place(I.pinch_hand(), 150, 10, 70, 100, -90))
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


# ====================================================================== experiment 11

SHEET = 390


def sheet(corner_cuts=0, folds=0, dotted=None, color="#ffe066", glow=False):
    s, c = SHEET, SHEET / 2
    corners = [(s - 6, 6), (s - 6, s - 6), (6, s - 6), (6, 6)]  # top right, bottom right, bottom left, top left
    out = ""
    if glow:
        return rect(2, 2, s - 4, s - 4, "none", rx=6, stroke="#fff27a", sw=8, op=0.9)
    out += rect(6, 6, s - 12, s - 12, color, rx=4, stroke=shade(color, 0.75), sw=3)
    for i in range(corner_cuts):
        x, y = corners[i]
        out += line(x, y, x + (c - x) * 0.6, y + (c - y) * 0.6, shade(color, 0.5), 3)
    for i in range(folds):
        x, y = corners[i]
        mx, my = x + (c - x) * 0.6, y + (c - y) * 0.6
        nx, ny = corners[(i + 1) % 4]
        out += poly([(mx, my), (c, c), ((x + nx) / 2 * 0.5 + c * 0.5, (y + ny) / 2 * 0.5 + c * 0.5)], tint(color, 0.4), shade(color, 0.7), 3)
    if dotted is not None:
        x, y = corners[dotted]
        out = line(x, y, x + (c - x) * 0.6, y + (c - y) * 0.6, "#3a2a1a", 4, dash="10 8")
    return out


def paper_wheel(phase):
    w, h = 160, 340  # stick from the bottom up to the wheel centre at (80, 86)
    from catalogue import pinwheel
    return (place(I.candy_stick(), 70, 86, 20, 250) + place(pinwheel(150, phase), 5, 11, 150, 150) +
            circ(80, 86, 6, "#ff3b6e", "#a3202d", 2))


def exp11(add, add_obj, add_ws, tray_icon, fit):
    panel = [("wooden candy stick", I.candy_stick, 20, 110), ("glue", I.glue, 44, 80), ("scissors", I.scissors, 90, 60),
             ("sheet of paper", lambda: I.paper(80, 100, "#ffe066", lines=False), 70, 90), ("push pin", I.push_pin, 40, 64),
             ("table fan", I.table_fan, 90, 100)]
    for i, (what, make, w, h) in enumerate(panel, 1):
        add("Phase11_Panel_tool_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        if i <= 5:
            add_obj("Phase11_table_tools_%d.png" % i, w, h, "table copy: %s" % what, make, pad=2)
    for k in range(1, 5):
        add("Phase11_step-%d.png" % k, 260, 300, "blue table fan running, blades turned, frame %d of 4" % k,
            lambda k=k: fit(I.table_fan(120, 140, phase=k * 30), 260, 300, 3))
    add("Phase11_paper_1.png", SHEET, SHEET, "big square sheet of yellow paper", lambda: sheet())
    add("Phase11_paper_2.png", SHEET, SHEET, "big square sheet of yellow paper (ready to cut)", lambda: sheet(color="#ffd84a"))
    add("Phase11_paper_3.png", SHEET, SHEET, "glowing edge around the sheet", lambda: sheet(glow=True))
    for i in range(1, 5):
        add("Phase11_dotted-line-%d.png" % i, SHEET, SHEET, "dotted cut line from corner %d toward the centre" % i, lambda i=i: sheet(dotted=i - 1))
        add("Phase11_paper-cut-%d.png" % i, SHEET, SHEET, "the sheet with %d corner(s) cut" % i, lambda i=i: sheet(corner_cuts=i))
        add("Phase11_paper-fold-%d.png" % i, SHEET, SHEET, "the cut sheet with %d corner(s) folded to the centre" % i,
            lambda i=i: sheet(corner_cuts=4, folds=i))
    add("Phase11_sciccor_0.png", 140, 90, "scissors, open", lambda: fit(I.scissors(), 140, 90, 3))
    add("Phase11_sciccor_1.png", 140, 90, "scissors, closed", lambda: fit(I.scissors(open_=False), 140, 90, 3))
    add("Phase11_glue.png", 80, 140, "glue bottle held upside down", lambda: fit(I.glue(), 80, 140, 3, rot=180))
    add("Phase11_glue-drop.png", 40, 40, "a blob of white glue", lambda: ell(20, 22, 16, 12, "#ffffff", "#b0b6bd", 2) + shine(15, 18, 5, 3, 0.9))
    add("Phase11_paper_fan_1.png", 160, 340, "wooden stick for the paper wheel", lambda: place(I.candy_stick(), 70, 86, 20, 250))
    from catalogue import pinwheel
    add("Phase11_paper_fan_2.png", 160, 340, "the folded paper wheel at the top of the stick", lambda: place(pinwheel(150, 0), 5, 11, 150, 150))
    add("Phase11_paper_fan_3.png", 160, 340, "the pin holding the wheel on the stick", lambda: circ(80, 86, 7, "#ff3b6e", "#a3202d", 2))
    for k in range(1, 4):
        add("Phase11_step %d.png" % k, 160, 340, "paper wheel on its stick spinning, frame %d of 3" % k, lambda k=k: paper_wheel(k * 30))


# ====================================================================== experiment 12

def bottle12(part, pushed=False):
    w, h = 158, 392  # children sit at (79, 196), the centre
    pinch = 22 if pushed else 0
    body = ("M58 20 L58 60 Q10 80 10 130 L%g 200 L10 %g Q10 386 40 386 L118 386 Q148 386 148 %g L%g 200 L148 130 Q148 80 100 60 L100 20 Z"
            % (10 + pinch, 300, 300, 148 - pinch))
    if part == "back":
        return path(body, I.GLASS, "none", 0, op=0.3)
    if part == "glow":
        return path(body, "none", "#fff27a", 12, op=0.5)
    if part == "water":
        return g(rect(0, 70 if not pushed else 60, w, h, WATER, stroke="none", sw=0, op=0.6), extra=' clip-path="%s"' % clip(path(body, "#000", "none", 0)))
    return path(body, "none", I.GLASS_EDGE, 4) + shine(30, 180, 6, 60, 0.55) + rect(54, 14, 50, 10, "#e8f6ff", rx=3, stroke=I.GLASS_EDGE, sw=2)


def exp12(add, add_obj, add_ws, tray_icon, fit):
    tools(add, add_obj, add_ws, tray_icon, "Exp12_PanelButton_%d.png", "Exp12_TableButton_%d.png", [
        ("plastic bottle full of water", lambda: I.bottle(56, 150, water=0.9), 64, 150), ("bowl of water", lambda: I.bowl(160, 90, 0.6), 130, 80),
        ("eye dropper", I.dropper, 30, 110), ("bottle lid", lambda: I.bottle_cap(70, 40, "#3fa7ff"), 60, 36)])
    for part, what in (("front", "see-through front of the tall bottle"), ("back", "back of the tall bottle"),
                       ("glow", "soft glow around the tall bottle"), ("water", "water filling the tall bottle")):
        name = {"front": "Exp12_bottle-front", "back": "Exp12_bottle-back", "glow": "Exp12_bottle-outer-glow",
                "water": "Exp12_water-fill"}[part]
        add(name + ".png", 158, 392, what, lambda part=part: bottle12(part))
        add(name + "-pushed.png", 158, 392, what + ", squeezed in the middle", lambda part=part: bottle12(part, True))
    add_obj("Exp12_bowl.png", 220, 120, "bowl of water", lambda: I.bowl(160, 90, 0.6), pad=2)
    add_obj("Exp12_Cap1.png", 60, 40, "blue bottle lid", lambda: I.bottle_cap(70, 40, "#3fa7ff"), pad=2)
    add_obj("Exp12_cap.png", 60, 40, "blue lid closing the bottle", lambda: I.bottle_cap(70, 40, "#3fa7ff"), pad=2)
    add_obj("Exp12_Dropper_1.png", 40, 140, "eye dropper with a red bulb, empty", I.dropper, pad=2)
    add_obj("Exp12_Dropper_2.png", 40, 140, "eye dropper with its bulb squeezed", lambda: I.dropper(squeezed=True), pad=2)
    add_obj("Exp12_Dropper_3.png", 40, 140, "eye dropper partly filled with water", lambda: I.dropper(water=0.5), pad=2)


def add_later(add, add_obj, add_ws, tray_icon, fit):
    for f in (exp3, exp5, exp6, exp7, exp8, exp10, exp11, exp12):
        f(add, add_obj, add_ws, tray_icon, fit)
