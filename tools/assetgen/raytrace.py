"""A small offline ray tracer (numpy, whole-image vectorised) for the movie frames:
six green glass spheres circling a black mirror sphere over blue water, under a clear sky.

The animation loops in eight frames: the glass spheres advance by an eighth of their spacing
per frame, and every wave of the water turns a whole number of times per loop, so frame 8
would equal frame 0 and the demo can play the frames round and round.
"""
import numpy as np

FRAMES = 8
GLASS_COUNT = 6
SUN = np.array([-0.45, 0.55, -0.7])
SUN /= np.linalg.norm(SUN)


def normalize(v):
    return v / np.linalg.norm(v, axis=-1, keepdims=True)


def dot(a, b):
    return np.sum(a * b, axis=-1)


def scene(frame):
    """Spheres as (centre, radius, material) for one frame."""
    spheres = [(np.array([0.0, 1.25, 0.0]), 1.25, "mirror")]
    for i in range(GLASS_COUNT):
        a = 2 * np.pi * (i + frame / FRAMES) / GLASS_COUNT
        # The bob follows the angle, so a sphere taking its neighbour's place also takes
        # its height: frame 8 is frame 0 again.
        bob = 0.16 * np.sin(3 * a)
        spheres.append((np.array([2.6 * np.cos(a), 0.62 + bob, 2.6 * np.sin(a)]), 0.55, "glass"))
    return spheres


def sky(d):
    up = np.clip(d[..., 1], -1, 1)
    t = np.clip(up, 0, 1) ** 0.6
    horizon = np.array([0.78, 0.86, 0.97])
    zenith = np.array([0.10, 0.28, 0.72])
    col = horizon * (1 - t[..., None]) + zenith * t[..., None]
    # Thin streaks of cloud: a cheap function of direction.
    cloud = (np.sin(d[..., 0] * 9 + np.sin(d[..., 2] * 7) * 2) * np.sin(d[..., 2] * 11 + d[..., 0] * 3))
    cloud = np.clip(cloud - 0.55, 0, 1) * np.clip(up * 4, 0, 1) * 1.4
    col = col * (1 - cloud[..., None]) + np.array([0.95, 0.96, 1.0]) * cloud[..., None]
    s = np.clip(dot(d, SUN), 0, 1)
    col = col + np.array([1.0, 0.95, 0.85]) * (s ** 900 * 6 + s ** 40 * 0.35)[..., None]
    return col


def water_normal(p, frame):
    x, z = p[..., 0], p[..., 2]
    ph = 2 * np.pi * frame / FRAMES
    gx = np.zeros_like(x)
    gz = np.zeros_like(x)
    # (kx, kz, amplitude, whole turns per loop)
    for kx, kz, amp, turns in ((1.3, 0.4, 0.05, 1), (-0.7, 1.6, 0.035, 2), (2.9, -1.1, 0.02, 3),
                               (-3.7, -2.3, 0.012, 2), (5.1, 3.3, 0.007, 1)):
        arg = kx * x + kz * z - turns * ph
        c = np.cos(arg) * amp
        gx += c * kx
        gz += c * kz
    return normalize(np.stack([-gx, np.ones_like(x), -gz], axis=-1))


def hit_sphere(o, d, c, r):
    oc = o - c
    b = dot(oc, d)
    cc = dot(oc, oc) - r * r
    disc = b * b - cc
    t = np.full(b.shape, np.inf)
    ok = disc > 0
    sq = np.sqrt(np.where(ok, disc, 0))
    t0 = -b - sq
    t1 = -b + sq
    tt = np.where(t0 > 1e-4, t0, np.where(t1 > 1e-4, t1, np.inf))
    t[ok] = tt[ok]
    return t


def reflect(d, n):
    return d - 2 * dot(d, n)[..., None] * n


def refract(d, n, eta):
    cosi = -dot(d, n)
    k = 1 - eta * eta * (1 - cosi * cosi)
    out = eta * d + (eta * cosi - np.sqrt(np.clip(k, 0, None)))[..., None] * n
    tir = k < 0
    out[tir] = reflect(d[tir], n[tir])
    return normalize(out)


def schlick(cosi, n1, n2):
    r0 = ((n1 - n2) / (n1 + n2)) ** 2
    return r0 + (1 - r0) * (1 - np.clip(cosi, 0, 1)) ** 5


def shadow(p, spheres):
    """1 where the sun is visible, softened for glass (it lets green light through)."""
    vis = np.ones(p.shape[:-1])
    d = np.broadcast_to(SUN, p.shape)
    for c, r, mat in spheres:
        t = hit_sphere(p, d, c, r)
        blocked = np.isfinite(t)
        vis = np.where(blocked, vis * (0.55 if mat == "glass" else 0.15), vis)
    return vis


def trace(o, d, spheres, frame, depth):
    col = np.zeros(o.shape)
    tbest = np.full(o.shape[:-1], np.inf)
    which = np.full(o.shape[:-1], -1)
    for i, (c, r, _) in enumerate(spheres):
        t = hit_sphere(o, d, c, r)
        nearer = t < tbest
        tbest = np.where(nearer, t, tbest)
        which = np.where(nearer, i, which)
    # Water plane y = 0.
    tw = np.where(d[..., 1] < -1e-6, -o[..., 1] / np.where(d[..., 1] < -1e-6, d[..., 1], -1), np.inf)
    tw = np.where(tw > 1e-4, tw, np.inf)
    water = tw < tbest
    which = np.where(water, -2, which)
    tbest = np.where(water, tw, tbest)

    miss = which == -1
    col[miss] = sky(d[miss])

    if np.any(water):
        ow, dw = o[water], d[water]
        p = ow + dw * tw[water][..., None]
        n = water_normal(p, frame)
        cosi = -dot(dw, n)
        f = schlick(cosi, 1.0, 1.33)
        dist = np.sqrt(p[..., 0] ** 2 + p[..., 2] ** 2)
        deep = np.array([0.02, 0.16, 0.38]) * (0.6 + 0.4 * np.exp(-dist / 12))[..., None]
        sh = shadow(p + n * 1e-3, spheres)
        deep = deep * (0.45 + 0.55 * sh)[..., None]
        if depth > 0:
            rc = trace(p + n * 1e-3, normalize(reflect(dw, n)), spheres, frame, depth - 1)
        else:
            rc = sky(normalize(reflect(dw, n)))
        c = deep * (1 - f[..., None]) + rc * f[..., None] * (0.35 + 0.65 * sh)[..., None]
        # Distance haze towards the horizon colour.
        fog = 1 - np.exp(-tw[water] / 60)
        c = c * (1 - fog[..., None]) + np.array([0.70, 0.80, 0.93]) * fog[..., None]
        col[water] = c

    for i, (c, r, mat) in enumerate(spheres):
        m = which == i
        if not np.any(m):
            continue
        om, dm = o[m], d[m]
        p = om + dm * tbest[m][..., None]
        n = (p - c) / r
        cosi = -dot(dm, n)
        specular = np.clip(dot(reflect(dm, n), SUN), 0, 1) ** 300 * 4
        if mat == "mirror":
            f = 0.55 + 0.45 * schlick(cosi, 1.0, 1.8)
            rd = normalize(reflect(dm, n))
            rc = trace(p + n * 1e-3, rd, spheres, frame, depth - 1) if depth > 0 else sky(rd)
            col[m] = rc * f[..., None] * np.array([0.36, 0.37, 0.40]) + specular[..., None]
        else:
            f = schlick(cosi, 1.0, 1.5)
            rd = normalize(reflect(dm, n))
            rc = trace(p + n * 1e-3, rd, spheres, frame, depth - 1) if depth > 0 else sky(rd)
            # Through the glass: in, across the sphere, out again.
            td = refract(dm, n, 1 / 1.5)
            p2 = p - n * 1e-3
            oc = p2 - c
            b = dot(oc, td)
            cc = dot(oc, oc) - r * r
            t2 = -b + np.sqrt(np.clip(b * b - cc, 0, None))
            q = p2 + td * t2[..., None]
            n2 = (q - c) / r
            out = refract(td, -n2, 1.5)
            absorb = np.exp(-t2[..., None] * np.array([2.6, 0.35, 1.9]))
            tc = trace(q + n2 * 1e-3, out, spheres, frame, depth - 1) if depth > 0 else sky(out)
            col[m] = rc * f[..., None] + tc * absorb * (1 - f[..., None]) * 1.1 + specular[..., None] \
                + np.array([0.0, 0.05, 0.01])
    return col


def render(frame, size, supersample=2):
    """One frame as a float RGB array (size x size x 3), tone-mapped to [0, 1]."""
    n = size * supersample
    eye = np.array([0.0, 2.4, 7.6])
    target = np.array([0.0, 0.85, 0.0])
    fwd = normalize(target - eye)
    right = normalize(np.cross(fwd, np.array([0.0, 1.0, 0.0])))
    up = np.cross(right, fwd)
    half = np.tan(np.radians(50) / 2)
    v, u = np.mgrid[0:n, 0:n].astype(np.float64)
    u = ((u + 0.5) / n * 2 - 1) * half
    v = (1 - (v + 0.5) / n * 2) * half
    d = normalize(fwd + u[..., None] * right + v[..., None] * up)
    o = np.broadcast_to(eye, d.shape).copy()
    col = trace(o, d, scene(frame), frame, 4)
    col = col.reshape(size, supersample, size, supersample, 3).mean(axis=(1, 3))
    col = 1 - np.exp(-col * 1.25)            # gentle tone curve
    return np.clip(col ** (1 / 1.1), 0, 1)
