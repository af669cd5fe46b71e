"""Atlas "enginefix": the toy engine of the engine-fix level, drawn whole in one canvas and cut
into the body and the parts a child puts in, plus gears, the animated track and the tray.

Canvas: pixels at 160 per unit, y down, the rail top at y = RAIL. The engine faces right.
Every part is drawn in the same canvas as the body and trimmed; the trim origins give the
part offsets written to content/art/enginefix_layout.json.
"""
import json
import math
import os

from atlas_spec import Atlas, Frame
from svgkit import (Doc, GLASS, HUB, METAL, MODEL, OUTLINE, OUTLINE_W, PPU, WOOD, Shape, circle, darker,
                    ellipse, f, fill, gear, group, lighter, line, mix, rpoly, rrect, rrect4, shaded, stroke)

CANVAS_W, CANVAS_H = 1000, 660
RAIL = 600
COLOURS = ["yellow", "green", "black", "red"]
CHASSIS = "#4A4E69"
FACE = "#EEF2F6"
CHEEK = "#FF8FA3"

# Where things sit (canvas px).
CAB = (75, 128, 220, 314)            # x, y, w, h
WINDOW = (185, 226, 118)             # centre x, centre y, size
BOILER = (280, 232, 520, 200)        # x, y, w, h
BOILER_CY = BOILER[1] + BOILER[3] / 2
FRONT = (806, BOILER_CY, 70, 108)    # smokebox front ellipse: cx, cy, rx, ry
GEARS = [(425, BOILER_CY), (545, BOILER_CY), (665, BOILER_CY)]  # 120 apart: teeth never touch
GEAR_R = 58                          # tip radius
DOME_X, CHIMNEY_X, LAMP_X = 478, 668, 818
WHEEL_R = 50
WHEEL_Y = RAIL - WHEEL_R
REAR_WHEEL_X = 198
PAIR_X = (405, 521)                  # the wheel set a child puts in
FRONT_WHEEL_R = 40
FRONT_WHEEL_X = 712
FOOTPLATE = (48, 430, 840, 32)


def body_colours(colour):
    base, outline = MODEL[colour]
    return base, outline


# ----------------------------------------------------------------------------- neutral pieces

def wheel(doc, cx, cy, r, outline=OUTLINE, hub_colour=HUB):
    tyre = circle(cx, cy, r)
    items = [shaded(doc, tyre, "#5E6878", outline, top=r * 0.12, bottom=r * 0.14)]
    disc = circle(cx, cy, r - 9)
    items.append(shaded(doc, disc, METAL, outline_on=False, top=r * 0.14, bottom=r * 0.16))
    items.append(stroke(disc, darker(METAL, 0.35), 2.5))
    for i in range(6):
        a = math.radians(i * 60 + 30)
        hx, hy = cx + math.cos(a) * r * 0.52, cy + math.sin(a) * r * 0.52
        items.append(fill(circle(hx, hy, r * 0.13), darker(METAL, 0.3)))
    hub = circle(cx, cy, r * 0.3)
    if hub_colour == HUB:
        items.append(shaded(doc, hub, HUB, outline, 4, top=3, bottom=4, light="#FFFFFF", dark="#D5DBE2"))
    else:
        items.append(shaded(doc, hub, hub_colour, outline, 4, top=3, bottom=4))
    return "\n".join(items)


def axle_socket(cx, cy):
    return "\n".join([fill(circle(cx, cy, 14), "#2F3245"), stroke(circle(cx, cy, 14), OUTLINE, 4),
                      fill(circle(cx, cy, 6), METAL)])


def gear_items(doc, cx, cy, r_tip):
    """A cog shaded in rings rather than top/bottom bands so it looks right at any angle."""
    cog = gear(cx, cy, r_tip - 12, r_tip, 10, 0.55, 3.5)
    items = [fill(cog, "#F5A524"), stroke(cog, OUTLINE, OUTLINE_W)]
    items.append(fill(circle(cx, cy, r_tip - 18), "#FFC24B"))
    items.append(stroke(circle(cx, cy, r_tip - 18), "#E08B12", 3))
    for i in range(5):
        a = math.radians(i * 72 - 90)
        items.append(fill(circle(cx + math.cos(a) * r_tip * 0.46, cy + math.sin(a) * r_tip * 0.46, r_tip * 0.12),
                          "#D9820F"))
    hub = circle(cx, cy, r_tip * 0.24)
    items.append(fill(hub, HUB))
    items.append(stroke(hub, OUTLINE, 4.5))
    items.append(fill(circle(cx, cy, r_tip * 0.08), METAL))
    return "\n".join(items)


# ----------------------------------------------------------------------------- body

def cab_items(doc, base, outline):
    x, y, w, h = CAB
    items = []
    cab = rrect4(x, y, w, h, 10, 10, 0, 0)
    items.append(shaded(doc, cab, base, outline, top=16, bottom=22))
    # The open top: the inside of the cab shows where the roof goes.
    items.append(fill(rrect4(x + 6, y + 3.5, w - 12, 12, 6, 6, 0, 0), darker(base, 0.45)))
    # Empty window opening.
    cx, cy, s = WINDOW
    hole = rrect(cx - s / 2 + 8, cy - s / 2 + 8, s - 16, s - 16, 16)
    items.append(fill(hole, darker(base, 0.55)))
    items.append(fill(rrect(cx - s / 2 + 8, cy + s / 2 - 26, s - 16, 18, 8), darker(base, 0.35)))
    items.append(stroke(hole, outline, 4.5))
    # Trim band and rivets on the lower cab.
    band = rrect(x + 14, y + h - 108, w - 28, 20, 8)
    items.append(shaded(doc, band, lighter(base, 0.28), outline, 4, top=4, bottom=5))
    for rx in (x + 30, x + w / 2, x + w - 30):
        items.append(fill(circle(rx, y + h - 54, 7), lighter(base, 0.3)))
        items.append(stroke(circle(rx, y + h - 54, 7), outline, 3.5))
    return items


def boiler_items(doc, base, outline):
    x, y, w, h = BOILER
    items = [shaded(doc, rrect(x, y, w, h, 34), base, outline, top=26, bottom=30)]
    for bx in (350, 746):
        band = rrect(bx - 9, y + 2, 18, h - 4, 6)
        items.append(shaded(doc, band, METAL, outline, 4.5, top=12, bottom=14))
    # Gear sockets: recessed discs with a pin.
    for gx, gy in GEARS:
        items.append(fill(circle(gx, gy, GEAR_R - 16), darker(base, 0.4)))
        items.append(fill(circle(gx, gy + 5, GEAR_R - 22), darker(base, 0.25)))
        items.append(stroke(circle(gx, gy, GEAR_R - 16), outline, 4.5))
        items.append(fill(circle(gx, gy, 10), METAL))
        items.append(stroke(circle(gx, gy, 10), outline, 3.5))
    # Saddles for the dome and the chimney.
    for sx, sw in ((DOME_X, 96), (CHIMNEY_X, 76)):
        saddle = rrect(sx - sw / 2, y - 8, sw, 18, 8)
        items.append(shaded(doc, saddle, darker(base, 0.3), outline, 4.5, top=3, bottom=4))
    return items


def front_items(doc, base, outline):
    return smokebox_front(doc, base, outline, *FRONT, LAMP_X)


def smokebox_front(doc, base, outline, cx, cy, rx, ry, lamp_x):
    """The round front of the boiler with the engine's smiling face; features scale with ry."""
    k = ry / 108
    items = []
    if lamp_x is not None:  # lamp bracket on top of the front
        items.append(shaded(doc, rrect(lamp_x - 9, cy - ry - 18, 18, 34, 5), METAL, outline, 4.5, top=3, bottom=4))
    ring = ellipse(cx, cy, rx, ry)
    items.append(shaded(doc, ring, darker(base, 0.12), outline, top=16 * k, bottom=20 * k))
    face = ellipse(cx + 6 * k, cy, rx - 15 * k, ry - 15 * k)
    items.append(shaded(doc, face, FACE, outline, 4.5, top=10 * k, bottom=14 * k, light="#FFFFFF", dark="#D6DDE5"))
    fx = cx + 6 * k
    for ex in (fx - 19 * k, fx + 19 * k):
        eye = ellipse(ex, cy - 26 * k, 11 * k, 17 * k)
        items.append(fill(eye, "#FFFFFF"))
        items.append(stroke(eye, OUTLINE, 3.5))
        items.append(fill(ellipse(ex + 3 * k, cy - 23 * k, 6.5 * k, 10 * k), OUTLINE))
        items.append(fill(circle(ex + 5 * k, cy - 28 * k, 2.6 * k), "#FFFFFF"))
    for ex in (fx - 30 * k, fx + 30 * k):
        items.append(fill(ellipse(ex, cy + 8 * k, 9 * k, 6 * k), CHEEK, 0.7))
    mouth = Shape("M%s %sQ%s %s %s %sQ%s %s %s %sZ"
                  % (f(fx - 24 * k), f(cy + 16 * k), f(fx), f(cy + 24 * k), f(fx + 24 * k), f(cy + 16 * k), f(fx),
                     f(cy + 56 * k), f(fx - 24 * k), f(cy + 16 * k)),
                  (fx - 24 * k, cy + 16 * k, fx + 24 * k, cy + 40 * k))
    items.append(fill(mouth, "#8E2C3A"))
    items.append(fill(ellipse(fx, cy + 33 * k, 10 * k, 5 * k), "#FF7A8A"))
    items.append(stroke(mouth, OUTLINE, 4))
    return items


def chassis_items(doc, base, outline):
    items = []
    # Rear coupling and buffer.
    items.append(shaded(doc, rrect(22, 466, 40, 18, 8), METAL, OUTLINE, 4.5, top=3, bottom=4))
    items.append(shaded(doc, rrect(34, 438, 22, 40, 8), "#E84855" if base != "#E84855" else darker(base, 0.2),
                        OUTLINE, 4.5, top=5, bottom=6))
    chassis = CHASSIS if base != MODEL["black"][0] else "#C83E4D"  # a black engine gets a red frame
    frame = rrect(66, 452, 800, 62, 18)
    items.append(shaded(doc, frame, chassis, OUTLINE, top=10, bottom=12))
    # Axle plates the wheels hang from.
    for cx, w in ((REAR_WHEEL_X, 86), ((PAIR_X[0] + PAIR_X[1]) / 2, 196), (FRONT_WHEEL_X, 70)):
        plate = rrect4(cx - w / 2, 500, w, WHEEL_Y - 500 + 22, 0, 0, 20, 20)
        items.append(shaded(doc, plate, darker(chassis, 0.25), OUTLINE, 4.5, top=4, bottom=8))
    items.append(wheel(doc, REAR_WHEEL_X, WHEEL_Y, WHEEL_R))
    items.append(wheel(doc, FRONT_WHEEL_X, RAIL - FRONT_WHEEL_R, FRONT_WHEEL_R))
    for px in PAIR_X:
        items.append(axle_socket(px, WHEEL_Y))
    return items


def footplate_items(doc, base, outline):
    x, y, w, h = FOOTPLATE
    items = [shaded(doc, rrect(x, y, w, h, 12), base, outline, top=7, bottom=8)]
    # Bolts on the front where the cowcatcher fixes.
    for by in (y + h + 10, y + h + 34):
        items.append(fill(circle(868, by, 6), METAL))
        items.append(stroke(circle(868, by, 6), OUTLINE, 3.5))
    return items


def body_items(doc, colour):
    base, outline = body_colours(colour)
    items = []
    items += chassis_items(doc, base, outline)
    items += boiler_items(doc, base, outline)
    items += front_items(doc, base, outline)
    items += footplate_items(doc, base, outline)
    items += cab_items(doc, base, outline)
    return items


# ----------------------------------------------------------------------------- coloured parts

def roof_items(doc, base, outline):
    x, w = CAB[0] - 14, CAB[2] + 28
    eave = CAB[1] + 14  # underside of the eaves, just below the cab's open top
    roof = arched_roof(x, eave, w, 58, 22)
    items = [shaded(doc, roof, base, outline, top=14, bottom=12, gloss=True)]
    items.append(line([(x + 18, eave - 10), (x + w - 18, eave - 10)], darker(base, 0.3), 5, 0.6))
    return items


def arched_roof(x, eave, w, thick, arch):
    """Cab roof: an arched top over straight eaves with rounded ends; eave = underside y."""
    top = eave - thick
    d = ("M%s %s" % (f(x + 12), f(top + arch)) +
         "Q%s %s %s %s" % (f(x + w / 2), f(top - arch), f(x + w - 12), f(top + arch)) +
         "Q%s %s %s %s" % (f(x + w + 2), f(top + arch + 3), f(x + w), f(top + arch + 16)) +
         "L%s %s" % (f(x + w), f(eave - 10)) +
         "Q%s %s %s %s" % (f(x + w), f(eave), f(x + w - 12), f(eave)) +
         "L%s %s" % (f(x + 12), f(eave)) +
         "Q%s %s %s %s" % (f(x), f(eave), f(x), f(eave - 10)) +
         "L%s %s" % (f(x), f(top + arch + 16)) +
         "Q%s %s %s %sZ" % (f(x - 2), f(top + arch + 3), f(x + 12), f(top + arch)))
    return Shape(d, (x, top, x + w, eave))


def chimney_items(doc, base, outline):
    return chimney(doc, base, outline, CHIMNEY_X, BOILER[1] + 4, 150)


def chimney(doc, base, outline, cx, base_y, height, k=1.0):
    """k narrows the stack and rim (not the height)."""
    top_y = base_y - height
    stack = rpoly([(cx - 34 * k, base_y), (cx - 26 * k, top_y + 44), (cx - 50 * k, top_y + 12), (cx + 50 * k, top_y + 12),
                   (cx + 26 * k, top_y + 44), (cx + 34 * k, base_y)], 10)
    rim = rrect(cx - 62 * k, top_y, 124 * k, 28, 12)
    items = [shaded(doc, stack, base, outline, top=18, bottom=18)]
    items.append(shaded(doc, rim, darker(base, 0.08), outline, top=7, bottom=8))
    items.append(fill(rrect(cx - 44 * k, top_y + 7, 88 * k, 9, 4.5), darker(base, 0.5)))  # the opening, from above
    items.append(line([(cx - 16 * k, top_y + 58), (cx - 19 * k, base_y - 14)], "#FFFFFF", 6, 0.45))
    return items


def dome_items(doc, base, outline):
    return dome(doc, base, outline, DOME_X, BOILER[1] + 6)


def dome(doc, base, outline, cx, base_y):
    dome = Shape("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sQ%s %s %s %sZ"
                 % (f(cx - 56), f(base_y), f(cx - 50), f(base_y - 44), f(cx - 30), f(base_y - 64), f(cx),
                    f(base_y - 64), f(cx + 30), f(base_y - 64), f(cx + 50), f(base_y - 44), f(cx + 56), f(base_y),
                    f(cx), f(base_y + 8), f(cx - 56), f(base_y)), (cx - 56, base_y - 64, cx + 56, base_y + 4))
    knob = circle(cx, base_y - 68, 13)
    items = [shaded(doc, knob, METAL, outline, 4.5, top=4, bottom=5)]
    items.append(shaded(doc, dome, base, outline, top=14, bottom=12))
    items.append('<path d="M%s %sQ%s %s %s %s" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.5"/>'
                 % (f(cx - 36), f(base_y - 22), f(cx - 32), f(base_y - 46), f(cx - 12), f(base_y - 54)))
    return items


def cowcatcher_items(doc, base, outline):
    return cowcatcher(doc, base, outline, 846, 966, FOOTPLATE[1] + FOOTPLATE[3] - 6, RAIL - 8)


def cowcatcher(doc, base, outline, back, front, top, bottom, bolts=None):
    shape = rpoly([(back, top), (back + 34, top), (front, bottom - 4), (front - 6, bottom), (back, bottom)], 9)
    items = [shaded(doc, shape, base, outline, top=10, bottom=12)]
    # Grille bars.
    for i, t in enumerate((0.3, 0.55, 0.8)):
        xb = back + 14 + (front - back - 26) * t
        xt = back + 14 + 20 * t
        items.append(line([(xt, top + 14), (xb, bottom - 12)], darker(base, 0.35), 7))
    items.append(line([(back + 14, top + 14), (back + 14, bottom - 12)], darker(base, 0.35), 7))
    if bolts:
        for by in (top + 14, bottom - 12):
            items.append(fill(circle(back + 14, by, 6), bolts))
            items.append(stroke(circle(back + 14, by, 6), outline, 3))
    return items


# ----------------------------------------------------------------------------- neutral parts

def wheelset_items(doc):
    items = [wheel(doc, x, WHEEL_Y, WHEEL_R) for x in PAIR_X]
    rod = rrect(PAIR_X[0] - 16, WHEEL_Y - 9, PAIR_X[1] - PAIR_X[0] + 32, 18, 9)
    items.append(shaded(doc, rod, "#C9D1DA", OUTLINE, 4.5, top=4, bottom=5))
    for x in PAIR_X:
        items.append(fill(circle(x, WHEEL_Y, 5.5), OUTLINE))
    return items


def window_items(doc):
    return window(doc, *WINDOW)


def window(doc, cx, cy, s, frame_colour=WOOD):
    frame = rrect(cx - s / 2, cy - s / 2, s, s, 20)
    items = [shaded(doc, frame, frame_colour, OUTLINE, top=10, bottom=12)]
    glass = rrect(cx - s / 2 + 15, cy - s / 2 + 15, s - 30, s - 30, 12)
    items.append(fill(glass, GLASS))
    items.append(fill(rrect(cx - s / 2 + 15, cy + s / 2 - 34, s - 30, 19, 8), mix(GLASS, "#7FB8D6", 0.45)))
    items.append(stroke(glass, OUTLINE, 4))
    items.append(line([(cx - 22, cy + 4), (cx + 4, cy - 22)], "#FFFFFF", 9, 0.85))
    items.append(line([(cx - 4, cy + 14), (cx + 16, cy - 6)], "#FFFFFF", 5, 0.7))
    return items


def lamp_items(doc):
    return lamp(doc, LAMP_X, FRONT[1] - FRONT[3] - 36)


def lamp(doc, cx, cy):
    items = []
    housing = rrect(cx - 50, cy - 30, 80, 60, 16)
    items.append(shaded(doc, rrect(cx - 28, cy - 44, 36, 20, 7), METAL, OUTLINE, 4.5, top=4, bottom=5))
    items.append(shaded(doc, housing, METAL, OUTLINE, top=10, bottom=12))
    lens_ring = ellipse(cx + 34, cy, 20, 34)
    items.append(shaded(doc, lens_ring, "#C9D1DA", OUTLINE, top=6, bottom=8))
    lens = ellipse(cx + 37, cy, 13, 25)
    items.append(fill(lens, "#FFF3B0"))
    items.append(fill(ellipse(cx + 39, cy - 6, 5, 9), "#FFFFFF"))
    items.append(stroke(lens, OUTLINE, 3.5))
    return items


# ----------------------------------------------------------------------------- track and tray

TRACK_W, TRACK_H, SLEEPER_STEP = 960, 80, 60
TRACK_FRAMES = 6
RAIL_TOP_IN_TRACK = 9  # rail top row in the track frame (the wheels stand on it)


def track_doc(phase):
    """Rail on sleepers; the sleepers and rail bolts move SLEEPER_STEP / TRACK_FRAMES px to
    the right per frame, so frame 5 runs on into frame 0."""
    doc = Doc(TRACK_W, TRACK_H)
    shift = phase * SLEEPER_STEP / TRACK_FRAMES
    bed = rrect(4, 26, TRACK_W - 8, 48, 24)
    doc.add(shaded(doc, bed, "#B89A7A", OUTLINE, top=8, bottom=10, light="#CDB293", dark="#9C7F62"))
    clip = doc.clip([rrect(10, 20, TRACK_W - 20, 60, 22)])
    sleepers = []
    x = -SLEEPER_STEP + shift
    while x < TRACK_W + SLEEPER_STEP:
        sl = rrect(x - 15, 18, 30, 40, 8)
        sleepers.append(shaded(doc, sl, WOOD, OUTLINE, 4.5, top=5, bottom=7))
        x += SLEEPER_STEP
    doc.add('<g clip-path="url(#%s)">%s</g>' % (clip, "\n".join(sleepers)))
    rail = rrect(8, RAIL_TOP_IN_TRACK, TRACK_W - 16, 16, 8)
    doc.add(shaded(doc, rail, METAL, OUTLINE, 4.5, top=4, bottom=5, light="#D7DEE6"))
    bolts = []
    x = -SLEEPER_STEP + shift
    while x < TRACK_W + SLEEPER_STEP:
        bolts.append(fill(circle(x, RAIL_TOP_IN_TRACK + 8, 3.2), darker(METAL, 0.35)))
        x += SLEEPER_STEP
    doc.add('<g clip-path="url(#%s)">%s</g>' % (doc.clip([rrect(20, 0, TRACK_W - 40, 40, 8)]), "".join(bolts)))
    return doc


def track_tile_doc():
    """A length of rail for track laid end to end: the bed and the rail run out past both
    edges (no rounded ends, no outline across them) and the sleepers repeat within the width,
    so tiles TRACK_W apart join without a seam."""
    doc = Doc(TRACK_W, TRACK_H)
    over = 40  # past each edge: the shapes' rounded ends and side outlines lie outside the frame
    bed = rrect(-over, 26, TRACK_W + 2 * over, 48, 24)
    doc.add(shaded(doc, bed, "#B89A7A", OUTLINE, top=8, bottom=10, light="#CDB293", dark="#9C7F62"))
    clip = doc.clip([rrect(-over, 20, TRACK_W + 2 * over, 60, 22)])
    sleepers = []
    for x in range(SLEEPER_STEP // 2, TRACK_W + SLEEPER_STEP, SLEEPER_STEP):
        sleepers.append(shaded(doc, rrect(x - 15, 18, 30, 40, 8), WOOD, OUTLINE, 4.5, top=5, bottom=7))
    doc.add('<g clip-path="url(#%s)">%s</g>' % (clip, "\n".join(sleepers)))
    rail = rrect(-over, RAIL_TOP_IN_TRACK, TRACK_W + 2 * over, 16, 8)
    doc.add(shaded(doc, rail, METAL, OUTLINE, 4.5, top=4, bottom=5, light="#D7DEE6"))
    for x in range(SLEEPER_STEP // 2, TRACK_W, SLEEPER_STEP):
        doc.add(fill(circle(x, RAIL_TOP_IN_TRACK + 8, 3.2), darker(METAL, 0.35)))
    return doc


def tray_doc():
    doc = Doc(264, 84)
    top = rrect(4, 6, 256, 30, 15)
    front = rrect(14, 22, 236, 56, 16)
    doc.add(shaded(doc, front, WOOD, OUTLINE, top=6, bottom=10))
    for x in (88, 176):
        doc.add(line([(x, 40), (x, 70)], darker(WOOD, 0.25), 4))
    doc.add(shaded(doc, top, lighter(WOOD, 0.2), OUTLINE, top=6, bottom=8))
    doc.add(line([(30, 14), (120, 14)], "#FFFFFF", 5, 0.45))
    return doc


# ----------------------------------------------------------------------------- frames

def canvas_frame(name, draw):
    doc = Doc(CANVAS_W, CANVAS_H)
    doc.add(*draw(doc))
    return Frame(name, doc, trim=True)


PART_MAKERS = {2: roof_items, 3: chimney_items, 4: dome_items, 5: cowcatcher_items}
PART_NAMES = {2: "cab roof", 3: "chimney", 4: "steam dome", 5: "cowcatcher"}
COMMON_MAKERS = {1: wheelset_items, 2: window_items, 3: lamp_items}
COMMON_NAMES = {1: "wheel set", 2: "cab window", 3: "head lamp"}


def gear_doc(radius=GEAR_R):
    size = 2 * radius + 10
    doc = Doc(size, size)
    doc.add(gear_items(doc, size / 2, size / 2, radius))
    return doc



def write_model_layout(path, model, slots, size, rail_top, **extra):
    """Writes the layout the scene scripts place a model's parts by: each part frame's offset in
    world units (y up) from the assembled model's centre, its size and the rail's top; `extra`
    comes before the slots."""
    layout = {
        "about": "offsets in world units (y up) from the assembled %s's centre to each part frame's centre; "
                 "draw slots by ascending order" % model,
        "colours": COLOURS,
        "pixels_per_unit": PPU,
        "size": size,
        "rail_top": rail_top,
        **extra,
        "slots": slots,
    }
    with open(path, "w") as fh:
        fh.write(layout_text(layout))

def compose_previews(builder, results, layout_slots, size, path_of):
    """The assembled model in each colour, and in green with every other part in (roughly what
    a child sees part-way through), its parts in their drawing order: pictures to look at.
    path_of(name) gives each picture's file, name being a colour or "green_half"."""
    W, H = size
    ox, oy = W / 2, H / 2

    def place(res, off):
        return (res, ox + off[0] * PPU - res.size[0] / 2, oy - off[1] * PPU - res.size[1] / 2)

    ordered = sorted(layout_slots.items(), key=lambda kv: kv[1]["order"])
    for ci, colour in enumerate(COLOURS):
        items = [place(results[p["frames"][ci]], p["offset"]) for _, p in ordered]
        builder.compose(path_of(colour), W, H, items, "#BFE6FF")
    items = [place(results[p["frames"][1]], p["offset"]) for _, p in ordered[::2]]
    builder.compose(path_of("green_half"), W, H, items, "#BFE6FF")


def frames():
    out = []
    for colour in COLOURS:
        base, outline = body_colours(colour)
        out.append(canvas_frame("%s1" % colour, lambda d, c=colour: body_items(d, c)))
        for n, maker in PART_MAKERS.items():
            out.append(canvas_frame("%s%d" % (colour, n), lambda d, m=maker, b=base, o=outline: m(d, b, o)))
    for n, maker in COMMON_MAKERS.items():
        out.append(canvas_frame("common%d" % n, lambda d, m=maker: m(d)))
    out.append(Frame("gear", gear_doc()))
    for i in range(TRACK_FRAMES):
        out.append(Frame("track1_%d" % i, track_doc(i)))
    out.append(Frame("track_tile", track_tile_doc()))
    out.append(Frame("tray", tray_doc()))
    return out


def layout_text(layout):
    """JSON with one entry per line under each top-level key, for readable diffs."""
    out = ["{"]
    keys = list(layout)
    for i, k in enumerate(keys):
        v = layout[k]
        end = "," if i < len(keys) - 1 else ""
        if isinstance(v, dict) and all(isinstance(x, dict) for x in v.values()):
            rows = ["    %s: %s" % (json.dumps(n), json.dumps(x)) for n, x in v.items()]
            out.append("  %s: {\n%s\n  }%s" % (json.dumps(k), ",\n".join(rows), end))
        elif isinstance(v, list) and v and all(isinstance(x, dict) for x in v):
            rows = ["    %s" % json.dumps(x) for x in v]
            out.append("  %s: [\n%s\n  ]%s" % (json.dumps(k), ",\n".join(rows), end))
        else:
            out.append("  %s: %s%s" % (json.dumps(k), json.dumps(v), end))
    out.append("}")
    return "\n".join(out) + "\n"


def units(px):
    return round(px / PPU, 4)


def after(results, builder):
    """Writes the layout (part centres relative to the body centre, world units, y up) and
    previews assembled from the frames at those offsets."""
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    body = results["yellow1"]
    for colour in COLOURS[1:]:
        b = results["%s1" % colour]
        if b.origin != body.origin or b.size != body.size:
            raise SystemExit("enginefix: body %s is not cut like yellow1" % colour)
    bcx, bcy = body.centre

    def offset(cx, cy):
        return [units(cx - bcx), units(bcy - cy)]

    parts = {}
    for n in PART_MAKERS:
        ref = results["yellow%d" % n]
        for colour in COLOURS[1:]:
            r = results["%s%d" % (colour, n)]
            if r.origin != ref.origin or r.size != ref.size:
                raise SystemExit("enginefix: part %s%d is not cut like yellow%d" % (colour, n, n))
        parts[str(n)] = {"frames": ["%s%d" % (c, n) for c in COLOURS], "what": PART_NAMES[n],
                         "offset": offset(*ref.centre)}
    for n in COMMON_MAKERS:
        r = results["common%d" % n]
        parts["common%d" % n] = {"frames": ["common%d" % n], "what": COMMON_NAMES[n], "offset": offset(*r.centre)}
    gears = [{"frame": "gear", "offset": offset(gx, gy)} for gx, gy in GEARS]
    track_cy = RAIL - RAIL_TOP_IN_TRACK + TRACK_H / 2
    layout = {
        "about": "offsets in world units (y up) from the body frame's centre to each part frame's centre",
        "colours": COLOURS,
        "pixels_per_unit": PPU,
        "body": {"frames": ["%s1" % c for c in COLOURS], "size": [units(body.size[0]), units(body.size[1])]},
        "parts": parts,
        "gears": gears,
        "track": {"frames": ["track1_%d" % i for i in range(TRACK_FRAMES)], "offset": offset(bcx, track_cy),
                  "rail_top": units(bcy - RAIL)},
    }
    with open(os.path.join(here, "art", "enginefix_layout.json"), "w") as fh:
        fh.write(layout_text(layout))

    # Previews: body alone and assembled engines, placed only from the layout numbers.
    W, H = 1120, 720
    ox, oy = W / 2, H / 2 - 10

    def place(res, off):
        return (res, ox + off[0] * PPU - res.size[0] / 2, oy - off[1] * PPU - res.size[1] / 2)

    for colour in COLOURS:
        items = [place(results["track1_0"], layout["track"]["offset"]), place(results["%s1" % colour], [0, 0])]
        builder.compose(os.path.join(here, "art", "preview_enginefix_%s_body.png" % colour), W, H, items, "#BFE6FF")
        for key, p in parts.items():
            fr = p["frames"][COLOURS.index(colour)] if len(p["frames"]) > 1 else p["frames"][0]
            items.append(place(results[fr], p["offset"]))
        for g in gears:
            items.append(place(results["gear"], g["offset"]))
        builder.compose(os.path.join(here, "art", "preview_enginefix_%s.png" % colour), W, H, items, "#BFE6FF")


def atlases():
    return [Atlas("enginefix", frames(), after=after)]
