"""Experiment 7: a balloon inflated inside a bottle with a hole, filled with
water, and a fountain through the straw in the lid once the tape comes off.

Layout it has to match (design points, y up):
- the bottle (200 x 360 at (507, 450)) has its mouth at y 522 over x 507,
  where the balloon, the pump and the lid are dropped (the ring at
  (508, 527)); its body runs from y 276 up; the hole at (468, 283) is where
  the drill's ring (457, 272) is and lies under the tape at (475, 275);
- the balloon (anchor (0.5, 0.65)) hangs over the mouth at (506, 520) and
  then, pushed in, from the mouth down into the bottle at (507, 515);
- the pump (490, 640) has its switch where the marker pulses (447, 607);
  its pipe (489, 641) runs from the pump's nozzle down into the mouth;
- the drill (anchor (0.2, 0.8), drawn 40 above the finger) has its bit's
  tip just above the probe (170 right of and 120 above the finger) and, at
  its rest at (297, 150) after drilling, next to the hole;
- the jug pours at (625, 609) from its spout into the stream (anchor
  (0.25, 0.55) at (556, 613)), which ends in the mouth;
- the close-up lid's hole is at (437, 495): the screwdriver (anchor
  (0.8, 0.5)) reaches it with its tip at (610, 492), the straw stands in
  it from (364, 492);
- the lid on the bottle comes down to (508, 500) onto the mouth, and, with
  the whole bottle moved down 100, the straw's tip is where the fountain
  (anchor (0.5, 0) at (508, 436)) starts.
"""

import icons as I
from svgkit import Icon, circ, ell, g, line, path, place, rect, shade, shadow, shine, stroke_path, tint

WATER = I.WATER
BALLOON = "#ff9a1f"
LID = "#2fae4e"
STRAW = "#ff6fb0"

MOUTH = (507, 522)
HOLE = (468, 283)
BASE_Y = 276
BODY_X = (447, 567)
NECK_HALF = 18


class Frame:
    """A picture of w x h placed with its anchor at a design point: maps
    design points to picture points (x right, y down)."""

    def __init__(self, x, y, w, h, ax=0.5, ay=0.5):
        self.left, self.top, self.w, self.h = x - ax * w, y + (1 - ay) * h, w, h

    def __call__(self, x, y):
        return x - self.left, self.top - y


BOTTLE = Frame(507, 450, 200, 360)
RIM_FRONT = Frame(506, 445, 200, 360)
RIM_BACK = Frame(506, 446, 200, 360)
HANGING = Frame(506, 520, 180, 300, 0.5, 0.65)
INSIDE = Frame(507, 515, 180, 300, 0.5, 0.65)
AIR = Frame(508, 493, 80, 160)
PUMP = Frame(490, 640, 140, 110)
PIPE = Frame(489, 641, 100, 260)
STREAM = Frame(556, 613, 240, 200, 0.25, 0.55)
JUG = Frame(625, 609, 200, 200)
DRILL_W, DRILL_H = 240, 660
SWITCH = (447, 607)
NOZZLE = (490, 597)
SPOUT = (572, 650)      # the tipped jug's spout, design


def bottle_outline():
    mx, my = BOTTLE(*MOUTH)
    l, r = BOTTLE(BODY_X[0], 0)[0], BOTTLE(BODY_X[1], 0)[0]
    base = BOTTLE(0, BASE_Y)[1]
    neck_low, shoulder = my + 42, my + 92
    return ("M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Z" % (
        mx - NECK_HALF, my, mx - NECK_HALF, neck_low, l, neck_low + 14, l, shoulder, l, base - 14, l, base, l + 14,
        base, r - 14, base, r, base, r, base - 14, r, shoulder, r, neck_low + 14, mx + NECK_HALF, neck_low,
        mx + NECK_HALF, my))


def big_bottle():
    """Clear plastic, open at the mouth, with a lip ring and a few ribs."""
    mx, my = BOTTLE(*MOUTH)
    l, r = BOTTLE(BODY_X[0], 0)[0], BOTTLE(BODY_X[1], 0)[0]
    base = BOTTLE(0, BASE_Y)[1]
    s = path(bottle_outline(), I.GLASS, "none", 0, op=0.35)
    for k in range(3):
        y = base - 40 - k * 18
        s += stroke_path("M%g %g Q%g %g %g %g" % (l + 4, y, (l + r) / 2, y + 8, r - 4, y), I.GLASS_EDGE, 2, op=0.6)
    s += path(bottle_outline(), "none", I.GLASS_EDGE, 3.5)
    s += rect(mx - NECK_HALF - 3, my, 2 * NECK_HALF + 6, 8, tint(I.GLASS, 0.3), rx=3, stroke=I.GLASS_EDGE, sw=2.5)
    s += shine(l + 18, base - 120, 6, 60, 0.5)
    return s


def bottle_shadow():
    base = BOTTLE(0, BASE_Y)[1]
    return shadow(100, base + 2, 72, 7, 0.28)


def bottle_hole():
    hx, hy = BOTTLE(*HOLE)
    s = ell(hx, hy, 7, 5, "#3a2a1a", "none", 0)
    s += ell(hx, hy, 9, 7, "none", "#6d7680", 2)
    for dx, dy in ((-12, -3), (11, 2), (-4, 9)):
        s += line(hx + dx * 0.7, hy + dy * 0.7, hx + dx, hy + dy, "#6d7680", 1.5)
    return s


def rim(frame, front):
    """The balloon's rolled lip gripping the mouth: its front half over the
    neck, or the back half behind it."""
    cx, cy = frame(*MOUTH)
    rx = NECK_HALF + 6
    if front:
        d = "M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
            cx - rx, cy, cx, cy + 10, cx + rx, cy, cx + rx, cy + 8, cx, cy + 18, cx - rx, cy + 8)
        return path(d, BALLOON, shade(BALLOON, 0.7), 2)
    return stroke_path("M%g %g Q%g %g %g %g" % (cx - rx + 2, cy + 1, cx, cy - 8, cx + rx - 2, cy + 1),
                       shade(BALLOON, 0.8), 5)


def balloon_body(cx, top, rx, ry, wrinkles=0):
    """A balloon hanging mouth up: its neck from (cx, top) and its body below."""
    body_cy = top + 22 + ry
    s = rect(cx - 7, top, 14, 26, BALLOON, rx=5, sw=2)
    s += ell(cx, body_cy, rx, ry, BALLOON, shade(BALLOON, 0.7), 2.5, op=0.92)
    for k in range(wrinkles):
        y = body_cy - ry * 0.4 + k * ry * 0.35
        s += stroke_path("M%g %g q%g %g %g 0" % (cx - rx * 0.5, y, rx * 0.5, 5, rx), shade(BALLOON, 0.75), 2)
    s += shine(cx - rx * 0.4, body_cy - ry * 0.35, max(3, rx * 0.12), max(5, ry * 0.25), 0.5, rot=-20)
    return s


# the inflating frames: body half-width and half-height below the neck
SIZES = {2: (20, 30, 3), 3: (34, 50, 1), 4: (46, 70, 0), 5: (54, 88, 0)}


def balloon_frame(k):
    if k == 1:
        # still outside: the mouth over the bottle's, the body flopped over above it
        mx, my = HANGING(*MOUTH)
        s = rect(mx - 9, my - 24, 18, 28, BALLOON, rx=6, sw=2)
        s += g(place(I.balloon(80, 120, BALLOON), mx - 36, my - 100, 72, 96, 160))
        return s
    rx, ry, wr = SIZES[k]
    mx, my = INSIDE(*MOUTH)
    return balloon_body(mx, my, rx, ry, wr)


def air(k):
    mx, my = AIR(*MOUTH)
    s = ""
    for i in range(3):
        x = mx - 12 + i * 12
        d = "M%g %g q%g 18 0 36 t0 36 t0 36" % (x, my - 6 + k * 6, 8 if (i + k) % 2 else -8)
        s += stroke_path(d, "#bfe9ff", 4.5, op=0.9)
    return s


def pump(on):
    sx, sy = PUMP(*SWITCH)
    nx, ny = PUMP(*NOZZLE)
    s = rect(8, 8, 124, 82, "#39c27a", rx=14, sw=3)
    s += rect(20, 18, 62, 24, "#ffffff", rx=4, stroke="#2c8f5a", sw=2)
    for k in range(4):
        s += line(92 + k * 8, 22, 92 + k * 8, 60, "#2c8f5a", 3)
    s += rect(nx - 9, ny - 16, 18, 18, "#2c8f5a", rx=3, sw=2)
    s += circ(sx, sy, 14, "#2c8f5a", "#1f6b43", 2)
    s += circ(sx, sy, 9, "#ff3b4e" if on else "#b0b6bd", "#6d2a30" if on else "#6d7680", 2)
    if on:
        s += circ(sx, sy, 16, "#ffec6e", "none", 0, op=0.45)
        for k in range(3):
            s += line(118, 30 + k * 14, 134, 26 + k * 14, "#2c8f5a", 2.5)
    s += shine(40, 14, 24, 3, 0.5)
    return s


def pipe():
    x0, y0 = PIPE(*NOZZLE)
    x1, y1 = PIPE(MOUTH[0], MOUTH[1] + 4)
    d = "M%g %g C%g %g %g %g %g %g" % (x0, y0 - 4, x0, y0 + 30, x1, y1 - 36, x1, y1)
    s = stroke_path(d, "#2b2b2b", 10) + stroke_path(d, "#5a5a5a", 4, op=0.8)
    s += rect(x1 - 9, y1 - 6, 18, 10, "#3d3d3d", rx=3, sw=2)
    return s


# The bit's tip from the anchor: while carried the probe is 170 right and 80
# up from it (120 above the finger, which holds the machine 40 below its
# anchor); at rest, at (297, 150), the hole is 171 right and 133 up. The tip
# sits between, closer to the hole the child sees it make.
DRILL_TIP = (170, 125)


def drill_machine():
    """The machine held low, its bit pointing up and right."""
    ax, ay = 0.2 * DRILL_W, (1 - 0.8) * DRILL_H
    tip = (ax + DRILL_TIP[0], ay - DRILL_TIP[1])
    icon = I.drill()
    icon_tip = (icon.w - 2, icon.h * 0.34)
    return g(icon.body, "translate(%g %g) rotate(-12) scale(1.6) translate(%g %g)" % (
        tip[0], tip[1], -icon_tip[0], -icon_tip[1]))


def stream():
    x0, y0 = STREAM(*SPOUT)
    x1, y1 = STREAM(*MOUTH)
    d = "M%g %g C%g %g %g %g %g %g L%g %g" % (x0, y0, x0 - 30, y0 + 20, x1 + 6, y1 - 70, x1, y1, x1, y1 + 16)
    s = stroke_path(d, WATER, 12, op=0.85) + stroke_path(d, "#ffffff", 3, op=0.5)
    for dx, dy in ((-12, -6), (12, -4), (-6, -12)):
        s += circ(x1 + dx, y1 + dy, 2.5, tint(WATER, 0.3), "none", 0, op=0.85)
    return s


JUG_ANGLES = (0, -14, -30, -42, -50)


def jug_frame(k):
    """The jug tips about its spout, which stays where the stream begins."""
    spout = JUG(*SPOUT)
    icon_spout = (110 * 0.04, 110 * 0.06)
    body = place(I.jug(water=k < 5), 0, 0, 110, 110)
    return g(body, "translate(%g %g) rotate(%g) translate(%g %g)" % (
        spout[0], spout[1], JUG_ANGLES[k - 1], -icon_spout[0], -icon_spout[1]))


# ---- the close-up of the lid: 260 x 260 around (434, 495); the hole at (437, 495)

CAP = Frame(434, 495, 260, 260)
HOLE_AT = (437, 495)


def big_lid(part):
    cx, cy = CAP(*HOLE_AT)
    rx, ry, depth = 112, 70, 34
    face = ell(cx, cy, rx, ry, tint(LID, 0.25), shade(LID, 0.7), 4)
    band = path("M%g %g L%g %g A%g %g 0 0 0 %g %g L%g %g A%g %g 0 0 1 %g %g Z" % (
        cx - rx, cy, cx - rx, cy + depth, rx, ry, cx + rx, cy + depth, cx + rx, cy, rx, ry, cx - rx, cy),
        LID, shade(LID, 0.7), 4)
    ridges = "".join(line(cx + rx * t, cy + ry * (1 - t * t) ** 0.5 + 4, cx + rx * t, cy + ry * (1 - t * t) ** 0.5 + depth - 4,
                          shade(LID, 0.75), 3) for t in (-0.8, -0.55, -0.3, 0, 0.3, 0.55, 0.8))
    if part == "back":
        return band + ridges + face + ell(cx, cy, rx - 16, ry - 10, "none", tint(LID, 0.5), 3)
    if part == "front":
        # the front of the rim only, drawn over what goes into the lid
        return band + ridges
    return shadow(cx, cy + depth + 12, rx + 6, ry * 0.5, 0.3)


def screwdriver():
    """Pointing left: the tip 80 in from the left edge, the handle under the anchor."""
    s = rect(190, 12, 124, 56, "#ff3b4e", rx=18, sw=3)
    s += line(206, 30, 296, 30, tint("#ff3b4e", 0.5), 4)
    s += rect(96, 34, 96, 12, I.METAL, stroke="#6d7680", sw=2)
    s += path("M96 32 L84 37 L80 40 L84 43 L96 48 Z", I.METAL, "#6d7680", 2)
    return s


# Wide enough that, placed, it stands in the hole; low enough that, lifted
# from where it waits, its box does not meet the ring before it is carried.
STRAW_FRAME = Frame(364, 492, 200, 140)


def close_up_straw():
    """Standing up out of the hole, leaning a little: its foot at the hole,
    its bend on top."""
    x, foot = STRAW_FRAME(*HOLE_AT)
    d = "M%g %g L%g %g Q%g %g %g %g L%g %g" % (x, foot, x - 10, 34, x - 14, 10, x - 34, 9, x - 52, 9)
    s = stroke_path(d, shade(STRAW, 0.7), 14) + stroke_path(d, STRAW, 9)
    for k in range(3):
        y = foot - 12 - k * 10
        s += line(x - 5 - k * 2.5, y, x + 3 - k * 2.5, y + 4, "#ffffff", 2.5)
    return s


# ---- the lid on the bottle: 80 x 72 at (508, 500), its straw's tip on top

# The straw's tip is the top of the 80 x 72 lid picture (y 536), where the
# fountain starts; on the bottle the straw goes on through the lid down into
# the water (to y 300), seen through the plastic, so the picture is taller
# by as much at each end.
STRAW_TIP_Y = 536
STRAW_FOOT_Y = 300
CAP_ON = Frame(508, 500, 80, 72 + 2 * (500 - 36 - STRAW_FOOT_Y))
STRAW_ON = Frame(508, 500, 80, 140)


def lid_on_bottle(with_lid=True, frame=CAP_ON):
    cx = frame(MOUTH[0] + 1, 0)[0]
    tip = frame(0, STRAW_TIP_Y)[1]
    lid_top = frame(0, MOUTH[1] + 4)[1]   # over the mouth
    s = ""
    if with_lid:
        foot = frame(0, STRAW_FOOT_Y)[1]
        s += rect(cx - 4, lid_top + 20, 8, foot - lid_top - 20, STRAW, rx=3, stroke=shade(STRAW, 0.7), sw=2, op=0.55)
    s += rect(cx - 4, tip, 8, lid_top - tip + 20, STRAW, rx=2, stroke=shade(STRAW, 0.7), sw=2)
    if with_lid:
        s += rect(cx - 25, lid_top, 50, 36, LID, rx=6, sw=2.5)
        s += ell(cx, lid_top + 2, 23, 5, tint(LID, 0.3), sw=2)
        for k in range(5):
            s += line(cx - 18 + k * 9, lid_top + 12, cx - 18 + k * 9, lid_top + 32, shade(LID, 0.8), 2)
    return s


def lid_on_table():
    s = place(I.straw(), 26, 2, 30, 100)
    s += place(I.bottle_cap(70, 40, LID, hole=True), 4, 84, 72, 42)
    return s


def fountain(k):
    """Six frames of water rising from the straw's tip at the bottom centre
    and falling back on both sides."""
    w, h = 300, 330
    height = 70 + k * 36
    s = ""
    for dx in (-1, 1):
        s += stroke_path("M150 %g Q%g %g %g %g" % (h, 150 + dx * 24, h - height * 1.25, 150 + dx * (40 + k * 14),
                                                   h - height * 0.35), WATER, 9, op=0.8)
    s += stroke_path("M150 %g L150 %g" % (h, h - height), WATER, 12, op=0.85)
    s += stroke_path("M150 %g L150 %g" % (h - 4, h - height), "#ffffff", 3.5, op=0.6)
    import math
    for i in range(k + 3):
        a = i * 1.3
        s += place(Icon(24, 24, path("M12 2 Q20 13 19 16 A7 7 0 0 1 5 16 Q4 13 12 2 Z", "#7cc6ff", "#2f7fc8", 1.5)),
                   150 + 70 * math.sin(a) - 8, h - 30 - height * (0.5 + 0.5 * abs(math.cos(a))), 16, 16)
    return s


def add_exp7(add, add_obj, add_ws, tray_icon, fit):
    items = [("plastic bottle", lambda: I.bottle(56, 150), 64, 150), ("drilling machine", I.drill, 120, 80),
             ("orange balloon", lambda: I.balloon(80, 120, BALLOON), 60, 90), ("air pump", I.air_pump, 100, 80),
             ("piece of tape", I.tape_strip, 70, 36), ("water jug", I.jug, 110, 110), ("straw", I.straw, 30, 100),
             ("bottle lid", I.bottle_cap, 60, 36)]
    for i, (what, make, w, h) in enumerate(items, 1):
        add("Exp7_PanelButton_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        add_obj("Exp7_TableButton_%d.png" % i, w, h, "table copy: %s" % what, make, pad=3)
    add_ws("Exp7_TableButton_WS_1.png", 64, 150, "table copy held: plastic bottle on a warm glow",
           items[0][1], pad=2)

    add("Exp7_drill-machine.png", DRILL_W, DRILL_H,
        "orange drilling machine held low, its bit pointing up to the right into the top corner", drill_machine)
    add("Exp7_Bottle-Shadow.png", 200, 360, "soft shadow under the big bottle", bottle_shadow)
    add("Exp7_plastic-bottle.png", 200, 360, "big clear plastic bottle, open at its mouth", big_bottle)
    add("Exp7_Hole-on-bottle.png", 200, 360, "a small drilled hole low on the left of the bottle", bottle_hole)
    add("Exp7_baloon-top-on-bottle-Back-part.png", 200, 360,
        "back of the balloon's mouth stretched over the bottle's mouth", lambda: rim(RIM_BACK, False))
    add("Exp7_baloon-top-on-bottle-Front-part.png", 200, 360,
        "front of the balloon's mouth rolled over the bottle's mouth", lambda: rim(RIM_FRONT, True))
    for k in range(1, 6):
        what = {1: "hanging over the bottle's mouth", 2: "pushed inside the bottle, limp", 3: "inflating inside the bottle",
                4: "bigger inside the bottle", 5: "fully inflated inside the bottle"}[k]
        add("Exp7_baloon-on-bottle-step-%d.png" % k, 180, 300, "orange balloon %s" % what, lambda k=k: balloon_frame(k))
    for k in (1, 2):
        add("Exp7_air-%d.png" % k, 80, 160, "swirls of air blowing down from the mouth into the balloon, frame %d of 2" % k,
            lambda k=k: air(k))
    add("Exp7_blower-off.png", 140, 110, "green air pump, switched off: grey switch at the lower left",
        lambda: pump(False))
    add("Exp7_blower-on.png", 140, 110, "green air pump, switched on: red glowing switch at the lower left",
        lambda: pump(True))
    add("Exp7_pipe-animation-1.png", 100, 260, "black pipe from the pump's nozzle down into the bottle's mouth", pipe)
    add_obj("Exp7_Tape-on-bottle.png", 70, 36, "piece of grey tape sealing the hole", I.tape_strip, pad=2)
    add("Exp7_Water-Fall.png", 240, 200, "stream of water from the tipped jug's spout into the balloon's mouth", stream)
    add("Exp7_Zoom-Panel.png", 600, 520, "close-up panel: a light round-cornered window with a blue magnifier rim",
        lambda: rect(8, 8, 584, 504, "#f4faff", rx=40, stroke="#3f8fd6", sw=10) +
        circ(560, 480, 26, "none", "#3f8fd6", 8) + line(578, 498, 596, 516, "#3f8fd6", 10))
    add("Exp7_Cap-Shadow.png", 260, 260, "soft shadow under the big lid", lambda: big_lid("shadow"))
    add("Exp7_Cap-back.png", 260, 260, "big green lid seen close up from above", lambda: big_lid("back"))
    add("Exp7_Cap-Front.png", 260, 260, "front of the big green lid's ridged rim", lambda: big_lid("front"))
    hx, hy = 25, 25
    add("Exp7_Hole-Back.png", 50, 50, "dark hole made in the lid", lambda: ell(hx, hy, 12, 8, "#2a2a2a", "none", 0))
    add("Exp7_Hole-Front.png", 50, 50, "rim of the hole in the lid", lambda: ell(hx - 2, hy, 13, 9, "none", shade(LID, 0.6), 3.5))
    add("Exp7_Screw-driver.png", 320, 80, "red screwdriver, tip to the left", screwdriver)
    add("Exp7_Straw.png", 200, 140, "pink bendy straw seen close up, standing at the right", close_up_straw)
    add("Cap-with-Straw-on-Table.png", 80, 130, "green lid with the straw standing in it", lid_on_table)
    add("Exp7_Straw-on-cap.png", 80, 140, "the straw's top sticking out of the lid on the bottle",
        lambda: lid_on_bottle(False, STRAW_ON))
    add("Exp7_Cap-on-Bottle.png", CAP_ON.w, CAP_ON.h,
        "green lid screwed on the bottle, the straw through it from its tip down into the water", lid_on_bottle)
    for k in range(1, 7):
        add("Exp7_Fountaion_0%d.png" % k, 300, 330, "water fountain spouting from the straw's tip, frame %d of 6" % k,
            lambda k=k: fountain(k))
    for k in range(1, 6):
        add("Exp7_WaterJug_0%d.png" % k, 200, 200, "water jug tipping about its spout to pour, frame %d of 5" % k,
            lambda k=k: jug_frame(k))
