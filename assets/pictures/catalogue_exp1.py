"""Experiment 1: water rises into an upside-down bottle when the balloon is pulled.

Layout it has to match (design points): bottle halves at (512, 549), cut where
the cutter's saw stroke ends (y 527), balloon at (762, 528) cut along y 588,
bowl at (535, 337) with the water surface at y 337 and the fill standing on
y 237, upside-down bottle at (536, 498) reaching into that water with its
balloon skin under the pinching hand at (548, 639) (scale 0.8, raised 28, 45
and 67 by the pulls), jug at (755, 435) pouring from its spout into the
stream at (623, 368).
"""

import icons as I
from svgkit import (Icon, circ, clip, ell, g, lin, line, path, place, rad, radstops, rect, shade,
                    shine, stroke_path, tint)

WATER = I.WATER
COLOUR_WATER = "#ffc21f"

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
# Icon units from the bottom of the bottle. The halves are fitted into 130 x 370
# at scale 1.645 with the bottom at design y 368, so 97 puts the cut line on
# design y 527, where the cutter's stroke ends.
CUT = 97


def upright_bottle(part, balloon=False):
    return I.bottle(BOTTLE_W, BOTTLE_H, cut=CUT, part=part, balloon=balloon, cap="#2fae4e")


# The table's back edge is design y 338. The whole bottle at (512, 549)
# ended at y 370; the closed half, its balloon at y 518.
BOTTLE_SCALE = (370 - 8) / BOTTLE_H
BOTTLE_EXTRA_PX = 34
BALLOON_BOTTLE_DROP = 184


def longer_bottle_bottom():
    """The lower half, BOTTLE_EXTRA_PX longer at its foot: a taller bottle
    cut the same distance under its neck, centred as the plain one is."""
    extra = BOTTLE_EXTRA_PX / BOTTLE_SCALE
    longer = I.bottle(BOTTLE_W, BOTTLE_H + extra, cut=CUT + extra, part="bottom", cap="#2fae4e", foot=extra)
    return Icon(BOTTLE_W, BOTTLE_H + 2 * extra, g(longer.body, "translate(0 %g)" % extra))


def lowered(svg, drop):
    """A picture's drawing DROP pixels lower under the same centre: the
    picture grows by twice DROP, the drawing fills its lower part."""
    return g(svg, "translate(0 %g)" % (2 * drop))


def bowl_shape():
    return "M10 40 Q18 232 200 232 Q382 232 390 40"


def bowl_back():
    s = path(bowl_shape() + " Z", I.GLASS, "none", 0, op=0.35)
    s += ell(200, 40, 190, 34, tint(I.GLASS, 0.4), I.GLASS_EDGE, 4, op=0.8)
    s += ell(200, 40, 178, 26, "none", "#ffffff", 2, op=0.5)
    return s


def bowl_front():
    # a light tint only: a thicker one turns the yellow water behind it beige
    s = path(bowl_shape() + " Q200 80 10 40 Z", I.GLASS, "none", 0, op=0.12)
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


# The upside-down bottle pictures: 130 x 440 centred on design (536, 498), so
# picture y = 718 - design y and picture x = design x - 471.
UPSIDE_W, UPSIDE_H = 130, 440
UPSIDE_SCALE = 2.2
UPSIDE_RIM_Y = 158      # the cut end, design y 560
PINCH_X = 77            # under the hand's fingertips (design x 548)
# balloon skin peak at rest and after each pull: tucked between the two
# pinching fingers (design y 616, then raised 28, 45 and 67 with the hand)
SKIN_PEAKS = (102, 74, 57, 35)
# water in the bottle, as a share of the neck-to-rim length: at rest level
# with the bowl's surface, then climbing with each pull
UPSIDE_LEVELS = (0.12, 0.35, 0.58, 0.8)


def skin_tent(peak_y, stretch):
    """The red balloon skin over the cut end, pulled up into a tent whose tip
    sits where the fingers pinch; it gets paler as it thins."""
    rim = UPSIDE_RIM_Y
    xl, xr = 4, UPSIDE_W - 4
    px = PINCH_X
    rise = rim - peak_y
    color = tint("#ff5a6e", 0.1 * stretch)
    d = ("M%g %g C%g %g %g %g %g %g L%g %g C%g %g %g %g %g %g Q%g %g %g %g Z" % (
        xl, rim + 8,
        xl + 6, rim - rise * 0.3, px - 16, peak_y + rise * 0.45, px - 5, peak_y,
        px + 5, peak_y,
        px + 16, peak_y + rise * 0.45, xr - 6, rim - rise * 0.3, xr, rim + 8,
        UPSIDE_W / 2, rim + 18, xl, rim + 8))
    s = path(d, color, shade("#ff5a6e", 0.7), 2.5)
    # the rolled lip of the balloon gripping the rim
    s += path("M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
        xl - 1, rim + 2, UPSIDE_W / 2, rim + 16, xr + 1, rim + 2, xr + 1, rim + 12,
        UPSIDE_W / 2, rim + 26, xl - 1, rim + 12), "#ff5a6e", shade("#ff5a6e", 0.7), 2)
    s += shine(px - 10 - rise * 0.05, peak_y + rise * 0.5, 4, max(4, rise * 0.22), 0.45, rot=20)
    return s


def upside_bottle(stage):
    """The cut bottle standing on its open neck in the bowl, water inside
    rising with each pull, the balloon skin stretched up towards the hand."""
    level = UPSIDE_LEVELS[stage - 1]
    ycut = BOTTLE_H - CUT
    whole = I.bottle(BOTTLE_W, BOTTLE_H, cut=CUT, part="top", cap=None,
                     water=(ycut - 8) * level / (BOTTLE_H - 16), neck_water=True,
                     water_color=COLOUR_WATER, water_over=True)
    # flip about the cut so the cut end is on top at icon y 0
    flipped = g(whole.body, "translate(0 %g) scale(1 -1)" % ycut)
    sc = UPSIDE_SCALE
    body = g(flipped, "translate(%g %g) scale(%g)" % (UPSIDE_W / 2 - BOTTLE_W / 2 * sc, UPSIDE_RIM_Y, sc))
    return body + skin_tent(SKIN_PEAKS[stage - 1], stage - 1)


# The jug tips about its spout, so from frame 4 on the spout stays on the
# stream's top (design (668, 440), picture (13, 85)).
JUG_SPOUT = (45 + 110 * 0.04, 35 + 110 * 0.06)   # in frame 1, the jug upright
POUR_SPOUT = (13, 85)
JUG_ANGLES = (0, -20, -42, -58, -64, -40)
JUG_TRAVEL = (0, 0.5, 0.85, 1, 1, 1)


def jug_frame(k):
    a, t = JUG_ANGLES[k - 1], JUG_TRAVEL[k - 1]
    x = JUG_SPOUT[0] + (POUR_SPOUT[0] - JUG_SPOUT[0]) * t
    y = JUG_SPOUT[1] + (POUR_SPOUT[1] - JUG_SPOUT[1]) * t
    jug = place(I.jug(water=k < 6), 45, 35, 110, 110)
    return g(jug, "translate(%g %g) rotate(%g) translate(%g %g)" % (x, y, a, -JUG_SPOUT[0], -JUG_SPOUT[1]))


def fall():
    """The stream, 120 x 160 at design (623, 368): from the jug's spout
    (picture (105, 8)) down to the water's surface while the jug pours
    (design y 298, picture y 150)."""
    d = "M105 8 C104 50 92 100 86 148"
    s = stroke_path(d, WATER, 13, op=0.85)
    s += stroke_path(d, "#ffffff", 3.5, op=0.55)
    s += ell(86, 150, 18, 5, tint(WATER, 0.5), "#ffffff", 1.5, op=0.8)
    for x, y, r in ((70, 142, 2.5), (101, 140, 2.5), (64, 148, 2)):
        s += circ(x, y, r, tint(WATER, 0.3), "none", 0, op=0.85)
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
    # the halves stand at y 549, where a bottle of this height ends 32 above
    # the table: the lower half is drawn longer, down to the table, with the
    # cut and the neck where they were
    add("Exp1_plasticbottle-bottom.png", 130, 370 + 2 * BOTTLE_EXTRA_PX,
        "cut-off bottom part of the plastic bottle (upper part empty), its foot on the table",
        lambda: fit(longer_bottle_bottom(), 130, 370 + 2 * BOTTLE_EXTRA_PX))
    # set aside at (312, 549), the closed half stands on its balloon on the
    # table, below the window
    add("Exp1_plasticbottle-top-with-balloon.png", 130, 370 + 2 * BALLOON_BOTTLE_DROP,
        "upper part of the bottle with the red balloon skin stretched over its cut end, standing on it",
        lambda: lowered(fit(upright_bottle("top", balloon=True), 130, 370), BALLOON_BOTTLE_DROP))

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
    for n in range(1, 5):
        add("Exp1_bottle-%d.png" % n, UPSIDE_W, UPSIDE_H,
            "the cut bottle standing upside down, balloon skin pulled up on top, yellow water inside at level %d of 4" % n,
            lambda n=n: upside_bottle(n))
    add("Exp1_hand.png", 110, 130, "hand pinching the balloon skin to pull it up", lambda: fit(I.pinch_hand(), 110, 130, 2))
    add("Exp1_fall.png", 120, 160, "stream of water pouring down from the jug's spout into the bowl", fall)
    add("Exp1_Yellow-drop.png", 20, 28, "a drop of yellow food colour",
        lambda: path("M10 2 Q18 14 17 18 A7 7 0 0 1 3 18 Q2 14 10 2 Z", rad("#fff3a0", "#ffb300", cx=0.4, cy=0.6), "#d98c00", 1.5))
    for k in range(1, 7):
        add("Exp1_step (%d).png" % k, 200, 180, "jug tipping about its spout to pour water, frame %d of 6" % k, lambda k=k: jug_frame(k))
