#!/usr/bin/env python3
"""Writes the food delivery hatch (Market) and the tree with its watering can (Park).

The hatch (content/templates/street/food_hatch.json) is a kiosk: a counter with three menu
pictures on its front, a serving window between two pillars, the shop's sign with its awning on
top and a shutter that is the hatch's door (down: closed, rolled up: open). Behind the window
stands the delivery cat (a venue cat's rig, with the states "Walk" and "Leave" on its base layer
and a looping "Idle" of head, ears and tail on a second layer), hidden until it delivers; the
trays it brings hang from its root, so they come and go with it, and are drawn inside its
sorting group in front of it and behind the counter and the pillars. A touch picks what is drawn
on top, so the kiosk's front is cut into pieces around the window: where the window is, the tray
is what is drawn on top. The hatch's Doorway has no collider: it is the door the cat uses, and
its busy flag is shared with the delivery.

The tree (content/templates/street/tree.json) has a trunk and a crown with apples (an object
group handing out apples cloned from the food template); the crown's collider, on the "Water"
layer that meets nothing, is what the can's water hits (named "WaterTarget", with its
WaterTreeTarget). The watering can (content/templates/street/watering_can.json) tips over to
the left when lifted high enough and pours from its spout; its water dies on the water floor it
keeps under itself and on the tree.

Sounds: content/audio/delivery_tree.json (order bell, pouring, fruit growing). Art: SVG under
content/sprites/street/ and the cat's parts under content/sprites/cat_*; the cat's clips under
content/animations/street/.

Run from the repository root:  python3 tools/make_delivery_tree.py
(tools/make_street.py places the hatch, the tree and the can.)
"""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_cats  # noqa: E402
from make_characters import ROOT, write  # noqa: E402

OUT = "#4a3b2a"  # the street's outline colour
G = 'stroke="%s" stroke-width="6" stroke-linejoin="round"' % OUT
PX = 100


def svg(w, h, pivot, comment, body):
    W, H = int(round(w * PX)), int(round(h * PX))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" data-pivot="%g %g">\n'
            '  <!-- %s Written by tools/make_delivery_tree.py. -->\n%s\n</svg>\n' % (W, H, W, H, pivot[0], pivot[1], comment, body))


def street_sprite(label, text):
    write(os.path.join(ROOT, "sprites", "street", label + ".svg"), text)


def renderer(sprite_name, order, layer="Background", **extra):
    r = {"type": "SpriteRenderer", "sprite": sprite_name, "sortingLayerName": layer, "sortingOrder": order}
    r.update(extra)
    return r


def obj(name, pos=(0, 0), components=(), children=(), active=True, **extra):
    o = {"name": name, "transform": {"position": [round(pos[0], 3), round(pos[1], 3), 0]}}
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    o.update(extra)
    return o


# ---- The kiosk ------------------------------------------------------------------------------------
# Local units, the kiosk's base at 0 on the pavement line.
WIN_W, PILLAR_W = 2.1, 0.4         # the window, and a pillar on each side of it
KIOSK_W = WIN_W + 2 * PILLAR_W     # 2.9
COUNTER_H = 1.33                   # the counter's top: the window's sill
WIN_TOP = 2.88                     # where the sign begins
SIGN_H = 1.22
CAT_Y = 0.75                       # the cat's feet (hidden behind the counter)
TRAY_Y = 0.62                      # the tray above the cat's feet
MENU_Y, MENU_XS, MENU_D = 0.64, (-0.86, 0.0, 0.86), 0.72
# Behind the window 30, the cat and its tray 50 (their sorting group), the front 60 and up.
ORDER = dict(inside=30, front=60, shutter=62, menu=64, sign=66)


def kiosk_art():
    w, h = WIN_W, WIN_TOP - COUNTER_H
    pw, ph = w * PX, h * PX
    # Inside: a warm back wall with a shelf of jars and a lamp.
    body = ('<rect x="0" y="0" width="%g" height="%g" fill="#7a4e36"/>' % (pw, ph) +
            '<rect x="0" y="%g" width="%g" height="10" fill="#5e3b28"/>' % (ph * 0.42, pw) +
            "".join('<rect x="%g" y="%g" width="22" height="30" rx="6" fill="%s" stroke="%s" stroke-width="4"/>'
                    % (20 + i * 42, ph * 0.42 - 30, c, OUT) for i, c in enumerate(["#ffd166", "#ff8fab", "#90e0ef", "#b7e4c7", "#ffd166"]))
            + '<path d="M %g 0 L %g 26" stroke="%s" stroke-width="4"/>' % (pw * 0.75, pw * 0.75, OUT)
            + '<path d="M %g 26 q 18 -18 36 0 Z" fill="#ffd166" stroke="%s" stroke-width="4"/>' % (pw * 0.75 - 18, OUT))
    street_sprite("hatch_inside", svg(w, h, (0.5, 0), "The inside of the food hatch behind its window.", body))

    # A pillar beside the window.
    pw, ph = PILLAR_W * PX, h * PX
    body = ('<rect x="3" y="-6" width="%g" height="%g" fill="#ffe5b4" %s/>' % (pw - 6, ph + 12, G) +
            '<path d="M %g 20 V %g" stroke="#f4c98c" stroke-width="8" stroke-linecap="round"/>' % (pw / 2, ph - 20))
    street_sprite("hatch_pillar", svg(PILLAR_W, h, (0.5, 0), "A pillar of the food hatch beside its window.", body))

    # The counter: the front wall with a board for the menu, and the sill sticking out on top.
    W, H = KIOSK_W + 0.2, COUNTER_H + 0.06
    pw, ph = W * PX, H * PX
    body = ('<rect x="13" y="12" width="%g" height="%g" fill="#ffe5b4" %s/>' % (pw - 26, ph - 15, G) +
            '<rect x="%g" y="%g" width="%g" height="%g" rx="14" fill="#fff8ec" %s/>'
            % (pw / 2 - 1.36 * PX, ph - (MENU_Y + 0.44) * PX, 2.72 * PX, 0.88 * PX, G) +
            '<rect x="3" y="3" width="%g" height="22" rx="8" fill="#b08968" %s/>' % (pw - 6, G) +
            '<path d="M 12 14 H %g" stroke="#cda37f" stroke-width="5" stroke-linecap="round"/>' % (pw - 12))
    street_sprite("hatch_counter", svg(W, H, (0.5, 0), "The counter of the food hatch with its menu board.", body))

    # The sign above the window: the wall, a board with a steaming bowl, and a striped awning.
    W, H = KIOSK_W + 0.26, SIGN_H
    pw, ph = W * PX, H * PX
    wall = '<rect x="16" y="4" width="%g" height="%g" fill="#ffe5b4" %s/>' % (pw - 32, ph - 8, G)
    board = ('<rect x="%g" y="14" width="%g" height="54" rx="12" fill="#2a9d8f" %s/>' % (pw / 2 - 80, 160, G) +
             '<path d="M %g 44 q 26 30 52 0 Z" fill="#ffffff" %s/>' % (pw / 2 - 26, G) +
             "".join('<path d="M %g 36 q -6 -8 0 -14 q 6 -6 0 -12" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>'
                     % (pw / 2 + dx) for dx in (-12, 0, 12)))
    n = 8
    sw = (pw - 8) / n
    # The awning's stripes, each with its scallop hanging from the edge.
    stripes = ""
    for i in range(n):
        x0 = 4 + i * sw
        stripes += ('<path d="M %g %g H %g V %g Q %g %g %g %g Z" fill="%s" %s/>'
                    % (x0, ph - 56, x0 + sw, ph - 30, x0 + sw / 2, ph - 4, x0, ph - 30,
                       "#ff6b6b" if i % 2 == 0 else "#ffffff", G))
    street_sprite("hatch_sign", svg(W, H, (0.5, 0), "The sign of the food hatch with its striped awning.", wall + board + stripes))

    # The shutter, the hatch's door: down over the window, or rolled up under the awning.
    w, h = WIN_W, WIN_TOP - COUNTER_H
    pw, ph = w * PX, h * PX
    slats = "".join('<line x1="6" y1="%g" x2="%g" y2="%g"/>' % (y, pw - 6, y) for y in range(30, int(ph) - 10, 26))
    body = ('<g %s><rect x="3" y="3" width="%g" height="%g" rx="6" fill="#ced4da"/>' % (G, pw - 6, ph - 6) +
            '<g fill="none" stroke-width="4">%s</g>' % slats +
            '<rect x="%g" y="%g" width="60" height="14" rx="7" fill="#8d99ae"/></g>' % (pw / 2 - 30, ph - 30))
    street_sprite("hatch_shutter_closed", svg(w, h, (0.5, 0), "The food hatch's shutter, pulled down.", body))
    w2, h2 = WIN_W + 0.06, 0.3
    body = ('<rect x="3" y="3" width="%g" height="%g" rx="14" fill="#ced4da" %s/>' % (w2 * PX - 6, h2 * PX - 6, G) +
            '<path d="M 16 %g H %g" stroke="#8d99ae" stroke-width="5" stroke-linecap="round"/>' % (h2 * PX / 2, w2 * PX - 16))
    street_sprite("hatch_shutter_open", svg(w2, h2, (0.5, 1), "The food hatch's shutter, rolled up.", body))

    # The three menu pictures: round plates on the board.
    d = MENU_D
    p = d * PX
    c = p / 2

    def plate(inner):
        return ('<circle cx="%g" cy="%g" r="%g" fill="#ffffff" %s/>' % (c, c, c - 4, G) +
                '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#ffd6a5" stroke-width="5"/>' % (c, c, c - 14) + inner)

    fruit = ('<circle cx="%g" cy="%g" r="15" fill="#e63946" %s/>' % (c - 10, c + 4, G) +
             '<path d="M %g %g q 4 -12 12 -14" fill="none" stroke="%s" stroke-width="4"/>' % (c - 10, c - 10, OUT) +
             '<path d="M %g %g q 14 22 34 -2 q -14 8 -30 -10 Z" fill="#ffd23f" %s/>' % (c + 2, c - 6, G))
    cake = ('<path d="M %g %g L %g %g L %g %g Z" fill="#ffd6e0" %s/>' % (c - 20, c + 14, c + 20, c + 14, c + 12, c - 14, G) +
            '<path d="M %g %g L %g %g" stroke="#ff5d8f" stroke-width="8" stroke-linecap="round"/>' % (c - 14, c + 2, c + 15, c + 2) +
            '<circle cx="%g" cy="%g" r="7" fill="#e63946" %s/>' % (c + 12, c - 18, G))
    sweets = ('<circle cx="%g" cy="%g" r="14" fill="#e9a84c" %s/>' % (c - 10, c + 2, G) +
              "".join('<circle cx="%g" cy="%g" r="2.5" fill="%s"/>' % (c - 10 + dx, c + 2 + dy, OUT) for dx, dy in ((-5, -4), (5, -2), (-1, 6))) +
              '<path d="M %g %g l 10 -8 l 0 16 Z M %g %g l -10 -8 l 0 16 Z" fill="#7b2cbf" %s/>' % (c + 4, c + 6, c + 28, c + 6, G) +
              '<circle cx="%g" cy="%g" r="8" fill="#c77dff" %s/>' % (c + 16, c + 6, G))
    for name, inner, what in (("menu_fruit", fruit, "fruit"), ("menu_cake", cake, "cake"), ("menu_sweets", sweets, "biscuits and sweets")):
        street_sprite(name, svg(d, d, (0.5, 0.5), "A picture on the food hatch's menu: %s." % what, plate(inner)))

    # The tray the cat carries.
    w, h = 1.56, 0.16
    pw, ph = w * PX, h * PX
    body = ('<path d="M 4 4 H %g L %g %g H 14 Z" fill="#e76f51" %s/>' % (pw - 4, pw - 14, ph - 3, G) +
            '<path d="M 16 8 H %g" stroke="#f4a261" stroke-width="4" stroke-linecap="round"/>' % (pw - 16))
    street_sprite("delivery_tray", svg(w, h, (0.5, 0), "The delivery cat's tray.", body))


# ---- The delivery cat -----------------------------------------------------------------------------

CAT = dict(fur="#C9A27E", dark="#8B5E3C", belly="#FFF4E6", stripes=True, hat="visor", hatColor="#E63946",
           outfit="vest", outfitColor="#2A9D8F", trim="#FFD166")
CAT_NAME = "DeliveryCat"
HOLD = 70  # degrees the arms are raised to hold the tray at both ends


def cat_art():
    c = CAT
    head = make_cats.head_svg(c)
    n = CAT_NAME
    parts = [("cat_head", "Head", head["Head"]), ("cat_ears", "Ears", head["Ears"]), ("cat_eyes", "Eyes", head["Eyes"]),
             ("cat_eyes", "EyeLids", head["EyeLids"]), ("cat_hat", "Hat", make_cats.hat_svg(c)),
             ("cat_body", "Body", make_cats.body_svg(c)), ("cat_tummy", "Tummy", make_cats.tummy_svg(c)),
             ("cat_outfit", "Outfit", make_cats.outfit_svg(c)), ("cat_arm", "Arm", make_cats.arm_svg(c)),
             ("cat_hand", "Hand", make_cats.hand_svg(c)), ("cat_leg", "Leg", make_cats.leg_svg(c)),
             ("cat_feet", "Feet", make_cats.feet_svg(c)), ("cat_tail", "Tail", make_cats.tail_svg(c))]
    for category, part, text in parts:
        make_cats.sprite(category, "%s_%s_Default" % (n, part), text)


CAT_PATHS = make_cats.P
WALK_FROM, LEAVE_TO = -0.55, -0.6


def clip(name, length, loop, tracks):
    out = []
    for (key, prop), keys in tracks.items():
        rnd = lambda v: [round(x, 4) for x in v] if isinstance(v, list) else round(v, 3)
        out.append({"path": CAT_PATHS[key], "property": prop, "keys": [{"time": round(t, 4), "value": rnd(v)} for t, v in keys]})
    write(os.path.join(ROOT, "animations", "street", name + ".json"), json.dumps({"length": length, "loop": loop, "tracks": out}, indent=1) + "\n")


def steps(x0, x1, length, n):
    """A walk from x0 to x1: the root bobs with every step, the legs swing."""
    pos, legL, legR, body = [], [], [], []
    for i in range(2 * n + 1):
        t = length * i / (2 * n)
        x = x0 + (x1 - x0) * i / (2 * n)
        pos.append((t, [x, 0.04 if i % 2 else 0.0]))
        swing = 0 if i in (0, 2 * n) else (18 if (i // 1) % 2 else -18)
        legL.append((t, swing))
        legR.append((t, -swing))
        body.append((t, 0 if i in (0, 2 * n) else (3 if i % 2 else -3)))
    return pos, legL, legR, body


def cat_clips():
    # Walk (1.2 s): in from the left side of the window to its middle, the tray held at both ends.
    # Leave (1 s): back to the left, the paws down now that the tray is gone. Both key the root,
    # the body, the arms and the legs; the Idle of the second layer keys the head, ears and tail.
    pos, legL, legR, body = steps(WALK_FROM, 0.0, 1.2, 3)
    clip("DeliveryWalk", 1.2, False, {("root", "position"): pos, ("legL", "rotation"): legL, ("legR", "rotation"): legR,
                                      ("body", "rotation"): body, ("armL", "rotation"): [(0, -HOLD), (1.2, -HOLD)],
                                      ("armR", "rotation"): [(0, HOLD), (1.2, HOLD)]})
    pos, legL, legR, body = steps(0.0, LEAVE_TO, 1.0, 3)
    clip("DeliveryLeave", 1.0, False, {("root", "position"): pos, ("legL", "rotation"): legL, ("legR", "rotation"): legR,
                                       ("body", "rotation"): body, ("armL", "rotation"): [(0, -HOLD), (0.3, -10), (1.0, 0)],
                                       ("armR", "rotation"): [(0, HOLD), (0.3, 10), (1.0, 0)]})
    T = 3.0
    clip("DeliveryIdle", T, True, {("head", "rotation"): make_cats.wave(T, 5, n=8),
                                   ("tail", "rotation"): make_cats.wave(T / 2, 14) + [(T / 2 + t, v) for t, v in make_cats.wave(T / 2, 14)[1:]],
                                   ("ears", "scale"): [(0, [1, 1]), (1.0, [1, 1]), (1.08, [1.05, 0.86]), (1.16, [1, 1]), (T, [1, 1])]})


def cat_object(trays):
    t = make_cats.template(CAT_NAME, CAT)
    t["components"][0] = {"type": "Animator", "id": "catAnimator", "layers": [
        {"name": "Base", "states": [{"name": "Walk", "clip": "street/DeliveryWalk"}, {"name": "Leave", "clip": "street/DeliveryLeave"}]},
        {"name": "Idle", "default": "Idle", "states": [{"name": "Idle", "clip": "street/DeliveryIdle"}]}]}
    # No shadow: it stands behind the counter. The trays ride on its root, in its sorting group.
    t["children"] = [ch for ch in t["children"] if ch["name"] != "Shadow"]
    root = t["children"][0]
    root["transform"]["position"] = [WALK_FROM, 0, 0]
    root["children"].append(obj("Trays", (0, TRAY_Y), children=trays))
    # The arms hold the tray from the start.
    for side, angle in (("ArmLeft", -HOLD), ("ArmRight", HOLD)):
        arm = make_cats.find_part(t, side)
        arm["transform"]["rotation"] = angle
    t["transform"] = {"position": [0, CAT_Y, 0]}
    t["active"] = False
    return t


# ---- Trays ----------------------------------------------------------------------------------------
# The dishes are the venues' food: the food templates, and the café's cake slice made from the
# biscuit's (gooey, pink crumbs). A dish's picture on the tray is its own sprite at its own size.

DISHES = {
    "Apple": ("templates/food/apple.json", "contents/apple", None),
    "Banana": ("templates/food/banana.json", "contents/banana", None),
    "Strawberry": ("templates/food/strawberry.json", "food/strawberry", None),
    "Kiwi": ("templates/food/kiwi.json", "food/kiwi", None),
    "Biscuit": ("templates/food/biscuit.json", "food/biscuit", None),
    "Sweet": ("templates/food/sweet.json", "food/sweet", None),
    "CakeSlice": ("templates/food/biscuit.json", "food/cake_slice", {
        "components": [{"type": "BoxCollider2D", "size": [0.42, 0.3], "offset": [0, 0.15]},
                       {"type": "FoodItem", "foodType": "Gooey", "repeat": 2, "delayRange": [0.4, 0.55],
                        "emitSettings": {"minCount": 3, "maxCount": 6, "color": "#ff8fab", "size": [0.12, 0.12, 0.12]}}],
        "overrides": {"Sprite": {"components": [{"type": "SpriteRenderer", "sprite": "food/cake_slice"}]}}}),
}
TRAYS = [("FruitTray", ["Apple", "Banana", "Strawberry"]), ("CakeTray", ["CakeSlice", "Kiwi", "CakeSlice"]),
         ("SweetsTray", ["Biscuit", "Sweet", "Biscuit"])]
DISH_XS = (-0.48, 0.0, 0.48)
TRAY_ORDER = 20  # inside the cat's sorting group, in front of all its parts


def tray(name, dishes):
    tid = name[0].lower() + name[1:]
    visuals, items = [], []
    for i, (dish, x) in enumerate(zip(dishes, DISH_XS)):
        template, sprite_name, extra = DISHES[dish]
        vid, iid = "%s%dVisual" % (tid, i), "%s%dDish" % (tid, i)
        visuals.append(obj("%s%dVisual" % (dish, i), (x, 0.12), [renderer(sprite_name, TRAY_ORDER + 1, "Characters")], id=vid))
        item = {"template": template, "name": "%s%d" % (dish, i), "id": iid, "active": False,
                "transform": {"position": [x, 0.12, 0]}}
        if extra:
            item.update(json.loads(json.dumps(extra)))
        items.append(item)
    group = {"type": "ObjectGroup", "id": tid + "Group",
             "orderedContent": [{"visuals": [{"ref": v["id"]} for v in visuals],
                                 "objects": [{"ref": it["id"]} for it in items], "returnParent": {"ref": tid + "Dishes"}}]}
    return obj(name, active=False, id=tid,
               components=[{"type": "BoxCollider2D", "isTrigger": True, "size": [1.6, 0.7], "offset": [0, 0.3]},
                           {"type": "InputPriorityTarget"}, group],
               children=[obj("Plate", components=[renderer("street/delivery_tray", TRAY_ORDER, "Characters")]),
                         obj("Visuals", children=visuals), obj("Dishes", children=items, id=tid + "Dishes")])


def hatch():
    trays = [tray(n, d) for n, d in TRAYS]
    menus = [obj(n, (x, MENU_Y), [renderer("street/" + s, ORDER["menu"])], id=n[0].lower() + n[1:])
             for n, s, x in zip(("MenuFruit", "MenuCake", "MenuSweets"), ("menu_fruit", "menu_cake", "menu_sweets"), MENU_XS)]
    px = WIN_W / 2 + PILLAR_W / 2
    t = {
        "name": "FoodHatch",
        "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [KIOSK_W, WIN_TOP + SIGN_H], "offset": [0, (WIN_TOP + SIGN_H) / 2]},
            {"type": "AudioSource", "clip": "DeliveryOrder"},
            {"type": "FoodDelivery", "catAnimator": {"ref": "catAnimator"}, "doorway": {"ref": "hatchDoor"},
             "doorOpen": {"ref": "shutterOpen"}, "doorClosed": {"ref": "shutterClosed"},
             "foodItems": [{"ref": m["id"]} for m in menus], "foodGroups": [{"ref": tr["id"]} for tr in trays],
             "itemShakeValue": 12, "itemShakeEaseType": "InOutSine", "delay": 0.8, "leaveDelay": 1.0},
        ],
        "children": [
            obj("Inside", (0, COUNTER_H), [renderer("street/hatch_inside", ORDER["inside"])]),
            cat_object(trays),
            obj("PillarLeft", (-px, COUNTER_H), [renderer("street/hatch_pillar", ORDER["front"])]),
            obj("PillarRight", (px, COUNTER_H), [renderer("street/hatch_pillar", ORDER["front"])]),
            obj("Counter", (0, 0), [renderer("street/hatch_counter", ORDER["front"] + 1)]),
            obj("Sign", (0, WIN_TOP - 0.02), [renderer("street/hatch_sign", ORDER["sign"])]),
            obj("ShutterClosed", (0, COUNTER_H), [renderer("street/hatch_shutter_closed", ORDER["shutter"])], id="shutterClosed"),
            obj("ShutterOpen", (0, WIN_TOP), [renderer("street/hatch_shutter_open", ORDER["shutter"])], id="shutterOpen", active=False),
            obj("Menu", children=menus),
            # The door the cat comes through; a collider here would let characters walk in.
            obj("Door", components=[{"type": "Doorway", "id": "hatchDoor", "doorOpen": {"ref": "shutterOpen"},
                                     "doorClosed": {"ref": "shutterClosed"}}]),
        ],
    }
    header = ("// The food delivery hatch: a touch on it orders the menu picture nearest to the finger, and the\n"
              "// delivery cat brings that picture's tray. Written by tools/make_delivery_tree.py.\n")
    write(os.path.join(ROOT, "templates", "street", "food_hatch.json"), header + json.dumps(t, indent=1) + "\n")


# ---- The tree and the watering can ----------------------------------------------------------------

# The crown's collider stays below where the street is stroked across the sky (the screen's upper
# edge, below the buttons there), so a stroke that scrolls the street does not pick an apple.
TRUNK_H = 2.1
CROWN_Y, CROWN_W, CROWN_H = 1.7, 3.4, 3.0  # the crown's bottom, size
CROWN_R = 1.4  # the round crown's collider: water meets it where the crown is drawn
# The apples, from the crown's bottom centre.
FRUIT = [(x, CROWN_Y + y) for x, y in [(-1.05, 1.2), (-0.35, 2.25), (0.55, 1.95), (1.1, 1.05), (0.2, 0.75), (-0.7, 0.45)]]


def tree_art():
    w, h = 0.9, TRUNK_H
    pw, ph = w * PX, h * PX
    body = ('<path d="M 12 %g Q 26 %g 22 8 L 68 8 Q 62 %g 78 %g Z" fill="#8d5a3b" %s/>' % (ph - 4, ph * 0.5, ph * 0.5, ph - 4, G) +
            '<path d="M 40 %g q 6 -30 0 -60" fill="none" stroke="#6b4229" stroke-width="5" stroke-linecap="round"/>' % (ph - 30))
    street_sprite("tree_trunk", svg(w, h, (0.5, 0), "The tree's trunk.", body))
    w, h = CROWN_W, CROWN_H
    pw, ph = w * PX, h * PX
    body = ('<path d="M 170 16 Q 240 6 268 62 Q 336 80 330 150 Q 346 222 282 250 Q 262 300 176 290 Q 100 306 66 250 '
            'Q 4 232 16 164 Q 0 96 70 80 Q 96 16 170 16 Z" fill="#52b788" %s/>' % G +
            '<g fill="#40916c"><circle cx="108" cy="150" r="22"/><circle cx="232" cy="112" r="26"/><circle cx="190" cy="214" r="24"/>'
            '<circle cx="276" cy="196" r="18"/><circle cx="150" cy="70" r="14"/></g>')
    street_sprite("tree_crown", svg(w, h, (0.5, 0), "The tree's round crown (its apples are separate pictures).", body))

    # The watering can: a round body with a handle on top and the spout on the left.
    w, h = 1.0, 0.78
    pw, ph = w * PX, h * PX
    body = ('<path d="M 30 40 L 4 14 L 12 8 L 40 30" fill="#2a9d8f" %s/>' % G +
            '<rect x="0" y="4" width="18" height="12" rx="4" transform="rotate(-40 9 10)" fill="#ffd166" %s/>' % G +
            '<path d="M 46 30 Q 66 2 86 30" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>' % OUT +
            '<path d="M 46 30 Q 66 2 86 30" fill="none" stroke="#ffd166" stroke-width="7" stroke-linecap="round"/>' +
            '<rect x="30" y="28" width="66" height="46" rx="14" fill="#2a9d8f" %s/>' % G +
            '<path d="M 40 50 H 86" stroke="#8fd3c8" stroke-width="6" stroke-linecap="round"/>' +
            '<circle cx="63" cy="60" r="6" fill="#ffd166"/>')
    street_sprite("watering_can", svg(w, h, (0.5, 0), "The watering can, its spout on the left.", body))


def tree():
    visuals = [obj("Apple%dVisual" % i, p, [renderer("contents/apple", 4)], id="apple%dVisual" % i) for i, p in enumerate(FRUIT)]
    items = [{"template": "templates/food/apple.json", "name": "Apple%d" % i, "id": "apple%d" % i, "active": False,
              "transform": {"position": [p[0], p[1], 0]}} for i, p in enumerate(FRUIT)]
    t = obj("Tree", children=[
        obj("Trunk", components=[renderer("street/tree_trunk", 2)]),
        obj("WaterTarget", components=[
            {"type": "CircleCollider2D", "radius": CROWN_R, "offset": [0, CROWN_Y + CROWN_H / 2 - 0.05]},
            {"type": "ObjectGroup", "id": "fruit", "cloneItem": True,
             "orderedContent": [{"visuals": [{"ref": v["id"]} for v in visuals], "objects": [{"ref": it["id"]} for it in items],
                                 "returnParent": {"ref": "fruitItems"}}]},
            {"type": "WaterTreeTarget", "group": {"ref": "fruit"}, "showEaseType": "OutBack",
             "audioClips": {"data": ["TreeGrow1", "TreeGrow2", "TreeGrow3"], "autoRefill": True}}],
            children=[obj("Crown", (0, CROWN_Y), [renderer("street/tree_crown", 3)]), obj("Fruit", children=visuals),
                      obj("Items", children=items, id="fruitItems")], layer="Water"),
    ])
    header = ("// The tree: apples to pick from its crown (a cloning object group), which grow back when the\n"
              "// watering can's water hits the crown. Written by tools/make_delivery_tree.py.\n")
    write(os.path.join(ROOT, "templates", "street", "tree.json"), header + json.dumps(t, indent=1) + "\n")


def watering_can():
    water = {"type": "ParticleSystem", "id": "water",
             "main": {"duration": 1, "loop": True, "playOnEnable": False, "startLifetime": [1.6, 2.0], "startSpeed": [1.3, 1.9],
                      "startSize": [0.08, 0.14], "gravityModifier": 0.5,
                      "startColor": {"mode": "RandomFromGradient", "gradient": {"mode": "Fixed", "colorKeys": [
                          {"color": "#48cae4", "time": 0.5}, {"color": "#90e0ef", "time": 1}]}}},
             "emission": {"rateOverTime": 70},
             "shape": {"type": "Point", "spread": 16, "rotation": 45},
             "collision": {"enabled": True, "layerMask": 1 << 12},
             "renderer": {"sortingLayer": "Characters", "orderInLayer": 6}}
    t = {
        "name": "WateringCan",
        "layer": "Landing",
        "components": [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [0.72, 0.5], "offset": [0.1, 0.27]},
            {"type": "PhysicsObject", "id": "physics"},
            {"type": "PhysicsDraggable", "startHeight": 0.2},
            {"type": "AudioSource", "clip": "WaterPour", "loop": True},
            {"type": "WaterCan", "water": {"ref": "water"}, "waterFloor": {"ref": "waterFloor"}},
        ],
        "children": [
            obj("Sprite", components=[renderer("street/watering_can", 5, "Characters")]),
            obj("Water", (-0.44, 0.7), [water, {"type": "WaterTreeHandler"}]),
            # Where the water ends: on the floor under the can (moved there while it pours).
            obj("WaterFloor", components=[{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                                          {"type": "BoxCollider2D", "size": [12, 0.1], "offset": [0, -0.05]},
                                          {"type": "InputIgnoreTarget"}], layer="Water", id="waterFloor"),
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [0.75, 0.5, 1]},
             "components": [renderer("character_shadow/Shadow", -100, "Characters"),
                            {"type": "PhysicsShadow", "physicsObject": {"ref": "physics"}}]},
        ],
    }
    header = ("// The watering can: lifted high enough it tips over to the left and pours; let go it tips back.\n"
              "// Written by tools/make_delivery_tree.py.\n")
    write(os.path.join(ROOT, "templates", "street", "watering_can.json"), header + json.dumps(t, indent=1) + "\n")


# ---- Sounds ---------------------------------------------------------------------------------------

SOUNDS = """// The food delivery's and the tree's sounds: the order bell of the hatch, the watering can's
// pouring (a loop) and the little pops of apples growing back (three, drawn in turn). The recipe
// format is described in src/platform/audio/Synth.h. Written by tools/make_delivery_tree.py.
{
  "sampleRate": 44100,
  "clips": {
    // A shop bell: two bright dings, the second lower.
    "DeliveryOrder": {
      "layers": [
        {"type": "tone", "wave": "sine", "harmonics": [1, 0.5, 0.3, 0.15], "frequency": "E6", "duration": 0.5, "volume": 0.55,
         "envelope": {"attack": 0.003, "decay": 0.45, "sustain": 0, "curve": "exp"}},
        {"type": "tone", "wave": "sine", "harmonics": [1, 0.5, 0.3, 0.15], "frequency": "C6", "start": 0.18, "duration": 0.6,
         "volume": 0.55, "envelope": {"attack": 0.003, "decay": 0.55, "sustain": 0, "curve": "exp"}}
      ]
    },
    // Water running out of the can's spout, splashing softly: loops without a seam.
    "WaterPour": {
      "loopFade": 0.2,
      "length": 1.2,
      "layers": [
        {"type": "noise", "color": "pink", "highpass": 700, "lowpass": 5000, "duration": 1.4, "volume": 0.45,
         "tremolo": {"rate": 9, "depth": 0.3}},
        {"type": "tone", "from": 700, "to": 1100, "duration": 0.04, "volume": 0.15, "repeat": {"count": 10, "every": 0.12},
         "envelope": {"attack": 0.003, "decay": 0.04, "sustain": 0, "curve": "exp"}}
      ]
    },
    // An apple popping out on the tree: a quick rising bloop, three pitches.
    "TreeGrow1": {
      "layers": [
        {"type": "tone", "wave": "sine", "from": 400, "to": 900, "curve": "exp", "duration": 0.12, "volume": 0.6,
         "envelope": {"attack": 0.005, "decay": 0.08, "sustain": 0.3, "release": 0.03}}
      ]
    },
    "TreeGrow2": {
      "layers": [
        {"type": "tone", "wave": "sine", "from": 500, "to": 1100, "curve": "exp", "duration": 0.12, "volume": 0.6,
         "envelope": {"attack": 0.005, "decay": 0.08, "sustain": 0.3, "release": 0.03}},
        {"type": "tone", "wave": "triangle", "frequency": "A6", "start": 0.1, "duration": 0.08, "volume": 0.2,
         "envelope": {"attack": 0.003, "release": 0.05}}
      ]
    },
    "TreeGrow3": {
      "layers": [
        {"type": "tone", "wave": "sine", "from": 350, "to": 800, "curve": "exp", "duration": 0.14, "volume": 0.6,
         "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.3, "release": 0.03}}
      ]
    }
  }
}
"""


def main():
    kiosk_art()
    cat_art()
    cat_clips()
    hatch()
    tree_art()
    tree()
    watering_can()
    write(os.path.join(ROOT, "audio", "delivery_tree.json"), SOUNDS)


if __name__ == "__main__":
    main()
