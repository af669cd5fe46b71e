"""Atlas "trainfix": the toy train of the train-fix level (coach, tender and engine, facing
right) built from 18 parts and no body, plus the long carrier platform "pick".

Slots and their frames (colour order yellow, green, black, red):
  part2, 5, 6, 7, 9, 10, 12, 13   coloured: <colour>_1 .. <colour>_8
  part1, 3, 4, 8, 11              neutral:  n_part1 .. n_part11 (same in every colour)
  common1 .. common5              c_yellow1 .. c_yellow5 on the yellow train; on the others
                                  common4 (common1 and common2: the two big wheels),
                                  common2 (common3: dome), common3 (common4: chimney),
                                  red7 (common5: the cowcatcher, red on every train)
Every part is drawn in one canvas and trimmed; content/art/trainfix_layout.json gives each
slot's offset from the centre of the assembled train and its draw order.
"""
import json
import os

from atlas_spec import Atlas, Frame
from svgkit import (Doc, GLASS, METAL, MODEL, OUTLINE, PPU, WOOD, Shape, circle, darker, f, fill, lighter, line,
                    mix, rrect, rrect4, shaded, stroke)
from art_enginefix import (CHASSIS, COLOURS, arched_roof, axle_socket, chimney, compose_previews, cowcatcher, dome, lamp,
                           smokebox_front, units, wheel, window, write_model_layout)

CANVAS_W, CANVAS_H = 1040, 640
RAIL = 580
RED = MODEL["red"][0]
YELLOW = MODEL["yellow"][0]

# Engine
CAB = (470, 312, 160, 218)               # x, y, w, h
CAB_WINDOW = (550, 377, 112)
BOILER = (606, 330, 216, 150)
FRONT = (846, 405, 54, 90)               # cx, cy, rx, ry
BIG_WHEEL_R = 60
BIG_WHEELS = [(540, RAIL - BIG_WHEEL_R), (690, RAIL - BIG_WHEEL_R)]
SMALL_WHEEL_R = 36
FRONT_WHEEL_X = 806
DOME_X, CHIMNEY_X, LAMP_X = 688, 790, 880
# Tender and coach
TENDER = (296, 372, 150, 120)
TENDER_WHEELS = (336, 406)
COACH = (64, 340, 208, 148)
COACH_WHEELS = (114, 222)
BOGIE_TOP = 486


def small_wheel(doc, x, hub=None):
    return wheel(doc, x, RAIL - SMALL_WHEEL_R, SMALL_WHEEL_R, hub_colour=hub or "#F2F2F2")


# ----------------------------------------------------------------------------- coloured parts

def cab(doc, base, outline):
    x, y, w, h = CAB
    items = [shaded(doc, rrect(x - 16, 468, 20, 20, 6), METAL, OUTLINE, 4.5, top=3, bottom=4)]  # rear buffer
    items.append(shaded(doc, rrect4(x, y, w, h, 10, 10, 6, 6), base, outline, top=14, bottom=18))
    # The big wheel's axle sits low on the cab side.
    wx, wy = BIG_WHEELS[0]
    items.append(fill(circle(wx, wy, 10), "#2F3245"))
    items.append(stroke(circle(wx, wy, 10), OUTLINE, 4))
    items.append(fill(rrect4(x + 6, y + 3.5, w - 12, 11, 6, 6, 0, 0), darker(base, 0.45)))
    cx, cy, s = CAB_WINDOW
    hole = rrect(cx - s / 2 + 8, cy - s / 2 + 8, s - 16, s - 16, 16)
    items.append(fill(hole, darker(base, 0.55)))
    items.append(stroke(hole, outline, 4.5))
    band = rrect(x + 12, y + h - 78, w - 24, 16, 8)
    items.append(shaded(doc, band, lighter(base, 0.28), outline, 4, top=4, bottom=5))
    for rx in (x + 22, x + w - 22):
        items.append(fill(circle(rx, y + h - 40, 6), lighter(base, 0.3)))
        items.append(stroke(circle(rx, y + h - 40, 6), outline, 3.5))
    return items


def cab_roof(doc, base, outline):
    x, y, w, _ = CAB
    roof = arched_roof(x - 14, y + 12, w + 28, 48, 16)
    return [shaded(doc, roof, base, outline, top=12, bottom=10, gloss=True),
            line([(x + 4, y + 3), (x + w - 4, y + 3)], darker(base, 0.3), 5, 0.6)]


def boiler(doc, base, outline):
    x, y, w, h = BOILER
    items = [shaded(doc, rrect(x, y, w, h, 30), base, outline, top=22, bottom=26)]
    for bx in (644, 742):
        items.append(shaded(doc, rrect(bx - 8, y + 2, 16, h - 4, 6), METAL, outline, 4.5, top=10, bottom=12))
    for sx, sw in ((DOME_X, 92), (CHIMNEY_X, 58)):
        items.append(shaded(doc, rrect(sx - sw / 2, y - 8, sw, 18, 8), darker(base, 0.3), outline, 4.5,
                            top=3, bottom=4))
    # A row of rivets between the bands.
    for rx in (668, 690, 712):
        items.append(fill(circle(rx, y + h - 34, 5), lighter(base, 0.3)))
        items.append(stroke(circle(rx, y + h - 34, 5), outline, 3))
    return items


def front(doc, base, outline):
    return smokebox_front(doc, base, outline, *FRONT, LAMP_X)


def footplate(doc, base, outline):
    items = [shaded(doc, rrect(BOILER[0] + 12, 466, 216, 30, 12), base, outline, top=7, bottom=8)]
    items.append(shaded(doc, rrect(BOILER[0] + 12, 490, 30, 22, 5), darker(base, 0.15), outline, 4.5,
                        top=3, bottom=4))  # step
    items.append(line([(BOILER[0] + 60, 475), (BOILER[0] + 200, 475)], lighter(base, 0.45), 4, 0.8))
    return items


def tender(doc, base, outline):
    x, y, w, h = TENDER
    items = []
    # Coal heaped above the rim.
    coal = Shape("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ"
                 % (f(x + 14), f(y + 14), f(x + 30), f(y - 30), f(x + 66), f(y - 22), f(x + 96), f(y - 40),
                    f(x + 126), f(y - 16), f(x + w - 10), f(y - 2), f(x + w - 14), f(y + 14)),
                 (x + 14, y - 36, x + w - 10, y + 14))
    items.append(shaded(doc, coal, "#3A3B4C", OUTLINE, top=6, bottom=4, light="#55576B"))
    for cx, cy, r in ((x + 44, y - 10, 8), (x + 80, y - 18, 9), (x + 112, y - 8, 7), (x + 62, y + 2, 6)):
        items.append(fill(circle(cx, cy, r), "#595B70"))
    items.append(shaded(doc, rrect4(x, y, w, h, 10, 10, 14, 14), base, outline, top=14, bottom=18))
    items.append(shaded(doc, rrect(x - 6, y - 4, w + 12, 20, 9), darker(base, 0.1), outline, 4.5, top=4, bottom=5))
    panel = rrect(x + 18, y + 32, w - 36, h - 56, 12)
    items.append(stroke(panel, darker(base, 0.25), 4))
    return items


def coach_body(doc, base, outline):
    x, y, w, h = COACH
    items = [shaded(doc, rrect(x, y, w, h, 16), base, outline, top=14, bottom=18)]
    # Two windows and a door between them.
    for wx in (x + 14, x + w - 14 - 56):
        win = rrect(wx, y + 20, 56, 54, 12)
        items.append(fill(win, GLASS))
        items.append(fill(rrect(wx, y + 56, 56, 18, 8), mix(GLASS, "#7FB8D6", 0.45)))
        items.append(stroke(win, outline, 4.5))
        items.append(line([(wx + 14, y + 52), (wx + 34, y + 32)], "#FFFFFF", 6, 0.8))
    door = rrect(x + w / 2 - 22, y + 14, 44, h - 30, 10)
    items.append(shaded(doc, door, darker(base, 0.12), outline, 4.5, top=6, bottom=8))
    items.append(fill(rrect(x + w / 2 - 12, y + 26, 24, 30, 7), GLASS))
    items.append(stroke(rrect(x + w / 2 - 12, y + 26, 24, 30, 7), outline, 3.5))
    items.append(fill(circle(x + w / 2 + 12, y + 84, 4.5), lighter(base, 0.4)))
    band = rrect(x + 10, y + h - 40, w - 20, 14, 7)
    items.append(shaded(doc, band, lighter(base, 0.28), outline, 4, top=3, bottom=4))
    return items


def coach_roof(doc, base, outline):
    x, y, w, _ = COACH
    roof = arched_roof(x - 4, y + 10, w + 8, 46, 14)
    return [shaded(doc, roof, base, outline, top=12, bottom=10, gloss=True)]


# ----------------------------------------------------------------------------- neutral parts

def underframe(doc):
    items = [shaded(doc, rrect(630, 490, 216, 36, 14), CHASSIS, OUTLINE, top=7, bottom=8)]
    wx, wy = BIG_WHEELS[1]
    items.append(shaded(doc, rrect4(wx - 34, 510, 68, wy - 510 + 20, 0, 0, 18, 18), darker(CHASSIS, 0.25),
                        OUTLINE, 4.5, top=4, bottom=6))
    items.append(axle_socket(wx, wy))
    fy = RAIL - SMALL_WHEEL_R
    items.append(shaded(doc, rrect4(FRONT_WHEEL_X - 26, 510, 52, fy - 510 + 16, 0, 0, 14, 14), darker(CHASSIS, 0.25),
                        OUTLINE, 4.5, top=4, bottom=6))
    items.append(small_wheel(doc, FRONT_WHEEL_X))
    return items


def cab_window(doc):
    return window(doc, *CAB_WINDOW)


def headlamp(doc):
    return lamp(doc, LAMP_X, FRONT[1] - FRONT[3] - 30)


def bogie(doc, x0, x1, wheels, coupling_to):
    items = [shaded(doc, rrect(x1 - 4, BOGIE_TOP + 8, coupling_to - x1 + 8, 12, 6), METAL, OUTLINE, 4, top=3,
                    bottom=3)]  # coupling bar
    items.append(shaded(doc, rrect(x0, BOGIE_TOP, x1 - x0, 28, 12), CHASSIS, OUTLINE, top=6, bottom=7))
    for wx in wheels:
        items.append(small_wheel(doc, wx))
    return items


def tender_bogie(doc):
    return bogie(doc, TENDER[0] + 6, TENDER[0] + TENDER[2] - 6, TENDER_WHEELS, CAB[0] - 16)


def coach_bogie(doc):
    return bogie(doc, COACH[0] + 22, COACH[0] + COACH[2] - 12, COACH_WHEELS, TENDER[0] - 6)


# ----------------------------------------------------------------------------- common parts

def big_wheel(i):
    def draw(doc, yellow):
        x, y = BIG_WHEELS[i]
        return [wheel(doc, x, y, BIG_WHEEL_R, hub_colour=YELLOW if yellow else "#F2F2F2")]
    return draw


def dome_part(doc, yellow):
    return dome(doc, YELLOW if yellow else METAL, OUTLINE, DOME_X, BOILER[1] + 6)


def chimney_part(doc, yellow):
    return chimney(doc, YELLOW if yellow else "#6B7685", OUTLINE, CHIMNEY_X, BOILER[1] + 4, 128, 0.8)


def cowcatcher_part(doc, yellow):
    return cowcatcher(doc, RED, OUTLINE, 862, 972, 494, RAIL - 6, bolts=YELLOW if yellow else METAL)


# ----------------------------------------------------------------------------- slots

# slot -> (kind, maker, description); kind "colour" uses frames <colour>_<n>.
COLOURED = {"part2": (1, cab, "cab"), "part5": (2, cab_roof, "cab roof"), "part6": (3, boiler, "boiler"),
            "part7": (4, front, "smokebox front with face"), "part9": (5, footplate, "footplate"),
            "part10": (6, tender, "tender"), "part12": (7, coach_body, "coach"), "part13": (8, coach_roof, "coach roof")}
NEUTRAL = {"part1": (underframe, "engine underframe with front wheel"), "part3": (cab_window, "cab window"),
           "part4": (tender_bogie, "tender wheels"), "part8": (headlamp, "head lamp"),
           "part11": (coach_bogie, "coach wheels")}
# slot -> (yellow frame, frame on the other colours, maker, description)
COMMON = {"common1": ("c_yellow1", "common4", big_wheel(0), "big wheel under the cab"),
          "common2": ("c_yellow2", "common4", big_wheel(1), "big wheel under the boiler"),
          "common3": ("c_yellow3", "common2", dome_part, "steam dome"),
          "common4": ("c_yellow4", "common3", chimney_part, "chimney"),
          "common5": ("c_yellow5", "red7", cowcatcher_part, "cowcatcher, red on every train")}
DRAW_ORDER = ["part6", "part1", "part9", "part2", "part7", "common3", "common4", "part5", "part3", "part8",
              "common1", "common2", "common5", "part10", "part4", "part12", "part13", "part11"]


def canvas_frame(name, draw):
    doc = Doc(CANVAS_W, CANVAS_H)
    doc.add(*draw(doc))
    return Frame(name, doc, trim=True)


def pick_doc():
    w, h = 736, 92
    doc = Doc(w, h)
    front_face = rrect(14, 24, w - 28, 62, 18)
    doc.add(shaded(doc, front_face, WOOD, OUTLINE, top=6, bottom=10))
    for x in range(96, w - 60, 92):
        doc.add(line([(x, 44), (x, 76)], darker(WOOD, 0.25), 4))
    for x in (34, w - 34):  # bolts at the ends
        doc.add(fill(circle(x, 60, 7), METAL), stroke(circle(x, 60, 7), OUTLINE, 3.5))
    top = rrect(4, 6, w - 8, 32, 16)
    doc.add(shaded(doc, top, lighter(WOOD, 0.2), OUTLINE, top=6, bottom=8))
    doc.add(line([(30, 14), (200, 14)], "#FFFFFF", 5, 0.45))
    return doc


def frames():
    out = []
    for colour in COLOURS:
        base, outline = MODEL[colour]
        for slot, (n, maker, _) in COLOURED.items():
            out.append(canvas_frame("%s_%d" % (colour, n), lambda d, m=maker, b=base, o=outline: m(d, b, o)))
    for slot, (maker, _) in NEUTRAL.items():
        out.append(canvas_frame("n_" + slot, lambda d, m=maker: m(d)))
    shared_done = set()
    for slot, (yellow_frame, shared, maker, _) in COMMON.items():
        out.append(canvas_frame(yellow_frame, lambda d, m=maker: m(d, True)))
        if shared not in shared_done:
            shared_done.add(shared)
            out.append(canvas_frame(shared, lambda d, m=maker: m(d, False)))
    out.append(Frame("pick", pick_doc()))
    return out


def slot_frames(slot):
    """Frames of a slot per colour, in COLOURS order."""
    if slot in COLOURED:
        return ["%s_%d" % (c, COLOURED[slot][0]) for c in COLOURS]
    if slot in NEUTRAL:
        return ["n_" + slot] * len(COLOURS)
    yellow_frame, shared = COMMON[slot][:2]
    return [yellow_frame] + [shared] * (len(COLOURS) - 1)


def after(results, builder):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    slots = sorted(list(COLOURED) + list(NEUTRAL), key=lambda s: int(s[4:])) + list(COMMON)
    # Parts that share a slot must be cut alike, or one offset would not fit them all.
    # (common1 and common2 share frame common4; it is cut at common1's place.)
    for slot in slots:
        frames_ = slot_frames(slot)
        ref = results[frames_[0]]
        for fr in frames_[1:]:
            r = results[fr]
            if r.size != ref.size or (r.origin != ref.origin and slot != "common2"):
                raise SystemExit("trainfix: frame %s is not cut like %s" % (fr, frames_[0]))
    # The yellow train's bounding box gives the model's centre.
    boxes = [(results[slot_frames(s)[0]].origin, results[slot_frames(s)[0]].size) for s in slots]
    x0 = min(o[0] for o, _ in boxes)
    y0 = min(o[1] for o, _ in boxes)
    x1 = max(o[0] + sz[0] for o, sz in boxes)
    y1 = max(o[1] + sz[1] for o, sz in boxes)
    mcx, mcy = (x0 + x1) / 2, (y0 + y1) / 2
    described = {s: COLOURED[s][2] for s in COLOURED}
    described.update({s: NEUTRAL[s][1] for s in NEUTRAL})
    described.update({s: COMMON[s][3] for s in COMMON})
    layout_slots = {}
    for slot in slots:
        frames_ = slot_frames(slot)
        res = results[frames_[0]]
        cx, cy = res.centre
        layout_slots[slot] = {"frame": frames_[0], "frames": frames_, "what": described[slot],
                              "offset": [units(cx - mcx), units(mcy - cy)], "order": DRAW_ORDER.index(slot)}
    write_model_layout(os.path.join(here, "art", "trainfix_layout.json"), "train", layout_slots,
                       [units(x1 - x0), units(y1 - y0)], units(mcy - RAIL))

    compose_previews(builder, results, layout_slots, (1100, 600),
                     lambda name: os.path.join(here, "art", "preview_trainfix_%s.png" % name))

def atlases():
    return [Atlas("trainfix", frames(), after=after)]
