"""Experiments 9, 10 and 12: tools, table copies and the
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


# ====================================================================== experiment 9

def bottle9(part=None):
    """144 x 360: no cap (the cap is its own sprite at local (72, 335)); cut
    at local y 175 for the top and bottom pieces."""
    w, h = 144, 360
    cut = 175.0 / 352 * 150 if part else None
    icon = I.bottle(60, 150, cut=cut, part=part or "all")
    return place(icon, 4, 24, 136, 332)


def waterfall(k):
    w, h = 200, 250
    s = ""
    length = 40 + k * 35
    for i in range(3):
        x = 70 + i * 30
        s += stroke_path("M%g 4 Q%g %g %g %g" % (x, x + (i - 1) * 10, length / 2, x + (i - 1) * 20, length), WATER, 10, op=0.8)
    if k >= 4:
        s += ell(100, 240, 40 + k * 8, 8, WATER, "none", 0, op=0.6)
    return s


def exp9(add, add_obj, add_ws, tray_icon, fit):
    tools(add, add_obj, add_ws, tray_icon, "Exp9_Panel_%d.png", "Exp9_Table_%d.png", [
        ("plastic bottle with a green cap", lambda: I.bottle(56, 150, cap="#2fae4e"), 64, 150), ("cutter", I.cutter, 90, 50),
        ("piece of mesh", I.mesh, 70, 70), ("rubber band", I.rubber_band, 70, 50),
        ("piece of card board", I.cardboard, 110, 70), ("water jug", I.jug, 110, 110)])
    for i, (what, make, w, h) in ((1, ("plastic bottle with a green cap", lambda: I.bottle(56, 150, cap="#2fae4e"), 64, 150)),
                                   (6, ("water jug", I.jug, 110, 110))):
        add_ws("Exp9_TableButton_WS_%d.png" % i, w, h, "table copy held: %s on a warm glow" % what, make, pad=2)
    add("exp_9_play_bottle.png", 144, 360, "clear plastic bottle, closed (its cap is a separate picture)", lambda: bottle9())
    add("exp_9play_bottle-top.png", 144, 360, "neck part of the cut bottle (cut at the lower half)", lambda: bottle9("top"))
    add("exp_9_play_bottle-bottom.png", 144, 360, "cut-off bottom of the bottle", lambda: bottle9("bottom"))
    add("exp_9_play_green_cap.png", 50, 30, "green bottle cap", lambda: fit(I.bottle_cap(70, 40, "#2fae4e"), 50, 30, 1))
    add("exp_9_water fill_part4.png", 110, 120, "water held inside the bottle", lambda: rect(4, 4, 102, 112, WATER, rx=14, stroke="none", sw=0, op=0.75) +
        ell(55, 10, 48, 6, tint(WATER, 0.5), "none", 0))
    add("exp_9_ruber-on-bottle.png", 130, 18, "orange rubber band around the bottle", lambda: rect(3, 3, 124, 12, "#ff8a1f", rx=6, sw=2.5))
    add("exp_9_play_net-on-bottle.png", 130, 36, "piece of mesh over the bottle's cut end", lambda: fit(I.mesh(130, 36), 130, 36, 1))
    for k in range(1, 7):
        add("exp_9_final_waterfall_%d.png" % k, 200, 250, "water running out of the bottle through the mesh, frame %d of 6" % k,
            lambda k=k: waterfall(k))
    add("exp_9_playfall.png", 40, 150, "thin stream of water", lambda: stroke_path("M30 4 Q16 60 20 146", WATER, 12, op=0.85))
    add_obj("exp_9_dumy_cutter.png", 100, 40, "outline of the cutter: where the cutter must go", I.cutter, pad=2)
    add_obj("exp_9_play_cart.png", 180, 110, "piece of card board", I.cardboard, pad=2)
    add_obj("exp_9_play_cutter.png", 120, 60, "yellow cutter", I.cutter, pad=2)
    for k, name in enumerate(["exp_9_play_water_anim1.png", "exp__play_water_anim2.png", "exp_9_play_water_anim3.png",
                              "exp_9_play_water_anim4.png", "exp_9_play_water_anim5.png", "exp_9_play_water_anim6.png"], 1):
        add(name, 180, 180, "water jug tipping to pour into the bottle, frame %d of 6" % k, lambda k=k: jug_tip(k, 6, 180))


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
    for f in (exp9, exp10, exp12):
        f(add, add_obj, add_ws, tray_icon, fit)
