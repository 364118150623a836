#!/usr/bin/env python3
"""Writes the supermarket's goods and machines: their sprites (content/sprites/supermarket) and
templates (content/templates/venues/supermarket): fourteen kinds of goods (goods/<Kind>.json),
three shelf units that hand them out (shelves.json), the checkout belt with its scanner and till,
the price scale with its lights and sticker, and two shopping bags (checkout.json, scale.json,
bag.json), and the scale's tap clip (content/animations/supermarket).

Places are in the venue's coordinates, as tools/make_venues.py describes them: the camera sees
y 2.68..12.68 and x -6.67..6.67, the floor band is y 3.1..7.1 and the back wall rises from 7.1.
The shelves stand against the back wall under the hanging signs, the checkout counter runs from
x 1.1 to 6.9 with its top at y 8.15 and the cat behind it at x 2.6 (both drawn by make_venues.py);
goods travel on the belt from the right to the scanner in front of the cat, on past the till and
off the counter's left end, where the first bag stands. The scale stands between the shelves and
the counter.

Drawn in the street's style: bright flat colours with #3B2F2F outlines 4 px wide (100 px a unit).
Run from the repository root:  python3 tools/make_supermarket.py
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, PX, ROOT, write  # noqa: E402
from make_venues import CHECKOUT_CAT_X, SHELF_X, ST, WALL_Y, Canvas, save, star  # noqa: E402

CAT = "supermarket"
COUNTER_TOP = 8.15
GOODS_ORDER = 5  # goods on the "Characters" layer, like every other thing the child carries


def good_canvas(w, h):
    """A canvas for a good w x h units whose pivot is its bottom centre (it stands on it)."""
    return Canvas(-w / 2 - 0.04, -0.03, w / 2 + 0.04, h + 0.04, pivot=(0, 0))


def shine(c, x, y, h):
    c.line(x, y, x, y + h, "#FFFFFF", 6, extra='opacity="0.7"')


# ---- Goods (w, h, drawing) -----------------------------------------------------------------------

def milk(c, w, h):
    c.poly([(-w / 2, 0), (w / 2, 0), (w / 2, h * 0.72), (0.1, h), (-0.1, h), (-w / 2, h * 0.72)], "#FFFFFF")
    c.poly([(-w / 2, h * 0.72), (-0.1, h), (0.1, h), (w / 2, h * 0.72)], "#BDE0FE")
    c.rect(-0.06, h - 0.02, 0.12, 0.04, "#3A86FF", r=0.01)
    c.rect(-w / 2, h * 0.18, w, h * 0.3, "#3A86FF", stroke=False)
    c.path([("M", 0, h * 0.42), ("Q", 0.09, h * 0.28, 0, h * 0.24), ("Q", -0.09, h * 0.28, 0, h * 0.42), ("Z",)], fill="#FFFFFF",
           stroke=False)
    for x, y in ((-0.1, 0.52), (0.09, 0.6)):
        c.ellipse(x, h * y, 0.05, 0.035, OUTLINE, stroke=False)
    c.poly([(-w / 2, 0), (w / 2, 0), (w / 2, h * 0.72), (0.1, h), (-0.1, h), (-w / 2, h * 0.72)], "none")


def bottle(c, w, h, body, cap, label):
    neck = w * 0.34
    d = [("M", -w / 2, 0.04), ("L", -w / 2, h * 0.62), ("Q", -w / 2, h * 0.74, -neck / 2, h * 0.8), ("L", -neck / 2, h * 0.9),
         ("L", neck / 2, h * 0.9), ("L", neck / 2, h * 0.8), ("Q", w / 2, h * 0.74, w / 2, h * 0.62), ("L", w / 2, 0.04),
         ("Q", w / 2, 0, w / 2 - 0.04, 0), ("L", -w / 2 + 0.04, 0), ("Q", -w / 2, 0, -w / 2, 0.04), ("Z",)]
    c.path(d, fill=body)
    c.rect(-neck / 2 - 0.02, h * 0.88, neck + 0.04, h * 0.12, cap, r=0.02)
    c.rect(-w / 2, h * 0.22, w, h * 0.28, "#FFFFFF")
    label(c, h * 0.36)
    shine(c, -w / 2 + 0.06, h * 0.55, h * 0.12)


def juice(c, w, h):
    def orange(c, y):
        c.circle(0, y, 0.07, "#FF9F1C")
        for a in range(0, 360, 60):
            c.line(0, y, 0.05 * math.cos(math.radians(a)), y + 0.05 * math.sin(math.radians(a)), "#FFD166", 3)
    bottle(c, w, h, "#FF9F1C", "#52B788", orange)


def water(c, w, h):
    def wave(c, y):
        c.path([("M", -w / 2 + 0.04, y), ("Q", -0.05, y + 0.06, 0, y), ("Q", 0.05, y - 0.06, w / 2 - 0.04, y)],
               stroke=False, extra='stroke="#3A86FF" stroke-width="6" stroke-linecap="round"')
    bottle(c, w, h, "#BDE0FE", "#3A86FF", wave)


def bread(c, w, h):
    c.path([("M", -w / 2, 0.04), ("L", -w / 2, h * 0.55), ("Q", -w / 2, h, 0, h), ("Q", w / 2, h, w / 2, h * 0.55),
            ("L", w / 2, 0.04), ("Q", w / 2, 0, w / 2 - 0.04, 0), ("L", -w / 2 + 0.04, 0), ("Q", -w / 2, 0, -w / 2, 0.04), ("Z",)],
           fill="#F4A259")
    for dx in (-0.14, 0.0, 0.14):
        c.line(dx - 0.04, h * 0.55, dx + 0.05, h * 0.82, "#FFE0B2", 5)
    c.line(-w / 2 + 0.04, h * 0.2, w / 2 - 0.04, h * 0.2, "#D98A3D", 4)


def cheese(c, w, h):
    c.poly([(-w / 2, 0), (w / 2, 0), (w / 2, h * 0.62), (-w / 2, h)], "#FFD166")
    c.poly([(-w / 2, h), (w / 2, h * 0.62), (w / 2, h * 0.5), (-w / 2, h * 0.86)], "#FFE8A3", stroke=False)
    for x, y, r in ((-0.12, 0.35, 0.045), (0.08, 0.25, 0.035), (0.14, 0.5, 0.03), (-0.02, 0.55, 0.025)):
        c.circle(x, h * y, r, "#E9B949", stroke=False)
    c.poly([(-w / 2, 0), (w / 2, 0), (w / 2, h * 0.62), (-w / 2, h)], "none")


def tin(c, w, h):
    c.rect(-w / 2, 0, w, h, "#B8C2CC", r=0.03)
    c.rect(-w / 2, h * 0.14, w, h * 0.72, "#E63946", stroke=False)
    c.line(-w / 2, h * 0.14, w / 2, h * 0.14, OUTLINE, 3)
    c.line(-w / 2, h * 0.86, w / 2, h * 0.86, OUTLINE, 3)
    c.circle(0, h * 0.48, 0.09, "#FF4D4D")
    c.poly(star(0, h * 0.48 + 0.08, 0.045, 0.02, 5), "#52B788", stroke=False)
    shine(c, -w / 2 + 0.06, h * 0.25, h * 0.5)
    c.rect(-w / 2, 0, w, h, "none", r=0.03)


def cereal(c, w, h):
    c.rect(-w / 2, 0, w, h, "#FFD166", r=0.03)
    c.rect(-w / 2, h * 0.78, w, h * 0.22, "#E63946", r=0.03)
    c.path([("M", -0.13, h * 0.42), ("Q", 0, h * 0.18, 0.13, h * 0.42), ("Z",)], fill="#FFFFFF")
    for x, y in ((-0.07, 0.46), (0.0, 0.49), (0.07, 0.46), (-0.03, 0.52), (0.04, 0.53)):
        c.circle(x, h * y, 0.03, "#F4A259")
    c.poly(star(0.1, h * 0.66, 0.05, 0.022), "#FFFFFF", stroke=False)


def eggs(c, w, h):
    for i, x in enumerate((-w / 3, 0, w / 3)):
        c.ellipse(x, h * 0.72, 0.08, 0.1, "#FFF3E0")
    c.path([("M", -w / 2, h * 0.62), ("L", w / 2, h * 0.62), ("L", w / 2 - 0.03, 0), ("L", -w / 2 + 0.03, 0), ("Z",)], fill="#A7C4D9")
    for x in (-w / 6, w / 6):
        c.line(x, h * 0.6, x, h * 0.08, "#7E9CB3", 3)


def jam(c, w, h):
    c.path([("M", -w / 2, h * 0.72), ("L", -w / 2, 0.05), ("Q", -w / 2, 0, -w / 2 + 0.05, 0), ("L", w / 2 - 0.05, 0),
            ("Q", w / 2, 0, w / 2, 0.05), ("L", w / 2, h * 0.72), ("Z",)], fill="#C1121F")
    c.rect(-w / 2 + 0.05, h * 0.2, w - 0.1, h * 0.32, "#FFFFFF", r=0.03)
    c.circle(0, h * 0.36, 0.045, "#E63946", stroke=False)
    c.rect(-w / 2 - 0.02, h * 0.72, w + 0.04, h * 0.26, "#FFFFFF", r=0.04)
    for i in range(3):
        c.rect(-w / 2 + 0.02 + i * w / 3, h * 0.74, w / 6, h * 0.22, "#E63946", stroke=False)
    c.rect(-w / 2 - 0.02, h * 0.72, w + 0.04, h * 0.26, "none", r=0.04)
    shine(c, -w / 2 + 0.06, h * 0.08, h * 0.1)


def yoghurt(c, w, h):
    c.poly([(-w / 2, h * 0.9), (w / 2, h * 0.9), (w / 2 - 0.05, 0), (-w / 2 + 0.05, 0)], "#FFFFFF")
    c.rect(-w / 2 - 0.02, h * 0.86, w + 0.04, h * 0.12, "#D0D6DC", r=0.02)
    c.circle(0, h * 0.45, 0.075, "#FF5D8F")
    c.poly(star(0, h * 0.45 + 0.07, 0.035, 0.016, 5), "#52B788", stroke=False)
    c.circle(-0.025, h * 0.44, 0.01, "#FFFFFF", stroke=False)
    c.circle(0.025, h * 0.42, 0.01, "#FFFFFF", stroke=False)


def pineapple(c, w, h):
    body = h * 0.62
    for a in (-30, -12, 0, 12, 30):
        r = math.radians(a)
        tip = (0.3 * math.sin(r) * h * 0.6, body + h * 0.36 * math.cos(r))
        c.poly([(-0.05, body - 0.02), tip, (0.05, body - 0.02)], "#52B788")
    c.ellipse(0, body / 2, w / 2, body / 2, "#FFB703")
    for i in range(-2, 3):
        c.line(-w / 2 + 0.06 + (i + 2) * 0.07, 0.05, -w / 2 + 0.06 + (i + 2) * 0.07 + 0.12, body - 0.06, "#E09F00", 3)
        c.line(w / 2 - 0.06 - (i + 2) * 0.07, 0.05, w / 2 - 0.06 - (i + 2) * 0.07 - 0.12, body - 0.06, "#E09F00", 3)
    c.ellipse(0, body / 2, w / 2, body / 2, "none")


def fish(c, w, h):
    c.poly([(w / 2 - 0.16, h / 2), (w / 2, h), (w / 2, 0)], "#3A86FF")
    c.ellipse(-0.06, h / 2, w / 2 - 0.08, h / 2, "#4CC9F0")
    c.path([("M", -0.1, h * 0.1), ("Q", -0.02, h * 0.5, -0.1, h * 0.9)], stroke=False,
           extra='stroke="#3A86FF" stroke-width="4" stroke-linecap="round"')
    c.circle(-w / 2 + 0.12, h * 0.6, 0.035, "#FFFFFF")
    c.circle(-w / 2 + 0.12, h * 0.6, 0.015, OUTLINE, stroke=False)


def cookies(c, w, h):
    c.rect(-w / 2, 0, w, h, "#4361EE", r=0.06)
    for x in (-w / 2, w / 2 - 0.06):
        c.rect(x, 0, 0.06, h, "#3A0CA3", r=0.03)
    for x in (-0.1, 0.08):
        c.circle(x, h * 0.5, 0.085, "#DDA15E")
        for dx, dy in ((-0.03, 0.02), (0.03, -0.02), (0.0, 0.04)):
            c.circle(x + dx, h * 0.5 + dy, 0.013, "#6F4518", stroke=False)


def carrots(c, w, h):
    for x, tilt in ((-0.11, -12), (0.0, 0), (0.11, 12)):
        r = math.radians(tilt)
        top = (x + math.sin(r) * 0.1, h * 0.6)
        c.poly([(top[0] - 0.07, top[1]), (top[0] + 0.07, top[1]), (x - math.sin(r) * 0.25, 0.0)], "#FF7F11")
        for dx in (-0.04, 0.0, 0.04):
            c.line(top[0] + dx * 0.5, top[1] + 0.01, top[0] + dx * 2.2, h - 0.02, "#2D6A4F", 6)
            c.line(top[0] + dx * 0.5, top[1] + 0.01, top[0] + dx * 2.2, h - 0.02, "#52B788", 3)


GOODS = {
    # kind: (width, height, drawing)
    "Milk": (0.36, 0.58, milk), "Juice": (0.3, 0.58, juice), "Water": (0.28, 0.62, water),
    "Bread": (0.52, 0.34, bread), "Cheese": (0.46, 0.3, cheese), "Tin": (0.32, 0.4, tin),
    "Cereal": (0.4, 0.6, cereal), "Eggs": (0.5, 0.28, eggs), "Jam": (0.32, 0.38, jam),
    "Yoghurt": (0.3, 0.32, yoghurt), "Pineapple": (0.36, 0.66, pineapple), "Fish": (0.56, 0.26, fish),
    "Cookies": (0.46, 0.3, cookies), "Carrots": (0.42, 0.54, carrots),
}


def good_template(kind):
    w, h, _ = GOODS[kind]
    label = CAT + "/" + kind.lower()
    return {
        "name": kind,
        "layer": "Landing",
        "components": [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [round(w * 0.9, 3), round(h * 0.95, 3)], "offset": [0, round(h * 0.475, 3)]},
            {"type": "PhysicsObject", "id": "physics"},
            {"type": "PhysicsDraggable"},
            {"type": "EndlessBagItem"},
            {"type": "StickerObject"},
        ],
        "children": [
            {"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": label, "sortingLayerName": "Characters",
                                               "sortingOrder": GOODS_ORDER}]},
            # Stickers stuck on the good: children of this part, shown only inside its shape.
            {"name": "Stickers", "components": [{"type": "SpriteMask", "sprite": label}, {"type": "StickerTarget"}]},
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [round(0.3 + w * 0.6, 2), 0.45, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow", "sortingLayerName": "Characters",
                             "sortingOrder": -100},
                            {"type": "PhysicsShadow", "physicsObject": {"ref": "physics"}}]},
        ],
    }


def template_file(name, obj, what):
    header = "// %s Written by tools/make_supermarket.py.\n" % what
    write(os.path.join(ROOT, "templates", "venues", "supermarket", name + ".json"), header + json.dumps(obj, indent=1) + "\n")


# ---- Shelves -------------------------------------------------------------------------------------
SHELF_W, SHELF_H = 1.25, 3.1
BOARDS = (0.3, 1.25, 2.2)  # the boards' tops above the floor
SHELVES = [
    # bottom, middle and top board of each unit, left to right
    [["Eggs", "Cheese"], ["Cheese", "Fish"], ["Carrots", "Pineapple", "Carrots"]],
    [["Water", "Milk", "Yoghurt"], ["Juice", "Water", "Juice"], ["Milk", "Milk", "Yoghurt"]],
    [["Tin", "Jam", "Tin"], ["Bread", "Cookies"], ["Cereal", "Cereal", "Jam"]],
]


def shelf_sprite():
    c = Canvas(-SHELF_W / 2 - 0.05, -0.05, SHELF_W / 2 + 0.05, SHELF_H + 0.05, pivot=(0, 0))
    c.rect(-SHELF_W / 2 + 0.06, 0, SHELF_W - 0.12, SHELF_H, "#FFF1D6")  # the back panel
    for y in BOARDS:
        c.rect(-SHELF_W / 2 + 0.06, y - 0.1, SHELF_W - 0.12, 0.1, "#F4A259", r=0.02)
        c.rect(-SHELF_W / 2 + 0.06, y - 0.24, SHELF_W - 0.12, 0.14, "#FFFFFF", stroke=False)
        c.line(-SHELF_W / 2 + 0.06, y - 0.24, SHELF_W / 2 - 0.06, y - 0.24, OUTLINE, 3)
        for x in (-0.35, 0.0, 0.35):  # price tags on the shelf's edge
            c.rect(x - 0.08, y - 0.22, 0.16, 0.1, "#FFD166", r=0.02, stroke=False)
    for x in (-SHELF_W / 2, SHELF_W / 2 - 0.08):
        c.rect(x, 0, 0.08, SHELF_H, "#52B788", r=0.03)
    c.rect(-SHELF_W / 2, SHELF_H - 0.12, SHELF_W, 0.12, "#52B788", r=0.04)
    return c


def shelf_unit(index, cx):
    visuals, items = [], []
    for b, row in enumerate(SHELVES[index]):
        n = len(row)
        for i, kind in enumerate(row):
            dx = round((i - (n - 1) / 2) * (0.38 if n == 3 else 0.5), 3)
            y = BOARDS[b]
            vid, iid = "v%d_%d_%d" % (index, b, i), "i%d_%d_%d" % (index, b, i)
            visuals.append({"name": "%sVisual%d%d" % (kind, b, i), "id": vid, "transform": {"position": [dx, y, 0]},
                            "components": [{"type": "SpriteRenderer", "sprite": CAT + "/" + kind.lower(),
                                            "sortingLayerName": "Background", "sortingOrder": 6}]})
            items.append({"template": "templates/venues/supermarket/goods/%s.json" % kind, "name": "%s%d%d" % (kind, b, i),
                          "id": iid, "active": False, "transform": {"position": [dx, y, 0]},
                          "components": [{"type": "ObjectGroupItem", "group": {"ref": "group%d" % index}}]})
    return {
        "name": "Shelf%d" % (index + 1),
        "transform": {"position": [cx, WALL_Y - 0.1, 0]},
        "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [SHELF_W, SHELF_H - 0.1], "offset": [0, (SHELF_H - 0.1) / 2]},
            {"type": "InputPriorityTarget"},
            {"type": "ObjectGroup", "id": "group%d" % index, "refillSource": "Root",
             "orderedContent": [{"visuals": [{"ref": v["id"]} for v in visuals],
                                 "objects": [{"ref": i["id"]} for i in items], "returnParent": {"ref": "items%d" % index}}]},
        ],
        "children": [
            {"name": "Frame", "components": [{"type": "SpriteRenderer", "sprite": CAT + "/shelf", "sortingLayerName": "Background",
                                              "sortingOrder": 5}]},
            {"name": "Visuals", "children": visuals},
            {"name": "Items", "id": "items%d" % index, "children": items},
        ],
    }


# ---- The checkout: belt, scanner, till -----------------------------------------------------------
BELT_LEFT, BELT_RIGHT = 1.35, 6.85
RELEASE_X = 0.95  # past the belt's left end and the counter's: a good let go here drops off
TILL_X = 1.75


def belt_sprite():
    c = Canvas(BELT_LEFT - 0.08, COUNTER_TOP - 0.3, BELT_RIGHT + 0.05, COUNTER_TOP + 0.1, pivot=(BELT_LEFT, COUNTER_TOP))
    y0, y1 = COUNTER_TOP - 0.2, COUNTER_TOP + 0.02
    c.rect(BELT_LEFT, y0, BELT_RIGHT - BELT_LEFT, y1 - y0, "#4A4E69", r=0.1)
    x = BELT_LEFT + 0.25
    while x < BELT_RIGHT - 0.15:  # the belt's ribs
        if abs(x - CHECKOUT_CAT_X) > 0.35:
            c.line(x, y0 + 0.04, x, y1 - 0.04, "#6C7293", 4)
        x += 0.22
    for rx in (BELT_LEFT + 0.1, BELT_RIGHT - 0.1):
        c.circle(rx, (y0 + y1) / 2, 0.07, "#B8C2CC")
    # the scanner's glass in front of the cat, with its red light
    c.rect(CHECKOUT_CAT_X - 0.28, y0 + 0.02, 0.56, y1 - y0 - 0.04, "#2B2D42", r=0.03)
    c.line(CHECKOUT_CAT_X - 0.2, (y0 + y1) / 2, CHECKOUT_CAT_X + 0.2, (y0 + y1) / 2, "#FF4D4D", 5)
    return c


def scanner_sprite():
    """The scanner's hood behind the belt, its window facing the goods."""
    c = Canvas(-0.25, -0.03, 0.25, 0.5, pivot=(0, 0))
    c.path([("M", -0.2, 0), ("L", -0.2, 0.3), ("Q", -0.2, 0.45, 0, 0.45), ("Q", 0.2, 0.45, 0.2, 0.3), ("L", 0.2, 0), ("Z",)],
           fill="#8D99AE")
    c.rect(-0.13, 0.1, 0.26, 0.22, "#FF4D4D", r=0.05)
    c.rect(-0.09, 0.14, 0.08, 0.1, "#FFB3B3", r=0.02, stroke=False)
    return c


def till_sprite():
    c = Canvas(-0.42, -0.03, 0.42, 0.86, pivot=(0, 0))
    c.rect(-0.38, 0, 0.76, 0.26, "#E9ECEF", r=0.04)  # the drawer
    c.rect(-0.08, 0.09, 0.16, 0.06, "#8D99AE", r=0.02, stroke=False)
    c.poly([(-0.34, 0.26), (0.34, 0.26), (0.26, 0.52), (-0.26, 0.52)], "#FF5D8F")  # the keys' slope
    for row in range(3):
        for col in range(4):
            x = -0.2 + col * 0.13 + row * 0.02
            c.rect(x - 0.04, 0.3 + row * 0.07, 0.08, 0.05, "#FFFFFF", r=0.015, stroke=False)
    c.rect(-0.05, 0.52, 0.1, 0.1, "#8D99AE", stroke=False)
    c.rect(-0.3, 0.6, 0.6, 0.24, "#2B2D42", r=0.05)  # the screen
    for i, wdt in enumerate((0.1, 0.16, 0.08)):
        c.rect(-0.22 + i * 0.16, 0.66, wdt, 0.1, "#80FFDB", r=0.02, stroke=False)
    return c


# ---- The scale ---------------------------------------------------------------------------------
SCALE_X = 0.1
LIGHTS = 6


def scale_base_sprite():
    c = Canvas(-0.42, -0.03, 0.42, 2.2, pivot=(0, 0))
    c.rect(-0.36, 0, 0.72, 0.12, "#5C677D", r=0.05)
    c.rect(-0.22, 0.1, 0.44, 0.82, "#3A86FF", r=0.06)  # the pedestal
    c.rect(-0.22, 0.55, 0.44, 0.1, "#FFFFFF", stroke=False)
    c.rect(-0.05, 0.92, 0.1, 0.56, "#8D99AE")  # the mast up to the display
    return c


def scale_tray_sprite():
    c = Canvas(-0.48, -0.08, 0.48, 0.12, pivot=(0, 0))
    c.path([("M", -0.44, 0.08), ("L", 0.44, 0.08), ("Q", 0.4, -0.05, 0.3, -0.05), ("L", -0.3, -0.05),
            ("Q", -0.4, -0.05, -0.44, 0.08), ("Z",)], fill="#D0D6DC")
    c.line(-0.3, 0.02, 0.3, 0.02, "#FFFFFF", 4)
    return c


def scale_head_sprite():
    """The display with its row of unlit lamps on top and the sticker slot below."""
    c = Canvas(-0.46, -0.08, 0.46, 0.72, pivot=(0, 0))
    c.rect(-0.42, 0, 0.84, 0.56, "#FFD166", r=0.08)
    c.rect(-0.32, 0.14, 0.64, 0.32, "#2B2D42", r=0.04)
    for i, x in enumerate((-0.22, -0.08, 0.06, 0.18)):
        c.rect(x - 0.04, 0.2, 0.08, 0.2, "#80FFDB" if i != 2 else "#FF5D8F", r=0.02, stroke=False)
    for i in range(LIGHTS):
        c.circle(light_x(i), 0.62, 0.05, "#B8C2CC")
    c.rect(0.08, -0.04, 0.3, 0.06, OUTLINE, r=0.02, stroke=False)  # the slot the sticker comes out of
    return c


def light_x(i):
    return round(-0.35 + i * 0.14, 3)


def light_sprite():
    c = Canvas(-0.1, -0.1, 0.1, 0.1, pivot=(0, 0))
    c.circle(0, 0, 0.09, "#FFF3B0", stroke=False, extra='opacity="0.6"')
    c.circle(0, 0, 0.05, "#FFE14D")
    return c


def sticker_sprite():
    c = Canvas(-0.16, -0.16, 0.16, 0.16, pivot=(0, 0))
    c.circle(0, 0, 0.14, "#FF5D8F")
    c.circle(0, 0, 0.1, "#FFFFFF", stroke=False)
    c.poly(star(0, 0, 0.075, 0.032), "#FFD166", stroke=False)
    return c


def sticker_border_sprite():
    c = Canvas(-0.2, -0.2, 0.2, 0.2, pivot=(0, 0))
    c.circle(0, 0, 0.175, "none", stroke=False, extra='stroke="#FFFFFF" stroke-width="8"')
    c.circle(0, 0, 0.195, "none")
    return c


def scale_clip():
    """A tap: the tray dips and springs back, the lights flash and the sticker slides out."""
    clip = {"length": 0.9, "loop": False,
            "tracks": [{"path": "Tray", "property": "position",
                        "keys": [{"time": 0, "value": [0, 0.98]}, {"time": 0.08, "value": [0, 0.9]},
                                 {"time": 0.22, "value": [0, 1.01]}, {"time": 0.34, "value": [0, 0.98]}]},
                       {"path": "Head", "property": "scale",
                        "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.1, "value": [1.06, 1.06]},
                                 {"time": 0.25, "value": [1, 1]}]}],
            "events": [{"time": 0.05, "method": "ShowLights"}, {"time": 0.3, "method": "ShowSticker"}]}
    write(os.path.join(ROOT, "animations", "supermarket", "ScaleTap.json"), json.dumps(clip, indent=1) + "\n")


def scale_template():
    lights = [{"name": "Light%d" % i, "id": "light%d" % i, "transform": {"position": [light_x(i), 0.62, 0]},
               "components": [{"type": "SpriteRenderer", "sprite": CAT + "/scale_light", "sortingLayerName": "Background",
                               "sortingOrder": 9}]} for i in range(LIGHTS)]
    return {
        "name": "Scale",
        "components": [
            # The touch area over the tray and the display (a trigger, so nothing lands on it), clear
            # of the place below where the sticker waits to be peeled off.
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.9, 1.3], "offset": [0, 1.6]},
            {"type": "Animation", "clip": "supermarket/ScaleTap"},
            {"type": "MachineScale", "stickerSource": {"ref": "sticker"}, "stickerPoofVFX": {"ref": "poof"},
             "lights": [{"ref": l["id"]} for l in lights]},
        ],
        "children": [
            {"name": "Base", "components": [{"type": "SpriteRenderer", "sprite": CAT + "/scale_base",
                                             "sortingLayerName": "Background", "sortingOrder": 7}]},
            {"name": "Tray", "transform": {"position": [0, 0.98, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": CAT + "/scale_tray", "sortingLayerName": "Background",
                             "sortingOrder": 8}]},
            {"name": "Head", "transform": {"position": [0, 1.45, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": CAT + "/scale_head", "sortingLayerName": "Background",
                             "sortingOrder": 8}],
             "children": lights},
            # The sticker template at the slot; each tap slides a copy a unit down out of it.
            {"name": "Sticker", "id": "sticker", "transform": {"position": [0.23, 1.42, 0]},
             "components": [
                 {"type": "SpriteRenderer", "sprite": CAT + "/sticker", "sortingLayerName": "Characters", "sortingOrder": 20},
                 {"type": "BoxCollider2D", "isTrigger": True, "size": [0.3, 0.3]},
                 {"type": "InputPriorityTarget"},
                 {"type": "Sticker", "showTime": 0.8, "showDistance": 1.0, "showType": "OutBack", "border": {"ref": "border"}}],
             "children": [{"name": "Border", "id": "border",
                           "components": [{"type": "SpriteRenderer", "sprite": CAT + "/sticker_border",
                                           "sortingLayerName": "Characters", "sortingOrder": 19}]}]},
            {"name": "Poof", "id": "poof", "transform": {"position": [0.23, 0.42, 0]},
             "components": [{"type": "ParticleSystem",
                             "main": {"duration": 0.4, "loop": False, "playOnEnable": False, "startLifetime": [0.3, 0.5],
                                      "startSpeed": [1.2, 2.2], "startSize": [0.12, 0.24], "gravityModifier": -0.1,
                                      "startColor": {"mode": "RandomFromGradient", "gradient": {"mode": "Fixed", "colorKeys": [
                                          {"color": "#FFFFFF", "time": 0.5}, {"color": "#FFB3D1", "time": 1}]}}},
                             "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
                             "shape": {"type": "Circle", "radius": 0.15},
                             "renderer": {"sortingLayer": "Characters", "orderInLayer": 30}}]},
        ],
    }


# ---- Bags ----------------------------------------------------------------------------------------
BAG_W, BAG_H, BAG_FRONT = 0.78, 0.86, 0.6  # the front panel's top: goods in the opening peek over it


def bag_back_sprite():
    c = Canvas(-BAG_W / 2 - 0.04, -0.03, BAG_W / 2 + 0.04, BAG_H + 0.04, pivot=(0, 0))
    c.path([("M", -0.2, BAG_FRONT + 0.05), ("Q", -0.2, BAG_H, 0, BAG_H), ("Q", 0.2, BAG_H, 0.2, BAG_FRONT + 0.05)],
           stroke=False, extra='stroke="%s" stroke-width="14" stroke-linecap="round"' % OUTLINE)
    c.path([("M", -0.2, BAG_FRONT + 0.05), ("Q", -0.2, BAG_H, 0, BAG_H), ("Q", 0.2, BAG_H, 0.2, BAG_FRONT + 0.05)],
           stroke=False, extra='stroke="#52B788" stroke-width="7" stroke-linecap="round"')
    c.poly([(-BAG_W / 2 + 0.04, BAG_FRONT + 0.1), (BAG_W / 2 - 0.04, BAG_FRONT + 0.1), (BAG_W / 2, 0.05), (-BAG_W / 2, 0.05)], "#C98B4E")
    return c


def bag_front_sprite():
    c = Canvas(-BAG_W / 2 - 0.04, -0.03, BAG_W / 2 + 0.04, BAG_FRONT + 0.04, pivot=(0, 0))
    c.poly([(-BAG_W / 2, BAG_FRONT), (BAG_W / 2, BAG_FRONT), (BAG_W / 2 - 0.04, 0), (-BAG_W / 2 + 0.04, 0)], "#E0A96D")
    c.rect(-BAG_W / 2 + 0.02, BAG_FRONT * 0.42, BAG_W - 0.05, BAG_FRONT * 0.22, "#52B788", stroke=False)
    c.circle(0, BAG_FRONT * 0.53, 0.1, "#FFFFFF")
    c.circle(0, BAG_FRONT * 0.53, 0.06, "#E63946", stroke=False)  # an apple on the bag
    c.poly([(-BAG_W / 2, BAG_FRONT), (BAG_W / 2, BAG_FRONT), (BAG_W / 2 - 0.04, 0), (-BAG_W / 2 + 0.04, 0)], "none")
    return c


def bag_template():
    return {
        "name": "Bag",
        "layer": "Landing",
        "components": [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [BAG_W * 0.95, BAG_FRONT], "offset": [0, BAG_FRONT / 2]},
            {"type": "PhysicsObject", "id": "physics"},
            {"type": "PhysicsDraggable"},
            {"type": "SortingGroup", "sortingLayerName": "Characters", "sortingOrder": GOODS_ORDER},
            {"type": "EndlessBag", "stickNode": {"ref": "stick"}, "removeNode": {"ref": "opening"}, "stickOffsetRange": [-0.1, 0.1],
             "animationEaseType": "OutBack", "hideEaseType": "InQuad"},
        ],
        "children": [
            {"name": "Front", "components": [{"type": "SpriteRenderer", "sprite": CAT + "/bag_front", "sortingLayerName": "Characters",
                                              "sortingOrder": 10}]},
            {"name": "Stick", "id": "stick", "transform": {"position": [0, BAG_FRONT + 0.1, 0]}},
            # The opening: goods that come into it go in, and a touch on it takes the newest out. The
            # bag's back and handles are drawn for it, so a touch picks it only where it is seen on top.
            {"name": "Opening", "id": "opening", "transform": {"position": [0, BAG_FRONT + 0.12, 0]},
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [BAG_W, 0.6]}, {"type": "InputPriorityTarget"}],
             "children": [{"name": "Back", "transform": {"position": [0, -(BAG_FRONT + 0.12), 0]},
                           "components": [{"type": "SpriteRenderer", "sprite": CAT + "/bag_back", "sortingLayerName": "Characters",
                                           "sortingOrder": 0}]}]},
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [0.8, 0.5, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow", "sortingLayerName": "Characters",
                             "sortingOrder": -100},
                            {"type": "PhysicsShadow", "physicsObject": {"ref": "physics"}}]},
        ],
    }


def checkout_template():
    cx = (BELT_LEFT + BELT_RIGHT) / 2
    left = RELEASE_X - 0.4  # the belt's area reaches past the release point
    return {
        "name": "Checkout",
        "children": [
            {"name": "Belt", "transform": {"position": [cx, COUNTER_TOP, 0]},
             "components": [
                 {"type": "BoxCollider2D", "isTrigger": True, "size": [round(BELT_RIGHT - left, 3), 0.5],
                  "offset": [round((BELT_RIGHT + left) / 2 - cx, 3), 0.05]},
                 {"type": "InputIgnoreTarget"},
                 {"type": "MachineCheckout", "speed": -1.2, "scanAreaNode": {"ref": "scanArea"},
                  "releaseNode": {"ref": "release"}, "audioConveyer": {"ref": "beltSound"}},
                 {"type": "AudioSource", "id": "beltSound", "clip": "StoreBelt", "loop": True, "volume": 0.6}],
             "children": [
                 {"name": "Look", "transform": {"position": [round(BELT_LEFT - cx, 3), 0, 0]},
                  "components": [{"type": "SpriteRenderer", "sprite": CAT + "/belt", "sortingLayerName": "Background",
                                  "sortingOrder": 62}]},
                 # What the goods stand on while they ride.
                 {"name": "Surface", "layer": "Landing", "transform": {"position": [0, -0.1, 0]},
                  "components": [{"type": "BoxCollider2D", "size": [round(BELT_RIGHT - BELT_LEFT, 3), 0.2]},
                                 {"type": "InputIgnoreTarget"}]},
                 {"name": "ScanArea", "id": "scanArea", "transform": {"position": [round(CHECKOUT_CAT_X - cx, 3), 0, 0]}},
                 {"name": "Release", "id": "release", "transform": {"position": [round(RELEASE_X - cx, 3), 0, 0]}}]},
            {"name": "Scanner", "transform": {"position": [CHECKOUT_CAT_X + 0.42, COUNTER_TOP - 0.02, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": CAT + "/scanner", "sortingLayerName": "Background",
                             "sortingOrder": 59}]},
            {"name": "Till", "transform": {"position": [TILL_X, COUNTER_TOP - 0.04, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": CAT + "/till", "sortingLayerName": "Background",
                             "sortingOrder": 59}]},
            {"template": "templates/venues/supermarket/scale.json", "transform": {"position": [SCALE_X, WALL_Y - 0.12, 0]}},
            # One bag at the end of the counter, where the goods drop off the belt, one on the floor in
            # front of the counter, clear of where characters arrive from the street and of the plus
            # button's area in the bottom right corner.
            {"template": "templates/venues/supermarket/bag.json", "name": "Bag1", "transform": {"position": [RELEASE_X, 6.9, 0]}},
            {"template": "templates/venues/supermarket/bag.json", "name": "Bag2", "transform": {"position": [3.4, 4.4, 0]}},
        ],
    }


def shelves_template():
    return {"name": "Shelves", "children": [shelf_unit(i, x) for i, x in enumerate(SHELF_X)]}


def main():
    for kind, (w, h, draw) in GOODS.items():
        c = good_canvas(w, h)
        draw(c, w, h)
        save(CAT, kind.lower(), c)
        write(os.path.join(ROOT, "templates", "venues", "supermarket", "goods", kind + ".json"),
              "// A supermarket good: %s. Picked from a shelf it rides the belt, takes stickers and goes into bags. "
              "Written by tools/make_supermarket.py.\n" % kind.lower() + json.dumps(good_template(kind), indent=1) + "\n")
    for label, canvas in (("shelf", shelf_sprite()), ("belt", belt_sprite()), ("scanner", scanner_sprite()),
                          ("till", till_sprite()), ("scale_base", scale_base_sprite()), ("scale_tray", scale_tray_sprite()),
                          ("scale_head", scale_head_sprite()), ("scale_light", light_sprite()), ("sticker", sticker_sprite()),
                          ("sticker_border", sticker_border_sprite()), ("bag_back", bag_back_sprite()),
                          ("bag_front", bag_front_sprite())):
        save(CAT, label, canvas)
    scale_clip()
    template_file("shelves", shelves_template(),
                  "The supermarket's three shelf units against the back wall: a touch hands the nearest good into the finger; "
                  "the venue's ObjectGroupRefill (on its root) brings them back when the player leaves.")
    template_file("checkout", checkout_template(),
                  "The supermarket's checkout: the belt on the counter with its scanner in front of the cat and the till, "
                  "the price scale, and two bags.")
    template_file("scale", scale_template(),
                  "The price scale: a tap dips its tray, flashes its lights and slides a sticker out of its slot.")
    template_file("bag", bag_template(),
                  "A shopping bag: goods that come into its opening go in; a touch on the opening takes the newest out.")


if __name__ == "__main__":
    main()
