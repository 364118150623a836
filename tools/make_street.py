#!/usr/bin/env python3
"""Writes the street's sections beyond the first (content/templates/street/<name>.json).

The street is a row of sections, each 16 units wide (a full screen on 4:3 and 16:10 screens),
wrapped round for ever by the section manager of content/scenes/street.json, which places these
templates beside its own first section, "Home" (the venue fronts and everything to play with):

    ... Park | Houses | Home | Market | Garage | Square ... (and round again)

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


def section(name, looks, things):
    base = [tiled("Pavement", "street/pavement", -0.5, 4.3, 0),
            tiled("Hedge", "street/hedge", PAVEMENT_LINE + 0.05, 0.9, 0)]
    return {"name": name, "layer": "Sections",
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [WIDTH, 14], "offset": [0, 4]},
                           {"type": "Section", "visuals": {"ref": "looks"}}],
            "children": [{"name": "Looks", "id": "looks", "children": base + looks}] + things}


def write(name, comment, looks, focus_points):
    path = os.path.join(ROOT, "content", "templates", "street", name.lower() + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// %s Written by tools/make_street.py.\n" % comment)
        json.dump(section(name, looks, focus_points), f, indent=1)
        f.write("\n")


def placed(template, x, y):
    return {"template": "templates/street/" + template + ".json", "transform": {"position": [x, y, 0]}}


def park_toys():
    # The rubbish bin with its creature, and rubbish lying about for it. These stand beside the
    # section's looks, so they keep running (and the rubbish keeps its place) out of view.
    return [placed("rubbish_bin", 1.6, PAVEMENT_LINE - 0.6),
            placed("rubbish_peel", -0.6, 1.3), placed("rubbish_can", 4.4, 2.1), placed("rubbish_paper", -6.0, 0.9)]


def main():
    write("Market", "The market stretch: the food delivery hatch between town houses.", [
        sprite("HouseA", "street/narrow_house_a", -5.6, PAVEMENT_LINE),
        sprite("HouseB", "street/narrow_house_b", -2.8, PAVEMENT_LINE),
        sprite("FoodHatch", "street/food_hatch", 0.6, PAVEMENT_LINE),
        sprite("HouseC", "street/narrow_house_c", 5.8, PAVEMENT_LINE),
    ], [focus("FocusHatch", 0.6)])
    write("Garage", "The garage, with room for cars on the pavement in front, and the mailbox.", [
        sprite("Garage", "street/garage", -2.6, PAVEMENT_LINE),
        sprite("Mailbox", "street/mailbox", 2.8, PAVEMENT_LINE - 0.6, 2),
        sprite("HouseA", "street/narrow_house_a", 6.3, PAVEMENT_LINE),
    ], [focus("FocusGarage", -2.6), focus("FocusMailbox", 3.0)])
    write("Square", "A little square with lamps and room for the street props.", [
        sprite("HouseB", "street/narrow_house_b", -6.3, PAVEMENT_LINE),
        sprite("LampLeft", "street/lamp", -3.6, PAVEMENT_LINE - 0.2, 2),
        sprite("LampRight", "street/lamp", 3.6, PAVEMENT_LINE - 0.2, 2),
        sprite("HouseC", "street/narrow_house_c", 6.3, PAVEMENT_LINE),
    ], [focus("FocusSquare", 0.0)])
    write("Park", "A green stretch with the tree and the rubbish bin.", [
        sprite("Tree", "street/tree", -3.0, PAVEMENT_LINE - 0.3, 2),
        sprite("LampLeft", "street/lamp", -6.8, PAVEMENT_LINE - 0.2, 2),
        sprite("LampRight", "street/lamp", 6.8, PAVEMENT_LINE - 0.2, 2),
    ], [focus("FocusTree", -3.0), focus("FocusBin", 2.0)] + park_toys())
    write("Houses", "A row of town houses.", [
        sprite("HouseB", "street/narrow_house_b", -6.3, PAVEMENT_LINE),
        sprite("HouseA", "street/narrow_house_a", -3.2, PAVEMENT_LINE),
        sprite("HouseC", "street/narrow_house_c", 0.0, PAVEMENT_LINE),
        sprite("HouseB2", "street/narrow_house_b", 3.2, PAVEMENT_LINE),
        sprite("HouseA2", "street/narrow_house_a", 6.3, PAVEMENT_LINE),
    ], [focus("FocusHouses", 0.0)])


if __name__ == "__main__":
    main()
