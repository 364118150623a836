#!/usr/bin/env python3
"""Writes the fashion venue's machines: the clothes rail and the accessory shelf with every look
of every clothing slot (content/templates/venues/fashion/racks.json), the changing booth with its
curtain animation (booth.json), and the bathroom corner (bathroom.json): the toilet cubicle with
its two door looks, the toilet, the "occupied" sign that blocks the door during a use, the
coloured clouds, the rooster on the roof with all its animations, the shower with its tap, water
and tray, and the sponge with its bubbles. Art goes to content/sprites/venue_fashion and
content/sprites/rooster, clips to content/animations/venues/fashion. The sounds are recipes in
content/audio/bathroom.json.

Everything stands in one screen of the venue (x -6.67..6.67 on a 4:3 screen, the floor band
y 3.1..7.1, the back wall from y 7.1): the rail left of the cat, the shelf over the booth right of
it, and the bathroom's tiles from x 2.2 (tools/make_venues.py) with the cubicle and the shower.
Drawing order (the "Props" layer unless said): rail and shelf 0 with their clothes 2; the booth's
back 0, its open curtains and frame 6..7 and, while it plays, its closed curtain on "Foreground";
the cubicle's back -20, its inside (a sorting group holding the toilet and the seated character)
10 while open and -10 while closed, the closed door 0, the frame 5, the open door 12, the
occupied sign 20, the rooster's group 30; clouds on "Foreground".

Run from the repository root:  python3 tools/make_fashion.py
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, PX, ROOT, STROKE, svg, write  # noqa: E402
from make_venues import Canvas  # noqa: E402

ST = STROKE
FLOOR_BACK = 6.95  # where things stand against the back wall

# ---- Layout (venue coordinates) ------------------------------------------------------------------
RAIL_X = -2.9
SHELF_X, BOOTH_X = 1.15, 1.15
SHELF_SCALE = 0.72  # the shelf's looks are shown smaller than worn, to fit three a board
CUBICLE_X, CUBICLE_W, CUBICLE_H = 3.15, 1.6, 2.3
SHOWER_X = 5.3
SPONGE_AT = (4.3, 5.6)

# ---- Clothing on the racks: (slot, label, collider size, collider offset) -----------------------
RAIL_ITEMS = [  # hung on the rail's two bars: shirts above, dresses below
    ("Body", "Shirt_Blue", (0.8, 0.62), (0, 0.25)), ("Body", "Shirt_Stripes", (0.8, 0.62), (0, 0.25)),
    ("Body", "Shirt_Green", (0.8, 0.62), (0, 0.25)),
    ("BodyFront", "Dress_Pink", (0.86, 0.72), (0, 0.3)), ("BodyFront", "Dress_Yellow", (0.86, 0.72), (0, 0.3)),
    ("BodyFront", "Dress_Blue", (0.86, 0.72), (0, 0.3)),
]
SHELF_ITEMS = [  # hats on the top board, glasses on the middle one, scarves on pegs below
    ("Head", "Hat_Cap", (0.86, 0.46), (0.02, 0.18)), ("Head", "Hat_Top", (0.78, 0.76), (0, 0.3)),
    ("Head", "Hat_Crown", (0.7, 0.5), (0, 0.2)),
    ("Face", "Glasses_Round", (0.8, 0.34), (0, 0)), ("Face", "Glasses_Star", (0.8, 0.4), (0, 0)),
    ("Face", "Glasses_Sun", (0.8, 0.34), (0, 0)),
    ("Neck", "Scarf_Red", (0.76, 0.5), (0, -0.12)), ("Neck", "Bow_Tie", (0.6, 0.36), (0, 0)),
    ("Neck", "Necklace_Pearls", (0.7, 0.44), (0, -0.08)),
]


def sprite_svg(category, label, canvas):
    write(os.path.join(ROOT, "sprites", category, label + ".svg"), canvas.text())


def renderer(sprite, order, layer="Props", **extra):
    r = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": layer, "sortingOrder": order}
    r.update(extra)
    return r


def obj(name, pos=(0, 0), components=(), children=(), **extra):
    o = {"name": name, "transform": {"position": [round(pos[0], 3), round(pos[1], 3), 0]}}
    if len(pos) > 2:
        o["transform"]["position"][2] = pos[2]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def box(size, offset=(0, 0), trigger=True):
    return {"type": "BoxCollider2D", "isTrigger": trigger, "size": [round(size[0], 3), round(size[1], 3)],
            "offset": [round(offset[0], 3), round(offset[1], 3)]}


def clip_file(name, length, tracks, events=(), loop=False):
    """tracks: list of (path, property, [(t, v), ...])."""
    def val(v):
        if isinstance(v, (list, tuple)):
            return [round(x, 4) if isinstance(x, float) else x for x in v]
        return round(v, 4) if isinstance(v, float) else v
    data = {"length": length, "loop": loop,
            "tracks": [{"path": p, "property": prop, **({"interpolation": "stepped"} if prop == "active" else {}),
                        "keys": [{"time": round(t, 4), "value": val(v)} for t, v in keys]} for p, prop, keys in tracks]}
    if events:
        data["events"] = [{"time": round(t, 4), "method": m} for t, m in events]
    write(os.path.join(ROOT, "animations", "venues", "fashion", name + ".json"), json.dumps(data, indent=1) + "\n")


# ---- The racks -----------------------------------------------------------------------------------

def rail_art():
    c = Canvas(-1.4, -0.05, 1.4, 3.9, pivot=(0, 0))
    for x in (-1.15, 1.15):  # two posts on feet
        c.rect(x - 0.06, 0.05, 0.12, 3.7, "#C77DFF", r=0.05)
        c.rect(x - 0.3, 0.0, 0.6, 0.12, "#9D4EDD", r=0.06)
    for y in (3.5, 2.1):  # the two bars with a hanger above each place
        c.rect(-1.25, y - 0.05, 2.5, 0.1, "#FFD166", r=0.05)
        for x in (-0.8, 0.0, 0.8):
            c.path([("M", x - 0.28, y - 0.32), ("L", x, y - 0.12), ("L", x + 0.28, y - 0.32)], extra='stroke-linecap="round"')
            c.path([("M", x, y - 0.12), ("Q", x, y + 0.06, x + 0.08, y + 0.04)], extra='stroke-linecap="round"')
    c.circle(0, 3.75, 0.1, "#FF5FA2")
    sprite_svg("venue_fashion", "rail", c)


def shelf_art():
    c = Canvas(-0.95, -0.2, 0.95, 1.75, pivot=(0, 0))
    c.rect(-0.9, -0.15, 1.8, 1.85, "#FFF1F7", r=0.12)  # the back board
    for y in (1.2, 0.5):
        c.rect(-0.9, y - 0.06, 1.8, 0.12, "#C77DFF", r=0.04)
    for x in (-0.6, 0.0, 0.6):  # pegs for the scarves
        c.circle(x, 0.05, 0.05, "#FFD166")
    c.rect(-0.9, 1.6, 1.8, 0.1, "#FF5FA2", r=0.04, stroke=False)
    sprite_svg("venue_fashion", "shelf", c)


def rack_item(name, slot, label, pos, size, offset, scale=1.0):
    return obj(name, pos, [
        {"type": "SpriteRenderer", "sortingLayerName": "Props", "sortingOrder": 2},
        {"type": "SpriteResolver", "category": "clothing_" + slot.lower(), "label": label},
        box(size, offset),
        {"type": "ItemClothing", "clothingType": slot, "selectedRotation": 10, "returnSpeed": 12},
    ], transform_scale=[scale, scale, 1] if scale != 1.0 else None)


def racks_template():
    rail_items = []
    for i, (slot, label, size, offset) in enumerate(RAIL_ITEMS):
        x = (-0.8, 0.0, 0.8)[i % 3]
        # a shirt hangs with its shoulders under the upper bar, a dress under the lower one
        y = 3.5 - 0.14 - 0.62 if slot == "Body" else 2.1 - 0.14 - 0.72
        rail_items.append(rack_item(label, slot, label, (x, y), size, offset))
    shelf_items = []
    for i, (slot, label, size, offset) in enumerate(SHELF_ITEMS):
        x = (-0.6, 0.0, 0.6)[i % 3]
        y = {"Head": 1.26, "Face": 0.84, "Neck": 0.0}[slot]
        shelf_items.append(rack_item(label, slot, label, (x, y), size, offset, SHELF_SCALE))
    return obj("Racks", children=[
        obj("Rail", (RAIL_X, FLOOR_BACK + 0.05), [renderer("venue_fashion/rail", 0)], [obj("Items", children=rail_items)]),
        obj("Shelf", (SHELF_X, 9.95), [renderer("venue_fashion/shelf", 0)], [obj("Items", children=shelf_items)]),
    ])


# ---- The booth -----------------------------------------------------------------------------------
BOOTH_W, BOOTH_H = 1.5, 2.3


def booth_art():
    w, h = BOOTH_W, BOOTH_H
    back = Canvas(-w / 2 - 0.05, -0.05, w / 2 + 0.05, h + 0.05, pivot=(0, 0))
    back.rect(-w / 2 + 0.05, 0.0, w - 0.1, h - 0.25, "#E0C3FC")
    back.rect(-w / 2 + 0.05, 0.0, w - 0.1, 0.18, "#B388EB", stroke=False)
    back.ellipse(0, 1.3, 0.28, 0.45, "#E7F6FF")  # a little mirror inside
    back.line(-0.08, 1.45, 0.06, 1.6, "#FFFFFF", 5)
    sprite_svg("venue_fashion", "booth_back", back)
    frame = Canvas(-w / 2 - 0.1, -0.05, w / 2 + 0.1, h + 0.5, pivot=(0, 0))
    for x in (-w / 2, w / 2 - 0.12):
        frame.rect(x, 0.0, 0.12, h, "#C77DFF", r=0.04)
    frame.path([("M", -w / 2 - 0.05, h - 0.28), ("L", w / 2 + 0.05, h - 0.28), ("L", w / 2 + 0.05, h),
                ("Q", 0, h + 0.45, -w / 2 - 0.05, h), ("Z",)], fill="#FF5FA2")
    frame.poly([(x, y) for x, y in star_points(0, h + 0.02, 0.17, 0.08)], "#FFD166")
    frame.line(-w / 2 + 0.1, h - 0.34, w / 2 - 0.1, h - 0.34, OUTLINE, 5)  # the curtain rod
    sprite_svg("venue_fashion", "booth_frame", frame)
    # The curtain bunched at each side while open, and drawn across while closed.
    side = Canvas(-0.2, -0.02, 0.2, h - 0.3, pivot=(0, h - 0.34))
    side.path([("M", -0.16, h - 0.34), ("Q", -0.2, 0.8, -0.14, 0.04), ("L", 0.14, 0.04), ("Q", 0.2, 0.8, 0.16, h - 0.34), ("Z",)],
              fill="#FF8FAB")
    for x in (-0.06, 0.06):
        side.line(x, h - 0.4, x, 0.15, "#E76F9A", 4)
    sprite_svg("venue_fashion", "booth_curtain_side", side)
    cw = w - 0.2
    closed = Canvas(-0.02, -0.02, cw + 0.02, h - 0.3, pivot=(0, h - 0.34))
    closed.path([("M", 0, h - 0.34), ("L", cw, h - 0.34), ("L", cw, 0.04), ("Q", cw * 0.75, -0.01, cw / 2, 0.04),
                 ("Q", cw * 0.25, -0.01, 0, 0.04), ("Z",)], fill="#FF8FAB")
    for i in range(1, 6):
        closed.line(cw * i / 6, h - 0.4, cw * i / 6, 0.12, "#E76F9A", 4)
    closed.circle(cw / 2, 1.4, 0.14, "#FFD166")
    sprite_svg("venue_fashion", "booth_curtain", closed)


def star_points(cx, cy, r1, r2, n=5):
    return [(cx + (r1 if i % 2 == 0 else r2) * math.sin(math.pi * i / n),
             cy + (r1 if i % 2 == 0 else r2) * math.cos(math.pi * i / n)) for i in range(2 * n)]


def booth_template():
    w, h = BOOTH_W, BOOTH_H
    top = h - 0.34
    return obj("Booth", (BOOTH_X, FLOOR_BACK), [
        box((w, h), (0, h / 2)),
        {"type": "Animation", "id": "boothAnimation", "clip": "venues/fashion/Booth"},
        {"type": "Booth", "area": {"ref": "boothArea"}, "animation": {"ref": "boothAnimation"}, "node": {"ref": "boothSpot"},
         "audioOpen": "BoothCurtainOpen", "audioClose": "BoothCurtainClose"},
    ], [
        obj("Back", (0, 0, 0.1), [renderer("venue_fashion/booth_back", 0)]),
        obj("CurtainLeft", (-w / 2 + 0.24, top), [renderer("venue_fashion/booth_curtain_side", 7)]),
        obj("CurtainRight", (w / 2 - 0.24, top), [renderer("venue_fashion/booth_curtain_side", 7)]),
        obj("Curtain", (-w / 2 + 0.1, top), [renderer("venue_fashion/booth_curtain", 0, "Foreground", enabled=False)],
            transform_scale=None),
        obj("Frame", (0, 0), [renderer("venue_fashion/booth_frame", 6)]),
        # Where a character comes to rest inside the booth; the spot it is set onto.
        obj("Inside", (0, 0.05), [box((w - 0.3, 1.0), (0, 0)), {"type": "CharacterArea", "id": "boothArea"}]),
        obj("Spot", (0, -0.1), id="boothSpot"),
    ])


def booth_clip():
    # 2.4 s: the curtain slides shut (1 to 0.4 s), the booth gives a little shake behind it while
    # the clothes come off (ResetCharacters at 1.0 s), and the curtain slides open again.
    cur = "Curtain"
    closed_scale = [(0, [0.08, 1]), (0.4, [1, 1]), (1.7, [1, 1]), (2.1, [0.08, 1]), (2.4, [0.08, 1])]
    clip_file("Booth", 2.4, [
        (cur, "spriteEnabled", [(0, True), (2.3, False)]),
        (cur, "scale", closed_scale),
        ("CurtainLeft", "spriteEnabled", [(0, False), (2.1, True)]),
        ("CurtainRight", "spriteEnabled", [(0, False), (2.1, True)]),
        ("Frame", "rotation", [(0, 0), (0.5, 0), (0.65, 2), (0.8, -2), (0.95, 2), (1.1, -2), (1.25, 0), (2.4, 0)]),
        ("Frame", "scale", [(0, [1, 1]), (1.0, [1, 1]), (1.1, [1.04, 0.97]), (1.25, [1, 1]), (2.4, [1, 1])]),
    ], events=[(0.0, "PlayClose"), (1.0, "ResetCharacters"), (1.8, "PlayOpen")])


# ---- The bathroom --------------------------------------------------------------------------------

def cubicle_art():
    w, h = CUBICLE_W, CUBICLE_H
    back = Canvas(-w / 2 - 0.05, -0.05, w / 2 + 0.05, h + 0.05, pivot=(0, 0))
    back.rect(-w / 2, 0, w, h, "#8ECAE6")
    back.rect(-w / 2 + 0.12, 0.0, w - 0.24, h - 0.3, "#BDE0FE", stroke=False)
    for y in (0.5, 1.0, 1.5):
        back.line(-w / 2 + 0.12, y, w / 2 - 0.12, y, "#FFFFFF", 4, "butt")
    sprite_svg("venue_fashion", "cubicle_back", back)
    frame = Canvas(-w / 2 - 0.1, -0.05, w / 2 + 0.1, h + 0.12, pivot=(0, 0))
    for x in (-w / 2, w / 2 - 0.14):
        frame.rect(x, 0, 0.14, h, "#219EBC", r=0.04)
    frame.rect(-w / 2 - 0.06, h - 0.3, w + 0.12, 0.36, "#219EBC", r=0.06)
    frame.circle(0, h - 0.12, 0.1, "#FFFFFF")
    sprite_svg("venue_fashion", "cubicle_frame", frame)
    dw = w - 0.28
    door = Canvas(-dw / 2 - 0.05, -0.05, dw / 2 + 0.05, h - 0.25, pivot=(0, 0))
    door.rect(-dw / 2, 0.08, dw, h - 0.4, "#FFB703", r=0.05)
    door.rect(-dw / 2 + 0.15, 0.35, dw - 0.3, 0.7, "#FFD166", r=0.05)
    door.rect(-dw / 2 + 0.15, 1.2, dw - 0.3, 0.55, "#FFD166", r=0.05)
    door.circle(dw / 2 - 0.14, 1.0, 0.06, "#3B2F2F", stroke=False)
    # a little heart cut into the door
    door.path([("M", 0, 1.33), ("C", -0.16, 1.5, -0.1, 1.66, 0, 1.56), ("C", 0.1, 1.66, 0.16, 1.5, 0, 1.33), ("Z",)], fill="#FB8500")
    sprite_svg("venue_fashion", "cubicle_door", door)
    # The door swung open toward the viewer, seen from its edge.
    od = Canvas(-0.05, -0.05, 0.5, h - 0.2, pivot=(0, 0))
    od.poly([(0.0, 0.08), (0.42, -0.02), (0.42, h - 0.28), (0.0, h - 0.32)], "#FFB703")
    od.circle(0.3, 1.0, 0.05, "#3B2F2F", stroke=False)
    sprite_svg("venue_fashion", "cubicle_door_open", od)
    # The toilet: tank against the back wall, seat, bowl.
    t = Canvas(-0.48, -0.05, 0.48, 1.15, pivot=(0, 0))
    t.rect(-0.3, 0.55, 0.6, 0.55, "#FFFFFF", r=0.08)
    t.rect(-0.08, 0.98, 0.16, 0.06, "#8ECAE6", r=0.03, stroke=False)
    t.path([("M", -0.22, 0.05), ("L", 0.22, 0.05), ("L", 0.3, 0.38), ("L", -0.3, 0.38), ("Z",)], fill="#FFFFFF")
    t.ellipse(0, 0.45, 0.44, 0.1, "#FF8FAB")
    sprite_svg("venue_fashion", "toilet", t)
    sign = Canvas(-0.22, -0.22, 0.22, 0.22, pivot=(0, 0))
    sign.circle(0, 0, 0.18, "#E63946")
    sign.line(-0.09, 0, 0.09, 0, "#FFFFFF", 7)
    sprite_svg("venue_fashion", "occupied", sign)


def shower_art():
    head = Canvas(-0.9, -0.5, 1.2, 3.3, pivot=(0, 0))
    # the pipe from the tap up the wall and over to the head
    head.path([("M", 1.0, 0.0), ("L", 1.0, 2.9), ("Q", 1.0, 3.15, 0.75, 3.15), ("L", 0.1, 3.15)], stroke=False, extra='stroke-width="16" stroke="#3B2F2F"')
    head.path([("M", 1.0, 0.0), ("L", 1.0, 2.9), ("Q", 1.0, 3.15, 0.75, 3.15), ("L", 0.1, 3.15)], stroke=False, extra='stroke-width="8" stroke="#CAD2D9"')
    head.path([("M", -0.45, 2.75), ("Q", 0, 3.25, 0.45, 2.75), ("Z",)], fill="#CAD2D9")
    for x in (-0.25, 0, 0.25):
        head.circle(x, 2.82, 0.03, "#3B2F2F", stroke=False)
    sprite_svg("venue_fashion", "shower_head", head)
    tray = Canvas(-0.85, -0.05, 0.85, 0.5, pivot=(0, 0))
    tray.path([("M", -0.8, 0.3), ("L", 0.8, 0.3), ("L", 0.7, 0.05), ("L", -0.7, 0.05), ("Z",)], fill="#FFFFFF")
    tray.ellipse(0, 0.3, 0.8, 0.14, "#CDEFFF")
    tray.circle(0, 0.3, 0.05, "#8D99AE", stroke=False)
    sprite_svg("venue_fashion", "shower_tray", tray)
    tap = Canvas(-0.3, -0.3, 0.3, 0.3, pivot=(0, 0))
    tap.circle(0, 0, 0.22, "#CAD2D9")
    sprite_svg("venue_fashion", "tap", tap)
    handle = Canvas(-0.32, -0.32, 0.32, 0.32, pivot=(0, 0))
    handle.rect(-0.28, -0.06, 0.56, 0.12, "#3A86FF", r=0.06)
    handle.circle(0, 0, 0.1, "#E63946")
    handle.circle(0.22, 0, 0.05, "#FFFFFF", stroke=False)
    sprite_svg("venue_fashion", "tap_handle", handle)
    sp = Canvas(-0.28, -0.05, 0.28, 0.3, pivot=(0, 0))
    sp.rect(-0.24, 0.0, 0.48, 0.26, "#FFD60A", r=0.1)
    for x, y in ((-0.12, 0.14), (0.06, 0.08), (0.14, 0.18)):
        sp.circle(x, y, 0.03, "#F4A259", stroke=False)
    sprite_svg("venue_fashion", "sponge", sp)


def particles(pid, main, emission, shape, layer="Foreground", order=0, **extra):
    p = {"type": "ParticleSystem", "id": pid, "main": main, "emission": emission, "shape": shape,
         "renderer": {"sortingLayer": layer, "orderInLayer": order}}
    p.update(extra)
    return p


def cloud(name, pid, main, emission, shape):
    base = {"loop": False, "playOnEnable": False}
    base.update(main)
    return obj(name, (0, CUBICLE_H + 0.2, -0.2), [particles(pid, base, emission, shape)])


# The rooster's rig: (name, label, position, order, parent)
ROOSTER_PARTS = [("LegLeft", "leg", (-0.1, 0.32), 0), ("LegRight", "leg", (0.1, 0.32), 0), ("Tail", "tail", (-0.28, 0.45), 1),
                 ("Body", "body", (0, 0.3), 2), ("Wing", "wing", (-0.02, 0.52), 4)]
ROOSTER_HEAD = [("Comb", "comb", (0.02, 0.3), 5), ("Head", "head", (0, 0), 6), ("Eyes", "eyes", (0.06, 0.17), 7)]


def rooster_art():
    def part(label, x0, y0, x1, y1, draw):
        c = Canvas(x0, y0, x1, y1, pivot=(0, 0))
        draw(c)
        sprite_svg("rooster", label, c)
    part("leg", -0.12, -0.35, 0.12, 0.03, lambda c: (
        c.line(0, 0, 0, -0.3, OUTLINE, 9), c.line(0, 0, 0, -0.3, "#FFB703", 5),
        c.path([("M", -0.1, -0.31), ("L", 0.1, -0.31)], stroke=False, extra='stroke="#FFB703" stroke-width="6" stroke-linecap="round"')))
    part("body", -0.4, -0.05, 0.38, 0.6, lambda c: c.ellipse(0, 0.27, 0.34, 0.26, "#FFFFFF"))
    part("tail", -0.4, -0.1, 0.12, 0.7, lambda c: (
        c.path([("M", 0.05, 0.0), ("Q", -0.35, 0.2, -0.3, 0.62), ("Q", -0.12, 0.3, 0.08, 0.1), ("Z",)], fill="#E63946"),
        c.path([("M", 0.05, 0.0), ("Q", -0.2, 0.1, -0.12, 0.5), ("Q", -0.02, 0.22, 0.08, 0.08), ("Z",)], fill="#2A9D8F")))
    part("wing", -0.25, -0.2, 0.25, 0.12, lambda c: c.path(
        [("M", -0.2, 0.05), ("Q", 0.1, 0.1, 0.2, -0.02), ("Q", 0.0, -0.2, -0.2, 0.05), ("Z",)], fill="#F1F1F1"))
    part("head", -0.2, -0.1, 0.38, 0.35, lambda c: (
        c.circle(0.04, 0.12, 0.17, "#FFFFFF"),
        c.poly([(0.18, 0.15), (0.34, 0.1), (0.18, 0.05)], "#FFB703"),
        c.ellipse(0.16, -0.02, 0.04, 0.07, "#E63946")))
    part("comb", -0.18, -0.05, 0.2, 0.2, lambda c: c.path(
        [("M", -0.14, 0.0), ("Q", -0.14, 0.16, -0.06, 0.12), ("Q", -0.02, 0.2, 0.04, 0.12), ("Q", 0.1, 0.18, 0.14, 0.0), ("Z",)],
        fill="#E63946"))
    part("eyes", -0.08, -0.08, 0.08, 0.08, lambda c: (c.circle(0, 0, 0.055, "#FFFFFF"), c.circle(0.015, 0, 0.028, OUTLINE, stroke=False)))


def rooster_object():
    parts = []
    for name, label, pos, order in ROOSTER_PARTS:
        parts.append(obj(name, pos, [renderer("rooster/" + label, order)]))
    head = obj("Head", (0.16, 0.5), children=[obj(n if n != "Head" else "HeadShape", p, [renderer("rooster/" + l, o)])
                                              for n, l, p, o in ROOSTER_HEAD])
    parts.insert(4, head)
    root = obj("Root", components=[{"type": "SortingGroup", "sortingLayerName": "Props", "sortingOrder": 30}], children=parts)
    states0 = [{"name": "Idle", "clip": "venues/fashion/RoosterIdle"}]
    states0 += [{"name": "Pee%d" % n, "clip": "venues/fashion/RoosterPee%d" % n, "next": "Idle"} for n in (1, 2, 3)]
    states0 += [{"name": "React%d" % n, "clip": "venues/fashion/RoosterReact%d" % n, "next": "Idle"} for n in (1, 2, 3)]
    states1 = [{"name": n, "clip": "venues/fashion/Rooster" + n, "next": "None"} for n in ROOSTER_EVENTS]
    return obj("Rooster", (0.25, CUBICLE_H + 0.02), [
        box((0.7, 0.9), (0, 0.45)),
        {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states": states0},
                                        {"name": "Events", "states": states1}]},
        {"type": "AudioSource"},
        {"type": "RoosterAnimator", "id": "rooster", "audioClips": [n for n in ROOSTER_EVENTS if n != "Default"],
         "audioPeeClips": ["RoosterPee1", "RoosterPee2", "RoosterPee3"],
         "audioReactClips": ["RoosterReact1", "RoosterReact2", "RoosterReact3"],
         "delayAudioMappings": [{"animation": "Canon", "delay": 0.1}]},
    ], [root])


ROOSTER_SMALL = ["EyesGreen", "EyesSlide", "HeadSide", "FeetSlideRight", "FeetSlideBoth"]
ROOSTER_LARGE = ["FallBounceLeft", "FallRight", "FlyOff", "Melt", "SlideLeft", "Canon"]
ROOSTER_EVENTS = ROOSTER_SMALL + ROOSTER_LARGE + ["Default"]
TOILET_STATES = ["Explosion", "Compress", "Wiggle", "Bend", "Wide"]


def bathroom_template():
    w, h = CUBICLE_W, CUBICLE_H
    seat_y = 0.5
    cubicle = obj("Cubicle", (CUBICLE_X, FLOOR_BACK), [
        {"type": "Toilet", "id": "toilet", "toiletAnimator": {"ref": "toiletAnimator"}, "roosterAnimator": {"ref": "rooster"},
         "doorClosed": {"ref": "doorClosed"}, "seat": {"ref": "seat"}, "inside": {"ref": "inside"},
         "insideVisuals": {"ref": "insideVisuals"}, "inputBlocker": {"ref": "blocker"},
         "audioOpen": "CubicleDoorOpen", "audioClose": "CubicleDoorClose",
         "waitRange": [0.8, 1.4], "doneWaitRange": [0.6, 1.0], "peeDurationRange": [1.2, 1.8],
         # two big events for every pee
         "peeOrPooQueue": {"data": [True, False, True]},
         "toiletSmallAnimations": {"data": ["Compress", "Wiggle", "Random"]},
         "toiletLargeAnimations": {"data": ["Explosion", "Bend", "Wide"]},
         "roosterSmallAnimations": {"data": ROOSTER_SMALL},
         "roosterLargeAnimations": {"data": ROOSTER_LARGE},
         "effectColors": {"data": ["#8AC926", "#FFCA3A", "#C77DFF", "#FF8FAB", "#6A994E"]},
         "effectVFXSystems": {"data": [{"ref": "cloudPuff"}, {"ref": "cloudRing"}]},
         "effectOverrides": [{"animation": "Canon", "system": {"ref": "cloudPlume"}},
                             {"animation": "FlyOff", "system": {"ref": "cloudPlume"}}],
         "audioFarts": {"ref": "farts"}},
    ], [
        obj("Shell", components=[
            {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states":
                                             [{"name": "Idle", "clip": "venues/fashion/ToiletIdle"}] +
                                             [{"name": s, "clip": "venues/fashion/Toilet" + s} for s in TOILET_STATES]}]},
            {"type": "ToiletAnimator", "id": "toiletAnimator", "audioClips": TOILET_STATES,
             "delayAudioMappings": [{"animation": "Explosion", "delay": 0.0}]},
        ], children=[
            obj("Back", (0, 0, 0.2), [renderer("venue_fashion/cubicle_back", -20)]),
            obj("Inside", components=[{"type": "SortingGroup", "id": "inside", "sortingLayerName": "Props", "sortingOrder": -10}],
                children=[
                    obj("InsideVisuals", id="insideVisuals", active=False,
                        children=[obj("Toilet", (0, 0), [renderer("venue_fashion/toilet", 0)])]),
                    obj("Seat", (0, seat_y, -1), [
                        {"type": "SeatsForCharacters", "id": "seat", "enabled": False, "dropArea": {"ref": "seatArea"},
                         "seats": [{"ref": "seatSpot"}], "animation": "Sit", "showGroupName": "Sitting"}],
                        [obj("SeatSpot", (0, 0), id="seatSpot"),
                         obj("DropArea", (0, 0.5), [box((w - 0.3, 1.6))], id="seatArea")]),
                ]),
            obj("DoorClosed", (0, 0), [renderer("venue_fashion/cubicle_door", 0), box((w - 0.28, h - 0.4), (0, (h - 0.4) / 2 + 0.08)),
                                       {"type": "ToiletDoor", "toilet": {"ref": "toilet"}, "otherDoor": {"ref": "doorOpen"}}],
                id="doorClosed"),
            obj("DoorOpen", (w / 2 - 0.12, 0), [renderer("venue_fashion/cubicle_door_open", 12), box((0.42, h - 0.4), (0.21, (h - 0.4) / 2 + 0.04)),
                                                {"type": "ToiletDoor", "toilet": {"ref": "toilet"}, "otherDoor": {"ref": "doorClosed"}}],
                id="doorOpen", active=False),
            obj("Frame", (0, 0), [renderer("venue_fashion/cubicle_frame", 5)]),
            # Shown while a use is under way: the red sign, and a touch area over the cubicle that
            # takes the taps meant for the door (it is drawn in front of it).
            obj("InputBlocker", (0, 0), [box((w, h), (0, h / 2))], [obj("Sign", (0, h - 0.12), [renderer("venue_fashion/occupied", 20)])],
                id="blocker", active=False),
            rooster_object(),
        ]),
        cloud("CloudPuff", "cloudPuff", {"duration": 0.5, "startLifetime": [0.8, 1.3], "startSpeed": [1.2, 2.4],
                                         "startSize": [0.35, 0.65], "gravityModifier": -0.08},
              {"rateOverTime": 0, "bursts": [{"time": 0, "count": 26}]}, {"type": "Circle", "radius": 0.4}),
        cloud("CloudRing", "cloudRing", {"duration": 0.5, "startLifetime": [0.6, 0.9], "startSpeed": [2.6, 3.2],
                                         "startSize": [0.25, 0.4], "gravityModifier": 0.0},
              {"rateOverTime": 0, "bursts": [{"time": 0, "count": 22}]}, {"type": "Circle", "radius": 0.3, "emitFromEdge": True}),
        cloud("CloudPlume", "cloudPlume", {"duration": 0.6, "startLifetime": [0.9, 1.4], "startSpeed": [2.5, 4.0],
                                           "startSize": [0.3, 0.55], "gravityModifier": -0.05},
              {"rateOverTime": 50, "bursts": [{"time": 0, "count": 12}]},
              {"type": "Circle", "radius": 0.2, "spread": 40, "rotation": 90}),
        obj("Farts", components=[{"type": "AudioSource"}, {"type": "AudioPlayAnimation", "id": "farts",
                                                           "clips": {"data": ["ToiletToot1", "ToiletToot2"]}}]),
    ])
    tap_y = 1.35
    shower = obj("Shower", (SHOWER_X, FLOOR_BACK), children=[
        obj("Head", (0, 0, 0.2), [renderer("venue_fashion/shower_head", -5)]),
        obj("Tray", (0, -0.3, 0.1), [renderer("venue_fashion/shower_tray", -4)]),
        obj("Water", (0, 2.75, -0.1), [particles("water", {"duration": 1, "loop": True, "playOnEnable": False,
                                                            "startLifetime": [0.55, 0.65], "startSpeed": [4.0, 4.6],
                                                            "startSize": [0.06, 0.09], "gravityModifier": 0.3,
                                                            "startColor": {"color": "#7CC6FE"}},
                                                 {"rateOverTime": 70}, {"type": "Box", "boxSize": [0.7, 0.05], "spread": 10,
                                                                       "rotation": -90},
                                                 layer="Foreground", order=-5)]),
        obj("Tap", (1.0, tap_y), [renderer("venue_fashion/tap", -3), box((0.6, 0.6)),
                                  {"type": "Shower", "waterVFX": {"ref": "water"}, "handle": {"ref": "handle"},
                                   "showerArea": {"ref": "showerArea"}, "audioTapOn": {"ref": "tapOn"},
                                   "audioTapOff": {"ref": "tapOff"}, "audioShower": {"ref": "showerAudio"}}],
            [obj("Handle", (0, 0, -0.01), [renderer("venue_fashion/tap_handle", -2)], id="handle"),
             obj("TapOn", components=[{"type": "AudioSource", "id": "tapOn", "clip": "ShowerTapOn"}]),
             obj("TapOff", components=[{"type": "AudioSource", "id": "tapOff", "clip": "ShowerTapOff"}]),
             obj("Running", components=[{"type": "AudioSource", "id": "showerAudio", "clip": "ShowerWater", "loop": True}])]),
        # Under the water: characters whose feet are on the tray.
        obj("Area", (0, -0.25), [box((1.4, 0.9)), {"type": "CharacterArea", "id": "showerArea"}]),
    ])
    sponge = obj("Sponge", SPONGE_AT, [
        {"type": "Rigidbody2D", "freezeRotation": True},
        box((0.5, 0.3), (0, 0.13), trigger=False),
        {"type": "PhysicsObject", "id": "spongePhysics"},
        {"type": "Sponge", "physicsObject": {"ref": "spongePhysics"}, "particles": {"ref": "bubbles"},
         "showerArea": {"ref": "showerArea"}, "audioSource": {"ref": "scrub"}},
    ], [
        obj("Look", components=[renderer("venue_fashion/sponge", 6, "Characters")]),
        obj("Bubbles", (0, 0.15, -0.1), [particles("bubbles", {"duration": 1, "loop": True, "playOnEnable": False,
                                                                "startLifetime": [0.6, 1.1], "startSpeed": [0.3, 0.8],
                                                                "startSize": [0.1, 0.22], "gravityModifier": -0.05,
                                                                "startColor": {"mode": "RandomFromGradient", "gradient": {
                                                                    "mode": "Fixed", "colorKeys": [
                                                                        {"color": "#FFFFFF", "time": 0.5},
                                                                        {"color": "#BDE0FE", "time": 0.8},
                                                                        {"color": "#FFC8DD", "time": 1}]}}},
                                                      {"rateOverTime": 24}, {"type": "Circle", "radius": 0.2},
                                                      layer="Characters", order=80)]),
        obj("Scrub", components=[{"type": "AudioSource", "id": "scrub", "clip": "SpongeScrub", "loop": True}]),
        obj("Shadow", (0, 0, 0.05), [renderer("character_shadow/Shadow", -100, "Characters"),
                                     {"type": "PhysicsShadow", "physicsObject": {"ref": "spongePhysics"}}],
            transform_scale=[0.45, 0.4, 1]),
    ], layer="Landing")
    return obj("Bathroom", children=[cubicle, shower, sponge])


def scale_fix(o):
    """Moves the transform_scale helper key into the transform."""
    if isinstance(o, dict):
        s = o.pop("transform_scale", None)
        if s:
            o["transform"]["scale"] = s
        for v in o.values():
            scale_fix(v)
    elif isinstance(o, list):
        for v in o:
            scale_fix(v)
    return o


# ---- Clips of the cubicle and the rooster --------------------------------------------------------

def toilet_clips():
    S = ""  # the shell itself
    rest = [(0, [1, 1])]
    clip_file("ToiletIdle", 1.0, [(S, "scale", rest), (S, "rotation", [(0, 0)]), (S, "position", [(0, [0, 0])])], loop=True)
    shake = lambda t0, t1, a, n: [(t0 + (t1 - t0) * i / n, a * (1 if i % 2 else -1) * (i / n)) for i in range(1, n)]
    clips = {
        # swells with a growing shiver, bursts (the cloud) and settles
        "Explosion": (1.7, [(S, "scale", [(0, [1, 1]), (0.9, [1.22, 1.2]), (1.0, [1.32, 1.3]), (1.1, [0.88, 0.9]),
                                          (1.3, [1.06, 1.04]), (1.5, [0.98, 1.0]), (1.7, [1, 1])]),
                            (S, "rotation", [(0, 0)] + shake(0.1, 0.95, 4, 10) + [(1.0, 0), (1.7, 0)])], 1.0),
        # squeezed down, springs back up with an overshoot
        "Compress": (1.4, [(S, "scale", [(0, [1, 1]), (0.55, [1.18, 0.72]), (0.7, [1.2, 0.7]), (0.85, [0.9, 1.18]),
                                         (1.05, [1.05, 0.95]), (1.25, [0.99, 1.01]), (1.4, [1, 1])])], 0.75),
        # wiggles side to side, faster and faster
        "Wiggle": (1.5, [(S, "rotation", [(0, 0), (0.15, -7), (0.3, 7), (0.42, -8), (0.54, 8), (0.64, -9), (0.74, 9),
                                          (0.84, -6), (1.0, 3), (1.2, -1), (1.5, 0)])], 0.8),
        # leans over, then whips back to the other side
        "Bend": (1.6, [(S, "rotation", [(0, 0), (0.7, 14), (0.85, -12), (1.05, 6), (1.25, -2), (1.6, 0)]),
                       (S, "scale", [(0, [1, 1]), (0.7, [0.96, 1.04]), (0.85, [1.04, 0.96]), (1.6, [1, 1])])], 0.85),
        # stretched wide and flat, then pops back
        "Wide": (1.5, [(S, "scale", [(0, [1, 1]), (0.6, [1.45, 0.82]), (0.75, [1.5, 0.8]), (0.9, [0.92, 1.1]),
                                     (1.1, [1.04, 0.97]), (1.5, [1, 1])])], 0.8),
    }
    for name, (length, tracks, key) in clips.items():
        have = {p for _, p, _ in tracks}
        full = tracks + [(S, p, v) for p, v in (("scale", rest), ("rotation", [(0, 0)])) if p not in have]
        full.append((S, "position", [(0, [0, 0])]))
        clip_file("Toilet" + name, length, full, events=[(key, "TriggerVFX")])


R = {"root": "Root", "head": "Root/Head", "eyes": "Root/Head/Eyes", "legL": "Root/LegLeft", "legR": "Root/LegRight",
     "wing": "Root/Wing", "tail": "Root/Tail"}
R_CHANNELS = [("root", "position", [0, 0]), ("root", "rotation", 0), ("root", "scale", [1, 1]), ("head", "rotation", 0),
              ("head", "position", [0.16, 0.5]), ("eyes", "position", [0.06, 0.17]), ("eyes", "color", "#FFFFFF"),
              ("legL", "rotation", 0), ("legR", "rotation", 0), ("wing", "rotation", 0), ("tail", "rotation", 0)]


def rooster_clip(name, length, tracks, loop=False, returned=True, channels=None):
    """Every clip keys the rooster's channels, ending at rest; an event clip says TriggerReturned
    at its end."""
    out = []
    for key, prop, rest in R_CHANNELS:
        if channels is not None and (key, prop) not in channels and (key, prop) not in tracks:
            continue
        keys = tracks.get((key, prop), [(0, rest), (length, rest)])
        out.append((R[key], prop, keys))
    clip_file("Rooster" + name, length, out, events=[(length - 0.02, "TriggerReturned")] if returned else (), loop=loop)


def rooster_clips():
    # The base layer: idle pecking and bobbing, the pees and the tap reactions.
    rooster_clip("Idle", 3.0, {("head", "rotation"): [(0, 0), (1.2, 0), (1.35, -18), (1.5, 0), (1.65, -18), (1.8, 0), (3.0, 0)],
                               ("tail", "rotation"): [(0, 0), (1.5, 6), (3.0, 0)],
                               ("root", "scale"): [(0, [1, 1]), (0.75, [1.02, 0.98]), (1.5, [1, 1]), (2.25, [1.02, 0.98]), (3.0, [1, 1])]},
                 loop=True, returned=False)
    rooster_clip("Pee1", 1.6, {("legL", "rotation"): [(0, 0), (0.2, 18), (1.4, 18), (1.6, 0)],
                               ("legR", "rotation"): [(0, 0), (0.2, -18), (1.4, -18), (1.6, 0)],
                               ("root", "position"): [(0, [0, 0]), (0.3, [0.03, 0]), (0.5, [-0.03, 0]), (0.7, [0.03, 0]),
                                                      (0.9, [-0.03, 0]), (1.1, [0.03, 0]), (1.6, [0, 0])]}, returned=False)
    hops = [(0, [0, 0])] + [(0.15 + 0.3 * i + d, [0, h]) for i in range(4) for d, h in ((0, 0.12), (0.15, 0))] + [(1.6, [0, 0])]
    rooster_clip("Pee2", 1.6, {("root", "position"): hops,
                               ("legL", "rotation"): [(0, 0), (0.15, -20), (0.45, 0), (0.75, -20), (1.05, 0), (1.6, 0)],
                               ("legR", "rotation"): [(0, 0), (0.3, 20), (0.6, 0), (0.9, 20), (1.2, 0), (1.6, 0)]}, returned=False)
    rooster_clip("Pee3", 1.6, {("wing", "rotation"): [(0, 0), (0.25, 70), (1.3, 70), (1.6, 0)],
                               ("head", "rotation"): [(0, 0), (0.25, -20), (1.3, -20), (1.6, 0)],
                               ("eyes", "color"): [(0, "#FFFFFF"), (0.3, "#FFB3C6"), (1.3, "#FFB3C6"), (1.6, "#FFFFFF")]},
                 returned=False)
    rooster_clip("React1", 0.9, {("root", "position"): [(0, [0, 0]), (0.15, [0, 0.35]), (0.35, [0, 0]), (0.5, [0, 0.15]), (0.65, [0, 0]), (0.9, [0, 0])],
                                 ("wing", "rotation"): [(0, 0), (0.1, 60), (0.2, 10), (0.3, 60), (0.4, 10), (0.5, 60), (0.6, 0), (0.9, 0)]},
                 returned=False)
    rooster_clip("React2", 1.0, {("head", "position"): [(0, [0.16, 0.5]), (0.2, [0.22, 0.72]), (0.8, [0.22, 0.72]), (1.0, [0.16, 0.5])],
                                 ("head", "rotation"): [(0, 0), (0.2, 25), (0.8, 25), (1.0, 0)],
                                 ("wing", "rotation"): [(0, 0), (0.2, 40), (0.8, 40), (1.0, 0)]}, returned=False)
    rooster_clip("React3", 0.9, {("root", "scale"): [(0, [1, 1]), (0.2, [-1, 1]), (0.45, [-1, 1]), (0.65, [1, 1]), (0.9, [1, 1])],
                                 ("root", "position"): [(0, [0, 0]), (0.1, [0, 0.12]), (0.2, [0, 0]), (0.55, [0, 0.12]), (0.65, [0, 0]), (0.9, [0, 0])]},
                 returned=False)
    # The event layer: the reactions to a big event; each starts and ends at rest and says when
    # the rooster is back.
    big = {
        "EyesGreen": (1.6, {("eyes", "color"): [(0, "#FFFFFF"), (0.2, "#8AC926"), (1.3, "#8AC926"), (1.6, "#FFFFFF")],
                            ("head", "rotation"): [(0, 0), (0.3, -10), (0.5, 10), (0.7, -10), (0.9, 10), (1.1, 0), (1.6, 0)]}),
        "EyesSlide": (1.6, {("eyes", "position"): [(0, [0.06, 0.17]), (0.2, [0.3, 0.14]), (0.25, [0.34, 0.1]), (1.1, [0.34, 0.1]),
                                                   (1.35, [0.06, 0.17]), (1.6, [0.06, 0.17])]}),
        "HeadSide": (1.6, {("head", "rotation"): [(0, 0), (0.15, 85), (1.1, 85), (1.2, -10), (1.35, 0), (1.6, 0)],
                           ("head", "position"): [(0, [0.16, 0.5]), (0.15, [0.3, 0.42]), (1.1, [0.3, 0.42]), (1.25, [0.16, 0.5]), (1.6, [0.16, 0.5])]}),
        "FeetSlideRight": (1.8, {("legL", "rotation"): [(0, 0), (0.3, 45), (1.2, 45), (1.5, 0), (1.8, 0)],
                                 ("legR", "rotation"): [(0, 0), (0.3, 45), (1.2, 45), (1.5, 0), (1.8, 0)],
                                 ("root", "rotation"): [(0, 0), (0.3, -20), (1.2, -20), (1.5, 0), (1.8, 0)],
                                 ("root", "position"): [(0, [0, 0]), (0.3, [0.1, -0.08]), (1.2, [0.1, -0.08]), (1.5, [0, 0]), (1.8, [0, 0])]}),
        "FeetSlideBoth": (1.8, {("legL", "rotation"): [(0, 0), (0.25, -60), (1.2, -60), (1.5, 0), (1.8, 0)],
                                ("legR", "rotation"): [(0, 0), (0.25, 60), (1.2, 60), (1.5, 0), (1.8, 0)],
                                ("root", "position"): [(0, [0, 0]), (0.25, [0, -0.2]), (1.2, [0, -0.2]), (1.5, [0, 0.1]), (1.65, [0, 0]), (1.8, [0, 0])],
                                ("wing", "rotation"): [(0, 0), (0.25, 80), (1.2, 80), (1.5, 0), (1.8, 0)]}),
        "FallBounceLeft": (2.6, {("root", "position"): [(0, [0, 0]), (0.2, [-0.4, 0.2]), (0.7, [-1.2, -2.3]), (0.9, [-1.35, -1.7]),
                                                        (1.1, [-1.45, -2.3]), (1.25, [-1.5, -2.1]), (1.4, [-1.55, -2.3]), (1.7, [-1.55, -2.3]),
                                                        (2.2, [-0.5, 0.6]), (2.45, [0, 0]), (2.6, [0, 0])],
                                 ("root", "rotation"): [(0, 0), (0.7, 150), (0.9, 180), (1.4, 360), (1.7, 360), (2.2, 360), (2.45, 360), (2.6, 360)]}),
        "FallRight": (2.4, {("root", "position"): [(0, [0, 0]), (0.25, [0.5, 0.15]), (0.75, [1.3, -2.3]), (1.5, [1.3, -2.3]),
                                                   (2.0, [0.5, 0.6]), (2.25, [0, 0]), (2.4, [0, 0])],
                            ("root", "rotation"): [(0, 0), (0.75, -90), (1.5, -90), (1.6, 0), (2.4, 0)]}),
        "FlyOff": (2.8, {("root", "position"): [(0, [0, 0]), (0.3, [0.2, 0.5]), (1.2, [3.5, 3.5]), (1.25, [-3.5, 3.5]), (2.4, [-0.2, 0.3]),
                                                (2.6, [0, 0]), (2.8, [0, 0])],
                         ("wing", "rotation"): [(0, 0)] + [(0.1 + 0.12 * i, 70 if i % 2 == 0 else 0) for i in range(21)] + [(2.8, 0)]}),
        "Melt": (2.6, {("root", "scale"): [(0, [1, 1]), (0.8, [1.7, 0.15]), (1.7, [1.8, 0.12]), (2.2, [0.9, 1.15]), (2.4, [1.02, 0.98]), (2.6, [1, 1])],
                       ("eyes", "color"): [(0, "#FFFFFF"), (0.8, "#BDE0FE"), (1.7, "#BDE0FE"), (2.2, "#FFFFFF"), (2.6, "#FFFFFF")]}),
        "SlideLeft": (2.4, {("root", "position"): [(0, [0, 0]), (0.6, [-0.9, 0]), (0.9, [-1.2, -0.6]), (1.4, [-1.2, -0.6]),
                                                   (2.0, [-0.3, 0.3]), (2.2, [0, 0]), (2.4, [0, 0])],
                            ("root", "rotation"): [(0, 0), (0.6, 10), (0.9, 40), (1.4, 40), (2.0, 0), (2.4, 0)],
                            ("legL", "rotation"): [(0, 0), (0.3, -30), (0.6, -30), (1.0, 0), (2.4, 0)],
                            ("legR", "rotation"): [(0, 0), (0.3, -30), (0.6, -30), (1.0, 0), (2.4, 0)]}),
        "Canon": (2.4, {("root", "position"): [(0, [0, 0]), (0.1, [0, -0.15]), (0.6, [0, 4.5]), (1.4, [0, 4.5]), (2.0, [0, -0.1]),
                                               (2.2, [0, 0.08]), (2.4, [0, 0])],
                        ("root", "scale"): [(0, [1, 1]), (0.1, [1.2, 0.8]), (0.3, [0.8, 1.3]), (1.9, [0.85, 1.2]), (2.05, [1.25, 0.8]),
                                            (2.4, [1, 1])]}),
        "Default": (0.2, {}),
    }
    for name, (length, tracks) in big.items():
        rooster_clip(name, length, tracks)


# ---- Writing ---------------------------------------------------------------------------------------

def template(path, comment, o):
    write(os.path.join(ROOT, "templates", "venues", "fashion", path),
          "// %s Written by tools/make_fashion.py.\n" % comment + json.dumps(scale_fix(o), indent=1) + "\n")


def main():
    rail_art()
    shelf_art()
    booth_art()
    cubicle_art()
    shower_art()
    rooster_art()
    template("racks.json", "The clothes rail and the accessory shelf, with three looks or more of every slot.", racks_template())
    template("booth.json", "The changing booth: a tap plays its curtain; it undresses and places characters inside.",
             booth_template())
    template("bathroom.json", "The bathroom corner: the toilet cubicle with its rooster and clouds, the shower and the sponge.",
             bathroom_template())
    booth_clip()
    toilet_clips()
    rooster_clips()


if __name__ == "__main__":
    main()
