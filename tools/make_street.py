#!/usr/bin/env python3
"""Writes the street's sections (content/templates/street/<name>.json).

The street is a row of sections, each 16 units wide (a full screen on 4:3 and 16:10 screens),
wrapped round for ever by the section manager of content/scenes/street.json, which instances
these templates side by side, "Home" (where the game starts, with everything to play with) at
the origin:

    ... Park | Houses | Home | Market | Garage | Square ... (and round again)

The scene adds what its own references wire up: the five venue fronts with their doorways stand
in the gaps the templates leave for them (Home: the fashion booth at -5.2 and the café at -2.6;
Market: the supermarket at 3.4; Houses: the restaurant at -3.2 and the studio at 3.2), and Home
gets the characters, the bench and the things to play with. Garage, Square and Park keep room on
their pavement for the street props.

Every section has its street lamps under "Looks/Lamps", whose DayNightLights lights them in two
groups at night (the lamps nearest the section's middle first, then the outer ones) and, as the
looks come back into view, shows the time of day at once. The scene gives each section's lamps an
id ("<name>Lights", lower case first letter) and binds them to the sun/moon button.

A section is a scene object on the "Sections" physics layer with a trigger box over its whole
stretch and its looks under "Looks" (the pavement, the hedge, the buildings and the street
furniture), which are switched off while the section is out of view; beside the looks stand the
spots the view settles on. The joins do not show: the pavement and the hedge are tiled from each
section's left edge with a 2-unit tile, so every section starts and ends on a whole tile, and
nothing else of a section's looks reaches within 0.4 of its edges.

Run from the repository root:  python3 tools/make_street.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH = 16.0
PAVEMENT_LINE = 3.7  # where the fronts and houses stand: the back edge of the floor band
CAMERA_Y = 4.6


def sprite(name, sprite_name, x, y, order=1, scale=None, extra=None, active=True):
    o = {"name": name, "transform": {"position": [x, y, 0]},
         "components": [{"type": "SpriteRenderer", "sprite": sprite_name, "sortingLayerName": "Background",
                         "sortingOrder": order}]}
    if scale is not None:
        o["transform"]["scale"] = scale
    if extra:
        o["components"][0].update(extra)
    if not active:
        o["active"] = False
    return o


def tiled(name, sprite_name, y, height, order):
    # From the section's left edge, a whole number of 2-unit tiles: the next section goes on
    # where this one stops.
    return sprite(name, sprite_name, -WIDTH / 2, y, order,
                  extra={"drawMode": "Tiled", "size": [WIDTH, height]})


def focus(name, x):
    return {"name": name, "transform": {"position": [x, CAMERA_Y, 0]}, "components": [{"type": "CameraFocusPoint"}]}


def lamps(xs):
    # A street light at each x, lit by night: the inner half of them first, one after the
    # other from the left, then the outer half.
    xs = sorted(xs)
    names = {x: "Lamp%d" % i for i, x in enumerate(xs)}
    by_middle = sorted(xs, key=abs)
    inner = sorted(by_middle[:len(xs) // 2 or 1])
    outer = sorted(by_middle[len(inner):])

    def items(group):
        return [{"obj": {"ref": names[x] + "Light"}, "delay": 0.35} for x in group]

    groups = [{"delay": 0.3, "items": items(inner)}]
    if outer:
        groups.append({"delay": 1.0, "items": items(outer)})
    children = []
    for x in xs:
        lamp = sprite(names[x], "daynight/streetlight", x, PAVEMENT_LINE - 0.15, 20)
        light = sprite("Light", "daynight/lamp_light", 0, 2.6, 21, active=False)
        light["id"] = names[x] + "Light"
        lamp["children"] = [light]
        children.append(lamp)
    return {"name": "Lamps", "components": [{"type": "DayNightLights", "groups": groups}], "children": children}


def section(name, looks, things, lamp_xs):
    base = [tiled("Pavement", "street/pavement", -0.5, 4.3, 0),
            tiled("Hedge", "street/hedge", PAVEMENT_LINE + 0.05, 0.9, 0)]
    looks = looks + [lamps(lamp_xs)]
    return {"name": name, "layer": "Sections",
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [WIDTH, 14], "offset": [0, 4]},
                           {"type": "Section", "visuals": {"ref": "looks"}}],
            "children": [{"name": "Looks", "id": "looks", "children": base + looks}] + things}


def write(name, comment, looks, focus_points, lamp_xs):
    path = os.path.join(ROOT, "content", "templates", "street", name.lower() + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// %s Written by tools/make_street.py.\n" % comment)
        json.dump(section(name, looks, focus_points, lamp_xs), f, indent=1)
        f.write("\n")


def placed(template, x, y):
    return {"template": "templates/street/" + template + ".json", "transform": {"position": [x, y, 0]}}


def park_toys():
    # The rubbish bin with its creature, rubbish lying about for it, and the watering can for the
    # tree. These stand beside the section's looks, so they keep running (and the things lying
    # about keep their place) out of view.
    return [placed("rubbish_bin", 1.6, PAVEMENT_LINE - 0.6),
            placed("rubbish_peel", -0.6, 1.3), placed("rubbish_can", 4.4, 2.1), placed("rubbish_paper", -6.0, 0.9),
            placed("watering_can", -0.9, 2.6)]


def garage_toys():
    # The garage with its cars (content/templates/garage/garage.json, written by
    # tools/make_garage.py). It stands beside the section's looks, so its door and its cars keep
    # working while the section is out of view. Each car gets a section tracker: driven out, it
    # rides on the section it stands on; parked (parented to the garage's spot), it is left alone.
    with open(os.path.join(ROOT, "content", "templates", "garage", "garage.json")) as f:
        garage = json.loads("".join(line for line in f if not line.lstrip().startswith("//")))
    spot = next(c for c in garage["children"] if c["name"] == "CarStartNode")
    tracker = {"components": [{"type": "SectionObject", "alwaysIgnoreWhileParented": True}]}
    return [{"template": "templates/garage/garage.json", "transform": {"position": [-2.6, PAVEMENT_LINE, 0]},
             "overrides": {"CarStartNode/" + car["name"]: tracker for car in spot["children"]}}]


def square_toys():
    # The balloon seller, the traffic sign and the broom with its resting place (made by
    # tools/make_street_props.py). They stand beside the section's looks, so a balloon flying off
    # or the broom on its way back carries on out of view.
    return [placed("balloon_seller", -2.0, PAVEMENT_LINE - 0.6), placed("traffic_sign", 1.5, 2.5),
            placed("broom", 4.7, 2.2)]


def main():
    write("Home", "Where the game starts: the fashion booth and the café (added by the scene with their "
          "doorways) and a row of houses behind the things to play with.", [
        sprite("HouseC", "street/narrow_house_c", 0.0, PAVEMENT_LINE),
        sprite("HouseA", "street/narrow_house_a", 2.6, PAVEMENT_LINE),
        sprite("HouseB", "street/narrow_house_b", 5.2, PAVEMENT_LINE),
    ], [focus("FocusHome", 0.0)], [-3.9, -1.3, 1.3, 3.9])
    write("Market", "The market stretch: the food delivery hatch between town houses, and the "
          "supermarket (added by the scene with its doorway).", [
        sprite("HouseA", "street/narrow_house_a", -5.6, PAVEMENT_LINE),
        sprite("HouseB", "street/narrow_house_b", -2.8, PAVEMENT_LINE),
        placed("food_hatch", 0.7, PAVEMENT_LINE),
        sprite("HouseC", "street/narrow_house_c", 6.2, PAVEMENT_LINE),
    ], [focus("FocusHatch", 0.6)], [-4.2, -1.2, 4.95])
    write("Garage", "The garage with its toy cars (tools/make_garage.py), with the road in front, and "
          "the mailbox.", [
        placed("mailbox", 2.8, PAVEMENT_LINE - 0.6),
        sprite("HouseA", "street/narrow_house_a", 6.3, PAVEMENT_LINE),
    ], [focus("FocusGarage", -2.6), focus("FocusMailbox", 3.0)] + garage_toys(), [-6.6, 1.3, 4.7])
    write("Square", "A little square with lamps and room for the street props.", [
        sprite("HouseB", "street/narrow_house_b", -6.3, PAVEMENT_LINE),
        sprite("HouseC", "street/narrow_house_c", 6.3, PAVEMENT_LINE),
    ], [focus("FocusSquare", 0.0)] + square_toys(), [-3.6, 3.6])
    write("Park", "A green stretch with the tree and the rubbish bin.", [
        placed("tree", -3.0, PAVEMENT_LINE - 0.3),
    ], [focus("FocusTree", -3.0), focus("FocusBin", 2.0)] + park_toys(), [-6.8, 0.0, 6.8])
    write("Houses", "A row of town houses with the restaurant and the studio between them (added by "
          "the scene with their doorways).", [
        sprite("HouseB", "street/narrow_house_b", -6.3, PAVEMENT_LINE),
        sprite("HouseC", "street/narrow_house_c", 0.0, PAVEMENT_LINE),
        sprite("HouseA", "street/narrow_house_a", 6.3, PAVEMENT_LINE),
    ], [focus("FocusHouses", 0.0)], [-4.8, -1.55, 1.55, 4.8])


if __name__ == "__main__":
    main()
