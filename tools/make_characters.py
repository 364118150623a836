#!/usr/bin/env python3
"""Writes the five playable characters' content: body-part sprites (content/sprites/character_*),
templates (content/templates/characters/<Name>.json) and the shared animation clips
(content/animations/characters/<State>.json).

Each template wires the character for eating (a food target, crumbs at the mouth, a yum sound),
holding (a hand target with the hand nodes, holding looks as sprite groups and the arms layer of
the animator), dressing (a clothing target with one resolver per slot on the body part the slot
belongs to) and sitting (the "Sitting" sprite group that seats show).

Every character has the same rig, so one set of clips serves all five: clips turn and scale the
body parts and move only the Root, whose rest place is the origin. Each clip keys every animated
channel (the animator keeps whatever a clip leaves), so switching clips always starts from a
complete pose. Run from the repository root:  python3 tools/make_characters.py
"""
import json
import os

PX = 100  # pixels per world unit
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# ---- The characters ------------------------------------------------------------------------------
# Sizes in world units. leg: leg length; body: torso (w, h); head: (w, h); arm: arm length.
CHARS = {
    "Bird1": dict(main="#FFD23F", dark="#E9A800", belly="#FFF3B0", beak="#FF8C42", leg=0.25, legGap=0.16,
                  body=(0.80, 0.55), head=(0.78, 0.70), arm=0.38, armW=0.20, kind="chick"),
    "Bird2": dict(main="#3A86FF", dark="#1D4ED8", belly="#BFD7FF", beak="#FFB703", leg=0.62, legGap=0.12,
                  body=(0.58, 0.62), head=(0.56, 0.58), arm=0.48, armW=0.18, kind="crest"),
    "Bird3": dict(main="#2DB87D", dark="#147A50", belly="#C7F2DC", beak="#FF5A5F", leg=0.35, legGap=0.20,
                  body=(0.92, 0.68), head=(0.70, 0.62), arm=0.55, armW=0.30, kind="tuft"),
    "Wolf": dict(main="#8D99AE", dark="#4A5568", belly="#E2E8F0", beak="#2D3748", leg=0.55, legGap=0.17,
                 body=(0.70, 0.72), head=(0.72, 0.62), arm=0.55, armW=0.17, kind="wolf"),
    "Pig": dict(main="#FF8FAB", dark="#E05780", belly="#FFD6E0", beak="#FF6F91", leg=0.30, legGap=0.26,
                body=(1.05, 0.72), head=(0.86, 0.70), arm=0.40, armW=0.20, kind="pig"),
}

OUTLINE = "#3B2F2F"
STROKE = 'stroke="%s" stroke-width="4" stroke-linejoin="round"' % OUTLINE


def svg(w, h, pivot, body):
    W, H = int(round(w * PX)), int(round(h * PX))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'data-pivot="%g %g">\n%s\n</svg>\n' % (W, H, W, H, pivot[0], pivot[1], body))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def sprite(category, label, text):
    write(os.path.join(ROOT, "sprites", category, label + ".svg"), text)


def eyes(cx, cy, gap, r):
    out = ""
    for x in (cx - gap, cx + gap):
        out += '<circle cx="%g" cy="%g" r="%g" fill="white" %s/>' % (x, cy, r, STROKE)
        out += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (x + r * 0.15, cy + r * 0.1, r * 0.5, OUTLINE)
        out += '<circle cx="%g" cy="%g" r="%g" fill="white"/>' % (x + r * 0.3, cy - r * 0.2, r * 0.18)
    return out


def head_geometry(c):
    """The head canvas in pixels: (W, H, cx, base, top, cy, rx, ry); base is the head's bottom."""
    w, h = c["head"]
    extra_top = 0.30 if c["kind"] in ("crest", "tuft", "wolf") else 0.12
    W, H = w + 0.2, h + extra_top + 0.05
    ph = H * PX
    base = ph - 4
    top = base - h * PX
    return W, H, W * PX / 2, base, top, (base + top) / 2, w * PX / 2 - 4, h * PX / 2 - 4


def eyelids(cx, cy, gap, r, fill):
    """Closed eyes drawn over open ones: a lid in the head's colour over each eye, and the lash line."""
    out = ""
    for x in (cx - gap, cx + gap):
        out += '<circle cx="%g" cy="%g" r="%g" fill="%s" %s/>' % (x, cy, r + 1, fill, STROKE)
        out += ('<path d="M %g %g q %g %g %g 0" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                % (x - r * 0.8, cy + r * 0.1, r * 0.8, r * 0.7, r * 1.6, OUTLINE))
    return out


def eye_line(c):
    """Local height of the eyes above the head's pivot and the distance between them, in units."""
    W, H, cx, base, top, cy, rx, ry = head_geometry(c)
    return (base - (cy - ry * 0.15)) / PX, 2 * rx * 0.36 / PX


def head_svg(name, c):
    """The head's three layers on one canvas: ears (crest, tuft, ears, curl), shape and eyes."""
    w, h = c["head"]
    kind = c["kind"]
    extra_top = 0.30 if kind in ("crest", "tuft", "wolf") else 0.12
    W, H = w + 0.2, h + extra_top + 0.05
    pw, ph = W * PX, H * PX
    cx = pw / 2
    base = ph - 4  # bottom of the head shape
    top = base - h * PX
    cy = (base + top) / 2
    rx, ry = w * PX / 2 - 4, h * PX / 2 - 4
    parts = []
    if kind == "crest":  # three tall feathers
        for dx, rot in ((-14, -20), (0, 0), (14, 20)):
            parts.append('<ellipse cx="%g" cy="%g" rx="9" ry="24" fill="%s" %s transform="rotate(%d %g %g)"/>'
                         % (cx + dx, top + 2, c["dark"], STROKE, rot, cx + dx, top + 20))
    if kind == "tuft":  # a red tuft
        for dx, rot in ((-10, -30), (0, -5), (10, 20)):
            parts.append('<ellipse cx="%g" cy="%g" rx="8" ry="18" fill="#FF5A5F" %s transform="rotate(%d %g %g)"/>'
                         % (cx + dx, top - 4, STROKE, rot, cx + dx, top + 12))
    if kind == "wolf":  # pointy ears
        for s in (-1, 1):
            x0 = cx + s * rx * 0.55
            parts.append('<path d="M %g %g L %g %g L %g %g Z" fill="%s" %s/>'
                         % (x0 - 18, top + 22, x0 + s * 6, top - 26, x0 + 18, top + 18, c["dark"], STROKE))
            parts.append('<path d="M %g %g L %g %g L %g %g Z" fill="#F4A6B8"/>'
                         % (x0 - 8, top + 18, x0 + s * 4, top - 10, x0 + 8, top + 16))
    if kind == "pig":  # floppy round ears
        for s in (-1, 1):
            parts.append('<ellipse cx="%g" cy="%g" rx="16" ry="13" fill="%s" %s transform="rotate(%d %g %g)"/>'
                         % (cx + s * rx * 0.7, top + 10, c["dark"], STROKE, s * 30, cx + s * rx * 0.7, top + 10))
    if kind == "chick":  # a little curl of down
        parts.append('<path d="M %g %g q 8 -22 20 -8" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
                     % (cx - 6, top + 6, OUTLINE))
    ears = parts
    parts = []
    parts.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s/>' % (cx, cy, rx, ry, c["main"], STROKE))
    my = cy + ry * 0.42
    if kind in ("chick", "crest", "tuft"):  # beak
        parts.append('<path d="M %g %g L %g %g L %g %g Z" fill="%s" %s/>'
                     % (cx - 13, my - 8, cx + 13, my - 8, cx, my + 12, c["beak"], STROKE))
    elif kind == "wolf":  # snout with a nose and a grin
        parts.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s/>' % (cx, my, rx * 0.42, ry * 0.30, c["belly"], STROKE))
        parts.append('<ellipse cx="%g" cy="%g" rx="9" ry="6" fill="%s"/>' % (cx, my - ry * 0.12, OUTLINE))
        parts.append('<path d="M %g %g q 10 10 20 0" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                     % (cx - 10, my + 4, OUTLINE))
    else:  # pig snout
        parts.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s/>' % (cx, my, rx * 0.30, ry * 0.22, c["beak"], STROKE))
        for s in (-1, 1):
            parts.append('<ellipse cx="%g" cy="%g" rx="4" ry="6" fill="%s"/>' % (cx + s * 8, my, OUTLINE))
    # cheeks
    for s in (-1, 1):
        parts.append('<circle cx="%g" cy="%g" r="%g" fill="#FF7A7A" opacity="0.45"/>' % (cx + s * rx * 0.62, cy + ry * 0.25, rx * 0.14))
    pivot = (0.5, 4 / ph)
    return {"Ears": svg(W, H, pivot, "\n".join(ears)), "Head": svg(W, H, pivot, "\n".join(parts)),
            "Eyes": svg(W, H, pivot, eyes(cx, cy - ry * 0.15, rx * 0.36, min(rx, ry) * 0.22)),
            "EyeLids": svg(W, H, pivot, eyelids(cx, cy - ry * 0.15, rx * 0.36, min(rx, ry) * 0.22, c["main"]))}


def body_svg(c):
    w, h = c["body"]
    W, H = w + 0.06, h + 0.06
    pw, ph = W * PX, H * PX
    return svg(W, H, (0.5, 0.05), '<rect x="4" y="4" width="%g" height="%g" rx="%g" fill="%s" %s/>'
               % (pw - 8, ph - 8, min(pw, ph) * 0.42, c["main"], STROKE))


def tummy_svg(c):
    w, h = c["body"]
    W, H = w * 0.62, h * 0.62
    pw, ph = W * PX, H * PX
    return svg(W, H, (0.5, 0.5), '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>'
               % (pw / 2, ph / 2, pw / 2 - 2, ph / 2 - 2, c["belly"]))


def arm_svg(c):
    L, w = c["arm"], c["armW"]
    W, H = w + 0.06, L + 0.06
    pw, ph = W * PX, H * PX
    if c["kind"] in ("chick", "crest", "tuft"):  # a wing: wide at the shoulder, pointed at the tip
        d = "M %g %g Q %g %g %g %g Q %g %g %g %g Z" % (4, 8, 2, ph * 0.6, pw / 2, ph - 4, pw - 2, ph * 0.6, pw - 4, 8)
        body = '<path d="%s" fill="%s" %s/>' % (d, c["dark"], STROKE)
    else:
        body = '<rect x="4" y="4" width="%g" height="%g" rx="%g" fill="%s" %s/>' % (pw - 8, ph - 8, (pw - 8) / 2, c["main"], STROKE)
    return svg(W, H, (0.5, 1 - 0.10 / H if H > 0.2 else 0.8), body)


def arm_hold_svg(c):
    """The arm bent to hold something: the same box and pivot as the arm, so the hand node stays."""
    L, w = c["arm"], c["armW"]
    W, H = w + 0.06, L + 0.06
    pw, ph = W * PX, H * PX
    if c["kind"] in ("chick", "crest", "tuft"):  # the wing folded forward, its tip turned in
        d = "M %g %g Q %g %g %g %g Q %g %g %g %g Z" % (4, 8, 0, ph * 0.5, pw * 0.7, ph - 6, pw - 2, ph * 0.45, pw - 4, 8)
        body = '<path d="%s" fill="%s" %s/>' % (d, c["dark"], STROKE)
    else:  # upper arm and forearm with an elbow
        body = ('<path d="M %g %g L %g %g L %g %g" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
                'stroke-linejoin="round"/>' % (pw / 2, 10, pw * 0.3, ph * 0.55, pw / 2, ph - 10, OUTLINE, pw - 8))
        body += ('<path d="M %g %g L %g %g L %g %g" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
                 'stroke-linejoin="round"/>' % (pw / 2, 10, pw * 0.3, ph * 0.55, pw / 2, ph - 10, c["main"], pw - 16))
    return svg(W, H, (0.5, 1 - 0.10 / H if H > 0.2 else 0.8), body)


def hand_fill(c):
    fill = c["main"] if c["kind"] in ("chick", "crest", "tuft") else c["belly"]
    return c["dark"] if c["kind"] == "pig" else fill


def hand_hold_svg(c, top):
    """A gripping hand: a cupped hand whose fingers curl round the held item; the top-hand look
    also shows the thumb over the grip."""
    r = 0.10 if c["kind"] != "tuft" else 0.12
    W = H = 2 * r + 0.06
    p = W * PX
    R = p / 2 - 4
    body = ('<path d="M %g %g A %g %g 0 1 0 %g %g Z" fill="%s" %s/>'
            % (p / 2 - R, p / 2, R, R, p / 2 + R, p / 2, hand_fill(c), STROKE))
    body += '<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (
        p / 2 - R * 0.5, p / 2 + R * 0.2, p / 2, p / 2 + R * 0.6, p / 2 + R * 0.5, p / 2 + R * 0.2, OUTLINE)
    if top:
        body += '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s/>' % (
            p / 2, p / 2 - R * 0.25, R * 0.45, R * 0.35, hand_fill(c), STROKE)
    return svg(W, H, (0.5, 0.5), body)


def hand_svg(c):
    r = 0.10 if c["kind"] != "tuft" else 0.12
    W = H = 2 * r + 0.06
    p = W * PX
    return svg(W, H, (0.5, 0.5), '<circle cx="%g" cy="%g" r="%g" fill="%s" %s/>' % (p / 2, p / 2, p / 2 - 4, hand_fill(c), STROKE))


def leg_svg(c, sit):
    L = c["leg"] * (0.5 if sit else 1.0) + 0.08
    bird = c["kind"] in ("chick", "crest", "tuft")
    w = 0.07 if bird else (0.22 if c["kind"] == "pig" else 0.18)
    W, H = w + 0.06, L
    pw, ph = W * PX, H * PX
    fill = c["beak"] if bird else c["main"]
    return svg(W, H, (0.5, 1.0), '<rect x="4" y="2" width="%g" height="%g" rx="%g" fill="%s" %s/>'
               % (pw - 8, ph - 4, (pw - 8) / 2, fill, STROKE))


def feet_svg(c, sit):
    bird = c["kind"] in ("chick", "crest", "tuft")
    W, H = (0.30, 0.14) if not sit else (0.24, 0.22)
    pw, ph = W * PX, H * PX
    fill = c["beak"] if bird else (c["dark"] if c["kind"] != "pig" else "#C9184A")
    if sit:  # the sole, seen from the front
        body = '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s/>' % (pw / 2, ph / 2, pw / 2 - 4, ph / 2 - 4, fill, STROKE)
    elif bird:  # three toes
        body = "".join('<path d="M %g %g L %g %g" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
                       % (pw / 2, 6, pw / 2 + dx, ph - 6, fill, ) for dx in (-11, 0, 11))
    else:
        body = '<rect x="4" y="4" width="%g" height="%g" rx="%g" fill="%s" %s/>' % (pw - 8, ph - 8, (ph - 8) / 2, fill, STROKE)
    return svg(W, H, (0.5, 0.0 if not sit else 0.3), body)


def hip_svg(c):
    kind = c["kind"]
    if kind == "wolf":  # a bushy tail that shows beside the body
        W, H = 0.50, 0.60
        body = ('<path d="M 10 56 Q 6 10 44 6 Q 30 30 38 56 Z" fill="%s" %s/>'
                '<path d="M 40 8 Q 28 14 30 22 L 44 6 Z" fill="white"/>') % (c["main"], STROKE)
        return svg(W, H, (0.1, 0.05), body)
    if kind == "pig":  # a curly tail
        W, H = 0.40, 0.30
        body = '<path d="M 6 26 q 14 -4 12 -14 q -2 -8 -8 -4 q -6 6 6 10 q 14 4 20 -12" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % c["dark"]
        return svg(W, H, (0.05, 0.1), body)
    # tail feathers
    W, H = 0.44, 0.30
    body = "".join('<ellipse cx="%g" cy="%g" rx="7" ry="14" fill="%s" %s transform="rotate(%d %g %g)"/>'
                   % (22 + dx, 14, c["dark"], STROKE, dx * 3, 22 + dx, 26) for dx in (-10, 0, 10))
    return svg(W, H, (0.5, 0.1), body)


def shadow_svg():
    return svg(1.0, 0.3, (0.5, 0.5), '<ellipse cx="50" cy="15" rx="48" ry="13" fill="#000000" opacity="0.25"/>')


# ---- The rig -------------------------------------------------------------------------------------

def part(name, category=None, label=None, pos=(0, 0), order=0, children=(), scale=None, extra=(), ignore=False,
         renderer_id=None):
    """One transform of the rig; with a category it is a drawn part (renderer and resolver).
    `ignore` marks a piece that is no body part (CharacterNodeIgnore)."""
    o = {"name": name, "transform": {"position": [round(pos[0], 3), round(pos[1], 3), 0]}}
    if scale is not None:
        o["transform"]["scale"] = [round(scale[0], 3), round(scale[1], 3), 1]
    comps = []
    if category:
        r = {"type": "SpriteRenderer", "sortingLayerName": "Characters", "sortingOrder": order}
        res = {"type": "SpriteResolver", "category": category, "label": label}
        if renderer_id:  # a clothing slot: the switcher leaves its renderer alone, the target sets its resolver
            r["id"] = renderer_id
            res["id"] = "resolver" + name
        comps += [r, res]
    if ignore:
        comps.append({"type": "CharacterNodeIgnore"})
    comps += list(extra)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = list(children)
    return o


# Drawing order within the character's sorting group, back to front.
ORDER = dict(Hip=-1, Leg=0, Feet=1, Body=3, Tummy=4, ClothBody=5, ClothBodyFront=6, Arm=7, Hand=8, ClothNeck=9,
             Ears=10, Head=11, Eyes=12, EyeLids=13, ClothFace=14, Hat=15)

# How long the eyes stay open and closed between blinks, in seconds (drawn at random each time).
BLINK_OPEN, BLINK_CLOSED = [2.5, 6.0], [0.12, 0.2]

# The clothing slots: the slot, the object carrying its resolver and the sprite category of its looks.
# The head slot sits on the Hat node; the others are pieces of their own below their body part.
SLOTS = [("Head", "Hat", "clothing_head"), ("Face", "ClothFace", "clothing_face"),
         ("Neck", "ClothNeck", "clothing_neck"), ("Body", "ClothBody", "clothing_body"),
         ("BodyFront", "ClothBodyFront", "clothing_bodyfront")]

# Looks of the head slot that cover the ears (for the birds: their crest, tuft or curl). The wolf's
# top hat has a variant of its own that leaves room for its ears.
EARS_HIDDEN_BY = {"Wolf": ["Hat_Cap"]}
DEFAULT_EARS_HIDDEN_BY = ["Hat_Cap", "Hat_Top"]

# Widths in units of the looks at scale 1, to fit each slot to the character's body part.
HAT_W, GLASSES_GAP, SCARF_W, SHIRT_W, SHIRT_H, DRESS_W, DRESS_H = 0.8, 0.4, 0.8, 0.8, 0.7, 0.9, 0.8
SHIRT_W_VARIANT = {"Pig": 1.0}  # the pig's shirt variant is drawn wider

# The clip of the yum said after a meal; the source stays silent until the food sounds define it.
YUM_CLIP = "FoodYum"  # content/audio/food.json
# Each character's own admiring sound (content/audio/characters.json).
ADMIRE_CLIP = "Admire%s"
# How a character admires new clothing, drawn as a deck: with a sound and a reaction, with the
# sound alone, with the reaction alone.
ADMIRE_DECK = ["Sound|Animation", "Sound", "Animation"]

HAND_GROUP = {"Left": "HoldLeft", "Right": "HoldRight"}
TOP_HAND, NO_HAND = "Top", "NoHand"


def hold_groups():
    """For each hand: its holding look, the top-hand look (the thumb over the grip) and the look
    without the hand (the item covers it)."""
    groups = []
    for side in ("Left", "Right"):
        arm, hand = "Arm" + side, "Hand" + side
        for postfix, content in (("", {"name": hand, "postfix": "Hold"}),
                                 (TOP_HAND, {"name": hand, "postfix": "HoldTop"}),
                                 (NO_HAND, {"name": hand, "disable": True})):
            groups.append({"identifier": HAND_GROUP[side] + postfix, "priority": 100,
                           "contents": [{"name": arm, "postfix": "Hold"}, content]})
    # A seat hides the legs (the seat is in front of them) and shows the soles of the feet.
    groups.append({"identifier": "Sitting", "priority": 200,
                   "contents": [{"name": "LegLeft", "disable": True}, {"name": "LegRight", "disable": True},
                                {"name": "FeetLeft", "postfix": "Sit"}, {"name": "FeetRight", "postfix": "Sit"}]})
    return groups


def dance_order(name):
    """The eight dances in turn, from the character's own first dance, so that a party does not
    start with everyone doing the same thing."""
    first = {"Bird1": 0, "Bird2": 2, "Bird3": 4, "Wolf": 6, "Pig": 1}.get(name, 0)
    return ["Dance_%d" % (1 + (first + i) % 8) for i in range(8)]


def template(name, c):
    leg, (bw, bh), (hw, hh), arm = c["leg"], c["body"], c["head"], c["arm"]
    L = lambda p: "%s_%s_Default" % (name, p)
    hipY = leg + 0.04
    bodyY = hipY - 0.06
    shoulderY = bh * 0.80
    armX = bw / 2 - c["armW"] * 0.35
    headY = bh * 0.14
    total = bodyY + shoulderY + headY + hh
    eyeY, eyeGap = eye_line(c)
    legs = [part("Leg" + s, "character_leg", L("Leg"), (g * c["legGap"], 0.04), ORDER["Leg"],
                 [part("Feet" + s, "character_feet", L("Feet"), (0, -leg - 0.04), ORDER["Feet"])])
            for s, g in (("Left", -1), ("Right", 1))]
    hands = {}
    arms = []
    for s, g in (("Left", -1), ("Right", 1)):
        hand = part("Hand" + s, "character_hand", L("Hand"), (0, -arm + 0.02), ORDER["Hand"])
        hand["id"] = "hand" + s
        arms.append(part("Arm" + s, "character_arm", L("Arm"), (g * armX, 0), ORDER["Arm"], [hand]))
    hip_x = bw * 0.30 if c["kind"] in ("wolf", "pig") else 0
    # The clothing slots, each fitted to its body part; every slot starts empty ("None").
    slot = lambda obj, cat, pos, scale, extra=(), ignore=True: part(
        obj, cat, "None", pos, ORDER[obj], scale=scale, extra=extra, ignore=ignore, renderer_id="slot" + obj)
    hat_s = hw / HAT_W
    ears_hidden = {"type": "ClothingSettings", "hideEars": True,
                   "filterOnly": EARS_HIDDEN_BY.get(name, DEFAULT_EARS_HIDDEN_BY)}
    hat = slot("Hat", "clothing_head", (0, hh * 0.92), (hat_s, hat_s), [ears_hidden], ignore=False)
    face_s = eyeGap / GLASSES_GAP
    face = slot("ClothFace", "clothing_face", (0, eyeY), (face_s, face_s))
    neck_s = min(bw, hw) * 0.9 / SCARF_W
    neck = slot("ClothNeck", "clothing_neck", (0, headY - 0.08 + 0.04), (neck_s, neck_s))
    shirt = (bw * 0.98 / SHIRT_W_VARIANT.get(name, SHIRT_W), bh * 0.95 / SHIRT_H)
    body_slot = slot("ClothBody", "clothing_body", (0, 0.1 * SHIRT_H * shirt[1] + 0.02), shirt)
    dress = (bw / DRESS_W, bh / DRESS_H)
    front = slot("ClothBodyFront", "clothing_bodyfront", (0, 0.1 * DRESS_H * dress[1] + 0.01), dress)
    head_piece = lambda p: part(p, "character_" + p.lower(), L(p), (0, 0), ORDER[p], ignore=True)
    head = part("Head", pos=(0, headY - 0.08), children=[
        head_piece("Ears"), part("HeadShape", "character_head", L("Head"), (0, 0), ORDER["Head"], ignore=True),
        head_piece("Eyes"), face, hat])
    for o, i in ((head["children"][0], "ears"), (head["children"][1], "headShape"), (head["children"][2], "eyes")):
        o["id"] = i
    # The eyelids ride on the eyes (hidden with them under a hat that covers the head); they show
    # only while the character blinks, and the resolver switcher leaves them alone.
    lids = part("EyeLids", "character_eyes", "%s_EyeLids_Default" % name, (0, 0), ORDER["EyeLids"])
    lids["components"][0].update({"id": "eyeLids", "enabled": False})
    head["children"][2]["children"] = [lids]
    root = part("Root", pos=(0, 0), children=[
        part("Hip", "character_hip", L("Hip"), (hip_x, hipY), ORDER["Hip"], legs),
        part("Body", "character_body", L("Body"), (0, bodyY), ORDER["Body"], [
            part("Tummy", "character_tummy", L("Tummy"), (0, bh * 0.42), ORDER["Tummy"]),
            body_slot, front,
            part("Shoulders", pos=(0, shoulderY), children=arms + [neck, head]),
        ]),
    ])
    root["id"] = "root"
    root["components"] = [{"type": "SortingGroup", "sortingLayerName": "Characters"}]
    mouthY = bodyY + shoulderY + headY - 0.08 + hh * 0.30
    width = max(bw, hw) * 0.9
    states = [{"name": s, "clip": "characters/" + s, **CLIP_NEXT.get(s, {})} for s in STATES]
    hold = {"name": "HoldItem", "blendParameter": "Blend",
            "motions": [{"clip": "characters/HoldLeft", "threshold": 0}, {"clip": "characters/HoldBoth", "threshold": 0.5},
                        {"clip": "characters/HoldRight", "threshold": 1}]}
    character = {
        "name": name, "id": "character", "layer": "Landing",
        "components": [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [round(width, 3), round(total, 3)], "offset": [0, round(total / 2, 3)]},
            {"type": "Animator", "id": "animator", "parameters": [{"name": "Blend", "value": 0}],
             "layers": [{"name": "Base", "default": "Default", "states": states},
                        {"name": "Arms", "states": [hold]}]},
            {"type": "Character", "id": "physics", "nodeRoot": {"ref": "root"}, "visualRoot": {"ref": "root"},
             "mouthCollider": {"ref": "mouth"}, "isLarge": name in ("Wolf", "Pig"),
             "eatParticles": {"ref": "eatParticles"}, "eatPitchRange": [0.95, 1.05],
             "drinkPitchRange": [0.95, 1.05], "drinkSoupPitchRange": [0.95, 1.05], "drinkSoupDelayRange": [0.8, 1.2],
             "yumAudio": {"ref": "yum"}, "yumPitchRange": [0.95, 1.1], "admireDelayRange": [0.3, 0.6],
             "admireQueue": {"data": ADMIRE_DECK}, "admireAudioQueue": {"data": [ADMIRE_CLIP % name]}},
            {"type": "PhysicsDraggable", "useAudio": False, "physicsObject": {"ref": "physics"}},
            # The resolver switcher: holding looks and the sitting look. The clothing slots are
            # never switched (their looks are the clothing target's).
            {"type": "SpriteSwitcher2", "id": "switcher", "groupsArray": hold_groups(),
             "ignoreForDefault": [{"ref": "slot" + obj} for _, obj, _ in SLOTS] + [{"ref": "eyeLids"}]},
            {"type": "Blink", "eyeLid": {"ref": "eyeLids"}, "openTimeRange": BLINK_OPEN, "closedTimeRange": BLINK_CLOSED},
            # Dancing (the studio's party): the eight dances, each character starting at its own.
            {"type": "DanceController", "animations": dance_order(name)},
            # The mouth target: food dropped touching the mouth collider is eaten.
            {"type": "FoodDropTarget"},
            {"type": "ItemHoldableDropTarget", "spriteSwitcher2": {"ref": "switcher"}, "animator": {"ref": "animator"},
             "handNodeLeft": {"ref": "handLeft"}, "handNodeRight": {"ref": "handRight"},
             "leftShowGroup": HAND_GROUP["Left"], "rightShowGroup": HAND_GROUP["Right"],
             "topHandPostfix": TOP_HAND, "noHandPostfix": NO_HAND, "changePriorityOnItem": True, "animatorLayer": 1},
            {"type": "ItemClothingDropTarget",
             "mappings": [{"type": t, "postfix": name, "resolver": {"ref": "resolver" + obj}} for t, obj, _ in SLOTS],
             "head": {"ref": "headShape"}, "eyes": {"ref": "eyes"}, "ears": {"ref": "ears"}},
        ],
        "children": [
            root,
            {"name": "Mouth", "transform": {"position": [0, round(mouthY, 3), 0]},
             "components": [{"type": "CircleCollider2D", "id": "mouth", "isTrigger": True, "radius": 0.16}]},
            # Crumbs: emitted at the mouth while eating, in the food's colour and size.
            {"name": "EatCrumbs", "transform": {"position": [0, round(mouthY, 3), -0.1]},
             "components": [{"type": "ParticleSystem", "id": "eatParticles",
                             "main": {"duration": 0.5, "loop": False, "playOnEnable": False,
                                      "startLifetime": [0.35, 0.6], "startSpeed": [0.8, 1.6],
                                      "startSize": [0.06, 0.1], "gravityModifier": 1},
                             "emission": {"rateOverTime": 0},
                             "shape": {"type": "Circle", "radius": 0.06},
                             "renderer": {"sortingLayer": "Characters", "orderInLayer": 60}}]},
            {"name": "Yum", "components": [dict({"type": "AudioSource", "id": "yum"}, **({"clip": YUM_CLIP} if YUM_CLIP else {}))]},
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [round(width * 1.1, 3), 1, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow",
                             "sortingLayerName": "Characters", "sortingOrder": -100},
                            {"type": "PhysicsShadow", "physicsObject": {"ref": "physics"}}]},
        ],
    }
    container = {
        "name": name + "Container",
        "components": [{"type": "CharacterContainer", "character": {"ref": "character"},
                        "emitSource": {"ref": "puff"}, "particles": {"ref": "puffParticles"}, "emitCount": 12}],
        "children": [
            character,
            {"name": "Puff", "id": "puff", "transform": {"position": [0, round(total / 2, 3), -0.1]},
             "components": [{"type": "ParticleSystem", "id": "puffParticles",
                             "main": {"duration": 0.4, "loop": False, "playOnEnable": False,
                                      "startLifetime": [0.3, 0.5], "startSpeed": [1.5, 2.5],
                                      "startSize": [0.25, 0.45], "gravityModifier": -0.1,
                                      "startColor": {"mode": "RandomFromGradient", "gradient": {"mode": "Fixed",
                                          "colorKeys": [{"color": "#FFFFFF", "time": 0.5}, {"color": c["belly"], "time": 1}]}}},
                             "emission": {"rateOverTime": 0},
                             "shape": {"type": "Circle", "radius": round(width / 2, 3)},
                             "renderer": {"sortingLayer": "Characters", "orderInLayer": 50}}]},
        ],
    }
    return container


# ---- Clips ---------------------------------------------------------------------------------------

P = {
    "root": "Root", "body": "Root/Body", "head": "Root/Body/Shoulders/Head",
    "armL": "Root/Body/Shoulders/ArmLeft", "armR": "Root/Body/Shoulders/ArmRight",
    "legL": "Root/Hip/LegLeft", "legR": "Root/Hip/LegRight", "hip": "Root/Hip",
}
# Every clip keys these channels: (path key, property, rest value).
CHANNELS = [("root", "position", [0, 0]), ("root", "rotation", 0), ("root", "scale", [1, 1]),
            ("body", "rotation", 0), ("head", "rotation", 0), ("head", "scale", [1, 1]),
            ("armL", "rotation", 0), ("armR", "rotation", 0), ("legL", "rotation", 0),
            ("legR", "rotation", 0), ("hip", "rotation", 0)]

STATES = ["Default", "Sit", "SitArms", "Bath", "Bed", "Swing", "Pickup", "Fall", "Land", "Guitar", "Sing",
          "Eat", "GuitarHold", "Wave", "Drink", "JumpStart", "JumpFall", "JumpLand"] + \
         ["Dance_%d" % i for i in range(1, 9)] + \
         ["HeadBob", "HeadBob2", "HeadBob3", "Swag", "SwagWave", "Scare_1", "Scare_2", "Scare_3"]

# One-shot states and where they lead.
CLIP_NEXT = {s: {"next": "Default", "nextFade": 0.1} for s in
             ["Land", "JumpLand", "Wave", "HeadBob", "HeadBob2", "HeadBob3", "Swag", "SwagWave",
              "Scare_1", "Scare_2", "Scare_3"]}
CLIP_NEXT["JumpStart"] = {"next": "JumpFall", "nextFade": 0.05}
# One sip: the drinking routine ends it with the character's resting look (a seat's, for one), and
# the clip itself goes on to Default when nothing else does.
CLIP_NEXT["Drink"] = {"next": "Default", "nextFade": 0.1}


def wave(period, amp, offset=0.0, n=4, phase=0.0):
    """Keys of a smooth back-and-forth: n+1 keys over one period."""
    import math
    return [(period * i / n, offset + amp * math.sin(2 * math.pi * (i / n) + phase)) for i in range(n + 1)]


def clip(name, length, loop, tracks):
    """tracks: {(key, prop): [(time, value), ...]} — the rest of CHANNELS stay at rest."""
    out = []
    for key, prop, rest in CHANNELS:
        keys = tracks.get((key, prop), [(0, rest)])
        out.append({"path": P[key], "property": prop,
                    "keys": [{"time": round(t, 4), "value": (([round(x, 4) for x in v]) if isinstance(v, list) else round(v, 3))}
                             for t, v in keys]})
    write(os.path.join(ROOT, "animations", "characters", name + ".json"),
          json.dumps({"length": length, "loop": loop, "tracks": out}, indent=1) + "\n")


def arms_clip(name, tracks):
    """A clip of the arms layer: it keys only the arms it holds with, so the base layer keeps
    animating everything else (and the other arm)."""
    out = [{"path": P[key], "property": "rotation", "keys": [{"time": 0, "value": value}]} for key, value in tracks]
    write(os.path.join(ROOT, "animations", "characters", name + ".json"),
          json.dumps({"length": 1.0, "loop": True, "tracks": out}, indent=1) + "\n")


# Holding: the arm swings in so that the hand holds the item in front of the body.
HOLD_ANGLE = 40


def sit(extra=None, drop=-0.18):
    t = {("root", "position"): [(0, [0, drop])], ("legL", "rotation"): [(0, -35)], ("legR", "rotation"): [(0, 35)]}
    t.update(extra or {})
    return t


def clips():
    pos = lambda ks: [(t, [0, y]) for t, y in ks]
    sc = lambda ks: [(t, [1 + (y - 1) * -0.6, y]) for t, y in ks]  # squash keeps the volume
    clip("Default", 2.0, True, {("root", "position"): pos(wave(2.0, 0.025, 0.025, phase=-1.5708)),
                                ("armL", "rotation"): wave(2.0, 4), ("armR", "rotation"): wave(2.0, -4)})
    clip("Pickup", 0.8, True, {("armL", "rotation"): wave(0.8, 10, -150), ("armR", "rotation"): wave(0.8, -10, 150),
                               ("legL", "rotation"): wave(0.8, 8), ("legR", "rotation"): wave(0.8, 8, phase=3.14),
                               ("head", "rotation"): wave(0.8, 5)})
    clip("Fall", 0.4, True, {("armL", "rotation"): wave(0.4, 45, -110), ("armR", "rotation"): wave(0.4, 45, 110, phase=3.14),
                             ("legL", "rotation"): wave(0.4, 25), ("legR", "rotation"): wave(0.4, 25, phase=3.14),
                             ("body", "rotation"): wave(0.4, 6)})
    clip("Land", 0.45, False, {("root", "scale"): sc([(0, 1), (0.08, 0.72), (0.2, 1.1), (0.32, 0.96), (0.45, 1)]),
                               ("armL", "rotation"): [(0, -60), (0.1, -20), (0.45, 0)],
                               ("armR", "rotation"): [(0, 60), (0.1, 20), (0.45, 0)]})
    clip("Eat", 0.5, True, {("head", "scale"): sc([(0, 1), (0.125, 0.9), (0.25, 1), (0.375, 0.9), (0.5, 1)]),
                            ("head", "rotation"): wave(0.5, 3), ("armL", "rotation"): [(0, -20)], ("armR", "rotation"): [(0, 20)]})
    clip("Drink", 1.2, False, {("armR", "rotation"): [(0, 120), (0.4, 150), (0.8, 150), (1.2, 120)],
                              ("head", "rotation"): [(0, 0), (0.4, 12), (0.8, 12), (1.2, 0)],
                              ("body", "rotation"): [(0, 0), (0.4, 4), (0.8, 4), (1.2, 0)]})
    clip("Sit", 2.0, True, sit({("armL", "rotation"): wave(2.0, 3, -10), ("armR", "rotation"): wave(2.0, -3, 10)}))
    clip("SitArms", 1.0, True, sit({("armL", "rotation"): wave(1.0, 10, -140), ("armR", "rotation"): wave(1.0, -10, 140)}))
    clip("Bath", 2.0, True, sit({("armL", "rotation"): [(0, -70)], ("armR", "rotation"): [(0, 70)],
                                 ("head", "rotation"): wave(2.0, 6)}, drop=-0.3))
    clip("Bed", 3.0, True, {("root", "rotation"): [(0, 90)], ("root", "position"): [(0, [0, 0.2])],
                            ("head", "scale"): sc([(0, 1), (1.5, 1.04), (3, 1)])})
    clip("Swing", 2.0, True, sit({("root", "rotation"): wave(2.0, 12), ("armL", "rotation"): [(0, -160)],
                                  ("armR", "rotation"): [(0, 160)]}))
    clip("Guitar", 0.5, True, {("armL", "rotation"): [(0, -60)], ("armR", "rotation"): wave(0.5, 15, 50),
                               ("head", "rotation"): wave(1.0 / 2, 5), ("body", "rotation"): wave(0.5, 2)})
    clip("GuitarHold", 2.0, True, {("armL", "rotation"): [(0, -60)], ("armR", "rotation"): [(0, 50)]})
    clip("Sing", 1.0, True, {("head", "rotation"): wave(1.0, 8), ("head", "scale"): sc([(0, 1), (0.25, 1.06), (0.5, 1), (0.75, 1.06), (1, 1)]),
                             ("armL", "rotation"): [(0, -100)], ("armR", "rotation"): [(0, 100)]})
    clip("Wave", 1.2, False, {("armR", "rotation"): [(0, 0), (0.2, 150), (0.4, 120), (0.6, 150), (0.8, 120), (1.0, 150), (1.2, 0)],
                              ("head", "rotation"): [(0, 0), (0.3, -6), (0.9, -6), (1.2, 0)]})
    clip("JumpStart", 0.25, False, {("root", "scale"): sc([(0, 1), (0.2, 0.8), (0.25, 1.1)]),
                                    ("armL", "rotation"): [(0, 0), (0.25, -40)], ("armR", "rotation"): [(0, 0), (0.25, 40)]})
    clip("JumpFall", 0.5, True, {("armL", "rotation"): wave(0.5, 20, -130), ("armR", "rotation"): wave(0.5, -20, 130),
                                 ("legL", "rotation"): [(0, -15)], ("legR", "rotation"): [(0, 15)]})
    clip("JumpLand", 0.35, False, {("root", "scale"): sc([(0, 1), (0.08, 0.75), (0.22, 1.06), (0.35, 1)])})
    # Eight dances, each with a different move, every one a whole number of beats of the studio's
    # theme (120 beats a minute), so that a dancer keeps time with the music at any speed.
    B = 0.5
    clip("Dance_1", 2 * B, True, {("root", "position"): pos([(0, 0), (B / 2, 0.12), (B, 0), (3 * B / 2, 0.12), (2 * B, 0)]),
                                  ("armL", "rotation"): [(0, -150), (B, -120), (2 * B, -150)],
                                  ("armR", "rotation"): [(0, 150), (B, 120), (2 * B, 150)]})
    clip("Dance_2", 2 * B, True, {("body", "rotation"): wave(2 * B, 12), ("head", "rotation"): wave(2 * B, -10),
                                  ("armL", "rotation"): wave(2 * B, 30, -60), ("armR", "rotation"): wave(2 * B, 30, 60)})
    clip("Dance_3", 2 * B, True, {("root", "rotation"): wave(2 * B, 10), ("legL", "rotation"): wave(2 * B, 20),
                                  ("legR", "rotation"): wave(2 * B, 20), ("armL", "rotation"): [(0, -90)], ("armR", "rotation"): [(0, 90)]})
    clip("Dance_4", 2 * B, True, {("root", "scale"): sc([(0, 1), (B / 2, 0.85), (B, 1), (3 * B / 2, 0.85), (2 * B, 1)]),
                                  ("armL", "rotation"): [(0, -20), (B / 2, -170), (B, -20), (3 * B / 2, -170), (2 * B, -20)],
                                  ("armR", "rotation"): [(0, 20), (B / 2, 170), (B, 20), (3 * B / 2, 170), (2 * B, 20)]})
    # The twist: hips one way, shoulders the other, knees in and out.
    clip("Dance_5", 2 * B, True, {("hip", "rotation"): wave(B, 14) + [(B + t, v) for t, v in wave(B, 14)[1:]],
                                  ("body", "rotation"): wave(B, -9) + [(B + t, v) for t, v in wave(B, -9)[1:]],
                                  ("legL", "rotation"): wave(B, 14) + [(B + t, v) for t, v in wave(B, 14)[1:]],
                                  ("legR", "rotation"): wave(B, 14) + [(B + t, v) for t, v in wave(B, 14)[1:]],
                                  ("armL", "rotation"): wave(2 * B, 25, -75), ("armR", "rotation"): wave(2 * B, 25, 75),
                                  ("root", "position"): pos([(0, 0), (B / 2, -0.04), (B, 0), (3 * B / 2, -0.04), (2 * B, 0)])})
    clip("Dance_6", 2 * B, True, {("armL", "rotation"): [(0, -160), (B / 2, -30), (B, -160), (3 * B / 2, -30), (2 * B, -160)],
                                  ("armR", "rotation"): [(0, 30), (B / 2, 160), (B, 30), (3 * B / 2, 160), (2 * B, 30)],
                                  ("head", "rotation"): wave(2 * B, 10)})
    clip("Dance_7", 4 * B, True, {("root", "position"): pos([(0, 0), (B / 2, 0.2), (B, 0), (4 * B, 0)]),
                                  ("root", "rotation"): [(0, 0), (B / 2, -15), (B, 0), (2 * B, 0), (5 * B / 2, 15), (3 * B, 0), (4 * B, 0)],
                                  ("legL", "rotation"): [(0, 0), (B / 2, -30), (B, 0)], ("legR", "rotation"): [(0, 0), (B / 2, 30), (B, 0)],
                                  ("armL", "rotation"): [(0, -45), (2 * B, -140), (3 * B, -45), (4 * B, -45)],
                                  ("armR", "rotation"): [(0, 45), (B, 140), (2 * B, 45), (4 * B, 45)]})
    clip("Dance_8", 2 * B, True, {("hip", "rotation"): wave(2 * B, 15), ("body", "rotation"): wave(2 * B, -8),
                                  ("armL", "rotation"): wave(2 * B, 20, -120, phase=1.57), ("armR", "rotation"): wave(2 * B, 20, 120, phase=1.57),
                                  ("head", "scale"): sc([(0, 1), (B, 1.05), (2 * B, 1)])})
    # The arms layer's holding poses, blended by which hands hold something.
    arms_clip("HoldLeft", [("armL", HOLD_ANGLE)])
    arms_clip("HoldRight", [("armR", -HOLD_ANGLE)])
    arms_clip("HoldBoth", [("armL", HOLD_ANGLE), ("armR", -HOLD_ANGLE)])
    # Head bobs and swagger: short idle reactions.
    clip("HeadBob", 0.8, False, {("head", "rotation"): [(0, 0), (0.2, 12), (0.4, 0), (0.6, 12), (0.8, 0)]})
    clip("HeadBob2", 0.8, False, {("head", "rotation"): [(0, 0), (0.2, -14), (0.4, 14), (0.6, -14), (0.8, 0)]})
    clip("HeadBob3", 0.8, False, {("head", "scale"): sc([(0, 1), (0.2, 0.88), (0.4, 1), (0.6, 0.88), (0.8, 1)]),
                                  ("root", "position"): pos([(0, 0), (0.2, -0.03), (0.4, 0), (0.6, -0.03), (0.8, 0)])})
    clip("Swag", 1.2, False, {("body", "rotation"): [(0, 0), (0.3, 8), (0.9, 8), (1.2, 0)],
                              ("head", "rotation"): [(0, 0), (0.3, -12), (0.9, -12), (1.2, 0)],
                              ("armL", "rotation"): [(0, 0), (0.3, -35), (0.9, -35), (1.2, 0)]})
    clip("SwagWave", 1.4, False, {("body", "rotation"): [(0, 0), (0.3, 6), (1.1, 6), (1.4, 0)],
                                  ("armR", "rotation"): [(0, 0), (0.3, 140), (0.55, 110), (0.8, 140), (1.05, 110), (1.4, 0)],
                                  ("head", "rotation"): [(0, 0), (0.3, -8), (1.1, -8), (1.4, 0)]})
    # Three scares.
    clip("Scare_1", 0.9, False, {("root", "position"): pos([(0, 0), (0.12, 0.25), (0.3, 0), (0.9, 0)]),
                                 ("armL", "rotation"): [(0, 0), (0.12, -170), (0.7, -170), (0.9, 0)],
                                 ("armR", "rotation"): [(0, 0), (0.12, 170), (0.7, 170), (0.9, 0)]})
    clip("Scare_2", 1.0, False, {("root", "position"): [(t, [x, 0]) for t, x in [(0, 0), (0.1, -0.04), (0.2, 0.04), (0.3, -0.04),
                                                                                  (0.4, 0.04), (0.5, -0.04), (0.6, 0.04), (0.7, 0), (1.0, 0)]],
                                 ("armL", "rotation"): [(0, -30), (1.0, 0)], ("armR", "rotation"): [(0, 30), (1.0, 0)],
                                 ("head", "scale"): sc([(0, 1), (0.1, 0.85), (0.8, 0.85), (1.0, 1)])})
    clip("Scare_3", 1.0, False, {("root", "scale"): sc([(0, 1), (0.1, 0.7), (0.8, 0.7), (1.0, 1)]),
                                 ("armL", "rotation"): [(0, 0), (0.1, -40), (0.8, -40), (1.0, 0)],
                                 ("armR", "rotation"): [(0, 0), (0.1, 40), (0.8, 40), (1.0, 0)],
                                 ("head", "rotation"): [(0, 0), (0.1, -8), (0.8, -8), (1.0, 0)]})


def main():
    for name, c in CHARS.items():
        head = head_svg(name, c)
        sprite("character_head", name + "_Head_Default", head["Head"])
        sprite("character_ears", name + "_Ears_Default", head["Ears"])
        sprite("character_eyes", name + "_Eyes_Default", head["Eyes"])
        sprite("character_eyes", name + "_EyeLids_Default", head["EyeLids"])
        sprite("character_body", name + "_Body_Default", body_svg(c))
        sprite("character_tummy", name + "_Tummy_Default", tummy_svg(c))
        sprite("character_arm", name + "_Arm_Default", arm_svg(c))
        sprite("character_hand", name + "_Hand_Default", hand_svg(c))
        sprite("character_arm", name + "_Arm_Hold", arm_hold_svg(c))
        sprite("character_hand", name + "_Hand_Hold", hand_hold_svg(c, False))
        sprite("character_hand", name + "_Hand_HoldTop", hand_hold_svg(c, True))
        sprite("character_leg", name + "_Leg_Default", leg_svg(c, False))
        sprite("character_leg", name + "_Leg_Sit", leg_svg(c, True))
        sprite("character_feet", name + "_Feet_Default", feet_svg(c, False))
        sprite("character_feet", name + "_Feet_Sit", feet_svg(c, True))
        sprite("character_hip", name + "_Hip_Default", hip_svg(c))
        header = "// %s, in its container beside its puff. Written by tools/make_characters.py.\n" % name
        write(os.path.join(ROOT, "templates", "characters", name + ".json"), header + json.dumps(template(name, c), indent=2) + "\n")
    sprite("character_shadow", "Shadow", shadow_svg())
    clips()


if __name__ == "__main__":
    main()
