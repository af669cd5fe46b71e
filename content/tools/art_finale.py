"""Atlases "finale" and "finale_land": the closing drive. The engine of the train-fix level and the wagon of the
bogie build level, each whole and without its wheels (train1 .. train4, bogie1 .. bogie4 in
the colours the finale's table names) and the wheels that spin under them; and the
landscape's props: a lake with a sailing boat that rocks, pine and round trees, a barn, a hot-air
balloon, a bridge and the station where the drive ends.

content/art/finale_layout.json gives where the wheels sit under the engine and a wagon, and
how long each is, so the scene can couple them up.
"""
import os

from atlas_spec import Atlas, Frame
from svgkit import (Doc, METAL, MODEL, OUTLINE, PPU, WOOD, Shape, circle, darker, ellipse, f, fill, lighter, line,
                    mix, rpoly, rrect, rrect4, shaded, stroke)
from art_enginefix import CHASSIS, layout_text, units, wheel
import art_trainfix as tf
import art_wagon as wg

# Frame names by colour, as the finale's frame table uses them.
TRAIN_FRAMES = {"red": "train1", "black": "train2", "yellow": "train3", "green": "train4"}
BOGIE_FRAMES = {"black": "bogie1", "yellow": "bogie2", "red": "bogie3", "green": "bogie4"}
BIG_R = tf.BIG_WHEEL_R
WAGON_R = 54
WAGON_WHEELS_X = ((wg.WHEELS_X[0] + wg.WHEELS_X[1]) / 2, (wg.WHEELS_X[2] + wg.WHEELS_X[3]) / 2)


def engine_items(doc, colour):
    """The train-fix engine without its coach, tender and wheels."""
    base, outline = MODEL[colour]
    yellow = colour == "yellow"
    items = []
    items += tf.boiler(doc, base, outline)
    items.append(shaded(doc, rrect(630, 490, 216, 36, 14), CHASSIS, OUTLINE, top=7, bottom=8))  # underframe
    items += tf.footplate(doc, base, outline)
    items += tf.cab(doc, base, outline)
    items += tf.front(doc, base, outline)
    items += tf.dome_part(doc, yellow)
    items += tf.chimney_part(doc, yellow)
    items += tf.cab_roof(doc, base, outline)
    items += tf.cab_window(doc)
    items += tf.headlamp(doc)
    items += tf.cowcatcher_part(doc, yellow)
    return items


def wagon_items(doc, colour):
    """The built wagon without its four small wheels; two bigger ones turn under it instead."""
    items = []
    for slot in sorted(wg.SLOTS, key=wg.DRAW_ORDER.index):
        if slot in wg.WHEEL_SLOTS:
            continue
        if slot in ("part9", "part10", "part11"):
            dx = wg.DOORS_X[int(slot[4:]) - 8] - wg.DOORS_X[0]
            items.append('<g transform="translate(%s 0)">%s</g>' % (f(dx), "\n".join(wg.draw_slot(doc, "part8", colour))))
            continue
        items += wg.draw_slot(doc, slot, colour)
    return items


def canvas(name, w, h, draw, trim=True):
    doc = Doc(w, h)
    doc.add(*draw(doc))
    return Frame(name, doc, trim=trim)


def tire_doc(r):
    doc = Doc(2 * r + 8, 2 * r + 8)
    doc.add(wheel(doc, r + 4, r + 4, r))
    return doc


# ----------------------------------------------------------------------------- landscape props

def boat_doc():
    doc = Doc(300, 300)
    hull = Shape("M20 196H280Q262 262 214 268H86Q38 262 20 196Z", (20, 196, 280, 268))
    doc.add(shaded(doc, rrect(144, 36, 12, 166, 6), WOOD, OUTLINE, 5, top=3, bottom=4))
    sail = Shape("M160 44Q236 110 250 184H160Z", (160, 44, 250, 184))
    doc.add(shaded(doc, sail, "#FFFFFF", OUTLINE, light="#FFFFFF", dark="#DCE3EC", top=10, bottom=12))
    jib = Shape("M140 70Q92 130 70 184H140Z", (70, 70, 140, 184))
    doc.add(shaded(doc, jib, MODEL["yellow"][0], OUTLINE, top=8, bottom=10))
    doc.add(shaded(doc, Shape("M156 30L198 42L156 54Z", (156, 30, 198, 54)), MODEL["red"][0], OUTLINE, 4.5, top=3,
                   bottom=3))
    doc.add(shaded(doc, hull, MODEL["red"][0], OUTLINE, top=12, bottom=14))
    doc.add(line([(40, 214), (262, 214)], "#FFFFFF", 8, 0.9))
    for x in (100, 150, 200):
        doc.add(fill(circle(x, 240, 9), "#BDE4F4"), stroke(circle(x, 240, 9), OUTLINE, 4))
    return doc


def lake_doc():
    doc = Doc(1120, 260)
    water = ellipse(560, 130, 540, 110)
    doc.add(shaded(doc, water, "#5BB8E8", mix("#5BB8E8", OUTLINE, 0.45), top=14, bottom=18, light="#8FD3F5",
                   dark="#4AA3D6"))
    for x, y, w in ((260, 110, 120), (520, 150, 180), (780, 100, 140), (420, 80, 90), (860, 160, 100)):
        doc.add(line([(x, y), (x + w, y)], "#FFFFFF", 7, 0.7))
    return doc


def pine_doc():
    doc = Doc(200, 340)
    doc.add(shaded(doc, rrect(88, 250, 24, 80, 8), WOOD, OUTLINE, top=4, bottom=6))
    for k, (y, w) in enumerate(((40, 90), (110, 130), (180, 170))):
        tri = rpoly([(100, y - 30), (100 + w / 2 + 10, y + 90), (100 - w / 2 - 10, y + 90)], 18)
        doc.add(shaded(doc, tri, "#3E9A4A", OUTLINE, top=12, bottom=14, light="#62B96A", dark="#2F7D3A"))
    return doc


def round_tree_doc():
    doc = Doc(240, 320)
    doc.add(shaded(doc, rrect(104, 180, 32, 130, 10), WOOD, OUTLINE, top=5, bottom=7))
    crown = Shape(circle(120, 110, 90).d + circle(70, 150, 56).d + circle(172, 146, 60).d, (14, 20, 232, 206))
    doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="12.8" stroke-linejoin="round"/>'
            % (crown.d, OUTLINE, OUTLINE))
    doc.add(shaded(doc, crown, "#56B046", outline_on=False, light="#7CCB62", dark="#3F9132", top=16, bottom=20))
    for x, y in ((90, 90), (150, 130), (110, 160)):
        doc.add(fill(circle(x, y, 12), "#E84855"), stroke(circle(x, y, 12), OUTLINE, 4))
    return doc


def barn_doc():
    doc = Doc(420, 380)
    body = rrect(40, 150, 340, 210, 14)
    doc.add(shaded(doc, body, "#D8434F", OUTLINE, top=16, bottom=20))
    roof = rpoly([(210, 20), (404, 160), (16, 160)], 20)
    doc.add(shaded(doc, roof, "#6B4B3E", OUTLINE, top=14, bottom=12, light="#8A6655"))
    door = rrect(150, 230, 120, 130, 10)
    doc.add(shaded(doc, door, "#F2F2F2", OUTLINE, top=8, bottom=10, light="#FFFFFF", dark="#D5DBE2"))
    doc.add(line([(156, 236), (264, 354)], "#D8434F", 12), line([(264, 236), (156, 354)], "#D8434F", 12))
    doc.add(stroke(door, OUTLINE, 6.4))
    win = rrect(180, 100, 60, 50, 10)
    doc.add(fill(win, "#BDE4F4"), stroke(win, OUTLINE, 5))
    return doc


def balloon_doc():
    doc = Doc(240, 340)
    env = Shape("M120 12C196 12 230 70 230 120C230 180 170 220 146 250H94C70 220 10 180 10 120C10 70 44 12 120 12Z",
                (10, 12, 230, 250))
    doc.add(shaded(doc, env, MODEL["yellow"][0], OUTLINE, top=18, bottom=22))
    clip = doc.clip([env])
    stripes = "".join(fill(rrect(x, 0, 34, 260, 0), MODEL["red"][0]) for x in (52, 154))
    doc.add('<g clip-path="url(#%s)">%s</g>' % (clip, stripes), stroke(env, OUTLINE, 6.4))
    for x0, x1 in ((96, 100), (144, 140)):
        doc.add(line([(x0, 250), (x1, 290)], OUTLINE, 4))
    doc.add(shaded(doc, rrect(94, 286, 52, 44, 8), WOOD, OUTLINE, top=6, bottom=8))
    return doc


def bridge_doc():
    doc = Doc(1000, 300)
    deck = rrect(10, 40, 980, 44, 14)
    for x in (180, 500, 820):
        arch = Shape("M%s 80H%sV290H%sQ%s 150 %s 290H%sZ" % (f(x - 160), f(x + 160), f(x + 130), f(x), f(x - 130),
                                                               f(x - 160)), (x - 160, 80, x + 160, 290))
        doc.add(shaded(doc, arch, "#C9B49A", OUTLINE, top=12, bottom=16, light="#DCCBB4"))
    doc.add(shaded(doc, deck, "#A78B6D", OUTLINE, top=8, bottom=10))
    for x in range(40, 980, 60):
        doc.add(shaded(doc, rrect(x, 12, 14, 34, 6), METAL, OUTLINE, 4, top=3, bottom=3))
    return doc


def station_doc():
    doc = Doc(1000, 520)
    # Canopy on posts over a long platform.
    for x in (120, 500, 880):
        doc.add(shaded(doc, rrect(x - 12, 150, 24, 300, 8), METAL, OUTLINE, top=5, bottom=6))
    canopy = rrect4(40, 100, 920, 70, 30, 30, 10, 10)
    doc.add(shaded(doc, canopy, MODEL["green"][0], OUTLINE, top=12, bottom=14, gloss=True))
    for x in range(60, 940, 80):
        doc.add(fill(Shape("M%s 170h40l-20 26Z" % f(x), (x, 170, x + 40, 196)), "#FFFFFF"))
    doc.add(stroke(Shape("M60 170H940", (60, 170, 940, 170)), OUTLINE, 5))
    plat = rrect(0, 430, 1000, 80, 12)
    doc.add(shaded(doc, plat, "#D9CFC1", OUTLINE, top=10, bottom=14, light="#ECE4D8"))
    doc.add(line([(20, 446), (980, 446)], MODEL["yellow"][0], 10))
    # A clock and a bench under the canopy.
    doc.add(shaded(doc, circle(500, 250, 46), "#FFFFFF", OUTLINE, light="#FFFFFF", dark="#DCE3EC", top=6, bottom=8))
    doc.add(line([(500, 250), (500, 218)], OUTLINE, 7), line([(500, 250), (524, 262)], OUTLINE, 7))
    doc.add(shaded(doc, rrect(620, 370, 180, 26, 10), WOOD, OUTLINE, top=5, bottom=6))
    for x in (636, 772):
        doc.add(shaded(doc, rrect(x, 392, 14, 40, 5), METAL, OUTLINE, 4, top=2, bottom=3))
    return doc


def train_frames():
    out = []
    for colour, name in TRAIN_FRAMES.items():
        out.append(canvas(name, tf.CANVAS_W, tf.CANVAS_H, lambda d, c=colour: engine_items(d, c)))
    for colour, name in BOGIE_FRAMES.items():
        out.append(canvas(name, wg.CANVAS_W, wg.CANVAS_H, lambda d, c=colour: wagon_items(d, c)))
    out.append(Frame("tire_big", tire_doc(BIG_R)))
    out.append(Frame("tire", tire_doc(WAGON_R)))
    return out


def land_frames():
    out = []
    for name, doc in (("boat", boat_doc()), ("lake", lake_doc()), ("pine", pine_doc()), ("tree", round_tree_doc()),
                      ("barn", barn_doc()), ("balloon", balloon_doc()), ("bridge", bridge_doc()),
                      ("station", station_doc())):
        out.append(Frame(name, doc, trim=True))
    return out


def after(results, builder):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    engine = results["train1"]
    wagon = results["bogie1"]
    for a, b in (("train1", TRAIN_FRAMES.values()), ("bogie1", BOGIE_FRAMES.values())):
        for name in b:
            if results[name].size != results[a].size or results[name].origin != results[a].origin:
                raise SystemExit("finale: frame %s is not cut like %s" % (name, a))

    def offset(res, x, y):
        cx, cy = res.centre
        return [units(x - cx), units(cy - y)]

    layout = {
        "about": "world units (y up) at scale 1, relative to each frame's centre",
        "engine": {"size": [units(engine.size[0]), units(engine.size[1])],
                   "rail_top": offset(engine, 0, tf.RAIL)[1],
                   "wheels": [offset(engine, x, y) for x, y in tf.BIG_WHEELS]},
        "wagon": {"size": [units(wagon.size[0]), units(wagon.size[1])],
                  "rail_top": offset(wagon, 0, wg.RAIL)[1],
                  "wheels": [offset(wagon, x, wg.RAIL - WAGON_R) for x in WAGON_WHEELS_X]},
    }
    with open(os.path.join(here, "art", "finale_layout.json"), "w") as fh:
        fh.write(layout_text(layout))


def atlases():
    return [Atlas("finale", train_frames(), after=after), Atlas("finale_land", land_frames())]
