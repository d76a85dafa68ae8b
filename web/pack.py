#!/usr/bin/env python3
"""Packs the built assets into the page's packages.

    pack.py --assets build/assets --sources Classes --page build-web/page

Each package is one file of the distinct contents it holds, end to end,
named after its contents' hash so a browser or the service worker never
mixes two builds. `packages.json` says which names each package holds and at
what offset; a name whose contents another name already has is stored once.

Which package a file goes to comes from where the game's code names it:
  splash       the splash picture, shown by the page while the rest comes;
  fonts        the fonts the launch checks: fetched with the program;
  shell        the main screen, warning and level list, the settings panel
               and the text table: fetched while the splash shows;
  ExperimentN  what only experiment N names (its equipment pictures and its
               instruction and conclusion speech included);
  kit          what two or more experiments name, and whatever the code does
               not name literally: fetched with the first level chosen.
A level asks for ExperimentN, which needs kit. A language's own clips can be
a package of their own in the same table.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

# Files whose names an experiment's number is put into (its first %d).
PER_PHASE_SOURCES = ("EquipmentScreen.cpp", "ConclusionScreen.cpp", "LevelTable.h", "LevelTable.cpp")
SHELL = "shell"
KIT = "kit"
# Fetched in idle time in this order: the levels as the level list has them.
ORDER = ["splash", "fonts", SHELL, KIT] + ["Experiment%d" % n for n in (1, 3, 5, 6, 7, 8, 9, 10, 11, 12)]


def source_package(path):
    base = os.path.basename(path)
    m = re.match(r"Experiment(\d+)\.(cpp|h)$", base)
    if m:
        return "Experiment" + m.group(1)
    if os.path.basename(os.path.dirname(path)) == "kit" or base in PER_PHASE_SOURCES:
        return KIT
    return SHELL


def printf_regex(text):
    """A printf pattern of the game's ("Phase%d_Equip_%d.png", "Exp7_Fountaion_0%d.png") as a regex."""
    out, at = "", 0
    for m in re.finditer(r"%0?\d*d", text):
        out += re.escape(text[at:m.start()]) + r"(\d+)"
        at = m.end()
    return re.compile(out + re.escape(text[at:]) + "$")


def users(assets, sources):
    """Asset name -> the set of packages whose code names it."""
    literal = re.compile(r'"((?:[^"\\]|\\.)*\.(?:png|mp3|plist|ttf))"')
    found = {name: set() for name in assets}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        package = source_package(path)
        per_phase = os.path.basename(path) in PER_PHASE_SOURCES
        for m in literal.finditer(text):
            name = m.group(1)
            if "%" in name:
                rx = printf_regex(name)
                for asset in assets:
                    hit = rx.match(asset)
                    if hit:
                        found[asset].add("Experiment" + hit.group(1) if per_phase else package)
            elif name in found:
                found[name].add(package)
            elif "fonts/" + name in found:
                found["fonts/" + name].add(package)
    return found


def particle_pictures(asset_dir, name):
    """The picture a particle description draws with."""
    with open(os.path.join(asset_dir, name), encoding="utf-8", errors="replace") as f:
        return re.findall(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", f.read())


def place(asset_dir, sources):
    assets = []
    for root, _, files in os.walk(asset_dir):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), asset_dir).replace(os.sep, "/")
            # The languages' clips and fonts are packages of their own (lang-CODE).
            if rel.startswith(("lang/", "fonts/lang/")):
                continue
            if rel != "MANIFEST.tsv":  # for people, not read by the game
                assets.append(rel)
    assets.sort()
    found = users(assets, sources)
    # The text table: every screen after the splash draws text.
    for name in assets:
        if name == "MultiLanguage.plist":
            found[name].add(SHELL)
    # A name the code puts together at run time ("Exp_5_Bowl_" + k) goes by
    # the experiment its name starts with.
    for name in assets:
        m = re.match(r"(?:E[Xx]p_?|Phase)(\d+)_", name)
        if not found[name] and m:
            found[name].add("Experiment" + m.group(1))
    # A particle's picture goes where its description goes.
    for name in assets:
        if name.endswith(".plist") and name != "MultiLanguage.plist":
            for pic in particle_pictures(asset_dir, name):
                if pic in found:
                    found[pic] |= found[name]
    return assets, found


def choose(packages):
    if SHELL in packages:
        return SHELL
    if len(packages) == 1:
        return next(iter(packages))
    return KIT


def recompress(data, cache_dir):
    """The PNG's smallest lossless form optipng finds, kept by the original's hash."""
    key = hashlib.sha256(data).hexdigest()
    cached = os.path.join(cache_dir, key + ".png")
    if not os.path.exists(cached):
        work = "%s.%d.work.png" % (cached, threading.get_ident())
        with open(work, "wb") as f:
            f.write(data)
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", work], check=True)
        os.replace(work, cached)
    with open(cached, "rb") as f:
        smaller = f.read()
    return smaller if len(smaller) < len(data) else data


def read_assets(asset_dir, assets, cache_dir, jobs):
    def one(name):
        with open(os.path.join(asset_dir, name), "rb") as f:
            data = f.read()
        if name.endswith(".png") and cache_dir:
            data = recompress(data, cache_dir)
        return data
    with ThreadPoolExecutor(jobs) as pool:
        return dict(zip(assets, pool.map(one, assets)))


def build(asset_dir, sources, page_dir, splash, cache_dir=None, jobs=1):
    assets, found = place(asset_dir, sources)
    if cache_dir:
        os.makedirs(cache_dir, exist_ok=True)
    contents = read_assets(asset_dir, assets, cache_dir, jobs)
    # Contents first: a content named by several files is placed by the
    # union of their users, stored once.
    by_digest = {}
    for name in assets:
        data = contents[name]
        digest = hashlib.sha256(data).hexdigest()
        entry = by_digest.setdefault(digest, {"data": data, "names": [], "users": set()})
        entry["names"].append(name)
        entry["users"] |= found[name]
    content = {}
    for digest, entry in by_digest.items():
        package = choose(entry["users"])
        # The first frame's: the splash picture alone, shown by the page as
        # soon as it is in, and the fonts the launch checks.
        if splash in entry["names"]:
            package = "splash"
        elif any(n.startswith("fonts/") for n in entry["names"]):
            package = "fonts"
        content.setdefault(package, []).append(entry)

    out_dir = os.path.join(page_dir, "packages")
    os.makedirs(out_dir, exist_ok=True)
    index = {"packages": {}}
    written = set()
    for package in sorted(content):
        entries = sorted(content[package], key=lambda e: e["names"][0])
        blob = bytearray()
        files = []
        for e in entries:
            offset = len(blob)
            blob += e["data"]
            # The first name holds the bytes; the others are links to it.
            files.append([e["names"][0], offset, len(e["data"])] + e["names"][1:])
        digest = hashlib.sha256(blob).hexdigest()[:16]
        file = f"packages/{package}-{digest}.pack"
        with open(os.path.join(page_dir, file), "wb") as f:
            f.write(blob)
        written.add(os.path.basename(file))
        needs = [KIT, package] if package.startswith("Experiment") else [package]
        index["packages"][package] = {"url": file, "bytes": len(blob), "needs": needs, "files": files,
                                      "order": ORDER.index(package) if package in ORDER else len(ORDER)}
    # Packages of earlier builds go: the folder holds one build.
    for old in os.listdir(out_dir):
        if old not in written:
            os.remove(os.path.join(out_dir, old))
    return index


def icons(page_dir, svg):
    """The home-screen icons from the desktop's icon."""
    os.makedirs(os.path.join(page_dir, "icons"), exist_ok=True)
    for side, name in ((192, "icon-192.png"), (512, "icon-512.png"), (180, "apple-touch-icon.png")):
        subprocess.run(["rsvg-convert", "-w", str(side), "-h", str(side), "-o",
                        os.path.join(page_dir, "icons", name), svg], check=True)


MANIFEST = {
    "name": "Bright Beaker Playroom",
    "short_name": "Bright Beaker",
    "description": "Science experiments for children to play through, step by step.",
    "id": "./",
    "start_url": "./",
    "scope": "./",
    "display": "fullscreen",
    "orientation": "landscape",
    "theme_color": "#2a7f62",
    "background_color": "#000000",
    "icons": [
        {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
    ],
}

# What the service worker keeps at its install: the app shell and the first
# package. The level packages follow as they are fetched.
SHELL_FILES = ["./", "index.html", "index.js", "index.wasm", "lang.js", "loader.js", "page.css", "packages.json",
               "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png", "icons/apple-touch-icon.png"]


def service_worker(page_dir, template, index):
    shell = SHELL_FILES + [index["packages"][n]["url"] for n in ("splash", "fonts", SHELL)]
    digest = hashlib.sha256()
    for f in shell[1:]:
        with open(os.path.join(page_dir, f), "rb") as fh:
            digest.update(hashlib.sha256(fh.read()).digest())
    build_id = digest.hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@bb_build@", build_id).replace("@bb_shell@", json.dumps(shell))
    with open(os.path.join(page_dir, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)
    return build_id


# Served compressed where the client takes it: the text and the program.
# Pictures and sounds are compressed already.
COMPRESSED = (".html", ".js", ".wasm", ".json", ".css", ".webmanifest", ".pack")


def precompress(page_dir, jobs):
    def one(path):
        with open(path, "rb") as f:
            data = f.read()
        for ext, cmd in ((".br", ["brotli", "-c", "-q", "11", path]), (".gz", ["gzip", "-9", "-n", "-c", path])):
            out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
            # Worth it only when it saves something real.
            if len(out) < len(data) * 0.95:
                with open(path + ext, "wb") as f:
                    f.write(out)
            elif os.path.exists(path + ext):
                os.remove(path + ext)
    paths = []
    for root, _, files in os.walk(page_dir):
        paths += [os.path.join(root, f) for f in files if f.endswith(COMPRESSED)]
    with ThreadPoolExecutor(jobs) as pool:
        list(pool.map(one, paths))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--sources", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--splash", default="Splash_ipad_landscape@Normal.png")
    ap.add_argument("--cache", help="folder keeping recompressed pictures between builds")
    ap.add_argument("--icon", help="the desktop's SVG icon")
    ap.add_argument("--worker", help="the service worker's template")
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args()
    for tool in ["optipng"] * bool(args.cache) + ["brotli", "gzip"] * bool(args.worker):
        if not shutil.which(tool):
            sys.exit(f"pack.py: {tool} not found (scripts/setup installs it)")
    sources = []
    for root, _, files in os.walk(args.sources):
        sources += [os.path.join(root, f) for f in files if f.endswith((".cpp", ".h"))]
    index = build(args.assets, sorted(sources), args.page, args.splash, args.cache, args.jobs)
    wasm = os.path.join(args.page, "index.wasm")
    index["wasm"] = os.path.getsize(wasm) if os.path.exists(wasm) else 0
    with open(os.path.join(args.page, "packages.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, separators=(",", ":"))
    if args.icon:
        icons(args.page, args.icon)
        with open(os.path.join(args.page, "manifest.webmanifest"), "w", encoding="utf-8") as f:
            json.dump(MANIFEST, f, indent=1)
    if args.worker:
        service_worker(args.page, args.worker, index)
        precompress(args.page, args.jobs)
    for name, p in sorted(index["packages"].items()):
        print(f"{name}\t{p['bytes']}\t{len(p['files'])}")


if __name__ == "__main__":
    sys.exit(main())
