"""Small SVG drawing kit for the game's flat, friendly pictures.

Every shape gets a soft outline in a darker shade of its own fill, so the
pictures read well on any background without hard black lines. Gradient ids
are numbered per picture (reset() at the start of each), which keeps the SVG
text stable and lets the build skip pictures whose drawing did not change.
"""

import math

_defs = []
_ids = [0]


def reset():
    _defs.clear()
    _ids[0] = 0


def _nid(prefix):
    _ids[0] += 1
    return "%s%d" % (prefix, _ids[0])


def doc(w, h, body):
    defs = "<defs>%s</defs>" % "".join(_defs) if _defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">%s%s</svg>\n' % (w, h, w, h, defs, body))


# ---------------------------------------------------------------- colours

def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def shade(c, f=0.65):
    r, g, b = _rgb(c)
    return _hex(r * f, g * f, b * f)


def tint(c, f=0.5):
    r, g, b = _rgb(c)
    return _hex(r + (255 - r) * f, g + (255 - g) * f, b + (255 - b) * f)


def mix(a, b, t):
    ra, ga, ba = _rgb(a)
    rb, gb, bb = _rgb(b)
    return _hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


# ---------------------------------------------------------------- paints

def lin(c1, c2, x1=0, y1=0, x2=0, y2=1, o1=1.0, o2=1.0):
    gid = _nid("g")
    _defs.append('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">'
                 '<stop offset="0" stop-color="%s" stop-opacity="%g"/>'
                 '<stop offset="1" stop-color="%s" stop-opacity="%g"/></linearGradient>'
                 % (gid, x1, y1, x2, y2, c1, o1, c2, o2))
    return "url(#%s)" % gid


def rad(c1, c2, o1=1.0, o2=1.0, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    gid = _nid("r")
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    _defs.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g" fx="%g" fy="%g">'
                 '<stop offset="0" stop-color="%s" stop-opacity="%g"/>'
                 '<stop offset="1" stop-color="%s" stop-opacity="%g"/></radialGradient>'
                 % (gid, cx, cy, r, fx, fy, c1, o1, c2, o2))
    return "url(#%s)" % gid


def radstops(stops, cx=0.5, cy=0.5, r=0.5):
    """Radial gradient from (offset, colour, opacity) stops."""
    gid = _nid("r")
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % t for t in stops)
    _defs.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g">%s</radialGradient>'
                 % (gid, cx, cy, r, s))
    return "url(#%s)" % gid


def blur(sd):
    fid = _nid("f")
    _defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                 '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, sd))
    return "url(#%s)" % fid


def clip(body):
    cid = _nid("c")
    _defs.append('<clipPath id="%s">%s</clipPath>' % (cid, body))
    return "url(#%s)" % cid


# ---------------------------------------------------------------- shapes

def _style(fill, stroke, sw, op, extra):
    s = ' fill="%s"' % fill
    if stroke is None and fill.startswith("#"):
        stroke = shade(fill)
    if stroke and stroke != "none" and sw:
        s += ' stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"' % (stroke, sw)
    if op != 1:
        s += ' opacity="%g"' % op
    return s + extra


def path(d, fill, stroke=None, sw=3, op=1, extra=""):
    return '<path d="%s"%s/>' % (d, _style(fill, stroke, sw, op, extra))


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=3, op=1, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g"%s/>' % (
        x, y, w, h, rx, _style(fill, stroke, sw, op, extra))


def ell(cx, cy, rx, ry, fill, stroke=None, sw=3, op=1, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g"%s/>' % (
        cx, cy, rx, ry, _style(fill, stroke, sw, op, extra))


def circ(cx, cy, r, fill, stroke=None, sw=3, op=1, extra=""):
    return ell(cx, cy, r, r, fill, stroke, sw, op, extra)


def line(x1, y1, x2, y2, color, sw=3, op=1, dash=None):
    d = ' stroke-dasharray="%s"' % dash if dash else ""
    o = ' opacity="%g"' % op if op != 1 else ""
    return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round"%s%s/>' % (x1, y1, x2, y2, color, sw, d, o))


def stroke_path(d, color, sw=3, op=1, dash=None):
    dd = ' stroke-dasharray="%s"' % dash if dash else ""
    o = ' opacity="%g"' % op if op != 1 else ""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"%s%s/>' % (d, color, sw, dd, o))


def poly(points, fill, stroke=None, sw=3, op=1, closed=True):
    d = "M" + " L".join("%g %g" % p for p in points) + (" Z" if closed else "")
    return path(d, fill, stroke, sw, op)


def g(body, transform=None, op=1, extra=""):
    t = ' transform="%s"' % transform if transform else ""
    o = ' opacity="%g"' % op if op != 1 else ""
    return "<g%s%s%s>%s</g>" % (t, o, extra, body)


def text(x, y, s, size, fill, weight="bold", family="Liberation Sans", anchor="middle",
         stroke=None, sw=0, extra=""):
    st = ""
    if stroke:
        st = (' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"'
              % (stroke, sw))
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return ('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" '
            'text-anchor="%s" fill="%s"%s%s>%s</text>' % (x, y, family, size, weight, anchor,
                                                       fill, st, extra, s))


def shine(cx, cy, rx, ry, op=0.45, rot=0):
    """A soft white highlight that makes a flat shape look round and glossy."""
    t = ' transform="rotate(%g %g %g)"' % (rot, cx, cy) if rot else ""
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" opacity="%g"%s/>' % (
        cx, cy, rx, ry, op, t)


def shadow(cx, cy, rx, ry, op=0.22):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#3a2a1a" opacity="%g"/>' % (
        cx, cy, rx, ry, op)


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r1, r2, fill, n=5, stroke=None, sw=2, op=1, rot=-90):
    return poly(star_points(cx, cy, r1, r2, n, rot), fill, stroke, sw, op)


# ---------------------------------------------------------------- placing

class Icon:
    """A drawing in its own coordinates (0..w, 0..h)."""

    def __init__(self, w, h, body):
        self.w, self.h, self.body = w, h, body


def place(icon, x, y, w, h, rot=0, flip=False, op=1):
    """Fits an icon into the box (x, y, w, h), centred, keeping its aspect."""
    s = min(w / icon.w, h / icon.h)
    cx, cy = x + w / 2.0, y + h / 2.0
    t = "translate(%g %g)" % (cx, cy)
    if rot:
        t += " rotate(%g)" % rot
    t += " scale(%g %g)" % (-s if flip else s, s)
    t += " translate(%g %g)" % (-icon.w / 2.0, -icon.h / 2.0)
    return g(icon.body, t, op)


def glow_behind(w, h, color="#fff27a", op=0.9):
    """The soft halo a picked-up tool gets, filling its own picture box."""
    f = radstops([(0, color, op), (0.55, color, op * 0.55), (1, color, 0)])
    return rect(0, 0, w, h, f, stroke="none", sw=0)
