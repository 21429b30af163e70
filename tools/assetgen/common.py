"""Shared helpers of the asset generators: periodic noise, cell noise, shading, fonts, and
the JPEG writer that checks every stream's marker sequence before it is stored."""
import io
import os

import numpy as np
from PIL import Image, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PICTURES = os.path.join(ROOT, "assets", "pictures")

FONT_DIRS = ["/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
             "/usr/share/fonts/truetype/dejavu"]


def font(name, size):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return ImageFont.truetype(p, size)
    raise FileNotFoundError(name)


SANS_B = "LiberationSans-Bold.ttf"
SANS = "LiberationSans-Regular.ttf"
MONO = "LiberationMono-Regular.ttf"
SERIF_BI = "LiberationSerif-BoldItalic.ttf"


# ---------------------------------------------------------------------------------------
# Noise. Everything is periodic over the picture, so textures tile without seams.

def value_noise(n, cells, rng):
    """Smooth periodic noise in [0, 1] on an n x n grid with cells x cells lattice points."""
    lat = rng.random((cells, cells))
    c = np.arange(n) * cells / n
    i0 = np.floor(c).astype(int)
    f = c - i0
    f = f * f * f * (f * (f * 6 - 15) + 10)          # quintic fade
    i1 = (i0 + 1) % cells
    i0 = i0 % cells
    a = lat[np.ix_(i0, i0)]
    b = lat[np.ix_(i0, i1)]
    cc = lat[np.ix_(i1, i0)]
    d = lat[np.ix_(i1, i1)]
    fy = f[:, None]
    fx = f[None, :]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (cc * (1 - fx) + d * fx) * fy


def fbm(n, base, octaves, rng, gain=0.5):
    total = np.zeros((n, n))
    amp, norm = 1.0, 0.0
    cells = base
    for _ in range(octaves):
        if cells > n:
            break
        total += amp * value_noise(n, cells, rng)
        norm += amp
        amp *= gain
        cells *= 2
    return total / norm


def warp_sample(img, dx, dy):
    """Samples a periodic picture at (x + dx, y + dy) with bilinear interpolation."""
    n = img.shape[0]
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    sx = (x + dx) % n
    sy = (y + dy) % n
    x0 = np.floor(sx).astype(int)
    y0 = np.floor(sy).astype(int)
    fx = sx - x0
    fy = sy - y0
    x1 = (x0 + 1) % n
    y1 = (y0 + 1) % n
    return ((img[y0, x0] * (1 - fx) + img[y0, x1] * fx) * (1 - fy)
            + (img[y1, x0] * (1 - fx) + img[y1, x1] * fx) * fy)


def worley(n, points, rng, k=2):
    """Periodic cell noise: distances (in pixels) to the nearest k of `points` random sites,
    and the index of the nearest site."""
    pts = rng.random((points, 2)) * n
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    d = np.empty((points, n, n))
    for i, (px, py) in enumerate(pts):
        ddx = np.abs(x - px)
        ddx = np.minimum(ddx, n - ddx)
        ddy = np.abs(y - py)
        ddy = np.minimum(ddy, n - ddy)
        d[i] = np.sqrt(ddx * ddx + ddy * ddy)
    order = np.argsort(d, axis=0)
    nearest = np.take_along_axis(d, order[:k], axis=0)
    return nearest, order[0], pts


def normals(h, strength):
    """Surface normals of a periodic height field (z up, towards the viewer)."""
    gx = (np.roll(h, -1, axis=1) - np.roll(h, 1, axis=1)) * 0.5 * strength
    gy = (np.roll(h, -1, axis=0) - np.roll(h, 1, axis=0)) * 0.5 * strength
    nz = np.ones_like(h)
    length = np.sqrt(gx * gx + gy * gy + nz * nz)
    return -gx / length, -gy / length, nz / length


def lit(nx, ny, nz, light, shininess):
    """Diffuse and specular terms for a directional light and a viewer on +z."""
    l = np.array(light, dtype=np.float64)
    l /= np.linalg.norm(l)
    diff = np.clip(nx * l[0] + ny * l[1] + nz * l[2], 0, 1)
    hv = l + np.array([0, 0, 1.0])
    hv /= np.linalg.norm(hv)
    specular = np.clip(nx * hv[0] + ny * hv[1] + nz * hv[2], 0, 1) ** shininess
    return diff, specular


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    a = np.asarray(a, dtype=np.float64)
    b = np.asarray(b, dtype=np.float64)
    t = np.asarray(t, dtype=np.float64)
    return a + (b - a) * t[..., None] if t.ndim else a + (b - a) * t


def to_image(rgb):
    """Float RGB in [0, 1] (h x w x 3) to a PIL image."""
    return Image.fromarray(np.clip(np.round(rgb * 255), 0, 255).astype(np.uint8), "RGB")


def to_array(img):
    return np.asarray(img.convert("RGB"), dtype=np.float64) / 255.0


# ---------------------------------------------------------------------------------------
# The stream form every embedded picture has (checked here and by tests/assets):
# SOI, APP0 JFIF 1.01 (no density units, 1:1, no thumbnail), COM, DQT 0, DQT 1,
# SOF0 (1: 2x2 on table 0; 2, 3: 1x1 on table 1), DHT DC0, AC0, DC1, AC1, SOS, scan, EOI.

COMMENT = b"Tidal Hum / Tasolaks"
QUALITY = 90


def check_stream(data, side):
    def fail(why):
        raise ValueError("stream form: " + why)

    if data[:2] != b"\xff\xd8":
        fail("no SOI")
    pos = 2
    segs = []
    while True:
        if data[pos] != 0xFF:
            fail("marker expected at %d" % pos)
        marker = data[pos + 1]
        length = int.from_bytes(data[pos + 2:pos + 4], "big")
        body = data[pos + 4:pos + 2 + length]
        if 0xFF in body:
            fail("0xFF inside segment %02x" % marker)
        segs.append((marker, body))
        pos += 2 + length
        if marker == 0xDA:
            break
    expect = [0xE0, 0xFE, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA]
    if [m for m, _ in segs] != expect:
        fail("segments %s" % [hex(m) for m, _ in segs])
    app0 = segs[0][1]
    if app0 != b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00":
        fail("APP0 %s" % app0.hex())
    if not 0 < len(segs[1][1]) <= 64:
        fail("COM length")
    if segs[2][1][0] != 0x00 or len(segs[2][1]) != 65 or segs[3][1][0] != 0x01 or len(segs[3][1]) != 65:
        fail("DQT")
    sof = segs[4][1]
    want = bytes([8]) + side.to_bytes(2, "big") + side.to_bytes(2, "big") + bytes(
        [3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1])
    if sof != want:
        fail("SOF0 %s" % sof.hex())
    if [b[0] for _, b in segs[5:9]] != [0x00, 0x10, 0x01, 0x11]:
        fail("DHT order")
    if segs[9][1] != bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]):
        fail("SOS %s" % segs[9][1].hex())
    scan = data[pos:-2]
    if data[-2:] != b"\xff\xd9":
        fail("no EOI at the end")
    # In the scan every 0xFF is a stuffed 0xFF 0x00 (no restart or other markers).
    ff = np.flatnonzero(np.frombuffer(scan, dtype=np.uint8) == 0xFF)
    if len(ff) and (ff[-1] + 1 >= len(scan) or np.any(np.frombuffer(scan, dtype=np.uint8)[ff + 1] != 0)):
        fail("unstuffed 0xFF in the scan")


def save_jpeg(img, name, side):
    """Writes assets/pictures/<name>.jpg after checking size and stream form."""
    img = img.convert("RGB")
    if img.size != (side, side):
        raise ValueError("%s is %s, not %d" % (name, img.size, side))
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=QUALITY, subsampling=2, optimize=False, progressive=False,
             comment=COMMENT)
    data = buf.getvalue()
    check_stream(data, side)
    os.makedirs(PICTURES, exist_ok=True)
    with open(os.path.join(PICTURES, name + ".jpg"), "wb") as f:
        f.write(data)
    return len(data)
