#!/usr/bin/python3
"""Writes the program's icon: assets/icon/tidal-hum.ico (one 32 x 32 image of 16 colours with
a transparency mask) and assets/icon/tidal-hum.png (the same pixels), a yellow smiley with
large eyes and a black outline on a transparent background.

    /usr/bin/python3 tools/assetgen/icon.py

The .ico is written by hand (ICONDIR, one ICONDIRENTRY, a 4-bit BMP with its AND mask), the
classic form that every icon reader takes.
"""
import os
import struct

import numpy as np
from PIL import Image, ImageDraw

from common import ROOT

OUT = os.path.join(ROOT, "assets", "icon")
SIDE = 32
SCALE = 16

PALETTE = [
    (0, 0, 0), (60, 46, 0), (120, 92, 0), (180, 138, 0),
    (226, 160, 0), (255, 196, 0), (255, 216, 40), (255, 232, 110),
    (255, 246, 190), (255, 255, 255), (90, 90, 90), (170, 170, 170),
    (140, 60, 0), (200, 100, 0), (40, 40, 40), (128, 128, 128),
]


def draw_big():
    s = SIDE * SCALE
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    k = SCALE
    d.ellipse([0.5 * k, 0.5 * k, 31.5 * k, 31.5 * k], fill=(0, 0, 0, 255))
    # Yellow face, lighter towards the upper left.
    face = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    y, x = np.mgrid[0:s, 0:s] / s
    dist = np.sqrt((x - 0.38) ** 2 + (y - 0.35) ** 2)
    t = np.clip(dist / 0.6, 0, 1)
    rgb = np.stack([255 - 30 * t, 225 - 65 * t, 90 - 90 * t], axis=-1).clip(0, 255)
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).ellipse([2.6 * k, 2.6 * k, 29.4 * k, 29.4 * k], fill=255)
    face = Image.fromarray(rgb.astype(np.uint8), "RGB").convert("RGBA")
    im.paste(face, (0, 0), mask)
    # Large eyes: tall black ovals with a white glint.
    for ex in (11.2, 20.8):
        d.ellipse([(ex - 3.4) * k, 7.0 * k, (ex + 3.4) * k, 17.0 * k], fill=(0, 0, 0, 255))
        d.ellipse([(ex - 1.9) * k, 8.6 * k, (ex + 0.3) * k, 11.4 * k], fill=(255, 255, 255, 255))
    # Smile.
    d.arc([7.5 * k, 9.5 * k, 24.5 * k, 26.5 * k], 25, 155, fill=(0, 0, 0, 255), width=int(2.2 * k))
    return im


def quantise(big):
    small = big.resize((SIDE, SIDE), Image.LANCZOS)
    a = np.asarray(small, dtype=np.float64)
    rgb, alpha = a[..., :3], a[..., 3]
    pal = np.array(PALETTE, dtype=np.float64)
    # Colour of the anti-aliased rim: the edge is black, so premultiplied colour over black.
    dist = ((rgb[:, :, None, :] - pal[None, None, :, :]) ** 2).sum(axis=-1)
    index = dist.argmin(axis=-1)
    opaque = alpha >= 100
    return index.astype(np.uint8), opaque


def write_ico(path, index, opaque):
    # XOR bitmap: 4 bits per pixel, rows bottom-up, each row 16 bytes (already 4-aligned).
    xor = bytearray()
    for row in range(SIDE - 1, -1, -1):
        for col in range(0, SIDE, 2):
            a = index[row, col] if opaque[row, col] else 0
            b = index[row, col + 1] if opaque[row, col + 1] else 0
            xor.append((int(a) << 4) | int(b))
    # AND mask: 1 bit per pixel, 1 = transparent, rows bottom-up, 4 bytes per row.
    andm = bytearray()
    for row in range(SIDE - 1, -1, -1):
        bits = 0
        for col in range(SIDE):
            bits = (bits << 1) | (0 if opaque[row, col] else 1)
        andm += bits.to_bytes(4, "big")
    header = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE * 2, 1, 4, 0, len(xor) + len(andm), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + bytes(xor) + bytes(andm)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIDE, SIDE, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


def write_png(path, index, opaque):
    img = Image.fromarray(np.where(opaque, index, 16).astype(np.uint8), "P")
    flat = [c for rgb in PALETTE for c in rgb] + [0, 0, 0]
    img.putpalette(flat)
    img.info["transparency"] = 16
    img.save(path, transparency=16, optimize=False)


def main():
    os.makedirs(OUT, exist_ok=True)
    index, opaque = quantise(draw_big())
    write_ico(os.path.join(OUT, "tidal-hum.ico"), index, opaque)
    write_png(os.path.join(OUT, "tidal-hum.png"), index, opaque)
    print("wrote", OUT)


if __name__ == "__main__":
    main()
