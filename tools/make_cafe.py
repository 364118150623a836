#!/usr/bin/env python3
"""Writes the café's machines and what goes with them: the smoothie mixer (base, start button, jug,
lid, masks, liquid, swirl and the glass beside it), the cake stand with its slices and its clip,
the fruit crate and the fruit the mixer takes (strawberry, kiwi and blueberry food; the banana and
the apple are the street's), and the café's sounds are recipes in content/audio/cafe.json.

Sprites go to content/sprites/venue_cafe and content/sprites/food, templates to
content/templates/venues/cafe (mixer.json, cake_stand.json, fruit_crate.json) and
content/templates/food, the clip to content/animations/cafe. The café's venue.json places the
three machine templates.

How the jug works (world units, from the mixer's origin at the middle of its base's bottom): the
fruit pieces are loose bodies on the "Mixer" physics layer, which meets only itself, so they lie
in the jug between its walls and touch nothing else; they and the liquid show only inside the
jug's masks. The mixer's own trigger over the opening catches the fruit that falls in.

Run from the repository root:  python3 tools/make_cafe.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, PX, ROOT, STROKE, svg, sprite, write  # noqa: E402

MIXER_LAYER = "Mixer"
PROPS = "Props"
ITEMS = "Characters"

# ---- Fruit ---------------------------------------------------------------------------------------
# name: (sprite, colour in the mix, crumbs, food template file or None for the street's own)
FRUIT = {
    "Strawberry": ("food/strawberry", [0.9, 0.1, 0.2], "#E63946", "strawberry.json"),
    "Banana": ("contents/banana", [1.0, 0.85, 0.2], "#FFD60A", None),
    "Kiwi": ("food/kiwi", [0.45, 0.75, 0.2], "#7CB518", "kiwi.json"),
    "Blueberry": ("food/blueberry", [0.3, 0.35, 0.85], "#4361EE", "blueberry.json"),
    "Apple": ("contents/apple", [0.85, 0.2, 0.15], "#E23B3B", None),
}


def fruit_sprites():
    sprite("food", "strawberry", svg(0.42, 0.46, (0.5, 0), (
        '<path d="M 21 44 Q 4 32 5 16 Q 6 8 21 9 Q 36 8 37 16 Q 38 32 21 44 Z" fill="#E63946" %s/>' % STROKE +
        "".join('<ellipse cx="%g" cy="%g" rx="1.6" ry="2.4" fill="#FFE8A3"/>' % (x, y)
                for x, y in ((14, 18), (22, 17), (29, 19), (17, 26), (25, 27), (21, 35))) +
        '<path d="M 10 10 L 16 4 L 21 9 L 26 4 L 32 10 Z" fill="#52B788" %s/>' % STROKE +
        '<path d="M 21 8 L 21 2" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % OUTLINE)))
    sprite("food", "kiwi", svg(0.44, 0.44, (0.5, 0), (
        '<circle cx="22" cy="22" r="18" fill="#A0522D" %s/>' % STROKE +
        '<circle cx="22" cy="22" r="13" fill="#8BC34A"/>' +
        '<circle cx="22" cy="22" r="5" fill="#F1F8E9"/>' +
        "".join('<ellipse cx="%g" cy="%g" rx="1.3" ry="2" fill="%s" transform="rotate(%d %g %g)"/>'
                % (22 + 8.5 * c, 22 + 8.5 * s, OUTLINE, a, 22 + 8.5 * c, 22 + 8.5 * s)
                for a, c, s in [(a, __import__("math").cos(a * 3.14159 / 180 - 1.5708), __import__("math").sin(a * 3.14159 / 180 - 1.5708))
                                for a in range(0, 360, 40)]))))
    sprite("food", "blueberry", svg(0.34, 0.34, (0.5, 0), (
        '<circle cx="17" cy="18" r="13" fill="#4361EE" %s/>' % STROKE +
        '<circle cx="12" cy="13" r="3.5" fill="#FFFFFF" opacity="0.6"/>' +
        '<path d="M 13 7 L 15 10 L 17 6 L 19 10 L 21 7" fill="none" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % OUTLINE)))


def fruit_template(name, spr, crumbs):
    """A piece of fruit to eat, like the street's banana (the café's crates make theirs mixer items)."""
    size = {"Strawberry": (0.38, 0.42), "Kiwi": (0.4, 0.4), "Blueberry": (0.3, 0.3)}[name]
    return {
        "name": name,
        "layer": "Landing",
        "components": [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": list(size), "offset": [0, round(size[1] / 2, 3)]},
            {"type": "PhysicsObject", "id": "physics"},
            {"type": "PhysicsDraggable"},
            {"type": "FoodItem", "foodType": "Fruit", "eatenAction": "Destroy", "repeat": 2, "delayRange": [0.35, 0.5],
             "emitSettings": {"minCount": 2, "maxCount": 5, "color": crumbs, "size": [0.1, 0.1, 0.1]}},
        ],
        "children": [
            {"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": spr, "sortingLayerName": ITEMS, "sortingOrder": 5}]},
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [0.45, 0.4, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow", "sortingLayerName": ITEMS, "sortingOrder": -100},
                            {"type": "PhysicsShadow", "physicsObject": {"ref": "physics"}}]},
        ],
    }


# ---- The mixer -----------------------------------------------------------------------------------
BASE_W, BASE_H = 1.1, 0.5
JUG_Y, JUG_H, JUG_TOP_W, JUG_BOTTOM_W = 0.46, 1.24, 0.84, 0.70
INSIDE_Y, INSIDE_H = 0.52, 1.12  # the liquid and the inside mask: from the jug's floor to its rim
FILL_Y = 1.45                    # the fill line
SPAWN_Y = 1.78                   # where a new piece appears, above the rim
PIECE_SCALE = 0.75


def jug_outline(w, h, inset=0):
    """The jug's body as a path, a little narrower at the bottom, on a (w + 0.3) x h canvas."""
    top, bot = JUG_TOP_W * PX / 2 - inset, JUG_BOTTOM_W * PX / 2 - inset
    cx = JUG_TOP_W * PX / 2 + 2
    y0, y1 = 2 + inset, h * PX - 2 - inset
    return "M %g %g L %g %g Q %g %g %g %g L %g %g Q %g %g %g %g Z" % (
        cx - top, y0, cx - bot, y1 - 8, cx - bot, y1, cx - bot + 10, y1, cx + bot - 10, y1,
        cx + bot, y1, cx + bot, y1 - 8) + " L %g %g Z" % (cx + top, y0)


def mixer_sprites():
    w, h = BASE_W, BASE_H
    pw, ph = w * PX, h * PX
    sprite("venue_cafe", "mixer_base", svg(w, h, (0.5, 0), (
        '<path d="M 14 6 L %g 6 L %g %g L 6 %g Z" fill="#FF8FAB" %s/>' % (pw - 14, pw - 6, ph - 10, ph - 10, STROKE) +
        '<rect x="4" y="%g" width="%g" height="8" rx="4" fill="#C9184A" %s/>' % (ph - 12, pw - 8, STROKE) +
        '<rect x="22" y="14" width="18" height="6" rx="3" fill="#FFFFFF" opacity="0.6"/>' +
        '<circle cx="%g" cy="%g" r="22" fill="#FFE5EC" %s/>' % (pw / 2, ph / 2 - 1, STROKE))))
    # The start button: red with a white bar that lies down while the mixer runs.
    sprite("venue_cafe", "mixer_button", svg(0.34, 0.34, (0.5, 0.5), (
        '<circle cx="17" cy="17" r="14" fill="#E63946" %s/>' % STROKE +
        '<rect x="14" y="6" width="6" height="14" rx="3" fill="#FFFFFF"/>')))
    cw, ch = JUG_TOP_W + 0.3, JUG_H
    pivot = ((JUG_TOP_W * PX / 2 + 2) / (cw * PX), 0)
    body = jug_outline(cw, ch)
    sprite("venue_cafe", "jug_back", svg(cw, ch, pivot, '<path d="%s" fill="#E0F7FF" opacity="0.75"/>' % body))
    cx = JUG_TOP_W * PX / 2 + 2
    handle_x = cx + JUG_TOP_W * PX / 2
    sprite("venue_cafe", "jug_front", svg(cw, ch, pivot, (
        '<path d="M %g 24 Q %g 24 %g 46 L %g 84 Q %g 100 %g 100" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round"/>'
        % (handle_x - 4, handle_x + 22, handle_x + 22, handle_x + 18, handle_x + 14, handle_x - 8, OUTLINE) +
        '<path d="M %g 24 Q %g 24 %g 46 L %g 84 Q %g 100 %g 100" fill="none" stroke="#FF8FAB" stroke-width="8" stroke-linecap="round"/>'
        % (handle_x - 4, handle_x + 22, handle_x + 22, handle_x + 18, handle_x + 14, handle_x - 8) +
        '<path d="%s" fill="none" %s/>' % (body, STROKE) +
        '<path d="M %g 16 L %g %g" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round" opacity="0.8"/>' % (cx - 26, cx - 22, ch * PX - 26) +
        "".join('<path d="M %g %g l 12 0" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (cx + 14, y, OUTLINE)
                for y in (36, 58, 80)))))
    # The inside of the jug: the liquid's shape and the mask that shows the pieces and the liquid.
    iw, ih = JUG_TOP_W - 0.08, INSIDE_H
    inside = "M 0 0 L %g 0 L %g %g L %g %g Z" % (iw * PX, iw * PX - 7, ih * PX, 7, ih * PX)
    sprite("venue_cafe", "jug_inside", svg(iw, ih, (0.5, 0), '<path d="%s" fill="#FFFFFF"/>' % inside))
    sprite("venue_cafe", "jug_mask_top", svg(1.1, 1.4, (0.5, 0), '<rect x="0" y="0" width="110" height="140" fill="#FFFFFF"/>'))
    # The lid: hinged on the right, over the handle.
    lw, lh = JUG_TOP_W + 0.1, 0.22
    sprite("venue_cafe", "jug_lid", svg(lw, lh, (1 - 6 / (lw * PX), 0.25), (
        '<rect x="4" y="8" width="%g" height="12" rx="6" fill="#FF8FAB" %s/>' % (lw * PX - 8, STROKE) +
        '<rect x="%g" y="2" width="22" height="10" rx="5" fill="#C9184A" %s/>' % (lw * PX / 2 - 11, STROKE))))


def mixer_glass_sprites():
    gw, gh = 0.46, 0.62
    pw, ph = gw * PX, gh * PX
    body = "M 4 4 L %g 4 L %g %g Q %g %g %g %g L %g %g Q %g %g %g %g Z" % (
        pw - 4, pw - 8, ph - 10, pw - 8, ph - 4, pw - 14, ph - 4, 14, ph - 4, 8, ph - 4, 8, ph - 10)
    sprite("venue_cafe", "glass_back", svg(gw, gh, (0.5, 0), '<path d="%s" fill="#E0F7FF" opacity="0.8"/>' % body))
    sprite("venue_cafe", "glass_front", svg(gw, gh, (0.5, 0), (
        '<path d="%s" fill="none" %s/>' % (body, STROKE) +
        '<path d="M 12 12 L 14 %g" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.85"/>' % (ph - 16))))
    sprite("venue_cafe", "glass_inside", svg(gw - 0.1, gh - 0.16, (0.5, 0), (
        '<path d="M 0 0 L %g 0 L %g %g L 3 %g Z" fill="#FFFFFF"/>' % ((gw - 0.1) * PX, (gw - 0.1) * PX - 3, (gh - 0.16) * PX, (gh - 0.16) * PX))))
    sprite("venue_cafe", "glass_straw", svg(0.3, 0.5, (0.5, 0), (
        '<path d="M 8 46 L 16 10 L 26 4" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>' % OUTLINE +
        '<path d="M 8 46 L 16 10 L 26 4" fill="none" stroke="#FF5FA2" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')))


def ingredient(name, spr, color):
    """The inactive template of one fruit picture inside the jug. Pieces do not turn, so their
    sprite's pivot stays at the bottom and the top is their height above it (the fill test)."""
    return {
        "name": name + "Piece", "id": "piece" + name, "active": False, "layer": MIXER_LAYER,
        "transform": {"position": [0, SPAWN_Y, 0], "scale": [PIECE_SCALE, PIECE_SCALE, 1]},
        "components": [
            {"type": "SpriteRenderer", "sprite": spr, "sortingLayerName": PROPS, "sortingOrder": 3,
             "maskInteraction": "VisibleInsideMask"},
            {"type": "CircleCollider2D", "radius": 0.2, "offset": [0, 0.2], "friction": 0.2, "bounciness": 0.1},
            {"type": "Rigidbody2D", "mass": 0.2, "freezeRotation": True},
            {"type": "MixerIngredient", "color": color},
            {"type": "InputIgnoreTarget"},
        ],
    }


def wall(name, center, size):
    return {"name": name, "layer": MIXER_LAYER, "transform": {"position": [center[0], center[1], 0]},
            "components": [{"type": "BoxCollider2D", "size": list(size)}, {"type": "InputIgnoreTarget"}]}


def swirl(name, radius, rate, order, centre, speed, lifetime):
    return {
        "name": name, "id": name[0].lower() + name[1:], "transform": {"position": [0, centre, 0]},
        "components": [{
            "type": "ParticleSystem",
            "main": {"duration": 3, "loop": False, "playOnEnable": False, "startLifetime": lifetime,
                     "startSpeed": speed, "startSize": [0.06, 0.12], "maxParticles": 160, "space": "Local"},
            "emission": {"rateOverTime": rate},
            "shape": {"type": "Circle", "radius": radius},
            "renderer": {"mode": "SoftDot", "sortingLayer": order[0], "orderInLayer": order[1]},
        }],
    }


def glass():
    """The smoothie glass: a holdable cup that copies itself when taken and fills from the jug."""
    gh = 0.62
    return {
        "name": "SmoothieGlass", "id": "glass", "layer": "Landing",
        "components": [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [0.46, gh], "offset": [0, gh / 2]},
            {"type": "PhysicsObject", "id": "glassPhysics"},
            {"type": "PhysicsDraggable"},
            {"type": "ItemHoldable", "targets": "Any", "showHand": "Any"},
            {"type": "HoldSettings", "settings": [
                {"filter": "bird", "position": [0, -0.2], "scale": 0.75},
                {"filter": "wolf", "position": [0, -0.26]},
                {"filter": "pig", "position": [0, -0.28], "scale": 1.05}]},
            {"type": "Smoothie", "mixer": {"ref": "mixer"}, "visualRootNode": {"ref": "glassVisuals"},
             "maskInside": {"ref": "glassMask"}, "mixEffect": {"ref": "glassSwirl"}, "liquid": {"ref": "glassLiquid"},
             "easeType": "OutQuad"},
        ],
        "children": [
            {"name": "Visuals", "id": "glassVisuals", "children": [
                {"name": "Straw", "transform": {"position": [0.06, 0.2, 0]},
                 "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/glass_straw", "sortingLayerName": ITEMS, "sortingOrder": 3}]},
                {"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/glass_back", "sortingLayerName": ITEMS, "sortingOrder": 4}]},
                {"name": "Liquid", "id": "glassLiquid", "transform": {"position": [0, 0.06, 0]},
                 "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/glass_inside", "sortingLayerName": ITEMS, "sortingOrder": 5,
                                 "color": [1, 1, 1, 0.85], "maskInteraction": "VisibleInsideMask"}]},
                {"name": "Mask", "id": "glassMask", "transform": {"position": [0, 0.06, 0]},
                 "components": [{"type": "SpriteMask", "sprite": "venue_cafe/glass_inside"}]},
                swirl("GlassSwirl", 0.08, 30, (ITEMS, 6), 0.24, [0.02, 0.1], [0.4, 0.8]),
                {"name": "Front", "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/glass_front", "sortingLayerName": ITEMS, "sortingOrder": 7}]},
            ]},
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [0.5, 0.5, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow", "sortingLayerName": ITEMS, "sortingOrder": -100},
                            {"type": "PhysicsShadow", "physicsObject": {"ref": "glassPhysics"}}]},
        ],
    }


def mixer_template():
    lid_x = JUG_TOP_W / 2 + 0.04
    top = JUG_Y + JUG_H
    pieces = [ingredient(n, f[0], f[1]) for n, f in FRUIT.items()]
    mixer = {
        "name": "Mixer", "id": "mixer",
        "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.8, 1.3], "offset": [0, round(top + 0.35, 3)]},
            {"type": "InputIgnoreTarget"},
            {"type": "Mixer", "ingredients": [{"ref": p["id"]} for p in pieces], "dropOffsetRange": [-0.22, 0.22],
             "startButton": {"ref": "button"}, "maskTop": {"ref": "maskTop"}, "maskInside": {"ref": "maskInside"},
             "topNode": {"ref": "topNode"}, "maxNode": {"ref": "maxNode"}, "lid": {"ref": "lid"},
             "transferArea": {"ref": "jugArea"}, "mixShakeForce": [0.05, 0.05, 0], "mixShakeEaseType": "OutQuad",
             "mixEffect": {"ref": "swirl"}, "liquid": {"ref": "liquid"}, "liquidAlpha": 0.85,
             "transferEaseType": "InOutSine", "dropZone": {"ref": "glassSpot"},
             "audioMixing": "MixerRun", "audioSwitch": "MixerSwitch", "audioFillGlass": "MixerPour"},
        ],
        "children": [
            {"name": "JugBack", "transform": {"position": [0, JUG_Y, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/jug_back", "sortingLayerName": PROPS, "sortingOrder": 0}]},
            {"name": "Liquid", "id": "liquid", "transform": {"position": [0, INSIDE_Y, 0], "scale": [1, 0, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/jug_inside", "sortingLayerName": PROPS, "sortingOrder": 1,
                             "maskInteraction": "VisibleInsideMask"}]},
            {"name": "MaskInside", "id": "maskInside", "transform": {"position": [0, INSIDE_Y, 0]},
             "components": [{"type": "SpriteMask", "sprite": "venue_cafe/jug_inside"}]},
            {"name": "MaskTop", "id": "maskTop", "transform": {"position": [0, round(INSIDE_Y + INSIDE_H - 0.02, 3), 0]},
             "components": [{"type": "SpriteMask", "sprite": "venue_cafe/jug_mask_top"}]},
            {"name": "Pieces", "children": pieces},
            swirl("Swirl", 0.22, 70, (PROPS, 4), round(INSIDE_Y + 0.5, 3), [0.05, 0.25], [0.3, 0.6]),
            {"name": "JugFront", "transform": {"position": [0, JUG_Y, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/jug_front", "sortingLayerName": PROPS, "sortingOrder": 6}]},
            {"name": "Lid", "id": "lid", "transform": {"position": [round(lid_x, 3), round(top - 0.03, 3), 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/jug_lid", "sortingLayerName": PROPS, "sortingOrder": 7},
                            {"type": "BoxCollider2D", "isTrigger": True, "size": [JUG_TOP_W + 0.1, 0.4], "offset": [round(-(JUG_TOP_W + 0.1) / 2, 3), 0.08]},
                            {"type": "InputPriorityTarget"},
                            {"type": "MixerLid", "openEaseType": "OutBack", "audioOpen": "MixerLidOpen", "audioClose": "MixerLidClose"}]},
            {"name": "Base", "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/mixer_base", "sortingLayerName": PROPS, "sortingOrder": 8}]},
            {"name": "StartButton", "id": "button", "transform": {"position": [0, 0.24, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/mixer_button", "sortingLayerName": PROPS, "sortingOrder": 9},
                            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.24},
                            {"type": "InputPriorityTarget"}]},
            {"name": "TopNode", "id": "topNode", "transform": {"position": [0, round(INSIDE_Y + INSIDE_H, 3), 0]}},
            {"name": "MaxNode", "id": "maxNode", "transform": {"position": [0, FILL_Y, 0]}},
            {"name": "JugArea", "id": "jugArea", "transform": {"position": [0, round(JUG_Y + JUG_H / 2, 3), 0]},
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [JUG_TOP_W + 0.2, JUG_H]}, {"type": "InputIgnoreTarget"}]},
            wall("WallBottom", (0, INSIDE_Y - 0.03), (JUG_TOP_W, 0.06)),
            wall("WallLeft", (-JUG_TOP_W / 2 + 0.01, 1.4), (0.06, 2.0)),
            wall("WallRight", (JUG_TOP_W / 2 - 0.01, 1.4), (0.06, 2.0)),
            # The glass beside the jug, and its spot: a drag from the jug that ends on the spot
            # pours. The spot lies behind the glass (its z), so a touch on the glass takes the glass.
            {"name": "GlassSpot", "id": "glassSpot", "transform": {"position": [GLASS_X, 0, -1]},
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.8, 1.0], "offset": [0, 0.4]}]},
            {"name": "Glasses", "transform": {"position": [GLASS_X, 0, 0]},
             "components": [{"type": "SmoothieDispenser"}], "children": [glass()]},
        ],
    }
    return mixer


GLASS_X = 1.0


# ---- The cake stand ------------------------------------------------------------------------------

def cake_sprites():
    sprite("venue_cafe", "cake_stand", svg(1.2, 0.5, (0.5, 0), (
        '<path d="M 50 46 L 70 46 L 64 18 L 56 18 Z" fill="#FFFFFF" %s/>' % STROKE +
        '<rect x="34" y="42" width="52" height="6" rx="3" fill="#FFFFFF" %s/>' % STROKE +
        '<rect x="4" y="10" width="112" height="10" rx="5" fill="#FFFFFF" %s/>' % STROKE +
        '<rect x="8" y="16" width="104" height="4" fill="#FF8FAB"/>')))
    # The cake on the stand: a round cake with cream and a cherry, a slice cut out on the left.
    sprite("venue_cafe", "cake_whole", svg(0.9, 0.56, (0.5, 0), (
        '<path d="M 30 54 L 30 18 Q 45 8 60 10 Q 80 12 86 20 L 86 54 Z" fill="#F9C6D3" %s/>' % STROKE +
        '<path d="M 30 32 L 86 32" stroke="#FFFFFF" stroke-width="7"/>' +
        '<path d="M 28 18 Q 45 6 60 8 Q 82 10 88 20 Q 80 26 72 22 Q 64 28 56 22 Q 48 28 40 22 Q 34 26 28 18 Z" fill="#FFFFFF" %s/>' % STROKE +
        '<path d="M 30 54 L 6 54 L 6 28 L 30 20 Z" fill="#F4A259" %s/>' % STROKE +
        '<circle cx="60" cy="8" r="6" fill="#E63946" %s/>' % STROKE)))
    sprite("venue_cafe", "cake_dome", svg(1.04, 0.8, (0.5, 0), (
        '<path d="M 6 76 Q 6 8 52 8 Q 98 8 98 76 Z" fill="#E0F7FF" opacity="0.55"/>' +
        '<path d="M 6 76 Q 6 8 52 8 Q 98 8 98 76" fill="none" %s/>' % STROKE +
        '<circle cx="52" cy="7" r="6" fill="#FF8FAB" %s/>' % STROKE +
        '<path d="M 22 56 Q 22 26 44 20" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.9"/>')))
    sprite("food", "cake_slice", svg(0.42, 0.32, (0.5, 0), (
        '<path d="M 4 28 L 38 28 L 38 10 L 4 20 Z" fill="#F9C6D3" %s/>' % STROKE +
        '<path d="M 4 24 L 38 24" stroke="#FFFFFF" stroke-width="4"/>' +
        '<path d="M 4 20 L 38 8 L 38 4 Q 30 2 4 16 Z" fill="#FFFFFF" %s/>' % STROKE +
        '<circle cx="30" cy="5" r="4" fill="#E63946" %s/>' % STROKE)))


def cake_template():
    return {
        "name": "CakeStand", "id": "stand",
        "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 1.3], "offset": [0, 0.6]},
            {"type": "Animation", "clip": "cafe/CakeStandPush"},
            {"type": "CakeDispenser", "sliceObject": {"ref": "slice"}, "spawnForceMin": [-1.6, 1.2],
             "spawnForceMax": [-0.6, 2.2], "audioClip": "CakePush"},
            {"type": "CakeCleanup", "cakes": [{"ref": "stand"}]},
        ],
        "children": [
            {"name": "Stand", "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/cake_stand", "sortingLayerName": PROPS, "sortingOrder": 0}]},
            {"name": "Cake", "transform": {"position": [0, 0.19, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/cake_whole", "sortingLayerName": PROPS, "sortingOrder": 1}]},
            {"name": "Dome", "transform": {"position": [0, 0.17, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/cake_dome", "sortingLayerName": PROPS, "sortingOrder": 2}]},
            {"name": "Slice", "id": "slice", "active": False, "layer": "Landing", "transform": {"position": [-0.36, 0.22, 0]},
             "components": [
                 {"type": "Rigidbody2D", "freezeRotation": True},
                 {"type": "BoxCollider2D", "size": [0.42, 0.3], "offset": [0, 0.15]},
                 {"type": "PhysicsObject", "id": "slicePhysics", "startFrozen": False},
                 {"type": "PhysicsDraggable"},
                 {"type": "FoodItem", "foodType": "Gooey", "eatenAction": "Destroy", "repeat": 2, "delayRange": [0.35, 0.5],
                  "emitSettings": {"minCount": 2, "maxCount": 5, "color": "#F9C6D3", "size": [0.1, 0.1, 0.1]}}],
             "children": [
                 {"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": "food/cake_slice", "sortingLayerName": ITEMS, "sortingOrder": 5}]},
                 {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [0.45, 0.4, 1]},
                  "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow", "sortingLayerName": ITEMS, "sortingOrder": -100},
                                 {"type": "PhysicsShadow", "physicsObject": {"ref": "slicePhysics"}}]}]},
        ],
    }


def cake_clip():
    """A tap: the dome lifts and tips back, the stand pushes a slice out, the dome comes down."""
    clip = {"length": 0.9, "loop": False, "tracks": [
        {"path": "Dome", "property": "position",
         "keys": [{"time": 0, "value": [0, 0.17]}, {"time": 0.2, "value": [0.12, 0.5]}, {"time": 0.6, "value": [0.12, 0.5]},
                  {"time": 0.85, "value": [0, 0.17]}]},
        {"path": "Dome", "property": "rotation",
         "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": -18}, {"time": 0.6, "value": -18}, {"time": 0.85, "value": 0}]},
        {"path": "Cake", "property": "scale",
         "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.28, "value": [1.06, 0.94]}, {"time": 0.4, "value": [1, 1]}]}],
        "events": [{"time": 0.26, "method": "PlayAudio"}, {"time": 0.3, "method": "Spawn"}]}
    write(os.path.join(ROOT, "animations", "cafe", "CakeStandPush.json"), json.dumps(clip, indent=1) + "\n")


# ---- The fruit crate -----------------------------------------------------------------------------

def crate_sprite():
    for label, w, dots in (("fruit_crate", 1.6, ("#E63946", "#7CB518", "#4361EE")), ("banana_box", 1.1, ("#FFD60A",))):
        pw = w * PX
        sprite("venue_cafe", label, svg(w, 0.6, (0.5, 0), (
            '<rect x="4" y="4" width="%g" height="52" rx="6" fill="#DDA15E" %s/>' % (pw - 8, STROKE) +
            '<path d="M 6 22 L %g 22 M 6 40 L %g 40" stroke="%s" stroke-width="4"/>' % (pw - 6, pw - 6, OUTLINE) +
            '<rect x="%g" y="14" width="%g" height="18" rx="5" fill="#FFF1DC" %s/>' % (pw / 2 - 8 - 6 * len(dots), 16 + 12 * len(dots), STROKE) +
            "".join('<circle cx="%g" cy="23" r="4" fill="%s"/>' % (pw / 2 + (i - (len(dots) - 1) / 2) * 12, c) for i, c in enumerate(dots)))))


def crate_template(name, label, rows):
    """Fruit in a crate, in rows from the front: a touch hands the piece nearest to the finger into
    it as a copy; an empty crate fills itself again, and so does leaving the café."""
    visuals, items, vis, objs = [], [], [], []
    for r, (y, order, kinds) in enumerate(rows):
        for i, k in enumerate(kinds):
            x = round((i - (len(kinds) - 1) / 2) * 0.26 + (0.1 if r else 0), 3)
            key = "%s%d" % (k, r * 10 + i)
            scale = [0.62, 0.62, 1] if k == "Banana" else [1, 1, 1]
            visuals.append({"name": key + "Visual", "id": key + "Visual", "transform": {"position": [x, y, 0], "scale": scale},
                            "components": [{"type": "SpriteRenderer", "sprite": FRUIT[k][0], "sortingOrder": order}]})
            items.append({"template": "templates/food/" + (FRUIT[k][3] or k.lower() + ".json"), "name": key, "id": key,
                          "active": False, "transform": {"position": [x, y, 0]},
                          "components": [{"type": "ObjectGroupItem", "group": {"ref": "group"}}, {"type": "MixerItem"}]})
            vis.append({"ref": key + "Visual"})
            objs.append({"ref": key})
    w = {"fruit_crate": 1.6, "banana_box": 1.1}[label]
    return {
        "name": name,
        "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [w, 1.0], "offset": [0, 0.5]},
            {"type": "InputPriorityTarget"},
            {"type": "ObjectGroup", "id": "group", "cloneItem": True, "refillSource": "Self",
             "orderedContent": [{"visuals": vis, "objects": objs, "returnParent": {"ref": "items"}}]},
            {"type": "ObjectGroupRefill"},
        ],
        "children": [
            {"name": "Crate", "components": [{"type": "SpriteRenderer", "sprite": "venue_cafe/" + label, "sortingOrder": 2}]},
            {"name": "Visuals", "children": visuals},
            {"name": "Items", "id": "items", "children": items},
        ],
    }


def main():
    fruit_sprites()
    for name, (spr, _col, crumbs, file) in FRUIT.items():
        if file:
            header = "// A %s: fruit to eat. Written by tools/make_cafe.py.\n" % name.lower()
            write(os.path.join(ROOT, "templates", "food", file), header + json.dumps(fruit_template(name, spr, crumbs), indent=1) + "\n")
    mixer_sprites()
    mixer_glass_sprites()
    cake_sprites()
    crate_sprite()
    cake_clip()
    out = os.path.join(ROOT, "templates", "venues", "cafe")
    write(os.path.join(out, "mixer.json"),
          "// The café's smoothie mixer and the glass beside it. Written by tools/make_cafe.py.\n" +
          json.dumps(mixer_template(), indent=1) + "\n")
    write(os.path.join(out, "cake_stand.json"),
          "// The café's cake stand: a tap pushes out a slice of cake. Written by tools/make_cafe.py.\n" +
          json.dumps(cake_template(), indent=1) + "\n")
    mixed = ["Strawberry", "Kiwi", "Blueberry"]
    write(os.path.join(out, "fruit_crate.json"),
          "// The café's crate of strawberries, kiwis and blueberries. Written by tools/make_cafe.py.\n" +
          json.dumps(crate_template("FruitCrate", "fruit_crate", [(0.42, 3, mixed * 2), (0.62, 1, mixed[::-1])]), indent=1) + "\n")
    write(os.path.join(out, "banana_box.json"),
          "// The café's box of bananas. Written by tools/make_cafe.py.\n" +
          json.dumps(crate_template("BananaBox", "banana_box", [(0.42, 3, ["Banana"] * 3), (0.6, 1, ["Banana"] * 2)]), indent=1) + "\n")


if __name__ == "__main__":
    main()
