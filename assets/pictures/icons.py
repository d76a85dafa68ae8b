"""The game's objects, each drawn once in its own box and reused for the panel
tool, the table copy, the equipment list and the scene sprites."""

import math

from svgkit import (Icon, blur, circ, ell, g, lin, line, mix, path, place, poly, rad, rect,
                    shade, shine, star, stroke_path, text, tint)

GLASS = "#bfe6fb"
GLASS_EDGE = "#6fb0d6"
WATER = "#49aef0"
WOOD = "#c98a4b"
METAL = "#c7ced6"


def bottle(w=60, h=150, cut=None, part="all", balloon=False, cap=None, water=0.0,
           water_color=WATER, upside=False, neck_water=False, water_over=False, foot=0):
    """A clear plastic bottle standing upright, neck at the top.

    cut: height from the bottom (in icon units) where it is cut; part picks
    "top" (neck side) or "bottom" of the cut. water: fill level 0..1 of the
    body. balloon: a balloon skin stretched over the cut end. water_over: the
    water is drawn over the plastic's tint, so a coloured liquid keeps its
    colour instead of turning pale. foot: that much of h is a longer body
    below the shoulders, label and ribs of a bottle h - foot tall."""
    neck_w = w * 0.36
    sh = (h - foot) * 0.22          # shoulder height
    x0, x1 = 2, w - 2
    body = ("M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g "
            "L%g %g Q%g %g %g %g Z" % (
                w / 2 - neck_w / 2, 8, w / 2 - neck_w / 2, sh * 0.6,
                x0, sh * 0.8, x0, sh + 10, x0, h - 10, x0, h - 1, x0 + 10, h - 1,
                x1 - 10, h - 1, x1, h - 1, x1, h - 10, x1, sh + 10, x1, sh * 0.8,
                w / 2 + neck_w / 2, sh * 0.6))
    parts = []
    keep = None
    if cut is not None:
        ycut = h - cut
        if part == "top":
            keep = rect(-5, -5, w + 10, ycut + 5, "#000", stroke="none", sw=0)
        else:
            keep = rect(-5, ycut, w + 10, h, "#000", stroke="none", sw=0)
    inner = []
    if water > 0:
        from svgkit import clip as _clip
        body_clip = _clip(path(body, "#000", "none", 0))
        if neck_water:
            # upside down later: the water sits in the neck end
            wy = 8 + (h - 16) * water
            wat = rect(0, 0, w, wy, water_color, stroke="none", sw=0, op=0.75)
            wat += ell(w / 2, wy, (x1 - x0) / 2 - 2, 3.5, tint(water_color, 0.45), stroke="none", sw=0)
        else:
            wy = h - 4 - (h - sh - 14) * water
            wat = rect(0, wy, w, h - wy, water_color, stroke="none", sw=0, op=0.75)
            wat += ell(w / 2, wy, (x1 - x0) / 2 - 2, 3.5, tint(water_color, 0.45), stroke="none", sw=0)
        water_layer = g(wat, extra=' clip-path="%s"' % body_clip)
        if not water_over:
            inner.append(water_layer)
    inner.append(path(body, GLASS, GLASS_EDGE, 3, op=0.55))
    if water > 0 and water_over:
        inner.append(water_layer)
    inner.append(path(body, "none", GLASS_EDGE, 3))
    # ribs and label band make it read as a plastic drinks bottle
    hf = h - foot
    inner.append(rect(x0 + 1, hf * 0.48, x1 - x0 - 2, hf * 0.16, "#7ed957", stroke="#4fa83a", sw=2,
                      op=0.9))
    inner.append(line(x0 + 4, hf * 0.72, x1 - 4, hf * 0.72, GLASS_EDGE, 2, op=0.7))
    inner.append(line(x0 + 4, hf * 0.80, x1 - 4, hf * 0.80, GLASS_EDGE, 2, op=0.7))
    inner.append(shine(w * 0.3, hf * 0.45, w * 0.07, hf * 0.22, 0.6))
    inner.append(rect(w / 2 - neck_w / 2 - 2, 8, neck_w + 4, 6, "#e8f6ff", stroke=GLASS_EDGE, sw=2))
    if cap:
        inner.append(rect(w / 2 - neck_w / 2 - 4, 0, neck_w + 8, 11, cap, rx=3, sw=2))
    body_g = "".join(inner)
    if keep is not None:
        from svgkit import clip
        body_g = g(body_g, extra=' clip-path="%s"' % clip(keep))
        ycut = h - cut
        body_g += line(x0 + 1, ycut, x1 - 1, ycut, GLASS_EDGE, 2.5)
    parts.append(body_g)
    if balloon and cut is not None:
        ycut = h - cut
        parts.append(path("M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
            x0 - 3, ycut - 4, w / 2, ycut + 14, x1 + 3, ycut - 4, x1 + 3, ycut - 14,
            w / 2, ycut - 8, x0 - 3, ycut - 14), "#ff5a6e", sw=2.5))
        parts.append(shine(w * 0.35, ycut - 6, w * 0.15, 2.5, 0.5))
    body_s = "".join(parts)
    if upside:
        body_s = g(body_s, "translate(0 %g) scale(1 -1)" % h)
    return Icon(w, h, body_s)


def bowl(w=160, h=90, water=0.0, water_color=WATER, soap=False):
    """A clear glass bowl seen slightly from above."""
    rim = h * 0.18
    b = [shine(0, 0, 0, 0, 0)]
    outer = "M4 %g Q%g %g %g %g Q%g %g %g %g Z" % (rim, 4, h - 2, w / 2, h - 2, w - 4, h - 2,
                                               w - 4, rim)
    b.append(path(outer, GLASS, GLASS_EDGE, 3, op=0.6))
    if water > 0:
        top = rim + (h - rim) * (1 - water)
        wat = "M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (
            8 + (1 - water) * 6, top, 10, h - 6, w / 2, h - 6, w - 10, h - 6,
            w - 8 - (1 - water) * 6, top)
        b.append(path(wat, water_color, "none", 0, op=0.8))
        b.append(ell(w / 2, top, w / 2 - 9 - (1 - water) * 6, rim * 0.55,
                     tint(water_color, 0.4), "none", 0, op=0.9))
    if soap:
        for (x, y, r) in ((0.3, 0.1, 9), (0.5, 0.02, 12), (0.68, 0.12, 8), (0.4, -0.05, 6),
                          (0.78, 0.0, 6)):
            b.append(circ(w * x, rim + h * y, r, "#ffffff", "#b58cf0", 2, op=0.85))
            b.append(shine(w * x - r * 0.3, rim + h * y - r * 0.3, r * 0.3, r * 0.2, 0.9))
    b.append(ell(w / 2, rim, w / 2 - 4, rim - 2, "none", GLASS_EDGE, 3))
    b.append(path(outer, "none", GLASS_EDGE, 3))
    b.append(shine(w * 0.22, h * 0.55, w * 0.05, h * 0.2, 0.55, rot=-20))
    return Icon(w, h, "".join(b))


def cutter(w=120, h=50):
    """A yellow box cutter with its blade out, pointing right."""
    b = [path("M6 %g L%g %g L%g %g L10 %g Q4 %g 6 %g Z" % (
        h * 0.3, w * 0.68, h * 0.25, w * 0.7, h * 0.85, h * 0.9, h * 0.6, h * 0.3),
        "#ffcc33", sw=3),
        rect(w * 0.12, h * 0.42, w * 0.5, h * 0.18, "#555e6a", rx=4, sw=0),
        path("M%g %g L%g %g L%g %g Z" % (w * 0.68, h * 0.32, w - 3, h * 0.48, w * 0.68,
                                      h * 0.7), METAL, "#7d8793", 2.5),
        line(w * 0.72, h * 0.38, w * 0.72, h * 0.64, "#9aa4ae", 2),
        shine(w * 0.3, h * 0.32, w * 0.16, h * 0.05, 0.6)]
    return Icon(w, h, "".join(b))


def balloon(w=80, h=120, color="#ff4d6a", cut_at=None, part="all"):
    """A round party balloon with its knot at the bottom."""
    body = "M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" % (
        w / 2, h * 0.78, w * 1.02, h * 0.62, w * 0.98, 2, w / 2, 2,
        w * 0.02, 2, -w * 0.02, h * 0.62, w / 2, h * 0.78)
    b = [path(body, color, sw=3),
         poly([(w / 2, h * 0.77), (w / 2 - 6, h * 0.86), (w / 2 + 6, h * 0.86)], shade(color, 0.85),
              sw=2.5),
         stroke_path("M%g %g Q%g %g %g %g Q%g %g %g %g" % (
             w / 2, h * 0.86, w / 2 - 8, h * 0.92, w / 2, h * 0.95, w / 2 + 6, h * 0.98,
             w / 2 - 2, h - 1), "#8a8a8a", 2),
         shine(w * 0.33, h * 0.22, w * 0.1, h * 0.12, 0.55, rot=-25)]
    s = "".join(b)
    if cut_at is not None:
        from svgkit import clip
        y = cut_at
        keep = rect(-5, -5, w + 10, y + 5, "#000", stroke="none", sw=0) if part == "top" else \
            rect(-5, y, w + 10, h + 10, "#000", stroke="none", sw=0)
        s = g(s, extra=' clip-path="%s"' % clip(keep))
        s += stroke_path("M%g %g L%g %g L%g %g L%g %g L%g %g" % (
            w * 0.08, y, w * 0.3, y - 3, w * 0.5, y + 2, w * 0.7, y - 3, w * 0.92, y),
            shade(color, 0.6), 2.5)
    return Icon(w, h, s)


def jug(w=110, h=110, water=True, color="#5aa8ff"):
    """A water jug with a handle on the right and a spout on the left."""
    body = "M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Z" % (
        w * 0.2, h * 0.12, w * 0.72, h * 0.12, w * 0.76, h * 0.5, w * 0.78, h * 0.92,
        w * 0.78, h * 0.94, w * 0.5, h - 2, w * 0.22, h * 0.94, w * 0.2, h * 0.12)
    b = [stroke_path("M%g %g Q%g %g %g %g" % (w * 0.72, h * 0.25, w * 0.98, h * 0.3, w * 0.76,
                                           h * 0.75), shade(color, 0.7), 9),
         stroke_path("M%g %g Q%g %g %g %g" % (w * 0.72, h * 0.25, w * 0.98, h * 0.3, w * 0.76,
                                           h * 0.75), color, 5)]
    if water:
        b.append(path("M%g %g L%g %g Q%g %g %g %g L%g %g Z" % (
            w * 0.22, h * 0.4, w * 0.745, h * 0.4, w * 0.77, h * 0.92, w * 0.5, h * 0.97,
            w * 0.23, h * 0.92), WATER, "none", 0, op=0.85))
    b.append(path(body, GLASS, shade(color, 0.75), 3, op=0.55))
    b.append(path("M%g %g L%g %g L%g %g Z" % (w * 0.2, h * 0.12, w * 0.04, h * 0.06, w * 0.24,
                                           h * 0.24), GLASS, shade(color, 0.75), 3, op=0.8))
    b.append(rect(w * 0.18, h * 0.08, w * 0.56, h * 0.07, color, rx=3, sw=2.5))
    b.append(shine(w * 0.34, h * 0.55, w * 0.05, h * 0.2, 0.6))
    return Icon(w, h, "".join(b))


def food_color(w=60, h=100, color="#ffd21f"):
    """A small squeeze bottle of yellow food colour with a pointed nozzle."""
    b = [rect(w * 0.12, h * 0.32, w * 0.76, h * 0.66, tint(color, 0.15), rx=10, sw=3),
         rect(w * 0.12, h * 0.5, w * 0.76, h * 0.28, "#ffffff", rx=3, stroke=shade(color), sw=2),
         circ(w * 0.5, h * 0.64, w * 0.12, color, sw=2),
         rect(w * 0.3, h * 0.2, w * 0.4, h * 0.14, "#ff7a33", rx=3, sw=2.5),
         poly([(w * 0.36, h * 0.21), (w * 0.5, h * 0.02), (w * 0.64, h * 0.21)], "#ff7a33", sw=2.5),
         shine(w * 0.28, h * 0.45, w * 0.05, h * 0.1, 0.6)]
    return Icon(w, h, "".join(b))


def water_glass(w=70, h=90):
    b = [path("M6 6 L%g 6 L%g %g L%g %g Z" % (w - 6, w - 12, h - 4, 12, h - 4), GLASS,
              GLASS_EDGE, 3, op=0.5),
         path("M9 %g L%g %g L%g %g L%g %g Z" % (h * 0.35, w - 9, h * 0.35, w - 13, h - 7, 13,
                                             h - 7), WATER, "none", 0, op=0.85),
         ell(w / 2, h * 0.35, w / 2 - 9, 4, tint(WATER, 0.5), "none", 0),
         path("M6 6 L%g 6 L%g %g L%g %g Z" % (w - 6, w - 12, h - 4, 12, h - 4), "none",
              GLASS_EDGE, 3),
         shine(w * 0.3, h * 0.55, 4, h * 0.2, 0.6)]
    return Icon(w, h, "".join(b))


def rubber_band(w=90, h=60, color="#ff8a1f"):
    b = [ell(w / 2, h / 2, w / 2 - 6, h / 2 - 8, "none", shade(color, 0.7), 10),
         ell(w / 2, h / 2, w / 2 - 6, h / 2 - 8, "none", color, 6),
         shine(w * 0.3, h * 0.22, w * 0.12, 2, 0.6)]
    return Icon(w, h, "".join(b))


def fabric(w=100, h=80, color="#6fd3c6"):
    b = [path("M8 14 Q%g 4 %g 10 Q%g 40 %g %g Q%g %g 10 %g Q2 40 8 14 Z" % (
        w / 2, w - 8, w + 2, w - 10, h - 8, w / 2, h - 2, h - 10), color, sw=3)]
    for i in range(1, 4):
        b.append(line(w * i / 4, 12, w * i / 4 - 4, h - 8, tint(color, 0.5), 4))
    for i in range(1, 3):
        b.append(line(10, h * i / 3, w - 10, h * i / 3 + 2, shade(color, 0.85), 3))
    return Icon(w, h, "".join(b))


def cork(w=70, h=50):
    b = [rect(6, h * 0.25, w - 12, h * 0.6, "#d49a5a", rx=6, sw=3),
         ell(w / 2, h * 0.25, w / 2 - 6, h * 0.18, "#e8b77a", sw=3)]
    for (x, y) in ((0.35, 0.22), (0.6, 0.28), (0.5, 0.18), (0.3, 0.55), (0.7, 0.62), (0.5, 0.7)):
        b.append(circ(w * x, h * y, 1.8, "#a06a34", "none", 0))
    return Icon(w, h, "".join(b))


def needle(w=140, h=16):
    b = [path("M2 %g L%g %g Q%g %g %g %g Q%g %g %g %g L%g %g Z" % (
        h / 2, w - 16, h * 0.25, w - 2, h * 0.1, w - 2, h / 2, w - 2, h * 0.9, w - 16, h * 0.75,
        w - 16, h * 0.25), METAL, "#6c7682", 2),
        ell(w - 10, h / 2, 4, 2, "#ffffff", "#6c7682", 1.5),
        line(10, h * 0.4, w - 26, h * 0.35, "#ffffff", 1.5, op=0.8)]
    return Icon(w, h, "".join(b))


def magnet(w=90, h=90):
    """A red horseshoe magnet with silver poles at the bottom."""
    b = [stroke_path("M%g %g L%g %g A%g %g 0 0 1 %g %g L%g %g" % (
        w * 0.24, h * 0.86, w * 0.24, h * 0.42, w * 0.26, w * 0.26, w * 0.76, h * 0.42,
        w * 0.76, h * 0.86), "#b4182a", 30),
        stroke_path("M%g %g L%g %g A%g %g 0 0 1 %g %g L%g %g" % (
            w * 0.24, h * 0.8, w * 0.24, h * 0.42, w * 0.26, w * 0.26, w * 0.76, h * 0.42,
            w * 0.76, h * 0.8), "#ff3b4e", 23),
        rect(w * 0.1, h * 0.74, w * 0.28, h * 0.22, METAL, rx=3, stroke="#7d8793", sw=2.5),
        rect(w * 0.62, h * 0.74, w * 0.28, h * 0.22, METAL, rx=3, stroke="#7d8793", sw=2.5),
        shine(w * 0.5, h * 0.14, w * 0.16, h * 0.03, 0.5)]
    return Icon(w, h, "".join(b))


def bar_magnet(w=120, h=40):
    b = [rect(2, 4, w / 2, h - 8, "#ff3b4e", rx=5, sw=3),
         rect(w / 2, 4, w / 2 - 2, h - 8, "#3b7bff", rx=5, sw=3),
         text(w * 0.25, h * 0.68, "N", h * 0.5, "#ffffff"),
         text(w * 0.75, h * 0.68, "S", h * 0.5, "#ffffff"),
         shine(w * 0.5, 10, w * 0.4, 2.5, 0.5)]
    return Icon(w, h, "".join(b))


def compass(w=120, h=120, needle_rot=-45, with_needle=True):
    r = min(w, h) / 2 - 4
    cx, cy = w / 2, h / 2
    b = [circ(cx, cy, r, "#f4b63a", sw=4),
         circ(cx, cy, r * 0.82, "#fffaf0", "#c58a1c", 3)]
    for i in range(16):
        a = math.radians(i * 22.5)
        r0 = r * (0.66 if i % 4 == 0 else 0.72)
        b.append(line(cx + r0 * math.sin(a), cy - r0 * math.cos(a), cx + r * 0.78 * math.sin(a),
                      cy - r * 0.78 * math.cos(a), "#8a6a2a", 3 if i % 4 == 0 else 1.5))
    fs = r * 0.2
    b.append(text(cx, cy - r * 0.42 + fs * 0.35, "N", fs, "#e2323f"))
    b.append(text(cx, cy + r * 0.42 + fs * 0.35, "S", fs, "#4a4a4a"))
    b.append(text(cx + r * 0.42, cy + fs * 0.35, "E", fs, "#4a4a4a"))
    b.append(text(cx - r * 0.42, cy + fs * 0.35, "W", fs, "#4a4a4a"))
    if with_needle:
        b.append(g(compass_needle(r * 0.2, r * 1.2).body,
                   "translate(%g %g) rotate(%g) translate(%g %g)" % (cx, cy, needle_rot,
                                                                 -r * 0.1, -r * 0.6)))
    b.append(shine(cx - r * 0.35, cy - r * 0.45, r * 0.3, r * 0.12, 0.5, rot=-30))
    return Icon(w, h, "".join(b))


def compass_needle(w=30, h=180):
    b = [poly([(w / 2, 1), (w - 1, h / 2), (1, h / 2)], "#ff3b4e", "#a3202d", 2),
         poly([(w / 2, h - 1), (w - 1, h / 2), (1, h / 2)], "#3d6cff", "#22408f", 2),
         circ(w / 2, h / 2, w * 0.22, "#f4b63a", sw=2)]
    return Icon(w, h, "".join(b))


def glue(w=60, h=100, color="#ffffff"):
    b = [rect(6, h * 0.3, w - 12, h * 0.68, color, rx=10, stroke="#9aa4ae", sw=3),
         rect(6, h * 0.48, w - 12, h * 0.26, "#4ab3ff", rx=2, sw=2),
         path("M%g %g Q%g %g %g %g A%g %g 0 0 1 %g %g Q%g %g %g %g Z" % (
             w / 2, h * 0.5, w * 0.62, h * 0.6, w * 0.6, h * 0.64, w * 0.1, w * 0.1, w * 0.4, h * 0.64,
             w * 0.38, h * 0.6, w / 2, h * 0.5), "#ffffff", "none", 0),
         rect(w * 0.32, h * 0.16, w * 0.36, h * 0.16, "#ff9a1f", rx=3, sw=2.5),
         poly([(w * 0.4, h * 0.17), (w * 0.5, h * 0.02), (w * 0.6, h * 0.17)], "#ff9a1f", sw=2.5),
         shine(w * 0.28, h * 0.42, 3, h * 0.08, 0.6)]
    return Icon(w, h, "".join(b))


def paper(w=80, h=100, color="#ffffff", lines=True):
    b = [path("M6 4 L%g 4 L%g 22 L%g %g L6 %g Z" % (w - 24, w - 6, w - 6, h - 4, h - 4), color,
              "#9aa4ae", 3),
         path("M%g 4 L%g 22 L%g 22 Z" % (w - 24, w - 6, w - 24), "#dde3ea", "#9aa4ae", 2.5)]
    if lines:
        for i in range(5):
            y = 32 + i * (h - 44) / 5
            b.append(line(14, y, w - 14, y, "#b9d7f2", 2.5))
    return Icon(w, h, "".join(b))


def push_pin(w=50, h=80, color="#ff3b6e"):
    b = [line(w / 2, h * 0.55, w / 2, h - 3, "#8a939d", 4),
         path("M%g %g L%g %g L%g %g L%g %g Z" % (w * 0.3, h * 0.2, w * 0.7, h * 0.2, w * 0.78,
                                              h * 0.5, w * 0.22, h * 0.5), color, sw=3),
         rect(w * 0.12, h * 0.48, w * 0.76, h * 0.1, shade(color, 0.9), rx=3, sw=2.5),
         ell(w / 2, h * 0.16, w * 0.3, h * 0.1, tint(color, 0.2), sw=3),
         shine(w * 0.4, h * 0.14, w * 0.1, h * 0.03, 0.7)]
    return Icon(w, h, "".join(b))


def thread_spool(w=70, h=80, color="#9b6bff"):
    b = [rect(8, 4, w - 16, 10, WOOD, rx=3, sw=2.5),
         rect(8, h - 14, w - 16, 10, WOOD, rx=3, sw=2.5),
         rect(14, 14, w - 28, h - 28, color, sw=3)]
    for i in range(5):
        y = 18 + i * (h - 36) / 5
        b.append(line(15, y, w - 15, y + 4, tint(color, 0.4), 2))
    b.append(stroke_path("M%g %g Q%g %g %g %g" % (w - 14, h * 0.5, w + 2, h * 0.6, w - 6, h - 2),
                         color, 2.5))
    return Icon(w, h, "".join(b))


def clip_thread(w=50, h=100):
    """A paper clip tied to a purple thread."""
    b = [stroke_path("M%g 2 Q%g %g %g %g" % (w / 2, w / 2 + 8, h * 0.3, w / 2, h * 0.55),
                     "#9b6bff", 2.5),
         stroke_path("M%g %g L%g %g A8 8 0 0 0 %g %g L%g %g A10 10 0 0 0 %g %g L%g %g A6 6 0 0 0 %g %g L%g %g"
                     % (w * 0.36, h * 0.62, w * 0.36, h * 0.9, w * 0.68, h * 0.9, w * 0.68,
                        h * 0.6, w * 0.3, h * 0.6, w * 0.3, h * 0.88, w * 0.56, h * 0.88,
                        w * 0.56, h * 0.66), "#7d8793", 4.5),
         stroke_path("M%g %g L%g %g A8 8 0 0 0 %g %g L%g %g A10 10 0 0 0 %g %g L%g %g A6 6 0 0 0 %g %g L%g %g"
                     % (w * 0.36, h * 0.62, w * 0.36, h * 0.9, w * 0.68, h * 0.9, w * 0.68,
                        h * 0.6, w * 0.3, h * 0.6, w * 0.3, h * 0.88, w * 0.56, h * 0.88,
                        w * 0.56, h * 0.66), "#dfe5ea", 2)]
    return Icon(w, h, "".join(b))


def stand(w=110, h=150, rod_x=0.28):
    """A wooden stand: a base board with an iron rod."""
    b = [rect(4, h - 24, w - 8, 20, WOOD, rx=5, sw=3),
         rect(w * rod_x - 5, 12, 10, h - 34, "#8f99a5", rx=3, stroke="#5d6670", sw=2.5),
         line(w * rod_x - 1, 16, w * rod_x - 1, h - 30, "#d5dbe1", 2),
         ell(w * rod_x, h - 24, 14, 4, "#6d7680", "none", 0),
         line(12, h - 14, w - 12, h - 14, tint(WOOD, 0.3), 2)]
    return Icon(w, h, "".join(b))


def air_pump(w=110, h=90, on=False):
    body = [rect(8, h * 0.3, w * 0.6, h * 0.62, "#39c27a", rx=10, sw=3),
            rect(w * 0.14, h * 0.42, w * 0.3, h * 0.16, "#ffffff", rx=3, stroke="#2c8f5a", sw=2),
            circ(w * 0.5, h * 0.74, h * 0.08, "#ff3b4e" if on else "#b0b6bd", sw=2.5),
            rect(w * 0.68, h * 0.5, w * 0.16, h * 0.12, "#2c8f5a", rx=2, sw=2),
            stroke_path("M%g %g Q%g %g %g %g" % (w * 0.82, h * 0.56, w * 0.98, h * 0.5, w * 0.92,
                                              h * 0.12), "#3d3d3d", 6),
            shine(w * 0.22, h * 0.36, w * 0.12, h * 0.03, 0.5)]
    if on:
        body.append(circ(w * 0.5, h * 0.74, h * 0.14, "#ffec6e", "none", 0, op=0.5))
    return Icon(w, h, "".join(body))


def bottle_cap(w=70, h=40, color="#2fae4e", hole=False, straw=False):
    b = []
    if straw:
        b.append(rect(w / 2 - 4, -h * 1.2 + h, 8, h * 1.4, "#ff6fb0", rx=3, sw=2))
    b += [rect(4, h * 0.2, w - 8, h * 0.72, color, rx=6, sw=3),
          ell(w / 2, h * 0.22, w / 2 - 4, h * 0.16, tint(color, 0.3), sw=2.5)]
    for i in range(6):
        x = 10 + i * (w - 20) / 5
        b.append(line(x, h * 0.45, x, h * 0.85, shade(color, 0.8), 2))
    if hole:
        b.append(ell(w / 2, h * 0.22, 5, 2.5, "#333", "none", 0))
    return Icon(w, h, "".join(b))


def drill(w=130, h=90):
    b = [rect(w * 0.05, h * 0.18, w * 0.6, h * 0.32, "#ff8a1f", rx=10, sw=3),
         path("M%g %g L%g %g L%g %g L%g %g Z" % (w * 0.2, h * 0.48, w * 0.42, h * 0.48, w * 0.38,
                                              h * 0.95, w * 0.16, h * 0.95), "#3d4650", sw=3),
         rect(w * 0.14, h * 0.82, w * 0.32, h * 0.14, "#ff8a1f", rx=3, sw=2.5),
         rect(w * 0.64, h * 0.26, w * 0.1, h * 0.16, "#3d4650", rx=2, sw=2),
         path("M%g %g L%g %g L%g %g L%g %g Z" % (w * 0.74, h * 0.3, w - 2, h * 0.33, w - 2, h * 0.35,
                                              w * 0.74, h * 0.38), "#b7c0c9", "#6d7680", 2),
         shine(w * 0.3, h * 0.25, w * 0.18, h * 0.04, 0.5)]
    return Icon(w, h, "".join(b))


def screwdriver(w=140, h=36):
    b = [rect(2, 4, w * 0.42, h - 8, "#ff3b4e", rx=10, sw=3),
         line(w * 0.1, h * 0.38, w * 0.36, h * 0.38, tint("#ff3b4e", 0.5), 3),
         rect(w * 0.42, h * 0.42, w * 0.5, h * 0.16, METAL, stroke="#6d7680", sw=2),
         poly([(w * 0.92, h * 0.36), (w - 2, h * 0.46), (w - 2, h * 0.54), (w * 0.92, h * 0.64)],
              METAL, "#6d7680", 2)]
    return Icon(w, h, "".join(b))


def straw(w=30, h=120, color="#ff6fb0"):
    d = "M%g %g L%g %g Q%g %g %g %g L%g %g" % (w * 0.3, h - 4, w * 0.3, h * 0.2, w * 0.3, 6,
                                             w * 0.8, 4, w - 2, 4)
    b = [stroke_path(d, shade(color, 0.7), 11), stroke_path(d, color, 7)]
    for i in range(5):
        y = h * 0.3 + i * h * 0.13
        b.append(line(w * 0.3 - 3, y, w * 0.3 + 3, y + 4, "#ffffff", 2))
    return Icon(w, h, "".join(b))


def tape_roll(w=80, h=80, color="#b8bec6"):
    b = [circ(w / 2, h / 2, w / 2 - 4, color, sw=3),
         circ(w / 2, h / 2, w * 0.22, "#f5efe0", "#9aa4ae", 3),
         circ(w / 2, h / 2, w * 0.3, "none", tint(color, 0.4), 2),
         path("M%g %g L%g %g L%g %g L%g %g Z" % (w - 6, h / 2, w - 6, h - 4, w - 20, h - 4, w - 20,
                                              h * 0.75), color, sw=2.5),
         shine(w * 0.32, h * 0.26, w * 0.12, h * 0.05, 0.5, rot=-35)]
    return Icon(w, h, "".join(b))


def tape_strip(w=90, h=40, color="#b8bec6"):
    b = [path("M4 8 L%g 4 L%g %g L6 %g Z" % (w - 4, w - 2, h - 8, h - 4), color, sw=3),
         line(10, h * 0.45, w - 10, h * 0.4, tint(color, 0.5), 2.5)]
    return Icon(w, h, "".join(b))


def clay_lump(w=80, h=60, color="#ff7a59"):
    b = [path("M10 %g Q2 %g 18 %g Q%g 2 %g %g Q%g %g %g %g Q%g %g %g %g Q%g %g 10 %g Z" % (
        h * 0.7, h * 0.3, h * 0.22, w * 0.5, w * 0.78, h * 0.2, w + 2, h * 0.4, w - 8, h * 0.72,
        w * 0.8, h - 2, w * 0.4, h - 4, w * 0.15, h - 2, h * 0.7), color, sw=3),
        shine(w * 0.35, h * 0.3, w * 0.14, h * 0.08, 0.45, rot=-15)]
    return Icon(w, h, "".join(b))


def clay_boat(w=130, h=60, color="#ff7a59"):
    b = [path("M4 %g Q%g %g %g %g Q%g %g %g %g Z" % (h * 0.3, w * 0.15, h - 2, w / 2, h - 2,
                                                 w * 0.85, h - 2, w - 4, h * 0.3), color, sw=3),
         path("M10 %g Q%g %g %g %g" % (h * 0.32, w / 2, h * 0.52, w - 10, h * 0.32),
              shade(color, 0.85), "none", 0),
         shine(w * 0.35, h * 0.6, w * 0.14, h * 0.06, 0.4)]
    return Icon(w, h, "".join(b))


def tongs(w=90, h=200, open_=False, color="#3fa7ff"):
    """Kitchen tongs hanging down, tips at the bottom."""
    spread = 0.2 if open_ else 0.04
    lx, rx = w * (0.5 - spread) - 8, w * (0.5 + spread) + 8
    b = [path("M%g 10 Q%g 4 %g 10 L%g %g L%g %g Z" % (w * 0.38, w / 2, w * 0.62, rx + 2, h - 10,
                                                    rx - 10, h - 10), color, sw=3),
         path("M%g 10 L%g %g L%g %g Z" % (w * 0.38, lx - 2, h - 10, lx + 10, h - 10), color, sw=3),
         rect(lx - 6, h - 20, 16, 16, shade(color, 0.85), rx=4, sw=2.5),
         rect(rx - 10, h - 20, 16, 16, shade(color, 0.85), rx=4, sw=2.5),
         circ(w / 2, 14, 6, METAL, "#6d7680", 2)]
    return Icon(w, h, "".join(b))


def cardboard(w=120, h=80):
    b = [rect(4, 4, w - 8, h - 8, "#d9a664", rx=4, sw=3),
         line(14, h * 0.35, w - 14, h * 0.35, tint("#d9a664", 0.35), 3),
         line(14, h * 0.65, w - 14, h * 0.65, tint("#d9a664", 0.35), 3)]
    return Icon(w, h, "".join(b))


def mesh(w=90, h=90, color="#7a8a99"):
    b = [rect(4, 4, w - 8, h - 8, "#eef3f6", rx=8, stroke=color, sw=3, op=0.6)]
    n = 7
    for i in range(1, n):
        b.append(line(4 + i * (w - 8) / n, 6, 4 + i * (w - 8) / n, h - 6, color, 2))
        b.append(line(6, 4 + i * (h - 8) / n, w - 6, 4 + i * (h - 8) / n, color, 2))
    b.append(rect(4, 4, w - 8, h - 8, "none", rx=8, stroke=color, sw=3))
    return Icon(w, h, "".join(b))


def yeast_packet(w=80, h=100):
    b = [path("M8 10 L%g 10 L%g %g L6 %g Z" % (w - 8, w - 6, h - 4, h - 4), "#ffd75e", sw=3),
         path("M8 10 L%g 10 L%g 20 L8 20 Z" % (w - 8, w - 8), "#e8a93a", sw=2.5),
         circ(w * 0.5, h * 0.55, w * 0.2, "#f3e2b8", "#c89b4a", 2.5)]
    for (x, y) in ((0.45, 0.5), (0.55, 0.56), (0.48, 0.62), (0.58, 0.48)):
        b.append(circ(w * x, h * y, 2.5, "#b98b3e", "none", 0))
    return Icon(w, h, "".join(b))


def peroxide_bottle(w=60, h=120):
    b = [rect(6, h * 0.3, w - 12, h * 0.68, "#8a4b1f", rx=12, sw=3),
         rect(w * 0.3, h * 0.12, w * 0.4, h * 0.2, "#8a4b1f", rx=4, sw=3),
         rect(w * 0.26, h * 0.02, w * 0.48, h * 0.12, "#ffffff", rx=3, stroke="#9aa4ae", sw=2.5),
         rect(6, h * 0.5, w - 12, h * 0.3, "#ffffff", rx=2, stroke="#c9a27a", sw=2),
         circ(w * 0.4, h * 0.68, w * 0.08, "#9fd3ff", "#2f6fd6", 1.5),
         circ(w * 0.58, h * 0.62, w * 0.06, "#9fd3ff", "#2f6fd6", 1.5),
         circ(w * 0.56, h * 0.74, w * 0.05, "#9fd3ff", "#2f6fd6", 1.5),
         shine(w * 0.26, h * 0.42, 3, h * 0.06, 0.5)]
    return Icon(w, h, "".join(b))


def jar(w=100, h=120, water=0.0, water_color="#9fd8ff"):
    body = ("M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Z" % (
        w * 0.1, h * 0.16, w * 0.1, h * 0.88, w * 0.1, h - 2, w * 0.22, h - 2, w * 0.78, h - 2,
        w * 0.9, h - 2, w * 0.9, h * 0.88, w * 0.9, h * 0.16))
    b = [path(body, GLASS, GLASS_EDGE, 3, op=0.5)]
    if water > 0:
        top = h * 0.92 - h * 0.72 * water
        b.append(rect(w * 0.13, top, w * 0.74, h * 0.95 - top, water_color, rx=8,
                      stroke="none", sw=0, op=0.8))
    b.append(path(body, "none", GLASS_EDGE, 3))
    b.append(rect(w * 0.06, h * 0.06, w * 0.88, h * 0.12, tint(GLASS, 0.3), rx=4,
                  stroke=GLASS_EDGE, sw=3))
    b.append(shine(w * 0.25, h * 0.5, w * 0.05, h * 0.22, 0.6))
    return Icon(w, h, "".join(b))


def lighter(w=150, h=50, on=False):
    """A long gas lighter, nozzle on the left, trigger below the handle."""
    b = [rect(2, h * 0.38, w * 0.45, h * 0.14, METAL, rx=3, stroke="#6d7680", sw=2),
         rect(w * 0.45, h * 0.2, w * 0.53, h * 0.45, "#ff3b4e", rx=10, sw=3),
         path("M%g %g L%g %g L%g %g L%g %g Z" % (
             w * 0.55, h * 0.64, w * 0.68, h * 0.64, w * 0.66, h * (0.8 if on else 0.95),
             w * 0.57, h * (0.8 if on else 0.95)), "#3d4650", sw=2.5),
         shine(w * 0.7, h * 0.3, w * 0.2, h * 0.04, 0.5)]
    if on:
        b.append(circ(8, h * 0.45, 6, "#ffcf3a", "none", 0, op=0.8))
    return Icon(w, h, "".join(b))


def pasta(w=120, h=40, n=3):
    b = []
    for i in range(n):
        y = h * (0.3 + 0.2 * i)
        b.append(line(6 + i * 4, y + 4, w - 6 - i * 6, y - 4, "#d9a23a", 7))
        b.append(line(6 + i * 4, y + 4, w - 6 - i * 6, y - 4, "#ffd36e", 4))
    return Icon(w, h, "".join(b))


def candy_stick(w=20, h=130):
    """A wooden stick as thick as its box allows: a thin line reads as a
    crack in the table, not a stick."""
    b = [rect(w * 0.12, 4, w * 0.76, h - 8, "#e7c28a", rx=w * 0.3, stroke="#b98b3e", sw=2.5),
         line(w * 0.38, 10, w * 0.38, h - 12, "#fff2d6", 2)]
    return Icon(w, h, "".join(b))


def table_fan(w=120, h=140, phase=0):
    cx, cy, r = w / 2, h * 0.38, w * 0.42
    b = [rect(w * 0.2, h - 14, w * 0.6, 12, "#3fa7ff", rx=6, sw=3),
         rect(w / 2 - 5, cy, 10, h - 14 - cy, "#3fa7ff", sw=2.5),
         circ(cx, cy, r, "#e9f6ff", "#3f7fbf", 3)]
    for i in range(3):
        a = math.radians(phase + i * 120)
        x, y = cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a)
        b.append(ell(x, y, r * 0.42, r * 0.2, "#7cc6ff", "#3f7fbf", 2,
                     extra=' transform="rotate(%g %g %g)"' % (phase + i * 120, x, y)))
    b.append(circ(cx, cy, r * 0.14, "#ff8a1f", sw=2.5))
    for i in range(8):
        a = math.radians(i * 45)
        b.append(line(cx, cy, cx + r * math.cos(a), cy + r * math.sin(a), "#3f7fbf", 1.5, op=0.6))
    b.append(circ(cx, cy, r, "none", "#3f7fbf", 4))
    return Icon(w, h, "".join(b))


def scissors(w=110, h=70, open_=True, color="#ff3b6e"):
    """Children's scissors, blades to the right."""
    a = 16 if open_ else 3
    px, py = w * 0.42, h / 2

    def blade(ang):
        return g(path("M%g %g L%g %g Q%g %g %g %g Z" % (px - 4, py - 6, w - 2, py - 1, w * 0.8,
                                                     py + 7, px - 4, py + 6), METAL, "#6d7680", 2),
                 "rotate(%g %g %g)" % (ang, px, py))

    def handle(ang, dy):
        return g(ell(w * 0.2, py + dy, w * 0.14, h * 0.17, "none", color, 7),
                 "rotate(%g %g %g)" % (ang, px, py))
    b = [handle(-a * 0.5, -h * 0.2), handle(a * 0.5, h * 0.2), blade(-a), blade(a),
         circ(px, py, 4, "#3d4650", "none", 0)]
    return Icon(w, h, "".join(b))


def dropper(w=30, h=130, bulb="#ff5a6e", water=0.0, squeezed=False):
    bw = w * (0.62 if squeezed else 0.9)
    b = [path("M%g %g L%g %g L%g %g L%g %g Z" % (w * 0.34, h * 0.34, w * 0.66, h * 0.34, w * 0.56,
                                              h - 3, w * 0.44, h - 3), GLASS, GLASS_EDGE, 2.5,
              op=0.8)]
    if water > 0:
        top = h - 3 - (h * 0.63) * water
        b.append(path("M%g %g L%g %g L%g %g L%g %g Z" % (
            w * 0.37, top, w * 0.63, top, w * 0.56, h - 5, w * 0.44, h - 5), WATER, "none", 0))
    b += [rect((w - bw) / 2, 3, bw, h * 0.3, bulb, rx=bw / 2, sw=2.5),
          rect(w * 0.25, h * 0.3, w * 0.5, h * 0.06, shade(bulb, 0.85), rx=2, sw=2),
          shine(w * 0.4, h * 0.1, bw * 0.14, h * 0.06, 0.5)]
    return Icon(w, h, "".join(b))


def spoon(w=130, h=40, yeast=False):
    b = [rect(w * 0.35, h * 0.42, w * 0.63, h * 0.16, METAL, rx=4, stroke="#6d7680", sw=2.5),
         ell(w * 0.2, h / 2, w * 0.18, h * 0.4, METAL, "#6d7680", 2.5),
         ell(w * 0.2, h / 2, w * 0.12, h * 0.26, "#e4e9ee", "none", 0)]
    if yeast:
        b.append(ell(w * 0.2, h * 0.46, w * 0.12, h * 0.22, "#e9c97d", "#b98b3e", 2))
    return Icon(w, h, "".join(b))


def hand(w=90, h=110, skin="#ffcfa3"):
    """A cartoon right hand pointing up with the index finger (the game's
    gesture hint); thumb tucked on the left, three fingers folded."""
    sk = shade(skin, 0.7)
    b = [rect(w * 0.2, 4, w * 0.2, h * 0.52, skin, rx=w * 0.1, stroke=sk, sw=3),
         rect(w * 0.16, h * 0.4, w * 0.68, h * 0.4, skin, rx=w * 0.18, stroke=sk, sw=3)]
    for i in range(3):
        x = w * (0.42 + i * 0.14)
        b.append(rect(x, h * 0.4, w * 0.15, h * 0.16, skin, rx=w * 0.07, stroke=sk, sw=2.5))
    b += [rect(w * 0.02, h * 0.5, w * 0.3, h * 0.13, skin, rx=w * 0.065, stroke=sk, sw=3,
               extra=' transform="rotate(-35 %g %g)"' % (w * 0.17, h * 0.56)),
          rect(w * 0.26, h * 0.76, w * 0.48, h * 0.2, "#3fa7ff", rx=5, sw=3),
          shine(w * 0.27, h * 0.16, w * 0.04, h * 0.08, 0.5)]
    return Icon(w, h, "".join(b))


def pinch_hand(w=110, h=130, skin="#ffcfa3"):
    """A hand seen from the side, pinching something below it between thumb
    and finger (pulling the balloon skin)."""
    sk = shade(skin, 0.7)
    b = [rect(w * 0.3, 2, w * 0.4, h * 0.3, "#3fa7ff", rx=8, sw=3),
         rect(w * 0.2, h * 0.26, w * 0.6, h * 0.4, skin, rx=w * 0.2, stroke=sk, sw=3),
         rect(w * 0.22, h * 0.55, w * 0.16, h * 0.38, skin, rx=w * 0.08, stroke=sk, sw=3),
         rect(w * 0.62, h * 0.55, w * 0.16, h * 0.38, skin, rx=w * 0.08, stroke=sk, sw=3),
         line(w * 0.4, h * 0.4, w * 0.6, h * 0.4, sk, 2),
         shine(w * 0.35, h * 0.34, w * 0.08, h * 0.04, 0.5)]
    return Icon(w, h, "".join(b))


def towel_cap(w=130, h=60, color="#6fd3c6"):
    """Fabric stretched over a cut bottle end, edges hanging down."""
    b = [path("M6 %g Q%g 4 %g %g L%g %g Q%g %g %g %g Q%g %g %g %g Q%g %g 10 %g Z" % (
        h * 0.35, w / 2, w - 6, h * 0.35, w - 4, h * 0.9, w * 0.8, h * 0.7, w * 0.62, h * 0.95,
        w * 0.42, h * 0.72, w * 0.25, h * 0.95, w * 0.12, h * 0.72, h * 0.9), color, sw=3)]
    for i in range(1, 5):
        b.append(line(w * i / 5, h * 0.25, w * i / 5, h * 0.8, tint(color, 0.5), 3))
    return Icon(w, h, "".join(b))


def pinwheel(size, phase, colors=("#ff6b6b", "#ffd43b", "#4dabf7", "#69db7c")):
    """The paper wheel: four coloured blades turned by `phase` degrees."""
    c = size / 2
    r = size * 0.46
    s = ""
    for i in range(4):
        a = math.radians(phase + i * 90)
        b = math.radians(phase + i * 90 + 90)
        p1 = (c + r * math.cos(a), c + r * math.sin(a))
        p2 = (c + r * 0.7 * math.cos(b - 0.5), c + r * 0.7 * math.sin(b - 0.5))
        s += path("M%g %g L%g %g Q%g %g %g %g Z" % (c, c, p1[0], p1[1], p2[0], p2[1], c, c), colors[i], sw=2.5)
    s += circ(c, c, size * 0.05, "#ffffff", "#888888", 2)
    return Icon(size, size, s)
