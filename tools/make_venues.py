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

sys.dont_write_bytecode = True  # importing the character generator leaves no cache behind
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


# ---- Interiors -----------------------------------------------------------------------------------

def pattern_def(pid, w, h, body, bg=None):
    """An SVG tile pattern of w x h pixels."""
    back = '<rect width="%g" height="%g" fill="%s"/>' % (w, h, bg) if bg else ""
    return ('<defs><pattern id="%s" patternUnits="userSpaceOnUse" width="%g" height="%g">%s%s</pattern></defs>'
            % (pid, w, h, back, body))


def fill_pattern(c, pid, x, y, w, h, stroke=False):
    c.rect(x, y, w, h, "url(#%s)" % pid, stroke=stroke)


WALLPAPERS = {
    # place: (pattern body, tile w, h, background)
    "restaurant": ('<circle cx="30" cy="30" r="7" fill="#FFD59A"/><circle cx="0" cy="0" r="7" fill="#FFD59A"/>'
                   '<circle cx="60" cy="0" r="7" fill="#FFD59A"/><circle cx="0" cy="60" r="7" fill="#FFD59A"/>'
                   '<circle cx="60" cy="60" r="7" fill="#FFD59A"/>', 60, 60, "#FFEDC2"),
    "cafe": ('<rect x="0" y="0" width="40" height="80" fill="#FFFFFF" opacity="0.55"/>', 80, 80, "#B8EBD9"),
    "fashion": ('<path d="M 40 22 l 6 12 l -6 12 l -6 -12 Z" fill="#FFB3D1"/><circle cx="0" cy="0" r="5" fill="#FFFFFF"/>'
                '<circle cx="80" cy="0" r="5" fill="#FFFFFF"/><circle cx="0" cy="80" r="5" fill="#FFFFFF"/>'
                '<circle cx="80" cy="80" r="5" fill="#FFFFFF"/>', 80, 80, "#FFD9EA"),
    "supermarket": ('<rect x="0" y="0" width="100" height="4" fill="#F2E6B8"/>', 100, 50, "#FFF8DC"),
    "studio": ('<path d="M 50 18 l 6 14 l 15 1 l -11 10 l 4 15 l -14 -8 l -14 8 l 4 -15 l -11 -10 l 15 -1 Z" '
               'fill="#9D4EDD"/><circle cx="0" cy="0" r="4" fill="#C77DFF"/><circle cx="100" cy="0" r="4" fill="#C77DFF"/>'
               '<circle cx="0" cy="100" r="4" fill="#C77DFF"/><circle cx="100" cy="100" r="4" fill="#C77DFF"/>',
               100, 100, "#7B2CBF"),
}

FLOORS = {
    # place: (kind, colour a, colour b)
    "restaurant": ("planks", "#E0A96D", "#C98B4E"),
    "cafe": ("checks", "#FFF3E0", "#F4C7A1"),
    "fashion": ("planks", "#F6C9A6", "#DFA47C"),
    "supermarket": ("checks", "#FFFFFF", "#DDE6EE"),
    "studio": ("planks", "#E9A86A", "#C7844A"),
}
TRIM = {"restaurant": "#B23A48", "cafe": "#FF8FAB", "fashion": "#C77DFF", "supermarket": "#52B788", "studio": "#F72585"}


def wall_canvas(place):
    c = Canvas(-X_EDGE, WALL_Y, X_EDGE, TOP_Y)
    body, w, h, bg = WALLPAPERS[place]
    c.raw(pattern_def("paper", w, h, body, bg))
    fill_pattern(c, "paper", -X_EDGE, WALL_Y, 2 * X_EDGE, TOP_Y - WALL_Y)
    # the cornice under the ceiling and the skirting board on the floor
    c.rect(-X_EDGE - 0.1, TOP_Y - 0.3, 2 * X_EDGE + 0.2, 0.4, TRIM[place])
    c.rect(-X_EDGE - 0.1, WALL_Y, 2 * X_EDGE + 0.2, 0.22, "#FFFFFF")
    return c


def floor_canvas(place):
    kind, a, b = FLOORS[place]
    c = Canvas(-X_EDGE, FLOOR_Y, X_EDGE, WALL_Y)
    if kind == "planks":
        c.raw(pattern_def("floor", 240, 50, '<path d="M 0 48 L 240 48 M 80 0 L 80 48 M 200 0 L 200 48" '
                                            'stroke="%s" stroke-width="4"/><path d="M 30 30 q 20 -4 40 0" stroke="%s" '
                                            'stroke-width="3" fill="none" opacity="0.6"/>' % (b, b), a))
    else:
        c.raw(pattern_def("floor", 100, 100, '<rect width="50" height="50" fill="%s"/><rect x="50" y="50" width="50" '
                                             'height="50" fill="%s"/>' % (b, b), a))
    fill_pattern(c, "floor", -X_EDGE, FLOOR_Y, 2 * X_EDGE, WALL_Y - FLOOR_Y)
    # a soft shade along the back, under the wall
    c.rect(-X_EDGE, WALL_Y - 0.25, 2 * X_EDGE, 0.25, "#000000", stroke=False, extra='opacity="0.08"')
    c.line(-X_EDGE, WALL_Y, X_EDGE, WALL_Y, OUTLINE, 4, "butt")
    return c


def exit_canvas(place):
    """The wall piece on the left with the open doorway to the street, its sill at EXIT_SILL."""
    x_front, x_back = -4.35, -4.0
    c = Canvas(-X_EDGE, FLOOR_Y, x_back + 0.05, TOP_Y)
    body, w, h, bg = WALLPAPERS[place]
    c.raw(pattern_def("paper", w, h, body, bg))
    sill = EXIT_SILL - 0.02
    # the side face, leading back to the wall
    c.poly([(x_front, sill), (x_back, WALL_Y), (x_back, TOP_Y + 0.1), (x_front, TOP_Y + 0.1)], bg)
    c.poly([(x_front, sill), (x_back, WALL_Y), (x_back, TOP_Y + 0.1), (x_front, TOP_Y + 0.1)], "#000000", stroke=False,
           extra='opacity="0.18"')
    # the front face
    fill_pattern(c, "paper", -X_EDGE, sill, x_front + X_EDGE, TOP_Y - sill + 0.1, stroke=True)
    c.rect(-X_EDGE, sill, x_front + X_EDGE, TOP_Y - sill + 0.1, "#000000", stroke=False, extra='opacity="0.06"')
    c.rect(-X_EDGE - 0.1, TOP_Y - 0.3, x_front + X_EDGE + 0.1, 0.4, TRIM[place])
    c.rect(-X_EDGE - 0.1, sill, x_front + X_EDGE + 0.1, 0.22, "#FFFFFF")
    # the doorway: the street seen through it
    dw, dh = 1.6, 2.9
    x0 = EXIT_X - dw / 2
    c.path(arch(x0 - 0.14, sill, dw + 0.28, dh + 0.14), fill="#FFFFFF")
    c.path(arch(x0, sill + 0.01, dw, dh), fill=SKY)
    c.add('<clipPath id="door"><path d="M %g %g L %g %g A %g %g 0 0 1 %g %g L %g %g Z"/></clipPath>'
          % (c.X(x0), c.Y(sill), c.X(x0), c.Y(sill + dh - dw / 2), dw / 2 * PX, dw / 2 * PX, c.X(x0 + dw),
             c.Y(sill + dh - dw / 2), c.X(x0 + dw), c.Y(sill)))
    c.add('<g clip-path="url(#door)">')
    c.ellipse(EXIT_X + 0.4, sill + 2.45, 0.45, 0.2, "#FFFFFF", stroke=False)
    c.rect(x0 - 0.1, sill + 0.5, 0.9, 1.7, "#FFD166")  # a house across the street
    c.rect(x0 + 0.15, sill + 1.3, 0.35, 0.4, "#BDE0FE")
    c.circle(x0 + 1.3, sill + 0.9, 0.42, "#52B788")  # a bush
    c.rect(x0 - 0.1, sill - 0.05, dw + 0.2, 0.6, "#E9D8A6")  # the pavement
    c.line(x0 - 0.1, sill + 0.55, x0 + dw + 0.1, sill + 0.55, "#CBB682", 4)
    c.add('</g>')
    c.path(arch(x0, sill + 0.01, dw, dh))
    # the door leaf, open into the room against the wall on the right
    c.poly([(x0 + dw + 0.14, sill + 0.02), (x0 + dw + 0.55, sill - 0.28), (x0 + dw + 0.55, sill + dh - 0.6),
            (x0 + dw + 0.14, sill + dh - 0.55)], TRIM[place])
    c.circle(x0 + dw + 0.45, sill + 1.2, 0.05, "#FFD166")
    # a picture of a little house above the doorway: the way to the street
    c.rect(EXIT_X - 0.42, sill + dh + 0.3, 0.84, 0.72, "#FFFFFF", r=0.1)
    c.poly([(EXIT_X - 0.28, sill + dh + 0.42), (EXIT_X - 0.28, sill + dh + 0.7), (EXIT_X, sill + dh + 0.92),
            (EXIT_X + 0.28, sill + dh + 0.7), (EXIT_X + 0.28, sill + dh + 0.42)], "#52B788")
    c.rect(EXIT_X - 0.07, sill + dh + 0.42, 0.14, 0.2, "#FFD166")
    # the doormat
    c.rect(EXIT_X - 0.75, EXIT_SILL - 0.38, 1.5, 0.32, "#F4A259", r=0.08)
    c.rect(EXIT_X - 0.6, EXIT_SILL - 0.3, 1.2, 0.16, "#E76F51", r=0.05, stroke=False)
    return c


def window_with_curtains(c, x, y, w, h, curtain):
    c.rect(x, y, w, h, "#FFFFFF", r=0.08)
    c.rect(x + 0.1, y + 0.1, w - 0.2, h - 0.2, SKY, r=0.04)
    c.ellipse(x + w * 0.6, y + h * 0.62, 0.35, 0.14, "#FFFFFF", stroke=False)
    c.line(x + w / 2, y + 0.1, x + w / 2, y + h - 0.1, "#FFFFFF", 8, "butt")
    c.line(x + 0.1, y + h / 2, x + w - 0.1, y + h / 2, "#FFFFFF", 8, "butt")
    for sx in (-1, 1):
        ex = x - 0.12 if sx < 0 else x + w + 0.12
        ix = x + 0.35 if sx < 0 else x + w - 0.35
        c.path([("M", ex, y + h + 0.1), ("L", ix, y + h + 0.1), ("Q", ix - sx * 0.1, y + h * 0.4, ex + sx * 0.08, y - 0.05),
                ("L", ex, y - 0.05), ("Z",)], fill=curtain)
    c.rect(x - 0.25, y + h + 0.05, w + 0.5, 0.1, "#9C6644", r=0.04)


def lamp(c, x, y_top, length, shade):
    c.line(x, TOP_Y, x, y_top - length + 0.3, OUTLINE, 3)
    c.path([("M", x - 0.35, y_top - length), ("Q", x, y_top - length + 0.6, x + 0.35, y_top - length), ("Z",)], fill=shade)
    c.circle(x, y_top - length - 0.03, 0.08, "#FFF3B0")


def frame_picture(c, x, y, w, h, frame="#F4A259"):
    c.rect(x, y, w, h, frame, r=0.05)
    c.rect(x + 0.08, y + 0.08, w - 0.16, h - 0.16, "#FFFFFF", r=0.03)


# -- the restaurant

def restaurant_art():
    # the kitchen's tiles and hood behind the stove, a window and lamps over the tables
    k = Canvas(-4.0, WALL_Y, 7.0, TOP_Y - 0.3)
    k.raw(pattern_def("tiles", 50, 50, '<rect width="50" height="50" fill="#FFFFFF"/><path d="M 0 0 L 50 0 M 0 0 L 0 50" '
                                       'stroke="#BFD7EA" stroke-width="4"/>'))
    fill_pattern(k, "tiles", 1.4, WALL_Y + 0.2, 5.4, 2.6, stroke=True)
    k.poly([(2.0, 10.9), (5.2, 10.9), (4.7, 10.1), (2.5, 10.1)], "#B8C2CC")   # the hood
    k.rect(3.25, 10.9, 0.7, 1.6, "#B8C2CC")
    # a shelf with jars and a rail of hanging pans
    k.rect(5.35, 8.95, 1.4, 0.1, "#9C6644")
    for i, col in enumerate(["#FFD166", "#E63946", "#52B788"]):
        k.rect(5.45 + i * 0.45, 9.05, 0.32, 0.42, col, r=0.06)
        k.rect(5.45 + i * 0.45, 9.42, 0.32, 0.1, "#FFFFFF", r=0.03)
    k.line(5.3, 10.75, 6.8, 10.75, "#5C677D", 8)
    for px_, r in ((5.65, 0.24), (6.35, 0.19)):
        k.line(px_, 10.75, px_, 10.3, OUTLINE, 9)
        k.line(px_, 10.75, px_, 10.3, "#8D99AE", 4)
        k.circle(px_, 10.32 - r, r, "#5C677D")
        k.circle(px_ - r * 0.3, 10.32 - r * 0.7, r * 0.25, "#8D99AE", stroke=False)
    window_with_curtains(k, -2.6, 8.4, 2.0, 1.9, "#E63946")
    frame_picture(k, -0.1, 9.0, 1.1, 0.9)
    sign_pot(k, 0.45, 9.4, 0.55)
    for lx in (-3.0, -1.2, 0.6):
        lamp(k, lx, TOP_Y, 1.9, "#E63946")
    save("venue_restaurant", "kitchen_wall", k)
    # the stove in front of the cook: the pot stands on its top
    s = Canvas(1.6, WALL_Y - 0.2, 5.8, 8.2)
    s.rect(1.7, WALL_Y - 0.15, 4.0, 1.0, "#E76F51", r=0.06)
    s.rect(1.6, 7.9, 4.2, 0.22, "#5C677D", r=0.06)
    for ox in (2.2, 3.0, 4.4, 5.2):
        s.circle(ox, 7.45, 0.16, "#FFD166")
    s.rect(3.5, 7.05, 0.7, 0.55, "#3D405B", r=0.05)
    s.rect(3.6, 7.15, 0.5, 0.35, "#FF9F1C", r=0.04, stroke=False)
    save("venue_restaurant", "stove", s)
    return [sprite_object("Kitchen", "venue_restaurant/kitchen_wall", (-4.0, WALL_Y), 2),
            ("cat", (4.6, 7.75)),
            sprite_object("Stove", "venue_restaurant/stove", (1.6, WALL_Y - 0.2), 60)]


# -- the café

def cafe_art():
    k = Canvas(-4.0, WALL_Y, 7.0, TOP_Y - 0.3)
    # a big arched window over the place for the cups and fruit
    k.path(arch(-3.0, 8.1, 2.2, 3.2), fill="#FFFFFF")
    k.path(arch(-2.88, 8.22, 1.96, 2.96), fill=SKY)
    k.line(-1.9, 8.22, -1.9, 11.1, "#FFFFFF", 8, "butt")
    k.line(-2.88, 9.6, -0.92, 9.6, "#FFFFFF", 8, "butt")
    k.ellipse(-2.3, 10.4, 0.3, 0.12, "#FFFFFF", stroke=False)
    k.rect(-3.2, 8.0, 2.6, 0.14, "#9C6644", r=0.04)
    for i, col in enumerate(["#FF5FA2", "#FFD166", "#FF5FA2"]):  # flowers on the sill
        k.rect(-2.85 + i * 0.8, 8.14, 0.3, 0.25, "#E76F51", r=0.04)
        k.circle(-2.7 + i * 0.8, 8.55, 0.13, col)
    # a board with a cup and a cake above the counter
    k.rect(0.9, 10.0, 2.4, 1.5, "#2D6A4F", r=0.08)
    sign_cup(k, 1.6, 10.7, 0.75)
    k.path([("M", 2.35, 10.35), ("L", 3.05, 10.35), ("L", 3.05, 10.75), ("Q", 2.7, 11.05, 2.35, 10.75), ("Z",)], fill="#FF8FAB")
    k.circle(2.7, 11.0, 0.08, "#E63946")
    k.rect(2.35, 10.3, 0.7, 0.15, "#FFF3E0")
    # shelves behind the counter with cups, jars and a coffee maker
    for sy in (9.6, 10.45):
        k.rect(3.7, sy, 2.8, 0.1, "#9C6644")
    for i in range(5):
        k.rect(3.85 + i * 0.52, 9.7, 0.3, 0.3, ["#FFFFFF", "#FF8FAB", "#FFD166", "#52B788", "#FFFFFF"][i], r=0.05)
    for i in range(3):
        k.rect(3.9 + i * 0.85, 10.55, 0.42, 0.5, "#BDE0FE", r=0.08)
        k.circle(4.11 + i * 0.85, 10.75, 0.1, ["#E63946", "#FFD166", "#8FD694"][i], stroke=False)
    for lx in (-2.6, 0.4):
        lamp(k, lx, TOP_Y, 1.5, "#FF8FAB")
    save("venue_cafe", "cafe_wall", k)
    # the counter in front of the café cat: the mixer and the cake stand stand on its top
    s = Canvas(0.4, WALL_Y - 0.2, 6.9, 8.35)
    s.rect(0.5, WALL_Y - 0.15, 6.3, 1.15, "#F4A259", r=0.06)
    for i in range(5):
        s.rect(0.75 + i * 1.22, WALL_Y + 0.05, 1.0, 0.75, "#FFD6A5", r=0.08)
    s.rect(0.4, 7.98, 6.5, 0.3, "#FFFFFF", r=0.08)
    s.rect(0.4, 7.98, 6.5, 0.1, "#FF8FAB", r=0.04, stroke=False)
    save("venue_cafe", "counter", s)
    return [sprite_object("CafeWall", "venue_cafe/cafe_wall", (-4.0, WALL_Y), 2),
            ("cat", (4.4, 7.8)),
            sprite_object("Counter", "venue_cafe/counter", (0.4, WALL_Y - 0.2), 60)]


# -- the fashion booth and its bathroom corner

BATH_X = 2.2  # where the bathroom's tiles begin; its cubicle and shower: tools/make_fashion.py


def fashion_art():
    k = Canvas(-4.0, WALL_Y, 12.2, TOP_Y - 0.3)
    # the bathroom corner on the right: tiled walls and floor, a round frosted window between the
    # cubicle and the shower, and a towel beside the shower's tap
    k.raw(pattern_def("tiles", 60, 60, '<rect width="60" height="60" fill="#CDEFFF"/><path d="M 0 0 L 60 0 M 0 0 L 0 60" '
                                       'stroke="#FFFFFF" stroke-width="5"/>'))
    fill_pattern(k, "tiles", BATH_X, WALL_Y, 12.2 - BATH_X, 5.3, stroke=True)
    k.rect(BATH_X, WALL_Y + 2.2, 12.2 - BATH_X, 0.16, "#3A86FF", stroke=False)
    k.rect(3.75, 10.6, 0.9, 0.9, "#FFFFFF", r=0.45)
    k.circle(4.2, 11.05, 0.34, "#E7F6FF")
    k.line(4.02, 11.12, 4.25, 11.32, "#FFFFFF", 6)
    k.line(6.1, 10.5, 6.6, 10.5, OUTLINE, 6)
    k.path([("M", 6.15, 10.5), ("L", 6.1, 9.7), ("Q", 6.35, 9.6, 6.6, 9.7), ("L", 6.55, 10.5), ("Z",)], fill="#FF8FAB")
    k.line(6.15, 9.9, 6.55, 9.9, "#FFFFFF", 6)
    # a tall mirror behind the cat's place with lights round it
    k.rect(-1.5, 7.6, 1.6, 3.5, "#FFD166", r=0.8)
    k.rect(-1.35, 7.75, 1.3, 3.2, "#E7F6FF", r=0.65)
    k.line(-1.05, 10.2, -0.65, 10.6, "#FFFFFF", 8)
    k.line(-1.05, 9.8, -0.45, 10.4, "#FFFFFF", 5)
    for i in range(7):
        a = math.pi * i / 6
        k.circle(-0.7 - 0.95 * math.cos(a), 10.3 + 0.95 * math.sin(a), 0.07, "#FFF3B0")
    # a dress pictured over the clothes rail
    frame_picture(k, -3.4, 11.0, 1.0, 1.1, "#C77DFF")
    sign_dress(k, -2.9, 11.55, 0.75, "#FF5FA2")
    for lx, length in ((-0.7, 1.0), (1.15, 0.7)):
        lamp(k, lx, TOP_Y, length, "#FF5FA2")
    save("venue_fashion", "boutique_wall", k)
    # the bathroom's tiled floor in front of its wall
    f = Canvas(BATH_X - 0.6, FLOOR_Y, 12.2, WALL_Y)
    f.raw(pattern_def("ftiles", 80, 80, '<rect width="80" height="80" fill="#FFFFFF"/><rect width="40" height="40" '
                                        'fill="#CDEFFF"/><rect x="40" y="40" width="40" height="40" fill="#CDEFFF"/>'))
    f.poly([(BATH_X, WALL_Y), (12.2, WALL_Y), (12.2, FLOOR_Y), (BATH_X - 0.6, FLOOR_Y)], "url(#ftiles)")
    save("venue_fashion", "bathroom_floor", f)
    # the round rug the cat stands on
    r = Canvas(-1.7, 6.9, 0.3, 7.8)
    r.ellipse(-0.7, 7.35, 0.95, 0.38, "#FF5FA2")
    r.ellipse(-0.7, 7.38, 0.7, 0.24, "#FFB3D1", stroke=False)
    save("venue_fashion", "rug", r)
    return [sprite_object("BoutiqueWall", "venue_fashion/boutique_wall", (-4.0, WALL_Y), 2),
            sprite_object("BathroomFloor", "venue_fashion/bathroom_floor", (BATH_X - 0.6, FLOOR_Y), 2),
            sprite_object("Rug", "venue_fashion/rug", (-1.7, 6.9), 3),
            ("cat", (-0.7, 7.3))]


# -- the supermarket

SHELF_X = (-3.375, -2.125, -0.875)  # the centres of the three shelf units (tools/make_supermarket.py)
CHECKOUT_CAT_X = 2.6  # the cat behind the scanner (the belt, till and scale: tools/make_supermarket.py)


def supermarket_art():
    k = Canvas(-4.0, WALL_Y, 7.0, TOP_Y - 0.3)
    # a green band and pictures of what is sold, hanging over the shelves
    k.rect(-4.2, WALL_Y + 1.6, 11.4, 0.3, "#52B788", stroke=False)
    for i, (x, draw) in enumerate(zip(SHELF_X, ["apple", "bottle", "bread"])):
        k.line(x - 0.4, TOP_Y - 0.3, x - 0.4, 11.3, OUTLINE, 3)
        k.line(x + 0.4, TOP_Y - 0.3, x + 0.4, 11.3, OUTLINE, 3)
        k.rect(x - 0.6, 10.3, 1.2, 1.0, ["#FFD166", "#BDE0FE", "#FFB3D1"][i], r=0.14)
        if draw == "apple":
            k.circle(x, 10.75, 0.3, "#E63946")
            k.path([("M", x, 11.05), ("Q", x + 0.15, 11.2, x + 0.25, 11.12)])
        elif draw == "bottle":
            k.path([("M", x - 0.17, 10.45), ("L", x - 0.17, 10.85), ("L", x - 0.08, 11.0), ("L", x - 0.08, 11.15),
                    ("L", x + 0.08, 11.15), ("L", x + 0.08, 11.0), ("L", x + 0.17, 10.85), ("L", x + 0.17, 10.45), ("Z",)],
                   fill="#FFFFFF")
            k.rect(x - 0.17, 10.6, 0.34, 0.14, "#3A86FF", stroke=False)
        else:
            k.path([("M", x - 0.38, 10.5), ("L", x - 0.38, 10.8), ("Q", x - 0.38, 11.1, x, 11.1), ("Q", x + 0.38, 11.1, x + 0.38, 10.8),
                    ("L", x + 0.38, 10.5), ("Z",)], fill="#F4A259")
            for dx in (-0.15, 0.05, 0.25):
                k.line(x + dx, 10.95, x + dx - 0.08, 10.75, "#FFF3D6", 4)
    # a big shop window over the belt
    k.rect(3.5, 8.6, 3.2, 2.3, "#FFFFFF", r=0.08)
    k.rect(3.62, 8.72, 2.96, 2.06, SKY, r=0.04)
    k.line(5.1, 8.72, 5.1, 10.78, "#FFFFFF", 8, "butt")
    k.ellipse(5.8, 10.1, 0.4, 0.15, "#FFFFFF", stroke=False)
    k.rect(3.5, 10.9, 3.2, 0.4, "#E63946", r=0.06)
    for i in range(5):
        k.rect(3.7 + i * 0.6, 10.95, 0.3, 0.3, "#FFFFFF", stroke=False)
    # the checkout lamp (a number light) over the cat
    x = CHECKOUT_CAT_X
    k.line(x, TOP_Y - 0.3, x, 10.6, OUTLINE, 3)
    k.circle(x, 10.3, 0.32, "#FFD166")
    k.circle(x, 10.3, 0.16, "#FFFFFF", stroke=False)
    save("venue_supermarket", "shop_wall", k)
    # the checkout counter in front of the cat: the belt goes on its top
    s = Canvas(1.1, WALL_Y - 0.2, 6.9, 8.25)
    s.rect(1.2, WALL_Y - 0.15, 5.6, 1.05, "#3A86FF", r=0.06)
    s.rect(1.2, WALL_Y + 0.3, 5.6, 0.16, "#FFFFFF", stroke=False)
    s.rect(1.1, 7.9, 5.8, 0.25, "#B8C2CC", r=0.06)
    save("venue_supermarket", "checkout", s)
    return [sprite_object("ShopWall", "venue_supermarket/shop_wall", (-4.0, WALL_Y), 2),
            ("cat", (CHECKOUT_CAT_X, 7.8)),
            sprite_object("Checkout", "venue_supermarket/checkout", (1.1, WALL_Y - 0.2), 60)]


# -- the studio

def studio_art():
    k = Canvas(-4.0, WALL_Y, 7.0, TOP_Y - 0.3)
    # a stage with curtains at the back, spotlights on a bar, notes on the wall
    k.rect(1.6, WALL_Y, 4.4, 4.6, "#3C096C")
    for sx, x in ((-1, 1.5), (1, 6.1)):
        d = [("M", x, TOP_Y - 0.5), ("L", x - sx * 1.0, TOP_Y - 0.5), ("Q", x - sx * 0.7, 9.5, x - sx * 0.2, WALL_Y + 0.05),
             ("L", x, WALL_Y + 0.05), ("Z",)]
        k.path(d, fill="#E63946")
        for j in (0.3, 0.6):
            k.path([("M", x - sx * j, TOP_Y - 0.5), ("Q", x - sx * j * 0.8, 9.5, x - sx * j * 0.3, WALL_Y + 0.2)],
                   stroke=False, extra='stroke="#B5179E" stroke-width="4"')
    k.path([("M", 1.4, TOP_Y - 0.3), ("L", 6.2, TOP_Y - 0.3), ("L", 6.2, TOP_Y - 0.75),
            ("Q", 5.6, TOP_Y - 1.0, 5.0, TOP_Y - 0.75), ("Q", 4.4, TOP_Y - 1.0, 3.8, TOP_Y - 0.75),
            ("Q", 3.2, TOP_Y - 1.0, 2.6, TOP_Y - 0.75), ("Q", 2.0, TOP_Y - 1.0, 1.4, TOP_Y - 0.75), ("Z",)], fill="#E63946")
    k.line(-3.8, TOP_Y - 0.45, 0.8, TOP_Y - 0.45, "#5C677D", 10)
    for i, (x, col) in enumerate([(-3.2, "#FFD60A"), (-1.6, "#4CC9F0"), (0.0, "#F72585")]):
        k.poly([(x - 0.35, TOP_Y - 1.05 - 2.6), (x + 0.35, TOP_Y - 1.05 - 2.6), (x + 0.1, TOP_Y - 1.0), (x - 0.1, TOP_Y - 1.0)],
               col, stroke=False, extra='opacity="0.25"')
        k.rect(x - 0.2, TOP_Y - 1.05, 0.4, 0.55, "#3D405B", r=0.08)
        k.circle(x, TOP_Y - 1.0, 0.13, col)
    sign_note(k, -3.0, 8.6, 0.8, "#FFD60A")
    sign_note(k, 0.3, 8.3, 0.6, "#4CC9F0")
    k.poly(star(-1.3, 9.0, 0.3, 0.13), "#FFD60A")
    save("venue_studio", "stage_wall", k)
    # the stage riser the cat dances on
    r = Canvas(1.8, WALL_Y - 0.3, 5.8, 7.9)
    r.rect(1.9, WALL_Y - 0.25, 3.8, 0.55, "#FFD60A", r=0.06)
    for i in range(8):
        r.circle(2.15 + i * 0.47, WALL_Y + 0.02, 0.07, "#F72585", stroke=False)
    save("venue_studio", "riser", r)
    return [sprite_object("StageWall", "venue_studio/stage_wall", (-4.0, WALL_Y), 2),
            sprite_object("Riser", "venue_studio/riser", (1.8, WALL_Y - 0.3), 3),
            ("cat", (3.8, WALL_Y + 0.28))]


ART = {"restaurant": restaurant_art, "cafe": cafe_art, "fashion": fashion_art, "supermarket": supermarket_art,
       "studio": studio_art}


def interior_template(place):
    folder = "venue_" + place
    save(folder, "wall", wall_canvas(place))
    save(folder, "floor", floor_canvas(place))
    save(folder, "exit", exit_canvas(place))
    children = [sprite_object("Wall", folder + "/wall", (-X_EDGE, WALL_Y), 0),
                sprite_object("Floor", folder + "/floor", (-X_EDGE, FLOOR_Y), 1)]
    for item in ART[place]():
        if isinstance(item, tuple):  # the cat's place
            children.append({"template": "templates/cats/%s.json" % CATS[place],
                             "transform": {"position": [item[1][0], item[1][1], 0]}})
        else:
            children.append(item)
    children.append(sprite_object("Exit", folder + "/exit", (-X_EDGE, FLOOR_Y), 10))
    return {"name": place.capitalize() + "Interior", "children": children}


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
    for place in PLACES:
        preview_scene("venue_preview_" + place, "For looking at: the %s inside, as the camera sees it in the venue." % place,
                      [camera(7.68), {"template": "templates/venues/%s/interior.json" % place}])


def main():
    for place in PLACES:
        door = FRONTS[place]()
        template_file(place, "front", front_template(place, door), "street front: the house, its sign and its door's two looks")
        template_file(place, "interior", interior_template(place), "inside: walls, floor, furniture, the way out and the cat")
    previews()


if __name__ == "__main__":
    main()
