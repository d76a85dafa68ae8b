"""Experiment 6: a magnet on an iron rod pulls a clip, then a paper kite, up
into the air.

Everything is drawn in design space and cut into each sprite's picture by its
place, so the parts meet where the scene's moves put them:

- the stand at (540.86, 469.77): its base board on the table, top at y 336,
  the iron rod at x 486 up to y 678;
- the pin pushed in at (661.81, 345.95): its point ends on the base's top;
  the thread is tied round it at THREAD_KNOT;
- the horseshoe magnet at (486.06, 651.46) drawn behind the rod's top, which
  ends in its arch;
- the clip and its thread (the clip assembly at (574.91, 470.74)): lying by
  the pin, rising, then hanging just under the magnet's right end; the
  stand, pin and magnet stay shown as their own sprites, so the assembly
  draws only the thread and the clip;
- the kite on the stand at (524.00, 358.95) with its nose under the glue
  target (the square at (556.91, 385.95), 30 wide); the glue blob at
  (519.00, 358.95) lands on that nose; the hanging kite frames at
  (570.91, 455) start from the same kite and rise to the magnet;
- on the cutting board at (512, 384): the dotted outline, the kite and the
  paper follow the cutter's way, whose blade tip is the cutter's centre.
"""

import math

import icons as I
from svgkit import ell, g, line, path, poly, rect, shade, shine, stroke_path, tint

H = 768  # picture rows run down from the design space's top

STAND_AT, STAND_W, STAND_H = (540.858765, 469.765686), 280, 430
BASE_TOP, BASE_BOTTOM, BASE_X0, BASE_X1 = 336, 296, 418, 676
ROD_X, ROD_TOP, ROD_W = 486.06, 678, 12
PIN_AT, PIN_W, PIN_H = (661.806213, 345.951233), 40, 64
MAGNET_AT, MAGNET_W, MAGNET_H = (486.05954, 651.459167), 110, 96
# The horseshoe stands on the rod's top, its poles down on either side.
ARCH_Y, ARCH_R, LEG_W, MAGNET_BOTTOM = 655, 30, 24, 610
RIGHT_POLE_X = MAGNET_AT[0] + ARCH_R
CLIP_SET_AT, KITE_AT, FRAME_W, FRAME_H = (574.90564, 470.738434), (570.90564, 455), 300, 400
KITE_ON_STAND_AT, GLUE_AT, KITE_PIC_W, KITE_PIC_H = (523.997437, 358.951233), (518.997437, 358.951233), 160, 200
THREAD_KNOT = (661.8, 343)
GLUE_SPOT = (556.909424 + 15, 385.945526 + 15)  # centre of the glue's target square
THREAD = "#9b6bff"

# Where the clip is in each frame (its top end, where the thread and the
# kite's nose meet it) and its tilt: lying on the base, rising, held under
# the magnet's right end, trembling there.
CLIP_TOPS = {1: ((578, 341), -90), 2: ((556, 486), -8), 3: ((RIGHT_POLE_X, MAGNET_BOTTOM - 22), 0),
             4: ((RIGHT_POLE_X + 5, MAGNET_BOTTOM - 22), 6)}
# The kite in each hanging frame: its nose (under the clip) and the way its
# spine points, degrees from +x, y up.
LEAN = -122
# The glue lands a little way down the spine from the nose.
KITE_NOSE_ON_STAND = (GLUE_SPOT[0] - 16 * math.cos(math.radians(LEAN)), GLUE_SPOT[1] - 16 * math.sin(math.radians(LEAN)))
KITE_FRAMES = {1: (KITE_NOSE_ON_STAND, LEAN), 2: ((552, 494), -104), 3: ((RIGHT_POLE_X, MAGNET_BOTTOM - 34), -82),
               4: ((RIGHT_POLE_X + 5, MAGNET_BOTTOM - 34), -72)}
KITE_LEN, KITE_SPAN = 130, 88

BOARD_AT = (512, 384)
# The cutter's way round the kite, as the scene moves it (the last point,
# off the board, is left out).
CUT_PATH = [(685.639038, 532.671326), (606.844849, 608.54718), (514.918274, 689.367981), (435.151367, 615.518677),
            (352.141876, 526.672607), (419.100708, 452.823303), (498.057007, 373.948059), (448.121582, 324.012665),
            (579.93158, 324.985443), (528.050659, 374.920837), (599.873352, 450.796692), (675.749207, 528.699158)]
OUTLINE_W, OUTLINE_H = 380, 640
PAPER_W, PAPER_H = 400, 670
SHEET = (318, 300, 712, 716)  # x0, y0, x1, y1 of the paper sheet
BOARD_W, BOARD_H = 780, 690
CUTTER_W = 150


def S(x, y):
    """Design point to screen point (y down), the space every drawing uses."""
    return x, H - y


def cut_out(body, at, w, h):
    """The part of a design-space drawing that falls into a sprite's picture."""
    return g(body, "translate(%g %g)" % (-(at[0] - w / 2.0), -(H - at[1] - h / 2.0)))


# ---------------------------------------------------------------- the apparatus

def stand_drawing():
    x0, y0 = S(BASE_X0, BASE_TOP)
    x1, y1 = S(BASE_X1, BASE_BOTTOM)
    s = rect(x0, y0, x1 - x0, y1 - y0, I.WOOD, rx=6, sw=3)
    s += line(x0 + 10, y0 + 12, x1 - 10, y0 + 12, tint(I.WOOD, 0.3), 2)
    rx, top = S(ROD_X, ROD_TOP)
    s += ell(rx, y0 + 1, 16, 5, "#6d7680", "none", 0)
    s += rect(rx - ROD_W / 2, top, ROD_W, y0 - top, "#8f99a5", rx=3, stroke="#5d6670", sw=2.5)
    s += line(rx - 2, top + 4, rx - 2, y0 - 4, "#d5dbe1", 2)
    return s


def pin_drawing(masked=False):
    cx, _ = S(*PIN_AT)
    _, head = S(0, PIN_AT[1] + PIN_H / 2 - 2)
    _, collar = S(0, BASE_TOP + 6)
    _, point = S(0, BASE_TOP - 24)
    s = ""
    if not masked:
        s += line(cx, collar, cx, point, "#8a939d", 4)
    s += path("M%g %g L%g %g L%g %g L%g %g Z" % (cx - 7, head + 10, cx + 7, head + 10, cx + 10, collar - 5,
                                                 cx - 10, collar - 5), "#ff3b6e", sw=3)
    s += rect(cx - 15, collar - 7, 30, 7, shade("#ff3b6e", 0.9), rx=3, sw=2.5)
    s += ell(cx, head + 6, 12, 6, tint("#ff3b6e", 0.2), sw=3)
    s += shine(cx - 3, head + 5, 4, 2, 0.7)
    if masked:
        s += line(cx, collar, cx, S(0, BASE_TOP)[1], "#8a939d", 4)
    return s


def magnet_drawing():
    """The red horseshoe of the equipment list, silver poles down."""
    cx, cy = S(MAGNET_AT[0], ARCH_Y)
    _, bottom = S(0, MAGNET_BOTTOM)
    left, right = cx - ARCH_R, cx + ARCH_R
    d = "M%g %g L%g %g A%g %g 0 0 1 %g %g L%g %g" % (left, bottom - 14, left, cy, ARCH_R, ARCH_R, right, cy,
                                                      right, bottom - 14)
    s = stroke_path(d, "#b4182a", LEG_W + 5) + stroke_path(d, "#ff3b4e", LEG_W - 2)
    for x in (left, right):
        s += rect(x - LEG_W / 2, bottom - 16, LEG_W, 16, I.METAL, rx=3, stroke="#7d8793", sw=2.5)
    return s + shine(cx, cy - ARCH_R + 2, 10, 3, 0.5)


CLIP_LEN = 40


def paper_clip():
    """A steel paper clip, its top end at (0, 0), hanging down (screen)."""
    d = "M-4 8 L-4 34 A6 6 0 0 0 8 34 L8 4 A8 8 0 0 0 -8 4 L-8 30"
    return stroke_path(d, "#7d8793", 4.5) + stroke_path(d, "#dfe5ea", 2)


def clip_at(top, tilt):
    """The clip hanging from `top` (design), turned clockwise by `tilt`."""
    x, y = S(*top)
    return g(paper_clip(), "translate(%g %g) rotate(%g) translate(0 %g)" % (x, y, tilt, -2))


def clip_end(top, tilt):
    """The clip's lower end (design), where the thread is tied."""
    t = math.radians(tilt)
    return top[0] - math.sin(t) * CLIP_LEN, top[1] - math.cos(t) * CLIP_LEN


def tilt_along(angle):
    """The clip's turn that lays it along a kite's spine (design degrees)."""
    return -(angle + 90)


def thread_to(end, slack=False):
    kx, ky = S(*THREAD_KNOT)
    ex, ey = S(*end)
    if slack:
        return stroke_path("M%g %g Q%g %g %g %g" % (kx, ky, (kx + ex) / 2, ky + 8, ex, ey), THREAD, 2.5)
    return line(kx, ky, ex, ey, THREAD, 2.5)


def pull_lines(top):
    """Little yellow marks between the clip and the magnet: it is pulled."""
    x, y = S(*top)
    return "".join(stroke_path("M%g %g Q%g %g %g %g" % (x - 12 + i * 12, y - 3, x - 8 + i * 12, y - 8, x - 12 + i * 12,
                                                        y - 13), "#ffd21f", 2.5) for i in range(3))


def clip_frame(k):
    top, tilt = CLIP_TOPS[k]
    s = thread_to(clip_end(top, tilt), slack=k == 1) + clip_at(top, tilt)
    if k >= 3:
        s += pull_lines(top)
    return cut_out(s, CLIP_SET_AT, FRAME_W, FRAME_H)


# ---------------------------------------------------------------- the kite

def kite_points(nose, angle, length=KITE_LEN, span=KITE_SPAN):
    """Nose, right, tail, left and the crossing of a diamond kite (design)."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux
    cross = (nose[0] + ux * length * 0.35, nose[1] + uy * length * 0.35)
    tail = (nose[0] + ux * length, nose[1] + uy * length)
    right = (cross[0] - px * span / 2, cross[1] - py * span / 2)
    left = (cross[0] + px * span / 2, cross[1] + py * span / 2)
    return nose, right, tail, left, cross


def kite_body(pts, outline=None):
    """Four coloured panels and the two sticks, in screen points."""
    nose, right, tail, left, cross = pts
    colours = ("#ff5a6e", "#ffd21f", "#4dabf7", "#69db7c")
    s = ""
    for (a, b), c in zip(((nose, right), (right, tail), (tail, left), (left, nose)), colours):
        s += poly([a, b, cross], c, sw=3)
    s += line(nose[0], nose[1], tail[0], tail[1], "#8a5428", 2.5) + line(left[0], left[1], right[0], right[1], "#8a5428", 2.5)
    return s


def kite_drawing(nose, angle, ribbon=0):
    pts = [S(*p) for p in kite_points(nose, angle)]
    s = kite_body(pts)
    tail = pts[2]
    # a short ribbon with two bows below the tail
    a = math.radians(angle)
    d = (math.cos(a), -math.sin(a))
    wave = 6 + ribbon
    end = (tail[0] + d[0] * 40, tail[1] + d[1] * 40)
    s += stroke_path("M%g %g Q%g %g %g %g" % (tail[0], tail[1], tail[0] + d[0] * 20 + wave, tail[1] + d[1] * 20,
                                               end[0], end[1]), "#ff5a6e", 2.5)
    for t in (0.45, 0.95):
        bx, by = tail[0] + d[0] * 40 * t, tail[1] + d[1] * 40 * t
        s += poly([(bx - 7, by - 4), (bx + 7, by + 4), (bx + 7, by - 4), (bx - 7, by + 4)], "#ffd21f", sw=2)
    return s


def glue_blob():
    x, y = S(*GLUE_SPOT)
    return ell(x, y, 11, 8, "#ffffff", "#b0b6bd", 2, op=0.95) + shine(x - 3, y - 2, 4, 2.5, 0.9)


def kite_frame(k):
    nose, angle = KITE_FRAMES[k]
    s = kite_drawing(nose, angle, ribbon=6 if k == 4 else 0)
    if k <= 2:
        clip_top, tilt = nose, tilt_along(angle)
    else:
        clip_top, tilt = CLIP_TOPS[k]
    s += thread_to(clip_end(clip_top, tilt)) + clip_at(clip_top, tilt)
    if k >= 3:
        s += pull_lines(clip_top)
    return cut_out(s, KITE_AT, FRAME_W, FRAME_H)


# ---------------------------------------------------------------- the cutting board

def outline_points():
    return [S(*p) for p in CUT_PATH]


def cut_kite():
    """The kite printed on the paper, inside the cutter's way: the diamond
    and its little bow."""
    p = outline_points()
    nose, right, left = p[2], p[0], p[4]
    low = ((p[6][0] + p[9][0]) / 2, (p[6][1] + p[9][1]) / 2)
    cross = ((left[0] + right[0]) / 2, (left[1] + right[1]) / 2)
    s = kite_body((nose, right, low, left, cross))
    s += poly([p[6], p[7], p[8], p[9]], "#ff5a6e", sw=2.5)
    return s


def dotted_outline():
    p = outline_points()
    d = "M" + " L".join("%g %g" % q for q in p) + " Z"
    return path(d, "none", "#3a2a1a", 4, extra=' stroke-dasharray="10 8"')


def paper_sheet():
    x0, y0 = S(SHEET[0], SHEET[3])
    x1, y1 = S(SHEET[2], SHEET[1])
    return rect(x0, y0, x1 - x0, y1 - y0, "#fff3b0", rx=6, stroke="#d9b84a", sw=3)


def board():
    w, h = BOARD_W, BOARD_H
    s = rect(6, 6, w - 12, h - 12, "#d9a35f", rx=30, stroke="#8a5428", sw=6)
    for i in range(10):
        y = 50 + i * 62
        s += stroke_path("M30 %g Q%g %g %g %g" % (y, w / 2, y - 10, w - 30, y + 4), "#b57840", 3, op=0.6)
    return s


def cutter():
    """A craft knife held blade down-left: the blade's tip is the picture's
    centre, the point the cutter's moves put on the outline."""
    c = CUTTER_W / 2
    knife = I.cutter(100, 42)
    # the icon points right with its tip at (97, 20); turned to point down-left
    return g(knife.body, "translate(%g %g) rotate(135) translate(-97 -20.16)" % (c, c))


def add_exp6(add, add_obj, tray_icon):
    stand_icon = lambda: I.stand(110, 150)  # noqa: E731
    yellow_paper = lambda: I.paper(color="#fff3b0", lines=False)  # noqa: E731, the sheet the board shows
    tools = [("wooden stand with an iron rod", stand_icon, 110, 150), ("push pin", I.push_pin, 44, 70),
             ("horseshoe magnet", I.magnet, 66, 66), ("paper clip on a thread", I.clip_thread, 44, 90),
             ("glue", I.glue, 40, 80), ("sheet of yellow paper", yellow_paper, 70, 90)]
    for i, (what, make, w, h) in enumerate(tools, 1):
        add("Exp6_Panel_%d.png" % i, 100, 100, "panel tool: %s" % what, tray_icon(make))
        add_obj("Exp6_Table_%d.png" % i, w, h, "table copy: %s" % what, make, pad=3)

    add("Exp6_Used_stand.png", STAND_W, STAND_H, "wooden base board with its iron rod, in its working place",
        lambda: cut_out(stand_drawing(), STAND_AT, STAND_W, STAND_H))
    add("Exp6_Used_push-pin.png", PIN_W, PIN_H, "red push pin with its point",
        lambda: cut_out(pin_drawing(), PIN_AT, PIN_W, PIN_H))
    add("Exp6_Used_push-pin--with-mask.png", PIN_W, PIN_H, "red push pin pushed into the stand's base (point hidden)",
        lambda: cut_out(pin_drawing(masked=True), PIN_AT, PIN_W, PIN_H))
    add("Exp6_Used_magnet.png", MAGNET_W, MAGNET_H, "red horseshoe magnet, silver poles down",
        lambda: cut_out(magnet_drawing(), MAGNET_AT, MAGNET_W, MAGNET_H))
    clips = {1: "the clip lying by the pin", 2: "the clip rising on its thread",
             3: "the clip held in the air under the magnet", 4: "the clip held under the magnet, trembling"}
    kites = {1: "the kite lying on the stand", 2: "the kite rising", 3: "the kite held up by the magnet",
             4: "the kite fluttering under the magnet"}
    for k in range(1, 5):
        add("Exp6_Used_pin-set-%d.png" % k, FRAME_W, FRAME_H, "thread from the pin and the paper clip: %s" % clips[k],
            lambda k=k: clip_frame(k))
        add("Exp6_Used_kite-%d.png" % k, FRAME_W, FRAME_H, "thread from the pin, the clip and the paper kite: %s" %
            kites[k], lambda k=k: kite_frame(k))
    add("Exp6_Used_KITE on stand.png", KITE_PIC_W, KITE_PIC_H, "colourful paper kite leaning on the stand",
        lambda: cut_out(kite_drawing(*KITE_FRAMES[1]), KITE_ON_STAND_AT, KITE_PIC_W, KITE_PIC_H))
    add("Exp6_Used_glue-on-kite.png", KITE_PIC_W, KITE_PIC_H, "a blob of glue on the kite's nose",
        lambda: cut_out(glue_blob(), GLUE_AT, KITE_PIC_W, KITE_PIC_H))
    add("Exp6_Used_panel.png", BOARD_W, BOARD_H, "wooden cutting board", board)
    add("Exp6_Used_paper.png", PAPER_W, PAPER_H, "sheet of bright paper on the board",
        lambda: cut_out(paper_sheet(), BOARD_AT, PAPER_W, PAPER_H))
    add("Exp6_Used_kite.png", OUTLINE_W, OUTLINE_H, "kite printed on the paper, cut out along the outline",
        lambda: cut_out(cut_kite(), BOARD_AT, OUTLINE_W, OUTLINE_H))
    add("Exp6_Used_dotted-shape.png", OUTLINE_W, OUTLINE_H, "dotted kite outline to cut along",
        lambda: cut_out(dotted_outline(), BOARD_AT, OUTLINE_W, OUTLINE_H))
    add("Exp6_Used_cutter.png", CUTTER_W, CUTTER_W, "craft knife to tap, blade tip in the middle: it cuts along the outline",
        cutter)
