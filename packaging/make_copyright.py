#!/usr/bin/env python3
# The package's copyright file in Debian's machine-readable format: ours
# (copyright.in), with a Files paragraph for each bundled font whose
# copyright and licence come from the font package's own copyright file.
#   make_copyright.py HEADER OUT FILE|PACKAGE|LICENCE ...
import os
import re
import sys


def paragraphs(text):
    return [p for p in re.split(r"\n[ \t]*\n", text) if p.strip()]


def field(paragraph, name):
    """The value of a field with its continuation lines, or None."""
    m = re.search(r"^" + name + r":[ \t]*(.*(?:\n[ \t].*)*)", paragraph, re.M | re.I)
    return m.group(1) if m else None


def continuation(lines):
    """Lines as a field's continuation: one blank each, an empty line a dot."""
    out = []
    for line in lines:
        line = line.strip()
        out.append(" " + (line if line else "."))
    while out and out[-1] == " .":
        out.pop()
    while out and out[0] == " .":
        out.pop(0)
    return out


def from_machine_readable(text, licence):
    """Copyright and licence text of the paragraph that covers the fonts."""
    for p in paragraphs(text):
        files = field(p, "Files")
        lic = field(p, "License")
        if files is None or lic is None or files.split()[0] != "*":
            continue
        name, _, body = lic.partition("\n")
        if name.strip() != licence:
            sys.exit(f"make_copyright: the font package says {name.strip()!r}, we say {licence!r}")
        return field(p, "Copyright").split("\n"), body.split("\n")
    sys.exit("make_copyright: no 'Files: *' paragraph in a machine-readable copyright file")


def from_prose(text):
    """Older prose files: a Copyright: line (and the ones indented under it)
    and the indented block after License:."""
    lines = text.split("\n")
    copyright, body = [], []
    for i, line in enumerate(lines):
        if line.startswith("Copyright:"):
            copyright.append(line[len("Copyright:"):])
            for more in lines[i + 1:]:
                if not more.strip() or not more[0].isspace():
                    break
                copyright.append(more)
        if line.startswith("License:"):
            body = lines[i + 1:]
            break
    if not copyright or not body:
        sys.exit("make_copyright: no Copyright: or License: in a prose copyright file")
    return copyright, body


def font_paragraph(font, package, licence):
    source = f"/usr/share/doc/{package}/copyright"
    head = [f"Files: */bright-beaker-playroom/assets/fonts/{font}"]
    if not os.path.exists(source):
        # Trimmed systems drop the documentation folder: say where it lives.
        return "\n".join(head + [f"Copyright: see {source} of {package}", f"License: {licence}",
                                 f" The terms are those of the Debian package {package}", f" ({source})."])
    text = open(source, encoding="utf-8").read()
    if text.startswith("Format:"):
        copyright, body = from_machine_readable(text, licence)
    else:
        copyright, body = from_prose(text)
    copyright = [c.strip() for c in copyright if c.strip()]
    return "\n".join(head + ["Copyright: " + copyright[0]] + [" " + c for c in copyright[1:]] +
                     [f"License: {licence}"] + continuation(body) +
                     [f"Comment: An unchanged copy from the Debian package {package}."])


def main():
    header, out, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    parts = [font_paragraph(*entry.split("|")) for entry in fonts]
    text = open(header, encoding="utf-8").read().replace("@FONTS@", "\n\n".join(parts))
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


main()
