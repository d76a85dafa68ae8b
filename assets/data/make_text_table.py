#!/usr/bin/env python3
"""Writes the text table "MultiLanguage.plist" from texts.tsv.

    make_text_table.py TEXTS_TSV OUT_PLIST

Each key maps to an array with one string per language index; index 10 is
English. The game only ever reads index 10, and no translations are written
yet, so every slot holds the English text: whatever index a reader picks, it
gets a real sentence rather than an empty one.
"""
import os
import sys
from xml.sax.saxutils import escape

LANGUAGES = 11   # indexes 0..10; 10 is English
EXPERIMENTS = (1, 3, 5, 6, 7, 8, 9, 10, 11, 12)


def load(path):
    texts = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, sep, text = line.partition("\t")
            if not sep or not text.strip():
                sys.exit("%s:%d: expected key<TAB>text" % (path, number))
            if key in texts:
                sys.exit("%s:%d: %r given twice" % (path, number, key))
            texts[key] = text.strip()
    return texts


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    texts = load(argv[1])
    wanted = ["View%d" % n for n in EXPERIMENTS] + ["Conclusion - %d" % n for n in EXPERIMENTS]
    missing = [k for k in wanted if k not in texts]
    if missing:
        sys.exit("%s: no text for %s" % (argv[1], ", ".join(missing)))

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key in wanted + sorted(k for k in texts if k not in wanted):
        lines.append("\t<key>%s</key>" % escape(key))
        lines.append("\t<array>")
        for _ in range(LANGUAGES):
            lines.append("\t\t<string>%s</string>" % escape(texts[key]))
        lines.append("\t</array>")
    lines += ["</dict>", "</plist>", ""]

    tmp = argv[2] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(tmp, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
