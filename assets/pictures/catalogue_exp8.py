"""Experiment 8: a clay lump sinks in a bowl of water, a clay boat floats.

Layout it has to match. The bowl (back and front, 396 x 340) stands at
design (532, 377); its children use its own space, origin at its lower-left
corner (design (334, 207)), so local (x, y) is picture (x, 340 - y):
- inner bottom at local y 66, where the sunken lump (70 x 54, its lowest
  pixel 23 below its centre) rests at local (201, 89); inner walls at local x 18 and 378;
- the three water levels are bars anchored at (0.5, 0.1) at local
  (198, 32) (fill and front edge, 360 x 210) and (198, 24) (far surface,
  360 x 230), so both have their centre at local (198, 116); the water
  surface is at local y 205;
- the floating boat (130 x 60) rocks at local y 209, its hull under the
  surface; the tongs in the bowl go down to local (218, 130) and lift the
  lump at (203, 300) from (218, 315): the grip is 15 left of and 15 below
  the tongs' centre, the same place as the held lump at (55, 58) in the
  outside tongs (140 x 146).
The jug over the bowl (300 x 380 at (810, 525)) pours from its spout at
design (685, 545), the top-right corner (anchor (1, 1)) of the stream,
which grows to 0.9 and reaches down to the bowl's bottom.
"""

import icons as I
from svgkit import circ, ell, g, lin, path, place, shade, shine, stroke_path, tint

WATER = I.WATER

BOWL_W, BOWL_H = 396, 340
INNER_BOTTOM = 66          # local y: the lump's lowest pixel at its rest
INNER_LEFT, INNER_RIGHT = 18, 378
SURFACE = 205              # local y of the water surface
RIM_Y = 320                # local y of the rim


def py(local_y):
    """Picture y of a local y in the bowl front's space."""
    return BOWL_H - local_y


def bowl_outline(inset=0):
    """The glass wall from the left rim down round the bottom to the right rim."""
    x0, x1 = INNER_LEFT - 10 + inset, INNER_RIGHT + 10 - inset
    top, bottom = py(RIM_Y), py(INNER_BOTTOM - 20) - inset
    return "M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g" % (
        x0, top, x0 + 2, bottom - 46, x0 + 4, bottom, x0 + 50, bottom,
        x1 - 50, bottom, x1 - 4, bottom, x1 - 2, bottom - 46, x1, top)


def bowl_back():
    cx = BOWL_W / 2
    s = path(bowl_outline() + " Z", I.GLASS, "none", 0, op=0.3)
    # the far half of the rim and the far wall seen through the water
    s += path("M%g %g A%g %g 0 0 1 %g %g" % (INNER_LEFT - 10, py(RIM_Y), cx - 8, 16, INNER_RIGHT + 10, py(RIM_Y)),
              "none", I.GLASS_EDGE, 4, op=0.9)
    s += ell(cx, py(RIM_Y), cx - 14, 12, tint(I.GLASS, 0.5), "none", 0, op=0.5)
    return s


def bowl_front():
    cx = BOWL_W / 2
    s = path(bowl_outline() + " Z", I.GLASS, "none", 0, op=0.1)
    # the thick glass base the lump rests on
    s += path("M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
        INNER_LEFT, py(INNER_BOTTOM), INNER_RIGHT, py(INNER_BOTTOM), INNER_RIGHT + 6, py(INNER_BOTTOM - 20),
        INNER_RIGHT - 44, py(INNER_BOTTOM - 20), INNER_LEFT + 44, py(INNER_BOTTOM - 20),
        INNER_LEFT - 6, py(INNER_BOTTOM - 20), INNER_LEFT, py(INNER_BOTTOM)),
        tint(I.GLASS, 0.2), I.GLASS_EDGE, 2, op=0.55)
    s += stroke_path(bowl_outline(), I.GLASS_EDGE, 6)
    s += stroke_path("M%g %g A%g %g 0 0 0 %g %g" % (INNER_LEFT - 10, py(RIM_Y), cx - 8, 16, INNER_RIGHT + 10, py(RIM_Y)),
                     I.GLASS_EDGE, 4)
    s += stroke_path("M%g %g A%g %g 0 0 0 %g %g" % (INNER_LEFT - 4, py(RIM_Y) + 4, cx - 14, 14, INNER_RIGHT + 4,
                                                    py(RIM_Y) + 4), "#ffffff", 2, op=0.7)
    s += shine(44, 150, 9, 80, 0.45) + shine(356, 180, 5, 46, 0.3)
    return s


# The water pictures are bars: 360 wide from local x 18; the fill and the
# front edge are 210 high from local y 11, the far surface 230 high from 1.
FILL_BOTTOM, SURF_BOTTOM = 11, 1
FILL_H, SURF_H = 210, 230


def water_fill():
    top = FILL_BOTTOM + FILL_H
    y = lambda ly: top - ly  # noqa: E731
    far = y(SURFACE + 10)
    d = "M2 %g Q180 %g 358 %g L358 %g Q357 %g 330 %g L30 %g Q3 %g 2 %g Z" % (
        y(SURFACE), far - 10, y(SURFACE), y(INNER_BOTTOM + 30), y(INNER_BOTTOM), y(INNER_BOTTOM),
        y(INNER_BOTTOM), y(INNER_BOTTOM), y(INNER_BOTTOM + 30))
    return path(d, lin(tint(WATER, 0.35), WATER), "none", 0, op=0.75) + shine(40, y(140), 8, 40, 0.3)


def water_top_up():
    """The far surface: an ellipse around the surface line."""
    y = SURF_BOTTOM + SURF_H - SURFACE
    return (ell(180, y, 176, 10, tint(WATER, 0.45), shade(WATER, 0.85), 2, op=0.9) +
            ell(120, y - 2, 60, 3, "#ffffff", "none", 0, op=0.5))


def water_top_down():
    """The near edge of the surface, and a band of water in front of it
    that covers what floats below the line."""
    y = FILL_BOTTOM + FILL_H - SURFACE
    band = path("M2 %g Q180 %g 358 %g L358 %g Q180 %g 2 %g Z" % (y, y + 20, y, y + 36, y + 56, y + 36),
                WATER, "none", 0, op=0.55)
    return band + stroke_path("M2 %g Q180 %g 358 %g" % (y, y + 20, y), shade(WATER, 0.8), 3, op=0.9)


# ---------------------------------------------------------------- the tongs

TONGS_W, TONGS_H = 140, 146
GRIP = (55, TONGS_H - 58)     # picture point of the held lump's centre
HINGE = (55, 8)
TIP_Y = GRIP[1] + 10          # the tips close on the lump's lower half
# tip spread from the grip line: closed, round the lump, let go
SPREAD = {"close": 6, "grip": 39, "open": 50}


def tongs(kind, wet=False, color="#3fa7ff"):
    spread = SPREAD[kind]
    hx, hy = HINGE
    s = ""
    for side in (-1, 1):
        tx = GRIP[0] + side * spread
        # an arm: from the hinge out and down to its tip, with a flat pad
        d = "M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
            hx + side * 3, hy + 4, hx + side * (spread * 0.6 + 10), hy + 40, tx + side * 5, TIP_Y - 8,
            tx - side * 3, TIP_Y - 8, hx + side * (spread * 0.6 - 4), hy + 44, hx - side * 2, hy + 12)
        s += path(d, color, shade(color, 0.7), 2.5)
        s += path("M%g %g L%g %g L%g %g L%g %g Z" % (tx - 7, TIP_Y - 12, tx + 7, TIP_Y - 12, tx + 6, TIP_Y + 2,
                                                   tx - 6, TIP_Y + 2), shade(color, 0.85), shade(color, 0.6), 2)
        if wet:
            s += path("M%g %g L%g %g L%g %g L%g %g Z" % (tx - 7, TIP_Y - 22, tx + 7, TIP_Y - 22, tx + 6, TIP_Y + 2,
                                                       tx - 6, TIP_Y + 2), WATER, "none", 0, op=0.45)
            s += path("M%g %g Q%g %g %g %g A3 3 0 0 1 %g %g Q%g %g %g %g Z" % (
                tx, TIP_Y + 6, tx + 3, TIP_Y + 11, tx + 3, TIP_Y + 13, tx - 3, TIP_Y + 13, tx - 3, TIP_Y + 11,
                tx, TIP_Y + 6), tint(WATER, 0.2), shade(WATER, 0.8), 1)
    s += circ(hx, hy + 6, 7, I.METAL, "#6d7680", 2)
    return s


# ---------------------------------------------------------------- the jug and its stream

JUG_W, JUG_H = 300, 380
SPOUT = (25, 170)             # design (685, 545): the stream's top-right corner
JUG_SIZE = 140
JUG_SPOUT = (JUG_SIZE * 0.04, JUG_SIZE * 0.06)  # the spout within the jug icon
# frame 1 upright beside the bowl, then tipped about the spout while it pours
UPRIGHT_AT = (110, 60)
POUR_ANGLES = (-60, -72, -84, -92, -100)


def jug_frame(k):
    jug = place(I.jug(water=k < 6), 0, 0, JUG_SIZE, JUG_SIZE)
    if k == 1:
        return g(jug, "translate(%g %g)" % UPRIGHT_AT)
    a = POUR_ANGLES[k - 2]
    return g(jug, "translate(%g %g) rotate(%g) translate(%g %g)" % (SPOUT[0], SPOUT[1], a, -JUG_SPOUT[0], -JUG_SPOUT[1]))


STREAM_W, STREAM_H = 60, 310


def stream():
    """From the spout at the top-right corner down into the bowl."""
    d = "M%g 4 Q%g 14 %g 60 L%g %g" % (STREAM_W - 4, STREAM_W - 30, STREAM_W - 34, STREAM_W - 36, STREAM_H - 6)
    return (stroke_path(d, WATER, 12, op=0.85) + stroke_path(d, "#ffffff", 3, op=0.5) +
            ell(STREAM_W - 36, STREAM_H - 8, 14, 4, tint(WATER, 0.5), "#ffffff", 1.5, op=0.8))


TOOLS = [("glass bowl", lambda: I.bowl(160, 90), 130, 80), ("jug of water", I.jug, 100, 100),
         ("clay lump", I.clay_lump, 70, 54), ("clay boat", I.clay_boat, 110, 50)]


def add_exp8(add, add_obj, add_ws, tray_icon, fit):
    for i, (what, make, w, h) in enumerate(TOOLS, 1):
        add("Exp8_PanelButton_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        add_obj("Exp8_TableButton_%d.png" % i, w, h, "table copy: %s" % what, make, pad=3)
        if i in (1, 2):
            add_ws("Exp8_TableButton_WS_%d.png" % i, w, h, "table copy held: %s on a warm glow" % what, make, pad=2)
    add("Exp8_TableButton_5.png", 110, 30, "little wooden plate under the clay lump",
        lambda: ell(55, 15, 52, 12, "#d9a664", sw=3))
    add("Exp8_TableButton_6.png", 130, 30, "little wooden plate under the clay boat",
        lambda: ell(65, 15, 62, 12, "#d9a664", sw=3))
    add("Exp8_bowl-back.png", BOWL_W, BOWL_H, "back wall and far rim of the tall glass bowl", bowl_back)
    add("Exp8_bowl-front.png", BOWL_W, BOWL_H, "see-through front of the tall glass bowl with its thick base",
        bowl_front)
    add("Exp8_water-fill.png", 360, FILL_H, "water in the glass bowl up to its surface", water_fill)
    add("Exp8_water-top-up.png", 360, SURF_H, "far side of the water surface", water_top_up)
    add("Exp8_water-top-down.png", 360, FILL_H, "near edge of the water surface with the water just below it",
        water_top_down)
    add_obj("Exp8_clay-boat.png", 130, 60, "orange clay shaped as a little boat", I.clay_boat, pad=2)
    add_obj("Exp8_Expclay-lump.png", 70, 54, "lump of orange clay", I.clay_lump, pad=2)
    for k in range(1, 7):
        add("Exp8_Jug_%d.png" % k, JUG_W, JUG_H,
            "water jug over the bowl, upright beside it, then tipped about its spout to pour, frame %d of 6" % k,
            lambda k=k: jug_frame(k))
    add("Exp8_plucker close.png", TONGS_W, TONGS_H, "blue kitchen tongs, closed", lambda: tongs("close"))
    add("Exp8_plucker open.png", TONGS_W, TONGS_H, "blue kitchen tongs opened wide, letting go",
        lambda: tongs("open"))
    add("Exp8_plucker open with mask.png", TONGS_W, TONGS_H,
        "blue kitchen tongs open just wide enough to grip the lump, tips wet from the water",
        lambda: tongs("grip", wet=True))
    add("Exp8_Woter.png", STREAM_W, STREAM_H, "stream of water falling from the jug's spout into the bowl", stream)
