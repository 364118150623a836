#!/usr/bin/env python3
"""Writes the garage and its toy cars: their art, the garage template and the engine sounds.

    content/sprites/garage/*.svg        the garage (back, roll-up door, front over the door) and,
                                        for each car, the part drawn behind its passengers and
                                        the part drawn in front of them
    content/templates/garage/garage.json  the garage with its three cars on the parking spot
    content/audio/garage.json           each car's engine start, idle loop and run loop

The garage stands on the back edge of the pavement (its pivot is the middle of its floor line).
Its door rolls up behind the front part above the opening, which covers it once open. The parked
car is drawn between the back and the door (the garage switches the car's sorting group to the
Background layer, order 2, while it stands inside), so the door closes in front of it; out on the
road the car draws in the Props layer, behind the characters standing on the pavement.

A car's sorting group holds, back to front: its shadow, the back part (Props, the seat backs and
the inside of the body), its passengers (whose own sorting groups are in the Characters layer)
and the front part (Foreground: the body side, the wheels and the windscreen), so a seated
character shows from the waist up inside the car. Its road band is the back strip of the
pavement, from ROAD_LOW to ROAD_HIGH (world y); the parking spot lies on ROAD_HIGH. The street
(tools/make_street.py) gives each car a SectionObject, so that out on the street it rides on the
section it stands on.

Run from the repository root:  python3 tools/make_garage.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "content", "sprites", "garage")
TEMPLATE = os.path.join(ROOT, "content", "templates", "garage", "garage.json")
AUDIO = os.path.join(ROOT, "content", "audio", "garage.json")

INK = "#4a3b2a"
PAVEMENT_LINE = 3.7           # where the garage stands (world y of its floor line)
ROAD_LOW, ROAD_HIGH = 3.0, 3.75
SPOT_Y = ROAD_HIGH - PAVEMENT_LINE  # the parking spot, local to the garage

# The garage, in pixels (100 to a world unit).
G_W, G_H = 600, 470           # the building
OPEN_W, OPEN_H = 450, 225     # the opening, at the bottom in the middle
DOOR_TRAVEL = OPEN_H + 12     # how far the door rolls up: hidden behind the front part
TAP_H = 3.2                   # the height of the garage's touch area (world units)


def svg(width, height, comment, body, pivot="0.5 0"):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" data-pivot="%s">\n'
            '  <!-- %s -->\n%s</svg>\n' % (width, height, pivot, comment, body))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


# ---- The garage ----------------------------------------------------------------------------------

def garage_upper(y0):
    """The part of the building above the opening, drawn from y0 (its top edge) in a G_W wide
    picture: the wall, the roof, round windows and the sign with a car on it."""
    ox = (G_W - OPEN_W) // 2
    top = y0
    return (
        '  <g stroke="%s" stroke-width="6" stroke-linejoin="round">\n'
        '    <rect x="20" y="%d" width="560" height="%d" fill="#8ecae6"/>\n'
        '    <rect x="0" y="%d" width="600" height="46" rx="14" fill="#e63946"/>\n'
        '    <rect x="200" y="%d" width="200" height="86" rx="18" fill="#ffd166"/>\n'
        '    <path d="M235 %d h130 v-12 q-8 -18 -28 -18 l-15 -15 h-44 l-16 16 q-27 2 -27 17 z" fill="#e76f51"/>\n'
        '    <circle cx="264" cy="%d" r="10" fill="#343a40"/><circle cx="336" cy="%d" r="10" fill="#343a40"/>\n'
        '    <circle cx="100" cy="%d" r="28" fill="#bde0fe"/><circle cx="500" cy="%d" r="28" fill="#bde0fe"/>\n'
        '    <rect x="%d" y="%d" width="%d" height="22" rx="6" fill="#457b9d"/>\n'
        '  </g>\n' % (INK, top + 30, G_H - OPEN_H - top - 30 + 4, top + 10,
                      top + 72, top + 140, top + 140, top + 140, top + 120, top + 120,
                      ox - 14, G_H - OPEN_H - 22, OPEN_W + 28))


def garage_back():
    ox = (G_W - OPEN_W) // 2
    oy = G_H - OPEN_H
    body = (
        '  <g stroke="%s" stroke-width="6" stroke-linejoin="round">\n'
        '    <rect x="20" y="40" width="560" height="%d" rx="10" fill="#8ecae6"/>\n'
        # The inside: a dark back wall, a shelf with tins and a tyre, and the floor.
        '    <rect x="%d" y="%d" width="%d" height="%d" fill="#5c677d"/>\n'
        '    <rect x="%d" y="%d" width="%d" height="%d" fill="#7d8597"/>\n'
        '    <rect x="%d" y="%d" width="120" height="14" rx="4" fill="#b08968"/>\n'
        '    <rect x="%d" y="%d" width="26" height="34" rx="5" fill="#f4a261"/>\n'
        '    <rect x="%d" y="%d" width="26" height="34" rx="5" fill="#2a9d8f"/>\n'
        '    <circle cx="%d" cy="%d" r="38" fill="#343a40"/><circle cx="%d" cy="%d" r="16" fill="#5c677d"/>\n'
        '  </g>\n' % (INK, G_H - 40, ox, oy, OPEN_W, OPEN_H, ox, G_H - 40, OPEN_W, 40,
                      ox + 30, oy + 80, ox + 40, oy + 46, ox + 80, oy + 46,
                      ox + OPEN_W - 70, oy + 110, ox + OPEN_W - 70, oy + 110))
    return svg(G_W, G_H, "The garage: its walls and the inside behind the roll-up door.",
               body + garage_upper(0))


def garage_front():
    # Only the part above the opening: it covers the rolled-up door and nothing of the opening.
    h = G_H - OPEN_H
    return svg(G_W, h + 4, "The garage above its opening, in front of the rolled-up door.", garage_upper(0))


def garage_door():
    slats = "".join('    <line x1="8" y1="%d" x2="%d" y2="%d"/>\n' % (y, OPEN_W - 8, y)
                    for y in range(40, OPEN_H, 40))
    body = (
        '  <g stroke="%s" stroke-width="6" stroke-linejoin="round">\n'
        '    <rect x="3" y="3" width="%d" height="%d" rx="6" fill="#f1faee"/>\n'
        '    <g fill="none">\n%s    </g>\n'
        '    <rect x="%d" y="%d" width="70" height="18" rx="9" fill="#6c757d"/>\n'
        '  </g>\n' % (INK, OPEN_W - 6, OPEN_H - 6, slats, OPEN_W // 2 - 35, OPEN_H - 40))
    return svg(OPEN_W, OPEN_H, "The garage's roll-up door.", body)


# ---- The cars ------------------------------------------------------------------------------------

def wheel(cx, cy, r):
    return ('    <circle cx="%d" cy="%d" r="%d" fill="#343a40"/>\n'
            '    <circle cx="%d" cy="%d" r="%d" fill="#dee2e6"/>\n' % (cx, cy, r, cx, cy, r // 2 - 2))


def car_svg(width, height, comment, body):
    return svg(width, height, comment,
               '  <g stroke="%s" stroke-width="6" stroke-linejoin="round">\n%s  </g>\n' % (INK, body))


CARS = []


def car(name, width, height, back, front, seats, seat_y, collider, sounds, comment):
    # seat_y: how high above the road a passenger's foot point sits, half a unit below the top of
    # the front part, so that it shows from the waist up.
    CARS.append({"name": name, "width": width, "height": height, "seats": seats, "seat_y": seat_y,
                 "collider": collider, "sounds": sounds})
    write(os.path.join(SPRITES, name.lower() + "_back.svg"),
          car_svg(width, height, comment + " The part behind its passengers.", back))
    write(os.path.join(SPRITES, name.lower() + "_front.svg"),
          car_svg(width, height, comment + " The part in front of its passengers.", front))


def roadster():
    w, h = 360, 230
    back = ('    <path d="M40 150 Q40 110 80 108 H290 Q320 110 320 150 Z" fill="#9d0208"/>\n'
            '    <rect x="62" y="60" width="70" height="80" rx="22" fill="#6a040f"/>\n'
            '    <rect x="160" y="60" width="70" height="80" rx="22" fill="#6a040f"/>\n')
    front = ('    <path d="M14 196 V150 Q14 122 44 120 H246 L262 108 Q330 108 346 150 V196 Z" fill="#e63946"/>\n'
             '    <path d="M252 112 L276 40" fill="none"/>\n'
             '    <path d="M246 118 L266 46 L300 50 L288 112 Z" fill="#bde0fe" fill-opacity="0.45"/>\n'
             '    <circle cx="330" cy="150" r="12" fill="#ffd166"/>\n'
             '    <rect x="14" y="140" width="18" height="24" rx="6" fill="#f4a261"/>\n'
             '    <path d="M150 124 V190" fill="none"/>\n'
             '    <rect x="120" y="136" width="22" height="8" rx="4" fill="#f1faee"/>\n'
             '    <rect x="22" y="184" width="316" height="14" rx="7" fill="#adb5bd"/>\n'
             + wheel(84, 194, 34) + wheel(278, 194, 34))
    car("Roadster", w, h, back, front, seats=[-0.8, 0.15], seat_y=0.72, collider=[3.2, 1.0, 0.66],
        sounds={"start": 1.3, "idle": 62, "run": 98, "wave": "square"},
        comment="A red two-seater with a windscreen.")


def jeep():
    w, h = 380, 260
    back = ('    <path d="M38 170 V130 H330 V170 Z" fill="#bc6c25"/>\n'
            '    <path d="M70 134 V54 Q70 36 90 36 H270 Q290 36 290 54 V134" fill="none" stroke-width="14" stroke="#2a9d8f"/>\n'
            '    <path d="M70 134 V54 Q70 36 90 36 H270 Q290 36 290 54 V134" fill="none" stroke-width="4" stroke="%s"/>\n'
            '    <rect x="74" y="82" width="74" height="70" rx="18" fill="#606c38"/>\n'
            '    <rect x="190" y="82" width="74" height="70" rx="18" fill="#606c38"/>\n' % INK)
    front = ('    <path d="M24 214 V146 Q24 136 34 136 H300 L318 120 H352 Q362 120 362 132 V214 Z" fill="#ffd166"/>\n'
             '    <rect x="4" y="134" width="30" height="70" rx="12" fill="#343a40"/>\n'
             '    <rect x="344" y="150" width="18" height="30" rx="6" fill="#f1faee"/>\n'
             '    <rect x="96" y="156" width="150" height="14" rx="7" fill="#e9c46a"/>\n'
             '    <path d="M28 214 H356" fill="none"/>\n'
             + wheel(92, 214, 42) + wheel(290, 214, 42))
    car("Jeep", w, h, back, front, seats=[-0.7, 0.45], seat_y=0.86, collider=[3.4, 1.05, 0.72],
        sounds={"start": 1.6, "idle": 44, "run": 70, "wave": "saw"},
        comment="A yellow jeep with a roll bar and a spare wheel.")


def bus():
    w, h = 440, 250
    back = ('    <rect x="26" y="112" width="390" height="60" rx="12" fill="#1d6f65"/>\n'
            '    <rect x="54" y="70" width="76" height="80" rx="20" fill="#e76f51"/>\n'
            '    <rect x="160" y="70" width="76" height="80" rx="20" fill="#e76f51"/>\n'
            '    <rect x="266" y="70" width="76" height="80" rx="20" fill="#e76f51"/>\n'
            '    <path d="M400 118 V58" fill="none"/>\n'
            '    <path d="M400 60 L436 72 L400 84 Z" fill="#ffd166"/>\n')
    front = ('    <rect x="10" y="122" width="420" height="84" rx="26" fill="#2a9d8f"/>\n'
             '    <rect x="10" y="150" width="420" height="16" fill="#f1faee"/>\n'
             '    <circle cx="414" cy="140" r="13" fill="#ffd166"/>\n'
             '    <rect x="10" y="134" width="16" height="24" rx="6" fill="#e63946"/>\n'
             + wheel(86, 208, 36) + wheel(352, 208, 36))
    car("Bus", w, h, back, front, seats=[-1.1, -0.05, 1.0], seat_y=0.9, collider=[4.0, 1.0, 0.7],
        sounds={"start": 1.1, "idle": 52, "run": 84, "wave": "triangle"},
        comment="A little green open-top bus with three seats.")


# ---- The template --------------------------------------------------------------------------------

def sprite_child(name, sprite, layer, order, position=(0, 0), extra=None):
    o = {"name": name, "transform": {"position": [position[0], position[1], 0]},
         "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": layer,
                         "sortingOrder": order}]}
    if extra:
        o.update(extra)
    return o


def audio_child(name, id_, clip, loop, volume):
    return {"name": name, "components": [{"type": "AudioSource", "id": id_, "clip": clip, "loop": loop,
                                          "volume": volume}]}


def car_object(c):
    n = c["name"]
    low = n.lower()
    size_x, size_y, offset_y = c["collider"]
    seats = []
    for i, x in enumerate(c["seats"]):
        seats.append({"name": "Seat%d" % i, "id": "%sSeat%d" % (low, i),
                      "transform": {"position": [x, c["seat_y"], 0]}})
    return {
        "name": n, "id": low, "active": False, "layer": "Landing",
        "components": [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [size_x, size_y], "offset": [0, offset_y]},
            {"type": "PhysicsObject", "id": low + "Physics"},
            {"type": "SortingGroup", "sortingLayerName": "Props"},
            {"type": "CarAudio", "id": low + "Audio", "audioStart": {"ref": low + "Start"},
             "audioIdle": {"ref": low + "Idle"}, "audioRun": {"ref": low + "Run"}},
            {"type": "SeatsForCharacters", "id": low + "Seats", "dropArea": {"ref": low + "Area"},
             "seats": [{"ref": s["id"]} for s in seats], "animation": "Sit", "showGroupName": "Sitting",
             "onSeatUpdate": [{"target": {"ref": low + "Car"}, "method": "OnSeated"}]},
            {"type": "Car", "id": low + "Car", "garage": {"ref": "garage"}, "roadRange": [ROAD_LOW, ROAD_HIGH],
             "speedMultiplier": 1.0, "slowFactor": 1.5, "seats": {"ref": low + "Seats"},
             "audio": {"ref": low + "Audio"}},
        ],
        "children": [
            {"name": "Shadow", "transform": {"position": [0, 0, 0.05], "scale": [c["width"] / 100 * 0.95, 0.6, 1]},
             "components": [{"type": "SpriteRenderer", "sprite": "character_shadow/Shadow", "sortingLayerName": "Props",
                             "sortingOrder": -100},
                            {"type": "PhysicsShadow", "physicsObject": {"ref": low + "Physics"}}]},
            sprite_child("Back", "garage/%s_back" % low, "Props", 0),
        ] + seats + [
            sprite_child("Front", "garage/%s_front" % low, "Foreground", 0),
            # Characters let go over the car take a seat; touches go to the car itself.
            {"name": "DropArea", "id": low + "Area", "transform": {"position": [0, 1.4, 0]},
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [size_x, 2.4]},
                            {"type": "InputIgnoreTarget"}]},
            audio_child("EngineStart", low + "Start", n + "EngineStart", False, 1),
            audio_child("EngineIdle", low + "Idle", n + "EngineIdle", True, 1),
            audio_child("EngineRun", low + "Run", n + "EngineRun", True, 0),
        ],
    }


def template():
    return {
        "name": "Garage", "id": "garageObject",
        "components": [
            # Over the door and a little above it: the upper storey is street, where a stroke
            # scrolls the view (the street tour strokes the sky 8 units above the ground).
            {"type": "BoxCollider2D", "isTrigger": True, "size": [G_W / 100.0, TAP_H],
             "offset": [0, TAP_H / 2]},
            {"type": "Garage", "id": "garage", "door": {"ref": "door"}, "openLength": DOOR_TRAVEL / 100.0,
             "openTime": 1.0, "openEaseType": "InOutSine", "closeTime": 0.6, "closeEaseType": "OutBounce",
             "carStartNode": {"ref": "spot"}, "cars": [{"ref": c["name"].lower()} for c in CARS],
             "returnRange": 2.5, "autoCloseDelay": 1.5,
             "insideSortingLayerName": "Background", "insideSortingOrder": 2},
        ],
        "children": [
            sprite_child("Back", "garage/garage_back", "Background", 1),
            sprite_child("Door", "garage/garage_door", "Background", 3, extra={"id": "door"}),
            sprite_child("Front", "garage/garage_front", "Background", 4, position=(0, (OPEN_H - 4) / 100.0)),
            {"name": "CarStartNode", "id": "spot", "transform": {"position": [0, round(SPOT_Y, 3), 0]},
             "children": [car_object(c) for c in CARS]},
        ],
    }


# ---- The sounds ----------------------------------------------------------------------------------

def engine_sounds():
    clips = {}
    for c in CARS:
        n, s = c["name"], c["sounds"]
        idle, run, wave = s["idle"], s["run"], s["wave"]
        # The starter cranks, then the engine catches and settles towards its idle note.
        clips[n + "EngineStart"] = {"layers": [
            {"type": "noise", "color": "brown", "lowpass": 800, "duration": 0.09, "volume": 0.7,
             "repeat": {"count": 3, "every": 0.13}, "envelope": {"attack": 0.01, "release": 0.04}},
            {"type": "tone", "wave": wave, "from": idle * 0.7, "to": idle * 1.6, "curve": "linear", "start": 0.4,
             "duration": s["start"] - 0.4, "volume": 0.55, "harmonics": [1, 0.5, 0.25],
             "tremolo": {"rate": 20, "depth": 0.6}, "envelope": {"attack": 0.05, "release": 0.3}}]}
        # Loops of one second: every frequency and tremolo rate a whole number of Hz, so they
        # join without a seam.
        clips[n + "EngineIdle"] = {"length": 1.0, "layers": [
            {"type": "tone", "wave": wave, "frequency": idle, "duration": 1.0, "volume": 0.4,
             "harmonics": [1, 0.5, 0.2], "envelope": {"attack": 0, "release": 0},
             "tremolo": {"rate": 12, "depth": 0.7}},
            {"type": "noise", "color": "brown", "lowpass": 300, "duration": 1.0, "volume": 0.2,
             "envelope": {"attack": 0, "release": 0}, "tremolo": {"rate": 12, "depth": 0.8}}]}
        clips[n + "EngineRun"] = {"length": 1.0, "layers": [
            {"type": "tone", "wave": wave, "frequency": run, "duration": 1.0, "volume": 0.45,
             "harmonics": [1, 0.6, 0.3], "envelope": {"attack": 0, "release": 0},
             "tremolo": {"rate": 28, "depth": 0.5}},
            {"type": "noise", "color": "brown", "lowpass": 700, "duration": 1.0, "volume": 0.25,
             "envelope": {"attack": 0, "release": 0}, "tremolo": {"rate": 28, "depth": 0.6}}]}
    return clips


def main():
    write(os.path.join(SPRITES, "garage_back.svg"), garage_back())
    write(os.path.join(SPRITES, "garage_front.svg"), garage_front())
    write(os.path.join(SPRITES, "garage_door.svg"), garage_door())
    roadster()
    jeep()
    bus()
    write(TEMPLATE, "// The garage with its roll-up door and three toy cars. Written by tools/make_garage.py.\n"
          + json.dumps(template(), indent=1) + "\n")
    write(AUDIO, "// The toy cars' engines: a start, an idle loop and a run loop each. Written by\n"
          "// tools/make_garage.py; the recipe format is described in src/platform/audio/Synth.h.\n"
          + json.dumps({"sampleRate": 44100, "clips": engine_sounds()}, indent=1) + "\n")


if __name__ == "__main__":
    main()
