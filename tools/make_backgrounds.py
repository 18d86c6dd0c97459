#!/usr/bin/env python3
"""Writes the battle's background layers under assets/Prefabs/Background/:

    Layer1/near{N}        the ground strip the armies stand on (parallax 0: fixed in the world)
    Layer2/far{N}         the nearest silhouettes behind the field
    Layer3/faraway{N}     farther silhouettes, drifting clouds
    Layer4/farfaraway{N}  the sky, the farthest range, drifting clouds

for the five sets N: 1 grassland, 2 roman, 3 viking, 4 japan, 5 egypt. Each layer is a template whose
root carries a Parallax (it follows the main camera) and a BackgroundArt of vector shapes; clouds are
children with their own painting and a Cloud.

Layer coordinates: y = 0 is the level's ground line (the level view's origin, 1.5 units above the
bottom of the battle camera's view at the start), x = 0 the level's left end. The armies stand on
rows from y = -1 to y = 3.5; the ground's far edge is at y = 4.3, and the layers behind it stop at
y = 2.8 (nothing below shows). The art covers x from -30 to 90 and the sky y up to 40, which leaves room for a camera of half-height 3 to 8 panning over a
field up to 60 units long from a start at x = 0.

Deterministic (fixed seeds). Run from the repository root:  python3 tools/make_backgrounds.py
"""

import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Prefabs", "Background")

X0, X1 = -30.0, 90.0  # what every layer covers
BOTTOM = -12.0  # below any view
EDGE = 4.3  # the ground's far edge
HIDDEN = EDGE - 1.5  # what lies behind the ground below here is never seen: the far layers stop
SKY_TOP = 40.0

# Parallax factor and sorting layer of each depth (a larger factor moves less on the screen).
LAYERS = [
    ("Layer1", "near", 0.0, -10),
    ("Layer2", "far", 0.3, -20),
    ("Layer3", "faraway", 0.55, -30),
    ("Layer4", "farfaraway", 0.8, -40),
]


# ---- shapes -------------------------------------------------------------------------------------

def r3(v):
    return round(v, 3)


def hexc(c):
    """'#rrggbb' or '#rrggbbaa' -> the template's '#RRGGBBAA'."""
    c = c.lstrip("#")
    if len(c) == 6:
        c += "ff"
    return "#" + c.upper()


def mix(a, b, t):
    """Blend two '#rrggbb' colours."""
    a, b = a.lstrip("#"), b.lstrip("#")
    out = ""
    for i in (0, 2, 4):
        x, y = int(a[i:i + 2], 16), int(b[i:i + 2], 16)
        out += "%02x" % round(x + (y - x) * t)
    return "#" + out


def poly(points, color):
    return {"kind": "polygon", "color": hexc(color), "points": [[r3(x), r3(y)] for x, y in points]}


def circle(cx, cy, radius, color):
    return {"kind": "circle", "color": hexc(color), "points": [[r3(cx), r3(cy)]], "radius": r3(radius)}


def rect(x, y, w, h, color, radius=0.0):
    s = {"kind": "rect", "color": hexc(color), "rect": [r3(x), r3(y), r3(w), r3(h)]}
    if radius:
        s["radius"] = r3(radius)
    return s


def gradient(x, y, w, h, bottom, top):
    return {"kind": "gradient", "color": hexc(bottom), "color2": hexc(top), "rect": [r3(x), r3(y), r3(w), r3(h)]}


def line(points, color, width):
    return {"kind": "line", "color": hexc(color), "width": r3(width), "points": [[r3(x), r3(y)] for x, y in points]}


def ellipse(cx, cy, rx, ry, color, n=14):
    return poly([(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)],
                color)


def ridge(rng, base, height, wave, color, x0=X0, x1=X1, step=0.8, bottom=HIDDEN, sharp=False):
    """A range of hills (or, sharp, of peaks) from x0 to x1: its top line base + height * (0..1)."""
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(3)]
    pts = []
    x = x0
    while x <= x1 + 1e-6:
        v = (math.sin(x / wave + phases[0]) + 0.5 * math.sin(x / (wave * 0.43) + phases[1]) +
             0.25 * math.sin(x / (wave * 0.19) + phases[2]))
        v = (v + 1.75) / 3.5
        if sharp:
            v = v ** 1.6
        pts.append((x, base + height * v))
        x += step if not sharp else step * rng.uniform(0.6, 1.4)
    return poly([(x0, bottom)] + pts + [(pts[-1][0], bottom)], color), pts


def peaks(rng, base, low, high, width, color, snow, snowline=0.3):
    """Overlapping mountains from X0 to X1, each a peak with a snow cap over its top share."""
    out = []
    x = X0 - rng.uniform(0, width)
    while x < X1 + width:
        h = rng.uniform(low, high)
        w = width * rng.uniform(0.7, 1.3)
        apex = (x + rng.uniform(-0.15, 0.15) * w, base + h)
        left, right = (x - w, base), (x + w * rng.uniform(0.8, 1.2), base)
        out.append(poly([left, (x - w * 0.35, base + h * 0.55), apex, right], color))
        f = snowline
        a = (apex[0] + (left[0] - apex[0]) * f * 0.8, apex[1] - h * f * 0.8)
        b = (apex[0] + (right[0] - apex[0]) * f, apex[1] - h * f)
        out.append(poly([a, apex, b, (apex[0] + (b[0] - apex[0]) * 0.4, b[1] + h * 0.08),
                         (apex[0] - (apex[0] - a[0]) * 0.2, a[1] - h * 0.06)], snow))
        x += w * rng.uniform(0.8, 1.4)
    return out


def height_at(pts, x):
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        if ax <= x <= bx:
            return ay + (by - ay) * (x - ax) / (bx - ax)
    return pts[-1][1]


def spread(rng, x0, x1, gap_min, gap_max):
    """Positions from x0 to x1 at random gaps."""
    out, x = [], x0 + rng.uniform(0, gap_max)
    while x < x1:
        out.append(x)
        x += rng.uniform(gap_min, gap_max)
    return out


# ---- pieces -------------------------------------------------------------------------------------

def tree_round(x, y, size, trunk, leaves, light):
    return [rect(x - 0.06 * size, y, 0.12 * size, 0.7 * size, trunk),
            circle(x, y + 0.95 * size, 0.5 * size, leaves),
            circle(x - 0.3 * size, y + 0.7 * size, 0.36 * size, leaves),
            circle(x + 0.32 * size, y + 0.75 * size, 0.34 * size, leaves),
            circle(x - 0.12 * size, y + 1.12 * size, 0.22 * size, light)]


def pine(x, y, size, trunk, needles, snow=None):
    out = [rect(x - 0.05 * size, y, 0.1 * size, 0.35 * size, trunk)]
    for i in range(3):
        w = (0.55 - 0.14 * i) * size
        b = y + (0.25 + 0.38 * i) * size
        top = b + 0.6 * size
        out.append(poly([(x - w, b), (x + w, b), (x, top)], needles))
        if snow:
            out.append(poly([(x - w * 0.35, top - 0.6 * size * 0.35), (x + w * 0.35, top - 0.6 * size * 0.35),
                             (x, top)], snow))
    return out


def cypress(x, y, size, color):
    return [ellipse(x, y + 0.8 * size, 0.18 * size, 0.8 * size, color, 12)]


def column(x, y, h, stone, shade):
    return [rect(x - 0.18, y, 0.36, h, stone), rect(x - 0.1, y, 0.06, h, shade), rect(x - 0.26, y + h, 0.52, 0.12, stone),
            rect(x - 0.24, y - 0.02, 0.48, 0.1, shade)]


def temple(x, y, stone, shade, roof):
    out = [rect(x - 1.6, y, 3.2, 0.2, shade)]
    for i in range(5):
        out += column(x - 1.25 + i * 0.625, y + 0.2, 1.3, stone, shade)
    out.append(rect(x - 1.55, y + 1.62, 3.1, 0.22, stone))
    out.append(poly([(x - 1.7, y + 1.84), (x + 1.7, y + 1.84), (x, y + 2.45)], roof))
    return out


def aqueduct(x0, x1, y, h, stone, shade):
    """Piers and arches under a top band."""
    out = []
    span = 1.6
    band = h - 0.35
    n = int((x1 - x0) / span)
    for i in range(n + 1):
        px = x0 + i * span
        out.append(rect(px - 0.15, y, 0.3, band, stone))
    for i in range(n):
        a, b = x0 + i * span + 0.15, x0 + (i + 1) * span - 0.15
        cx, rad = (a + b) / 2, (b - a) / 2
        spring = y + band - 0.45
        arc = [(cx - rad * math.cos(math.pi * k / 10), spring + rad * 0.7 * math.sin(math.pi * k / 10)) for k in range(11)]
        out.append(poly([(a, y + band)] + arc + [(b, y + band)], stone))
    out.append(rect(x0 - 0.2, y + band, x1 - x0 + 0.4, 0.35, stone))
    out.append(rect(x0 - 0.2, y + band + 0.3, x1 - x0 + 0.4, 0.08, shade))
    out.append(rect(x0 - 0.2, y + band - 0.05, x1 - x0 + 0.4, 0.06, shade))
    return out


def pagoda(x, y, size, wall, roof, trim):
    out = []
    w = 1.0 * size
    h = 0.5 * size
    yy = y
    for i in range(4):
        ww = w * (1 - 0.17 * i)
        out.append(rect(x - ww * 0.55, yy, ww * 1.1, h * 0.75, wall))
        ry = yy + h * 0.75
        out.append(poly([(x - ww * 1.05, ry + 0.12 * size), (x - ww * 0.8, ry), (x + ww * 0.8, ry),
                         (x + ww * 1.05, ry + 0.12 * size), (x + ww * 0.6, ry + 0.28 * size),
                         (x - ww * 0.6, ry + 0.28 * size)], roof))
        out.append(rect(x - ww * 0.6, ry + 0.26 * size, ww * 1.2, 0.04 * size, trim))
        yy = ry + 0.28 * size
    out.append(line([(x, yy), (x, yy + 0.6 * size)], trim, 0.06 * size))
    return out


def cherry(rng, x, y, size, bark, blossom, light):
    out = [line([(x, y), (x + 0.05 * size, y + 0.7 * size), (x - 0.25 * size, y + 1.1 * size)], bark, 0.12 * size),
           line([(x + 0.05 * size, y + 0.7 * size), (x + 0.4 * size, y + 1.05 * size)], bark, 0.08 * size)]
    for _ in range(6):
        out.append(circle(x + rng.uniform(-0.6, 0.6) * size, y + rng.uniform(0.95, 1.45) * size,
                          rng.uniform(0.22, 0.34) * size, blossom))
    out.append(circle(x - 0.15 * size, y + 1.35 * size, 0.18 * size, light))
    return out


def palm(rng, x, y, size, trunk, frond):
    lean = rng.uniform(-0.35, 0.35) * size
    top = (x + lean, y + 1.6 * size)
    out = [line([(x, y), (x + lean * 0.4, y + 0.8 * size), top], trunk, 0.12 * size)]
    for k in range(6):
        ang = math.pi * (0.1 + 0.16 * k) + rng.uniform(-0.05, 0.05)
        tip = (top[0] + math.cos(ang) * 0.9 * size, top[1] + math.sin(ang) * 0.35 * size - 0.35 * size)
        mid = ((top[0] + tip[0]) / 2, (top[1] + tip[1]) / 2 + 0.18 * size)
        out.append(poly([top, mid, tip, ((top[0] + tip[0]) / 2, (top[1] + tip[1]) / 2 + 0.04 * size)], frond))
    out.append(circle(top[0], top[1] - 0.05 * size, 0.08 * size, trunk))
    return out


def pyramid(x, y, half, height, lit, shade):
    apex = (x + half * 0.18, y + height)
    return [poly([(x - half, y), (x + half * 0.18, y), apex], lit),
            poly([(x + half * 0.18, y), (x + half, y), apex], shade)]


def cloud_strip(rng, width, y0, y1, color, shade, count):
    """Clouds spread over [-width/2, width/2]; two clear dots mark its ends, so it measures width."""
    out = [circle(-width / 2 + 0.01, y0, 0.01, "#ffffff00"), circle(width / 2 - 0.01, y0, 0.01, "#ffffff00")]
    for i in range(count):
        cx = -width / 2 + (i + 0.5) * width / count + rng.uniform(-0.8, 0.8)
        cy = rng.uniform(y0, y1)
        s = rng.uniform(0.6, 1.1)
        out.append(rect(cx - 1.3 * s, cy - 0.25 * s, 2.6 * s, 0.5 * s, shade, 0.25 * s))
        out.append(circle(cx - 0.6 * s, cy + 0.1 * s, 0.45 * s, color))
        out.append(circle(cx + 0.1 * s, cy + 0.3 * s, 0.6 * s, color))
        out.append(circle(cx + 0.75 * s, cy + 0.05 * s, 0.4 * s, color))
        out.append(rect(cx - 1.15 * s, cy - 0.2 * s, 2.3 * s, 0.4 * s, color, 0.2 * s))
    return out


def clouds(name, rng, centre, width, y0, y1, color, shade, count, speed, layer, order):
    """Two strips a width apart, so the drift always covers [centre - width/2, centre + width/2]."""
    strips = []
    for i, x in enumerate((0.0, width)):
        strips.append({"name": f"{name}{'AB'[i]}", "position": [r3(x), 0],
                       "components": [{"type": "BackgroundArt", "sortingLayer": layer, "sortingOrder": order,
                                       "shapes": cloud_strip(rng, width, y0, y1, color, shade, count)},
                                      {"type": "Cloud", "speed": speed}]})
    return {"name": name, "position": [r3(centre), 0], "children": strips}


# ---- the sets -----------------------------------------------------------------------------------

SETS = {
    1: dict(name="grassland", sky=("#cfe8f7", "#5d9fe0"), ground=("#4f8a34", "#7ab552"), patch="#6aa446",
            dark="#3f7428", path="#b59a6a", far="#5e9a43", faraway="#84ab8a", farthest="#a9c4cf",
            cloud="#ffffff", cloudShade="#e3edf5", sun="#fff4c2"),
    2: dict(name="roman", sky=("#f3e2b8", "#6ea3d8"), ground=("#8a9a3e", "#b3b862"), patch="#a1a852",
            dark="#6f7d31", path="#c9b48a", far="#7d8c45", faraway="#a7a77a", farthest="#c4bfa6",
            cloud="#fffaf0", cloudShade="#efe6d6", sun="#fff0b0", stone="#e8dcc0", stoneShade="#bfae8c",
            roof="#b5553a", cypress="#3e5a2e"),
    3: dict(name="viking", sky=("#e4edf3", "#6e88a3"), ground=("#dde7ef", "#f5f9fc"), patch="#c9d6e1",
            dark="#9fb1c1", path="#8d8578", far="#2f4b3d", faraway="#6f8597", farthest="#9fb2c4",
            cloud="#f4f7fa", cloudShade="#d7e0e8", sun="#fdfbe8", snow="#ffffff", fjord="#3f6a8a",
            rock="#55606b"),
    4: dict(name="japan", sky=("#f9dfe3", "#7fa8dc"), ground=("#5c9a4a", "#8cc26a"), patch="#79b25b",
            dark="#4a8038", path="#c8ad84", far="#4f7f56", faraway="#9bb3a6", farthest="#8f9fc0",
            cloud="#ffffff", cloudShade="#f2e4ea", sun="#fff1ec", blossom="#f2a7c0", blossomLight="#fbd3e0",
            bark="#5a3b2e", wall="#f0e6d6", roof="#3c3f4c", trim="#b8342c", snow="#ffffff"),
    5: dict(name="egypt", sky=("#fbe7b5", "#5f9ad6"), ground=("#d9b36a", "#ecd08e"), patch="#e3c07a",
            dark="#c29a55", path="#b88c4f", far="#d2a75c", faraway="#e4c48a", farthest="#efd9a8",
            cloud="#fffaf0", cloudShade="#f4ead2", sun="#fff6cc", lit="#e9c27a", shade="#b98d4b",
            trunk="#7a5a36", frond="#4f7a2e"),
}


def near(n, c):
    rng = random.Random(100 + n)
    art = [gradient(X0, BOTTOM, X1 - X0, EDGE - BOTTOM, c["ground"][0], c["ground"][1])]
    # The far edge: a soft fringe against what lies behind.
    fringe = [(X0, EDGE - 0.3)]
    x = X0
    while x <= X1:
        fringe.append((x, EDGE + rng.uniform(0.0, 0.16)))
        x += 0.5
    fringe.append((X1, EDGE - 0.3))
    art.append(poly(fringe, c["ground"][1]))
    # Patches over the field, lighter towards the far edge.
    for px in spread(rng, X0, X1, 1.2, 3.2):
        py = rng.uniform(-0.8, 3.8)
        t = (py + 0.8) / 4.6
        art.append(ellipse(px, py, rng.uniform(0.6, 1.6), rng.uniform(0.12, 0.3), mix(c["patch"], c["ground"][1], t * 0.5)))
    # A worn track along the front.
    track = [(X0, -1.3), (X1, -1.3), (X1, -1.0), (X0, -1.0)]
    art.append(poly(track, c["path"]))
    if n == 2:  # paving stones on the road
        for px in spread(rng, X0, X1, 0.5, 0.7):
            art.append(rect(px, -1.27, 0.42, 0.24, c["stone"], 0.05))
    # The foreground below the track.
    art.append(rect(X0, BOTTOM, X1 - X0, -1.3 - BOTTOM, c["dark"]))
    for px in spread(rng, X0, X1, 0.3, 1.1):
        py = rng.uniform(-1.6, -1.38)
        if n == 3:
            art.append(ellipse(px, py, rng.uniform(0.3, 0.7), rng.uniform(0.08, 0.16), c["snow"]))
        elif n == 5:
            art.append(line([(px - 0.5, py), (px, py + 0.06), (px + 0.5, py)], c["patch"], 0.05))
        else:
            art.append(poly([(px - 0.08, py), (px + 0.08, py), (px + rng.uniform(-0.1, 0.1), py + 0.3)], c["patch"]))
    # Small details on the field itself.
    for px in spread(rng, X0, X1, 0.8, 2.5):
        py = rng.uniform(-0.9, 4.0)
        s = 1 - 0.12 * (py + 0.9)
        if n == 1:
            art.append(circle(px, py, 0.05 * s, "#f6f0a0" if rng.random() < 0.5 else "#ffffff"))
        elif n == 2:
            art.append(ellipse(px, py, 0.16 * s, 0.08 * s, c["stoneShade"], 8))
        elif n == 3:
            art.append(ellipse(px, py, 0.22 * s, 0.1 * s, c["rock"], 8))
            art.append(ellipse(px, py + 0.05 * s, 0.16 * s, 0.05 * s, c["snow"], 8))
        elif n == 4:
            art.append(ellipse(px, py, 0.07 * s, 0.04 * s, c["blossom"], 6))
        else:
            art.append(line([(px - 0.4 * s, py), (px, py + 0.05 * s), (px + 0.4 * s, py)], c["dark"], 0.04 * s))
    return art, []


def far(n, c):
    rng = random.Random(200 + n)
    hills, top = ridge(rng, EDGE - 0.6, {3: 0.7, 5: 1.0}.get(n, 1.4), 3.0, c["far"])
    art = [hills]
    if n == 1:
        for x in spread(rng, X0, X1, 1.5, 4.0):
            art += tree_round(x, height_at(top, x) - 0.25, rng.uniform(0.8, 1.2), "#5b4330", mix(c["far"], "#2f5e22", 0.6),
                              mix(c["far"], "#9bd06a", 0.4))
    elif n == 2:
        for x in spread(rng, X0, X1, 1.2, 3.5):
            art += cypress(x, height_at(top, x) - 0.2, rng.uniform(0.9, 1.3), c["cypress"])
        for x in spread(rng, X0 + 5, X1, 16, 24):
            art += temple(x, height_at(top, x) - 0.1, c["stone"], c["stoneShade"], c["roof"])
        for x in spread(rng, X0, X1, 7, 12):
            b = height_at(top, x) - 0.1
            art += column(x, b, rng.uniform(0.7, 1.4), c["stone"], c["stoneShade"])
    elif n == 3:
        art.append(rect(X0, HIDDEN, X1 - X0, EDGE - 0.2 - HIDDEN, mix(c["far"], "#ffffff", 0.85)))
        for x in spread(rng, X0, X1, 0.9, 3.2):
            art += pine(x, height_at(top, x) - 0.3, rng.uniform(0.7, 1.2), "#3a2d24", mix(c["far"], "#1b3328", 0.3),
                        c["snow"])
    elif n == 4:
        for x in spread(rng, X0 + 3, X1, 14, 22):
            art += pagoda(x, height_at(top, x) - 0.15, 1.1, c["wall"], c["roof"], c["trim"])
        for x in spread(rng, X0, X1, 2.0, 4.0):
            art += cherry(rng, x, height_at(top, x) - 0.2, rng.uniform(0.8, 1.1), c["bark"], c["blossom"],
                          c["blossomLight"])
    else:
        dunes, dtop = ridge(rng, EDGE - 0.4, 0.8, 4.5, mix(c["far"], "#ffffff", 0.15))
        art.append(dunes)
        for x in spread(rng, X0, X1, 3.0, 7.0):
            cluster = [x] + ([x + rng.uniform(0.5, 1.0)] if rng.random() < 0.6 else [])
            for px in cluster:
                art += palm(rng, px, height_at(dtop, px) - 0.2, rng.uniform(0.8, 1.2), c["trunk"], c["frond"])
    return art, []


def faraway(n, c):
    rng = random.Random(300 + n)
    art = []
    kids = []
    if n == 3:
        art += peaks(rng, EDGE + 0.2, 1.6, 3.0, 2.2, c["faraway"], c["snow"], 0.35)
        art.append(rect(X0, HIDDEN, X1 - X0, EDGE + 0.45 - HIDDEN, c["fjord"]))
        for x in spread(rng, X0, X1, 0.8, 2.4):
            yy = rng.uniform(EDGE - 0.1, EDGE + 0.35)
            art.append(line([(x, yy), (x + rng.uniform(0.4, 1.0), yy)], mix(c["fjord"], "#ffffff", 0.4), 0.04))
    else:
        hills, top = ridge(rng, EDGE - 0.2, 2.0 if n != 5 else 1.2, 4.0, c["faraway"])
        art.append(hills)
        if n == 2:
            art += aqueduct(X0 + 8, X1 - 8, EDGE - 0.4, 1.9, mix(c["stone"], c["faraway"], 0.45),
                            mix(c["stoneShade"], c["faraway"], 0.45))
        elif n == 4:
            for x in spread(rng, X0 + 10, X1, 22, 30):
                art += pagoda(x, height_at(top, x) - 0.1, 0.7, mix(c["wall"], c["faraway"], 0.5),
                              mix(c["roof"], c["faraway"], 0.4), mix(c["trim"], c["faraway"], 0.5))
            for x in spread(rng, X0, X1, 3, 6):
                art.append(circle(x, height_at(top, x), rng.uniform(0.3, 0.5), mix(c["blossom"], c["faraway"], 0.5)))
        elif n == 5:
            for x in spread(rng, X0 + 4, X1, 9, 16):
                size = rng.uniform(1.6, 2.6)
                art += pyramid(x, height_at(top, x) - 0.3, size, size * 1.05, c["lit"], c["shade"])
                if rng.random() < 0.7:
                    art += pyramid(x + size * 1.3, height_at(top, x + size * 1.3) - 0.3, size * 0.55, size * 0.58,
                                   c["lit"], c["shade"])
        elif n == 1:
            for x in spread(rng, X0, X1, 2.5, 5.0):
                art.append(circle(x, height_at(top, x), rng.uniform(0.35, 0.6), mix(c["faraway"], "#4d7a45", 0.35)))
    kids.append(clouds("Clouds", rng, 18.0, 40.0, EDGE + 2.2, EDGE + 3.6, c["cloud"], c["cloudShade"], 5, 0.004,
                       -30, -1))
    return art, kids


def farfaraway(n, c):
    rng = random.Random(400 + n)
    art = [gradient(X0, HIDDEN, X1 - X0, EDGE + 4.5 - HIDDEN, c["sky"][0], c["sky"][1]),
           rect(X0, EDGE + 4.5, X1 - X0, SKY_TOP - EDGE - 4.5, c["sky"][1])]
    sun = (12.0, EDGE + 3.2)
    art.append(circle(sun[0], sun[1], 0.9 if n != 5 else 1.2, mix(c["sun"], c["sky"][1], 0.55)))
    art.append(circle(sun[0], sun[1], 0.6 if n != 5 else 0.85, c["sun"]))
    if n == 4:  # the mount
        mx, base, h, w = 16.0, EDGE - 0.3, 3.6, 6.5
        art.append(poly([(mx - w, base), (mx - 0.7, base + h), (mx + 0.7, base + h), (mx + w, base)], c["farthest"]))
        cap = 0.33
        art.append(poly([(mx - 0.7 - (w - 0.7) * cap, base + h * (1 - cap)), (mx - 0.7, base + h), (mx + 0.7, base + h),
                         (mx + 0.7 + (w - 0.7) * cap, base + h * (1 - cap)),
                         (mx + 0.4, base + h * (1 - cap) + 0.25), (mx - 0.2, base + h * (1 - cap) - 0.1),
                         (mx - 1.0, base + h * (1 - cap) + 0.2)], c["snow"]))
        hills, _ = ridge(rng, EDGE - 0.3, 0.9, 3.0, mix(c["farthest"], c["sky"][0], 0.35))
        art.append(hills)
    elif n == 3:
        art += peaks(rng, EDGE, 2.6, 3.9, 3.0, c["farthest"], mix(c["snow"], c["sky"][0], 0.3), 0.4)
    elif n == 5:
        hills, _ = ridge(rng, EDGE - 0.2, 0.6, 6.0, c["farthest"])
        art.append(hills)
    else:
        hills, _ = ridge(rng, EDGE - 0.2, 2.6, 5.0, c["farthest"])
        art.append(hills)
    kids = [clouds("Clouds", rng, 13.0, 32.0, EDGE + 3.2, EDGE + 4.4, c["cloud"], c["cloudShade"], 4, 0.0025, -40, 1)]
    return art, kids


PAINTERS = {"near": near, "far": far, "faraway": faraway, "farfaraway": farfaraway}


# ---- output -------------------------------------------------------------------------------------

def template(name, factor, layer, art, children):
    root = {"name": name, "position": [0, 0],
            "components": [{"type": "Parallax", "parallexEffect": factor},
                           {"type": "BackgroundArt", "sortingLayer": layer, "shapes": art}]}
    if children:
        root["children"] = children
    return root


def dumps(value, indent=0):
    """One shape (or short leaf) per line."""
    pad = "  " * indent
    if isinstance(value, dict):
        if "kind" in value or len(json.dumps(value)) <= 100:
            return json.dumps(value, separators=(", ", ": "))
        items = [f'{pad}  {json.dumps(k)}: {dumps(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not any(isinstance(v, (dict, list)) for v in value):
            return json.dumps(value, separators=(", ", ": "))
        items = [pad + "  " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def main():
    for n, colours in SETS.items():
        for folder, depth, factor, layer in LAYERS:
            art, children = PAINTERS[depth](n, colours)
            path = os.path.join(ROOT, folder, f"{depth}{n}.json")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(dumps(template(f"{depth}{n}", factor, layer, art, children)) + "\n")


if __name__ == "__main__":
    main()
