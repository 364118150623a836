#!/usr/bin/env python3
"""Writes the five venues' art and templates: the street fronts (content/sprites/venue_fronts,
content/templates/venues/<place>/front.json) and the interiors (content/sprites/venue_<place>,
content/templates/venues/<place>/interior.json). The cats the interiors stand up come from
tools/make_cats.py.

A front's origin is on the pavement line at its horizontal centre; it is 2.6 units wide, so five
fronts stand side by side across the street's 13.3 units. Its door has two looks, the children
"DoorClosed" (shown) and "DoorOpen" (hidden), both placed on the door's bottom centre.

An interior is seen with the camera at (0, 7.68) and orthographic size 5: y 2.68..12.68, and
x -6.67..6.67 on a 4:3 screen. The walls and the floor reach to x -12..12 so wide screens see no
edge. Things stand on the floor band y 3.1..7.1; the back wall rises from y 7.1. The way back to
the street is an open doorway in a wall piece on the left, its sill at y 3.5 around x -5.5.
Everything is backdrop on the "Background" layer: walls 0, floor 1, furniture 2..9, the cat's
sorting group 50 (tools/make_cats.py) and what stands in front of the cat (counters) 60.

Drawn in the street's style: bright flat colours with #3B2F2F outlines 4 px wide (100 px a unit).
Run from the repository root:  python3 tools/make_venues.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, PX, ROOT, write  # noqa: E402

ST = 'stroke="%s" stroke-width="4" stroke-linejoin="round"' % OUTLINE
PLACES = ["restaurant", "cafe", "fashion", "supermarket", "studio"]
CATS = {"restaurant": "RestaurantCat", "cafe": "CafeCat", "fashion": "FashionCat",
        "supermarket": "SupermarketCat", "studio": "StudioCat"}
X_EDGE = 12.0            # the art's half width
FLOOR_Y, WALL_Y, TOP_Y = 2.6, 7.1, 12.8
EXIT_X, EXIT_SILL = -5.5, 3.5
SKY = "#A9DEF9"
STEAM = "#A7B4C8"


class Canvas:
    """An SVG drawn in world units: (x0, y0) is the bottom-left corner in the venue, y goes up.
    The sprite's pivot is placed on the world point `pivot`, where its scene object stands."""

    def __init__(self, x0, y0, x1, y1, pivot=None):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.pivot = pivot if pivot is not None else (x0, y0)
        self.items = []

    def X(self, x):
        return round((x - self.x0) * PX, 1)

    def Y(self, y):
        return round((self.y1 - y) * PX, 1)

    def pts(self, points):
        return " ".join("%g,%g" % (self.X(x), self.Y(y)) for x, y in points)

    def add(self, s):
        self.items.append(s)
        return self

    def rect(self, x, y, w, h, fill, r=0, stroke=True, extra=""):
        return self.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" %s %s/>'
                        % (self.X(x), self.Y(y + h), w * PX, h * PX, r * PX, fill, ST if stroke else "", extra))

    def poly(self, points, fill, stroke=True, extra=""):
        return self.add('<polygon points="%s" fill="%s" %s %s/>' % (self.pts(points), fill, ST if stroke else "", extra))

    def circle(self, x, y, r, fill, stroke=True, extra=""):
        return self.add('<circle cx="%g" cy="%g" r="%g" fill="%s" %s %s/>' % (self.X(x), self.Y(y), r * PX, fill, ST if stroke else "", extra))

    def ellipse(self, x, y, rx, ry, fill, stroke=True, extra=""):
        return self.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s %s/>'
                        % (self.X(x), self.Y(y), rx * PX, ry * PX, fill, ST if stroke else "", extra))

    def line(self, x1, y1, x2, y2, color=OUTLINE, width=4, cap="round", extra=""):
        return self.add('<path d="M %g %g L %g %g" stroke="%s" stroke-width="%g" stroke-linecap="%s" %s/>'
                        % (self.X(x1), self.Y(y1), self.X(x2), self.Y(y2), color, width, cap, extra))

    def path(self, d, fill="none", stroke=True, extra=""):
        """d: a list of (command, x, y, ...) in world units: ("M", x, y), ("L", x, y),
        ("Q", cx, cy, x, y), ("C", ...), ("A", rx, ry, rot, large, sweep, x, y), ("Z",)."""
        out = []
        for cmd, *v in d:
            if cmd == "A":
                rx, ry, rot, large, sweep, x, y = v
                out.append("A %g %g %g %d %d %g %g" % (rx * PX, ry * PX, rot, large, sweep, self.X(x), self.Y(y)))
            else:
                out.append(cmd + " " + " ".join("%g %g" % (self.X(v[i]), self.Y(v[i + 1])) for i in range(0, len(v), 2)))
        return self.add('<path d="%s" fill="%s" %s %s/>' % (" ".join(out), fill, ST if stroke else "", extra))

    def raw(self, s):
        return self.add(s)

    def text(self):
        W, H = round((self.x1 - self.x0) * PX), round((self.y1 - self.y0) * PX)
        px = (self.pivot[0] - self.x0) / (self.x1 - self.x0)
        py = (self.pivot[1] - self.y0) / (self.y1 - self.y0)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" data-pivot="%g %g">\n%s\n</svg>\n'
                % (W, H, W, H, round(px, 5), round(py, 5), "\n".join(self.items)))


def save(category, label, canvas):
    write(os.path.join(ROOT, "sprites", category, label + ".svg"), canvas.text())


def star(cx, cy, r1, r2, n=5, rot=0.0):
    return [(cx + (r1 if i % 2 == 0 else r2) * math.sin(rot + math.pi * i / n),
             cy + (r1 if i % 2 == 0 else r2) * math.cos(rot + math.pi * i / n)) for i in range(2 * n)]


def arch(x, y, w, h):
    """A round-topped opening, bottom-left (x, y), as path commands."""
    r = w / 2
    return [("M", x, y), ("L", x, y + h - r), ("A", r, r, 0, 0, 1, x + w, y + h - r), ("L", x + w, y), ("Z",)]


# ---- Signs (pictures a child reads without words) ------------------------------------------------

def sign_pot(c, x, y, s=1.0):
    """A cooking pot with steam, centred on (x, y)."""
    for dx in (-0.16, 0, 0.16):
        c.path([("M", x + dx * s, y + 0.22 * s), ("Q", x + (dx - 0.07) * s, y + 0.31 * s, x + dx * s, y + 0.38 * s),
                ("Q", x + (dx + 0.07) * s, y + 0.45 * s, x + dx * s, y + 0.52 * s)],
               stroke=False, extra='stroke="%s" stroke-width="%g" stroke-linecap="round"' % (STEAM, 6 * s))
    c.rect(x - 0.42 * s, y - 0.02 * s, 0.12 * s, 0.08 * s, "#5C677D", r=0.03 * s)
    c.rect(x + 0.30 * s, y - 0.02 * s, 0.12 * s, 0.08 * s, "#5C677D", r=0.03 * s)
    c.path([("M", x - 0.32 * s, y + 0.12 * s), ("L", x - 0.28 * s, y - 0.22 * s), ("Q", x, y - 0.30 * s, x + 0.28 * s, y - 0.22 * s),
            ("L", x + 0.32 * s, y + 0.12 * s), ("Z",)], fill="#8D99AE")
    c.rect(x - 0.36 * s, y + 0.08 * s, 0.72 * s, 0.08 * s, "#5C677D", r=0.04 * s)
    c.ellipse(x, y + 0.18 * s, 0.05 * s, 0.035 * s, "#5C677D")
    c.line(x - 0.18 * s, y - 0.05 * s, x - 0.10 * s, y - 0.05 * s, "#FFFFFF", 5 * s)


def sign_cup(c, x, y, s=1.0):
    for dx in (-0.08, 0.08):
        c.path([("M", x + dx * s, y + 0.22 * s), ("Q", x + (dx - 0.06) * s, y + 0.31 * s, x + dx * s, y + 0.38 * s),
                ("Q", x + (dx + 0.06) * s, y + 0.45 * s, x + dx * s, y + 0.52 * s)], stroke=False,
               extra='stroke="%s" stroke-width="%g" stroke-linecap="round"' % (STEAM, 5 * s))
    c.path([("M", x + 0.20 * s, y + 0.06 * s), ("A", 0.12 * s, 0.11 * s, 0, 1, 1, x + 0.18 * s, y - 0.14 * s)],
           stroke=False, extra='stroke="%s" stroke-width="%g"' % (OUTLINE, 14 * s))
    c.path([("M", x + 0.20 * s, y + 0.06 * s), ("A", 0.12 * s, 0.11 * s, 0, 1, 1, x + 0.18 * s, y - 0.14 * s)],
           stroke=False, extra='stroke="#FF6F91" stroke-width="%g"' % (6 * s))
    c.path([("M", x - 0.26 * s, y + 0.16 * s), ("L", x + 0.26 * s, y + 0.16 * s), ("L", x + 0.2 * s, y - 0.16 * s),
            ("Q", x, y - 0.26 * s, x - 0.2 * s, y - 0.16 * s), ("Z",)], fill="#FF6F91")
    c.line(x - 0.16 * s, y + 0.04 * s, x + 0.16 * s, y + 0.04 * s, "#FFFFFF", 6 * s)
    c.ellipse(x, y - 0.27 * s, 0.34 * s, 0.05 * s, "#FFFFFF")


def sign_dress(c, x, y, s=1.0, col="#FF5FA2"):
    c.line(x, y + 0.42 * s, x, y + 0.32 * s, OUTLINE, 4)
    c.path([("M", x - 0.12 * s, y + 0.28 * s), ("Q", x, y + 0.40 * s, x + 0.12 * s, y + 0.28 * s)])
    c.path([("M", x - 0.10 * s, y + 0.30 * s), ("L", x - 0.14 * s, y + 0.05 * s), ("L", x - 0.34 * s, y - 0.34 * s),
            ("Q", x, y - 0.44 * s, x + 0.34 * s, y - 0.34 * s), ("L", x + 0.14 * s, y + 0.05 * s), ("L", x + 0.10 * s, y + 0.30 * s),
            ("Q", x, y + 0.22 * s, x - 0.10 * s, y + 0.30 * s), ("Z",)], fill=col)
    c.rect(x - 0.15 * s, y + 0.0 * s, 0.30 * s, 0.07 * s, "#FFD166", r=0.02 * s)
    for dx, dy in ((-0.12, -0.2), (0.1, -0.15), (0.0, -0.3), (-0.2, -0.32), (0.2, -0.3)):
        c.circle(x + dx * s, y + dy * s, 0.025 * s, "#FFFFFF", stroke=False)


def sign_cart(c, x, y, s=1.0, col="#3A86FF"):
    c.path([("M", x - 0.44 * s, y + 0.26 * s), ("L", x - 0.32 * s, y + 0.26 * s), ("L", x - 0.22 * s, y - 0.14 * s),
            ("L", x + 0.30 * s, y - 0.14 * s)],
           stroke=False, extra='stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"' % (OUTLINE, 7 * s))
    c.poly([(x - 0.30 * s, y + 0.18 * s), (x + 0.40 * s, y + 0.18 * s), (x + 0.32 * s, y - 0.08 * s), (x - 0.24 * s, y - 0.08 * s)], col)
    for i in range(1, 4):
        xx = x - 0.30 * s + i * 0.175 * s
        c.line(xx, y + 0.16 * s, xx - 0.02 * s, y - 0.06 * s, "#FFFFFF", 3 * s)
    c.circle(x - 0.16 * s, y - 0.26 * s, 0.07 * s, "#FFD166")
    c.circle(x + 0.24 * s, y - 0.26 * s, 0.07 * s, "#FFD166")
    # an apple and a bottle peeping out
    c.circle(x - 0.05 * s, y + 0.25 * s, 0.08 * s, "#E63946")
    c.rect(x + 0.12 * s, y + 0.18 * s, 0.09 * s, 0.2 * s, "#52B788", r=0.03 * s)


def sign_note(c, x, y, s=1.0, col="#FFD60A"):
    c.poly([(x - 0.14 * s, y + 0.34 * s), (x + 0.30 * s, y + 0.42 * s), (x + 0.30 * s, y + 0.30 * s), (x - 0.14 * s, y + 0.22 * s)], col)
    c.rect(x - 0.15 * s, y - 0.20 * s, 0.05 * s, 0.52 * s, col, r=0.02 * s)
    c.rect(x + 0.25 * s, y - 0.12 * s, 0.05 * s, 0.52 * s, col, r=0.02 * s)
    c.ellipse(x - 0.23 * s, y - 0.22 * s, 0.13 * s, 0.10 * s, col, extra='transform="rotate(-20 %g %g)"' % (c.X(x - 0.23 * s), c.Y(y - 0.22 * s)))
    c.ellipse(x + 0.17 * s, y - 0.14 * s, 0.13 * s, 0.10 * s, col, extra='transform="rotate(-20 %g %g)"' % (c.X(x + 0.17 * s), c.Y(y - 0.14 * s)))


# ---- Fronts --------------------------------------------------------------------------------------
FW = 2.6  # a front's width
DOOR_W, DOOR_H = 1.0, 1.7


def window(c, x, y, w, h, frame="#FFFFFF", glass="#BDE0FE", r=0.06, cross=True):
    c.rect(x, y, w, h, frame, r=r)
    c.rect(x + 0.07, y + 0.07, w - 0.14, h - 0.14, glass, r=max(r - 0.03, 0))
    c.line(x + 0.16, y + h - 0.2, x + 0.3, y + h - 0.34, "#FFFFFF", 6)
    if cross:
        c.line(x + w / 2, y + 0.07, x + w / 2, y + h - 0.07, frame, 6, "butt")


def awning(c, x, y, w, colors, drop=0.3, n=6):
    """A striped awning hanging from y down by `drop`, with a scalloped edge."""
    sw = w / n
    for i in range(n):
        c.poly([(x + i * sw, y), (x + (i + 1) * sw, y), (x + (i + 1) * sw + 0.03, y - drop), (x + i * sw - 0.03, y - drop)],
               colors[i % len(colors)], stroke=False)
        c.path([("M", x + i * sw - 0.03, y - drop), ("Q", x + (i + 0.5) * sw, y - drop - 0.22, x + (i + 1) * sw + 0.03, y - drop)],
               fill=colors[i % len(colors)], stroke=False)
    d = [("M", x - 0.03, y - drop)]
    for i in range(n):
        d.append(("Q", x + (i + 0.5) * sw, y - drop - 0.22, x + (i + 1) * sw + 0.03, y - drop))
    d += [("L", x + w, y), ("L", x, y), ("Z",)]
    c.path(d)


def door_frame(c, x, w, h, color, round_top=True):
    """The frame around the door opening, bottom centre at (x, 0)."""
    t = 0.09
    if round_top:
        c.path(arch(x - w / 2 - t, 0, w + 2 * t, h + t), fill=color)
    else:
        c.rect(x - w / 2 - t, 0, w + 2 * t, h + t, color)
    c.rect(x - w / 2 - 0.2, -0.02, w + 0.4, 0.1, "#CFC6B8", r=0.03)  # the step


def door_closed(place, w, h, leaf, round_top=True, deco=None):
    c = Canvas(-w / 2 - 0.02, -0.0, w / 2 + 0.02, h + 0.02, pivot=(0, 0))
    shape = arch(-w / 2, 0.02, w, h - 0.02) if round_top else None
    if shape:
        c.path(shape, fill=leaf)
    else:
        c.rect(-w / 2, 0.02, w, h - 0.02, leaf, r=0.04)
    if deco:
        deco(c)
    c.circle(w / 2 - 0.16, h * 0.45, 0.06, "#FFD166")
    save("venue_fronts", place + "_door_closed", c)


def door_open(place, w, h, leaf, round_top=True, inside="#FFE8B0"):
    """The open door: the lit room seen through the opening and the leaf swung inwards."""
    c = Canvas(-w / 2 - 0.02, 0, w / 2 + 0.02, h + 0.02, pivot=(0, 0))
    shape = arch(-w / 2, 0.02, w, h - 0.02) if round_top else None
    if shape:
        c.path(shape, fill=inside)
    else:
        c.rect(-w / 2, 0.02, w, h - 0.02, inside, r=0.04)
    # a warm floor and a lamp glow inside
    c.poly([(-w / 2 + 0.04, 0.04), (w / 2 - 0.04, 0.04), (w / 2 - 0.04, 0.42), (-w / 2 + 0.04, 0.42)], "#E0A96D", stroke=False)
    c.line(-w / 2 + 0.04, 0.42, w / 2 - 0.04, 0.42, "#C98B4E", 4, "butt")
    c.circle(0.12, h * 0.62, 0.09, "#FFFFFF", stroke=False, extra='opacity="0.8"')
    # the leaf, swung inwards on its left hinge, seen narrow
    lw = w * 0.3
    top = h - (w / 2 if round_top else 0.02)
    c.poly([(-w / 2 + 0.02, 0.03), (-w / 2 + lw, 0.14), (-w / 2 + lw, top - 0.02), (-w / 2 + 0.02, top + 0.14)], leaf)
    c.circle(-w / 2 + lw - 0.08, h * 0.45, 0.04, "#FFD166")
    if shape:
        c.path(shape)
    else:
        c.rect(-w / 2, 0.02, w, h - 0.02, "none", r=0.04)
    save("venue_fronts", place + "_door_open", c)


def front_restaurant():
    H = 5.1
    c = Canvas(-FW / 2, 0, FW / 2, H, pivot=(0, 0))
    x0, x1 = -FW / 2 + 0.04, FW / 2 - 0.04
    c.rect(x0, 0, x1 - x0, 3.9, "#EF6F6C", r=0.08)
    # brick hints
    for i, (bx, by) in enumerate([(-1.0, 3.4), (-0.4, 3.1), (0.7, 3.45), (0.9, 2.2), (-1.05, 2.0), (0.2, 3.65)]):
        c.rect(bx, by, 0.28, 0.12, "#E05555", r=0.03, stroke=False)
    c.rect(-FW / 2 + 0.0, 3.75, FW, 0.26, "#B23A48", r=0.06)  # cornice
    # the sign: a round board on a post with the pot
    c.rect(-0.06, 3.95, 0.12, 0.2, "#6B4226")
    c.circle(0, 4.5, 0.56, "#FFD166")
    c.circle(0, 4.5, 0.47, "#FFF3D6", stroke=False)
    sign_pot(c, 0, 4.4, 0.95)
    # awning over the door and window
    awning(c, x0 + 0.02, 2.55, x1 - x0 - 0.04, ["#E63946", "#FFFFFF"], drop=0.28, n=7)
    # the window with half curtains
    window(c, -1.1, 0.55, 0.95, 1.25, "#FFFFFF", "#FFE8B0")
    for i in range(4):
        for j in range(2):
            if (i + j) % 2 == 0:
                c.rect(-1.03 + i * 0.2, 0.62 + j * 0.2, 0.2, 0.2, "#E63946", stroke=False)
    c.line(-1.03, 1.02, -0.22, 1.02, OUTLINE, 3)
    c.rect(-1.2, 0.45, 1.15, 0.14, "#B23A48", r=0.04)  # sill
    # flowers in a window box
    for i, col in enumerate(["#FFD166", "#FF5FA2", "#FFFFFF", "#FFD166", "#FF5FA2"]):
        c.circle(-1.05 + i * 0.21, 0.36, 0.07, col)
    door_frame(c, 0.55, DOOR_W * 0.9, DOOR_H, "#FFF3D6")
    save("venue_fronts", "restaurant_front", c)
    leaf = "#8C4B2B"

    def deco(d):
        d.rect(-0.25, 0.95, 0.5, 0.35, "#FFE8B0", r=0.05)
        d.line(0, 0.95, 0, 1.3, leaf, 4)
        d.rect(-0.3, 0.25, 0.6, 0.5, "none", r=0.04)
    door_closed("restaurant", DOOR_W * 0.9, DOOR_H, leaf, deco=deco)
    door_open("restaurant", DOOR_W * 0.9, DOOR_H, leaf)
    return (0.55, 0.0)


def front_cafe():
    H = 4.7
    c = Canvas(-FW / 2, 0, FW / 2, H, pivot=(0, 0))
    x0, x1 = -FW / 2 + 0.06, FW / 2 - 0.06
    c.rect(x0, 0, x1 - x0, 3.4, "#8FD6C8", r=0.08)
    # the roof
    c.poly([(-FW / 2, 3.3), (0, 4.05), (FW / 2, 3.3)], "#FF8FAB")
    c.circle(0, 3.55, 0.17, "#FFFFFF")  # a round attic window
    # the sign: a cup on a round board hanging from an arm
    c.rect(-1.25, 2.95, 0.1, 0.12, "#6B4226")
    c.line(-1.2, 3.02, 0.25, 3.02, OUTLINE, 8)
    c.line(-1.2, 3.02, 0.25, 3.02, "#6B4226", 4)
    c.line(-0.1, 3.0, -0.1, 2.88, OUTLINE, 3)
    c.line(0.15, 3.0, 0.15, 2.88, OUTLINE, 3)
    c.rect(-0.32, 2.12, 0.7, 0.78, "#FFFFFF", r=0.14)
    sign_cup(c, 0.03, 2.47, 0.72)
    # a scalloped pink awning over the big window
    awning(c, 0.22, 1.95, x1 - 0.24, ["#FF8FAB", "#FFFFFF"], drop=0.22, n=4)
    window(c, 0.32, 0.4, 0.9, 1.15, "#FFFFFF", "#FFE8B0")
    c.circle(0.55, 0.65, 0.11, "#FF8FAB", stroke=True)  # a cake in the window
    c.rect(0.46, 0.5, 0.2, 0.12, "#FFF3D6")
    c.circle(0.95, 0.6, 0.1, "#FFD166")
    c.rect(0.22, 0.3, 1.04, 0.13, "#52B788", r=0.04)
    # the door on the left
    door_frame(c, -0.7, DOOR_W * 0.9, DOOR_H, "#FFFFFF")
    save("venue_fronts", "cafe_front", c)
    leaf = "#52B788"

    def deco(d):
        d.path(arch(-0.28, 0.85, 0.56, 0.6), fill="#BDE0FE")
        d.rect(-0.3, 0.2, 0.6, 0.45, "none", r=0.05)
    door_closed("cafe", DOOR_W * 0.9, DOOR_H, leaf, deco=deco)
    door_open("cafe", DOOR_W * 0.9, DOOR_H, leaf)
    return (-0.7, 0.0)


def front_fashion():
    H = 5.1
    c = Canvas(-FW / 2, 0, FW / 2, H, pivot=(0, 0))
    x0, x1 = -FW / 2 + 0.06, FW / 2 - 0.06
    # a curved shop top
    c.path([("M", x0, 0), ("L", x0, 3.5), ("Q", x0, 4.2, -0.6, 4.25), ("Q", 0, 4.75, 0.6, 4.25), ("Q", x1, 4.2, x1, 3.5),
            ("L", x1, 0), ("Z",)], fill="#FFB3D1")
    # polka dots
    for (dx, dy) in [(-1.0, 3.3), (-0.55, 3.75), (0.55, 3.75), (1.0, 3.3), (-1.05, 1.9), (1.05, 1.9)]:
        c.circle(dx, dy, 0.06, "#FFFFFF", stroke=False)
    # the sign: a dress in a round frame
    c.circle(0, 3.85, 0.5, "#FFFFFF")
    c.circle(0, 3.85, 0.42, "#FFE3EF", stroke=False)
    sign_dress(c, 0, 3.8, 0.8, "#C77DFF")
    # two display windows with a dress each, either side of the door
    for wx in (-1.16, 0.7):
        window(c, wx, 0.45, 0.46, 1.9, "#FFFFFF", "#E9D5FF", r=0.2, cross=False)
    sign_dress(c, -0.93, 1.45, 0.55, "#FF5FA2")
    sign_dress(c, 0.93, 1.45, 0.55, "#3A86FF")
    c.rect(-1.22, 2.55, 2.44, 0.18, "#C77DFF", r=0.06)  # a ribbon band
    c.circle(0, 2.64, 0.1, "#FFD166")
    door_frame(c, 0, DOOR_W * 0.95, DOOR_H, "#FFFFFF")
    save("venue_fronts", "fashion_front", c)
    leaf = "#C77DFF"

    def deco(d):
        for sx in (-1, 1):
            d.path(arch(-0.04 + sx * 0.2 - 0.14, 0.9, 0.28, 0.5), fill="#E9D5FF")
        d.line(0, 0.03, 0, 1.55, OUTLINE, 3)
    door_closed("fashion", DOOR_W * 0.95, DOOR_H, leaf, deco=deco)
    door_open("fashion", DOOR_W * 0.95, DOOR_H, leaf)
    return (0.0, 0.0)


def front_supermarket():
    H = 4.3
    c = Canvas(-FW / 2, 0, FW / 2, H, pivot=(0, 0))
    x0, x1 = -FW / 2 + 0.04, FW / 2 - 0.04
    c.rect(x0, 0, x1 - x0, 3.2, "#FFE066", r=0.06)
    # a green base stripe
    c.rect(x0, 0, x1 - x0, 0.35, "#52B788", r=0.04)
    # the big sign board on top with the cart
    c.rect(-FW / 2, 2.95, FW, 1.3, "#3A86FF", r=0.14)
    c.rect(-FW / 2 + 0.1, 3.05, FW - 0.2, 1.1, "#FFFFFF", r=0.1, stroke=False, extra='opacity="0.25"')
    sign_cart(c, 0.05, 3.62, 1.05, "#FFD166")
    # wide glass shop windows with goods shelves inside
    for wx in (-1.18, 0.62):
        c.rect(wx, 0.4, 0.56, 2.1, "#FFFFFF", r=0.05)
        c.rect(wx + 0.06, 0.46, 0.44, 1.98, "#BDE0FE", r=0.03)
        for sy in (0.95, 1.55):
            c.line(wx + 0.06, sy, wx + 0.5, sy, "#9C6644", 5, "butt")
        for i, col in enumerate(["#E63946", "#FFD166", "#52B788"]):
            c.circle(wx + 0.14 + i * 0.14, 1.05, 0.06, col, stroke=False)
            c.rect(wx + 0.09 + i * 0.14, 1.57, 0.1, 0.18, ["#FF8FAB", "#FFFFFF", "#3A86FF"][i], r=0.02, stroke=False)
    # red awning stripe above
    c.rect(x0, 2.55, x1 - x0, 0.3, "#E63946", r=0.05)
    for i in range(6):
        c.rect(x0 + 0.12 + i * 0.42, 2.6, 0.2, 0.2, "#FFFFFF", r=0.02, stroke=False)
    # the sliding glass doors' frame
    c.rect(-0.62, 0, 1.24, DOOR_H + 0.42, "#5C677D", r=0.04)
    c.rect(-0.55, 0, 1.1, DOOR_H + 0.02, "#3D405B")
    c.rect(-0.55, DOOR_H + 0.1, 1.1, 0.22, "#FFFFFF", r=0.03)
    c.path([("M", -0.25, DOOR_H + 0.21), ("L", -0.12, DOOR_H + 0.15), ("L", -0.12, DOOR_H + 0.27), ("Z",)], fill="#52B788", stroke=False)
    c.path([("M", 0.25, DOOR_H + 0.21), ("L", 0.12, DOOR_H + 0.15), ("L", 0.12, DOOR_H + 0.27), ("Z",)], fill="#52B788", stroke=False)
    save("venue_fronts", "supermarket_front", c)
    # closed: two glass panels meeting in the middle
    w, h = 1.1, DOOR_H
    cl = Canvas(-w / 2 - 0.02, 0, w / 2 + 0.02, h + 0.04, pivot=(0, 0))
    for sx in (-1, 1):
        x = -w / 2 if sx < 0 else 0
        cl.rect(x, 0.02, w / 2, h, "#CFE8FF")
        cl.line(x + 0.12, h - 0.25, x + 0.32, h - 0.55, "#FFFFFF", 7)
        cl.rect(x + (w / 2 - 0.1 if sx < 0 else 0.04), 0.7, 0.06, 0.4, "#5C677D", r=0.03)
    save("venue_fronts", "supermarket_door_closed", cl)
    # open: the panels slid apart to the sides, the lit shop between them
    op = Canvas(-w / 2 - 0.02, 0, w / 2 + 0.02, h + 0.04, pivot=(0, 0))
    op.rect(-w / 2, 0.02, w, h, "#FFF3D6")
    op.rect(-w / 2 + 0.02, 0.04, w - 0.04, 0.4, "#E0E6EE", stroke=False)
    op.line(-w / 2 + 0.02, 0.44, w / 2 - 0.02, 0.44, "#B8C2CC", 4, "butt")
    for i, col in enumerate(["#E63946", "#FFD166", "#52B788", "#3A86FF"]):
        op.circle(-0.24 + i * 0.16, 1.1, 0.06, col, stroke=False)
    op.line(-0.32, 1.02, 0.32, 1.02, "#9C6644", 5, "butt")
    for x in (-w / 2, w / 2 - 0.16):
        op.rect(x, 0.02, 0.16, h, "#CFE8FF")
    op.rect(-w / 2, 0.02, w, h, "none")
    save("venue_fronts", "supermarket_door_open", op)
    return (0.0, 0.0)


def front_studio():
    H = 5.3
    c = Canvas(-FW / 2, 0, FW / 2, H, pivot=(0, 0))
    x0, x1 = -FW / 2 + 0.06, FW / 2 - 0.06
    c.rect(x0, 0, x1 - x0, 4.3, "#7B2CBF", r=0.1)
    # stars on the wall
    for (sx, sy, r) in [(-0.95, 3.9, 0.1), (1.0, 3.95, 0.08), (-1.0, 2.7, 0.07), (0.95, 2.5, 0.1), (-0.6, 4.15, 0.06)]:
        c.poly(star(sx, sy, r, r * 0.45), "#FFD60A", stroke=False)
    # a stepped top
    c.rect(-0.8, 4.2, 1.6, 0.35, "#5A189A", r=0.06)
    for i in range(6):
        c.circle(-0.6 + i * 0.24, 4.37, 0.05, "#4CC9F0", stroke=False)
    # the sign: a big note on a round board ringed with bulbs
    c.circle(0, 3.55, 0.62, "#F72585")
    for i in range(14):
        a = 2 * math.pi * i / 14
        c.circle(0.62 * math.sin(a), 3.55 + 0.62 * math.cos(a), 0.055, "#FFF3B0", stroke=False)
    c.circle(0, 3.55, 0.5, "#3A0CA3")
    sign_note(c, 0.0, 3.52, 0.9, "#FFD60A")
    # two round speaker windows
    for sx in (-0.9, 0.9):
        c.circle(sx, 1.4, 0.28, "#3A0CA3")
        c.circle(sx, 1.4, 0.16, "#4CC9F0")
        c.circle(sx, 1.4, 0.06, "#3A0CA3", stroke=False)
    # a marquee over the door
    c.rect(-0.72, 1.95, 1.44, 0.28, "#FFD60A", r=0.08)
    for i in range(7):
        c.circle(-0.6 + i * 0.2, 2.09, 0.05, "#F72585", stroke=False)
    door_frame(c, 0, DOOR_W * 0.95, DOOR_H, "#4CC9F0", round_top=False)
    save("venue_fronts", "studio_front", c)
    leaf = "#F72585"

    def deco(d):
        d.poly(star(0, 1.15, 0.24, 0.11), "#FFD60A")
        d.rect(-0.32, 0.2, 0.64, 0.5, "none", r=0.05)
    door_closed("studio", DOOR_W * 0.95, DOOR_H, leaf, round_top=False, deco=deco)
    door_open("studio", DOOR_W * 0.95, DOOR_H, leaf, round_top=False)
    return (0.0, 0.0)


def sprite_object(name, sprite, pos=(0, 0), order=0, layer="Background", active=None, extra=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if pos != (0, 0):
        o["transform"] = {"position": [round(pos[0], 3), round(pos[1], 3), 0]}
    o["components"] = [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": layer, "sortingOrder": order}]
    if extra:
        o.update(extra)
    return o


def front_template(place, door):
    return {
        "name": place.capitalize() + "Front",
        "components": [{"type": "SpriteRenderer", "sprite": "venue_fronts/%s_front" % place,
                        "sortingLayerName": "Background", "sortingOrder": 1}],
        "children": [
            sprite_object("DoorClosed", "venue_fronts/%s_door_closed" % place, door, 2),
            sprite_object("DoorOpen", "venue_fronts/%s_door_open" % place, door, 2, active=False),
        ],
    }


FRONTS = {"restaurant": front_restaurant, "cafe": front_cafe, "fashion": front_fashion,
          "supermarket": front_supermarket, "studio": front_studio}


def template_file(place, kind, obj, what):
    header = "// The %s's %s. Written by tools/make_venues.py.\n" % (place if place != "cafe" else "café", what)
    write(os.path.join(ROOT, "templates", "venues", place, kind + ".json"), header + json.dumps(obj, indent=2) + "\n")


# ---- Preview scenes -------------------------------------------------------------------------------
STREET_LINE = 3.7  # where the street's house fronts meet its pavement today


def camera(y, color=SKY):
    return {"name": "Main Camera", "transform": {"position": [0, y, -10]},
            "components": [{"type": "Camera", "backgroundColor": color, "orthographicSize": 5}]}


def preview_scene(name, comment, objects):
    write(os.path.join(ROOT, "scenes", name + ".json"), "// %s Written by tools/make_venues.py.\n" % comment +
          json.dumps({"objects": objects}, indent=1) + "\n")


def previews():
    for door_open_look in (False, True):
        objects = [camera(4.6),
                   sprite_object("Cloud", "street/cloud", (-4, 8.4)),
                   {"name": "Pavement", "transform": {"position": [-10, -0.5, 0]},
                    "components": [{"type": "SpriteRenderer", "sprite": "street/pavement", "sortingLayerName": "Background",
                                    "drawMode": "Tiled", "size": [20, 4.3]}]}]
        for i, place in enumerate(PLACES):
            o = {"template": "templates/venues/%s/front.json" % place,
                 "transform": {"position": [round((i - 2) * FW, 3), STREET_LINE, 0]}}
            if door_open_look:
                o["overrides"] = {"DoorClosed": {"active": False}, "DoorOpen": {"active": True}}
            objects.append(o)
        if door_open_look:
            preview_scene("venue_preview_fronts_open", "For looking at: the five venue fronts with their doors open.", objects)
        else:
            preview_scene("venue_preview_fronts", "For looking at: the five venue fronts on the pavement, doors closed.", objects)


def main():
    for place in PLACES:
        door = FRONTS[place]()
        template_file(place, "front", front_template(place, door), "street front: the house, its sign and its door's two looks")
    previews()


if __name__ == "__main__":
    main()
