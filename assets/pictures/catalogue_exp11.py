"""Experiment 11: the paper wheel and the table fan. The sheet's cuts and
folds follow the scissors' snips and the child's taps; the wheel's hub sits
where the pin goes, on the top of the stick."""

import icons as I
from svgkit import circ, ell, g, line, path, poly, rect, shade, shine, tint


SHEET = 390


# The sheet lies at design (500.98, 487.76). The scissors snip the corners
# in the order top right, bottom right, bottom left, top left, each slit
# running from the corner to where the scissors' tips stop, 0.6 of the way
# to the centre. The child then taps the corners in the order top left, top
# right, bottom right, bottom left, and each tap folds the tip on the
# clockwise side of that corner's slit into the centre.
CUT_ORDER = ((SHEET - 6, 6), (SHEET - 6, SHEET - 6), (6, SHEET - 6), (6, 6))
FOLD_ORDER = (3, 0, 1, 2)  # indexes into CUT_ORDER
CLOCKWISE = (3, 0, 1, 2)   # CUT_ORDER index of the corners going round from the top left


def _turn(p, quarter):
    """p turned about the sheet's centre by `quarter` clockwise quarter turns."""
    c = SHEET / 2
    x, y = p
    for _ in range(quarter):
        x, y = c - (y - c), c + (x - c)
    return (x, y)


def _tip(quarter):
    """The slit's end, the folded tip's point on the next edge, and the flap
    curled into the centre, for the corner `quarter` turns from the top left."""
    c = SHEET / 2
    slit_end = _turn((6 + (c - 6) * 0.6, 6 + (c - 6) * 0.6), quarter)
    edge = _turn((150, 6), quarter)
    ctrl1, ctrl2 = _turn((185, 100), quarter), _turn((150, 150), quarter)
    flap = "M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (edge + ctrl1 + (c, c) + ctrl2 + slit_end)
    return slit_end, edge, flap


def sheet(corner_cuts=0, folds=0, dotted=None, color="#ffe066", glow=False):
    s, c = SHEET, SHEET / 2
    if glow:
        return rect(2, 2, s - 4, s - 4, "none", rx=6, stroke="#fff27a", sw=8, op=0.9)
    if dotted is not None:
        x, y = CUT_ORDER[dotted]
        return line(x, y, x + (c - x) * 0.6, y + (c - y) * 0.6, "#3a2a1a", 4, dash="10 8")
    folded = {FOLD_ORDER[i] for i in range(folds)}
    # The outline, clockwise from the top left; a folded tip leaves a notch
    # from its corner to the slit's end and back out to the edge.
    outline = []
    for quarter, k in enumerate(CLOCKWISE):
        outline.append(CUT_ORDER[k])
        if k in folded:
            slit_end, edge, _ = _tip(quarter)
            outline += [slit_end, edge]
    out = poly(outline, color, shade(color, 0.75), 3)
    for i in range(corner_cuts):
        x, y = CUT_ORDER[i]
        out += line(x, y, x + (c - x) * 0.6, y + (c - y) * 0.6, shade(color, 0.5), 3)
    for quarter, k in enumerate(CLOCKWISE):
        if k in folded:
            out += path(_tip(quarter)[2], tint(color, 0.45), shade(color, 0.7), 3)
    return out


def stick():
    """The wooden stick, from the picture's foot up to the wheel's hub at (80, 86)."""
    wood = "#e2b878"
    return (rect(73, 84, 14, 252, wood, rx=6, stroke=shade(wood, 0.7), sw=2) +
            line(78, 96, 78, 324, shade(wood, 0.85), 2))


def folded_wheel(phase=0):
    """The wheel the child made: the cut sheet with its four tips folded to
    the centre, the same yellow paper, 150 across with its centre on the
    hub (80, 86), turned by `phase` degrees."""
    k = 150.0 / SHEET
    return g(sheet(corner_cuts=4, folds=4), "translate(80 86) rotate(%g) scale(%g) translate(%g %g)" % (
        phase, k, -SHEET / 2.0, -SHEET / 2.0))


def paper_wheel(phase):
    # stick from the bottom up to the wheel centre at (80, 86)
    return stick() + folded_wheel(phase) + circ(80, 86, 6, "#ff3b6e", "#a3202d", 2)


def add_exp11(add, add_obj, add_ws, tray_icon, fit):
    panel = [("wooden stick", I.candy_stick, 20, 110), ("glue", I.glue, 44, 80), ("scissors", I.scissors, 90, 60),
             ("sheet of paper", lambda: I.paper(80, 100, "#ffe066", lines=False), 70, 90), ("push pin", I.push_pin, 40, 64),
             ("table fan", I.table_fan, 90, 100)]
    for i, (what, make, w, h) in enumerate(panel, 1):
        add("Phase11_Panel_tool_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        if i <= 5:
            add_obj("Phase11_table_tools_%d.png" % i, w, h, "table copy: %s" % what, make, pad=2)
    for k in range(1, 5):
        add("Phase11_step-%d.png" % k, 260, 300, "blue table fan running, blades turned, frame %d of 4" % k,
            lambda k=k: fit(I.table_fan(120, 140, phase=k * 30), 260, 300, 3))
    add("Phase11_paper_1.png", SHEET, SHEET, "big square sheet of yellow paper", lambda: sheet())
    # Shown under the sheet for the rest of the scene, so the notches the
    # folds leave show only the sheet's faint shadow on the table.
    add("Phase11_paper_2.png", SHEET, SHEET, "faint shadow of the square sheet on the table",
        lambda: rect(10, 12, SHEET - 16, SHEET - 16, "#5a3a1a", rx=6, stroke="none", sw=0, op=0.18))
    add("Phase11_paper_3.png", SHEET, SHEET, "glowing edge around the sheet", lambda: sheet(glow=True))
    for i in range(1, 5):
        add("Phase11_dotted-line-%d.png" % i, SHEET, SHEET, "dotted cut line from corner %d toward the centre" % i, lambda i=i: sheet(dotted=i - 1))
        add("Phase11_paper-cut-%d.png" % i, SHEET, SHEET, "the sheet with %d corner(s) cut" % i, lambda i=i: sheet(corner_cuts=i))
        add("Phase11_paper-fold-%d.png" % i, SHEET, SHEET, "the cut sheet with %d corner(s) folded to the centre" % i,
            lambda i=i: sheet(corner_cuts=4, folds=i))
    add("Phase11_sciccor_0.png", 140, 90, "scissors, open", lambda: fit(I.scissors(), 140, 90, 3))
    add("Phase11_sciccor_1.png", 140, 90, "scissors, closed", lambda: fit(I.scissors(open_=False), 140, 90, 3))
    add("Phase11_glue.png", 80, 140, "glue bottle held upside down", lambda: fit(I.glue(), 80, 140, 3, rot=180))
    add("Phase11_glue-drop.png", 40, 40, "a blob of white glue", lambda: ell(20, 22, 16, 12, "#ffffff", "#b0b6bd", 2) + shine(15, 18, 5, 3, 0.9))
    add("Phase11_paper_fan_1.png", 160, 340, "wooden stick for the paper wheel", stick)
    add("Phase11_paper_fan_2.png", 160, 340, "the folded yellow paper wheel at the top of the stick", folded_wheel)
    add("Phase11_paper_fan_3.png", 160, 340, "the pin holding the wheel on the stick", lambda: circ(80, 86, 7, "#ff3b6e", "#a3202d", 2))
    for k in range(1, 4):
        add("Phase11_step %d.png" % k, 160, 340, "yellow paper wheel on its stick spinning, frame %d of 3" % k, lambda k=k: paper_wheel(k * 30))


