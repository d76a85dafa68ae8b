"""Experiment 3: a soap bubble snake blown from a cut bottle covered with fabric.

Layout it has to match (design points, y up): the bottle halves share one
120 x 300 frame at (464, 570.6), neck up, cut across the frame's centre,
where the fabric and the rubber band (children at the top's centre) sit.
The cutter is carried turned 40 degrees to the left; its saw ends with its
centre at (574.9, 543.6), where the blade's tip reaches the bottle's right
side on the cut line. For the dip the top is held at (0.2, 0.5) of its frame,
turned a quarter to the right and brought down to (481, 435): the fabric end
then stands in the soap of the bowl at (480, 318). For the blow it is turned
to 160 degrees at (879.4, 488.7): the open neck points down to the child's
lips (the face at (927, 600.5)) and the fabric end up to the left, where the
bubble chain at (650, 267) starts.
"""

import math

import icons as I
from svgkit import circ, ell, g, path, rect, shade, shine, stroke_path, tint

CAP = "#3fa7ff"
SOAP = "#c9a6ff"
FABRIC = "#6fd3c6"
SKIN = "#ffcfa3"

# tools in panel order: 1 cutter, 2 plastic bottle, 3 rubber band, 4 bowl of liquid soap, 5 fabric
TOOLS = [
    ("cutter", I.cutter, 90, 50),
    ("plastic bottle", lambda: I.bottle(56, 150, cap=CAP), 64, 150),
    ("rubber band", I.rubber_band, 70, 50),
    ("bowl of liquid soap", lambda: I.bowl(160, 90, 0.6, "#d7b8ff", soap=True), 130, 80),
    ("piece of fabric", I.fabric, 80, 64),
]

# The bottle: 56 x 194 icon units at scale 1.5 in a 120 x 300 frame, cut 97
# units from its bottom, which is the frame's centre; the top half keeps its
# neck open (no cap) so the child can blow through it.
FRAME_W, FRAME_H = 120, 300
BOTTLE_W, BOTTLE_H, CUT = 56, 194, 97

# The carried cutter, 130 x 170: drawn steeply so that, turned 40 degrees to
# the left in the scene, it lies almost flat with the blade to the left. Its
# tip sits 74 units from the centre, up and to the left in the picture.
CUTTER_W, CUTTER_H = 130, 170
TIP_LEN, TIP_ANGLE = 74.0, -118.6   # picture angle (y down), degrees

# Bowl pictures, 300 x 240 at (480, 318): rim at picture y 30, soap surface at 56.
BOWL_W, BOWL_H = 300, 240
RIM_Y, SOAP_Y = 30, 56

# Face, 260 x 640 at (927, 600.5): the head low in the frame, lips at
# picture (92, 562), where the bottle's open neck ends at the blow. The
# frame reaches past the screen's right edge (picture x 227): the head is
# drawn HEAD_SCALE of its size about the lips, so it ends before it.
FACE_W, FACE_H = 260, 640
LIPS = (92, 562)
HEAD = (188, 505, 86)
HEAD_SCALE = 0.7

# Bubble chain, 500 x 400 at (650, 267): starts at the fabric end (picture
# (428, 20)), bends away from the bottle to the left and hangs down.
CHAIN_W, CHAIN_H = 500, 400
CHAIN_PATH = ((428, 20), (250, -10), (150, 140), (60, 372))
CHAIN_BUBBLES = 58


# Standing at (464, 570.6) the whole bottle ended at y 425, 87 above the
# table's back edge (y 338): the bottom half is drawn that much longer, in a
# frame as much taller at each end, so the cut stays on the frame's centre.
FOOT_EXTRA = 87


def bottle_half(part, extra=0):
    """The half PART; EXTRA design units more bottle below the cut, for a
    frame 2 * EXTRA taller."""
    s = 1.5
    icon = I.bottle(BOTTLE_W, BOTTLE_H + extra / s, cut=CUT + extra / s, part=part, cap=None, foot=extra / s)
    x = FRAME_W / 2 - BOTTLE_W * s / 2
    y = (FRAME_H + 2 * extra) / 2 - (BOTTLE_H - CUT) * s
    return g(icon.body, "translate(%g %g) scale(%g)" % (x, y, s))


def carried_cutter():
    icon = I.cutter()
    # icon tip at (117, 24), 57 units right of its centre (60, 25)
    s = TIP_LEN / 57.0
    return g(icon.body, "translate(%g %g) rotate(%g) scale(%g) translate(-60 -25)" % (
        CUTTER_W / 2, CUTTER_H / 2, TIP_ANGLE, s))


def fabric_on_bottle():
    """100 x 46 at the cut: the cloth bulges below the cut end and is pulled
    up the sides of the bottle."""
    s = path("M8 4 L92 4 L94 23 Q96 40 50 44 Q4 40 6 23 Z", FABRIC, shade(FABRIC, 0.7), 3)
    for x in (26, 42, 58, 74):
        s += stroke_path("M%g 6 L%g 40" % (x, x), tint(FABRIC, 0.5), 3)
    s += stroke_path("M10 30 Q50 40 90 30", shade(FABRIC, 0.85), 2.5)
    return s


def rubber_on_bottle():
    return rect(3, 3, 90, 10, "#ff8a1f", rx=5, stroke=shade("#ff8a1f", 0.7), sw=2.5)


def bowl_shape():
    return "M8 %g Q16 %g %g %g Q%g %g %g %g" % (RIM_Y, BOWL_H - 4, BOWL_W / 2, BOWL_H - 4,
                                             BOWL_W - 16, BOWL_H - 4, BOWL_W - 8, RIM_Y)


def bowl_back():
    return (path(bowl_shape() + " Z", I.GLASS, "none", 0, op=0.35) +
            ell(BOWL_W / 2, RIM_Y, BOWL_W / 2 - 8, 22, tint(I.GLASS, 0.3), I.GLASS_EDGE, 4, op=0.9))


def soap_fill():
    return path("M12 %g Q20 %g %g %g Q%g %g %g %g Z" % (
        SOAP_Y, BOWL_H - 10, BOWL_W / 2, BOWL_H - 10, BOWL_W - 20, BOWL_H - 10, BOWL_W - 12, SOAP_Y),
        SOAP, "none", 0, op=0.85)


def soap_top():
    return ell(BOWL_W / 2, SOAP_Y, BOWL_W / 2 - 13, 14, "#e3d0ff", "#a884e8", 2.5)


def soap_foam():
    return "".join(circ(40 + i * 22, SOAP_Y - 2 + 6 * math.sin(i), 9 + (i % 3) * 2, "#ffffff", "#b58cf0", 2, op=0.85)
                   for i in range(11))


def bowl_front():
    # a light veil of soap below the surface, so what dips in looks wet
    s = path("M12 %g Q20 %g %g %g Q%g %g %g %g Q%g %g 12 %g Z" % (
        SOAP_Y, BOWL_H - 10, BOWL_W / 2, BOWL_H - 10, BOWL_W - 20, BOWL_H - 10, BOWL_W - 12, SOAP_Y,
        BOWL_W / 2, SOAP_Y + 16, SOAP_Y), SOAP, "none", 0, op=0.4)
    s += stroke_path(bowl_shape(), I.GLASS_EDGE, 5)
    s += stroke_path("M8 %g Q%g %g %g %g" % (RIM_Y, BOWL_W / 2, RIM_Y + 40, BOWL_W - 8, RIM_Y), I.GLASS_EDGE, 4)
    s += shine(50, 140, 8, 34, 0.5)
    return s


def face(k):
    """A child's head low in the frame looking up to the left; 2 puffs the
    cheeks, 3 blows through pursed lips."""
    hx, hy, r = HEAD
    s = circ(hx, hy, r, SKIN, shade(SKIN, 0.7), 4)
    s += path("M%g %g Q%g %g %g %g Q%g %g %g %g Q%g %g %g %g Z" % (
        hx - 70, hy - 50, hx - 10, hy - 120, hx + 80, hy - 40, hx + 90, hy + 40, hx + 60, hy - 30,
        hx - 20, hy - 70, hx - 70, hy - 50), "#6b3f1f", sw=3)
    s += circ(hx + 48, hy + 6, 16, SKIN, shade(SKIN, 0.7), 3)                 # ear
    s += circ(hx - 40, hy - 18, 9, "#3a2a3a", "none", 0) + circ(hx - 43, hy - 21, 3, "#ffffff", "none", 0)
    s += stroke_path("M%g %g Q%g %g %g %g" % (hx - 58, hy - 38, hx - 44, hy - 46, hx - 28, hy - 40), "#6b3f1f", 4)
    cheek = 28 if k >= 2 else 17
    s += circ(hx - 30, hy + 30, cheek, "#ff9ac6", "none", 0, op=0.6)
    lx, ly = LIPS
    if k == 1:
        s += stroke_path("M%g %g Q%g %g %g %g" % (lx + 4, ly - 14, lx + 12, ly - 2, lx + 26, ly - 6), "#c0392b", 5)
    else:
        s += ell(lx + 6, ly - 4, 10, 8, "#c0392b", "none", 0)
        s += ell(lx + 4, ly - 5, 4, 3, "#7a1f14", "none", 0)
    head = g(s, "translate(%g %g) scale(%g) translate(%g %g)" % (lx, ly, HEAD_SCALE, -lx, -ly))
    sx = lx + (hx - lx) * HEAD_SCALE
    shoulders = rect(sx - 52, FACE_H - 48, 112, 60, "#3fa7ff", rx=24, sw=3)
    return shoulders + head


def chain_point(t):
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = CHAIN_PATH
    u = 1 - t
    return (u ** 3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
            u ** 3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3)


def bubble_chain(k):
    """Frame k of 8: the snake has grown k eighths of its length out of the fabric."""
    s = ""
    shown = int(round(CHAIN_BUBBLES * k / 8.0))
    for i in range(shown):
        x, y = chain_point(i / float(CHAIN_BUBBLES - 1))
        r = 15 + 4 * math.sin(i * 1.7)
        col = ["#ffffff", "#e8d6ff", "#d6f0ff", "#fff0d6"][i % 4]
        s += circ(x, y, r, col, "#b58cf0", 2, op=0.8) + shine(x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.2, 0.9)
    return s


def add_exp3(add, add_obj, add_ws, tray_icon, fit):
    for i, (what, make, w, h) in enumerate(TOOLS, 1):
        add("Exp3_PanelButton_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        add_obj("Exp3_TableButton_%d.png" % i, w, h, "table copy: %s" % what, make, pad=3)

    add_obj("Phase3_Used_bottle.png", 90, 200, "plastic bottle being carried", lambda: I.bottle(56, 150, cap=CAP))
    add("Phase3_Used_bottle-top.png", FRAME_W, FRAME_H,
        "neck half of the plastic bottle, open at the neck, cut end across the picture centre",
        lambda: bottle_half("top"))
    add("Phase3_Used_bottle-bottom.png", FRAME_W, FRAME_H + 2 * FOOT_EXTRA,
        "bottom half of the cut plastic bottle, below the picture centre, its foot on the table",
        lambda: bottle_half("bottom", FOOT_EXTRA))
    add("Phase3_Used_towel-on-bottle.png", 100, 46, "fabric over the cut end of the bottle, pulled up its sides",
        fabric_on_bottle)
    add("Phase3_Used_ruber-on-bottle.png", 96, 16, "orange rubber band around the fabric", rubber_on_bottle)
    add("Phase3_Used_cutter.png", CUTTER_W, CUTTER_H, "cutter being carried, blade up to the left", carried_cutter)
    add_obj("Phase3_Used_towel.png", 100, 80, "piece of fabric being carried", I.fabric)
    add_obj("Phase3_Used_rubber.png", 80, 56, "rubber band being carried", I.rubber_band)
    add("Phase3_Used_bowl-back.png", BOWL_W, BOWL_H, "back of the bowl of liquid soap", bowl_back)
    add("Phase3_Used_liquid-fill.png", BOWL_W, BOWL_H, "purple soap liquid filling the bowl near its rim", soap_fill)
    add("Phase3_Used_liquid-top-1.png", BOWL_W, BOWL_H, "surface of the soap liquid", soap_top)
    add("Phase3_Used_liquid-top-2.png", BOWL_W, BOWL_H, "foamy bubbles on the soap liquid", soap_foam)
    add("Phase3_Used_bowl-front.png", BOWL_W, BOWL_H, "see-through front of the bowl with a veil of soap below the surface",
        bowl_front)
    for k in (1, 2, 3):
        what = {1: "smiling", 2: "with puffed cheeks", 3: "blowing through pursed lips"}[k]
        add("Phase3_Used_face-%d.png" % k, FACE_W, FACE_H,
            "a child's head low in the picture looking up to the left, %s" % what, lambda k=k: face(k))
    for k in range(1, 9):
        add("Phase3_Used_step (%d).png" % k, CHAIN_W, CHAIN_H,
            "a chain of soap bubbles growing from the top right and hanging down to the left, frame %d of 8" % k,
            lambda k=k: bubble_chain(k))
