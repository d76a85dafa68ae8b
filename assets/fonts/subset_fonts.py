#!/usr/bin/env python3
"""Writes the fonts of the languages whose letters the game's own two fonts
lack, each cut down to the characters its texts use, into OUT_DIR/fonts/lang/.

    subset_fonts.py TEXTS_TSV OUT_DIR NAME=CODE:FONT[#INDEX][:sans|serif]...

NAME is the file written ("zh.otf"), CODE the language column of
TEXTS_TSV whose characters it carries, FONT the Debian font file it is cut
from (INDEX: the face in a collection). Printable ASCII is always kept, for
digits and punctuation. A character of the texts the font cannot draw fails
the build, naming it: a child must never see an empty box for a letter.
The layout tables are kept whole, so Arabic and Devanagari shape as in the
full font.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
import texttable  # noqa: E402

ASCII = set(chr(c) for c in range(0x20, 0x7F))


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    texts = texttable.load(argv[1])
    out_dir = os.path.join(argv[2], "fonts", "lang")
    os.makedirs(out_dir, exist_ok=True)
    for spec in argv[3:]:
        name, _, rest = spec.partition("=")
        code, _, source = rest.partition(":")
        source, _, index = source.partition("#")
        used = set()
        for row in texts.values():
            used.update(row.get(code, ""))
        used.discard("\n")
        font = TTFont(source, fontNumber=int(index or 0), lazy=True)
        cmap = font.getBestCmap()
        missing = sorted(c for c in used if ord(c) not in cmap and not c.isspace())
        if missing:
            sys.exit("%s: %s cannot draw %s used by the %s texts of %s"
                     % (name, source, " ".join("U+%04X %s" % (ord(c), c) for c in missing), code, argv[1]))
        wanted = sorted(ord(c) for c in (used | ASCII) if ord(c) in cmap)
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.font_number = int(index or 0)
        options.hinting = False
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=wanted)
        subsetter.subset(font)
        out = os.path.join(out_dir, name)
        subset.save_font(font, out + ".tmp", options)
        os.replace(out + ".tmp", out)
        print("fonts: %s, %d characters of %s, %d bytes" % (name, len(wanted), os.path.basename(source),
                                                          os.path.getsize(out)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
