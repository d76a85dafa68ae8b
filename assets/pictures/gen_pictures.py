#!/usr/bin/env python3
"""Draws every picture of the game as SVG and renders it to PNG.

    gen_pictures.py --out DIR [--work DIR] [--rsvg PATH] [--jobs N]
    gen_pictures.py --manifest FILE      (writes the picture manifest)
    gen_pictures.py --list               (prints the file names)

Only pictures whose SVG text changed (or whose PNG is missing or older) are
rendered again, in parallel. Every PNG is written as 8-bit RGBA at exactly
the size in the catalogue: rsvg-convert writes plain RGB when nothing in a
picture is transparent, and the game fades such pictures too.
"""

import argparse
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.dont_write_bytecode = True  # keep the source folder clean

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svgkit  # noqa: E402
from catalogue import CATALOGUE  # noqa: E402


def _png_chunks(data):
    pos = 8
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + n]
        pos += 12 + n


def _chunk(kind, payload):
    return (struct.pack(">I", len(payload)) + kind + payload +
            struct.pack(">I", zlib.crc32(kind + payload) & 0xffffffff))


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray(height * stride)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


def ensure_rgba(path):
    """Rewrites an 8-bit RGB PNG as RGBA (fully opaque alpha)."""
    with open(path, "rb") as f:
        data = f.read()
    chunks = list(_png_chunks(data))
    ihdr = chunks[0][1]
    width, height, depth, ctype = struct.unpack(">IIBB", ihdr[:10])
    if ctype == 6:
        return
    if ctype != 2 or depth != 8:
        raise RuntimeError("%s: unexpected PNG colour type %d depth %d" % (path, ctype, depth))
    raw = zlib.decompress(b"".join(p for k, p in chunks if k == b"IDAT"))
    rgb = _unfilter(raw, width, height, 3)
    rows = bytearray()
    alpha = b"\xff" * width
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        rgba = bytearray(width * 4)
        rgba[0::4] = row[0::3]
        rgba[1::4] = row[1::3]
        rgba[2::4] = row[2::3]
        rgba[3::4] = alpha
        rows += b"\x00" + rgba
    out = (b"\x89PNG\r\n\x1a\n" +
           _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           _chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + _chunk(b"IEND", b""))
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    w, h, depth, ctype = struct.unpack(">IIBB", head[16:26])
    return w, h, depth, ctype


def render(job):
    rsvg, svg_path, png_path, w, h = job
    tmp = png_path + ".part.png"
    res = subprocess.run([rsvg, "-w", str(w), "-h", str(h), "-f", "png", "-o", tmp, svg_path],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if res.returncode != 0:
        return "%s: rsvg-convert failed: %s" % (os.path.basename(png_path),
                                                res.stderr.decode(errors="replace").strip())
    ensure_rgba(tmp)
    got = png_size(tmp)
    if got[:2] != (w, h) or got[3] != 6:
        return "%s: rendered as %dx%d type %d, wanted %dx%d RGBA" % (
            os.path.basename(png_path), got[0], got[1], got[3], w, h)
    os.replace(tmp, png_path)
    return None


def build_svgs():
    """Yields (name, w, h, what, svg text) for every picture."""
    seen = set()
    for name, w, h, what, draw in CATALOGUE:
        if name in seen:
            raise SystemExit("picture listed twice: %s" % name)
        seen.add(name)
        svgkit.reset()
        yield name, w, h, what, svgkit.doc(w, h, draw())


def manifest_text():
    lines = []
    for name, w, h, what, _ in CATALOGUE:
        lines.append("%s\t%d x %d\t%s" % (name, w, h, what))
    return "\n".join(sorted(lines, key=lambda s: s.lower())) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="folder of the rendered pictures")
    ap.add_argument("--work", help="folder for the SVG sources (default: OUT/../pictures_svg)")
    ap.add_argument("--rsvg", default=shutil.which("rsvg-convert"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--manifest", help="write the manifest to this file and stop")
    ap.add_argument("--check-manifest", help="fail when this manifest is out of date")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--only", nargs="*", help="render only these names")
    args = ap.parse_args()

    if args.list:
        for name, w, h, _, _ in CATALOGUE:
            print("%s\t%dx%d" % (name, w, h))
        return 0
    if args.manifest:
        with open(args.manifest, "w", encoding="utf-8") as f:
            f.write(manifest_text())
        return 0
    if args.check_manifest:
        with open(args.check_manifest, encoding="utf-8") as f:
            if f.read() != manifest_text():
                print("pictures: %s is out of date; run gen_pictures.py --manifest %s"
                      % (args.check_manifest, args.check_manifest), file=sys.stderr)
                return 1
    if not args.out:
        ap.error("--out is required")
    if not args.rsvg or not os.path.exists(args.rsvg):
        print("pictures: rsvg-convert not found; install the Debian package librsvg2-bin "
              "(scripts/setup does)", file=sys.stderr)
        return 1

    work = args.work or os.path.join(os.path.dirname(os.path.abspath(args.out)), "pictures_svg")
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(work, exist_ok=True)

    jobs = []
    for name, w, h, _, svg in build_svgs():
        if args.only and name not in args.only:
            continue
        svg_path = os.path.join(work, name[:-4] + ".svg")
        png_path = os.path.join(args.out, name)
        old = None
        if os.path.exists(svg_path):
            with open(svg_path, encoding="utf-8") as f:
                old = f.read()
        if old != svg:
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(svg)
        stale = (not os.path.exists(png_path) or
                 os.path.getmtime(png_path) < os.path.getmtime(svg_path))
        if stale:
            jobs.append((args.rsvg, svg_path, png_path, w, h))

    if not jobs:
        return 0
    print("pictures: rendering %d of %d" % (len(jobs), len(CATALOGUE)))
    # The big opaque backgrounds take longest (their RGB to RGBA pass); start them first.
    jobs.sort(key=lambda j: -j[3] * j[4])
    errors = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for err in pool.map(render, jobs):
            if err:
                errors.append(err)
    for e in errors:
        print("pictures: " + e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
