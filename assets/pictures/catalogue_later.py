"""Experiments 12: tools, table copies and the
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
    for f in (exp12,):
        f(add, add_obj, add_ws, tray_icon, fit)
