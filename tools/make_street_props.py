#!/usr/bin/env python3
"""Writes the street props: the balloon seller with its bunch of balloons, the mailbox with its
mail (letters, a parcel and a present), the traffic sign and the broom with its resting place.

Sprites go to content/sprites/street, templates to content/templates/street (balloon_seller.json,
mailbox.json, traffic_sign.json, broom.json), the broom's clips to content/animations/street and
the props' sounds (flying balloons, the mailbox's flap, the broom's strokes) are recipes in
content/audio/street_props.json. tools/make_street.py places the seller, the sign and the broom
on the Square and the mailbox on the Garage stretch.

How they are put together (world units, from each template's origin on the ground):
- The seller's bunch is a cloning object group: touched, it hands a copy of the balloon nearest
  to the finger into the touch and hides that balloon until the copy has flown away. The
  switched-off originals wait under "Balloons"; each copy carries the group in its
  ObjectGroupItem, which is how it gives its place back.
- The mailbox's mail templates wait switched off under "Mail", where the mail shows in the open
  box; the box's trigger collider takes the taps.
- The traffic sign's plate hangs under "Top", whose trigger collider takes the touches on the
  plate and fires OnTopSelected; the sign's own collider covers the post.
- The broom stands beside its resting place ("Rest", with a dustpan), both under the template's
  root; it is picked up into the street's root and glides back to "Rest" when let go.

Run from the repository root:  python3 tools/make_street_props.py
"""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, PX, ROOT, STROKE, svg, sprite, write  # noqa: E402

ITEMS = "Characters"   # sorting layer of the things a child carries about
STAND = "Background"   # sorting layer of what stands at the back of the pavement
SHADOW = "character_shadow/Shadow"


def shadow(scale, physics="physics", extra=None):
    s = {"type": "PhysicsShadow", "physicsObject": {"ref": physics}}
    if extra:
        s.update(extra)
    return {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [scale[0], scale[1], 1]},
            "components": [{"type": "SpriteRenderer", "sprite": SHADOW, "sortingLayerName": ITEMS, "sortingOrder": -100}, s]}


def renderer(spr, layer, order, extra=None):
    r = {"type": "SpriteRenderer", "sprite": spr, "sortingLayerName": layer, "sortingOrder": order}
    if extra:
        r.update(extra)
    return r


def obj(name, pos=None, components=(), children=(), rot=None, scale=None, active=True, id=None, layer=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = list(pos)
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def write_json(folder, name, comment, data):
    text = "".join("// %s\n" % line for line in comment) + json.dumps(data, indent=1) + "\n"
    write(os.path.join(ROOT, folder, name), text)


# ---- Balloons ------------------------------------------------------------------------------------
# The sprite: the balloon on top, its string hanging to the pivot, long enough that a balloon in a
# character's hand floats above its head.
BALLOON_W, BALLOON_H = 0.7, 2.4
BALLOONS = [("Red", "#E63946"), ("Blue", "#3A86FF"), ("Yellow", "#FFD60A"), ("Green", "#52B788")]
TIE = 1.75                        # where the bunch's strings meet, above the stand's foot
# (x of the string's end on the holder, tilt) per balloon. The ends lie far enough apart that the
# end nearest to a touch on a balloon is that balloon's own: the bunch hands out what was touched.
FAN = [(-0.45, 9), (-0.15, 3), (0.15, -3), (0.45, -9)]


def balloon_sprites():
    w, h = BALLOON_W * PX, BALLOON_H * PX
    for name, colour in BALLOONS:
        sprite("street", "balloon_" + name.lower(), svg(BALLOON_W, BALLOON_H, (0.5, 0), (
            # The string, in a lazy curve from the knot down to the hand.
            '<path d="M 35 84 Q 27 %g 37 %g Q 45 %g 35 %g" fill="none" stroke="%s" stroke-width="2.5"/>'
            % ((84 + (84 + h) / 2) / 2, (84 + h) / 2, ((84 + h) / 2 + h) / 2, h - 1, OUTLINE) +
            '<path d="M 29 86 L 35 76 L 41 86 Z" fill="%s" %s/>' % (colour, STROKE) +
            '<ellipse cx="35" cy="42" rx="30" ry="36" fill="%s" %s/>' % (colour, STROKE) +
            '<ellipse cx="24" cy="27" rx="7" ry="11" fill="#FFFFFF" opacity="0.55" transform="rotate(-25 24 27)"/>' +
            '<circle cx="22" cy="45" r="3" fill="#FFFFFF" opacity="0.45"/>')))


def balloon_item(name):
    """A balloon a child carries about: let go it flies away, in a character's hand it stays."""
    return obj(name, components=[
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.64, BALLOON_H - 0.1], "offset": [0, (BALLOON_H - 0.1) / 2 + 0.05]},
        {"type": "PhysicsObject", "id": "physics" + name},
        {"type": "PhysicsDraggable"},
        {"type": "ItemHoldable", "targets": "Any"},
        # The string's end sits in the hand; the balloon floats above the character's head.
        {"type": "HoldSettings", "settings": [{"filter": "bird", "position": [0, -0.1]}, {"filter": "", "position": [0, -0.05]}]},
        {"type": "ObjectGroupItem", "group": {"ref": "bunch"}},
        {"type": "AudioSource", "id": "audio" + name},
        {"type": "Balloon", "audioSource": {"ref": "audio" + name}, "audioClips": {"ref": "balloonAudio"}},
    ], children=[
        obj("Sprite", components=[renderer("street/balloon_" + name[len("Balloon"):].lower(), ITEMS, 5)]),
        shadow((0.5, 0.4), "physics" + name),
    ], layer="Landing", active=False)


def seller_sprites():
    # A little balloon cart: a striped box on two wheels with a pole that holds the bunch.
    w, h = 1.7, 1.9
    pw, ph = w * PX, h * PX
    body_top, body_bottom = ph - 112, ph - 30
    stripes = "".join('<rect x="%g" y="%g" width="18" height="%g" fill="#FFFFFF"/>' % (22 + 36 * i, body_top + 6, body_bottom - body_top - 12)
                      for i in range(4))
    sprite("street", "balloon_cart", svg(w, h, (0.5, 0), (
        '<rect x="%g" y="6" width="10" height="%g" rx="4" fill="#8D6E63" %s/>' % (pw / 2 - 5, body_top, STROKE) +
        '<rect x="8" y="%g" width="%g" height="%g" rx="10" fill="#FF8FAB" %s/>' % (body_top, pw - 16, body_bottom - body_top, STROKE) +
        stripes +
        '<rect x="8" y="%g" width="%g" height="%g" rx="10" fill="none" %s/>' % (body_top, pw - 16, body_bottom - body_top, STROKE) +
        # The sign on the cart: a little balloon.
        '<circle cx="%g" cy="%g" r="20" fill="#FFF3B0" %s/>' % (pw / 2, body_top + 40, STROKE) +
        '<ellipse cx="%g" cy="%g" rx="9" ry="11" fill="#E63946" stroke="%s" stroke-width="3"/>' % (pw / 2, body_top + 36, OUTLINE) +
        '<path d="M %g %g q -3 6 0 10" fill="none" stroke="%s" stroke-width="2.5"/>' % (pw / 2, body_top + 47, OUTLINE) +
        '<rect x="2" y="%g" width="%g" height="12" rx="6" fill="#C9184A" %s/>' % (body_bottom - 6, pw - 4, STROKE) +
        "".join('<circle cx="%g" cy="%g" r="20" fill="#3B2F2F"/><circle cx="%g" cy="%g" r="8" fill="#FFD60A"/>'
                % (x, ph - 22, x, ph - 22) for x in (38, pw - 38)) +
        # The holder on top of the pole, where the strings are tied.
        '<rect x="%g" y="%g" width="%g" height="10" rx="5" fill="#FFD60A" %s/>' % (pw / 2 - 52, ph - TIE * PX - 5, 104, STROKE))))


def seller_template():
    visuals, objects, balloons = [], [], []
    for (name, _), (x, tilt) in zip(BALLOONS, FAN):
        vid, oid = "visual" + name, "balloon" + name + "Object"
        visuals.append(obj(name, pos=[x, TIE, 0], rot=tilt, id=vid,
                           components=[renderer("street/balloon_" + name.lower(), STAND, 4)]))
        b = balloon_item("Balloon" + name)
        b["id"] = oid
        balloons.append(b)
    return obj("BalloonSeller", components=[
        # The bunch and the cart take the touches; the nearest balloon goes into the finger.
        {"type": "BoxCollider2D", "isTrigger": True, "size": [2.0, 4.4], "offset": [0, 2.2]},
        {"type": "ObjectGroup", "id": "bunch", "cloneItem": True,
         "orderedContent": [{"visuals": [{"ref": "visual" + n} for n, _ in BALLOONS],
                             "objects": [{"ref": "balloon" + n + "Object"} for n, _ in BALLOONS],
                             "returnParent": {"ref": "balloons"}}]},
        {"type": "BalloonAudio", "id": "balloonAudio", "audioClips": {"data": ["BalloonFly1", "BalloonFly2", "BalloonFly3"]}},
    ], children=[
        obj("Cart", components=[renderer("street/balloon_cart", STAND, 3)]),
        obj("Bunch", children=visuals),
        obj("Balloons", id="balloons", children=balloons),
    ])


# ---- The mailbox ---------------------------------------------------------------------------------
MAILBOX_W, MAILBOX_H = 1.4, 1.75
BOX_BOTTOM, BOX_TOP = 0.85, 1.7   # the box on its post
MAIL_Y = 0.98                      # where the mail stands in the open box
MAIL = [  # name, sprite, size, collider size
    ("Letter", "mail_letter", (0.52, 0.36)),
    ("LetterBlue", "mail_letter_blue", (0.52, 0.36)),
    ("Parcel", "mail_parcel", (0.5, 0.44)),
    ("Present", "mail_present", (0.48, 0.52)),
]


def mailbox_sprites():
    w, h = MAILBOX_W, MAILBOX_H
    pw, ph = w * PX, h * PX
    top, bottom = ph - BOX_TOP * PX, ph - BOX_BOTTOM * PX
    x0, x1 = 22, pw - 22  # the box; the flag stands out on the right
    door = (x0 + 10, top + 24, x1 - x0 - 20, bottom - top - 34)
    sprite("street", "mailbox_body", svg(w, h, (0.5, 0), (
        '<rect x="%g" y="%g" width="22" height="%g" fill="#6B4226" %s/>' % (pw / 2 - 11, bottom - 6, ph - bottom + 4, STROKE) +
        '<path d="M %g %g V %g Q %g %g %g %g Q %g %g %g %g V %g Z" fill="#3A86FF" %s/>'
        % (x0, bottom, top + 30, x0, top, pw / 2, top, x1, top, x1, top + 30, bottom, STROKE) +
        '<rect x="%g" y="%g" width="%g" height="%g" rx="8" fill="#5B9BFF" %s/>' % (door + (STROKE,)) +
        '<rect x="%g" y="%g" width="30" height="8" rx="4" fill="#1D3557"/>' % (pw / 2 - 15, top + 34) +
        '<circle cx="%g" cy="%g" r="5" fill="#FFD60A" stroke="%s" stroke-width="3"/>' % (pw / 2, bottom - 22, OUTLINE) +
        # The flag, up.
        '<rect x="%g" y="%g" width="8" height="44" fill="#E63946" %s/>' % (x1 - 2, top + 10, STROKE) +
        '<path d="M %g %g h 14 l -5 8 l 5 8 h -14 Z" fill="#E63946" %s/>' % (x1 + 4, top + 10, STROKE))))
    # The open box: the dark inside where the door was, and the door hanging down from its hinge.
    sprite("street", "mailbox_open", svg(w, h, (0.5, 0), (
        '<rect x="%g" y="%g" width="%g" height="%g" rx="8" fill="#1D3557" %s/>' % (door + (STROKE,)) +
        '<rect x="%g" y="%g" width="%g" height="10" rx="5" fill="#14213D"/>' % (door[0] + 6, door[1] + 6, door[2] - 12) +
        '<rect x="%g" y="%g" width="%g" height="%g" rx="8" fill="#5B9BFF" %s/>'
        % (door[0], bottom - 4, door[2], 26, STROKE) +
        '<circle cx="%g" cy="%g" r="5" fill="#FFD60A" stroke="%s" stroke-width="3"/>' % (pw / 2, bottom + 14, OUTLINE))))


def mail_sprites():
    sprite("street", "mail_letter", svg(0.52, 0.36, (0.5, 0), (
        '<rect x="3" y="3" width="46" height="30" rx="3" fill="#FFFDF5" %s/>' % STROKE +
        '<path d="M 4 5 L 26 21 L 48 5" fill="none" %s/>' % STROKE +
        '<rect x="36" y="8" width="8" height="9" fill="#E63946"/>')))
    sprite("street", "mail_letter_blue", svg(0.52, 0.36, (0.5, 0), (
        '<rect x="3" y="3" width="46" height="30" rx="3" fill="#BDE0FE" %s/>' % STROKE +
        '<path d="M 4 5 L 26 21 L 48 5" fill="none" %s/>' % STROKE +
        '<path d="M 26 26 q -6 -5 -3 -8 q 3 -2 3 1 q 0 -3 3 -1 q 3 3 -3 8 Z" fill="#FF5D8F"/>')))
    sprite("street", "mail_parcel", svg(0.5, 0.44, (0.5, 0), (
        '<rect x="3" y="3" width="44" height="38" rx="3" fill="#D4A373" %s/>' % STROKE +
        '<path d="M 25 3 V 41 M 3 22 H 47" stroke="#8D6E63" stroke-width="4"/>' +
        '<rect x="8" y="27" width="12" height="8" fill="#FFFDF5" stroke="%s" stroke-width="2"/>' % OUTLINE)))
    sprite("street", "mail_present", svg(0.48, 0.52, (0.5, 0), (
        '<rect x="4" y="16" width="40" height="33" rx="3" fill="#FF5D8F" %s/>' % STROKE +
        '<rect x="2" y="12" width="44" height="10" rx="3" fill="#FF8FAB" %s/>' % STROKE +
        '<rect x="20" y="12" width="8" height="37" fill="#FFD60A"/>' +
        '<path d="M 24 12 Q 10 0 12 8 Q 13 14 24 12 Q 38 0 36 8 Q 35 14 24 12 Z" fill="#FFD60A" %s/>' % STROKE +
        "".join('<circle cx="%g" cy="%g" r="2.5" fill="#FFFFFF"/>' % p for p in ((10, 30), (36, 40), (14, 42), (34, 26))))))


def mail_template(name, spr, size):
    w, h = size
    return obj(name, pos=[0, MAIL_Y, 0], active=False, layer="Landing", components=[
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [w, h], "offset": [0, round(h / 2, 3)]},
        {"type": "PhysicsObject", "id": "physics" + name},
        # Taken out of the box it is the street's, not the mailbox's.
        {"type": "PhysicsDraggable", "parentToRootOnSelect": True},
        {"type": "ItemHoldable", "targets": "Any"},
        {"type": "HoldSettings", "settings": [{"filter": "", "heightOffset": -0.4}]},
    ], children=[
        obj("Sprite", components=[renderer("street/" + spr, ITEMS, 5)]),
        # No shadow while it waits in the box.
        shadow((0.5, 0.4), "physics" + name, {"showForFrozen": False}),
    ])


def mailbox_template():
    return obj("Mailbox", components=[
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.1, BOX_TOP - BOX_BOTTOM + 0.1],
         "offset": [0, (BOX_TOP + BOX_BOTTOM) / 2]},
        {"type": "Mailbox", "objects": {"data": [{"ref": "mail" + n} for n, _, _ in MAIL]},
         "open": {"ref": "open"}, "centerNode": {"ref": "center"}, "closeDistance": 1.0,
         "audioOpen": "MailboxOpen", "audioClose": "MailboxClose"},
    ], children=[
        obj("Body", components=[renderer("street/mailbox_body", STAND, 2)]),
        obj("Open", id="open", active=False, components=[renderer("street/mailbox_open", STAND, 3)]),
        obj("Center", id="center", pos=[0, MAIL_Y + 0.2, 0]),
        obj("Mail", children=[dict(mail_template(n, s, size), id="mail" + n) for n, s, size in MAIL]),
    ])


# ---- The traffic sign ----------------------------------------------------------------------------
POST_H = 2.0
PLATE_Y = 2.15


def sign_sprites():
    sprite("street", "sign_post", svg(0.5, POST_H, (0.5, 0), (
        '<rect x="19" y="4" width="12" height="%g" rx="5" fill="#B0BEC5" %s/>' % (POST_H * PX - 14, STROKE) +
        '<rect x="5" y="%g" width="40" height="14" rx="6" fill="#546E7A" %s/>' % (POST_H * PX - 18, STROKE))))
    # A round blue sign with a white arrow pointing right; mirrored, it points left.
    sprite("street", "sign_plate", svg(0.9, 0.9, (0.5, 0.5), (
        '<circle cx="45" cy="45" r="40" fill="#1976D2" %s/>' % STROKE +
        '<circle cx="45" cy="45" r="33" fill="none" stroke="#FFFFFF" stroke-width="3"/>' +
        '<path d="M 20 38 H 46 V 24 L 70 45 L 46 66 V 52 H 20 Z" fill="#FFFFFF" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
        % OUTLINE)))


def sign_template():
    return obj("TrafficSign", layer="Landing", components=[
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.7, PLATE_Y], "offset": [0, PLATE_Y / 2]},
        {"type": "PhysicsObject", "id": "signPhysics"},
        {"type": "PhysicsDraggable"},
        {"type": "TrafficSign", "id": "trafficSign", "sign": {"ref": "plate"}},
    ], children=[
        obj("Post", components=[renderer("street/sign_post", ITEMS, 4)]),
        obj("Top", pos=[0, PLATE_Y, 0], components=[
            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.46},
            {"type": "InputTrigger", "triggerEvent": [{"target": {"ref": "trafficSign"}, "method": "OnTopSelected"}]},
        ], children=[obj("Plate", id="plate", components=[renderer("street/sign_plate", ITEMS, 5)])]),
        shadow((0.6, 0.45), "signPhysics"),
    ])


# ---- The broom -----------------------------------------------------------------------------------
STICK_H = 1.55
SWING_Y = 1.8   # the top of the stick, where a stroke turns the broom from


def broom_sprites():
    sprite("street", "broom_stick", svg(0.16, STICK_H, (0.5, 1), (
        '<rect x="3" y="3" width="10" height="%g" rx="5" fill="#C68B59" %s/>' % (STICK_H * PX - 6, STROKE) +
        '<rect x="3" y="3" width="10" height="14" rx="5" fill="#E63946" %s/>' % STROKE)))
    sprite("street", "broom_head", svg(0.6, 0.42, (0.5, 0), (
        '<path d="M 8 20 L 52 20 L 58 40 L 2 40 Z" fill="#FFD166" %s/>' % STROKE +
        "".join('<path d="M %g 24 L %g 38" stroke="#E0A526" stroke-width="2.5"/>' % (x, x + (x - 30) * 0.15) for x in range(12, 50, 6)) +
        '<rect x="10" y="6" width="40" height="16" rx="6" fill="#52B788" %s/>' % STROKE)))
    sprite("street", "dustpan", svg(0.62, 0.3, (0.5, 0), (
        '<path d="M 4 26 L 10 6 L 40 6 L 46 26 Z" fill="#4CC9F0" %s/>' % STROKE +
        '<rect x="40" y="12" width="20" height="8" rx="4" fill="#4361EE" %s/>' % STROKE)))


def broom_template():
    broom = obj("Broom", layer="Landing", components=[
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.6, SWING_Y], "offset": [0, SWING_Y / 2]},
        {"type": "PhysicsObject", "id": "broomPhysics"},
        # It sweeps along the ground: picked up, it is not lifted.
        {"type": "Broom", "startHeight": 0, "parentToRootOnSelect": True, "playAnimationAtMinSpeed": 0.06,
         "returnNode": {"ref": "rest"}, "broomEdge": {"ref": "edge"}, "returnTime": 2.0, "returnEaseType": "InOutSine"},
        {"type": "Animator", "layers": [{"name": "Base", "default": "Broom_Normal", "states": [
            {"name": "Broom_Normal", "clip": "street/Broom_Normal"},
            {"name": "Broom_Left", "clip": "street/Broom_Left", "next": "Broom_Normal"},
            {"name": "Broom_Right", "clip": "street/Broom_Right", "next": "Broom_Normal"}]}]},
        {"type": "AudioSource"},
        {"type": "AudioPlayAnimation", "clips": {"data": ["BroomSweep1", "BroomSweep2", "BroomSweep3"]}},
    ], children=[
        obj("Swing", pos=[0, SWING_Y, 0], children=[
            obj("Stick", components=[renderer("street/broom_stick", ITEMS, 5)]),
            obj("Head", pos=[0, -SWING_Y, 0], components=[renderer("street/broom_head", ITEMS, 6)]),
            obj("Edge", id="edge", pos=[0, -SWING_Y, 0]),
        ]),
        shadow((0.6, 0.4), "broomPhysics"),
    ])
    return obj("BroomCorner", children=[
        obj("Rest", id="rest"),
        obj("Dustpan", pos=[0.55, 0.02, 0], components=[renderer("street/dustpan", STAND, 3)]),
        broom,
    ])


def broom_clips():
    def clip(name, length, loop, tracks, events=()):
        c = {"name": name, "length": length, "loop": loop, "tracks": tracks}
        if events:
            c["events"] = list(events)
        return c

    def swing(keys):
        return {"path": "Swing", "property": "rotation", "keys": [{"time": t, "value": v} for t, v in keys]}

    def squash(keys):
        return {"path": "Swing/Head", "property": "scale", "keys": [{"time": t, "value": v} for t, v in keys]}

    rest = clip("Broom_Normal", 0.5, True, [swing([(0, 0), (0.5, 0)]), squash([(0, [1, 1]), (0.5, [1, 1])])])
    comment = ["The broom at rest. Written by tools/make_street_props.py."]
    write_json("animations/street", "Broom_Normal.json", comment, rest)
    for side, sign in (("Right", 1), ("Left", -1)):
        # A stroke: the brush swings out to the side, bristles squashed on the ground, and back.
        c = clip("Broom_" + side, 0.4, False, [
            swing([(0, 0), (0.14, 16 * sign), (0.3, -4 * sign), (0.4, 0)]),
            squash([(0, [1, 1]), (0.14, [1.12, 0.82]), (0.3, [0.96, 1.04]), (0.4, [1, 1])]),
        ], [{"time": 0.02, "method": "Play"}])
        write_json("animations/street", "Broom_%s.json" % side, ["A sweeping stroke to the %s. Written by "
                                                                 "tools/make_street_props.py." % side.lower()], c)


# ---- Sounds --------------------------------------------------------------------------------------
def sounds():
    def fly(base, to, wobble):
        # A rising whistle over a soft rush of air, fading as the balloon goes up and away.
        return {"layers": [
            {"type": "noise", "color": "pink", "highpass": [300, 1200], "lowpass": [1500, 5000], "duration": 1.3, "volume": 0.35,
             "envelope": {"attack": 0.15, "decay": 0.4, "sustain": 0.6, "release": 0.6}},
            {"type": "tone", "wave": "sine", "harmonics": [1, 0.3], "from": base, "to": to, "curve": "exp", "duration": 1.2,
             "volume": 0.3, "vibrato": {"rate": wobble, "depth": 0.5}, "envelope": {"attack": 0.08, "release": 0.5}}]}

    def sweep(lo, hi, length):
        return {"layers": [
            {"type": "noise", "color": "pink", "highpass": [lo, hi], "lowpass": 6000, "duration": length, "volume": 0.5,
             "envelope": {"attack": 0.04, "decay": 0.1, "sustain": 0.5, "release": 0.12}}]}

    recipes = {
        "sampleRate": 44100,
        "clips": {
            "BalloonFly1": fly(500, 1400, 5),
            "BalloonFly2": fly(420, 1250, 7),
            "BalloonFly3": fly(600, 1600, 4),
            # The mailbox's door flaps down with a squeak and a tinny clonk...
            "MailboxOpen": {"layers": [
                {"type": "tone", "wave": "triangle", "from": 700, "to": 1100, "duration": 0.14, "volume": 0.35,
                 "vibrato": {"rate": 30, "depth": 0.7}, "envelope": {"attack": 0.01, "release": 0.05}},
                {"type": "tone", "wave": "square", "frequency": 330, "start": 0.15, "duration": 0.08, "volume": 0.25,
                 "envelope": {"attack": 0.001, "decay": 0.08, "sustain": 0, "curve": "exp"}},
                {"type": "noise", "color": "white", "highpass": 2000, "start": 0.15, "duration": 0.05, "volume": 0.3,
                 "envelope": {"attack": 0.001, "decay": 0.04, "sustain": 0, "curve": "exp"}}]},
            # ... and swings shut with a clack.
            "MailboxClose": {"layers": [
                {"type": "noise", "color": "pink", "highpass": 600, "lowpass": 5000, "duration": 0.1, "volume": 0.3,
                 "envelope": {"attack": 0.04, "release": 0.04}},
                {"type": "tone", "wave": "square", "frequency": 260, "start": 0.1, "duration": 0.07, "volume": 0.3,
                 "envelope": {"attack": 0.001, "decay": 0.07, "sustain": 0, "curve": "exp"}},
                {"type": "noise", "color": "white", "highpass": 1800, "start": 0.1, "duration": 0.04, "volume": 0.35,
                 "envelope": {"attack": 0.001, "decay": 0.03, "sustain": 0, "curve": "exp"}}]},
            # The brush on the pavement: three swishes, drawn in turn.
            "BroomSweep1": sweep(1500, 3500, 0.3),
            "BroomSweep2": sweep(1200, 2600, 0.26),
            "BroomSweep3": sweep(1800, 4200, 0.34),
        },
    }
    comment = ["The street props' sounds: the balloons' flight (three, drawn in turn), the mailbox's door",
               "opening and closing, and the broom's strokes. Written by tools/make_street_props.py; the",
               "recipe format is described in src/platform/audio/Synth.h."]
    write_json("audio", "street_props.json", comment, recipes)


def main():
    balloon_sprites()
    seller_sprites()
    mailbox_sprites()
    mail_sprites()
    sign_sprites()
    broom_sprites()
    gen = "Written by tools/make_street_props.py."
    write_json("templates/street", "balloon_seller.json", [
        "The balloon seller: a cart with a bunch of balloons. A touch hands a copy of the nearest balloon",
        "into the finger; that balloon is missing from the bunch until its copy has flown away. " + gen],
        seller_template())
    write_json("templates/street", "mailbox.json", [
        "The mailbox: a tap opens it and offers a piece of mail (the very first time the present); taking",
        "the mail out closes it. " + gen], mailbox_template())
    write_json("templates/street", "traffic_sign.json", [
        "The traffic sign: grabbed by its plate it flips over, and the drag carries the whole sign. " + gen],
        sign_template())
    write_json("templates/street", "broom.json", [
        "The broom with its resting place (and a dustpan): dragged along it sweeps, let go it glides back",
        "to the resting place. " + gen], broom_template())
    broom_clips()
    sounds()


if __name__ == "__main__":
    main()
