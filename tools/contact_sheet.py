#!/usr/bin/env python3
"""Renders a contact sheet of the game's pictures, for looking at them.

    contact_sheet.py ASSET_DIR OUT.png [--manifest FILE] [--match TEXT] [--cell N] [--cols N]

Each picture is shown scaled into a cell on a checkerboard (so transparency
shows), with its name below. Pictures come from the manifest when given,
otherwise from every PNG in ASSET_DIR. Several sheets are written when there
are more pictures than --per-sheet (OUT-2.png, OUT-3.png, ...).
"""

import argparse
import base64
import os
import struct
import subprocess
import sys


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")


def sheet(names, asset_dir, out, cell, cols, rsvg):
    label = 28
    rows = (len(names) + cols - 1) // cols
    W, H = cols * cell, rows * (cell + label)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="%d" height="%d"><defs><pattern id="ck" width="16" height="16" '
             'patternUnits="userSpaceOnUse"><rect width="16" height="16" fill="#d0d0d0"/>'
             '<rect width="8" height="8" fill="#f4f4f4"/><rect x="8" y="8" width="8" height="8" '
             'fill="#f4f4f4"/></pattern></defs><rect width="%d" height="%d" fill="#ffffff"/>'
             % (W, H, W, H)]
    for i, name in enumerate(names):
        x, y = (i % cols) * cell, (i // cols) * (cell + label)
        path = os.path.join(asset_dir, name)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#ck)"/>' % (x + 2, y + 2, cell - 4, cell - 4))
        if os.path.exists(path):
            w, h = png_size(path)
            s = min((cell - 8) / w, (cell - 8) / h, 1.0 if max(w, h) < cell / 3 else 99)
            dw, dh = w * s, h * s
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            parts.append('<image x="%g" y="%g" width="%g" height="%g" xlink:href="data:image/png;base64,%s"/>'
                         % (x + (cell - dw) / 2, y + (cell - dh) / 2, dw, dh, data))
            caption = "%s %dx%d" % (name, w, h)
        else:
            caption = "MISSING " + name
        parts.append('<text x="%d" y="%d" font-family="Liberation Sans" font-size="11" text-anchor="middle" '
                     'fill="#222">%s</text>' % (x + cell / 2, y + cell + 16, esc(caption[:48])))
    parts.append("</svg>")
    svg_path = out[:-4] + ".svg"
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write("".join(parts))
    subprocess.run([rsvg, "-o", out, svg_path], check=True)
    os.remove(svg_path)
    print(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("asset_dir")
    ap.add_argument("out")
    ap.add_argument("--manifest")
    ap.add_argument("--match", default="")
    ap.add_argument("--cell", type=int, default=200)
    ap.add_argument("--cols", type=int, default=8)
    ap.add_argument("--per-sheet", type=int, default=64)
    ap.add_argument("--rsvg", default="rsvg-convert")
    a = ap.parse_args()
    if a.manifest:
        with open(a.manifest, encoding="utf-8") as f:
            names = [l.split("\t")[0] for l in f if l.strip()]
    else:
        names = sorted(n for n in os.listdir(a.asset_dir) if n.endswith(".png"))
    names = [n for n in names if a.match in n]
    if not names:
        print("no pictures", file=sys.stderr)
        return 1
    for k in range(0, len(names), a.per_sheet):
        out = a.out if k == 0 else "%s-%d.png" % (a.out[:-4], k // a.per_sheet + 1)
        sheet(names[k:k + a.per_sheet], a.asset_dir, out, a.cell, a.cols, a.rsvg)
    return 0


if __name__ == "__main__":
    sys.exit(main())
