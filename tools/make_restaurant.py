#!/usr/bin/env python3
"""Writes the restaurant's machines: the art (content/sprites/restaurant), the pot's and the bread
box's clips (content/animations/restaurant), their sounds (content/audio/restaurant.json) and the
templates the restaurant's venue.json stands up (content/templates/venues/restaurant/):

  kitchen.json  the soup pot on the stove with its animator, effects and trigger areas, the stove
                top things stand on, the serving spot and a shelf of soup bowls
  pantry.json   crates and a wall shelf of ingredients that refill, and a jug of broth to pour
  dining.json   two tables with their cloths and candles, a basket of table cloths, the bread box

The room is seen as tools/make_venues.py describes: y 2.68..12.68, x -6.67..6.67 on a 4:3 screen,
the floor band y 3.1..7.1 and the painted stove from x 1.6 to 5.8 with its top at y 8.12, the cook
standing behind it at x 4.6. Things a child moves are drawn on the "Characters" layer, furniture
on "Props", the pot on the "Background" layer in front of the stove (60) and the cook (50).

Run from the repository root:  python3 tools/make_restaurant.py
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import OUTLINE, ROOT, write  # noqa: E402
from make_venues import Canvas, save, star  # noqa: E402

CAT = "restaurant"
STOVE_TOP = 8.12
POT_X = 3.55
SERVE_X = 5.3
RAINBOW = ["#E63946", "#FF9F1C", "#FFD166", "#52B788", "#4CC9F0", "#9B5DE5"]

# ---- Art ------------------------------------------------------------------------------------------


def canvas(w, h, pivot=(0.5, 0.0)):
    """A sprite canvas w x h units with its pivot given as a fraction of the size (0,0 bottom left)."""
    return Canvas(0, 0, w, h, pivot=(pivot[0] * w, pivot[1] * h))


def pot_art():
    w, h = 1.5, 1.0
    c = canvas(w, h)
    # handles, the body, a rim and a friendly face
    for sx in (-1, 1):
        c.rect(w / 2 + sx * 0.62 - 0.1, 0.62, 0.2, 0.12, "#5C677D", r=0.05)
    c.path([("M", 0.2, 0.86), ("L", 0.24, 0.12), ("Q", w / 2, -0.02, w - 0.24, 0.12), ("L", w - 0.2, 0.86), ("Z",)], fill="#E63946")
    c.path([("M", 0.26, 0.3), ("Q", w / 2, 0.16, w - 0.26, 0.3)], extra='stroke="#B5172A" stroke-width="6" stroke-linecap="round"', stroke=False)
    c.rect(0.12, 0.8, w - 0.24, 0.14, "#C1121F", r=0.06)
    for sx in (-1, 1):
        c.circle(w / 2 + sx * 0.2, 0.56, 0.075, "#FFFFFF")
        c.circle(w / 2 + sx * 0.2 + 0.015, 0.55, 0.035, OUTLINE, stroke=False)
        c.circle(w / 2 + sx * 0.36, 0.42, 0.06, "#FF8FA3", stroke=False, extra='opacity="0.7"')
    c.path([("M", w / 2 - 0.1, 0.4), ("Q", w / 2, 0.32, w / 2 + 0.1, 0.4)], extra='stroke="%s" stroke-width="5" stroke-linecap="round"' % OUTLINE, stroke=False)
    c.line(0.36, 0.74, 0.5, 0.74, "#FFFFFF", 6)
    save(CAT, "pot", c)
    lid = canvas(1.3, 0.36)
    lid.path([("M", 0.05, 0.06), ("Q", 0.65, 0.42, 1.25, 0.06), ("Z",)], fill="#8D99AE")
    lid.rect(0.02, 0.0, 1.26, 0.09, "#5C677D", r=0.04)
    lid.ellipse(0.65, 0.3, 0.1, 0.06, "#5C677D")
    lid.line(0.3, 0.14, 0.48, 0.2, "#FFFFFF", 5)
    save(CAT, "pot_lid", lid)
    # the soup seen in the pot's mouth
    s = canvas(1.2, 0.16, (0.5, 0.5))
    s.ellipse(0.6, 0.08, 0.56, 0.06, "#F4A259", stroke=False)
    save(CAT, "pot_soup", s)


def veg(name):
    """Each ingredient as a small sprite, its pivot at the bottom centre."""
    c = canvas(0.5, 0.5)
    if name == "tomato":
        c.circle(0.25, 0.22, 0.2, "#E63946")
        c.poly([(0.13, 0.42), (0.25, 0.36), (0.37, 0.42), (0.3, 0.34), (0.2, 0.34)], "#52B788")
        c.circle(0.18, 0.27, 0.04, "#FFFFFF", stroke=False, extra='opacity="0.7"')
    elif name == "carrot":
        c.poly([(0.12, 0.34), (0.38, 0.34), (0.25, 0.03)], "#FF9F1C")
        c.line(0.18, 0.24, 0.26, 0.24, OUTLINE, 3)
        c.line(0.22, 0.15, 0.28, 0.15, OUTLINE, 3)
        for dx in (-0.07, 0, 0.07):
            c.path([("M", 0.25, 0.34), ("Q", 0.25 + dx * 2, 0.44, 0.25 + dx * 1.5, 0.48)], extra='stroke="#52B788" stroke-width="7" stroke-linecap="round"', stroke=False)
    elif name == "potato":
        c.ellipse(0.25, 0.16, 0.22, 0.14, "#C8A165")
        for x, y in ((0.15, 0.18), (0.3, 0.12), (0.33, 0.22)):
            c.circle(x, y, 0.018, "#8C6A3F", stroke=False)
    elif name == "onion":
        c.path([("M", 0.25, 0.45), ("Q", 0.47, 0.2, 0.25, 0.03), ("Q", 0.03, 0.2, 0.25, 0.45), ("Z",)], fill="#C77DFF")
        c.path([("M", 0.25, 0.4), ("Q", 0.37, 0.2, 0.25, 0.06)], extra='stroke="#9D4EDD" stroke-width="4"', stroke=False)
        c.line(0.25, 0.45, 0.25, 0.49, "#52B788", 5)
    elif name == "mushroom":
        c.rect(0.18, 0.03, 0.14, 0.2, "#FFF1DC", r=0.05)
        c.path([("M", 0.03, 0.2), ("Q", 0.25, 0.56, 0.47, 0.2), ("Z",)], fill="#E63946")
        for x, y in ((0.16, 0.28), (0.3, 0.34), (0.36, 0.24)):
            c.circle(x, y, 0.03, "#FFFFFF", stroke=False)
    elif name == "cheese":
        c.poly([(0.04, 0.05), (0.46, 0.05), (0.46, 0.3), (0.04, 0.18)], "#FFD166")
        for x, y, r in ((0.16, 0.12, 0.03), (0.32, 0.18, 0.04), (0.38, 0.09, 0.025)):
            c.circle(x, y, r, "#F4A259", stroke=False)
    elif name == "sausage":
        c.path([("M", 0.06, 0.1), ("Q", 0.25, 0.0, 0.44, 0.1), ("Q", 0.5, 0.2, 0.42, 0.24), ("Q", 0.25, 0.16, 0.08, 0.24),
                ("Q", 0.0, 0.2, 0.06, 0.1), ("Z",)], fill="#B5563C")
        c.line(0.16, 0.14, 0.22, 0.12, "#E07A5F", 4)
    elif name == "salt":
        c.rect(0.14, 0.03, 0.22, 0.32, "#FFFFFF", r=0.05)
        c.path([("M", 0.14, 0.33), ("Q", 0.25, 0.48, 0.36, 0.33), ("Z",)], fill="#B8C2CC")
        for dx in (-0.04, 0.04):
            c.circle(0.25 + dx, 0.38, 0.012, OUTLINE, stroke=False)
        c.rect(0.19, 0.12, 0.12, 0.1, "#4CC9F0", r=0.02, stroke=False)
    elif name == "pepper":
        c.rect(0.14, 0.03, 0.22, 0.32, "#3D405B", r=0.05)
        c.path([("M", 0.14, 0.33), ("Q", 0.25, 0.48, 0.36, 0.33), ("Z",)], fill="#B8C2CC")
        for dx in (-0.04, 0.04):
            c.circle(0.25 + dx, 0.38, 0.012, OUTLINE, stroke=False)
        c.rect(0.19, 0.12, 0.12, 0.1, "#FFFFFF", r=0.02, stroke=False)
    elif name == "chili":
        c.path([("M", 0.12, 0.34), ("Q", 0.45, 0.38, 0.4, 0.04), ("Q", 0.3, 0.22, 0.1, 0.26), ("Z",)], fill="#D00000")
        c.path([("M", 0.12, 0.3), ("Q", 0.05, 0.36, 0.08, 0.44)], extra='stroke="#52B788" stroke-width="7" stroke-linecap="round"', stroke=False)
    elif name == "garlic":
        c.path([("M", 0.25, 0.44), ("Q", 0.48, 0.22, 0.38, 0.05), ("L", 0.12, 0.05), ("Q", 0.02, 0.22, 0.25, 0.44), ("Z",)], fill="#FFF8E7")
        c.path([("M", 0.25, 0.4), ("L", 0.25, 0.06)], extra='stroke="#E9DCC9" stroke-width="4"', stroke=False)
        c.line(0.16, 0.06, 0.34, 0.06, "#C8B6A6", 3)
    elif name == "basil":
        for ang, col in ((-30, "#2D6A4F"), (25, "#40916C"), (0, "#52B788")):
            a = math.radians(ang)
            x2, y2 = 0.25 + 0.22 * math.sin(a), 0.05 + 0.38 * math.cos(a)
            c.path([("M", 0.25, 0.05), ("Q", 0.25 + 0.2 * math.cos(a), 0.25, x2, y2), ("Q", 0.25 - 0.2 * math.cos(a), 0.25, 0.25, 0.05), ("Z",)], fill=col)
    elif name == "potion":
        c.path([("M", 0.2, 0.34), ("L", 0.2, 0.26), ("Q", 0.04, 0.2, 0.1, 0.07), ("Q", 0.25, 0.0, 0.4, 0.07),
                ("Q", 0.46, 0.2, 0.3, 0.26), ("L", 0.3, 0.34), ("Z",)], fill="#9B5DE5")
        c.rect(0.18, 0.34, 0.14, 0.08, "#9C6644", r=0.02)
        for x, y in ((0.2, 0.13), (0.3, 0.18)):
            c.circle(x, y, 0.025, "#F15BB5", stroke=False)
        c.poly(star(0.33, 0.1, 0.04, 0.018), "#FFD166", stroke=False)
    elif name == "sock":
        c.path([("M", 0.16, 0.46), ("L", 0.16, 0.2), ("Q", 0.16, 0.04, 0.32, 0.05), ("L", 0.44, 0.06), ("Q", 0.48, 0.16, 0.36, 0.18),
                ("L", 0.32, 0.2), ("L", 0.32, 0.46), ("Z",)], fill="#4CC9F0")
        c.rect(0.15, 0.38, 0.18, 0.08, "#FFFFFF", r=0.02)
        c.line(0.17, 0.28, 0.31, 0.28, "#F72585", 5)
    elif name == "bread":
        c.path([("M", 0.07, 0.04), ("L", 0.07, 0.26), ("Q", 0.02, 0.42, 0.25, 0.44), ("Q", 0.48, 0.42, 0.43, 0.26), ("L", 0.43, 0.04), ("Z",)], fill="#E9A35B")
        c.path([("M", 0.11, 0.07), ("L", 0.11, 0.26), ("Q", 0.08, 0.38, 0.25, 0.39), ("Q", 0.42, 0.38, 0.39, 0.26), ("L", 0.39, 0.07), ("Z",)], fill="#FFE8B5", stroke=False)
    save(CAT, name, c)


INGREDIENTS = ["tomato", "carrot", "potato", "onion", "mushroom", "cheese", "sausage", "salt", "pepper", "chili",
               "garlic", "basil", "potion", "sock", "bread"]
TYPE = {n: n.capitalize() for n in INGREDIENTS}


def furniture_art():
    # a wooden crate seen from the front, open at the top
    c = canvas(1.5, 0.7)
    c.rect(0.02, 0.02, 1.46, 0.6, "#C68B59", r=0.04)
    for y in (0.22, 0.42):
        c.line(0.05, y, 1.45, y, "#9C6644", 5)
    for x in (0.3, 1.2):
        c.line(x, 0.05, x, 0.6, "#9C6644", 5)
    save(CAT, "crate", c)
    back = canvas(1.5, 0.3)
    back.rect(0.02, 0.02, 1.46, 0.24, "#9C6644", r=0.04)
    save(CAT, "crate_back", back)
    # the wall shelf for spices
    s = canvas(3.4, 0.3, (0.5, 1.0))
    s.rect(0.02, 0.14, 3.36, 0.14, "#9C6644", r=0.04)
    for x in (0.4, 3.0):
        s.poly([(x - 0.08, 0.14), (x + 0.08, 0.14), (x, 0.0)], "#7F5539")
    save(CAT, "shelf", s)
    # the bowl shelf under the counter's end
    b = canvas(1.7, 0.16, (0.5, 1.0))
    b.rect(0.02, 0.02, 1.66, 0.12, "#9C6644", r=0.04)
    save(CAT, "bowl_shelf", b)
    # a soup bowl, its soup and a table
    bowl = canvas(0.64, 0.34)
    bowl.path([("M", 0.03, 0.28), ("Q", 0.06, 0.02, 0.32, 0.02), ("Q", 0.58, 0.02, 0.61, 0.28), ("Z",)], fill="#FFFFFF")
    bowl.path([("M", 0.1, 0.16), ("Q", 0.32, 0.08, 0.54, 0.16)], extra='stroke="#4CC9F0" stroke-width="6" stroke-linecap="round"', stroke=False)
    bowl.rect(0.0, 0.25, 0.64, 0.07, "#FFFFFF", r=0.035)
    save(CAT, "bowl", bowl)
    soup = canvas(0.56, 0.12, (0.5, 0.0))
    soup.ellipse(0.28, 0.06, 0.26, 0.05, "#F4A259")
    soup.circle(0.18, 0.07, 0.025, "#52B788", stroke=False)
    soup.circle(0.36, 0.06, 0.025, "#E63946", stroke=False)
    save(CAT, "bowl_soup", soup)
    t = canvas(2.2, 1.2)
    t.rect(0.25, 0.02, 0.14, 0.98, "#9C6644", r=0.04)
    t.rect(1.81, 0.02, 0.14, 0.98, "#9C6644", r=0.04)
    t.rect(0.02, 0.96, 2.16, 0.2, "#C68B59", r=0.06)
    save(CAT, "table", t)
    for kind, (a, b2) in CLOTHS.items():
        cl = canvas(2.36, 0.62, (0.5, 1.0))
        cl.path([("M", 0.02, 0.6), ("L", 2.34, 0.6), ("L", 2.3, 0.04), ("Q", 1.18, 0.14, 0.06, 0.04), ("Z",)], fill=a)
        if kind in ("SemiRed", "BlueSquare"):
            for i in range(6):
                cl.rect(0.12 + i * 0.38, 0.3, 0.18, 0.18, b2, stroke=False)
        else:
            cl.path([("M", 0.06, 0.16), ("Q", 1.18, 0.26, 2.3, 0.16)], extra='stroke="%s" stroke-width="8"' % b2, stroke=False)
        save(CAT, "cloth_" + kind.lower(), cl)
        folded = canvas(0.8, 0.3)
        folded.rect(0.02, 0.02, 0.76, 0.24, a, r=0.06)
        folded.line(0.06, 0.14, 0.74, 0.14, b2, 6)
        save(CAT, "cloth_folded_" + kind.lower(), folded)
    basket = canvas(1.2, 0.6)
    basket.path([("M", 0.04, 0.56), ("L", 0.14, 0.04), ("L", 1.06, 0.04), ("L", 1.16, 0.56), ("Z",)], fill="#E9C46A")
    for y in (0.2, 0.38):
        basket.line(0.1, y, 1.1, y, "#C8A165", 5)
    save(CAT, "basket", basket)
    # a candle in a holder; its flame is particles
    cd = canvas(0.3, 0.62)
    cd.ellipse(0.15, 0.05, 0.14, 0.04, "#FFD166")
    cd.rect(0.09, 0.06, 0.12, 0.44, "#FFFFFF", r=0.03)
    cd.line(0.15, 0.5, 0.15, 0.57, OUTLINE, 4)
    save(CAT, "candle", cd)
    # the bread box: body and lid (the lid swings open)
    bb = canvas(0.95, 0.55)
    bb.rect(0.02, 0.02, 0.91, 0.46, "#52B788", r=0.06)
    bb.rect(0.3, 0.2, 0.35, 0.12, "#FFFFFF", r=0.04)
    save(CAT, "breadbox", bb)
    lid = canvas(0.97, 0.2, (0.0, 0.0))
    lid.path([("M", 0.02, 0.02), ("Q", 0.48, 0.3, 0.95, 0.02), ("Z",)], fill="#2D6A4F")
    save(CAT, "breadbox_lid", lid)
    # the broth jug
    j = canvas(0.5, 0.66)
    j.path([("M", 0.08, 0.5), ("L", 0.06, 0.04), ("L", 0.44, 0.04), ("L", 0.42, 0.5), ("L", 0.34, 0.6), ("L", 0.16, 0.6), ("Z",)], fill="#F4A259")
    j.path([("M", 0.42, 0.44), ("Q", 0.56, 0.36, 0.43, 0.18)], extra='stroke="%s" stroke-width="10"' % OUTLINE, stroke=False)
    j.rect(0.12, 0.18, 0.26, 0.16, "#FFF1DC", r=0.04, stroke=False)
    j.circle(0.25, 0.26, 0.05, "#E63946", stroke=False)
    save(CAT, "jug", j)
    # the stove top's front edge, drawn over what stands on the stove's far end (nothing)
    # a little serving mat that shows where bowls are filled
    m = canvas(0.9, 0.12, (0.5, 0.0))
    m.rect(0.02, 0.0, 0.86, 0.1, "#FFD166", r=0.05)
    save(CAT, "serving_mat", m)


CLOTHS = {"Red": ("#E63946", "#FFFFFF"), "Green": ("#52B788", "#FFFFFF"), "White": ("#FFFFFF", "#4CC9F0"),
          "Blue": ("#3A86FF", "#FFFFFF"), "SemiRed": ("#FFFFFF", "#E63946"), "BlueSquare": ("#FFFFFF", "#3A86FF")}
CLOTH_TYPES = ["Red", "Green", "White", "Blue", "SemiRed", "BlueSquare"]

# ---- Content helpers ------------------------------------------------------------------------------


def obj(name, pos=None, comps=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if pos is not None:
        o["transform"] = {"position": [round(pos[0], 3), round(pos[1], 3), pos[2] if len(pos) > 2 else 0]}
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sr(sprite, layer="Characters", order=5, **extra):
    d = {"type": "SpriteRenderer", "sprite": "%s/%s" % (CAT, sprite), "sortingLayerName": layer, "sortingOrder": order}
    d.update(extra)
    return d


def shadow(scale, physics):
    return obj("Shadow", (0, 0, 0.05), [
        {"type": "SpriteRenderer", "sprite": "character_shadow/Shadow", "sortingLayerName": "Characters", "sortingOrder": -100},
        {"type": "PhysicsShadow", "physicsObject": {"ref": physics}}], transform_scale=scale)


def fix_scale(o):
    """obj() keeps a scale under a temporary key; move it into the transform."""
    if isinstance(o, dict):
        if "transform_scale" in o:
            o.setdefault("transform", {})["scale"] = o.pop("transform_scale")
        for c in o.get("children", []):
            fix_scale(c)
    return o


def gradient(colors):
    n = len(colors)
    return {"mode": "RandomFromGradient", "gradient": {"mode": "Fixed", "colorKeys": [
        {"color": col, "time": round((i + 1) / n, 3)} for i, col in enumerate(colors)]}}


def particles(pid, colors, count, speed, size, life, gravity=0.0, spread=70, shape=None, order=70, layer="Background",
              duration=1.0, rate=0, loop=False, play=False):
    main = {"duration": duration, "loop": loop, "playOnEnable": play, "startLifetime": life, "startSpeed": speed,
            "startSize": size, "gravityModifier": gravity, "startColor": gradient(colors)}
    emission = {"rateOverTime": rate}
    if count:
        emission["bursts"] = [{"time": 0, "count": count}]
    shp = shape or {"type": "Box", "boxSize": [0.9, 0.1], "spread": spread}
    return {"type": "ParticleSystem", "id": pid, "main": main, "emission": emission, "shape": shp,
            "renderer": {"sortingLayer": layer, "orderInLayer": order}}


# The pot's effects, by EPotEffect value: colours and how big each is.
EFFECTS = [
    ("BlackSmoke", ["#2B2D42", "#4A4E69", "#22223B"], dict(count=40, speed=[0.6, 1.4], size=[0.35, 0.6], life=[1.2, 2.0], gravity=-0.05, spread=50)),
    ("DarkPurple", ["#5A189A", "#7B2CBF", "#3C096C"], dict(count=30, speed=[1.0, 2.2], size=[0.15, 0.3], life=[0.8, 1.3], gravity=0.1)),
    ("Green", ["#52B788", "#95D5B2", "#2D6A4F"], dict(count=30, speed=[1.0, 2.2], size=[0.15, 0.3], life=[0.8, 1.3], gravity=0.1)),
    ("Pink", ["#FF5FA2", "#FFB3D1", "#F72585"], dict(count=30, speed=[1.0, 2.2], size=[0.15, 0.3], life=[0.8, 1.3], gravity=0.1)),
    ("Red", ["#E63946", "#FF6B6B", "#D00000"], dict(count=30, speed=[1.0, 2.2], size=[0.15, 0.3], life=[0.8, 1.3], gravity=0.1)),
    ("Yellow", ["#FFD166", "#FFE066", "#FFB703"], dict(count=30, speed=[1.0, 2.2], size=[0.15, 0.3], life=[0.8, 1.3], gravity=0.1)),
    ("Hot", ["#FFFFFF", "#DDE3EA", "#FF9F1C"], dict(count=35, speed=[0.8, 1.6], size=[0.2, 0.4], life=[1.0, 1.6], gravity=-0.1, spread=35)),
    ("RainbowSmall", RAINBOW, dict(count=30, speed=[1.2, 2.4], size=[0.12, 0.22], life=[0.8, 1.2], gravity=0.2)),
    ("RainbowLarge", RAINBOW, dict(count=160, speed=[2.5, 5.0], size=[0.18, 0.34], life=[1.2, 2.0], gravity=0.35, spread=150)),
    ("SparklesSmall", ["#FFF3B0", "#FFFFFF", "#FFD166"], dict(count=25, speed=[0.8, 1.8], size=[0.06, 0.12], life=[0.6, 1.0], gravity=0.05, spread=120)),
    ("SparklesLarge", ["#FFF3B0", "#FFFFFF", "#FFD166", "#4CC9F0"], dict(count=140, speed=[2.0, 4.5], size=[0.08, 0.16], life=[1.0, 1.8], gravity=0.1, spread=360)),
    ("CoughSmoke", ["#8D99AE", "#ADB5BD", "#6C757D"], dict(count=30, speed=[0.8, 1.8], size=[0.25, 0.45], life=[0.9, 1.5], gravity=-0.05, spread=90)),
    ("GreenBrew", ["#2D6A4F", "#74C69D", "#B7E4C7"], dict(count=60, speed=[0.8, 2.0], size=[0.2, 0.45], life=[1.0, 1.8], gravity=0.05, spread=60)),
]
ANIMATIONS = ["Bounce", "Bubble", "Eat", "Explode", "Shake", "Sneeze", "Wobble"]


def R(title, type_, effects=(), delays=None, animation=None, count=1, final=False):
    row = {"title": title, "type": type_, "count": count, "isFinal": final}
    if animation:
        row["useAnimation"] = True
        row["animation"] = animation
    if effects:
        row["effects"] = list(effects)
        row["effectDelays"] = list(delays) if delays else [0] * len(effects)
    return row


# Batch rows come first: a final row answers every batch its ingredient leads with at least that many.
REACTIONS = [
    R("Five tomatoes or so: the pot blows its top", "Tomato", ["RainbowLarge", "SparklesLarge", "Red"], [0, 0.15, 0.3], "Explode", 3, True),
    R("Two tomatoes lead the batch", "Tomato", ["Red", "RainbowSmall"], [0, 0.3], "Bounce", 2, True),
    R("Lots of chili", "Chili", ["Hot", "Red", "BlackSmoke"], [0, 0.2, 0.4], "Explode", 2, True),
    R("A potion brew", "Potion", ["GreenBrew", "RainbowLarge", "SparklesLarge"], [0, 0.4, 0.2], "Bubble", 2, True),
    R("Smelly socks", "Sock", ["BlackSmoke", "GreenBrew"], [0, 0.3], "Sneeze", 2, True),
    R("Too much pepper", "Pepper", ["CoughSmoke", "BlackSmoke"], [0, 0.4], "Sneeze", 2, True),
    R("A vegetable stew", "Carrot", ["Yellow", "SparklesSmall"], [0, 0.3], "Bubble", 2, True),
    R("A potato stew", "Potato", ["Yellow", "Hot"], [0, 0.3], "Eat", 2, True),
    R("Onion soup", "Onion", ["DarkPurple", "Pink"], [0, 0.3], "Wobble", 2, True),
    R("Mushroom soup", "Mushroom", ["DarkPurple", "SparklesSmall"], [0, 0.3], "Wobble", 2, True),
    R("Cheesy", "Cheese", ["Yellow", "RainbowSmall"], [0, 0.3], "Eat", 2, True),
    R("Sausages", "Sausage", ["Hot", "Pink"], [0, 0.3], "Bounce", 2, True),
    # one ingredient at a time
    R("Tomato", "Tomato", ["Red"], animation="Bounce"),
    R("Carrot", "Carrot", ["Yellow"], animation="Bubble"),
    R("Potato", "Potato", animation="Eat"),
    R("Onion", "Onion", ["DarkPurple"], animation="Shake"),
    R("Mushroom", "Mushroom", ["Pink"], animation="Wobble"),
    R("Cheese", "Cheese", ["Yellow"], animation="Eat"),
    R("Sausage", "Sausage", ["Hot"], animation="Bounce"),
    R("Salt", "Salt", ["SparklesSmall"]),
    R("Pepper", "Pepper", ["CoughSmoke"], animation="Sneeze"),
    R("Chili", "Chili", ["Hot", "Red"], [0, 0.3], "Shake"),
    R("Garlic", "Garlic", ["Green"], animation="Wobble"),
    R("Basil", "Basil", ["Green", "SparklesSmall"], [0, 0.2], "Bubble"),
    R("Potion", "Potion", ["DarkPurple", "SparklesSmall"], [0, 0.2], "Random"),
    R("Sock", "Sock", ["BlackSmoke"], animation="Sneeze"),
    R("Bread", "Bread", animation="Eat"),
    R("Broth", "Fluid", ["Hot"], animation="Bubble"),
]
FALLBACKS = [
    R("Surprise: a rainbow", "Random", ["RainbowLarge", "SparklesSmall"], [0, 0.3], "Explode"),
    R("Surprise: green bubbles", "Random", ["GreenBrew", "SparklesSmall"], [0, 0.3], "Bubble"),
    R("Surprise: pink and yellow", "Random", ["Pink", "Yellow", "SparklesLarge"], [0, 0.2, 0.2], "Random"),
]
LARGE_EFFECTS = ["RainbowLarge", "SparklesLarge"]


def ingredient(type_, sprite, pos, name=None, radius=0.2, extra=None, active=None, id_=None):
    """An ingredient item: a physics object the finger drags, dropped into the pot it is cooked."""
    physics = (id_ or (name or type_)).lower() + "Physics"
    comps = [{"type": "Rigidbody2D", "freezeRotation": True},
             {"type": "CircleCollider2D", "radius": radius, "offset": [0, radius]},
             {"type": "PhysicsObject", "id": physics},
             {"type": "PhysicsDraggable"},
             {"type": "PotIngredient", "ingredientType": type_, "canBePlaced": True}]
    if extra:
        comps += extra
    o = obj(name or type_, pos, comps, [obj("Sprite", None, [sr(sprite)]), shadow([0.4, 0.4, 1], physics)], layer="Landing")
    if active is not None:
        o["active"] = active
    if id_:
        o["id"] = id_
    return o


# ---- Templates ------------------------------------------------------------------------------------


def kitchen():
    effects = []
    for i, (name, colors, p) in enumerate(EFFECTS):
        effects.append(obj(name, (0, 0.9), [particles("fx" + name, colors, **p)]))
    pot = obj("Pot", (POT_X, STOVE_TOP), [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 1.1], "offset": [0, 1.3]},
        {"type": "InputIgnoreTarget"},
        {"type": "Pot", "animator": {"ref": "potAnimator"}, "reactions": REACTIONS,
         "reactionsRandom": {"data": FALLBACKS}},
        {"type": "PotReactHandler", "potAnimator": {"ref": "potAnimator"}, "largeEffects": LARGE_EFFECTS},
    ], [
        obj("Visual", None, [
            {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states":
                [{"name": "Idle", "clip": "restaurant/pot/Idle"}] +
                [{"name": a, "clip": "restaurant/pot/" + a, "next": "Idle", "nextFade": 0.1} for a in ANIMATIONS]}]},
            {"type": "PotAnimator", "id": "potAnimator",
             "particleEffects": [{"ref": "fx" + e[0]} for e in EFFECTS],
             "audioAnimations": ANIMATIONS, "audioEffects": [e[0] for e in EFFECTS]},
        ], [
            obj("Body", None, [sr("pot", "Background", 62)], [
                obj("Soup", (0, 0.86), [sr("pot_soup", "Background", 61)]),
                obj("Lid", (0, 0.9), [sr("pot_lid", "Background", 63)]),
            ]),
        ]),
        obj("Effects", None, None, effects),
        obj("ContainerArea", (0, 0), [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [1.7, 1.6], "offset": [0, 1.5]},
            {"type": "InputIgnoreTarget"},
            {"type": "PotContainerTrigger", "pot": {"ref": "pot"}}]),
    ], id="pot")
    # the surface things stand on; a touch goes to what stands there, never to the surface
    stove_top = obj("StoveTop", (3.7, STOVE_TOP - 0.6), [
        {"type": "BoxCollider2D", "size": [4.2, 1.2]}, {"type": "InputIgnoreTarget"}], layer="Landing")
    bowls = []
    visuals = []
    for i in range(3):
        x = -0.5 + i * 0.5
        visuals.append(obj("Bowl%dVisual" % (i + 1), (x, 0.0), [sr("bowl", "Props", 3)], id="bowl%dv" % i))
        bowls.append(obj("Bowl%d" % (i + 1), (x, 0.0), [
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [0.64, 0.34], "offset": [0, 0.17]},
            {"type": "PhysicsObject", "id": "bowl%dPhysics" % i},
            {"type": "PhysicsDraggable"},
            {"type": "ItemHoldable", "targets": "Any", "showHand": "Any", "triggersDrink": False, "drinkIsSoup": True},
            {"type": "HoldSettings", "settings": [
                {"filter": "bird", "position": [0, -0.12], "scale": 0.75},
                {"filter": "wolf", "position": [0, -0.18]},
                {"filter": "pig", "position": [0, -0.2], "scale": 1.05}]},
            {"type": "PotBowl", "heatSystem": {"ref": "steam%d" % i}, "soup": {"ref": "soup%d" % i}},
            {"type": "ObjectGroupItem", "group": {"ref": "bowlGroup"}},
        ], [
            obj("Sprite", None, [sr("bowl", "Characters", 5)]),
            obj("Soup", (0, 0.22), [sr("bowl_soup", "Characters", 4)], id="soup%d" % i, active=False),
            obj("Steam", (0, 0.3), [particles("steam%d" % i, ["#FFFFFF", "#E9ECEF"], 0, [0.25, 0.5], [0.12, 0.22], [0.9, 1.4],
                                              gravity=-0.02, spread=25, shape={"type": "Box", "boxSize": [0.4, 0.05], "spread": 25},
                                              order=6, layer="Characters", duration=2, rate=9, loop=True)]),
            shadow([0.55, 0.45, 1], "bowl%dPhysics" % i),
        ], layer="Landing", active=False, id="bowl%d" % i))
    bowl_shelf = obj("BowlShelf", (0.35, 8.35), [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.7, 0.6], "offset": [0, 0.2]},
        {"type": "InputPriorityTarget"},
        {"type": "ObjectGroup", "id": "bowlGroup", "refillSource": "Self", "cloneItem": False,
         "orderedContent": [{"visuals": [{"ref": "bowl%dv" % i} for i in range(3)],
                             "objects": [{"ref": "bowl%d" % i} for i in range(3)], "returnParent": {"ref": "bowlItems"}}]},
        {"type": "ObjectGroupRefill"},
    ], [obj("Shelf", (0, 0.0), [sr("bowl_shelf", "Props", 1)]),
        obj("Visuals", None, None, visuals),
        obj("Items", None, None, bowls, id="bowlItems")])
    serving = obj("ServingSpot", (SERVE_X, STOVE_TOP), [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.9, 0.9], "offset": [0, 0.45]},
        {"type": "InputIgnoreTarget"},
        {"type": "PotBowlFiller", "fillNode": {"ref": "fillNode"}, "moveDuration": 0.4, "moveEaseType": "OutQuad",
         "audioServe": "CookServe"},
    ], [obj("Mat", (0, -0.02), [sr("serving_mat", "Background", 61)]),
        obj("FillNode", (0, 0), id="fillNode")])
    return fix_scale(obj("Kitchen", None, None, [stove_top, pot, serving, bowl_shelf]))


def group_of(name, pos, size, items, sprite_back, sprite_front, layer="Props", base=0, refill=True):
    """A crate (or shelf) whose pictures hand out copies of real ingredients: a touch clones the
    item of the nearest picture into the finger; emptied, it fills up again."""
    visuals, objects = [], []
    for i, (kind, x, y) in enumerate(items):
        vid, oid = "%s%dv" % (name.lower(), i), "%s%d" % (name.lower(), i)
        visuals.append(obj("%sVisual" % TYPE[kind], (x, y), [sr(kind, layer, base + 2)], id=vid))
        objects.append(ingredient(TYPE[kind], kind, (x, y), name=TYPE[kind], active=False, id_=oid,
                                  extra=[{"type": "ObjectGroupItem", "group": {"ref": name.lower() + "Group"}}]))
    comps = [{"type": "BoxCollider2D", "isTrigger": True, "size": list(size), "offset": [0, size[1] / 2]},
             {"type": "InputPriorityTarget"},
             {"type": "ObjectGroup", "id": name.lower() + "Group", "refillSource": "Self", "cloneItem": True,
              "orderedContent": [{"visuals": [{"ref": v["id"]} for v in visuals],
                                  "objects": [{"ref": o["id"]} for o in objects], "returnParent": {"ref": name.lower() + "Items"}}]},
             {"type": "ObjectGroupRefill"}]
    children = []
    if sprite_back:
        children.append(obj("Back", (0, 0.3), [sr(sprite_back, layer, base)]))
    children.append(obj("Visuals", None, None, visuals))
    if sprite_front:
        children.append(obj("Front", None, [sr(sprite_front, layer, base + 4)]))
    children.append(obj("Items", None, None, objects, id=name.lower() + "Items"))
    return obj(name, pos, comps, children)


def pantry():
    veg_crate = group_of("VegetableCrate", (-1.0, 6.55), (1.5, 1.0),
                         [("tomato", -0.5, 0.62), ("carrot", -0.15, 0.66), ("potato", 0.2, 0.62), ("onion", 0.5, 0.62),
                          ("mushroom", -0.3, 0.46), ("tomato", 0.3, 0.46)], "crate_back", "crate")
    deli_crate = group_of("DeliCrate", (0.75, 6.55), (1.5, 1.0),
                          [("cheese", -0.45, 0.62), ("sausage", -0.05, 0.62), ("sock", 0.4, 0.62),
                           ("cheese", -0.2, 0.46), ("sausage", 0.25, 0.46)], "crate_back", "crate")
    shelf = group_of("SpiceShelf", (-1.45, 7.72), (3.4, 0.7),
                     [("salt", -1.35, 0.0), ("pepper", -0.95, 0.0), ("chili", -0.5, 0.0), ("garlic", -0.05, 0.0),
                      ("basil", 0.4, 0.0), ("potion", 0.85, 0.0), ("potion", 1.25, 0.0)], None, None, base=2)
    shelf["children"].insert(0, obj("Board", (0, 0.0), [sr("shelf", "Props", 1)]))
    shelf["components"][0]["offset"] = [0, 0.25]
    jug = obj("BrothJug", (1.95, 6.5), [
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.5, 0.62], "offset": [0, 0.32]},
        {"type": "PhysicsObject", "id": "jugPhysics"},
        {"type": "PhysicsDraggable", "id": "drag"},
        {"type": "FluidContainer", "id": "fluid", "content": {"ref": "drag"}, "rotateOnUse": True, "moveToEdgeDuration": 0.5,
         "moveToEdgeOffset": [0.05, 0.5], "useRotation": 60, "visuals": {"ref": "pour"}},
        {"type": "PotContainer", "ingredientType": "Fluid", "fluid": {"ref": "fluid"}, "selectRotation": 10, "useDelay": 0.9,
         "audioClip": "PourBroth", "playAudioDelay": 0.4},
        {"type": "ReturnContent", "speed": 6},
    ], [obj("Sprite", None, [sr("jug", "Characters", 5)]),
        obj("Pour", (0.2, 0.62, -0.01), [particles("pour", ["#F4A259", "#FFB870"], 0, [0.4, 0.8], [0.07, 0.12], [0.35, 0.5],
                                                    gravity=0.6, shape={"type": "Box", "boxSize": [0.2, 0.05], "spread": 25, "rotation": 180},
                                                    order=6, layer="Characters", duration=1.0, rate=60)]),
        shadow([0.5, 0.45, 1], "jugPhysics")], layer="Landing")
    return fix_scale(obj("Pantry", None, None, [veg_crate, deli_crate, shelf, jug]))


def table(name, pos, candles):
    cloths = [obj("Cloth" + t, (0, 1.16), [sr("cloth_" + t.lower(), "Props", 3)], id="%s_cloth%d" % (name, i), active=False)
              for i, t in enumerate(CLOTH_TYPES)]
    kids = [obj("Look", None, [sr("table", "Props", 1)])] + cloths
    for j, cx in enumerate(candles):
        kids.append(obj("Candle%d" % (j + 1), (cx, 1.16), [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.4, 0.8], "offset": [0, 0.35]},
            {"type": "Candle", "lit": [{"ref": "%s_flame%d" % (name, j)}], "smoke": {"ref": "%s_smoke%d" % (name, j)},
             "audioLight": "CandleLight", "audioBlow": "CandleBlow"},
        ], [obj("Look", None, [sr("candle", "Props", 6)]),
            obj("Flame", (0, 0.6), [particles("%s_flame%d" % (name, j), ["#FFD166", "#FF9F1C", "#FFF3B0"], 0, [0.2, 0.45], [0.07, 0.13],
                                              [0.25, 0.4], gravity=-0.15, spread=15, shape={"type": "Point", "spread": 15},
                                              order=7, layer="Props", duration=1.0, rate=40, loop=True, play=False)]),
            obj("Smoke", (0, 0.62), [particles("%s_smoke%d" % (name, j), ["#ADB5BD", "#CED4DA"], 12, [0.25, 0.5], [0.08, 0.16],
                                              [0.8, 1.3], gravity=-0.05, spread=30, shape={"type": "Point", "spread": 30},
                                              order=7, layer="Props", duration=1.0)])]))
    return obj(name, pos, [
        {"type": "BoxCollider2D", "size": [2.2, 0.3], "offset": [0, 1.06]},
        {"type": "Table", "cloths": [{"ref": c["id"]} for c in cloths]}], kids, layer="Landing")


def dining():
    tables = [table("TableLeft", (-2.6, 5.05), [0.55]), table("TableRight", (0.9, 4.55), [-0.5])]
    cloth_sources = []
    for i, t in enumerate(CLOTH_TYPES):
        cloth_sources.append(obj("Cloth" + t, (0, 0), [
            {"type": "BoxCollider2D", "size": [1.6, 0.42], "offset": [0, -0.2]},
            {"type": "TableCloth", "clothType": t}], [obj("Look", None, [sr("cloth_" + t.lower(), "Characters", 8)], transform_scale=[0.7, 0.7, 1])],
            id="cloth%d" % i, active=False))
    folded = [obj("Folded%d" % i, (-0.1 + (i % 2) * 0.15, 0.12 + i * 0.07), [sr("cloth_folded_" + t.lower(), "Props", 3 + i)])
              for i, t in enumerate(CLOTH_TYPES)]
    basket = obj("ClothBasket", (-3.55, 6.45), [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 1.0], "offset": [0, 0.5]},
        {"type": "ContentCloner", "sourceObjects": [{"ref": o["id"]} for o in cloth_sources],
         "indices": {"data": list(range(len(CLOTH_TYPES)))}, "audioClip": "ItemPickup"},
    ], [obj("Look", None, [sr("basket", "Props", 2)]), obj("Pile", None, None, folded),
        obj("Sources", None, None, cloth_sources)])
    slice_ = ingredient("Bread", "bread", (0.1, 0.3), name="BreadSlice", radius=0.2, active=False, id_="slice")
    for c in slice_["components"]:
        if c["type"] == "PhysicsObject":
            c["startFrozen"] = False
    breadbox = obj("BreadBox", (2.35, STOVE_TOP), [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.95, 0.8], "offset": [0, 0.35]},
        {"type": "InputPriorityTarget"},
        {"type": "Animation", "clip": "restaurant/BreadBox"},
        {"type": "BreadDispenser", "sliceObject": {"ref": "slice"}, "spawnForce": [-1.6, 3.2]},
        {"type": "AudioPlayAnimation", "clips": {"data": ["BreadBoxPop"]}},
        {"type": "AudioSource"},
    ], [obj("Look", None, [sr("breadbox", "Background", 64)]),
        obj("Lid", (-0.485, 0.46), [sr("breadbox_lid", "Background", 65)]),
        slice_])
    return fix_scale(obj("Dining", None, None, tables + [basket, breadbox]))


def write_template(name, what, data):
    header = "// The restaurant's %s. Written by tools/make_restaurant.py.\n" % what
    write(os.path.join(ROOT, "templates", "venues", "restaurant", name + ".json"), header + json.dumps(data, indent=1) + "\n")


# ---- Clips ----------------------------------------------------------------------------------------


def clip(path, length, tracks, events=(), loop=False):
    out = {"length": length, "loop": loop, "tracks": [
        {"path": p, "property": prop, "keys": [{"time": round(t, 3), "value": v} for t, v in keys]} for (p, prop), keys in tracks.items()]}
    if events:
        out["events"] = [{"time": t, "method": m} for t, m in events]
    write(os.path.join(ROOT, "animations", path + ".json"), json.dumps(out, indent=1) + "\n")


def pot_clips():
    B, L = "Body", "Body/Lid"
    rest = {(B, "position"): [(0, [0, 0])], (B, "scale"): [(0, [1, 1])], (B, "rotation"): [(0, 0)],
            (L, "position"): [(0, [0, 0.9])], (L, "rotation"): [(0, 0)]}

    def tracks(**over):
        t = dict(rest)
        for k, v in over.items():
            t[{"bp": (B, "position"), "bs": (B, "scale"), "br": (B, "rotation"), "lp": (L, "position"), "lr": (L, "rotation")}[k]] = v
        return t

    # simmering: the lid jiggles now and then
    clip("restaurant/pot/Idle", 2.0, tracks(lp=[(0, [0, 0.9]), (1.2, [0, 0.9]), (1.3, [0, 0.95]), (1.4, [0, 0.9]), (1.5, [0, 0.94]),
                                                (1.6, [0, 0.9]), (2.0, [0, 0.9])]), loop=True)
    clip("restaurant/pot/Bounce", 0.8, tracks(
        bp=[(0, [0, 0]), (0.25, [0, 0.45]), (0.45, [0, 0]), (0.58, [0, 0.12]), (0.7, [0, 0]), (0.8, [0, 0])],
        bs=[(0, [1, 1]), (0.08, [1.12, 0.88]), (0.2, [0.92, 1.08]), (0.45, [1.15, 0.85]), (0.55, [1, 1]), (0.8, [1, 1])]),
        [(0.25, "EffetKeyFrame")])
    clip("restaurant/pot/Bubble", 1.0, tracks(
        bs=[(t, [1 + 0.06 * math.sin(t * 25), 1 - 0.06 * math.sin(t * 25)]) for t in [i * 0.05 for i in range(21)]],
        lp=[(t, [0, 0.9 + (0.08 if i % 2 else 0)]) for i, t in enumerate([j * 0.1 for j in range(10)])] + [(1.0, [0, 0.9])]),
        [(0.3, "EffetKeyFrame")])
    clip("restaurant/pot/Eat", 1.0, tracks(
        lp=[(0, [0, 0.9]), (0.2, [-0.1, 1.3]), (0.35, [0, 0.9]), (0.5, [-0.1, 1.2]), (0.62, [0, 0.9]), (1.0, [0, 0.9])],
        lr=[(0, 0), (0.2, 25), (0.35, 0), (0.5, 20), (0.62, 0), (1.0, 0)],
        bs=[(0, [1, 1]), (0.35, [1.08, 0.94]), (0.62, [1.08, 0.94]), (0.8, [1, 1]), (1.0, [1, 1])]),
        [(0.62, "EffetKeyFrame")])
    clip("restaurant/pot/Explode", 1.5, tracks(
        bs=[(0, [1, 1]), (0.3, [1.2, 0.78]), (0.4, [0.85, 1.2]), (0.6, [1.05, 0.95]), (0.8, [1, 1]), (1.5, [1, 1])],
        lp=[(0, [0, 0.9]), (0.35, [0, 0.9]), (0.7, [0.3, 2.6]), (1.05, [0.1, 1.4]), (1.2, [0, 0.9]), (1.3, [0, 1.0]), (1.4, [0, 0.9]), (1.5, [0, 0.9])],
        lr=[(0, 0), (0.35, 0), (1.2, 360), (1.5, 360)]),
        [(0.38, "EffetKeyFrame")])
    clip("restaurant/pot/Shake", 0.9, tracks(
        br=[(t, (7 if i % 2 else -7) if 0 < i < 16 else 0) for i, t in enumerate([j * 0.05 for j in range(18)])],
        bp=[(t, [(0.04 if i % 2 else -0.04) if 0 < i < 16 else 0, 0]) for i, t in enumerate([j * 0.05 for j in range(18)])]),
        [(0.25, "EffetKeyFrame")])
    clip("restaurant/pot/Sneeze", 1.1, tracks(
        bs=[(0, [1, 1]), (0.45, [0.9, 1.18]), (0.55, [1.22, 0.8]), (0.7, [0.96, 1.05]), (0.85, [1, 1]), (1.1, [1, 1])],
        lp=[(0, [0, 0.9]), (0.45, [0, 1.0]), (0.58, [0, 1.5]), (0.8, [0, 0.9]), (1.1, [0, 0.9])],
        lr=[(0, 0), (0.58, -15), (0.8, 0), (1.1, 0)]),
        [(0.55, "EffetKeyFrame")])
    clip("restaurant/pot/Wobble", 1.2, tracks(
        br=[(0, 0), (0.15, 12), (0.35, -12), (0.55, 9), (0.75, -6), (0.95, 3), (1.2, 0)],
        bs=[(0, [1, 1]), (0.35, [1.05, 0.95]), (0.75, [0.97, 1.03]), (1.2, [1, 1])]),
        [(0.35, "EffetKeyFrame")])
    # the bread box: the lid lifts, the slice pops out, the lid drops again
    clip("restaurant/BreadBox", 0.8, {("Lid", "rotation"): [(0, 0), (0.2, 35), (0.5, 35), (0.7, 0), (0.8, 0)]},
         [(0.25, "SpawnBread"), (0.25, "Play")])


# ---- Sounds ---------------------------------------------------------------------------------------


def tone(f0, f1=None, start=0.0, dur=0.2, vol=0.6, wave="sine", **kw):
    d = {"type": "tone", "start": start, "duration": dur, "volume": vol, "wave": wave}
    if f1 is None:
        d["frequency"] = f0
    else:
        d["from"], d["to"] = f0, f1
    d.update(kw)
    return d


def noise(dur, start=0.0, vol=0.4, **kw):
    d = {"type": "noise", "start": start, "duration": dur, "volume": vol}
    d.update(kw)
    return d


ENV = {"attack": 0.005, "decay": 0.2, "sustain": 0, "curve": "exp"}


def sounds():
    bub = lambda start, f: tone(f, f * 2.2, start, 0.07, 0.5, envelope={"attack": 0.003, "release": 0.04})
    clips = {
        # the pot's animations
        "Bounce": {"layers": [tone(220, 520, 0, 0.22, 0.6, envelope={"attack": 0.005, "release": 0.08}),
                              tone(180, 90, 0.42, 0.12, 0.6, envelope=ENV)]},
        "Bubble": {"layers": [bub(i * 0.09, 300 + (i * 137) % 260) for i in range(9)]},
        "Eat": {"layers": [tone(160, 110, 0.2, 0.1, 0.7, envelope=ENV), tone(160, 110, 0.48, 0.1, 0.7, envelope=ENV),
                           tone(520, 260, 0.62, 0.25, 0.5, "triangle", envelope={"attack": 0.01, "release": 0.1})]},
        "Explode": {"layers": [noise(0.9, 0.35, 0.8, color="brown", lowpass=[3000, 300], envelope={"attack": 0.005, "decay": 0.9, "sustain": 0, "curve": "exp"}),
                               tone(120, 40, 0.35, 0.6, 0.9, envelope={"attack": 0.005, "decay": 0.6, "sustain": 0, "curve": "exp"}),
                               tone(600, 1400, 0.5, 0.5, 0.3, "triangle", envelope={"attack": 0.01, "release": 0.2})]},
        "Shake": {"layers": [noise(0.05, 0, 0.4, highpass=2500, repeat={"count": 8, "every": 0.08},
                                   envelope={"attack": 0.002, "decay": 0.05, "sustain": 0, "curve": "exp"})]},
        "Sneeze": {"layers": [tone(300, 620, 0, 0.45, 0.35, "triangle", envelope={"attack": 0.1, "release": 0.05}),
                              noise(0.3, 0.52, 0.8, color="pink", lowpass=[5000, 900], envelope={"attack": 0.003, "decay": 0.3, "sustain": 0, "curve": "exp"})]},
        "Wobble": {"layers": [tone(330, start=0, dur=0.9, vol=0.5, wave="triangle", vibrato={"rate": 6, "depth": 2.5},
                                   envelope={"attack": 0.02, "release": 0.2})]},
        # the effects
        "BlackSmoke": {"layers": [noise(1.2, 0, 0.6, color="brown", lowpass=[800, 200], envelope={"attack": 0.1, "release": 0.6})]},
        "DarkPurple": {"layers": [tone(220, 110, 0, 0.5, 0.5, "square", envelope={"attack": 0.01, "release": 0.2}, vibrato={"rate": 9, "depth": 0.8})]},
        "Green": {"layers": [tone(392, 784, 0, 0.3, 0.45, "triangle", envelope={"attack": 0.01, "release": 0.1})]},
        "Pink": {"layers": [tone("E6", start=0, dur=0.12, vol=0.4, envelope=ENV), tone("G6", start=0.1, dur=0.14, vol=0.4, envelope=ENV)]},
        "Red": {"layers": [tone(523, 262, 0, 0.25, 0.5, "saw", envelope={"attack": 0.005, "release": 0.1})]},
        "Yellow": {"layers": [tone("C6", start=0, dur=0.1, vol=0.4, wave="triangle", envelope=ENV),
                              tone("E6", start=0.08, dur=0.1, vol=0.4, wave="triangle", envelope=ENV),
                              tone("G6", start=0.16, dur=0.14, vol=0.4, wave="triangle", envelope=ENV)]},
        "Hot": {"layers": [noise(0.8, 0, 0.45, highpass=[1500, 4000], envelope={"attack": 0.05, "release": 0.5})]},
        "RainbowSmall": {"layers": [tone(n, start=i * 0.07, dur=0.12, vol=0.35, wave="triangle", envelope=ENV)
                                    for i, n in enumerate(["C6", "D6", "E6", "G6"])]},
        "RainbowLarge": {"layers": [tone(n, start=i * 0.06, dur=0.2, vol=0.35, wave="triangle", envelope=ENV)
                                    for i, n in enumerate(["C5", "E5", "G5", "C6", "E6", "G6", "C7"])]},
        "SparklesSmall": {"layers": [tone(2000 + i * 400, start=i * 0.05, dur=0.06, vol=0.25, envelope=ENV) for i in range(4)]},
        "SparklesLarge": {"layers": [tone(1800 + (i * 523) % 2200, start=i * 0.04, dur=0.08, vol=0.25, envelope=ENV) for i in range(14)]},
        "CoughSmoke": {"layers": [noise(0.14, i * 0.22, 0.6, color="pink", lowpass=1800, envelope={"attack": 0.005, "decay": 0.14, "sustain": 0, "curve": "exp"})
                                  for i in range(3)]},
        "GreenBrew": {"layers": [bub(i * 0.07, 180 + (i * 89) % 200) for i in range(14)]},
        # the cook, the serving, the candles, the bread box and the broth
        "CookYum1": {"layers": [tone(440, 660, 0, 0.18, 0.5, "triangle", envelope={"attack": 0.01, "release": 0.05}),
                                tone(660, 520, 0.2, 0.3, 0.5, "triangle", vibrato={"rate": 7, "depth": 0.6}, envelope={"attack": 0.01, "release": 0.12})]},
        "CookYum2": {"layers": [tone(520, 780, 0, 0.15, 0.5, "triangle", envelope={"attack": 0.01, "release": 0.05}),
                                tone(780, 620, 0.17, 0.35, 0.5, "triangle", vibrato={"rate": 6, "depth": 0.8}, envelope={"attack": 0.01, "release": 0.15})]},
        "CookServe": {"layers": [noise(0.25, 0, 0.4, color="pink", lowpass=[3000, 900], envelope={"attack": 0.02, "release": 0.12}),
                                 tone(880, start=0.25, dur=0.2, vol=0.35, envelope=ENV)]},
        "CandleLight": {"layers": [noise(0.06, 0, 0.6, highpass=2000, envelope=ENV), noise(0.4, 0.05, 0.35, color="pink", lowpass=[1200, 3000],
                                                                                          envelope={"attack": 0.05, "release": 0.25})]},
        "CandleBlow": {"layers": [noise(0.35, 0, 0.5, color="pink", lowpass=[2500, 600], envelope={"attack": 0.03, "release": 0.2})]},
        "BreadBoxPop": {"layers": [tone(300, 700, 0, 0.1, 0.6, envelope={"attack": 0.003, "release": 0.05}),
                                   tone(140, 90, 0.3, 0.1, 0.5, envelope=ENV)]},
        "PourBroth": {"layers": [noise(1.0, 0, 0.35, color="pink", lowpass=1400, tremolo={"rate": 14, "depth": 0.5},
                                       envelope={"attack": 0.05, "release": 0.3})]},
    }
    text = ("// The restaurant's sounds: the soup pot's animations and effects (named after them), the cook's\n"
            "// yums and serving, the candles, the bread box and the broth jug. Written by tools/make_restaurant.py;\n"
            "// the recipe format is described in src/platform/audio/Synth.h.\n")
    write(os.path.join(ROOT, "audio", "restaurant.json"), text + json.dumps({"sampleRate": 44100, "clips": clips}, indent=1) + "\n")


def main():
    pot_art()
    for n in INGREDIENTS:
        veg(n)
    furniture_art()
    write_template("kitchen", "soup pot, serving spot and bowls", kitchen())
    write_template("pantry", "ingredients", pantry())
    write_template("dining", "tables, candles, cloths and bread box", dining())
    pot_clips()
    sounds()


if __name__ == "__main__":
    main()
