"""Atlas "wagon": the toy wagon of the bogie build level (a coach with four doors, facing
right) built from 17 parts (the tray carries each on a card of the common atlas).

Slots and their frames (colour order yellow, green, black, red):
  part2                    body:      yellow, green, black, red
  part3                    roof:      yellow_top ... red_top
  part8 .. part11          doors:     yellow_door ... red_door (one frame, four places)
  part1                    underframe with its two bogie frames        w_underframe
  part4 .. part7           wheels                                      w_wheel
  part12, part13           buffers at the rear and the front           w_buffer, w_buffer_front
  part14                   coupling hook at the rear                   w_coupling
  part15                   tail lamp                                   w_lamp
  part16                   roof lantern                                w_vent
  part17                   pennant on the roof                         w_pennant
Every part is drawn in one canvas and trimmed; content/art/wagon_layout.json gives each
slot's offset from the centre of the assembled wagon and its draw order. The finale draws its
wagons from the same makers (art_finale.py), so the wagon a child built is the one that drives.
"""
import os
import tempfile

from atlas_spec import Atlas, Frame
from svgkit import (Doc, GLASS, HUB, METAL, MODEL, OUTLINE, PPU, Shape, circle, darker, f, fill, lighter, line,
                    mix, rrect, rrect4, shaded, stroke)
from art_enginefix import CHASSIS, COLOURS, arched_roof, compose_previews, units, wheel, write_model_layout

CANVAS_W, CANVAS_H = 1040, 640
RAIL = 580
WHEEL_R = 46
WHEEL_Y = RAIL - WHEEL_R
WHEELS_X = (262, 372, 668, 778)
BODY = (200, 236, 640, 238)              # x, y, w, h
DOOR_W, DOOR_H = 104, 168
DOORS_X = (280, 440, 600, 760)           # door centres
DOOR_Y = BODY[1] + 36                    # door top
ROOF_EAVE = BODY[1] + 14
FRAME_Y = BODY[1] + BODY[3] - 10         # underframe top
RED = MODEL["red"][0]
YELLOW = MODEL["yellow"][0]


# ----------------------------------------------------------------------------- coloured parts

def body(doc, base, outline):
    x, y, w, h = BODY
    items = [shaded(doc, rrect(x, y, w, h, 18), base, outline, top=16, bottom=20)]
    # The doorways: darker recesses the doors close over.
    for cx in DOORS_X:
        hole = rrect(cx - DOOR_W / 2 - 4, DOOR_Y - 4, DOOR_W + 8, DOOR_H + 8, 14)
        items.append(fill(hole, darker(base, 0.5)))
        items.append(stroke(hole, outline, 4))
    # A light band along the bottom, with rivets between the doors.
    band = rrect(x + 14, y + h - 34, w - 28, 16, 8)
    items.append(shaded(doc, band, lighter(base, 0.28), outline, 4, top=4, bottom=5))
    for rx in (360, 520, 680):
        for ry in (y + 52, y + 96, y + 140):
            items.append(fill(circle(rx, ry, 5.5), lighter(base, 0.3)))
            items.append(stroke(circle(rx, ry, 5.5), outline, 3))
    return items


def roof(doc, base, outline):
    x, _, w, _ = BODY
    shape = arched_roof(x - 18, ROOF_EAVE, w + 36, 52, 14)
    return [shaded(doc, shape, base, outline, top=12, bottom=10, gloss=True),
            line([(x + 10, ROOF_EAVE - 6), (x + w - 10, ROOF_EAVE - 6)], darker(base, 0.3), 5, 0.6)]


def door(k):
    def draw(doc, base, outline):
        cx = DOORS_X[k]
        x = cx - DOOR_W / 2
        items = [shaded(doc, rrect(x, DOOR_Y, DOOR_W, DOOR_H, 14), lighter(base, 0.12), outline, top=8, bottom=10)]
        # A round window, a handle and a kick plate.
        win = circle(cx, DOOR_Y + 50, 28)
        items.append(fill(win, GLASS))
        items.append(fill(rrect(cx - 24, DOOR_Y + 58, 48, 16, 8), mix(GLASS, "#7FB8D6", 0.45)))
        items.append(stroke(win, outline, 4.5))
        items.append(line([(cx - 12, DOOR_Y + 58), (cx + 8, DOOR_Y + 38)], "#FFFFFF", 6, 0.85))
        items.append(shaded(doc, rrect(cx + 26, DOOR_Y + 92, 12, 30, 6), METAL, outline, 3.5, top=3, bottom=4))
        items.append(fill(rrect(x + 14, DOOR_Y + DOOR_H - 30, DOOR_W - 28, 14, 6), darker(base, 0.22)))
        return items
    return draw


# ----------------------------------------------------------------------------- neutral parts

def underframe(doc):
    x, _, w, _ = BODY
    items = [shaded(doc, rrect(x - 6, FRAME_Y, w + 12, 34, 14), CHASSIS, OUTLINE, top=7, bottom=8)]
    for x0, x1 in ((WHEELS_X[0], WHEELS_X[1]), (WHEELS_X[2], WHEELS_X[3])):
        frame = rrect4(x0 - 40, FRAME_Y + 24, x1 - x0 + 80, 40, 0, 0, 16, 16)
        items.append(shaded(doc, frame, darker(CHASSIS, 0.25), OUTLINE, 4.5, top=5, bottom=7))
        # Leaf springs between each pair of wheels.
        for k in range(3):
            yy = FRAME_Y + 36 + k * 7
            items.append(line([((x0 + x1) / 2 - 26 + k * 6, yy), ((x0 + x1) / 2 + 26 - k * 6, yy)], METAL, 5))
        for wx in (x0, x1):
            items.append(fill(circle(wx, WHEEL_Y, 12), "#2F3245"))
            items.append(stroke(circle(wx, WHEEL_Y, 12), OUTLINE, 4))
    return items


def wheel_part(k):
    def draw(doc):
        return [wheel(doc, WHEELS_X[k], WHEEL_Y, WHEEL_R, hub_colour=HUB)]
    return draw


def buffer(side):
    def draw(doc):
        x = BODY[0] - 8 if side < 0 else BODY[0] + BODY[2] + 8
        y = FRAME_Y + 14
        stem = rrect(x - 18 if side > 0 else x - 8, y - 9, 26, 18, 6)
        plate = rrect(x + side * 22 - 9, y - 26, 18, 52, 8)
        return [shaded(doc, stem, darker(METAL, 0.15), OUTLINE, 4.5, top=3, bottom=4),
                shaded(doc, plate, METAL, OUTLINE, 4.5, top=6, bottom=8, light="#D7DEE6")]
    return draw


def coupling(doc):
    """A bar out of the rear of the frame ending in a hook that opens upwards."""
    x = BODY[0] - 14
    y = FRAME_Y + 20
    bar = rrect(x - 34, y - 8, 56, 16, 7)
    hook = ("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %s"
            % (f(x - 30), f(y), f(x - 52), f(y), f(x - 52), f(y + 18), f(x - 52), f(y + 34), f(x - 36), f(y + 34),
               f(x - 22), f(y + 34), f(x - 22), f(y + 20)))
    return [shaded(doc, bar, darker(METAL, 0.15), OUTLINE, 4.5, top=3, bottom=4),
            '<path d="%s" fill="none" stroke="%s" stroke-width="20" stroke-linecap="round"/>' % (hook, OUTLINE),
            '<path d="%s" fill="none" stroke="#C9D1DA" stroke-width="9" stroke-linecap="round"/>' % hook]


def tail_lamp(doc):
    cx, cy = BODY[0] + 12, BODY[1] + 120
    items = [shaded(doc, rrect(cx - 22, cy - 30, 44, 60, 12), METAL, OUTLINE, top=6, bottom=8)]
    items.append(shaded(doc, circle(cx - 2, cy + 2, 15), RED, OUTLINE, 4, top=3, bottom=4, light="#FF8A94"))
    items.append(fill(circle(cx - 7, cy - 4, 5), "#FFFFFF", 0.9))
    items.append(shaded(doc, rrect(cx - 10, cy - 44, 20, 18, 6), darker(METAL, 0.15), OUTLINE, 4, top=3, bottom=3))
    return items


def vent(doc):
    cx = (BODY[0] + BODY[0] + BODY[2]) / 2
    base_y = ROOF_EAVE - 58
    items = [shaded(doc, rrect(cx - 54, base_y - 10, 108, 24, 10), METAL, OUTLINE, 4.5, top=4, bottom=5)]
    items.append(shaded(doc, rrect(cx - 34, base_y - 44, 68, 40, 12), GLASS, OUTLINE, 4.5, top=6, bottom=8,
                        light="#E6F6FC"))
    items.append(shaded(doc, rrect(cx - 44, base_y - 56, 88, 18, 9), METAL, OUTLINE, 4.5, top=3, bottom=4))
    items.append(fill(circle(cx, base_y - 24, 9), "#FFE27A"))
    return items


def pennant(doc):
    x = BODY[0] + BODY[2] - 40
    top = ROOF_EAVE - 170
    items = [shaded(doc, rrect(x - 6, top, 12, 124, 6), METAL, OUTLINE, 4, top=3, bottom=4, light="#D7DEE6")]
    flag = Shape("M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ"
                 % (f(x + 6), f(top + 6), f(x + 40), f(top - 2), f(x + 70), f(top + 22), f(x + 110), f(top + 30),
                    f(x + 74), f(top + 42), f(x + 40), f(top + 62), f(x + 6), f(top + 62)),
                 (x + 6, top - 2, x + 110, top + 62))
    items.append(shaded(doc, flag, RED, OUTLINE, top=6, bottom=8))
    items.append(fill(circle(x + 40, top + 33, 9), "#FFFFFF", 0.9))
    items.append(shaded(doc, circle(x, top - 2, 10), YELLOW, OUTLINE, 4, top=3, bottom=3))
    return items


# ----------------------------------------------------------------------------- slots

# slot -> (frame name pattern with {c} for the colour, maker(doc, base, outline), description)
COLOURED = {"part2": ("{c}", body, "body"), "part3": ("{c}_top", roof, "roof")}
COLOURED.update({"part%d" % (8 + k): ("{c}_door", door(k), "door %d" % (k + 1)) for k in range(4)})
# slot -> (frame, maker(doc), description)
NEUTRAL = {"part1": ("w_underframe", underframe, "underframe with its two bogie frames")}
NEUTRAL.update({"part%d" % (4 + k): ("w_wheel", wheel_part(k), "wheel %d" % (k + 1)) for k in range(4)})
NEUTRAL.update({"part12": ("w_buffer", buffer(-1), "rear buffer"), "part13": ("w_buffer_front", buffer(1), "front buffer"),
                "part14": ("w_coupling", coupling, "coupling hook"), "part15": ("w_lamp", tail_lamp, "tail lamp"),
                "part16": ("w_vent", vent, "roof lantern"), "part17": ("w_pennant", pennant, "pennant")})
SLOTS = ["part%d" % i for i in range(1, 18)]
DRAW_ORDER = ["part17", "part16", "part3", "part2", "part8", "part9", "part10", "part11", "part15", "part1",
              "part4", "part5", "part6", "part7", "part12", "part13", "part14"]
WHEEL_SLOTS = ["part4", "part5", "part6", "part7"]


def slot_frames(slot):
    """The frame of a slot per colour, in COLOURS order."""
    if slot in COLOURED:
        return [COLOURED[slot][0].format(c=c) for c in COLOURS]
    return [NEUTRAL[slot][0]] * len(COLOURS)


def draw_slot(doc, slot, colour):
    if slot in COLOURED:
        base, outline = MODEL[colour]
        return COLOURED[slot][1](doc, base, outline)
    return NEUTRAL[slot][1](doc)


def canvas_frame(name, draw):
    doc = Doc(CANVAS_W, CANVAS_H)
    doc.add(*draw(doc))
    return Frame(name, doc, trim=True)


def frames():
    out, made = [], set()
    for slot in SLOTS:
        for ci, colour in enumerate(COLOURS):
            name = slot_frames(slot)[ci]
            if name not in made:
                made.add(name)
                out.append(canvas_frame(name, lambda d, s=slot, c=colour: draw_slot(d, s, c)))
    return out


def wagon_box(results):
    """The assembled wagon's bounding box in canvas pixels, from the yellow wagon's frames."""
    boxes = [(results[slot_frames(s)[0]].origin, results[slot_frames(s)[0]].size) for s in SLOTS]
    return (min(o[0] for o, _ in boxes), min(o[1] for o, _ in boxes),
            max(o[0] + sz[0] for o, sz in boxes), max(o[1] + sz[1] for o, sz in boxes))


def slot_centre(results, slot):
    """Canvas centre of a slot's frame. Frames shared by several slots are cut at the first
    slot's place; the others sit the same shape further along."""
    res = results[slot_frames(slot)[0]]
    cx, cy = res.centre
    if slot in WHEEL_SLOTS:
        return cx + WHEELS_X[WHEEL_SLOTS.index(slot)] - WHEELS_X[0], cy
    if slot in ("part9", "part10", "part11"):
        return cx + DOORS_X[int(slot[4:]) - 8] - DOORS_X[0], cy
    return cx, cy


def after(results, builder):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for slot in SLOTS:
        names = slot_frames(slot)
        ref = results[names[0]]
        for name in names[1:]:
            if results[name].size != ref.size or results[name].origin != ref.origin:
                raise SystemExit("wagon: frame %s is not cut like %s" % (name, names[0]))
    x0, y0, x1, y1 = wagon_box(results)
    mcx, mcy = (x0 + x1) / 2, (y0 + y1) / 2
    layout_slots = {}
    for slot in SLOTS:
        cx, cy = slot_centre(results, slot)
        what = COLOURED[slot][2] if slot in COLOURED else NEUTRAL[slot][2]
        layout_slots[slot] = {"frame": slot_frames(slot)[0], "frames": slot_frames(slot), "what": what,
                              "offset": [units(cx - mcx), units(mcy - cy)], "order": DRAW_ORDER.index(slot)}
    write_model_layout(os.path.join(here, "art", "wagon_layout.json"), "wagon", layout_slots,
                       [units(x1 - x0), units(y1 - y0)], units(mcy - RAIL),
                       wheels=[[units(x - mcx), units(mcy - WHEEL_Y)] for x in WHEELS_X])

    # Previews for a look, outside the art folder: they are not content.
    previews = os.path.join(tempfile.gettempdir(), "toytrain_previews")
    os.makedirs(previews, exist_ok=True)
    compose_previews(builder, results, layout_slots, (1000, 560),
                     lambda name: os.path.join(previews, "wagon_%s.png" % name))

def atlases():
    return [Atlas("wagon", frames(), after=after)]
