"""Experiment 1: water rises into an upside-down bottle when the balloon is pulled.

Layout it has to match (design points): bottle halves at (512, 549), balloon at
(762, 528) cut along y 588, bowl at (535, 337) with the water surface at y 337
and the fill standing on y 237, upside-down bottle at (536, 498) reaching into
that water, jug pouring at (755, 435) with its stream at (623, 368).
"""

import icons as I
from svgkit import (Icon, circ, clip, ell, g, lin, line, path, place, rad, radstops, rect, shade,
                    shine, stroke_path, tint)

WATER = I.WATER
COLOUR_WATER = "#ffc93a"

# tools in panel order: 1 bowl, 2 cutter, 3 balloon, 4 plastic bottle, 5 jug, 6 food colour
TOOLS = [
    ("bowl", lambda: I.bowl(160, 90), 130, 80),
    ("cutter", lambda: I.cutter(), 90, 50),
    ("balloon", lambda: I.balloon(), 70, 100),
    ("plastic bottle", lambda: I.bottle(56, 150, cap="#2fae4e"), 64, 150),
    ("jug of water", lambda: I.jug(), 110, 110),
    ("yellow food colour", lambda: I.food_color(), 56, 96),
]

BOTTLE_W, BOTTLE_H = 56, 220
CUT = 70  # icon units from the bottom of the bottle


def upright_bottle(part, balloon=False):
    return I.bottle(BOTTLE_W, BOTTLE_H, cut=CUT, part=part, balloon=balloon, cap="#2fae4e")


def bowl_shape():
    return "M10 40 Q18 232 200 232 Q382 232 390 40"


def bowl_back():
    s = path(bowl_shape() + " Z", I.GLASS, "none", 0, op=0.35)
    s += ell(200, 40, 190, 34, tint(I.GLASS, 0.4), I.GLASS_EDGE, 4, op=0.8)
    s += ell(200, 40, 178, 26, "none", "#ffffff", 2, op=0.5)
    return s


def bowl_front():
    s = path(bowl_shape() + " Q200 80 10 40 Z", I.GLASS, "none", 0, op=0.3)
    s += stroke_path(bowl_shape(), I.GLASS_EDGE, 5)
    s += stroke_path("M10 40 Q200 80 390 40", I.GLASS_EDGE, 4)
    s += stroke_path("M14 44 Q200 84 386 44", "#ffffff", 2, op=0.7)
    s += shine(70, 130, 12, 50, 0.5)
    s += shine(330, 150, 6, 30, 0.35)
    return s


def bowl_glow():
    return (stroke_path(bowl_shape() + " Q200 80 10 40", "#fff27a", 16, op=0.55) +
            stroke_path(bowl_shape() + " Q200 80 10 40", "#ffffff", 6, op=0.6))


def water_fill(color):
    return (path("M2 6 L328 6 Q322 80 250 104 L80 104 Q8 80 2 6 Z", lin(tint(color, 0.2), color), "none", 0, op=0.85) +
            shine(60, 40, 8, 20, 0.35))


def water_top(color, upper):
    if upper:
        return (ell(170, 22, 166, 18, tint(color, 0.35), shade(color, 0.8), 2.5, op=0.9) +
                ell(130, 18, 60, 5, "#ffffff", "none", 0, op=0.45))
    return stroke_path("M6 22 Q170 44 334 22", shade(color, 0.8), 3, op=0.9) + \
        path("M6 22 Q170 44 334 22 Q170 36 6 22 Z", tint(color, 0.5), "none", 0, op=0.6)


def upside_bottle(level):
    """The cut bottle standing on its neck in the bowl, balloon skin on top,
    water inside rising with each pull."""
    whole = I.bottle(BOTTLE_W, BOTTLE_H, cut=CUT, part="top", balloon=True, cap=None,
                     water=level, neck_water=True, water_color=COLOUR_WATER)
    piece_h = BOTTLE_H - CUT + 4
    flipped = g(whole.body, "translate(0 %g) scale(1 -1)" % piece_h)
    icon = Icon(BOTTLE_W, piece_h, flipped)
    return place(icon, 4, 35, 122, 331)


def jug_frame(k):
    angles = [0, -12, -30, -48, -62, -70]
    a = angles[k - 1]
    s = g(place(I.jug(), 45, 35, 110, 110), "rotate(%g 100 95)" % a)
    if k >= 3:
        # a short stream from the spout
        length = [0, 0, 30, 50, 60, 60][k - 1]
        s += stroke_path("M46 %g Q30 %g 28 %g" % (95 - 20 + k * 3, 100, 100 + length), WATER, 10, op=0.85)
        s += stroke_path("M46 %g Q30 %g 28 %g" % (95 - 20 + k * 3, 100, 100 + length), "#ffffff", 3, op=0.5)
    return s


def add_exp1(add, add_obj, add_ws, tray_icon, fit):
    for i, (what, make, w, h) in enumerate(TOOLS, 1):
        add("Exp1_PanelButton_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        if i == 2:
            # the cutter on the table points left, so it cuts into the bottle
            add("Exp1_TableButton_2.png", w, h, "table copy: cutter, blade to the left",
                lambda w=w, h=h, make=make: fit(make(), w, h, 3, flip=True))
        else:
            add_obj("Exp1_TableButton_%d.png" % i, w, h, "table copy: %s" % what, make, pad=3)
        if i in (1, 4, 5, 6):
            add_ws("Exp1_TableButton_WS_%d.png" % i, w, h, "table copy held: %s on a warm glow" % what,
                   make, pad=2)

    add("Exp1_plasticbottle-up.png", 130, 370, "upper part of the clear plastic bottle after cutting (bottom part empty)",
        lambda: fit(upright_bottle("top"), 130, 370))
    add("Exp1_plasticbottle-bottom.png", 130, 370, "cut-off bottom part of the plastic bottle (upper part empty)",
        lambda: fit(upright_bottle("bottom"), 130, 370))
    add("Exp1_plasticbottle-top-with-balloon.png", 130, 370, "upper part of the bottle with the red balloon skin stretched over its cut end",
        lambda: fit(upright_bottle("top", balloon=True), 130, 370))

    # balloon 128 x 192 drawn from y 4: y 40 in the picture is design y 588
    cut_icon_y = (40 - 4) / 1.6
    add("Exp1_uncut-balloon.png", 140, 200, "red balloon, whole",
        lambda: fit(I.balloon(), 140, 200))
    add("Exp1_cut-balloon-top.png", 140, 200, "red balloon: the round top piece left after the cut",
        lambda: fit(I.balloon(cut_at=cut_icon_y, part="top"), 140, 200))
    add("Exp1_cut-ballon-bottom.png", 140, 200, "red balloon: the lower piece with the knot that falls away",
        lambda: fit(I.balloon(cut_at=cut_icon_y, part="bottom"), 140, 200))

    add("Exp1_bowl-back.png", 400, 240, "back wall and rim of the big glass bowl", bowl_back)
    add("Exp1_bowl-front.png", 400, 240, "see-through front of the big glass bowl with shiny highlights", bowl_front)
    add("Exp1_bowl-outer-glow.png", 400, 240, "soft yellow glow around the glass bowl", bowl_glow)
    add("Exp1_water-fill.png", 330, 110, "blue water filling the bowl", lambda: water_fill(WATER))
    add("Exp1_color-water-fill.png", 330, 110, "yellow coloured water filling the bowl", lambda: water_fill(COLOUR_WATER))
    add("Exp1_water-top-up.png", 340, 44, "blue water surface (the far side)", lambda: water_top(WATER, True))
    add("Exp1_water-top-down.png", 340, 44, "front edge of the blue water surface", lambda: water_top(WATER, False))
    add("Exp1_color-water-top-up.png", 340, 44, "front edge of the yellow water surface", lambda: water_top(COLOUR_WATER, False))
    add("Exp1_color-water-top-down.png", 340, 44, "yellow water surface (the far side)", lambda: water_top(COLOUR_WATER, True))
    for n, level in ((1, 0.1), (2, 0.35), (3, 0.6), (4, 0.85)):
        add("Exp1_bottle-%d.png" % n, 130, 370,
            "the cut bottle standing upside down, balloon skin on top, yellow water inside at level %d of 4" % n,
            lambda level=level: upside_bottle(level))
    add("Exp1_hand.png", 110, 130, "hand pinching the balloon skin to pull it up", lambda: fit(I.pinch_hand(), 110, 130, 2))
    add("Exp1_fall.png", 70, 160, "stream of water pouring down from the jug",
        lambda: stroke_path("M62 6 Q40 40 30 90 T20 154", WATER, 16, op=0.85) +
        stroke_path("M62 6 Q40 40 30 90 T20 154", "#ffffff", 4, op=0.55))
    add("Exp1_Yellow-drop.png", 20, 28, "a drop of yellow food colour",
        lambda: path("M10 2 Q18 14 17 18 A7 7 0 0 1 3 18 Q2 14 10 2 Z", rad("#fff3a0", "#ffb300", cx=0.4, cy=0.6), "#d98c00", 1.5))
    for k in range(1, 7):
        add("Exp1_step (%d).png" % k, 200, 180, "jug tipping to pour water, frame %d of 6" % k, lambda k=k: jug_frame(k))
