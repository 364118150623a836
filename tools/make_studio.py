#!/usr/bin/env python3
"""Writes the studio's disco: its sprites (content/sprites/studio), its template
(content/templates/venues/studio/disco.json) and the speakers' clips (content/animations/studio).

The disco is one tree with the speakers' animator on its root, whose "On" and "Off" clips pump
the speaker cones on the beat (120 beats a minute, the theme tune's tempo) and light the disco
button. It holds:
  - the deck against the back wall on the left: the big disco button (the switch; a tap starts and
    stops the party) and the speed control below it, a knob a child drags from the snail (slowest)
    to the rabbit (fastest);
  - the mirror ball hanging from the ceiling, its facets placed round a sphere so that turning
    the ball about its own y axis moves them across its face, with its light particles;
  - two speakers on the stage beside the cat;
  - the tile ball on the stage's back wall above the cat: coloured tiles that drift across a round
    window and sparkle with stars; a tap starts and stops its turning.

Places are in the venue's coordinates, as tools/make_venues.py describes them: the camera sees
y 2.68..12.68 and x -6.67..6.67, the floor band is y 3.1..7.1, the back wall rises from 7.1 and the
stage riser (top at y 7.38) runs from x 1.9 to 5.7 with the cat at x 3.8. Everything is backdrop on
the "Background" layer between the stage wall (2) and the cat (50).

Drawn in the street's style: bright flat colours with #3B2F2F outlines 4 px wide (100 px a unit).
Run from the repository root:  python3 tools/make_studio.py
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, PX, ROOT, write  # noqa: E402
from make_venues import ST, WALL_Y, TOP_Y, Canvas, save, star  # noqa: E402

CAT = "studio"
BEAT = 0.5  # seconds: 120 beats a minute
RISER_TOP = WALL_Y + 0.28
DECK_X, DECK_W, DECK_H = -1.85, 1.9, 2.05
BALL_X, BALL_Y, BALL_R = -0.8, 10.45, 0.62
TILE_X, TILE_Y, TILE_R = 3.8, 10.5, 1.02
SPEAKERS_X = (2.35, 5.25)
PINK, YELLOW, CYAN, PURPLE, VIOLET, GREEN = "#F72585", "#FFD60A", "#4CC9F0", "#7209B7", "#B5179E", "#06D6A0"
SILVER = ["#E9EEF3", "#C9D3DD", "#FFFFFF", "#AEBBC8", "#D9E2EA"]
TILE_COLORS = [PINK, YELLOW, CYAN, "#4361EE", GREEN, "#FF9F1C", VIOLET, "#FFFFFF", "#F15BB5", "#9BF6FF"]


def obj(name, pos=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if pos is not None:
        o["transform"] = {"position": [round(pos[0], 4), round(pos[1], 4), round(pos[2], 4) if len(pos) > 2 else 0]}
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def renderer(label, order, **extra):
    r = {"type": "SpriteRenderer", "sprite": CAT + "/" + label, "sortingLayerName": "Background", "sortingOrder": order}
    r.update(extra)
    return r


# ---- Sprites -------------------------------------------------------------------------------------

def deck_sprite():
    """The deck: a rounded cabinet with a glossy top panel, a speaker grille and two lamps."""
    w, h = DECK_W, DECK_H
    c = Canvas(-w / 2 - 0.05, -0.05, w / 2 + 0.05, h + 0.05, pivot=(0, 0))
    c.path([("M", -w / 2, 0), ("L", -w / 2, h - 0.5), ("Q", -w / 2, h, 0, h), ("Q", w / 2, h, w / 2, h - 0.5),
            ("L", w / 2, 0), ("Z",)], fill=PURPLE)
    c.path([("M", -w / 2 + 0.14, 0.12), ("L", -w / 2 + 0.14, h - 0.52), ("Q", -w / 2 + 0.14, h - 0.14, 0, h - 0.14),
            ("Q", w / 2 - 0.14, h - 0.14, w / 2 - 0.14, h - 0.52), ("L", w / 2 - 0.14, 0.12), ("Z",)], fill=VIOLET)
    # the panel of the speed control
    c.rect(-w / 2 + 0.1, 0.22, w - 0.2, 0.5, "#3C096C", r=0.12)
    # lamps at the top corners
    for s in (-1, 1):
        c.circle(s * (w / 2 - 0.32), h - 0.45, 0.08, YELLOW)
    # the grille above the panel
    for i in range(3):
        c.line(-0.45, 0.9 + i * 0.12, 0.45, 0.9 + i * 0.12, "#3C096C", 6)
    return c


def button_sprite(lit):
    """The disco button: a big round button with a star; lit, it glows in yellow."""
    r = 0.4
    c = Canvas(-r - 0.16, -r - 0.16, r + 0.16, r + 0.16, pivot=(0, 0))
    if lit:
        c.circle(0, 0, r + 0.12, YELLOW, stroke=False, extra='opacity="0.55"')
    c.circle(0, -0.04, r, "#9D0208")
    c.circle(0, 0.02, r - 0.04, PINK if not lit else "#FF4FA3", stroke=False)
    c.circle(0, 0.02, r - 0.04, "none")
    c.poly(star(0, 0.0, 0.22, 0.09), YELLOW if lit else "#FFE5F1")
    c.ellipse(-0.14, 0.2, 0.1, 0.05, "#FFFFFF", stroke=False, extra='opacity="0.6"')
    return c


def track_sprite(length):
    c = Canvas(-length / 2 - 0.1, -0.1, length / 2 + 0.1, 0.1, pivot=(0, 0))
    c.rect(-length / 2 - 0.06, -0.06, length + 0.12, 0.12, "#240046", r=0.06)
    for i in range(5):
        x = -length / 2 + i * length / 4
        c.line(x, -0.02, x, 0.02, "#C77DFF", 4)
    return c


def knob_sprite():
    c = Canvas(-0.2, -0.2, 0.2, 0.2, pivot=(0, 0))
    c.rect(-0.13, -0.16, 0.26, 0.32, CYAN, r=0.08)
    c.line(0, -0.1, 0, 0.1, "#FFFFFF", 6)
    return c


def snail_sprite():
    c = Canvas(-0.2, -0.13, 0.2, 0.17, pivot=(0, 0))
    c.path([("M", -0.17, -0.09), ("L", 0.14, -0.09), ("Q", 0.18, -0.09, 0.17, -0.02), ("L", 0.15, 0.06),
            ("Q", 0.12, 0.0, 0.06, -0.02), ("Z",)], fill="#FFD6A5")
    c.circle(-0.03, 0.0, 0.1, "#FF9F1C")
    c.path([("M", -0.03, 0.0), ("Q", 0.0, 0.04, -0.04, 0.05), ("Q", -0.08, 0.0, -0.03, -0.05)], stroke=False,
           extra='stroke="%s" stroke-width="3" stroke-linecap="round"' % OUTLINE)
    c.line(0.15, 0.06, 0.16, 0.12, OUTLINE, 3)
    return c


def rabbit_sprite():
    c = Canvas(-0.17, -0.14, 0.17, 0.2, pivot=(0, 0))
    for s in (-1, 1):
        c.ellipse(s * 0.05, 0.09, 0.035, 0.09, "#FFFFFF", extra='transform="rotate(%d %g %g)"' % (s * 12, c.X(s * 0.05), c.Y(0.09)))
    c.circle(0, -0.04, 0.09, "#FFFFFF")
    for s in (-1, 1):
        c.circle(s * 0.03, -0.03, 0.012, OUTLINE, stroke=False)
    c.circle(0, -0.07, 0.014, "#FF8FAB", stroke=False)
    return c


def ball_body_sprite():
    c = Canvas(-BALL_R - 0.05, -BALL_R - 0.05, BALL_R + 0.05, BALL_R + 0.05, pivot=(0, 0))
    c.circle(0, 0, BALL_R, "#8D99AE", stroke=False)
    return c


def ball_outline_sprite():
    """The ball's rim and its shading, drawn over the facets."""
    r = BALL_R
    c = Canvas(-r - 0.05, -r - 0.05, r + 0.05, r + 0.05, pivot=(0, 0))
    c.add('<defs><clipPath id="ball"><circle cx="%g" cy="%g" r="%g"/></clipPath></defs>' % (c.X(0), c.Y(0), r * PX))
    c.add('<g clip-path="url(#ball)">')
    c.circle(0.28, -0.3, r * 0.95, "#3C096C", stroke=False, extra='opacity="0.0"')
    c.path([("M", -r, -0.05), ("A", r, r, 0, 0, 0, r, -0.05), ("A", r * 1.05, r * 0.75, 0, 0, 1, -r, -0.05), ("Z",)],
           fill="#3C096C", stroke=False, extra='opacity="0.22"')
    c.add('</g>')
    c.circle(0, 0, r, "none")
    c.ellipse(-0.22, 0.26, 0.13, 0.07, "#FFFFFF", stroke=False, extra='opacity="0.85" transform="rotate(-35 %g %g)"'
              % (c.X(-0.22), c.Y(0.26)))
    c.poly(star(0.3, 0.3, 0.12, 0.035, n=4), "#FFFFFF", stroke=False)
    return c


def facet_sprite():
    s = 0.13
    c = Canvas(-s / 2 - 0.01, -s / 2 - 0.01, s / 2 + 0.01, s / 2 + 0.01, pivot=(0, 0))
    c.rect(-s / 2, -s / 2, s, s, "#FFFFFF", r=0.015, stroke=False, extra='stroke="#6C7A8C" stroke-width="2"')
    return c


def cap_sprite():
    """The ball's cap and the cord up to the ceiling."""
    top = TOP_Y - BALL_Y
    c = Canvas(-0.12, BALL_R - 0.05, 0.12, top + 0.05, pivot=(0, 0))
    c.line(0, BALL_R + 0.05, 0, top + 0.05, "#3D405B", 6)
    c.rect(-0.09, BALL_R - 0.03, 0.18, 0.12, "#5C677D", r=0.03)
    return c


def speaker_sprite():
    w, h = 0.78, 1.28
    c = Canvas(-w / 2 - 0.05, -0.05, w / 2 + 0.05, h + 0.05, pivot=(0, 0))
    c.rect(-w / 2, 0, w, h, "#3D405B", r=0.08)
    c.rect(-w / 2 + 0.07, 0.07, w - 0.14, h - 0.14, "#2B2D42", r=0.06, stroke=False)
    c.circle(0, 0.42, 0.31, "#14213D")
    c.circle(0, 1.0, 0.14, "#14213D")
    return c


def cone_sprite(r, color):
    c = Canvas(-r - 0.05, -r - 0.05, r + 0.05, r + 0.05, pivot=(0, 0))
    c.circle(0, 0, r, color)
    c.circle(0, 0, r * 0.55, "#2B2D42")
    c.circle(0, 0, r * 0.25, color, stroke=False)
    return c


def tile_back_sprite():
    """The round window the tiles show through: a dark disc with a glow around it."""
    r = TILE_R
    c = Canvas(-r - 0.2, -r - 0.2, r + 0.2, r + 0.2, pivot=(0, 0))
    c.circle(0, 0, r + 0.14, "#C77DFF", stroke=False, extra='opacity="0.35"')
    c.circle(0, 0, r, "#10002B")
    return c


def tile_mask_sprite():
    r = TILE_R - 0.02
    c = Canvas(-r, -r, r, r, pivot=(0, 0))
    c.circle(0, 0, r, "#FFFFFF", stroke=False)
    return c


def tile_rim_sprite():
    r = TILE_R
    c = Canvas(-r - 0.05, -r - 0.05, r + 0.05, r + 0.05, pivot=(0, 0))
    c.add('<defs><clipPath id="rim"><circle cx="%g" cy="%g" r="%g"/></clipPath></defs>' % (c.X(0), c.Y(0), r * PX))
    c.add('<g clip-path="url(#rim)">')
    c.path([("M", -r, -0.1), ("A", r, r, 0, 0, 0, r, -0.1), ("A", r * 1.05, r * 0.8, 0, 0, 1, -r, -0.1), ("Z",)],
           fill="#10002B", stroke=False, extra='opacity="0.3"')
    c.add('</g>')
    c.circle(0, 0, r, "none")
    c.ellipse(-0.38, 0.5, 0.2, 0.09, "#FFFFFF", stroke=False, extra='opacity="0.55" transform="rotate(-35 %g %g)"'
              % (c.X(-0.38), c.Y(0.5)))
    return c


def tile_sprite():
    s = 0.17
    c = Canvas(-s / 2 - 0.01, -s / 2 - 0.01, s / 2 + 0.01, s / 2 + 0.01, pivot=(0, 0))
    c.rect(-s / 2, -s / 2, s, s, "#FFFFFF", r=0.03, stroke=False, extra='stroke="#3B2F2F" stroke-width="3"')
    return c


def sparkle_sprite():
    c = Canvas(-0.2, -0.2, 0.2, 0.2, pivot=(0, 0))
    c.poly(star(0, 0, 0.18, 0.05, n=4), "#FFFFFF", stroke=False, extra='stroke="#FFD60A" stroke-width="3" stroke-linejoin="round"')
    return c


# ---- The mirror ball's facets -------------------------------------------------------------------

LATITUDES = [-62, -42, -21, 0, 21, 42, 62]
LONGITUDES = 16


def facets():
    """Facets on a sphere a little inside the ball's rim, each turned to face outwards: turning the
    ball about y moves them across its face, narrowing towards the rim; those on the far side lie
    behind the ball's body (greater z is farther)."""
    out = []
    r = BALL_R * 0.93
    k = 0
    for lat in LATITUDES:
        phi = math.radians(lat)
        n = LONGITUDES if abs(lat) < 50 else LONGITUDES // 2
        for j in range(n):
            theta = 2 * math.pi * (j + (0.5 if abs(lat) % 42 == 21 else 0)) / n
            x, y, z = r * math.cos(phi) * math.sin(theta), r * math.sin(phi), -r * math.cos(phi) * math.cos(theta)
            scale = [round(math.cos(phi) * (LONGITUDES / n) * 0.95, 3), 1, 1]
            color = SILVER[k % len(SILVER)] if k % 7 else [PINK, CYAN, YELLOW][k // 7 % 3]
            k += 1
            out.append({"name": "Facet", "transform": {"position": [round(x, 4), round(y, 4), round(z, 4)],
                                                       "rotation": [round(lat, 2), round(-math.degrees(theta), 2), 0],
                                                       "scale": scale},
                        "components": [renderer("facet", 5, color=color)]})
    return out


# ---- Clips ---------------------------------------------------------------------------------------

def speakers_clip(name, on):
    """On: every beat the cones kick out and settle, the boxes bounce a little and the tweeters
    flick on the off-beat; the button is lit. Off: everything at rest, the button dark."""
    tracks = []
    for side in ("SpeakerLeft", "SpeakerRight"):
        if on:
            tracks += [
                {"path": side + "/Woofer", "property": "scale",
                 "keys": [{"time": 0, "value": [1.22, 1.22]}, {"time": 0.12, "value": [0.96, 0.96]},
                          {"time": 0.24, "value": [1.0, 1.0]}, {"time": BEAT, "value": [1.22, 1.22]}]},
                {"path": side + "/Tweeter", "property": "scale",
                 "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.25, "value": [1.25, 1.25]},
                          {"time": 0.35, "value": [1, 1]}, {"time": BEAT, "value": [1, 1]}]},
                {"path": side, "property": "scale",
                 "keys": [{"time": 0, "value": [1.04, 0.96]}, {"time": 0.14, "value": [1, 1]}, {"time": BEAT, "value": [1.04, 0.96]}]},
            ]
        else:
            tracks += [{"path": side + "/Woofer", "property": "scale", "keys": [{"time": 0, "value": [1, 1]}]},
                       {"path": side + "/Tweeter", "property": "scale", "keys": [{"time": 0, "value": [1, 1]}]},
                       {"path": side, "property": "scale", "keys": [{"time": 0, "value": [1, 1]}]}]
    tracks.append({"path": "Deck/Switch/Lit", "property": "active", "keys": [{"time": 0, "value": on}]})
    tracks.append({"path": "Deck/Lamps", "property": "active", "keys": [{"time": 0, "value": on}]})
    write(os.path.join(ROOT, "animations", CAT, name + ".json"),
          json.dumps({"length": BEAT, "loop": True, "tracks": tracks}, indent=1) + "\n")


# ---- The template --------------------------------------------------------------------------------

TRACK = 0.9  # the speed control's travel


def deck():
    track = TRACK
    lamps = [obj("Lamp", (s * (DECK_W / 2 - 0.32), DECK_H - 0.45), [renderer("lamp", 6)]) for s in (-1, 1)]
    return obj("Deck", (DECK_X, WALL_Y - 0.05), [renderer("deck", 5)], [
        obj("Switch", (0, 1.52), [
            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.46},
            # The switch finds the studio's exit doorway and the dancing cat in its place.
            {"type": "DiscoControl", "id": "disco", "ball": {"ref": "ball"}, "speakers": {"ref": "speakers"},
             "playbackRange": [0.6, 1.4], "pitchRange": [0.6, 1.4], "audioTheme": {"ref": "theme"}},
            {"type": "AudioSource", "id": "theme", "clip": "MusicStudio", "loop": True, "volume": 0.8},
            renderer("button", 6)], [
            obj("Lit", (0, 0, -0.01), [renderer("button_lit", 7)], active=False)], id="switch"),
        obj("Lamps", children=lamps, active=False),
        obj("SpeedControl", (0, 0.47), [renderer("track", 6)], [
            icon("Slow", -track / 2 - 0.21, "snail"),
            icon("Fast", track / 2 + 0.21, "rabbit"),
            # The knob: dragged along the track it reports 0 (slowest) to 1 (fastest); it starts in
            # the middle, at normal speed.
            obj("Knob", (0, 0, -0.01), [
                {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.3},
                {"type": "InputSlider", "min": 0, "max": 1, "start": 0.5, "handleStart": -track / 2, "handleRange": track,
                 "onUpdate": [{"target": {"ref": "disco"}, "method": "OnSpeedChange"}]},
                renderer("knob", 8)])]),
    ])


def icon(name, x, label):
    o = obj(name, (x, 0.0), [renderer(label, 6)])
    o["transform"]["scale"] = 1.3
    return o


def mirror_ball():
    return obj("MirrorBall", (BALL_X, BALL_Y), [
        {"type": "DiscoBall3D", "id": "ball", "speedRange": [72, 168], "vfxSpeedRange": [0.6, 1.4],
         "vfx": {"ref": "lights"}, "rotateTransform": {"ref": "facets"}}], [
        obj("Cap", components=[renderer("cap", 4)]),
        # The light flecks the ball throws about the room, behind it (greater z is farther).
        obj("Lights", (0, 0, 0.2), [
            {"type": "ParticleSystem", "id": "lights",
             "main": {"duration": 2, "loop": True, "playOnEnable": False, "startLifetime": [1.4, 2.4],
                      "startSpeed": [1.6, 3.4], "startSize": [0.12, 0.24], "gravityModifier": 0, "maxParticles": 300,
                      "startColor": {"mode": "RandomFromGradient", "gradient": {"mode": "Fixed", "colorKeys": [
                          {"color": PINK, "time": 0.25}, {"color": YELLOW, "time": 0.5}, {"color": CYAN, "time": 0.75},
                          {"color": "#FFFFFF", "time": 1}]}}},
             "emission": {"rateOverTime": 36},
             "shape": {"type": "Circle", "radius": BALL_R, "emitFromEdge": True},
             "renderer": {"sortingLayer": "Background", "orderInLayer": 4}}]),
        obj("Body", components=[renderer("ball_body", 5)]),
        obj("Facets", children=facets(), id="facets"),
        obj("Shine", (0, 0, -0.8), [renderer("ball_outline", 6)]),
    ])


def speaker(name, x):
    return obj(name, (x, RISER_TOP - 0.02), [renderer("speaker", 5)], [
        obj("Woofer", (0, 0.42), [renderer("woofer", 6)]),
        obj("Tweeter", (0, 1.0), [renderer("tweeter", 6)]),
    ])


def tile_ball():
    curve = [[0, 0], [0.3, 0.046], [0.5, 0.134], [0.7, 0.286], [0.85, 0.473], [0.95, 0.688], [1, 1]]
    return obj("TileBall", (TILE_X, TILE_Y), [
        {"type": "CircleCollider2D", "isTrigger": True, "radius": TILE_R},
        {"type": "DiscoBall", "parent": {"ref": "tiles"}, "imageTemplate": {"ref": "tile"}, "starTemplate": {"ref": "star"},
         "colorQueue": {"data": TILE_COLORS}, "itemSize": 0.2, "numRows": 6, "numColumns": 6,
         # Tiles drift to the left and wrap at the ball's left edge (see the behaviour's notes).
         "moveSpeed": -0.32, "endWidth": -TILE_R, "curve": {"keys": curve}, "endDistortion": [0.25, 0.45, 1],
         "endScale": 0.45, "heightOffset": 0.12, "rotate": True}], [
        obj("Back", (0, 0, 0.01), [renderer("tile_back", 5)]),
        obj("Mask", components=[{"type": "SpriteMask", "sprite": CAT + "/tile_mask"}]),
        obj("Tiles", id="tiles"),
        obj("TileTemplate", components=[renderer("tile", 6, id="tile", maskInteraction="VisibleInsideMask")], active=False),
        obj("StarTemplate", components=[renderer("sparkle", 7, id="star"), {"type": "DiscoStar"}], active=False),
        obj("Rim", (0, 0, -0.01), [renderer("tile_rim", 8)]),
    ])


def disco_template():
    return {
        "name": "Disco",
        "components": [
            # The speakers' animator: "On" pumps them on the beat and lights the button, "Off" rests.
            {"type": "Animator", "id": "speakers", "layers": [{"name": "Base", "default": "Off", "states": [
                {"name": "On", "clip": CAT + "/SpeakersOn"}, {"name": "Off", "clip": CAT + "/SpeakersOff"}]}]},
        ],
        "children": [deck(), mirror_ball(), speaker("SpeakerLeft", SPEAKERS_X[0]), speaker("SpeakerRight", SPEAKERS_X[1]),
                     tile_ball()],
    }


def lamp_sprite():
    c = Canvas(-0.12, -0.12, 0.12, 0.12, pivot=(0, 0))
    c.circle(0, 0, 0.1, "#FFF3B0", extra='stroke-opacity="0"')
    return c


def main():
    for label, canvas in (("deck", deck_sprite()), ("button", button_sprite(False)), ("button_lit", button_sprite(True)),
                          ("track", track_sprite(TRACK)), ("knob", knob_sprite()), ("snail", snail_sprite()),
                          ("rabbit", rabbit_sprite()), ("ball_body", ball_body_sprite()), ("ball_outline", ball_outline_sprite()),
                          ("facet", facet_sprite()), ("cap", cap_sprite()), ("speaker", speaker_sprite()),
                          ("woofer", cone_sprite(0.26, PINK)), ("tweeter", cone_sprite(0.1, CYAN)),
                          ("tile_back", tile_back_sprite()), ("tile_mask", tile_mask_sprite()), ("tile_rim", tile_rim_sprite()),
                          ("tile", tile_sprite()), ("sparkle", sparkle_sprite()), ("lamp", lamp_sprite())):
        save(CAT, label, canvas)
    speakers_clip("SpeakersOn", True)
    speakers_clip("SpeakersOff", False)
    write(os.path.join(ROOT, "templates", "venues", "studio", "disco.json"),
          "// The studio's disco: the deck with the disco button and the speed control, the mirror ball, the speakers "
          "and the tile ball. Written by tools/make_studio.py.\n" + json.dumps(disco_template(), indent=1) + "\n")


if __name__ == "__main__":
    main()
