"""Every picture of the game: file name, size in pixels (= design units at
scale 1), what it shows, and how it is drawn.

Sizes follow the 1024 x 768 layout: table copies stay low (their boxes must
hold a touch below design y 291), panel tools fit the 130 x 130 tray, and
pictures that carry children at fixed local points are as large as those
points need.
"""

import math

from catalogue_equipment import add_equipment
from catalogue_exp1 import add_exp1
from catalogue_exp3 import add_exp3
from catalogue_exp5 import add_exp5
from catalogue_exp6 import add_exp6
from catalogue_exp7 import add_exp7
from catalogue_exp8 import add_exp8
from catalogue_exp9 import add_exp9
from catalogue_exp10 import add_exp10
from catalogue_exp11 import add_exp11
from catalogue_exp12 import add_exp12
# Shared drawings (icons) and SVG primitives; neither imports a catalogue.
import icons as I
from svgkit import (blur, circ, clip, ell, g, glow_behind, lin, line, mix, path, place, poly,
                    rad, radstops, rect, shade, shadow, shine, star, stroke_path, text, tint)

CATALOGUE = []


def add(name, w, h, what, draw):
    CATALOGUE.append((name, w, h, what, draw))


def fit(icon, w, h, pad=4, rot=0, flip=False):
    return place(icon, pad, pad, w - 2 * pad, h - 2 * pad, rot, flip)


def add_obj(name, w, h, what, make, pad=4, rot=0):
    add(name, w, h, what, lambda: fit(make(), w, h, pad, rot))


def add_ws(name, w, h, what, make, pad=4):
    """The picked-up look of a table copy: the same object on a warm glow,
    same size as the resting picture so drop boxes do not change."""
    add(name, w, h, what, lambda: glow_behind(w, h) + fit(make(), w, h, pad + 3))


def tray_icon(make):
    """A panel tool: the object fitted into 100 x 100 so it sits on its tray."""
    return lambda: fit(make(), 100, 100, 7)


FONT = "Liberation Sans"
SERIF = "Caladea"

# ====================================================================== backgrounds


def sky(w, h, top="#8fd8ff", bottom="#e8fbff"):
    return rect(0, 0, w, h, lin(top, bottom), stroke="none", sw=0)


def hills(w, h):
    return (path("M0 %g Q%g %g %g %g T%g %g L%g %g L0 %g Z" % (
        h * 0.72, w * 0.2, h * 0.6, w * 0.45, h * 0.7, w, h * 0.66, w, h, h),
        lin("#9be36b", "#5cbf3f"), "none", 0) +
        path("M0 %g Q%g %g %g %g T%g %g L%g %g L0 %g Z" % (
            h * 0.82, w * 0.3, h * 0.74, w * 0.6, h * 0.84, w, h * 0.8, w, h, h),
            lin("#7fd455", "#45a832"), "none", 0))


def tree(x, y, s, leaf="#3fbf4f"):
    return (rect(x - 9 * s, y - 10 * s, 18 * s, 80 * s, "#a0673a", rx=6 * s, sw=3) +
            circ(x, y - 40 * s, 55 * s, leaf, sw=3) + circ(x - 40 * s, y - 10 * s, 38 * s, leaf, sw=3) +
            circ(x + 42 * s, y - 14 * s, 40 * s, leaf, sw=3) +
            shine(x - 18 * s, y - 70 * s, 20 * s, 10 * s, 0.3))


def cloud(x, y, s):
    return g(circ(x, y, 30 * s, "#ffffff", "none", 0) + circ(x + 34 * s, y - 12 * s, 36 * s, "#ffffff", "none", 0) +
             circ(x + 70 * s, y, 28 * s, "#ffffff", "none", 0) +
             rect(x, y - 4 * s, 70 * s, 32 * s, "#ffffff", stroke="none", sw=0), op=0.9)


def bubbles(pts, color="#ffffff"):
    s = ""
    for (x, y, r) in pts:
        s += circ(x, y, r, color, "#9fd3ff", 2, op=0.55) + shine(x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.2, 0.8)
    return s


def beaker(x, y, s, liquid="#ff6fb0", face=True):
    """The game's mascot: a round-bottomed beaker with a smile."""
    w, h = 160 * s, 200 * s
    body = "M%g %g L%g %g L%g %g Q%g %g %g %g Q%g %g %g %g L%g %g Z" % (
        x - w * 0.22, y - h / 2, x - w * 0.22, y - h * 0.1, x - w / 2, y + h * 0.2,
        x - w * 0.6, y + h / 2, x, y + h / 2, x + w * 0.6, y + h / 2, x + w / 2, y + h * 0.2,
        x + w * 0.22, y - h * 0.1)
    liq = "M%g %g L%g %g Q%g %g %g %g Q%g %g %g %g Z" % (
        x - w * 0.42, y + h * 0.12, x + w * 0.42, y + h * 0.12, x + w * 0.56, y + h * 0.47, x,
        y + h * 0.47, x - w * 0.56, y + h * 0.47, x - w * 0.42, y + h * 0.12)
    out = path(body + " L%g %g Z" % (x + w * 0.22, y - h / 2), "#e6f7ff", "#4b9fd1", 5 * s, op=0.9)
    out += path(liq, liquid, "none", 0, op=0.9)
    out += path(body + " L%g %g Z" % (x + w * 0.22, y - h / 2), "none", "#4b9fd1", 5 * s)
    out += rect(x - w * 0.28, y - h / 2 - 8 * s, w * 0.56, 14 * s, "#e6f7ff", rx=6 * s, stroke="#4b9fd1", sw=4 * s)
    if face:
        out += circ(x - w * 0.14, y + h * 0.26, 7 * s, "#3a2a3a", "none", 0)
        out += circ(x + w * 0.14, y + h * 0.26, 7 * s, "#3a2a3a", "none", 0)
        out += circ(x - w * 0.12, y + h * 0.24, 2.5 * s, "#ffffff", "none", 0)
        out += circ(x + w * 0.16, y + h * 0.24, 2.5 * s, "#ffffff", "none", 0)
        out += stroke_path("M%g %g Q%g %g %g %g" % (x - w * 0.12, y + h * 0.35, x, y + h * 0.43,
                                                 x + w * 0.12, y + h * 0.35), "#3a2a3a", 4 * s)
        out += circ(x - w * 0.26, y + h * 0.33, 8 * s, "#ff9ac6", "none", 0, op=0.8)
        out += circ(x + w * 0.26, y + h * 0.33, 8 * s, "#ff9ac6", "none", 0, op=0.8)
    out += shine(x - w * 0.3, y + h * 0.1, 6 * s, 22 * s, 0.6, rot=20)
    out += bubbles([(x - 10 * s, y - h * 0.62, 10 * s), (x + 14 * s, y - h * 0.8, 14 * s),
                    (x - 6 * s, y - h - 4 * s, 8 * s)])
    return out


def main_bg():
    w, h = 1024, 768
    s = sky(w, h) + cloud(120, 110, 1.2) + cloud(760, 80, 1.0) + cloud(430, 170, 0.7)
    s += circ(930, 120, 56, "#ffe14d", "#ffc21a", 4) + circ(930, 120, 80, "#fff3a0", "none", 0, op=0.35)
    s += hills(w, h)
    s += tree(90, 560, 1.3) + tree(960, 580, 1.1, "#5fcf4f") + tree(200, 640, 0.8, "#2fae4e")
    s += bubbles([(300, 300, 16), (260, 360, 10), (760, 330, 14), (820, 400, 9), (680, 420, 7),
                  (350, 440, 8)])
    # flowers on the grass
    for (x, y, c) in ((330, 700, "#ff6fb0"), (450, 730, "#ffd21f"), (600, 705, "#ff8a1f"),
                      (720, 740, "#b58cf0"), (860, 700, "#ff6fb0")):
        s += line(x, y, x, y + 24, "#2f8f2f", 3)
        for i in range(5):
            a = math.radians(i * 72)
            s += circ(x + 8 * math.cos(a), y + 8 * math.sin(a), 6, c, "none", 0)
        s += circ(x, y, 5, "#fff3a0", "none", 0)
    return s


add("MainScreen_bg_Ipad.png", 1024, 768, "menu background: sky, sun, clouds, green hills, trees, flowers, soap bubbles", main_bg)


def splash():
    w, h = 1024, 768
    s = sky(w, h, "#7fd0ff", "#f2fcff") + cloud(110, 120, 1.2) + cloud(800, 100, 1.1)
    s += hills(w, h)
    s += circ(512, 330, 210, radstops([(0, "#fff6b0", 0.9), (1, "#fff6b0", 0)]), "none", 0)
    s += beaker(512, 340, 1.25)
    s += beaker(300, 520, 0.55, "#49aef0") + beaker(724, 520, 0.55, "#7ed957")
    s += text(512, 640, "Bright Beaker Playroom", 64, "#ff5a3c", family=FONT, stroke="#ffffff", sw=10)
    s += text(512, 640, "Bright Beaker Playroom", 64, "#ff5a3c", family=FONT)
    return s


add("Splash_ipad_landscape@Normal.png", 1024, 768, "splash: smiling beaker mascot with friends on a sunny hill and the game's name", splash)


def equipment_bg():
    w, h = 1024, 768
    s = rect(0, 0, w, h, lin("#d49a5a", "#a86b35"), stroke="none", sw=0)
    for i in range(12):
        s += line(0, 30 + i * 64, w, 36 + i * 64, "#b77b40", 3, op=0.5)
    s += rect(36, 132, w - 72, h - 160, "#2f6b4f", rx=18, stroke="#6b4423", sw=10)
    s += rect(48, 144, w - 96, h - 184, lin("#367a5a", "#2a5e45"), rx=12, stroke="none", sw=0)
    s += rect(200, 20, 624, 100, "#fff3d6", rx=20, stroke="#c98a4b", sw=6)
    s += circ(230, 70, 10, "#c98a4b", "none", 0) + circ(794, 70, 10, "#c98a4b", "none", 0)
    # chalk dust and doodles
    for (x, y, r) in ((120, 700, 30), (900, 200, 24), (860, 690, 18)):
        s += circ(x, y, r, "none", "#ffffff", 2, op=0.15)
    s += rect(60, h - 44, 160, 16, "#f5f0e0", rx=6, stroke="#c9c0a8", sw=2)
    return s


add("Equipment_Ipad-BG.png", 1024, 768, "equipment background: a green chalkboard in a wooden frame with a cream heading strip at the top", equipment_bg)


def playarea_bg():
    w, h = 1024, 768
    s = rect(0, 0, w, 450, lin("#fff6dc", "#ffe9b8"), stroke="none", sw=0)
    for x in range(0, w, 64):
        s += line(x, 0, x, 450, "#f3d9a0", 2, op=0.6)
    # shelf with jars along the wall
    s += rect(560, 150, 360, 16, "#a86b35", rx=4, sw=3)
    for (x, c, hh) in ((590, "#ff6fb0", 60), (650, "#7ed957", 80), (720, "#49aef0", 50),
                       (790, "#ffd21f", 70), (860, "#b58cf0", 56)):
        s += rect(x - 18, 150 - hh, 36, hh, tint(c, 0.45), rx=8, stroke=shade(c), sw=3)
        s += rect(x - 18, 150 - hh * 0.5, 36, hh * 0.5, c, rx=6, stroke="none", sw=0, op=0.7)
    # window
    s += rect(230, 50, 220, 170, "#bfe9ff", rx=10, stroke="#c98a4b", sw=8)
    s += line(340, 54, 340, 216, "#c98a4b", 6) + line(234, 135, 446, 135, "#c98a4b", 6)
    s += cloud(250, 100, 0.5) + circ(410, 90, 20, "#ffe14d", "none", 0)
    # table
    s += rect(0, 430, w, 40, lin("#d89a58", "#b77b40"), stroke="none", sw=0)
    s += rect(0, 466, w, h - 466, lin("#c98a4b", "#a0652f"), stroke="none", sw=0)
    for i in range(8):
        y = 500 + i * 36
        s += stroke_path("M0 %g Q%g %g %g %g T%g %g" % (y, 256, y - 6, 512, y, w, y + 2), "#b57840", 3, op=0.6)
    s += line(0, 466, w, 466, "#8a5428", 4)
    return s


add("Playarea_Ipad-Bg.png", 1024, 768, "experiment background: a sunny play lab wall with a window and a shelf of jars, a big wooden table in front", playarea_bg)


def dark_layer():
    return rect(0, 0, 1024, 768, "#000000", stroke="none", sw=0, op=0.62)


add("Exp7_Black-Transperent-Layer.png", 1024, 768, "semi-transparent black layer that dims the screen", dark_layer)
add("Black-Transparent-Layer.png", 1024, 768, "semi-transparent black layer that dims the screen", dark_layer)

# ====================================================================== buttons


def round_button(w, color, glyph):
    r = w / 2 - 3
    return (circ(w / 2, w / 2 + 2, r, shade(color, 0.6), "none", 0) +
            circ(w / 2, w / 2, r, lin(tint(color, 0.25), color), shade(color, 0.6), 3) +
            shine(w / 2, w * 0.26, r * 0.6, r * 0.22, 0.35) + glyph)


def gear_glyph(cx, cy, r):
    pts = []
    for i in range(32):
        a = math.radians(i * 360 / 32)
        rr = r if (i // 2) % 2 == 0 else r * 0.76
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, "#ffffff", "#d9e6f2", 2) + circ(cx, cy, r * 0.34, "#3f8fd6", "#ffffff", 3)


def speaker_glyph(cx, cy, s, on):
    b = poly([(cx - 16 * s, cy - 7 * s), (cx - 7 * s, cy - 7 * s), (cx + 4 * s, cy - 16 * s),
              (cx + 4 * s, cy + 16 * s), (cx - 7 * s, cy + 7 * s), (cx - 16 * s, cy + 7 * s)],
             "#ffffff", "#ffffff", 2)
    if on:
        b += stroke_path("M%g %g Q%g %g %g %g" % (cx + 10 * s, cy - 8 * s, cx + 16 * s, cy, cx + 10 * s, cy + 8 * s), "#ffffff", 3.5 * s)
        b += stroke_path("M%g %g Q%g %g %g %g" % (cx + 15 * s, cy - 14 * s, cx + 25 * s, cy, cx + 15 * s, cy + 14 * s), "#ffffff", 3.5 * s)
    else:
        b += line(cx + 10 * s, cy - 9 * s, cx + 24 * s, cy + 9 * s, "#ffffff", 4 * s)
        b += line(cx + 24 * s, cy - 9 * s, cx + 10 * s, cy + 9 * s, "#ffffff", 4 * s)
    return b


def home_glyph(cx, cy, s):
    return (poly([(cx, cy - 18 * s), (cx + 20 * s, cy), (cx + 14 * s, cy), (cx + 14 * s, cy + 16 * s),
                  (cx - 14 * s, cy + 16 * s), (cx - 14 * s, cy), (cx - 20 * s, cy)], "#ffffff", "#ffffff", 2) +
            rect(cx - 5 * s, cy + 4 * s, 10 * s, 12 * s, "#ff8a1f", rx=2, stroke="none", sw=0))


def arrow_glyph(cx, cy, s):
    return poly([(cx - 18 * s, cy), (cx, cy - 16 * s), (cx, cy - 7 * s), (cx + 17 * s, cy - 7 * s),
                 (cx + 17 * s, cy + 7 * s), (cx, cy + 7 * s), (cx, cy + 16 * s)], "#ffffff", "#ffffff", 2)


def play_glyph(cx, cy, s):
    return poly([(cx - 11 * s, cy - 17 * s), (cx + 18 * s, cy), (cx - 11 * s, cy + 17 * s)], "#ffffff", "#ffffff", 3)


add("Setting_setting.png", 70, 70, "round blue button with a white gear", lambda: round_button(70, "#3f8fd6", gear_glyph(35, 35, 20)))
add("Setting_menu.png", 70, 70, "round orange button with a white house (back to the levels)", lambda: round_button(70, "#ff8a1f", home_glyph(35, 35, 1.0)))
add("Setting_sound-on.png", 70, 70, "round green button with a speaker sending sound waves", lambda: round_button(70, "#33b864", speaker_glyph(31, 35, 1.0, True)))
add("Setting_sound-off.png", 70, 70, "round grey-red button with a crossed-out speaker", lambda: round_button(70, "#e2564f", speaker_glyph(30, 35, 1.0, False)))
add("Setting_Previous.png", 70, 70, "round purple button with a white arrow pointing left", lambda: round_button(70, "#9b6bff", arrow_glyph(35, 35, 1.0)))
add("Setting_play.png", 130, 130, "big round green play button with a white triangle", lambda: round_button(130, "#2fc45a", play_glyph(68, 65, 2.0)))
add("Setting_soundon.png", 90, 90, "round green button with a speaker sending sound waves", lambda: round_button(90, "#33b864", speaker_glyph(40, 45, 1.3, True)))
add("Setting_soundof.png", 90, 90, "round red button with a crossed-out speaker", lambda: round_button(90, "#e2564f", speaker_glyph(38, 45, 1.3, False)))

# ====================================================================== flags and titles


def flag(kind, x, y, w, h):
    body = ""
    if kind == "en":
        body = rect(0, 0, w, h, "#1f3f9f", stroke="none", sw=0)
        body += line(0, 0, w, h, "#ffffff", h * 0.22) + line(w, 0, 0, h, "#ffffff", h * 0.22)
        body += line(0, 0, w, h, "#d72638", h * 0.08) + line(w, 0, 0, h, "#d72638", h * 0.08)
        body += rect(w * 0.42, 0, w * 0.16, h, "#ffffff", stroke="none", sw=0)
        body += rect(0, h * 0.36, w, h * 0.28, "#ffffff", stroke="none", sw=0)
        body += rect(w * 0.455, 0, w * 0.09, h, "#d72638", stroke="none", sw=0)
        body += rect(0, h * 0.41, w, h * 0.18, "#d72638", stroke="none", sw=0)
    elif kind == "fr":
        body = (rect(0, 0, w / 3, h, "#2147a8", stroke="none", sw=0) + rect(w / 3, 0, w / 3, h, "#ffffff", stroke="none", sw=0) +
                rect(2 * w / 3, 0, w / 3, h, "#e0303c", stroke="none", sw=0))
    elif kind == "de":
        body = (rect(0, 0, w, h / 3, "#222222", stroke="none", sw=0) + rect(0, h / 3, w, h / 3, "#dd2a2a", stroke="none", sw=0) +
                rect(0, 2 * h / 3, w, h / 3, "#ffcc00", stroke="none", sw=0))
    elif kind == "es":
        body = (rect(0, 0, w, h, "#c8102e", stroke="none", sw=0) + rect(0, h / 4, w, h / 2, "#ffc400", stroke="none", sw=0))
    elif kind == "ru":
        body = (rect(0, 0, w, h / 3, "#ffffff", stroke="none", sw=0) + rect(0, h / 3, w, h / 3, "#1c57c4", stroke="none", sw=0) +
                rect(0, 2 * h / 3, w, h / 3, "#d52b1e", stroke="none", sw=0))
    elif kind == "nl":
        body = (rect(0, 0, w, h / 3, "#ae1c28", stroke="none", sw=0) + rect(0, h / 3, w, h / 3, "#ffffff", stroke="none", sw=0) +
                rect(0, 2 * h / 3, w, h / 3, "#21468b", stroke="none", sw=0))
    elif kind == "zh":
        body = rect(0, 0, w, h, "#de2910", stroke="none", sw=0) + star(w * 0.2, h * 0.3, h * 0.2, h * 0.08, "#ffde00", stroke="none", sw=0)
        for (sx, sy) in ((0.38, 0.12), (0.45, 0.26), (0.45, 0.44), (0.38, 0.58)):
            body += star(w * sx, h * sy, h * 0.07, h * 0.03, "#ffde00", stroke="none", sw=0)
    elif kind == "ja":
        body = rect(0, 0, w, h, "#ffffff", stroke="none", sw=0) + circ(w / 2, h / 2, h * 0.3, "#bc002d", "none", 0)
    elif kind == "ko":
        r = h * 0.25
        body = (rect(0, 0, w, h, "#ffffff", stroke="none", sw=0) +
                path("M%g %g A%g %g 0 0 1 %g %g Z" % (w / 2 - r, h / 2, r, r, w / 2 + r, h / 2), "#cd2e3a", "none", 0) +
                path("M%g %g A%g %g 0 0 0 %g %g Z" % (w / 2 - r, h / 2, r, r, w / 2 + r, h / 2), "#0047a0", "none", 0))
        for (bx, by, a) in ((0.16, 0.22, 35), (0.84, 0.78, 35), (0.84, 0.22, -35), (0.16, 0.78, -35)):
            body += g(rect(-h * 0.06, -h * 0.09, h * 0.12, h * 0.18, "#222222", stroke="none", sw=0),
                      "translate(%g %g) rotate(%g)" % (w * bx, h * by, a))
    elif kind == "ar":
        body = (rect(0, 0, w, h / 3, "#007a3d", stroke="none", sw=0) + rect(0, h / 3, w, h / 3, "#ffffff", stroke="none", sw=0) +
                rect(0, 2 * h / 3, w, h / 3, "#222222", stroke="none", sw=0) +
                poly([(0, 0), (w * 0.36, h / 2), (0, h)], "#ce1126", "none", 0))
    elif kind == "hi":
        body = (rect(0, 0, w, h / 3, "#ff9933", stroke="none", sw=0) + rect(0, h / 3, w, h / 3, "#ffffff", stroke="none", sw=0) +
                rect(0, 2 * h / 3, w, h / 3, "#138808", stroke="none", sw=0) +
                circ(w / 2, h / 2, h * 0.13, "none", "#000080", 1.5))
    cp = clip(rect(0, 0, w, h, "#000", rx=5, stroke="none", sw=0))
    return g(g(body, extra=' clip-path="%s"' % cp) + rect(0, 0, w, h, "none", rx=5, stroke="#5a4a3a", sw=2.5),
             "translate(%g %g)" % (x, y))


def title_picture(kind):
    def draw():
        w, h = 580, 210
        s = rect(8, 30, w - 16, h - 40, shade("#ffb23f", 0.7), rx=40, stroke="none", sw=0)
        s += rect(8, 22, w - 16, h - 40, lin("#ffd45e", "#ffa726"), rx=40, stroke="#d9771a", sw=5)
        s += rect(24, 36, w - 48, h - 68, "none", rx=30, stroke="#ffffff", sw=3, op=0.6)
        s += shine(w / 2, 46, w * 0.38, 10, 0.3)
        s += text(w / 2 + 30, 100, "Bright Beaker", 58, "#ffffff", family=FONT, stroke="#e0462f", sw=9)
        s += text(w / 2 + 30, 100, "Bright Beaker", 58, "#ffffff", family=FONT)
        s += text(w / 2 + 30, 160, "Playroom", 52, "#ffffff", family=FONT, stroke="#2f7fd6", sw=9)
        s += text(w / 2 + 30, 160, "Playroom", 52, "#ffffff", family=FONT)
        s += flag(kind, 30, 8, 84, 56)
        s += bubbles([(w - 40, 30, 12), (w - 18, 60, 7)])
        return s
    return draw


for fname, kind, lang in (("Chinese(Simplified)0.png", "zh", "Chinese"), ("French1.png", "fr", "French"),
                          ("German2.png", "de", "German"), ("Spanish3.png", "es", "Spanish"),
                          ("Russian4.png", "ru", "Russian"), ("Korean5.png", "ko", "Korean"),
                          ("Japanese6.png", "ja", "Japanese"), ("Arabic7.png", "ar", "Arabic"),
                          ("Dutch8.png", "nl", "Dutch"), ("Hindi9.png", "hi", "Hindi"),
                          ("English10.png", "en", "English")):
    add(fname, 580, 210, "title sign \"Bright Beaker Playroom\" with a small %s flag" % lang, title_picture(kind))

# ====================================================================== popups and panels


def warning_popup():
    w, h = 600, 380
    s = rect(6, 12, w - 12, h - 18, "#7a3b12", rx=34, stroke="none", sw=0, op=0.35)
    s += rect(6, 6, w - 12, h - 18, lin("#fffaf0", "#ffeccc"), rx=34, stroke="#ff8a1f", sw=8)
    s += rect(22, 22, w - 44, h - 50, "none", rx=24, stroke="#ffd09a", sw=3)
    s += poly([(70, 30), (110, 98), (30, 98)], "#ffd21f", "#e08a00", 5)
    s += rect(66, 50, 8, 28, "#3a2a1a", rx=3, stroke="none", sw=0) + circ(70, 88, 5, "#3a2a1a", "none", 0)
    s += poly([(w - 70, 30), (w - 30, 98), (w - 110, 98)], "#ffd21f", "#e08a00", 5)
    s += rect(w - 74, 50, 8, 28, "#3a2a1a", rx=3, stroke="none", sw=0) + circ(w - 70, 88, 5, "#3a2a1a", "none", 0)
    # a white badge on the top rim: the red "WARNING" title is written there
    # (centred 14 below the card's top) and cannot be read on the orange
    s += rect(222, 1, 156, 27, "#ffffff", rx=13, stroke="#ff3b30", sw=3)
    return s


add("Warning-popup-Blank.png", 600, 380, "cream popup card with an orange rim, a white title badge on the top rim and two yellow warning triangles at the top corners, room for the warning text", warning_popup)


def conclusion_panel():
    # The board fills the top 560 px; below it the picture is clear. The
    # panel flies up by the picture's height, and with 200 px more of it
    # the whole board leaves the view, bob included.
    w, h = 760, 560
    s = line(150, 0, 190, 70, "#8a5428", 8) + line(w - 150, 0, w - 190, 70, "#8a5428", 8)
    s += rect(10, 62, w - 20, h - 70, "#3d220e", rx=36, stroke="none", sw=0, op=0.4)
    s += rect(10, 54, w - 20, h - 70, "#f6d9a0", rx=36, stroke="#c98a4b", sw=6)
    s += rect(30, 74, w - 60, h - 110, lin("#7a4a26", "#5e3519"), rx=24, stroke="#3d220e", sw=4)
    for i in range(7):
        y = 110 + i * 58
        s += stroke_path("M40 %g Q%g %g %g %g T%g %g" % (y, 200, y - 8, 380, y, w - 40, y + 4), "#6b3f1f", 3, op=0.7)
    s += circ(190, 70, 12, "#c98a4b", "#8a5428", 3) + circ(w - 190, 70, 12, "#c98a4b", "#8a5428", 3)
    # a small beaker emblem and stars in the header strip
    s += beaker(w / 2, 125, 0.32, "#7ed957")
    s += star(w / 2 - 90, 120, 16, 7, "#ffd21f", sw=2) + star(w / 2 + 90, 120, 16, 7, "#ffd21f", sw=2)
    return s


add("Conclusion-Panel.png", 760, 760, "dark wooden board with a light rim, hung on two ropes, a little beaker and stars at the top; room for the text; the bottom 200 px clear", conclusion_panel)

# ====================================================================== tool panel


def panel_back():
    w, h = 140, 768
    return (rect(0, 0, w, h, lin("#6b3f1f", "#4e2c14", 0, 0, 1, 0), stroke="none", sw=0) +
            rect(w - 10, 0, 10, h, "#3d220e", stroke="none", sw=0))


def panel_front():
    w, h = 140, 768
    s = rect(-20, -10, 82, h + 20, lin("#d89a58", "#b77b40", 0, 0, 1, 0), rx=18, stroke="#8a5428", sw=5)
    for i in range(9):
        y = 40 + i * 86
        s += stroke_path("M6 %g Q24 %g 52 %g" % (y, y + 10, y - 4), "#a86b35", 3, op=0.7)
    for y in (157, 334, 508, 686):
        s += circ(30, 768 - y, 9, "#ffd21f", "#c98a1c", 3)
    return s


def tray():
    w = 130
    return (rect(4, 10, w - 8, w - 14, "#5e3519", rx=22, stroke="none", sw=0, op=0.35) +
            rect(4, 4, w - 8, w - 14, lin("#f0c27a", "#d49a5a"), rx=22, stroke="#a86b35", sw=5) +
            rect(16, 16, w - 32, w - 38, "#f7dcaa", rx=14, stroke="#c98a4b", sw=3))


add("Playarea_Panel-Back-Part.png", 140, 768, "dark wooden back of the tool panel (the groove the trays slide in)", panel_back)
add("Playarea_Panel-Front-part.png", 140, 768, "front post of the wooden tool panel on the left edge with yellow knobs; transparent on the right", panel_front)
add("Playarea_Object-tray.png", 130, 130, "light wooden tray that slides out of the panel carrying a tool", tray)


def ring():
    return (circ(50, 50, 44, radstops([(0, "#fff6a0", 0), (0.7, "#fff6a0", 0.0), (0.82, "#ffe14d", 0.9), (0.92, "#ffb52e", 0.6), (1, "#ffb52e", 0)]), "none", 0) +
            circ(50, 50, 36, "none", "#ffffff", 4, op=0.9))


add("Indication.png", 100, 100, "soft glowing yellow ring that marks where to drop", ring)
add("hint-indication.png", 400, 400, "soft glowing yellow dot that marks where to tap (shown at a tenth of its size)",
    lambda: circ(200, 200, 190, radstops([(0, "#ffffff", 1), (0.35, "#fff27a", 0.95), (0.7, "#ffb52e", 0.5), (1, "#ffb52e", 0)]), "none", 0))
add("Lumidex Hand.png", 90, 110, "cartoon hand pointing up: the pulling hint", lambda: fit(I.hand(), 90, 110, 3))
add("Indication_Hand.png", 90, 110, "cartoon hand pointing up: the gesture hint", lambda: fit(I.hand(), 90, 110, 3))

# ====================================================================== particles


def leaf(color, vein):
    def draw():
        return g(path("M20 2 Q38 14 20 38 Q2 14 20 2 Z", color, shade(color), 2) +
                 line(20, 6, 20, 34, vein, 1.5) + line(20, 18, 27, 13, vein, 1.2) + line(20, 25, 13, 20, vein, 1.2),
                 "rotate(25 20 20)")
    return draw


add("leaf-particle.png", 40, 40, "a small bright green leaf", leaf("#5fcf3f", "#e9ffd0"))
add("leaf-particle2.png", 40, 40, "a small orange-yellow leaf", leaf("#ffb52e", "#fff2c0"))
add("particle_star.png", 32, 32, "a soft white star with a glow",
    lambda: circ(16, 16, 15, radstops([(0, "#ffffff", 0.9), (1, "#ffffff", 0)]), "none", 0) +
    star(16, 16, 13, 5, "#ffffff", stroke="none", sw=0))
add("particle_drop.png", 24, 24, "a soft blue water drop",
    lambda: path("M12 2 Q20 13 19 16 A7 7 0 0 1 5 16 Q4 13 12 2 Z", rad("#d8f1ff", "#3f9fe8", cx=0.4, cy=0.6), "#2f7fc8", 1.5) +
    shine(9.5, 14, 1.8, 3, 0.8))

# ====================================================================== level buttons

LEVEL_COLOURS = ["#ff6b6b", "#ffa94d", "#ffd43b", "#69db7c", "#38d9a9", "#4dabf7", "#748ffc",
                 "#b197fc", "#f783ac", "#63e6be"]


def level_icon(level):
    if level == 1:
        return g(place(I.bottle(60, 150, cut=110, part="top", balloon=True), 0, 0, 70, 120, 180) +
                 place(I.bowl(160, 90, 0.6), -40, 70, 150, 80))
    if level == 2:
        s = place(I.bottle(60, 150, cut=80, part="top"), 0, 0, 60, 120, -70)
        for i in range(7):
            s += circ(70 + i * 14, 60 + math.sin(i) * 12, 10, "#ffffff", "#b58cf0", 2, op=0.9)
        return s
    if level == 3:
        return place(I.compass(), 0, 0, 140, 140)
    if level == 4:
        return place(I.magnet(), 0, 0, 90, 90) + place(I.clip_thread(), 90, 40, 40, 90)
    if level == 5:
        return (place(I.bottle(60, 150, cap="#2fae4e"), 30, 40, 60, 110) +
                path("M60 40 Q30 0 10 30 M60 40 Q90 0 110 30", "none", I.WATER, 5))
    if level == 6:
        return place(I.bowl(160, 90, 0.6), 0, 40, 140, 90) + place(I.clay_boat(), 30, 30, 80, 40)
    if level == 7:
        return place(I.bottle(60, 150, water=0.6), 30, 0, 60, 120, 180) + place(I.mesh(), 30, 100, 70, 30)
    if level == 8:
        return (place(I.jar(100, 120, 0.5), 20, 40, 90, 100) + place(I.pasta(120, 40, 1), 40, -10, 60, 60, -80) +
                path("M70 10 Q60 -10 70 -30 Q82 -10 70 10 Z", "#ff8a1f", "#e0462f", 2))
    if level == 9:
        return place(I.pinwheel(140, 0), 0, 0, 140, 140)
    return place(I.bottle(60, 150, water=0.8, cap="#3fa7ff"), 30, 0, 80, 140) + place(I.dropper(30, 130, water=0.4), 55, 40, 30, 70)


def level_button(level):
    def draw():
        w, h = 360, 300
        col = LEVEL_COLOURS[level - 1]
        s = rect(10, 20, w - 20, h - 28, shade(col, 0.6), rx=40, stroke="none", sw=0)
        s += rect(10, 10, w - 20, h - 28, lin(tint(col, 0.35), col), rx=40, stroke=shade(col, 0.7), sw=6)
        s += rect(28, 28, w - 56, h - 64, "#ffffff", rx=28, stroke="none", sw=0, op=0.35)
        s += g(level_icon(level), "translate(170 70) scale(1.05)")
        s += circ(100, 128, 70, "#ffffff", shade(col, 0.7), 6)
        s += text(100, 128 + 30, str(level), 86, shade(col, 0.55), family=FONT)
        for i in range(3):
            s += star(60 + i * 40, 236, 14, 6, "#ffd21f", sw=2)
        return s
    return draw


for lv in range(1, 11):
    add("Leve_%d.png" % lv, 360, 300, "level %d button: coloured card with a big %d and a small picture of the experiment" % (lv, lv), level_button(lv))

# Each experiment's pictures, drawn to agree with its moves.
add_exp1(add, add_obj, add_ws, tray_icon, fit)
add_equipment(add, fit)
add_exp12(add, add_obj, add_ws, tray_icon, fit)
add_exp3(add, add_obj, add_ws, tray_icon, fit)
add_exp5(add, add_obj, add_ws, tray_icon, fit)
add_exp6(add, add_obj, tray_icon)
add_exp7(add, add_obj, add_ws, tray_icon, fit)
add_exp8(add, add_obj, add_ws, tray_icon, fit)
add_exp9(add, add_obj, add_ws, tray_icon, fit)
add_exp10(add, add_obj, add_ws, tray_icon, fit)
add_exp11(add, add_obj, add_ws, tray_icon, fit)
