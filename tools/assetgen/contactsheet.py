#!/usr/bin/python3
"""Writes one PNG of all 41 embedded pictures, in record order, each labelled with its record
number, name and side, so a person can look at them together.

    /usr/bin/python3 tools/assetgen/contactsheet.py [OUT.png] [--thumb PIXELS] [--records 0 5 ...]

Reads the files that assets/manifest.txt lists (the pictures as they are built in).
"""
import os
import sys

from PIL import Image, ImageDraw

from common import ROOT, SANS_B, font

COLUMNS = 7


def manifest_pictures():
    """(name, path) of every RCDATA line, in load order."""
    out = []
    with open(os.path.join(ROOT, "assets", "manifest.txt")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and not parts[0].startswith("#") and parts[1] == "RCDATA":
                out.append((parts[0], os.path.join(ROOT, "assets", parts[2])))
    return out


def record_of(load_index):
    """Texture bank record filled by the image at this load position (0-based)."""
    if load_index < 27:
        return load_index
    if load_index < 33:
        return load_index - 27 + 35
    return load_index - 33 + 27


def main():
    args = [a for a in sys.argv[1:]]
    thumb = 220
    records = None
    if "--thumb" in args:
        i = args.index("--thumb")
        thumb = int(args[i + 1])
        del args[i:i + 2]
    if "--records" in args:
        i = args.index("--records")
        records = [int(a) for a in args[i + 1:]]
        del args[i:]
    out = args[0] if args else "contactsheet.png"
    pics = manifest_pictures()
    by_record = sorted((record_of(i), name, path) for i, (name, path) in enumerate(pics))
    if records is not None:
        by_record = [e for e in by_record if e[0] in records]
    rows = (len(by_record) + COLUMNS - 1) // COLUMNS
    label_h = 18
    pad = 6
    sheet = Image.new("RGB", (COLUMNS * (thumb + pad) + pad, rows * (thumb + label_h + pad) + pad), (48, 48, 52))
    d = ImageDraw.Draw(sheet)
    f = font(SANS_B, 12)
    for k, (record, name, path) in enumerate(by_record):
        x = pad + (k % COLUMNS) * (thumb + pad)
        y = pad + (k // COLUMNS) * (thumb + label_h + pad)
        img = Image.open(path).convert("RGB")
        side = img.size[0]
        sheet.paste(img.resize((thumb, thumb), Image.LANCZOS), (x, y + label_h))
        d.text((x, y + 2), "%d %s (%d)" % (record, name, side), font=f, fill=(255, 255, 255))
    sheet.save(out)
    print("wrote", out, "with", len(by_record), "pictures")


if __name__ == "__main__":
    main()
