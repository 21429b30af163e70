#!/usr/bin/python3
"""Draws the demo's 41 pictures and writes them to assets/pictures/ as baseline JFIF streams.

Run with Debian's interpreter (python3-numpy, python3-pil), after music.py (the sound
editor's screenshot shows the real waveform of assets/Tolvane.mp3, decoded with lame):

    /usr/bin/python3 tools/assetgen/pictures.py [--only NAME ...]

Every picture is drawn from fixed seeds, so a run gives the same pixels again. The stream
form is checked byte by byte before a file is written (common.check_stream). The order of
PICTURES below is the texture bank's record order; LOAD_ORDER is the order in which the
streams are stored and loaded (records 0-26, then the letters 35-40, then the icons 27-34).
"""
import math
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import raytrace
from common import (MONO, ROOT, SANS, SANS_B, SERIF_BI, fbm, font, lit, normals, save_jpeg,
                    smoothstep, to_array, to_image, value_noise, warp_sample, worley)

GROUP = "TASOLAKS"
AUTHOR = "MERROW"
ARTIST = "KESTRELYN"          # the artist's handle
EVENT = "NIGHT FORGE NINE"
COMPETITION = "EMBERLINE DEMO COMPETITION"
CODE_TOOL = "TALLOWEDIT"
PAINT_TOOL = "DAUBWORKS"
MODEL_TOOL = "GLOBEWRIGHT"
SOUND_TOOL = "WAVETILLER"


def rng_for(name):
    return np.random.default_rng(sum(ord(c) * (i + 1) for i, c in enumerate(name)))


def col(*rgb):
    return np.array(rgb, dtype=np.float64)


def mix(a, b, t):
    t = np.asarray(t, dtype=np.float64)[..., None]
    return a * (1 - t) + b * t


def supersampled(size, scale, draw_fn, mode="RGB", bg=(0, 0, 0)):
    big = Image.new(mode, (size * scale, size * scale), bg)
    draw_fn(ImageDraw.Draw(big), size * scale, big)
    return big.resize((size, size), Image.LANCZOS)


def text_center(draw, cx, y, text, fnt, fill):
    w = draw.textlength(text, font=fnt)
    draw.text((cx - w / 2, y), text, font=fnt, fill=fill)


def fit_font(draw, text, name, width, start):
    size = start
    while size > 8:
        f = font(name, size)
        if draw.textlength(text, font=f) <= width:
            return f
        size -= 2
    return font(name, size)


# ---------------------------------------------------------------------------------------
# Textures (all tile seamlessly)

def cone_net():
    n = 256
    r = rng_for("ConeNet")
    base = fbm(n, 4, 6, r)
    wx = fbm(n, 4, 3, r) * 30
    wy = fbm(n, 4, 3, r) * 30
    base = warp_sample(base, wx, wy)
    near, _, _ = worley(n, 34, r, k=2)
    f1 = warp_sample(near[0], wx * 0.5, wy * 0.5)
    f2 = warp_sample(near[1], wx * 0.5, wy * 0.5)
    radius = 9 + 6 * value_noise(n, 8, r)
    hole = smoothstep(radius + 1.5, radius - 1.0, f1)
    rim = np.exp(-((f1 - radius - 4) / 4.0) ** 2)
    ridge = np.exp(-((f2 - f1) / 5.0) ** 2)              # sinews between holes
    h = base * 1.2 + rim * 0.9 + ridge * 0.5 - hole * 1.5
    nx, ny, nz = normals(h * 12, 1.0)
    diff, specular = lit(nx, ny, nz, (-0.5, -0.6, 0.65), 24)
    tone = fbm(n, 8, 4, r)
    body = mix(col(0.32, 0.02, 0.06), col(0.55, 0.08, 0.42), smoothstep(0.35, 0.7, tone))
    c = body * (0.25 + 0.9 * diff)[..., None] + col(1.0, 0.55, 0.8) * (specular * 0.8)[..., None]
    ao = smoothstep(radius - 1, radius + 10, f1)
    c *= (0.35 + 0.65 * ao)[..., None]
    c *= (1 - hole)[..., None]
    return to_image(c)


def cube_front():
    n = 256
    r = rng_for("CubeFront")
    h = fbm(n, 2, 4, r, gain=0.45)
    wx = (fbm(n, 2, 3, r) - 0.5) * 90
    wy = (fbm(n, 2, 3, r) - 0.5) * 90
    h = warp_sample(h, wx, wy)
    h = np.sin(h * 9.0) * 0.5 + h * 0.8                  # folds of liquid metal
    nx, ny, nz = normals(h * 60, 1.0)
    # Reflect the view (0, 0, -1) and light it from a dark room with two softboxes.
    rx, ry, rz = 2 * nz * nx, 2 * nz * ny, 2 * nz * nz - 1
    def box(dx, dy, dz, w):
        d = np.array([dx, dy, dz]) / np.linalg.norm([dx, dy, dz])
        return np.clip(rx * d[0] + ry * d[1] + rz * d[2], 0, 1) ** w
    light = box(-0.6, -0.7, 0.4, 30) * 1.6 + box(0.7, 0.3, 0.6, 60) * 1.2 + box(0.1, 0.9, 0.3, 12) * 0.35
    fres = (1 - nz) ** 3
    c = col(0.015, 0.025, 0.07) + col(0.05, 0.09, 0.22) * (0.5 + 0.5 * ry)[..., None]
    c = c + col(0.55, 0.75, 1.0) * light[..., None] + col(0.15, 0.25, 0.6) * fres[..., None]
    c = 1 - np.exp(-c * 1.3)
    return to_image(c)


def cube_main():
    n = 128
    r = rng_for("CubeMain")
    near, idx, pts = worley(n, 22, r, k=2)
    f1, f2 = near[0], near[1]
    edge = f2 - f1
    grain = fbm(n, 8, 4, r)
    wall = smoothstep(3.5, 0.5, edge)
    dome = np.sqrt(np.clip(1 - (f1 / (f1 + edge * 0.5 + 1e-6)) ** 2, 0, 1))
    h = dome * 1.0 - wall * 0.6 + grain * 0.25
    nx, ny, nz = normals(h * 6, 1.0)
    diff, specular = lit(nx, ny, nz, (-0.4, -0.6, 0.7), 18)
    hue = r.random(len(pts))[idx]
    inner = mix(col(0.05, 0.55, 0.55), col(0.15, 0.7, 0.35), hue)
    inner = mix(inner, col(0.55, 0.95, 0.85), smoothstep(0.6, 1.0, dome) * 0.5)
    c = mix(inner, col(0.02, 0.12, 0.25), wall)
    # A darker nucleus slightly off each cell's centre.
    nuc = smoothstep(4.5, 2.5, f1 + 2.0 * grain)
    c = mix(c, col(0.02, 0.25, 0.3), nuc * 0.8)
    c = c * (0.35 + 0.8 * diff)[..., None] + col(0.8, 1.0, 1.0) * (specular * 0.5)[..., None]
    return to_image(c)


def tunnel_wall():
    n = 128
    r = rng_for("TunnelWall")
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    streak = value_noise(n, 64, r)[:, :1] * 0 + fbm(n, 32, 3, r)   # horizontal brushing
    brush = np.repeat(fbm(n, 4, 4, r).mean(axis=1, keepdims=True), n, axis=1) * 0.5 + streak * 0.5
    grey = col(0.50, 0.51, 0.53) * (0.75 + 0.4 * brush)[..., None]
    warp = fbm(n, 4, 4, r) * 18
    grain = np.sin((y + warp) * 0.9) * 0.5 + 0.5
    fine = fbm(n, 16, 3, r)
    wood = mix(col(0.33, 0.17, 0.07), col(0.58, 0.34, 0.15), grain * 0.7 + fine * 0.3)
    c = grey.copy()
    band = (y >= 38) & (y < 90)
    c[band] = wood[band]
    # Bevelled edges: a dark groove and a highlight at each border of the wood band.
    for y0, sign in ((38, 1), (90, -1)):
        d = (y - y0) * sign
        c *= (1 - 0.6 * np.exp(-(d + 0.5) ** 2 / 1.5))[..., None]
        c += (0.25 * np.exp(-(d - 2.5) ** 2 / 2.0))[..., None] * np.array([1, 1, 1])
    # Rivet rows on the grey bands.
    for yr in (18, 110):
        for xr in range(8, 128, 32):
            dd = np.sqrt((x - xr) ** 2 + (y - yr) ** 2)
            cap = smoothstep(3.5, 2.0, dd)
            c = mix(c, col(0.75, 0.76, 0.78), cap * (0.6 + 0.4 * smoothstep(2, -2, x - xr + y - yr)))
            c *= (1 - 0.35 * np.exp(-((dd - 4) ** 2)))[..., None]
    return to_image(c)


def flare():
    n = 256
    r = rng_for("Flare")
    y, x = np.mgrid[0:n, 0:n].astype(np.float64) - (n - 1) / 2
    d = np.sqrt(x * x + y * y) + 1e-6
    a = np.arctan2(y, x)
    rays = np.zeros_like(d)
    for k in range(26):
        ang = r.random() * 2 * np.pi
        width = 0.01 + r.random() * 0.03
        length = 40 + r.random() * 80
        da = np.angle(np.exp(1j * (a - ang)))
        rays += np.exp(-(da / width) ** 2) * np.exp(-d / length) * (0.4 + r.random() * 0.6)
    core = np.exp(-(d / 9) ** 2) * 1.5 + np.exp(-d / 30) * 0.6
    halo = np.exp(-((d - 70) / 6) ** 2) * 0.08
    streak = np.exp(-(y / 1.6) ** 2) * np.exp(-np.abs(x) / 90) * 1.1
    c = (col(1, 1, 1) * (core + rays * 0.8)[..., None] + col(0.6, 0.75, 1.0) * halo[..., None]
         + col(0.25, 0.45, 1.0) * streak[..., None])
    return to_image(1 - np.exp(-c * 1.6))


def glow():
    n = 128
    y, x = np.mgrid[0:n, 0:n].astype(np.float64) - (n - 1) / 2
    d = np.sqrt(x * x + y * y)
    c = col(0.02, 0.04, 0.16) * (1 - 0.3 * d[..., None] / 90)
    g = np.exp(-(d / 16) ** 2) * 1.2 + np.exp(-(d / 34) ** 2) * 0.35
    c = c + col(0.55, 0.75, 1.0) * g[..., None] + col(1, 1, 1) * (np.exp(-(d / 5) ** 2) * 0.8)[..., None]
    return to_image(1 - np.exp(-c * 1.5))


def streaks():
    n = 128
    r = rng_for("Streaks")
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    wx = (fbm(n, 2, 4, r) - 0.5) * 70
    wy = (fbm(n, 2, 4, r) - 0.5) * 40
    # Diagonal flow lines, bent by the warp; whole periods over the tile so it repeats.
    v = (x + wx) / n * 3 + (y + wy) / n * 2
    palette = [col(0.98, 0.72, 0.80), col(0.72, 0.93, 0.83), col(0.78, 0.74, 0.97),
               col(0.99, 0.86, 0.68), col(0.68, 0.86, 0.99)]
    p = (v * 2.5) % len(palette)
    i0 = np.floor(p).astype(int) % len(palette)
    f = smoothstep(0.55, 1.0, p - np.floor(p))
    pal = np.stack(palette)
    c = pal[i0] * (1 - f[..., None]) + pal[(i0 + 1) % len(palette)] * f[..., None]
    sheen = np.sin(v * 2 * np.pi * 2.5) * 0.5 + 0.5
    c = c * (0.85 + 0.15 * sheen[..., None]) + (sheen ** 12 * 0.25)[..., None]
    return to_image(np.clip(c, 0, 1))


# ---------------------------------------------------------------------------------------
# The eye

def eye():
    n = 256
    S = 2
    m = n * S
    r = rng_for("Eye")
    y, x = np.mgrid[0:m, 0:m].astype(np.float64) / S
    cx, cy = 128, 124
    dx, dy = x - cx, y - cy
    d = np.sqrt(dx * dx + (dy * 1.25) ** 2)
    a = np.arctan2(dy, dx)
    noise = np.kron(fbm(n, 8, 5, r), np.ones((S, S)))
    # Biomechanical surround: ribs radiating from the eye, plates and tubes.
    ribs = np.sin(a * 14 + noise * 3) * 0.5 + 0.5
    rings = np.sin(d * 0.22 + noise * 4) * 0.5 + 0.5
    h = ribs ** 3 * 0.8 + rings * 0.5 + noise * 0.7
    tubes = np.zeros_like(h)
    for k, ang in enumerate((-2.4, -0.7, 0.5, 2.2, 3.0)):
        px = np.cos(ang) * dx + np.sin(ang) * dy
        py = -np.sin(ang) * dx + np.cos(ang) * dy
        prof = np.clip(1 - (py / 7.0) ** 2, 0, 1) * smoothstep(70, 90, px)
        seg = 0.85 + 0.15 * np.sin(px * 0.9)
        tubes = np.maximum(tubes, np.sqrt(prof) * seg)
    h = np.maximum(h * 0.6, tubes * 1.4)
    nx, ny, nz = normals(h * 8, 1.0)
    diff, specular = lit(nx, ny, nz, (-0.5, -0.7, 0.6), 30)
    skin = mix(col(0.17, 0.16, 0.13), col(0.42, 0.38, 0.30), noise)
    skin = mix(skin, col(0.45, 0.47, 0.5), smoothstep(0.3, 0.7, tubes))
    c = skin * (0.2 + 0.9 * diff)[..., None] + col(0.9, 0.9, 0.85) * (specular * 0.6)[..., None]
    c *= smoothstep(190, 60, d)[..., None] * 0.6 + 0.4
    # Lids: an almond opening, the intersection of two discs.
    open_w, open_h = 86.0, 46.0
    rc = (open_w ** 2 + open_h ** 2) / (2 * open_h)
    top = np.sqrt(dx ** 2 + (dy + (rc - open_h)) ** 2)
    bot = np.sqrt(dx ** 2 + (dy - (rc - open_h)) ** 2)
    inside = np.minimum(rc - top, rc - bot)             # > 0 inside the opening
    lid = np.exp(-((inside + 4) / 5.0) ** 2)
    c = mix(c, col(0.55, 0.42, 0.34) * 0.9, lid * 0.8)
    c += col(1, 0.95, 0.9) * (np.exp(-((inside + 7) / 2.0) ** 2) * 0.35 * (dy < 0))[..., None]
    open_mask = smoothstep(-0.5, 1.5, inside)
    # Eyeball: veined, yellowish, shaded towards the lids.
    ball = mix(col(0.85, 0.78, 0.55), col(0.6, 0.25, 0.12), noise * 0.6)
    veins = np.exp(-((np.sin(a * 9 + noise * 9) * 0.5 + 0.5) * 60)) * smoothstep(36, 80, d)
    ball = mix(ball, col(0.6, 0.05, 0.04), np.clip(veins * 2.5, 0, 1))
    ball *= (0.35 + 0.65 * smoothstep(-2, 20, inside))[..., None]
    # Iris with radial fibres, a dark ring, a slit pupil.
    ri = np.sqrt(dx * dx + dy * dy)
    fib = np.kron(value_noise(n, 64, r), np.ones((S, S)))
    fibres = np.sin(a * 60 + fib * 6) * 0.5 + 0.5
    iris = mix(col(0.95, 0.55, 0.05), col(0.55, 0.85, 0.15), smoothstep(10, 36, ri))
    iris = iris * (0.6 + 0.4 * fibres[..., None]) * (1 - 0.6 * smoothstep(30, 40, ri))[..., None]
    iris_m = smoothstep(41, 39, ri)
    ball = mix(ball, iris, iris_m)
    pupil = smoothstep(1.0, -1.0, (dx / 6.5) ** 2 + (dy / 30) ** 2 - 1)
    ball = mix(ball, col(0.01, 0.0, 0.0), pupil)
    hl = np.exp(-(((dx + 14) ** 2 + (dy + 14) ** 2) / 30))
    ball += col(1, 1, 1) * (hl * 0.9)[..., None]
    c = mix(c, ball, open_mask)
    img = to_image(np.clip(c, 0, 1))
    return img.resize((n, n), Image.LANCZOS)


# ---------------------------------------------------------------------------------------
# Cards

YELLOW = (255, 206, 0)


def warning_card():
    def draw(d, s, im):
        k = s / 1024
        cx = s / 2
        # Triangle with rounded black border.
        top, base_y, half = 140 * k, 600 * k, 270 * k
        pts = [(cx, top), (cx + half, base_y), (cx - half, base_y)]
        d.polygon(pts, fill=(0, 0, 0))
        d.line(pts + [pts[0]], fill=(0, 0, 0), width=int(40 * k), joint="curve")
        for p in pts:
            d.ellipse([p[0] - 20 * k, p[1] - 20 * k, p[0] + 20 * k, p[1] + 20 * k], fill=(0, 0, 0))
        inset = 34 * k
        ipts = [(cx, top + inset * 2.1), (cx + half - inset * 1.75, base_y - inset),
                (cx - half + inset * 1.75, base_y - inset)]
        d.polygon(ipts, fill=YELLOW)
        # Exclamation mark.
        d.polygon([(cx - 26 * k, 300 * k), (cx + 26 * k, 300 * k), (cx + 14 * k, 480 * k),
                   (cx - 14 * k, 480 * k)], fill=(0, 0, 0))
        d.ellipse([cx - 24 * k, 500 * k, cx + 24 * k, 548 * k], fill=(0, 0, 0))
        f1 = font(SANS_B, int(118 * k))
        f2 = fit_font(d, "PRECALCULATING", SANS_B, 860 * k, int(112 * k))
        text_center(d, cx, 660 * k, "ATTENTION", f1, (0, 0, 0))
        text_center(d, cx, 800 * k, "PRECALCULATING", f2, (0, 0, 0))
    return supersampled(1024, 2, draw, bg=(255, 255, 255))


def smiley(d, cx, cy, r, outline, eye_scale=1.0):
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(0, 0, 0))
    ri = r - outline
    d.ellipse([cx - ri, cy - ri, cx + ri, cy + ri], fill=YELLOW)
    ew, eh = r * 0.17 * eye_scale, r * 0.3 * eye_scale
    for ex in (cx - r * 0.36, cx + r * 0.36):
        d.ellipse([ex - ew, cy - r * 0.42 - eh * 0.5, ex + ew, cy - r * 0.42 + eh * 1.1], fill=(0, 0, 0))
    d.arc([cx - r * 0.62, cy - r * 0.55, cx + r * 0.62, cy + r * 0.62], 20, 160, fill=(0, 0, 0),
          width=max(1, int(outline * 1.1)))


def event_card():
    def draw(d, s, im):
        k = s / 1024
        smiley(d, s / 2, 380 * k, 230 * k, 22 * k)
        f1 = fit_font(d, EVENT, SANS_B, 880 * k, int(96 * k))
        f2 = fit_font(d, COMPETITION, SANS_B, 880 * k, int(64 * k))
        text_center(d, s / 2, 680 * k, EVENT, f1, (0, 0, 0))
        text_center(d, s / 2, 810 * k, COMPETITION, f2, (0, 0, 0))
    return supersampled(1024, 2, draw, bg=(255, 255, 255))


def credit_card(lines):
    def draw(d, s, im):
        k = s / 512
        sizes = [54, 40, 40]
        y = 120 * k
        for i, line in enumerate(lines):
            f = fit_font(d, line, SANS_B, 440 * k, int(sizes[min(i, 2)] * k))
            text_center(d, s / 2, y, line, f, (255, 255, 255))
            y += (80 if i == 0 else 56) * k
        d.line([(s / 2 - 60 * k, 190 * k), (s / 2 + 60 * k, 190 * k)], fill=(255, 255, 255),
               width=int(3 * k))
    return supersampled(512, 2, draw)


# ---------------------------------------------------------------------------------------
# The closing artwork: a glowing violet creature in bright light

def creation():
    n = 512
    S = 2
    m = n * S
    r = rng_for("Creation")
    y, x = np.mgrid[0:m, 0:m].astype(np.float64) / m
    # Deep water background, bright light from above.
    bg = mix(col(0.17, 0.04, 0.32), col(0.01, 0.0, 0.04), smoothstep(0.0, 0.9, y))
    lx, ly = 0.5, -0.15
    ang = np.arctan2(x - lx, y - ly)
    dist = np.sqrt((x - lx) ** 2 + (y - ly) ** 2)
    rays = np.zeros_like(x)
    for k in range(18):
        a0 = (r.random() - 0.5) * 1.1
        w = 0.01 + r.random() * 0.03
        rays += np.exp(-((ang - a0) / w) ** 2) * (0.3 + 0.7 * r.random())
    rays *= np.exp(-dist * 2.2)
    light = np.exp(-dist * 3.0) * 1.4 + np.exp(-dist * 9) * 1.5
    c = bg + col(0.85, 0.7, 1.0) * (rays * 0.6)[..., None] + col(1.0, 0.92, 1.0) * light[..., None]
    # The creature: a bell (jellyfish-like), centre (0.5, 0.42).
    bx, by = 0.5, 0.40
    u = (x - bx) / 0.22
    v = (y - by) / 0.16
    bell_d = u * u + np.where(v < 0, v * v, (v * 3.2) ** 2)
    bell = smoothstep(1.02, 0.96, bell_d)
    rim = np.exp(-((bell_d - 0.93) / 0.06) ** 2)
    folds = (np.sin(np.arctan2(u, -v + 0.6) * 16) * 0.5 + 0.5) * bell
    inner = np.exp(-((u * 1.6) ** 2 + ((v + 0.2) * 2.2) ** 2))
    glow_c = col(0.72, 0.28, 1.0)
    # Translucent bell: brighter towards its edge and its crown, lit from above.
    edge = smoothstep(0.2, 0.95, bell_d) * bell
    crown = smoothstep(0.3, -1.0, v) * bell
    c = c * (1 - bell[..., None] * 0.55) + glow_c * (bell * 0.3 + folds * 0.2 + edge * 0.5 + rim * 1.1)[..., None]
    c += col(0.95, 0.75, 1.0) * (crown * 0.35 + inner * 0.6)[..., None]
    # A soft bright core where the arms meet the bell.
    core = np.exp(-(((x - bx) / 0.07) ** 2 + ((y - by + 0.01) / 0.035) ** 2))
    c += col(1.0, 0.7, 1.0) * (core * 0.5)[..., None]
    # Tentacles: drawn as lines on a layer, then blurred into glow.
    layer = Image.new("L", (m, m), 0)
    dl = ImageDraw.Draw(layer)
    for k in range(15):
        t0 = (k / 14 - 0.5)
        px = bx + t0 * 0.40
        py = by + 0.04
        ph = r.random() * 6
        amp = 0.025 + r.random() * 0.035
        freq = 6 + r.random() * 6
        length = 0.33 + r.random() * 0.27
        w0 = (6.0 if k % 3 == 0 else 3.5) * S
        prev = None
        for j in range(80):
            s = j / 79
            p = ((px + t0 * s * 0.18 + amp * math.sin(ph + s * freq) * s) * m, (py + s * length) * m)
            if prev is not None:
                w = max(1, int(w0 * (1 - 0.8 * s)))
                dl.line([prev, p], fill=int((255 if k % 3 == 0 else 180) * (1 - 0.5 * s)), width=w)
            prev = p
    # Oral arms: two wider ribbons.
    for side in (-1, 1):
        pts = [((bx + side * (0.02 + 0.03 * math.sin(s * 7)) * (1 - s * 0.3)) * m,
                (by + 0.04 + s * 0.3) * m) for s in np.linspace(0, 1, 50)]
        dl.line(pts, fill=230, width=int(16 * S), joint="curve")
    sharp = np.asarray(layer, dtype=np.float64) / 255
    soft = np.asarray(layer.filter(ImageFilter.GaussianBlur(12 * S)), dtype=np.float64) / 255
    fade = smoothstep(0.95, 0.45, y)
    c += col(0.7, 0.4, 1.0) * (sharp * 0.55 * fade)[..., None] + col(0.6, 0.2, 0.9) * (soft * 1.3 * fade)[..., None]
    # Bloom of the whole creature.
    body = Image.fromarray(np.clip((bell * 0.8 + rim) * 255, 0, 255).astype(np.uint8))
    bloom = np.asarray(body.filter(ImageFilter.GaussianBlur(40 * S)), dtype=np.float64) / 255
    c += col(0.6, 0.3, 0.9) * (bloom * 0.9)[..., None]
    # Motes in the water.
    motes = np.zeros((m, m))
    for k in range(180):
        px, py = int(r.random() * m), int(r.random() * m)
        motes[py, px] = 0.4 + r.random() * 0.6
    motes = np.asarray(Image.fromarray((motes * 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(2.2 * S)),
                       dtype=np.float64) / 255 * 14
    c += col(0.85, 0.75, 1.0) * np.clip(motes, 0, 1)[..., None] * 0.7
    c = 1 - np.exp(-c * 1.35)
    img = to_image(np.clip(c, 0, 1)).resize((n, n), Image.LANCZOS)

    def text(d, s, im):
        k = s / 512
        f1 = font(SANS_B, int(34 * k))
        f2 = font(SANS_B, int(20 * k))
        text_center(d, s / 2, 420 * k, "TIDAL HUM", f1, (255, 255, 255))
        text_center(d, s / 2, 462 * k, "A " + GROUP + " PRODUCTION", f2, (255, 255, 255))
        d.text((372 * k, 378 * k), ARTIST.lower(), font=font(SERIF_BI, int(20 * k)),
               fill=(235, 215, 255))
        d.line([(372 * k, 402 * k), (470 * k, 399 * k)], fill=(235, 215, 255), width=int(2 * k))
    over = Image.new("RGBA", (n * 2, n * 2), (0, 0, 0, 0))
    text(ImageDraw.Draw(over), n * 2, over)
    over = over.resize((n, n), Image.LANCZOS)
    img.paste(over, (0, 0), over)
    return img


# ---------------------------------------------------------------------------------------
# Movie frames (ray traced)

_frames = {}


def movie_frame(i):
    if i not in _frames:
        _frames[i] = to_image(raytrace.render(i, 512, 2))
    return _frames[i]


# ---------------------------------------------------------------------------------------
# Screenshots of the four tools

FACE = (192, 192, 192)
DARK = (128, 128, 128)
LIGHT = (255, 255, 255)
TITLE_A = (10, 36, 106)
TITLE_B = (58, 110, 165)


def bevel(d, box, raised=True, fill=FACE):
    x0, y0, x1, y1 = box
    d.rectangle(box, fill=fill)
    a, b = (LIGHT, DARK) if raised else (DARK, LIGHT)
    d.line([(x0, y1), (x0, y0), (x1, y0)], fill=a)
    d.line([(x0, y1), (x1, y1), (x1, y0)], fill=b)


def title_bar(im, d, box, text, active=True):
    x0, y0, x1, y1 = box
    w = x1 - x0
    a, b = (TITLE_A, TITLE_B) if active else ((128, 128, 128), (180, 180, 180))
    for i in range(w):
        t = i / max(1, w - 1)
        d.line([(x0 + i, y0), (x0 + i, y1)], fill=tuple(int(a[j] * (1 - t) + b[j] * t) for j in range(3)))
    d.text((x0 + 4, y0 + 1), text, font=font(SANS_B, 11), fill=(255, 255, 255))
    for k, g in enumerate(("x", "o", "_")):
        bx = x1 - 14 - k * 15
        bevel(d, (bx, y0 + 2, bx + 12, y1 - 2))


def app_window(title, menus):
    im = Image.new("RGB", (512, 512), FACE)
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, 511, 511], outline=(0, 0, 0))
    title_bar(im, d, (2, 2, 509, 19), title)
    fm = font(SANS, 11)
    x = 8
    for mname in menus:
        d.text((x, 23), mname, font=fm, fill=(0, 0, 0))
        x += d.textlength(mname, font=fm) + 12
    d.line([(2, 38), (509, 38)], fill=DARK)
    d.line([(2, 39), (509, 39)], fill=LIGHT)
    return im, d


def toolbar(d, y, count, x0=6):
    for i in range(count):
        bx = x0 + i * 22 + (i // 4) * 6
        bevel(d, (bx, y, bx + 19, y + 19))
        draw_icon_glyph(d, bx, y, i % 4)
    return y + 24


def status_bar(d, text):
    bevel(d, (3, 492, 508, 508), raised=False)
    d.text((8, 494), text, font=font(SANS, 10), fill=(0, 0, 0))


def draw_icon_glyph(d, bx, y, kind):
    c = (0, 0, 0)
    if kind == 0:
        d.rectangle([bx + 5, y + 4, bx + 14, y + 15], outline=c)
    elif kind == 1:
        d.ellipse([bx + 4, y + 4, bx + 15, y + 15], outline=c)
    elif kind == 2:
        d.line([(bx + 4, y + 15), (bx + 15, y + 4)], fill=c, width=2)
    else:
        d.polygon([(bx + 9, y + 4), (bx + 15, y + 15), (bx + 4, y + 15)], outline=c)


def modeler_shot():
    im, d = app_window(MODEL_TOOL + " - spheres.scn", ["File", "Edit", "Create", "Modify", "Render", "View", "Help"])
    y = 42
    for i in range(16):
        bx = 6 + i * 22 + (i // 4) * 6
        bevel(d, (bx, y, bx + 19, y + 19))
        draw_icon_glyph(d, bx, y, i % 4)
    # Command panel on the right.
    bevel(d, (410, 68, 508, 488), raised=False, fill=(200, 200, 200))
    fs = font(SANS, 10)
    for i, label in enumerate(["Sphere", "Radius: 0.55", "Segments: 24", "Smooth: on",
                               "Material:", "  glass_green", "  mirror_black", "  water_blue",
                               "Position", " X  2.600", " Y  0.620", " Z  0.000"]):
        d.text((416, 76 + i * 16), label, font=fs, fill=(0, 0, 0))
    bevel(d, (416, 290, 502, 310))
    d.text((434, 294), "Render", font=fs, fill=(0, 0, 0))
    # Four viewports.
    spheres = raytrace.scene(0)
    views = [("Top", (4, 68, 205, 276)), ("Front", (207, 68, 408, 276)),
             ("Left", (4, 278, 205, 488)), ("Camera", (207, 278, 408, 488))]
    for name, (x0, y0, x1, y1) in views:
        d.rectangle([x0, y0, x1, y1], fill=(110, 110, 110) if name != "Camera" else (0, 0, 0),
                    outline=(0, 0, 0))
        if name == "Camera":
            frame = movie_frame(0).resize((x1 - x0 - 1, y1 - y0 - 1), Image.LANCZOS)
            im.paste(frame, (x0 + 1, y0 + 1))
        else:
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            sc = 26
            for gx in range(-4, 5):
                g = (95, 95, 95) if gx else (70, 70, 70)
                d.line([(cx + gx * sc, y0 + 1), (cx + gx * sc, y1 - 1)], fill=g)
            for gy in range(-4, 5):
                g = (95, 95, 95) if gy else (70, 70, 70)
                d.line([(x0 + 1, cy + gy * sc), (x1 - 1, cy + gy * sc)], fill=g)
            for i, (c, rad, mat) in enumerate(spheres):
                if name == "Top":
                    px, py = c[0], c[2]
                elif name == "Front":
                    px, py = c[0], -c[1] + 1
                else:
                    px, py = c[2], -c[1] + 1
                sx, sy, sr = cx + px * sc * 1.2, cy + py * sc * 1.2, rad * sc * 1.2
                wire = (255, 255, 255) if i == 1 else ((20, 20, 20) if mat == "mirror" else (40, 200, 60))
                d.ellipse([sx - sr, sy - sr, sx + sr, sy + sr], outline=wire)
                for k in (0.35, 0.7):
                    d.ellipse([sx - sr * k, sy - sr, sx + sr * k, sy + sr], outline=wire)
                    d.line([(sx - sr * math.sqrt(1 - k * k), sy - sr * k),
                            (sx + sr * math.sqrt(1 - k * k), sy - sr * k)], fill=wire)
                    d.line([(sx - sr * math.sqrt(1 - k * k), sy + sr * k),
                            (sx + sr * math.sqrt(1 - k * k), sy + sr * k)], fill=wire)
                d.line([(sx - sr, sy), (sx + sr, sy)], fill=wire)
            if name == "Front":
                d.line([(x0 + 1, cy + sc * 1.2), (x1 - 1, cy + sc * 1.2)], fill=(60, 110, 200), width=2)
        d.text((x0 + 5, y0 + 3), name, font=font(SANS_B, 10), fill=(255, 255, 255))
    status_bar(d, "7 objects   1 selected   Grid 1.0   Frame 0 / 7")
    return im


def doc_window(im, d, box, title, picture, active=False):
    x0, y0, x1, y1 = box
    bevel(d, box)
    title_bar(im, d, (x0 + 2, y0 + 2, x1 - 2, y0 + 17), title, active)
    w, h = x1 - x0 - 5, y1 - y0 - 22
    pic = picture.resize((w, h), Image.LANCZOS)
    im.paste(pic, (x0 + 3, y0 + 20))


def paint_shot(creation_img, eye_img, cells_img):
    im, d = app_window(PAINT_TOOL + " - [creation.tga]", ["File", "Edit", "Image", "Layer", "Filter", "Window", "Help"])
    # Dark workspace.
    d.rectangle([52, 42, 509, 489], fill=(64, 64, 72))
    # Toolbox: two columns of tools and the colour swatches.
    bevel(d, (3, 42, 49, 489))
    for i in range(18):
        bx = 6 + (i % 2) * 21
        by = 48 + (i // 2) * 21
        bevel(d, (bx, by, bx + 19, by + 19), raised=(i != 4))
        draw_icon_glyph(d, bx, by, i % 4)
    d.rectangle([10, 250, 30, 270], fill=(140, 60, 220), outline=(0, 0, 0))
    d.rectangle([20, 260, 40, 280], fill=(255, 255, 255), outline=(0, 0, 0))
    for i in range(24):
        hue = i / 24
        rgb = tuple(int(255 * (0.5 + 0.5 * math.cos(2 * math.pi * (hue + o)))) for o in (0, 1 / 3, 2 / 3))
        d.rectangle([8 + (i % 3) * 12, 300 + (i // 3) * 12, 18 + (i % 3) * 12, 310 + (i // 3) * 12], fill=rgb)
    doc_window(im, d, (250, 60, 420, 230), "eye.tga  (100%)", eye_img)
    doc_window(im, d, (330, 250, 480, 400), "cells.tga  (117%)", cells_img)
    doc_window(im, d, (64, 96, 314, 346 + 22 - 22), "creation.tga  (49%)", creation_img, active=True)
    status_bar(d, "creation.tga   512 x 512   24-bit   Brush: soft round 32")
    return im


def music_waveform():
    """Min/max peaks of the music, decoded from the MP3 with lame, per pixel column."""
    mp3 = os.path.join(ROOT, "assets", "Tolvane.mp3")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "m.wav")
        subprocess.run(["lame", "--quiet", "--decode", mp3, wav], check=True)
        with wave.open(wav) as w:
            data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, 2) / 32768.0
    return data


def sound_shot():
    im, d = app_window(SOUND_TOOL + " - Tolvane.wav", ["File", "Edit", "View", "Effects", "Generate", "Options", "Help"])
    y = toolbar(d, 42, 14)
    data = music_waveform()
    total = len(data) / 44100.0
    x0, x1 = 40, 506
    fs = font(SANS, 9)
    # Time ruler.
    bevel(d, (3, y, 508, y + 16), raised=False, fill=(230, 230, 230))
    for s in range(0, int(total) + 1, 5):
        px = x0 + (x1 - x0) * s / total
        d.line([(px, y + 10), (px, y + 16)], fill=(0, 0, 0))
        if s % 15 == 0:
            d.text((px + 2, y + 1), "%d:%02d" % (s // 60, s % 60), font=fs, fill=(0, 0, 0))
    y += 18
    lanes = [(y, y + 190), (y + 194, y + 384)]
    sel = (x0 + (x1 - x0) * 39.6 / total, x0 + (x1 - x0) * 65.8 / total)
    for ch, (ly0, ly1) in enumerate(lanes):
        bevel(d, (3, ly0, 37, ly1))
        d.text((8, ly0 + 4), "L" if ch == 0 else "R", font=font(SANS_B, 11), fill=(0, 0, 0))
        d.rectangle([x0, ly0, x1, ly1], fill=(0, 0, 0))
        d.rectangle([sel[0], ly0, sel[1], ly1], fill=(40, 40, 90))
        mid = (ly0 + ly1) / 2
        half = (ly1 - ly0) / 2 - 3
        d.line([(x0, mid), (x1, mid)], fill=(80, 80, 80))
        cols = x1 - x0
        per = len(data) // cols
        seg = data[:per * cols, ch].reshape(cols, per)
        lo, hi = seg.min(axis=1), seg.max(axis=1)
        rms = np.sqrt((seg ** 2).mean(axis=1))
        for i in range(cols):
            px = x0 + i
            inside = sel[0] <= px <= sel[1]
            d.line([(px, mid - hi[i] * half), (px, mid - lo[i] * half)],
                   fill=(120, 255, 150) if inside else (0, 200, 70))
            d.line([(px, mid - rms[i] * half), (px, mid + rms[i] * half)],
                   fill=(200, 255, 210) if inside else (90, 230, 120))
    # Cursor.
    cx = x0 + (x1 - x0) * 13.3 / total
    d.line([(cx, lanes[0][0]), (cx, lanes[1][1])], fill=(255, 255, 0))
    status_bar(d, "44100 Hz   16-bit   Stereo   Length 1:54.000   Selection 0:39.600 - 1:05.800")
    return im


CODE = """// greetings.cpp -- part five: cones, the eye room, the bobs and the names
void DrawGreetings()
{
    if (Part_5) {
        Part_5 = 0;
        Angle_1 = 0.0f; Angle_2 = 0.0f; Scene_Color = 0.0f;
        Camera_Position.vZ = 1.0;
        glFlash();
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gluLookAt(Camera_Position.vX, Camera_Position.vY, Camera_Position.vZ,
              Camera_View.vX, Camera_View.vY, Camera_View.vZ, 0, 1, 0);

    glPushMatrix();
    gluQuadricDrawStyle(Quadric, GLU_FILL);
    glBindTexture(GL_TEXTURE_2D, ConeNet.Handle);
    glRotatef(Angle_1, 0, 0, 1);
    gluCylinder(Quadric, R0, R10, R20, 32, 32);
    glBindTexture(GL_TEXTURE_2D, CubeFront.Handle);
    glRotatef(Angle_1, 0, 0, 1);
    gluCylinder(Quadric, R0, R10, R20, 32, 32);
    glPopMatrix();

    glBindTexture(GL_TEXTURE_2D, Glow.Handle);
    for (int i = 0; i < 63; i++) {
        Temp_1 = Bob_Phase + i * 0.1f;
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex3f(Bob_X - 0.3f, Bob_Y + 0.3f, -5);
        glTexCoord2f(1, 0); glVertex3f(Bob_X + 0.3f, Bob_Y + 0.3f, -5);
        glTexCoord2f(1, 1); glVertex3f(Bob_X + 0.3f, Bob_Y - 0.3f, -5);
        glTexCoord2f(0, 1); glVertex3f(Bob_X - 0.3f, Bob_Y - 0.3f, -5);
        glEnd();
    }

    glColor4f(1, 1, 1, Scene_Color);
    if (CurrentTime > 65800 && CurrentTime < 67625) {
        if (Greet_1) { Greet_1 = 0; Scene_Color = 1.0f; glFlash(); }
        glTranslatef(-1.8f, 0, 0);
        glDrawText("BRAMLEKIT", 9);
    }
    Angle_1 += 1.0f;
    Angle_2 += 2.0f;
    Scene_Color -= 0.012f;
}"""

KEYWORDS = {"void", "if", "for", "int", "float", "return", "static", "const"}

# The editor's dark colour scheme. The page stays dark because the credits add the screenshot
# over its card: a light page would drown the card's white letters.
PAGE = (30, 32, 38)             # the text page, and the active tab joined to it
GUTTER = (23, 25, 29)           # the line-number margin, a shade darker than the page
GUTTER_EDGE = (58, 61, 70)      # the rule between margin and page
CARET_LINE = (46, 49, 62)       # the band behind the caret's line
LINE_NUMBER = (98, 103, 114)    # dim, so the numbers stay behind the code
CARET_MARK = (206, 206, 206)    # the caret, and the number of its line
PLAIN = (212, 212, 212)         # identifiers, operators, punctuation
COMMENT = (106, 153, 85)        # comments: green
STRING = (214, 157, 133)        # string literals: salmon
KEYWORD = (86, 156, 214)        # C++ keywords: blue
NUMBER = (181, 206, 168)        # numeric literals: pale green
GL_NAME = (78, 201, 176)        # GL_ and GLU_ constants: teal
TAB_TEXT = (230, 230, 230)      # the active tab's name, on the page colour


def token_colour(tok):
    if tok.startswith("//"):
        return COMMENT
    if tok.startswith('"'):
        return STRING
    if tok in KEYWORDS:
        return KEYWORD
    if re.match(r"\d", tok):
        return NUMBER
    if tok.startswith("GL_") or tok.startswith("GLU_"):
        return GL_NAME
    return PLAIN


def code_shot():
    im, d = app_window(CODE_TOOL + " - greetings.cpp", ["File", "Edit", "Search", "Build", "Debug", "Tools", "Help"])
    y = toolbar(d, 42, 12)
    # Tabs: the active one in the page's colour, joined to the page.
    for i, name in enumerate(["main.cpp", "greetings.cpp", "credits.cpp"]):
        bx = 6 + i * 92
        active = i == 1
        bevel(d, (bx, y, bx + 88, y + 16 + (2 if active else 0)), fill=PAGE if active else FACE)
        d.text((bx + 6, y + 2), name, font=font(SANS, 10), fill=TAB_TEXT if active else (0, 0, 0))
    y += 18
    d.rectangle([3, y, 508, 488], fill=PAGE)
    d.rectangle([3, y, 33, 488], fill=GUTTER)
    d.line([(33, y), (33, 488)], fill=GUTTER_EDGE)
    fm = font(MONO, 9)
    lh = 10
    # The caret after "glBlendFunc(" on line 133 (the page's 14th), its line lit.
    caret, caret_col = 13, 16
    cy = y + 3 + caret * lh
    d.rectangle([34, cy - 1, 508, cy + lh - 2], fill=CARET_LINE)
    tokre = re.compile(r'(//.*$|"[^"]*"|\b\d+(\.\d+)?f?\b|\b[A-Za-z_]\w*\b|\s+|.)')
    for i, line in enumerate(CODE.split("\n")):
        ly = y + 3 + i * lh
        if ly > 478:
            break
        d.text((6, ly), "%3d" % (120 + i), font=fm, fill=CARET_MARK if i == caret else LINE_NUMBER)
        x = 38
        for m in tokre.finditer(line):
            tok = m.group(0)
            d.text((x, ly), tok, font=fm, fill=token_colour(tok))
            x += d.textlength(tok, font=fm)
    cx = 38 + d.textlength(" " * caret_col, font=fm)
    d.line([(cx, cy - 1), (cx, cy + lh - 2)], fill=CARET_MARK)
    status_bar(d, "Ln 133, Col %d     INS     greetings.cpp     C++" % (caret_col + 1))
    return im


# ---------------------------------------------------------------------------------------
# Pictograms: white on black, drawn at four times the size and scaled down

def icon(kind):
    def draw(d, s, im):
        k = s / 512
        W = (255, 255, 255)
        B = (0, 0, 0)
        c = s / 2

        def thick(points, w):
            d.line(points, fill=W, width=int(w * k), joint="curve")
            for p in (points[0], points[-1]):
                d.ellipse([p[0] - w * k / 2, p[1] - w * k / 2, p[0] + w * k / 2, p[1] + w * k / 2], fill=W)

        def P(x, y):
            return (x * k, y * k)

        def rot(pts, ang, cx=256, cy=256):
            ca, sa = math.cos(ang), math.sin(ang)
            return [P(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]

        if kind == "spider":
            for side in (-1, 1):
                for i, (a1, a2) in enumerate(((-60, -100), (-25, -45), (15, 30), (45, 95))):
                    knee = (256 + side * 120, 270 + a1 * 1.6)
                    foot = (256 + side * 200, 270 + a2 * 1.9 + 40)
                    thick([P(256 + side * 30, 260 + i * 12 - 20), P(*knee), P(*foot)], 16)
            d.ellipse([*P(206, 215), *P(306, 345)], fill=W)
            d.ellipse([*P(221, 155), *P(291, 225)], fill=W)
            d.ellipse([*P(228, 285), *P(284, 300)], fill=B)
            d.ellipse([*P(236, 172), *P(250, 186)], fill=B)
            d.ellipse([*P(262, 172), *P(276, 186)], fill=B)
        elif kind == "tools":
            # Wrench from lower left to upper right: a ring end and an open jaw.
            wa = math.radians(45)
            d.polygon(rot([(242, 150), (270, 150), (270, 400), (242, 400)], wa), fill=W)
            for jy, rr, hole in ((118, 62, 0), (420, 40, 17)):
                cx2, cy2 = rot([(256, jy)], wa)[0]
                d.ellipse([cx2 - rr * k, cy2 - rr * k, cx2 + rr * k, cy2 + rr * k], fill=W)
                if hole:
                    d.ellipse([cx2 - hole * k, cy2 - hole * k, cx2 + hole * k, cy2 + hole * k], fill=B)
            d.polygon(rot([(236, 40), (276, 40), (276, 122), (236, 122)], wa), fill=B)
            # Hammer from lower right to upper left, over the wrench with a black gap.
            ha = math.radians(-45)
            handle = [(243, 170), (269, 170), (269, 450), (243, 450)]
            head = [(170, 96), (342, 96), (342, 168), (170, 168)]
            face = [(150, 106), (172, 106), (172, 158), (150, 158)]
            for poly in (handle, head, face):
                cx0 = sum(p[0] for p in poly) / 4
                cy0 = sum(p[1] for p in poly) / 4
                grown = [(cx0 + (x - cx0) * 1.0 + (14 if x > cx0 else -14), cy0 + (y - cy0) + (14 if y > cy0 else -14))
                         for x, y in poly]
                d.polygon(rot(grown, ha), fill=B)
            for poly in (handle, head, face):
                d.polygon(rot(poly, ha), fill=W)
        elif kind == "eye":
            pts_top = [P(80 + i * 352 / 40, 256 - 130 * math.sin(math.pi * i / 40)) for i in range(41)]
            pts_bot = [P(80 + i * 352 / 40, 256 + 130 * math.sin(math.pi * i / 40)) for i in range(41)]
            d.polygon(pts_top + pts_bot[::-1], fill=W)
            inner_t = [P(104 + i * 304 / 40, 256 - 104 * math.sin(math.pi * i / 40)) for i in range(41)]
            inner_b = [P(104 + i * 304 / 40, 256 + 104 * math.sin(math.pi * i / 40)) for i in range(41)]
            d.polygon(inner_t + inner_b[::-1], fill=B)
            d.ellipse([*P(186, 186), *P(326, 326)], fill=W)
            d.ellipse([*P(226, 226), *P(286, 286)], fill=B)
            d.ellipse([*P(268, 206), *P(296, 234)], fill=W)
        elif kind == "nosmoking":
            d.rectangle([*P(120, 270), *P(350, 318)], fill=W)
            d.rectangle([*P(360, 270), *P(392, 318)], fill=W)
            d.rectangle([*P(132, 280), *P(200, 308)], fill=B)
            for j, sx in enumerate((368, 384)):
                pts = [P(sx + 10 * math.sin(t / 6 + j), 255 - t * 2.2) for t in range(0, 40)]
                d.line(pts, fill=W, width=int(9 * k), joint="curve")
            d.ellipse([*P(46, 46), *P(466, 466)], fill=W)
            d.ellipse([*P(86, 86), *P(426, 426)], fill=B)
            d.rectangle([*P(120, 270), *P(350, 318)], fill=W)
            d.rectangle([*P(360, 270), *P(392, 318)], fill=W)
            d.rectangle([*P(136, 282), *P(198, 306)], fill=B)
            for j, sx in enumerate((368, 384)):
                pts = [P(sx + 10 * math.sin(t / 6 + j), 255 - t * 2.0) for t in range(0, 40)]
                d.line(pts, fill=W, width=int(9 * k), joint="curve")
            d.polygon(rot([(236, 60), (276, 60), (276, 452), (236, 452)], math.radians(45)), fill=W)
        elif kind == "question":
            f = font(SANS_B, int(400 * k))
            box = d.textbbox((0, 0), "?", font=f)
            d.text((c - (box[0] + box[2]) / 2, c - (box[1] + box[3]) / 2), "?", font=f, fill=W)
        elif kind == "arrows":
            rr = 150
            for base in (0, 180):
                a0, a1 = base + 25, base + 140
                d.arc([*P(256 - rr, 256 - rr), *P(256 + rr, 256 + rr)], a0, a1 + 2, fill=W, width=int(46 * k))
                # The head follows the circle: base across the ring at a1, tip further round.
                b = math.radians(a1)
                tip = math.radians(a1 + 28)
                pts = [P(256 + (rr + 56) * math.cos(b), 256 + (rr + 56) * math.sin(b)),
                       P(256 + rr * math.cos(tip), 256 + rr * math.sin(tip)),
                       P(256 + (rr - 56) * math.cos(b), 256 + (rr - 56) * math.sin(b))]
                d.polygon(pts, fill=W)
        elif kind == "star":
            pts = []
            for i in range(8):
                a = math.pi / 4 * i - math.pi / 2
                rad = 210 if i % 2 == 0 else 58
                pts.append(P(256 + rad * math.cos(a), 256 + rad * math.sin(a)))
            d.polygon(pts, fill=W)
        elif kind == "alien":
            pts = []
            for i in range(100):
                t = 2 * math.pi * i / 100
                x = math.sin(t)
                y = -math.cos(t)
                # Wide cranium, narrow chin.
                wdt = 150 if y < 0 else 150 * (1 - 0.62 * y ** 1.2)
                pts.append(P(256 + x * wdt, 230 + y * (150 if y < 0 else 210)))
            d.polygon(pts, fill=W)
            for side in (-1, 1):
                eye_pts = []
                for i in range(60):
                    t = 2 * math.pi * i / 60
                    ex, ey = 62 * math.cos(t), 30 * math.sin(t)
                    a = math.radians(-30 * side)
                    eye_pts.append(P(256 + side * 66 + ex * math.cos(a) - ey * math.sin(a),
                                     250 + ex * math.sin(a) + ey * math.cos(a)))
                d.polygon(eye_pts, fill=B)
    return supersampled(512, 4, draw)


ICON_KINDS = ["spider", "tools", "eye", "nosmoking", "question", "arrows", "star", "alien"]


# ---------------------------------------------------------------------------------------
# Hand-drawn letters: black body, thick white outline, white drop shadow, on black

def letter(ch, index):
    s = 1024
    r = rng_for("Letter" + ch)
    mask = Image.new("L", (s, s), 0)
    d = ImageDraw.Draw(mask)
    f = font(SANS_B, 700)
    box = d.textbbox((0, 0), ch, font=f)
    w, h = box[2] - box[0], box[3] - box[1]
    d.text(((s - w) / 2 - box[0] - 30, (s - h) / 2 - box[1] - 40), ch, font=f, fill=255)
    # Wobble the shape like a marker drawing: a smooth displacement field and a slight slant.
    a = np.asarray(mask, dtype=np.float64) / 255
    dx = (value_noise(s, 6, r) - 0.5) * 34 + (value_noise(s, 24, r) - 0.5) * 6
    dy = (value_noise(s, 6, r) - 0.5) * 34 + (value_noise(s, 24, r) - 0.5) * 6
    yy = np.mgrid[0:s, 0:s][0].astype(np.float64)
    a = warp_sample(a, dx + (yy - s / 2) * 0.08, dy)
    body = Image.fromarray((np.clip(a, 0, 1) * 255).astype(np.uint8))

    def grow(img, px):
        g = img.filter(ImageFilter.GaussianBlur(px / 2))
        # Blur by half the width and cut at 2.5 %: about two standard deviations out.
        return g.point(lambda v: 255 if v > 6 else 0).filter(ImageFilter.GaussianBlur(1.2))

    outline = grow(body, 54)
    gap = grow(body, 74)
    shadow = gap.transform((s, s), Image.AFFINE, (1, 0, -40, 0, 1, -44), resample=Image.BILINEAR)
    o = np.asarray(outline, dtype=np.float64) / 255
    gp = np.asarray(gap, dtype=np.float64) / 255
    sh = np.asarray(shadow, dtype=np.float64) / 255
    b = np.asarray(body.filter(ImageFilter.GaussianBlur(1.5)), dtype=np.float64) / 255
    # Layers from back to front: shadow (white), a black gap around the letter, the white
    # outline, the black body. A little unevenness in the white, like a felt pen.
    ink = 0.96 + 0.04 * value_noise(s, 32, r)
    v = sh * ink
    v = v * (1 - gp)
    v = np.maximum(v, o * ink)
    v = v * (1 - b)
    rgb = np.repeat(v[..., None], 3, axis=2)
    return to_image(rgb).resize((512, 512), Image.LANCZOS)


LETTERS = ["T", "A", "S", "O", "L", "K"]


# ---------------------------------------------------------------------------------------
# The table: record, name, side, file, maker

def build_table():
    t = [
        (0, "ConeNet", 256, cone_net),
        (1, "CubeFront", 256, cube_front),
        (2, "CubeMain", 128, cube_main),
        (3, "Eye", 256, eye),
        (4, "TunnelWall", 128, tunnel_wall),
        (5, "Flare", 256, flare),
        (6, "Glow", 128, glow),
        (7, "Streaks", 128, streaks),
        (8, "WarningCard", 1024, warning_card),
        (9, "EventCard", 1024, event_card),
        (10, "ModelerShot", 512, modeler_shot),
        (11, "PaintShot", 512, None),
        (12, "SoundShot", 512, sound_shot),
        (13, "CodeShot", 512, code_shot),
        (14, "Creation", 512, creation),
        (15, "CodeCard", 512, lambda: credit_card([CODE_TOOL, AUTHOR])),
        (16, "PaintCard", 512, lambda: credit_card([PAINT_TOOL, ARTIST, AUTHOR])),
        (17, "ModelCard", 512, lambda: credit_card([MODEL_TOOL, AUTHOR])),
        (18, "SoundCard", 512, lambda: credit_card([SOUND_TOOL, AUTHOR])),
    ]
    for i in range(8):
        t.append((19 + i, "MovieFrames%d" % i, 512, (lambda i=i: movie_frame(i))))
    for i, kind in enumerate(ICON_KINDS):
        t.append((27 + i, "IconSet%d" % i, 512, (lambda kind=kind: icon(kind))))
    for i, ch in enumerate(LETTERS):
        t.append((35 + i, "Letters%d" % i, 512, (lambda ch=ch, i=i: letter(ch, i))))
    return t


TABLE = build_table()
LOAD_ORDER = list(range(0, 27)) + list(range(35, 41)) + list(range(27, 35))


def file_name(record, name):
    return "r%02d_%s" % (record, name)


def main():
    only = set(sys.argv[sys.argv.index("--only") + 1:]) if "--only" in sys.argv else None
    made = {}
    total = 0
    for record, name, side, maker in TABLE:
        if only and name not in only and not (name == "PaintShot" and only & {"Creation", "Eye", "CubeMain"}):
            continue
        if maker is None:
            img = paint_shot(made.get("Creation") or creation(), made.get("Eye") or eye(),
                             made.get("CubeMain") or cube_main())
        else:
            img = maker()
        made[name] = img
        size = save_jpeg(img, file_name(record, name), side)
        total += size
        print("%2d %-14s %4d  %7d bytes" % (record, name, side, size), flush=True)
    print("total", total)
    if only:
        return
    # The manifest block: load order, then the icon.
    lines = ["# Pictures (tools/assetgen/pictures.py), in load order: records 0-26, letters 35-40,",
             "# icons 27-34. Then the program's icon (tools/assetgen/icon.py)."]
    for record in LOAD_ORDER:
        _, name, _, _ = TABLE[record]
        lines.append("%s RCDATA pictures/%s.jpg" % (name, file_name(record, name)))
    lines.append("ICON ICON icon/tidal-hum.ico")
    with open(os.path.join(ROOT, "tools", "assetgen", "manifest-block.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
