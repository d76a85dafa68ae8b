"""Reads the game's tables of texts in every language (texts.tsv, clips.tsv):
a header row naming the key column and then one column per language code,
then one row a text, cells separated by one tab; '#' lines are comments.

Standard library only, imported by the text table, the narration and the
font builds so they all read a cell the same way.
"""
import sys

# Codes by the game's language index: 0 Chinese (Simplified) .. 9 Hindi, 10 English.
CODES = ("zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en")
ENGLISH = 10


def load(path):
    """{key: {code: text}} in file order; empty cells are left out."""
    rows, header = {}, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = [c.strip() for c in line.split("\t")]
            if header is None:
                header = cells
                unknown = [c for c in header[1:] if c not in CODES]
                if unknown or "en" not in header:
                    sys.exit("%s:%d: header wants a key column, then language codes with en among them "
                             "(unknown: %s)" % (path, number, ", ".join(unknown) or "none"))
                continue
            if len(cells) > len(header):
                sys.exit("%s:%d: %d cells, the header names %d" % (path, number, len(cells), len(header)))
            key = cells[0]
            if key in rows:
                sys.exit("%s:%d: %r given twice" % (path, number, key))
            texts = {code: text for code, text in zip(header[1:], cells[1:]) if text}
            if "en" not in texts:
                sys.exit("%s:%d: %r has no English text" % (path, number, key))
            rows[key] = texts
    if header is None:
        sys.exit("%s: no header row" % path)
    return rows


def english(path):
    """{key: English text}."""
    return {key: texts["en"] for key, texts in load(path).items()}
