"""Experiment 5: a needle rubbed with a magnet and laid on a floating cork
turns to point north, as the compass beside the bowl shows.

Layout it has to match (design points, y up): the bowl seen from above at a
slant at (355, 450), standing on the table, its water an ellipse 128 wide
and 103 high (each way) around that point; the cork
floats in the middle of it and the needle (200 long, its point on the left)
is laid across the cork there, then both turn to 90 degrees clockwise, so
the point ends up on top. The needle first lies at (750, 450); the magnet
(centre) rubs along y 480 from x 837 to 633, its lower edge on the needle,
and goes back over it along y 550. The compass comes to (780, 442); its
needle turns about the compass's centre from -45 to 0 degrees, red tip on
top, where the N stands.
"""

import math

import icons as I
from svgkit import circ, ell, g, line, path, poly, rad, radstops, shadow, shine, stroke_path, text

WATER = I.WATER

BOWL = 300                # the bowl in its place, seen from above
WATER_R = 128             # the water's radius in that picture
TABLE_BOWL = 150          # the same bowl on the table, drawn 130 across
CORK = 96                 # box of the cork slice, floating or on the table
CORK_R = 37               # its radius: room around it for the held glow
NEEDLE_W, NEEDLE_H = 200, 40   # box of the needle: room for a finger around it
MAGNET_W, MAGNET_H = 100, 50   # the bar fills the lower 34 units: its edge rubs the needle
COMPASS_W, COMPASS_H = 376, 366
COMPASS_NEEDLE_W, COMPASS_NEEDLE_H = 36, 260
COMPASS_NEEDLE_LEN = 200  # tip to tip; the letters stand beyond its reach


# Seen from straight above, the bowl's round rim rose to design y 600 over
# the window (its pane ends at y 554) while its middle stayed at (355, 450).
# Seen at a slant the rim is an ellipse no higher than the pane's edge, the
# water one just tall enough for the needle turned upright (100 each way),
# and the glass below it comes down to the table (y 338).
WATER_RY = 103            # the water's half-height; its half-width stays WATER_R
RIM_RX, RIM_RY = 146, 106
RIM_CY = BOWL / 2.0 + 2   # picture row of the rim's centre: its top at design y 554
FOOT_Y = 268              # picture row of the glass's lowest point: design y 332


def bowl_top(phase=None):
    """A round glass bowl of water seen from above at a slant; with a phase,
    three rings of ripples spread from the middle, where the cork floats."""
    c = BOWL / 2.0
    sq = WATER_RY / float(WATER_R)
    s = shadow(c + 4, FOOT_Y - 6, RIM_RX - 10, 12, 0.2)
    # the glass wall in front, under the rim, down to its foot on the table
    s += path("M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (
        c - RIM_RX, RIM_CY, c - RIM_RX + 8, FOOT_Y, c, FOOT_Y, c + RIM_RX - 8, FOOT_Y, c + RIM_RX, RIM_CY),
        I.GLASS, I.GLASS_EDGE, 4, op=0.75)
    s += ell(c, RIM_CY, RIM_RX - 2, RIM_RY - 2, I.GLASS, I.GLASS_EDGE, 4, op=0.75)
    s += ell(c, c + 3, WATER_R + 6, WATER_RY + 3, "none", "#ffffff", 3, op=0.7)
    s += ell(c, c, WATER_R, WATER_RY, radstops([(0, "#a9dcff", 1), (0.7, "#6cc0f5", 1), (1, WATER, 1)]),
             "#2f8fd0", 2)
    if phase is not None:
        for j in range(3):
            t = (phase + j / 3.0) % 1.0
            op = 0.9 * min(1.0, t * 5) * (1 - t)
            r = 44 + t * (WATER_R - 52)
            s += ell(c, c, r, r * sq, "none", "#ffffff", 3.5 * (1 - t) + 0.8, op=op)
    # light on the glass and on the water
    s += path("M%g %g A%g %g 0 0 1 %g %g" % (c - 120, c - 40 * sq, RIM_RX - 16, RIM_RY - 16, c - 40, c - 96),
              "none", "#ffffff", 7, op=0.6)
    s += shine(c - 60, c - 50, 24, 9, 0.35, rot=-40)
    s += shine(c - 90, FOOT_Y - 40, 8, 18, 0.4, rot=20)
    return I.Icon(BOWL, BOWL, s)


def cork_top():
    """A slice of cork seen from above, round, with its grain."""
    c = CORK / 2.0
    s = circ(c, c, CORK_R, rad("#eabf86", "#c98c4b"), "#8f5a2a", 3)
    s += circ(c, c, CORK_R - 7, "none", "#b57a3e", 1.5, op=0.7)
    for k in range(14):
        a = k * 2.4
        r = 6 + (k * 7) % 25
        s += circ(c + r * math.cos(a), c + r * math.sin(a), 1.6 + (k % 3) * 0.5, "#9a6330", "none", 0)
    s += shine(c - 10, c - 12, 10, 5, 0.35, rot=-30)
    return I.Icon(CORK, CORK, s)


def needle_top():
    """A sewing needle lying flat, its point on the left and its eye on the
    right, in a box taller than itself."""
    y = NEEDLE_H / 2.0
    x0, x1 = 3, NEEDLE_W - 3
    body = "M%g %g L%g %g L%g %g A4 4 0 0 1 %g %g L%g %g Z" % (
        x0, y, x0 + 40, y - 3, x1 - 4, y - 3.5, x1 - 4, y + 3.5, x0 + 40, y + 3)
    s = path(body, I.METAL, "#56606b", 1.5)
    s += ell(x1 - 12, y, 5, 1.6, "#ffffff", "#56606b", 1.2)
    s += line(x0 + 20, y - 1, x1 - 24, y - 1.5, "#ffffff", 1.2, op=0.8)
    return I.Icon(NEEDLE_W, NEEDLE_H, s)


def bar_magnet():
    """A bar magnet, red north half on the left; the bar fills the lower part
    of its box so its edge touches the needle while it rubs."""
    top = MAGNET_H - 36
    s = path("M6 %g L50 %g L50 %g L6 %g Q2 %g 2 %g Q2 %g 6 %g Z" % (
        top, top, MAGNET_H - 2, MAGNET_H - 2, MAGNET_H - 2, MAGNET_H - 6, top, top), "#ff3b4e", sw=3)
    s += path("M50 %g L94 %g Q98 %g 98 %g Q98 %g 94 %g L50 %g Z" % (
        top, top, top, top + 4, MAGNET_H - 2, MAGNET_H - 2, MAGNET_H - 2), "#3b7bff", sw=3)
    s += text(26, MAGNET_H - 9, "N", 20, "#ffffff")
    s += text(74, MAGNET_H - 9, "S", 20, "#ffffff")
    s += shine(50, top + 5, 38, 2.5, 0.5)
    return I.Icon(MAGNET_W, MAGNET_H, s)


def compass_face():
    """The compass seen from above, N on top; its needle is a picture of its own."""
    cx, cy = COMPASS_W / 2.0, COMPASS_H / 2.0
    s = shadow(cx + 4, cy + 8, 178, 176, 0.2)
    s += circ(cx, cy, 178, rad("#ffd36b", "#e39b1f"), "#a8700f", 4)
    s += circ(cx, cy, 152, "#fffaf0", "#c58a1c", 3)
    for i in range(16):
        a = math.radians(i * 22.5)
        r0 = 134 if i % 4 == 0 else 141
        s += line(cx + r0 * math.sin(a), cy - r0 * math.cos(a), cx + 148 * math.sin(a), cy - 148 * math.cos(a),
                  "#8a6a2a", 3.5 if i % 4 == 0 else 1.5)
    fs = 30
    for letter, (dx, dy), colour in (("N", (0, -1), "#e2323f"), ("S", (0, 1), "#4a4a4a"),
                                      ("E", (1, 0), "#4a4a4a"), ("W", (-1, 0), "#4a4a4a")):
        s += text(cx + 116 * dx, cy + 116 * dy + fs * 0.36, letter, fs, colour)
    s += shine(cx - 70, cy - 95, 50, 16, 0.4, rot=-30)
    return I.Icon(COMPASS_W, COMPASS_H, s)


def compass_needle():
    """Red half up (north), blue half down, pivot at the picture's centre."""
    cx, cy = COMPASS_NEEDLE_W / 2.0, COMPASS_NEEDLE_H / 2.0
    half = COMPASS_NEEDLE_LEN / 2.0
    hw = COMPASS_NEEDLE_W / 2.0 - 3
    s = poly([(cx, cy - half), (cx + hw, cy), (cx - hw, cy)], "#ff3b4e", "#a3202d", 2)
    s += poly([(cx, cy + half), (cx + hw, cy), (cx - hw, cy)], "#3d6cff", "#22408f", 2)
    s += circ(cx, cy, 7, "#f4b63a", "#a8700f", 2)
    return I.Icon(COMPASS_NEEDLE_W, COMPASS_NEEDLE_H, s)


def whole(make):
    """Drawn when the picture is rendered: its gradients belong to it."""
    return lambda: make().body


# tools in panel order: 1 bowl of water, 2 cork, 3 needle, 4 bar magnet; the
# table copies are the scene's own pictures, so nothing changes shape when
# the scene's picture takes over from the copy
TOOLS = [
    ("bowl of water seen from above at a slant", lambda: bowl_top(), TABLE_BOWL, TABLE_BOWL),
    ("round slice of cork", cork_top, CORK, CORK),
    ("sewing needle, point to the left", needle_top, NEEDLE_W, NEEDLE_H),
    ("bar magnet, red N and blue S", bar_magnet, MAGNET_W, MAGNET_H),
]


def add_exp5(add, add_obj, add_ws, tray_icon, fit):
    for i, (what, make, w, h) in enumerate(TOOLS, 1):
        if i == 3:
            # a needle across the tray is too thin to see: it lies aslant
            add("Exp5_PanelButton_3.png", 100, 100, "panel tool: %s" % what,
                lambda make=make: fit(make(), 100, 100, 4, rot=-40))
        else:
            add("Exp5_PanelButton_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        table = (lambda make=make: make().body) if i in (2, 3, 4) else (lambda make=make, w=w, h=h: fit(make(), w, h, 10))
        add("Exp5_TableButton_%d.png" % i, w, h, "table copy: %s" % what, table)
        # held, the same drawing at the same place, the glow in the room around it
        add_ws("Exp5_TableButton_WS_%d.png" % i, w, h, "table copy held: %s on a warm glow" % what, make,
               pad=7 if i == 1 else -3)

    add("Exp5_bowl.png", BOWL, BOWL, "big glass bowl of calm water seen from above at a slant, standing on the table", whole(bowl_top))
    for k in range(66):
        add("Exp_5_Bowl_%d.png" % k, BOWL, BOWL,
            "the bowl of water seen from above at a slant, rings of ripples spreading from the middle, frame %d of 0..65" % k,
            lambda k=k: bowl_top(k / 66.0).body)
    add("Exp5_cork.png", CORK, CORK, "round slice of cork floating, seen from above", whole(cork_top))
    add("Exp5_nidle.png", NEEDLE_W, NEEDLE_H, "sewing needle lying flat, point to the left", whole(needle_top))
    add("Exp5_compass.png", COMPASS_W, COMPASS_H,
        "big compass seen from above, N on top, E, S, W (its needle is a separate picture)", whole(compass_face))
    add("Exp5_compass nidle.png", COMPASS_NEEDLE_W, COMPASS_NEEDLE_H,
        "compass needle, red half pointing up, blue half down, pivot in the middle", whole(compass_needle))
