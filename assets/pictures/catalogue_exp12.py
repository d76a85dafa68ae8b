"""Experiment 12: the dropper diver in a tall bottle. Its tools, their table
copies, the bottle in its four layers (plain and squeezed), and the dropper
as it fills. Sizes follow the scene's layout (the children's local points,
the drop targets and the table places)."""

import icons as I
from svgkit import clip, g, path, rect, shine

WATER = I.WATER


def tools(add, add_obj, tray_icon, items):
    """items: (what, icon maker, table w, table h) in tool order."""
    for i, (what, make, w, h) in enumerate(items, 1):
        add("Exp12_PanelButton_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        add_obj("Exp12_TableButton_%d.png" % i, w, h, "table copy: %s" % what, make, pad=3)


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


def add_exp12(add, add_obj, add_ws, tray_icon, fit):
    tools(add, add_obj, tray_icon, [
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
