#!/usr/bin/env python3
"""Writes the text table "MultiLanguage.plist" from texts.tsv.

    make_text_table.py TEXTS_TSV OUT_PLIST

Each key maps to an array with one string per language index (0 Chinese
(Simplified) .. 9 Hindi, 10 English, the main screen's order). A language
without a text for a key gets an empty string there, and the game shows the
English one.
"""
import os
import sys
from xml.sax.saxutils import escape

import texttable

EXPERIMENTS = (1, 3, 5, 6, 7, 8, 9, 10, 11, 12)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    texts = texttable.load(argv[1])
    wanted = ["View%d" % n for n in EXPERIMENTS] + ["Conclusion - %d" % n for n in EXPERIMENTS]
    missing = [k for k in wanted if k not in texts]
    if missing:
        sys.exit("%s: no text for %s" % (argv[1], ", ".join(missing)))

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key in wanted + [k for k in texts if k not in wanted]:
        lines.append("\t<key>%s</key>" % escape(key))
        lines.append("\t<array>")
        for code in texttable.CODES:
            lines.append("\t\t<string>%s</string>" % escape(texts[key].get(code, "")))
        lines.append("\t</array>")
    lines += ["</dict>", "</plist>", ""]

    tmp = argv[2] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(tmp, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
