"""Experiments 9 and 12: tools, table copies and the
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
    for f in (exp9, exp12):
        f(add, add_obj, add_ws, tray_icon, fit)
