"""Experiment 9: water poured through a mesh into an upside-down bottle stays in.

Layout it has to match (design points, y up, every bottle picture 144 x 360 at
design scale): the closed bottle stands at (560, 464) with its cap at local
(72, 335); the cutter saws along design y 449, which is local y 165 (CUT), the
open end of the cut bottle at (559, 463); the mesh and band at (560, 465)
wrap that end. Upside down, the flipped neck part at (560, 366) puts the end
at design y 381 with its mesh child at local (72, 175) and the cap at local
(70, 20) on the neck; the water bar at local (70, 130) fills from the
shoulder to under the mesh. The card at (558, 420), flipped, lies on the
upside-down mouth (381) and under the upright one (449). The stream at
(600, 377) leaves the tipped jug's spout (jug frames at (720, 480)); the
waterfall at (559, 215), stretched 1.2 in y, hangs from the upright end.
"""

import icons as I
from svgkit import clip, ell, g, lin, line, path, place, rect, shade, shine, stroke_path, tint

WATER = I.WATER
CAP = "#2fae4e"

BW, BH = 144, 360
CUT = 165           # local y (up) of the cut line
NECK_TOP = 326      # local y of the neck's mouth, under the cap
SHOULDER = 265      # local y where the body starts to narrow
NECK = 300          # local y where the neck starts
X0, X1 = 10, 134    # the body's sides


def sy(local_y):
    """Picture row (down) of a local height (up) in the bottle pictures."""
    return BH - local_y


def bottle_outline():
    nl, nr = 52, 92
    return ("M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
        nl, sy(NECK_TOP), nl, sy(NECK), X0, sy(NECK - 8), X0, sy(SHOULDER), X0, sy(14), X0, sy(4), X0 + 12, sy(4),
        X1 - 12, sy(4), X1, sy(4), X1, sy(14), X1, sy(SHOULDER), X1, sy(NECK - 8), nr, sy(NECK)) +
        " L%g %g Z" % (nr, sy(NECK_TOP)))


def bottle9(part="all"):
    """The bottle; part "top" keeps the neck side of the cut, "bottom" the rest."""
    body = bottle_outline()
    s = path(body, I.GLASS, "none", 0, op=0.5)
    s += rect(X0 + 2, sy(240), X1 - X0 - 4, 36, "#7ed957", stroke="#4fa83a", sw=2, op=0.9)   # label
    for y in (120, 95, 60, 35):
        s += line(X0 + 5, sy(y), X1 - 5, sy(y), I.GLASS_EDGE, 2, op=0.7)                    # ribs
    s += shine(40, sy(215), 8, 60, 0.6)
    s += path(body, "none", I.GLASS_EDGE, 3.5)
    s += rect(48, sy(NECK_TOP) - 2, 48, 9, "#e8f6ff", rx=3, stroke=I.GLASS_EDGE, sw=2)        # lip
    if part == "all":
        return s
    if part == "top":
        keep = rect(-5, -5, BW + 10, sy(CUT) + 5, "#000", stroke="none", sw=0)
    else:
        keep = rect(-5, sy(CUT), BW + 10, BH, "#000", stroke="none", sw=0)
    s = g(s, extra=' clip-path="%s"' % clip(keep))
    # the open end, seen a little from the side
    s += ell(BW / 2, sy(CUT), (X1 - X0) / 2, 4, tint(I.GLASS, 0.3), I.GLASS_EDGE, 2.5, op=0.9)
    return s


WATER_GAP = 20


def water_fill():
    """110 x 120: the body's water; the top WATER_GAP rows stay clear so that
    full, it stops under the band and the mesh (upside down) and above them
    (upright, flipped); the bottom rows narrow as the shoulder does, the neck
    side of the water in both views."""
    d = "M2 %g L108 %g L108 82 Q104 116 78 119 L32 119 Q6 116 2 82 Z" % (WATER_GAP, WATER_GAP)
    s = path(d, lin(tint(WATER, 0.25), WATER), "none", 0, op=0.8)
    s += stroke_path("M14 8 L14 76", "#ffffff", 4, op=0.45)
    for x, y, r in ((40, 30, 3), (70, 55, 2.5), (55, 90, 2), (85, 20, 2)):
        s += ell(x, y, r, r, tint(WATER, 0.7), "none", 0, op=0.8)
    return s


def mesh_on_mouth():
    """130 x 36: the mesh stretched across the end (the bottom rows) and
    draped a little up the sides, under the band; flipped, it sits on the
    upside-down mouth. The rows above the drape stay clear."""
    grey = "#7a8a99"
    s = path("M2 31 L2 19 Q16 14 32 18 Q50 22 65 17 Q82 12 98 18 Q114 22 128 18 L128 31 Z", "#eef3f6", grey, 2,
             op=0.55)
    for i in range(1, 13):
        x = 2 + i * 126 / 13.0
        s += line(x, 18, x, 32, grey, 1.5, op=0.9)
    for y in (22, 27):
        s += line(3, y, 127, y, grey, 1.5, op=0.9)
    s += ell(65, 31, 63, 4.5, "#eef3f6", grey, 2, op=0.8)
    return s


def band_on_mouth():
    return rect(2, 3, 126, 12, "#ff8a1f", rx=6, stroke=shade("#ff8a1f", 0.7), sw=2.5) + shine(40, 7, 20, 2, 0.5)


def card_board():
    """180 x 110: a card lying flat, seen from above at a slant; the board
    spans rows 19..96, which puts it on the upside-down mouth and under the
    upright one."""
    col = "#d9a664"
    s = path("M34 19 L178 19 L146 96 L2 96 Z", col, shade(col, 0.7), 3)
    for t in (0.33, 0.66):
        y = 19 + 77 * t
        s += line(34 - 32 * t + 8, y, 178 - 32 * t - 8, y, tint(col, 0.35), 3)
    return s


def stream():
    """40 x 150: from the spout (top right) down into the bottle's mouth."""
    d = "M38 2 Q20 20 16 60 L14 148"
    return stroke_path(d, WATER, 11, op=0.85) + stroke_path(d, "#ffffff", 3, op=0.5)


JUG_W, JUG_H = 220, 180
JUG_SIZE = 120
JUG_CENTRE = (77.3, 78.3)   # turned 75 degrees, the spout reaches (12, 118): design (622, 452)


# The jug is well tipped by frame 3, when the stream starts to show.
JUG_TURN = (0, -30, -62, -71, -75, -75)


def jug_frame(k, n=6):
    a = JUG_TURN[k - 1]
    cx, cy = JUG_CENTRE
    body = place(I.jug(JUG_SIZE, JUG_SIZE, water=k < n), cx - JUG_SIZE / 2, cy - JUG_SIZE / 2, JUG_SIZE, JUG_SIZE)
    return g(body, "rotate(%g %g %g)" % (a, cx, cy))


WF_W, WF_H = 200, 390
WF_TABLE = 137      # row of the table top (design y 284) at the 1.2 stretch


def waterfall(k):
    """200 x 390 stretched 1.2 in y: the top row is the upright mouth (design
    449). Five threads through the mesh reach further each frame and splash on
    the table."""
    reach = min(WF_TABLE, 25 + k * 28)
    s = ""
    for i in range(5):
        x = 58 + i * 21
        bend = (i - 2) * 6
        s += stroke_path("M%g 1 Q%g %g %g %g" % (x, x + bend, reach / 2, x + bend * 1.6, reach), WATER, 7, op=0.8)
    if reach >= WF_TABLE:
        grow = k - 4
        s += ell(100, WF_TABLE + 4, 50 + grow * 18, 7 + grow * 2, WATER, "none", 0, op=0.6)
        for i in range(4):
            s += ell(60 + i * 27, WF_TABLE - 6 - (i % 2) * 5, 4, 3, tint(WATER, 0.4), "none", 0, op=0.85)
    return s


TOOLS = [
    ("plastic bottle with a green cap", lambda: I.bottle(56, 150, cap=CAP), 64, 150),
    ("cutter", I.cutter, 90, 50),
    ("piece of mesh", I.mesh, 70, 70),
    ("rubber band", I.rubber_band, 70, 50),
    ("piece of card board", I.cardboard, 110, 70),
    ("water jug", I.jug, 110, 110),
]


def add_exp9(add, add_obj, add_ws, tray_icon, fit):
    for i, (what, make, w, h) in enumerate(TOOLS, 1):
        add("Exp9_Panel_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        add_obj("Exp9_Table_%d.png" % i, w, h, "table copy: %s" % what, make, pad=3)
        if i in (1, 6):
            add_ws("Exp9_TableButton_WS_%d.png" % i, w, h, "table copy held: %s on a warm glow" % what, make, pad=2)
    add("exp_9_play_bottle.png", BW, BH, "clear plastic bottle, closed (its cap is a separate picture)",
        lambda: bottle9())
    add("exp_9play_bottle-top.png", BW, BH, "neck part of the cut bottle, open end at its lower half",
        lambda: bottle9("top"))
    add("exp_9_play_bottle-bottom.png", BW, BH, "cut-off bottom of the bottle", lambda: bottle9("bottom"))
    add("exp_9_play_green_cap.png", 50, 30, "green bottle cap", lambda: fit(I.bottle_cap(70, 40, CAP), 50, 30, 1))
    add("exp_9_water fill_part4.png", 110, 120, "water held inside the bottle, narrowing towards the neck", water_fill)
    add("exp_9_ruber-on-bottle.png", 130, 18, "orange rubber band around the bottle's open end", band_on_mouth)
    add("exp_9_play_net-on-bottle.png", 130, 36, "piece of mesh stretched over the bottle's open end", mesh_on_mouth)
    for k in range(1, 7):
        add("exp_9_final_waterfall_%d.png" % k, WF_W, WF_H,
            "water running out of the bottle through the mesh onto the table, frame %d of 6" % k,
            lambda k=k: waterfall(k))
    add("exp_9_playfall.png", 40, 150, "thin stream of water from the jug's spout", stream)
    add_obj("exp_9_dumy_cutter.png", 100, 40, "outline of the cutter: where the cutter must go", I.cutter, pad=2)
    add("exp_9_play_cart.png", 180, 110, "piece of card board lying flat, seen at a slant", card_board)
    add("exp_9_play_cutter.png", 120, 60, "yellow cutter, blade to the left",
        lambda: fit(I.cutter(), 120, 60, 2, flip=True))
    frames = ["exp_9_play_water_anim1.png", "exp__play_water_anim2.png", "exp_9_play_water_anim3.png",
              "exp_9_play_water_anim4.png", "exp_9_play_water_anim5.png", "exp_9_play_water_anim6.png"]
    for k, name in enumerate(frames, 1):
        add(name, JUG_W, JUG_H, "water jug tipping to the left to pour into the bottle, frame %d of 6" % k,
            lambda k=k: jug_frame(k))
