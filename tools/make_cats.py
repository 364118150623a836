#!/usr/bin/env python3
"""Writes the five venue cats' content: body-part sprites (content/sprites/cat_*), templates
(content/templates/cats/<Name>.json) and their clips (content/animations/cats/<State>.json).

Every cat has the same rig (a tail, two legs with feet, a body with its tummy and outfit, two
arms with hands, and a head with ears, eyes, eyelids and hat), built like the characters' rigs
with the helpers of tools/make_characters.py; what tells the cats apart is their fur and what
they wear (the cook's tall hat and apron, the shop cat's cap and vest, ...). One set of clips
serves all five, and a cat may have work clips of its own (the shop cat scans and types into
the till). A cat belongs to its venue's backdrop: its sorting group sits on the
"Background" layer in front of the room's walls and behind the counters drawn in front of it,
so every character and thing of the venue is drawn in front of it.

Run from the repository root:  python3 tools/make_cats.py
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # importing the character generator leaves no cache behind
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, PX, ROOT, STROKE, eyes, part, sprite, svg, wave, write  # noqa: E402

# ---- The cats ------------------------------------------------------------------------------------
# fur, dark (stripes, ears, tail tip), belly (muzzle, tummy, paws), and what the cat wears.
CATS = {
    "RestaurantCat": dict(fur="#F4A259", dark="#C8702A", belly="#FFF1DC", stripes=True,
                          hat="chef", outfit="apron", outfitColor="#FFFFFF", trim="#E63946"),
    "CafeCat": dict(fur="#D9B38C", dark="#9C6B43", belly="#FFF6E8", stripes=False, states=["Eat", "Wave"],
                    hat="cap", hatColor="#FFFFFF", outfit="apron", outfitColor="#52B788", trim="#FF6F91"),
    "FashionCat": dict(fur="#F2F2F7", dark="#B9B4D6", belly="#FFFFFF", stripes=False, lashes=True,
                       hat="bow", hatColor="#FF5FA2", outfit="scarf", outfitColor="#FF5FA2", trim="#FFD166",
                       states=["Admire"]),
    "SupermarketCat": dict(fur="#7D8CA3", dark="#4B5A70", belly="#F1F4F8", stripes=False,
                           hat="visor", hatColor="#3A86FF", outfit="vest", outfitColor="#E63946", trim="#FFD166",
                           states=["Blip", "Type"]),
    "StudioCat": dict(fur="#4A4E69", dark="#2B2D42", belly="#D6D9F0", stripes=False,
                      hat="headphones", hatColor="#F72585", outfit="tee", outfitColor="#4CC9F0", trim="#FFD60A",
                      states=["React_1", "React_2", "React_3"], dances=["Dance_1", "Dance_2", "Dance_3", "Dance_4"],
                      ends={"Default": "DanceEnd"}),
}

# Sizes in world units.
LEG, BODY, HEAD, ARM, ARM_W = 0.30, (0.64, 0.70), (0.84, 0.70), 0.50, 0.19
EAR_H = 0.22

ORDER = dict(Tail=-2, Leg=0, Feet=1, Body=3, Tummy=4, Outfit=5, Arm=7, Hand=8, Ears=10, Head=11, Eyes=12, EyeLids=13,
             Hat=14)
# How long a cat's eyes stay open and closed between blinks, in seconds (drawn at random each time).
BLINK_OPEN, BLINK_CLOSED = [2.0, 5.0], [0.12, 0.22]
SORTING = dict(layer="Background", order=50)


def head_svg(c):
    """Ears, head (muzzle, nose, mouth, whiskers) and eyes on one canvas; the pivot at the chin."""
    w, h = HEAD
    W, H = w + 0.2, h + EAR_H + 0.08
    pw, ph = W * PX, H * PX
    cx, base = pw / 2, ph - 4
    top = base - h * PX
    cy = (base + top) / 2
    rx, ry = w * PX / 2 - 4, h * PX / 2 - 4
    ears = []
    for s in (-1, 1):
        x0 = cx + s * rx * 0.58
        tip = (x0 + s * 12, top - EAR_H * PX + 10)
        ears.append('<path d="M %g %g L %g %g L %g %g Z" fill="%s" %s/>'
                    % (x0 - 22, top + 24, tip[0], tip[1], x0 + 22, top + 24, c["fur"], STROKE))
        ears.append('<path d="M %g %g L %g %g L %g %g Z" fill="#F7A1B5"/>'
                    % (x0 - 11, top + 18, tip[0] - s * 1, tip[1] + 16, x0 + 11, top + 18))
    head = ['<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s/>' % (cx, cy, rx, ry, c["fur"], STROKE)]
    if c["stripes"]:  # three tabby stripes on the forehead
        for dx in (-12, 0, 12):
            head.append('<path d="M %g %g l 0 14" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
                        % (cx + dx, top + 8, c["dark"]))
    my = cy + ry * 0.38
    for s in (-1, 1):  # the muzzle's two cheeks
        head.append('<ellipse cx="%g" cy="%g" rx="15" ry="11" fill="%s"/>' % (cx + s * 12, my + 2, c["belly"]))
    head.append('<path d="M %g %g L %g %g L %g %g Z" fill="#F28CA6" %s/>' % (cx - 8, my - 8, cx + 8, my - 8, cx, my + 1, STROKE))
    head.append('<path d="M %g %g q 6 8 12 0 q 6 8 12 0" fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round"/>'
                % (cx - 12, my + 3, OUTLINE))
    for s in (-1, 1):  # whiskers
        for i, dy in enumerate((-4, 3, 10)):
            x1 = cx + s * 26
            head.append('<path d="M %g %g L %g %g" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
                        % (x1, my + dy * 0.5, x1 + s * 22, my + dy * 1.4 - 3, OUTLINE))
        head.append('<circle cx="%g" cy="%g" r="7" fill="#FF7A7A" opacity="0.4"/>' % (cx + s * rx * 0.62, cy + ry * 0.22))
    ex, ey, gap, r = cx, cy - ry * 0.12, rx * 0.36, min(rx, ry) * 0.23
    open_eyes = eyes(ex, ey, gap, r)
    # The eyelids cover the open eyes with fur and draw the closed eyes' lash line.
    closed = "".join('<circle cx="%g" cy="%g" r="%g" fill="%s" %s/>'
                     '<path d="M %g %g q %g %g %g 0" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                     % (x, ey, r + 1, c["fur"], STROKE, x - r, ey + 2, r, r * 0.8, 2 * r, OUTLINE) for x in (ex - gap, ex + gap))
    if c.get("lashes"):
        lash = "".join('<path d="M %g %g l %g -7" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
                       % (x + s * r * 0.7, ey - r * 0.7, s * 5, OUTLINE) for x in (ex - gap, ex + gap) for s in (-1, 1))
        open_eyes += lash
        closed += lash
    pivot = (0.5, 4 / ph)
    return {"Ears": svg(W, H, pivot, "\n".join(ears)), "Head": svg(W, H, pivot, "\n".join(head)),
            "Eyes": svg(W, H, pivot, open_eyes), "EyeLids": svg(W, H, pivot, closed)}


def hat_svg(c):
    """What the cat wears on its head; the pivot sits on the top of the head."""
    kind, col = c["hat"], c.get("hatColor", "#FFFFFF")
    if kind == "chef":  # a tall puffed cook's hat with a band
        W, H = 0.74, 0.74
        pw, ph = W * PX, H * PX
        band_y = ph - 26
        body = ('<path d="M 16 %g L 16 34 Q 4 26 10 14 Q 18 2 30 10 Q 37 -2 50 6 Q 62 2 66 14 Q 74 24 64 34 L 58 %g Z" '
                'fill="white" %s/>' % (band_y, band_y, STROKE))
        body = body.replace("58 %g" % band_y, "%g %g" % (pw - 16, band_y))
        body += '<rect x="14" y="%g" width="%g" height="22" rx="6" fill="white" %s/>' % (band_y, pw - 28, STROKE)
        body += '<path d="M 30 %g L 30 30 M 44 %g L 44 26" stroke="#D8D8E0" stroke-width="3" stroke-linecap="round"/>' % (band_y - 4, band_y - 4)
        return svg(W, H, (0.5, 6 / ph), body)
    if kind == "cap":  # a small paper cap
        W, H = 0.62, 0.26
        pw, ph = W * PX, H * PX
        body = ('<path d="M 6 %g L 14 6 L %g 6 L %g %g Z" fill="%s" %s/>' % (ph - 4, pw - 14, pw - 6, ph - 4, col, STROKE) +
                '<path d="M 12 %g L %g %g" stroke="%s" stroke-width="5"/>' % (ph - 9, pw - 12, ph - 9, c["trim"]))
        return svg(W, H, (0.5, 8 / ph), body)
    if kind == "bow":  # a big bow above one ear
        W, H = 0.56, 0.36
        pw, ph = W * PX, H * PX
        cx, cy = pw / 2, ph / 2
        body = ('<path d="M %g %g L 6 6 Q 0 %g 6 %g Z" fill="%s" %s/>' % (cx, cy, cy, ph - 6, col, STROKE) +
                '<path d="M %g %g L %g 6 Q %g %g %g %g Z" fill="%s" %s/>' % (cx, cy, pw - 6, pw, cy, pw - 6, ph - 6, col, STROKE) +
                '<circle cx="%g" cy="%g" r="9" fill="%s" %s/>' % (cx, cy, c["trim"], STROKE))
        return svg(W, H, (0.5, 0.15), body)
    if kind == "visor":  # a shop cap with its peak
        W, H = 0.86, 0.34
        pw, ph = W * PX, H * PX
        body = ('<path d="M 14 %g Q 14 4 %g 4 Q %g 4 %g %g Z" fill="%s" %s/>' % (ph - 6, pw / 2, pw - 14, pw - 14, ph - 6, col, STROKE) +
                '<path d="M %g %g Q %g %g %g %g L %g %g Z" fill="%s" %s/>'
                % (pw - 30, ph - 10, pw, ph - 12, pw - 4, ph - 4, pw - 34, ph - 4, col, STROKE) +
                '<circle cx="%g" cy="%g" r="7" fill="%s" %s/>' % (pw / 2, ph / 2, c["trim"], STROKE))
        return svg(W, H, (0.5, 8 / ph), body)
    # headphones: a band over the head and a cup over each ear, at the height of the eyes
    W, H = 1.08, 0.66
    pw, ph = W * PX, H * PX
    body = ('<path d="M 14 %g Q 14 6 %g 6 Q %g 6 %g %g" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
            % (ph - 30, pw / 2, pw - 14, pw - 14, ph - 30, OUTLINE) +
            '<path d="M 14 %g Q 14 6 %g 6 Q %g 6 %g %g" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
            % (ph - 30, pw / 2, pw - 14, pw - 14, ph - 30, col))
    for x in (14, pw - 14):
        body += '<rect x="%g" y="%g" width="24" height="36" rx="10" fill="%s" %s/>' % (x - 12, ph - 40, col, STROKE)
        body += '<circle cx="%g" cy="%g" r="5" fill="%s"/>' % (x, ph - 22, c["trim"])
    # the pivot (the top of the head) lies well inside the canvas: the cups hang beside the head
    return svg(W, H, (0.5, 0.62), body)


def body_svg(c):
    w, h = BODY
    W, H = w + 0.06, h + 0.06
    pw, ph = W * PX, H * PX
    return svg(W, H, (0.5, 0.05), '<path d="M 8 %g Q 4 %g %g 6 Q %g %g %g %g Z" fill="%s" %s/>'
               % (ph - 4, ph * 0.35, pw / 2, pw - 4, ph * 0.35, pw - 8, ph - 4, c["fur"], STROKE))


def tummy_svg(c):
    W, H = BODY[0] * 0.56, BODY[1] * 0.58
    pw, ph = W * PX, H * PX
    return svg(W, H, (0.5, 0.5), '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (pw / 2, ph / 2, pw / 2 - 2, ph / 2 - 2, c["belly"]))


def outfit_svg(c):
    """Apron, vest, scarf or shirt over the body: the body's canvas and pivot."""
    w, h = BODY
    W, H = w + 0.06, h + 0.06
    pw, ph = W * PX, H * PX
    col, trim, kind = c["outfitColor"], c["trim"], c["outfit"]
    if kind == "apron":
        body = ('<path d="M %g %g L %g %g L %g %g Q %g %g %g %g L %g %g Z" fill="%s" %s/>'
                % (pw * 0.28, ph * 0.30, pw * 0.72, ph * 0.30, pw * 0.80, ph - 10, pw / 2, ph + 2, pw * 0.20, ph - 10,
                   pw * 0.28, ph * 0.30, col, STROKE) +
                '<rect x="%g" y="%g" width="%g" height="14" rx="4" fill="%s" %s/>' % (pw * 0.38, ph * 0.56, pw * 0.24, trim, STROKE) +
                '<path d="M %g %g L %g 10 M %g %g L %g 10" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
                % (pw * 0.30, ph * 0.30, pw * 0.22, pw * 0.70, ph * 0.30, pw * 0.78, col))
    elif kind == "vest":
        body = ('<path d="M 10 %g Q 8 %g %g 12 L %g %g L %g 12 Q %g %g %g %g Z" fill="%s" %s/>'
                % (ph - 6, ph * 0.4, pw * 0.30, pw / 2, ph * 0.55, pw * 0.70, pw - 8, ph * 0.4, pw - 10, ph - 6, col, STROKE) +
                '<rect x="%g" y="%g" width="16" height="12" rx="3" fill="%s" %s/>' % (pw * 0.18, ph * 0.45, trim, STROKE))
    elif kind == "scarf":
        body = ('<path d="M %g 6 Q %g 24 %g 6 L %g 22 Q %g 40 %g 22 Z" fill="%s" %s/>'
                % (pw * 0.18, pw / 2, pw * 0.82, pw * 0.82, pw / 2, pw * 0.18, col, STROKE) +
                '<path d="M %g 26 L %g %g L %g %g Z" fill="%s" %s/>' % (pw * 0.62, pw * 0.56, ph * 0.62, pw * 0.74, ph * 0.58, col, STROKE) +
                "".join('<circle cx="%g" cy="%g" r="3.5" fill="%s"/>' % (pw * 0.30 + i * 9, 16 + (i % 2) * 3, trim) for i in range(4)))
    else:  # tee with a star
        body = ('<path d="M 8 %g Q 4 %g %g 14 Q %g 26 %g 14 Q %g %g %g %g Z" fill="%s" %s/>'
                % (ph - 4, ph * 0.4, pw * 0.30, pw / 2, pw * 0.70, pw - 4, ph * 0.4, pw - 8, ph - 4, col, STROKE))
        pts = " ".join("%g,%g" % (pw / 2 + r * math.sin(a), ph * 0.55 - r * math.cos(a))
                       for i in range(10) for a, r in [(math.pi * i / 5, 13 if i % 2 == 0 else 6)])
        body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (pts, trim, OUTLINE)
    return svg(W, H, (0.5, 0.05), body)


def arm_svg(c):
    W, H = ARM_W + 0.06, ARM + 0.06
    pw, ph = W * PX, H * PX
    return svg(W, H, (0.5, 1 - 0.08 / H), '<rect x="4" y="4" width="%g" height="%g" rx="%g" fill="%s" %s/>'
               % (pw - 8, ph - 8, (pw - 8) / 2, c["fur"], STROKE))


def hand_svg(c):
    W = H = 0.24
    p = W * PX
    return svg(W, H, (0.5, 0.5), '<circle cx="%g" cy="%g" r="%g" fill="%s" %s/>' % (p / 2, p / 2, p / 2 - 4, c["belly"], STROKE))


def leg_svg(c):
    W, H = 0.24, LEG + 0.08
    pw, ph = W * PX, H * PX
    return svg(W, H, (0.5, 1.0), '<rect x="4" y="2" width="%g" height="%g" rx="%g" fill="%s" %s/>'
               % (pw - 8, ph - 4, (pw - 8) / 2, c["fur"], STROKE))


def feet_svg(c):
    W, H = 0.32, 0.15
    pw, ph = W * PX, H * PX
    body = '<rect x="4" y="4" width="%g" height="%g" rx="%g" fill="%s" %s/>' % (pw - 8, ph - 8, (ph - 8) / 2, c["belly"], STROKE)
    body += "".join('<path d="M %g %g l 0 -4" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % (pw / 2 + dx, ph - 5, OUTLINE)
                    for dx in (-5, 5))
    return svg(W, H, (0.5, 0.0), body)


def tail_svg(c):
    """A tail curling up behind the body; the pivot at its root, bottom left."""
    W, H = 0.56, 0.78
    pw, ph = W * PX, H * PX
    d = "M 10 %g Q %g %g %g %g Q %g %g %g 14" % (ph - 10, pw * 0.75, ph - 6, pw * 0.62, ph * 0.50, pw * 0.40, ph * 0.22, pw * 0.72, )
    body = '<path d="%s" fill="none" stroke="%s" stroke-width="24" stroke-linecap="round"/>' % (d, OUTLINE)
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round"/>' % (d, c["fur"])
    body += '<circle cx="%g" cy="14" r="8" fill="%s"/>' % (pw * 0.72, c["dark"])
    return svg(W, H, (10 / pw, 10 / ph), body)


# ---- The rig -------------------------------------------------------------------------------------

def template(name, c):
    L = lambda p: "%s_%s_Default" % (name, p)
    bw, bh = BODY
    hipY = LEG + 0.04
    bodyY = hipY - 0.08
    shoulderY = bh * 0.80
    armX = bw / 2 - ARM_W * 0.2
    headY = bh * 0.12
    legs = [part("Leg" + s, "cat_leg", L("Leg"), (g * 0.13, hipY), ORDER["Leg"],
                 [part("Feet" + s, "cat_feet", L("Feet"), (g * 0.03, -LEG - 0.04), ORDER["Feet"])])
            for s, g in (("Left", -1), ("Right", 1))]
    arms = [part("Arm" + s, "cat_arm", L("Arm"), (g * armX, 0), ORDER["Arm"],
                 [part("Hand" + s, "cat_hand", L("Hand"), (0, -ARM + 0.04), ORDER["Hand"])])
            for s, g in (("Left", -1), ("Right", 1))]
    # The hat sits on the head's top; a bow sits to one side, over an ear.
    hatPos = (0.2, HEAD[1] - 0.02) if c["hat"] == "bow" else (0, HEAD[1] - 0.06)
    head = part("Head", pos=(0, headY), children=[
        part("Ears", "cat_ears", L("Ears"), order=ORDER["Ears"]),
        part("HeadShape", "cat_head", L("Head"), order=ORDER["Head"]),
        part("Eyes", "cat_eyes", L("Eyes"), order=ORDER["Eyes"]),
        part("EyeLids", "cat_eyes", "%s_EyeLids_Default" % name, order=ORDER["EyeLids"]),
        part("Hat", "cat_hat", L("Hat"), hatPos, ORDER["Hat"]),
    ])
    # The eyelids show only while the cat blinks.
    for comp in head["children"][3]["components"]:
        if comp["type"] == "SpriteRenderer":
            comp.update({"id": "eyeLids", "enabled": False})
    root = part("Root", children=[
        part("Tail", "cat_tail", L("Tail"), (0.14, hipY + 0.06), ORDER["Tail"]),
        *legs,
        part("Body", "cat_body", L("Body"), (0, bodyY), ORDER["Body"], [
            part("Tummy", "cat_tummy", L("Tummy"), (0, bh * 0.40), ORDER["Tummy"]),
            part("Outfit", "cat_outfit", L("Outfit"), (0, 0), ORDER["Outfit"]),
            part("Shoulders", pos=(0, shoulderY), children=arms + [head]),
        ]),
    ])
    root["components"] = [{"type": "SortingGroup", "sortingLayerName": SORTING["layer"], "sortingOrder": SORTING["order"]}]
    states = [{"name": s, "clip": "cats/" + s} for s in STATES]
    # A cat's own work clips play once and go back to the idle.
    states += [{"name": s, "clip": "cats/" + s, "next": "Idle", "nextFade": 0.1} for s in c.get("states", [])]
    # A dancing cat's dances loop; where a dance is stopped ("Default") it ends the dance and rests.
    states += [{"name": s, "clip": "cats/" + s} for s in c.get("dances", [])]
    states += [{"name": s, "clip": "cats/" + clip, "next": "Idle", "nextFade": 0.15} for s, clip in c.get("ends", {}).items()]
    return {
        "name": name,
        "components": [{"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states": states}]},
                       {"type": "Blink", "eyeLid": {"ref": "eyeLids"}, "openTimeRange": BLINK_OPEN,
                        "closedTimeRange": BLINK_CLOSED}],
        "children": [
            root,
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [0.95, 1, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow",
                             "sortingLayerName": SORTING["layer"], "sortingOrder": SORTING["order"] - 1}]},
        ],
    }


# ---- Clips ---------------------------------------------------------------------------------------

P = {"root": "Root", "body": "Root/Body", "head": "Root/Body/Shoulders/Head", "tail": "Root/Tail",
     "armL": "Root/Body/Shoulders/ArmLeft", "armR": "Root/Body/Shoulders/ArmRight",
     "ears": "Root/Body/Shoulders/Head/Ears", "legL": "Root/LegLeft", "legR": "Root/LegRight"}
# Every clip keys these channels (the animator keeps whatever a clip leaves): (key, property, rest).
CHANNELS = [("root", "position", [0, 0]), ("body", "scale", [1, 1]), ("body", "rotation", 0),
            ("head", "rotation", 0), ("tail", "rotation", 0), ("armL", "rotation", 0), ("armR", "rotation", 0),
            ("ears", "scale", [1, 1])]
STATES = ["Idle"]  # every cat's; a cat's own work clips are named in CATS (states)


def clip(name, length, loop, tracks, channels=None):
    out = []
    for key, prop, rest in channels or CHANNELS:
        keys = tracks.get((key, prop), [(0, rest)])
        rnd = lambda v: [round(x, 4) for x in v] if isinstance(v, list) else (v if isinstance(v, bool) else round(v, 3))
        track = {"path": P[key], "property": prop, "keys": [{"time": round(t, 4), "value": rnd(v)} for t, v in keys]}
        out.append(track)
    write(os.path.join(ROOT, "animations", "cats", name + ".json"),
          json.dumps({"length": length, "loop": loop, "tracks": out}, indent=1) + "\n")


def clips():
    # Idle: slow breathing (the body swells a little and the head rides on it), the tail swaying,
    # the head tilting and one ear twitch per pass (the cat's Blink shuts its eyes now and then).
    T = 4.0
    breath = [(t, [1 + (y - 1) * -0.5, y]) for t, y in wave(T / 2, 0.025, 1.0, phase=-1.5708)]
    breath += [(T / 2 + t, v) for t, v in breath[1:]]
    clip("Idle", T, True, {
        ("body", "scale"): breath,
        ("tail", "rotation"): wave(T, 12, n=8),
        ("head", "rotation"): wave(T, 3, phase=1.0, n=8),
        ("armL", "rotation"): wave(T / 2, 2) + [(T / 2 + t, v) for t, v in wave(T / 2, 2)[1:]],
        ("armR", "rotation"): wave(T / 2, -2) + [(T / 2 + t, v) for t, v in wave(T / 2, -2)[1:]],
        ("ears", "scale"): [(0, [1, 1]), (1.3, [1, 1]), (1.38, [1.04, 0.88]), (1.46, [1, 1]), (T, [1, 1])],
    })


def work_clips():
    # The café cat. Eat: it bends to its paws three times, munching (the head nods, the body
    # squashes a little, both paws come up to the mouth).
    T = 1.5
    nods = [(0, 0)] + [(t, v) for i in range(3) for t, v in ((0.15 + i * 0.45, -8), (0.38 + i * 0.45, 2))] + [(T, 0)]
    clip("Eat", T, False, {
        ("head", "rotation"): nods,
        ("body", "scale"): [(0, [1, 1])] + [(t, v) for i in range(3) for t, v in
                                             ((0.15 + i * 0.45, [1.03, 0.96]), (0.38 + i * 0.45, [1, 1]))] + [(T, [1, 1])],
        ("armL", "rotation"): [(0, 0), (0.15, -150), (1.3, -150), (T, 0)],
        ("armR", "rotation"): [(0, 0), (0.15, 150), (1.3, 150), (T, 0)],
        ("ears", "scale"): [(0, [1, 1]), (0.6, [1.03, 0.92]), (0.8, [1, 1]), (T, [1, 1])],
    })
    # Wave: a paw goes up and waves at the guests; the tail wags along.
    T = 1.6
    clip("Wave", T, False, {
        ("armR", "rotation"): [(0, 0), (0.25, 150), (0.45, 125), (0.65, 160), (0.85, 125), (1.05, 160), (1.35, 150), (T, 0)],
        ("head", "rotation"): [(0, 0), (0.3, -6), (1.3, -6), (T, 0)],
        ("tail", "rotation"): wave(T, 18, n=8),
    })
    # The shop cat at the checkout, its clips written to read well at up to three times speed.
    # Blip (1.2 s, the scan, which completes after 1 s): the right paw reaches for the good on the
    # belt, sweeps it across the scanner in front of the cat (the beep comes a quarter in) and comes
    # back; the head follows it. The clip outlasts the scan a little, so the pause before typing
    # is its rest.
    clip("Blip", 1.2, False, {
        ("armR", "rotation"): [(0, 0), (0.18, 38), (0.3, 30), (0.55, -34), (0.85, -30), (1.2, 0)],
        ("head", "rotation"): [(0, 0), (0.2, -7), (0.55, 6), (0.9, 4), (1.2, 0)],
        ("body", "rotation"): [(0, 0), (0.2, -3), (0.55, 3), (1.2, 0)],
        ("ears", "scale"): [(0, [1, 1]), (0.25, [1.06, 0.9]), (0.35, [1, 1]), (1.2, [1, 1])],
        ("tail", "rotation"): [(0, 0), (0.6, 10), (1.2, 0)],
    })
    # Type (0.6 s, into the till on the cat's left): the left paw taps three keys, the head turns to
    # the till and nods with each tap.
    taps = [(0, 0), (0.1, -44), (0.18, -34), (0.28, -46), (0.36, -34), (0.46, -44), (0.6, 0)]
    clip("Type", 0.6, False, {
        ("armL", "rotation"): taps,
        ("head", "rotation"): [(0, 0), (0.1, 8), (0.18, 5), (0.28, 8), (0.36, 5), (0.46, 8), (0.6, 0)],
        ("body", "rotation"): [(0, 0), (0.15, 2), (0.45, 2), (0.6, 0)],
        ("root", "position"): [(0, [0, 0]), (0.1, [0, -0.02]), (0.18, [0, 0]), (0.28, [0, -0.02]), (0.36, [0, 0]),
                               (0.46, [0, -0.02]), (0.6, [0, 0])],
    })


def fashion_clips():
    # The fashion cat admires the outfits it sees put on, once through, then back to its idle.
    # Admire (1.4 s): both paws come together under the chin, the head tilts from side to side
    # with the ears perked, the body gives two little delighted bounces and the tail swishes.
    clip("Admire", 1.4, False, {
        ("armL", "rotation"): [(0, 0), (0.2, -70), (1.1, -70), (1.4, 0)],
        ("armR", "rotation"): [(0, 0), (0.2, 70), (1.1, 70), (1.4, 0)],
        ("head", "rotation"): [(0, 0), (0.3, 10), (0.6, -8), (0.9, 10), (1.2, 0), (1.4, 0)],
        ("ears", "scale"): [(0, [1, 1]), (0.2, [1.05, 1.18]), (1.1, [1.05, 1.18]), (1.4, [1, 1])],
        ("root", "position"): [(0, [0, 0]), (0.35, [0, 0.08]), (0.5, [0, 0]), (0.75, [0, 0.08]), (0.9, [0, 0]), (1.4, [0, 0])],
        ("body", "scale"): [(0, [1, 1]), (0.45, [1.04, 0.96]), (0.55, [1, 1]), (0.85, [1.04, 0.96]), (0.95, [1, 1]), (1.4, [1, 1])],
        ("tail", "rotation"): [(0, 0), (0.4, 20), (0.8, -10), (1.2, 15), (1.4, 0)],
    })


# The studio cat's clips also move its legs; they key them all, and so does the end of a dance.
STUDIO_CHANNELS = CHANNELS + [("legL", "rotation", 0), ("legR", "rotation", 0)]


def studio_clips():
    """The studio cat's dances (every one a whole number of beats at the theme's 120 beats a minute,
    so it keeps time with the music at any speed), the end of a dance and its three reactions."""
    B = 0.5  # one beat
    bounce = lambda n, h: [(i * B / 2, [0, h if i % 2 else 0]) for i in range(2 * n + 1)]
    sc = lambda ks: [(t, [1 + (y - 1) * -0.5, y]) for t, y in ks]
    dance = lambda name, beats, tracks: clip(name, beats * B, True, tracks, STUDIO_CHANNELS)
    # Dance_1: the bounce: up on every off-beat, paws up and down, the tail wagging.
    dance("Dance_1", 2, {("root", "position"): bounce(2, 0.1),
                         ("armL", "rotation"): [(0, -150), (B, -120), (2 * B, -150)],
                         ("armR", "rotation"): [(0, 150), (B, 120), (2 * B, 150)],
                         ("tail", "rotation"): wave(2 * B, 18), ("head", "rotation"): wave(2 * B, 6)})
    # Dance_2: the sway: hips and body rock from side to side, the head nodding on the beat.
    dance("Dance_2", 4, {("body", "rotation"): wave(4 * B, 10), ("head", "rotation"): wave(B, 6, n=4) +
                         [(B + t, v) for t, v in wave(B, 6)[1:]] + [(2 * B + t, v) for t, v in wave(B, 6)[1:]] +
                         [(3 * B + t, v) for t, v in wave(B, 6)[1:]],
                         ("armL", "rotation"): wave(4 * B, 40, -70), ("armR", "rotation"): wave(4 * B, 40, 70),
                         ("legL", "rotation"): wave(4 * B, 10), ("legR", "rotation"): wave(4 * B, 10),
                         ("tail", "rotation"): wave(4 * B, 20)})
    # Dance_3: the point: one paw points up to the sky, then the other, with a little hop each.
    dance("Dance_3", 4, {("armL", "rotation"): [(0, -170), (B, -170), (2 * B, -20), (4 * B, -170)],
                         ("armR", "rotation"): [(0, 20), (2 * B, 20), (3 * B, 170), (4 * B, 20)],
                         ("root", "position"): bounce(4, 0.06), ("body", "rotation"): [(0, -6), (2 * B, 6), (4 * B, -6)],
                         ("head", "rotation"): [(0, -8), (2 * B, 8), (4 * B, -8)],
                         ("ears", "scale"): sc([(0, 1), (B / 2, 0.9), (B, 1), (3 * B / 2, 0.9), (2 * B, 1),
                                               (5 * B / 2, 0.9), (3 * B, 1), (7 * B / 2, 0.9), (4 * B, 1)])})
    # Dance_4: the step: a leg kicks out on each beat, the body squashes as it lands.
    dance("Dance_4", 2, {("legL", "rotation"): [(0, 0), (B / 2, -35), (B, 0), (2 * B, 0)],
                         ("legR", "rotation"): [(0, 0), (B, 0), (3 * B / 2, 35), (2 * B, 0)],
                         ("body", "scale"): sc([(0, 0.94), (B / 4, 1.02), (B, 0.94), (5 * B / 4, 1.02), (2 * B, 0.94)]),
                         ("armL", "rotation"): [(0, -40), (B, -100), (2 * B, -40)],
                         ("armR", "rotation"): [(0, 100), (B, 40), (2 * B, 100)],
                         ("tail", "rotation"): wave(2 * B, -15)})
    # The end of a dance: straight back to the rest pose and a little bow.
    clip("DanceEnd", 0.7, False, {("body", "rotation"): [(0, 0), (0.25, 12), (0.5, 12), (0.7, 0)],
                                  ("head", "rotation"): [(0, 0), (0.25, 10), (0.5, 10), (0.7, 0)],
                                  ("armR", "rotation"): [(0, 0), (0.25, 60), (0.5, 60), (0.7, 0)]}, STUDIO_CHANNELS)
    # React_1: a happy jump with both paws thrown up.
    clip("React_1", 0.9, False, {("root", "position"): [(0, [0, 0]), (0.12, [0, -0.04]), (0.3, [0, 0.3]), (0.5, [0, 0]),
                                                        (0.56, [0, -0.03]), (0.65, [0, 0]), (0.9, [0, 0])],
                                 ("armL", "rotation"): [(0, 0), (0.3, -165), (0.65, -165), (0.9, 0)],
                                 ("armR", "rotation"): [(0, 0), (0.3, 165), (0.65, 165), (0.9, 0)],
                                 ("legL", "rotation"): [(0, 0), (0.3, -20), (0.5, 0)], ("legR", "rotation"): [(0, 0), (0.3, 20), (0.5, 0)],
                                 ("ears", "scale"): [(0, [1, 1]), (0.3, [1.05, 1.15]), (0.6, [1, 1])]}, STUDIO_CHANNELS)
    # React_2: scratches a record in the air with one paw, then a "ta-da" with both.
    clip("React_2", 1.2, False, {("armR", "rotation"): [(0, 0), (0.1, 70), (0.2, 40), (0.3, 70), (0.4, 40), (0.6, 120),
                                                        (1.0, 120), (1.2, 0)],
                                 ("armL", "rotation"): [(0, 0), (0.5, 0), (0.6, -120), (1.0, -120), (1.2, 0)],
                                 ("head", "rotation"): [(0, 0), (0.1, -8), (0.2, -4), (0.3, -8), (0.4, -4), (0.6, 0), (1.2, 0)],
                                 ("body", "scale"): [(0, [1, 1]), (0.6, [1, 1]), (0.7, [0.97, 1.05]), (1.0, [1, 1])]},
         STUDIO_CHANNELS)
    # React_3: a slow, pleased wiggle, the tail swishing.
    clip("React_3", 1.2, False, {("body", "rotation"): [(0, 0), (0.3, 8), (0.6, -8), (0.9, 8), (1.2, 0)],
                                 ("head", "rotation"): [(0, 0), (0.3, -10), (0.6, 10), (0.9, -10), (1.2, 0)],
                                 ("tail", "rotation"): [(0, 0), (0.3, 30), (0.6, -20), (0.9, 30), (1.2, 0)],
                                 ("ears", "scale"): [(0, [1, 1]), (0.3, [1.04, 0.9]), (0.45, [1, 1]), (0.9, [1.04, 0.9]),
                                                     (1.05, [1, 1]), (1.2, [1, 1])]}, STUDIO_CHANNELS)


def main():
    for name, c in CATS.items():
        head = head_svg(c)
        sprite("cat_head", name + "_Head_Default", head["Head"])
        sprite("cat_ears", name + "_Ears_Default", head["Ears"])
        sprite("cat_eyes", name + "_Eyes_Default", head["Eyes"])
        sprite("cat_eyes", name + "_EyeLids_Default", head["EyeLids"])
        sprite("cat_hat", name + "_Hat_Default", hat_svg(c))
        sprite("cat_body", name + "_Body_Default", body_svg(c))
        sprite("cat_tummy", name + "_Tummy_Default", tummy_svg(c))
        sprite("cat_outfit", name + "_Outfit_Default", outfit_svg(c))
        sprite("cat_arm", name + "_Arm_Default", arm_svg(c))
        sprite("cat_hand", name + "_Hand_Default", hand_svg(c))
        sprite("cat_leg", name + "_Leg_Default", leg_svg(c))
        sprite("cat_feet", name + "_Feet_Default", feet_svg(c))
        sprite("cat_tail", name + "_Tail_Default", tail_svg(c))
        header = "// %s, a venue's cat. Written by tools/make_cats.py.\n" % name
        t = template(name, c)
        if name == "RestaurantCat":
            cook_template(t)
        write(os.path.join(ROOT, "templates", "cats", name + ".json"), header + json.dumps(t, indent=2) + "\n")
    clips()
    work_clips()
    fashion_clips()
    cook_art()
    cook_clips()
    studio_clips()


# ---- The restaurant's cook -----------------------------------------------------------------------
# The cook stirs the soup pot on its left with a long ladle, says yum, serves soup into a bowl on
# its right and disappears in black smoke when the pot smokes. Its extra states play clips of
# their own (content/animations/cats/cook/) whose events call the restaurant's cook behaviour
# (CatRestaurant, added to the cook where the restaurant stands it up).

COOK_STATES = ["Stir1", "Stir2", "Stir3", "Stir4", "Yum", "Serve"]


def find_part(node, name):
    if node.get("name") == name:
        return node
    for ch in node.get("children", []):
        found = find_part(ch, name)
        if found:
            return found
    return None


def cook_template(t):
    """The ladle in the left hand, the smoke cloud over the head and the extra states."""
    hand = find_part(t, "HandLeft")
    hand.setdefault("children", []).append(
        {"name": "Ladle", "transform": {"position": [0, 0.02, 0]},
         "components": [{"type": "SpriteRenderer", "sprite": "cat_tool/Ladle", "sortingLayerName": "Characters",
                         "sortingOrder": ORDER["Arm"] - 1}]})
    t["children"].append(
        {"name": "Smoke", "active": False, "transform": {"position": [0, 1.35, 0]},
         "components": [{"type": "SpriteRenderer", "id": "smokeRenderer", "sprite": "cat_fx/Smoke",
                         "sortingLayerName": SORTING["layer"], "sortingOrder": SORTING["order"] + 1, "color": [1, 1, 1, 0]},
                        {"type": "SpriteAlphaTransition", "renderer": {"ref": "smokeRenderer"}, "easeType": "OutQuad"}]})
    states = t["components"][0]["layers"][0]["states"]
    states += [{"name": s, "clip": "cats/cook/" + s, "next": "Idle", "nextFade": 0.15} for s in COOK_STATES]


def cook_art():
    # a long ladle hanging from the paw: the handle and the cup at its far end
    W, H = 0.2, 0.7
    pw, ph = W * PX, H * PX
    body = ('<path d="M %g 6 L %g %g" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % (pw / 2, pw / 2, ph - 22, OUTLINE) +
            '<path d="M %g 6 L %g %g" stroke="#B8C2CC" stroke-width="5" stroke-linecap="round"/>' % (pw / 2, pw / 2, ph - 22) +
            '<path d="M 4 %g Q %g %g %g %g Z" fill="#8D99AE" %s/>' % (ph - 20, pw / 2, ph + 6, pw - 4, ph - 20, STROKE))
    sprite("cat_tool", "Ladle", svg(W, H, (0.5, 1 - 6 / ph), body))
    # a sooty cloud with two blinking eyes in it
    W, H = 1.3, 1.0
    pw, ph = W * PX, H * PX
    puffs = [(0.3, 0.45, 0.26), (0.55, 0.62, 0.3), (0.8, 0.48, 0.27), (0.5, 0.3, 0.28), (0.75, 0.28, 0.22)]
    body = "".join('<circle cx="%g" cy="%g" r="%g" fill="#2B2D42" %s/>' % (x * pw, (1 - y) * ph, r * PX, STROKE) for x, y, r in puffs)
    body += "".join('<circle cx="%g" cy="%g" r="%g" fill="#2B2D42"/>' % (x * pw, (1 - y) * ph, r * PX - 3) for x, y, r in puffs)
    body += "".join('<circle cx="%g" cy="%g" r="9" fill="white"/>' % (pw * x, ph * 0.55) for x in (0.45, 0.62))
    sprite("cat_fx", "Smoke", svg(W, H, (0.5, 0.4), body))


def cook_clip(name, length, tracks, events):
    out = []
    for key, prop, rest in CHANNELS:
        keys = tracks.get((key, prop), [(0, rest)])
        rnd = lambda v: [round(x, 4) for x in v] if isinstance(v, list) else round(v, 3)
        out.append({"path": P[key], "property": prop, "keys": [{"time": round(t, 4), "value": rnd(v)} for t, v in keys]})
    data = {"length": length, "loop": False, "tracks": out}
    if events:
        data["events"] = [{"time": t, "method": m} for t, m in events]
    write(os.path.join(ROOT, "animations", "cats", "cook", name + ".json"), json.dumps(data, indent=1) + "\n")


def stir(length, turns, reach, swing, lean=0.0, head=0.0):
    """The left arm down in the pot, going round `turns` times."""
    n = max(8, int(turns * 8))
    arm = [(0, 0), (0.2, -reach)]
    for i in range(n + 1):
        t = 0.2 + (length - 0.45) * i / n
        arm.append((t, -reach + swing * math.sin(2 * math.pi * turns * i / n)))
    arm.append((length, 0))
    return arm, [(0, 0), (0.25, lean), (length - 0.25, lean), (length, 0)], [(0, 0), (0.25, head), (length - 0.25, head), (length, 0)]


def cook_clips():
    for name, (length, turns, reach, swing, lean, head) in {
            "Stir1": (2.4, 2, 78, 10, 4, 6), "Stir2": (1.6, 4, 84, 6, 2, -4),
            "Stir3": (2.8, 2, 72, 14, 7, 10), "Stir4": (2.0, 3, 90, 8, 5, 12)}.items():
        arm, body, headRot = stir(length, turns, reach, swing, lean, head)
        cook_clip(name, length, {("armL", "rotation"): arm, ("body", "rotation"): body, ("head", "rotation"): headRot,
                                 ("tail", "rotation"): wave(length, 10, n=8),
                                 ("armR", "rotation"): [(0, 0), (length / 2, 6), (length, 0)]}, [])
    # Yum: a happy hop, the right paw to the tummy, the ears up; the sound on the hop
    cook_clip("Yum", 1.4, {
        ("root", "position"): [(0, [0, 0]), (0.25, [0, 0.12]), (0.45, [0, 0]), (0.65, [0, 0.08]), (0.85, [0, 0]), (1.4, [0, 0])],
        ("armR", "rotation"): [(0, 0), (0.3, 140), (0.6, 120), (0.9, 140), (1.2, 0), (1.4, 0)],
        ("head", "rotation"): [(0, 0), (0.3, -10), (0.6, 10), (0.9, -8), (1.2, 0), (1.4, 0)],
        ("ears", "scale"): [(0, [1, 1]), (0.25, [1.1, 1.2]), (1.1, [1.1, 1.2]), (1.3, [1, 1]), (1.4, [1, 1])],
        ("tail", "rotation"): wave(1.4, 16, n=6),
    }, [(0.25, "PlayAdmireAudio"), (1.35, "OnYumDone")])
    # Serve: the ladle comes out of the pot, swings over to the bowl on the right, pours, and back
    cook_clip("Serve", 2.2, {
        ("armL", "rotation"): [(0, 0), (0.3, -85), (0.55, -70), (0.9, 100), (1.2, 115), (1.45, 100), (1.9, 0), (2.2, 0)],
        ("body", "rotation"): [(0, 0), (0.3, 5), (0.9, -6), (1.45, -6), (1.9, 0), (2.2, 0)],
        ("head", "rotation"): [(0, 0), (0.3, 8), (0.9, -10), (1.45, -10), (1.9, 0), (2.2, 0)],
        ("armR", "rotation"): [(0, 0), (0.9, 20), (1.45, 20), (1.9, 0), (2.2, 0)],
    }, [(1.2, "OnServeFilled"), (2.15, "OnServeDone")])


if __name__ == "__main__":
    main()
