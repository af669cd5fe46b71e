"""Atlas "parts": the parts level's forty wagon parts (ten kinds in the four model colours)
and its two common items (a nut and a bolt, metal, for every colour), each small enough that
forty-two fit the cabinet the camera sees from both of its places.

Frames are named <kind>_<colour>: wheel, door, roof, window, buffer, lamp, ladder, wheelset,
pennant, bench; and nut, bolt. The scene gives item n of a colour the n-th kind.
"""
import math

from atlas_spec import Atlas, Frame
from svgkit import (Doc, GLASS, HUB, METAL, MODEL, OUTLINE, Shape, circle, darker, ellipse, f, fill, lighter, line,
                    mix, rpoly, rrect, rrect4, shaded, stroke)
from art_enginefix import COLOURS, arched_roof

S = 128          # every item is drawn in a 128 px square (0.8 units) and trimmed
OW = 5.0         # a touch thinner outline than the big parts, for the small size
KINDS = ["wheel", "door", "roof", "window", "buffer", "lamp", "ladder", "wheelset", "pennant", "bench"]


def wheel(doc, base, outline):
    items = [shaded(doc, circle(64, 64, 52), base, outline, OW, top=7, bottom=8)]
    items.append(fill(circle(64, 64, 38), darker(base, 0.25) if base != MODEL["black"][0] else lighter(base, 0.15)))
    for i in range(6):
        a = math.radians(i * 60)
        items.append(line([(64, 64), (64 + 36 * math.cos(a), 64 + 36 * math.sin(a))], lighter(base, 0.3), 7))
    items.append(shaded(doc, circle(64, 64, 15), HUB, outline, 4, top=3, bottom=3, light="#FFFFFF", dark="#D5DBE2"))
    return items


def door(doc, base, outline):
    items = [shaded(doc, rrect(26, 8, 76, 112, 12), base, outline, OW, top=8, bottom=10)]
    items.append(fill(circle(64, 40, 18), GLASS))
    items.append(stroke(circle(64, 40, 18), outline, 4))
    items.append(line([(56, 46), (68, 32)], "#FFFFFF", 5, 0.85))
    items.append(shaded(doc, rrect(82, 66, 9, 22, 4), METAL, outline, 3, top=2, bottom=3))
    return items


def roof(doc, base, outline):
    shape = arched_roof(8, 84, 112, 40, 12)
    return [shaded(doc, shape, base, outline, OW, top=8, bottom=7, gloss=True)]


def window(doc, base, outline):
    items = [shaded(doc, rrect(14, 18, 100, 92, 18), base, outline, OW, top=8, bottom=10)]
    glass = rrect(30, 32, 68, 62, 10)
    items.append(fill(glass, GLASS))
    items.append(fill(rrect(30, 74, 68, 20, 8), mix(GLASS, "#7FB8D6", 0.45)))
    items.append(stroke(glass, outline, 4))
    items.append(line([(42, 66), (62, 44)], "#FFFFFF", 7, 0.85))
    return items


def buffer(doc, base, outline):
    items = [shaded(doc, rrect(10, 22, 30, 84, 8), base, outline, OW, top=5, bottom=7)]
    items.append(shaded(doc, rrect(36, 54, 44, 20, 7), darker(METAL, 0.1), outline, 4, top=3, bottom=4))
    items.append(shaded(doc, ellipse(92, 64, 20, 40), METAL, outline, OW, top=6, bottom=8, light="#D7DEE6"))
    return items


def lamp(doc, base, outline):
    items = [shaded(doc, rrect(50, 6, 28, 18, 6), darker(METAL, 0.1), outline, 4, top=3, bottom=3)]
    items.append(shaded(doc, rrect(26, 22, 76, 90, 16), base, outline, OW, top=8, bottom=10))
    items.append(shaded(doc, circle(64, 64, 24), "#FFE27A", outline, 4, top=4, bottom=5, light="#FFF6C4"))
    items.append(fill(circle(56, 56, 7), "#FFFFFF", 0.9))
    return items


def ladder(doc, base, outline):
    items = []
    for y in (30, 58, 86):
        items.append(shaded(doc, rrect(34, y - 6, 60, 12, 5), METAL, outline, 4, top=2, bottom=3))
    for x in (26, 90):
        items.append(shaded(doc, rrect(x, 6, 14, 116, 7), base, outline, OW, top=4, bottom=5))
    return items


def wheelset(doc, base, outline):
    items = [shaded(doc, rrect(24, 56, 80, 16, 8), base, outline, OW, top=3, bottom=4)]
    for x in (28, 100):
        items.append(shaded(doc, circle(x, 64, 24), "#5E6878", outline, OW, top=3, bottom=4))
        items.append(fill(circle(x, 64, 16), METAL))
        items.append(shaded(doc, circle(x, 64, 7), lighter(base, 0.1), outline, 3, top=2, bottom=2))
    return items


def pennant(doc, base, outline):
    items = [shaded(doc, rrect(18, 10, 12, 110, 6), METAL, outline, 4, top=3, bottom=4, light="#D7DEE6")]
    flag = Shape("M30 16C60 10 84 30 116 38C84 48 60 66 30 70Z", (30, 10, 116, 70))
    items.append(shaded(doc, flag, base, outline, OW, top=6, bottom=7))
    items.append(fill(circle(58, 42, 8), "#FFFFFF", 0.9))
    items.append(shaded(doc, circle(24, 10, 8), MODEL["yellow"][0] if base != MODEL["yellow"][0] else "#FFFFFF",
                        outline, 3.5, top=2, bottom=2))
    return items


def bench(doc, base, outline):
    items = []
    for x in (26, 92):
        items.append(shaded(doc, rrect(x, 70, 12, 46, 5), darker(METAL, 0.1), outline, 4, top=2, bottom=3))
    items.append(shaded(doc, rrect(12, 22, 104, 30, 10), base, outline, OW, top=5, bottom=6))
    items.append(shaded(doc, rrect(8, 56, 112, 22, 9), lighter(base, 0.1), outline, OW, top=4, bottom=5))
    return items


def nut(doc):
    pts = [(64 + 52 * math.cos(math.radians(a)), 64 + 52 * math.sin(math.radians(a))) for a in range(0, 360, 60)]
    items = [shaded(doc, rpoly(pts, 8), METAL, OUTLINE, OW, top=8, bottom=10, light="#D7DEE6")]
    items.append(fill(circle(64, 64, 20), "#5E6878"))
    items.append(stroke(circle(64, 64, 20), OUTLINE, 4.5))
    items.append(line([(40, 30), (62, 22)], "#FFFFFF", 5, 0.7))
    return items


def bolt(doc):
    items = []
    thread = rrect(54, 40, 20, 82, 8)
    items.append(shaded(doc, thread, "#C9D1DA", OUTLINE, OW, top=4, bottom=5))
    for y in range(52, 116, 12):
        items.append(line([(56, y), (72, y - 5)], darker(METAL, 0.3), 3.5))
    items.append(shaded(doc, rrect(30, 8, 68, 36, 10), METAL, OUTLINE, OW, top=6, bottom=7, light="#D7DEE6"))
    items.append(line([(40, 16), (62, 16)], "#FFFFFF", 4, 0.7))
    return items


MAKERS = {"wheel": wheel, "door": door, "roof": roof, "window": window, "buffer": buffer, "lamp": lamp,
          "ladder": ladder, "wheelset": wheelset, "pennant": pennant, "bench": bench}
COMMON = {"nut": nut, "bolt": bolt}


def frame(name, draw):
    doc = Doc(S, S)
    doc.add(*draw(doc))
    return Frame(name, doc, trim=True)


def frames():
    out = []
    for colour in COLOURS:
        base, outline = MODEL[colour]
        for kind in KINDS:
            out.append(frame("%s_%s" % (kind, colour), lambda d, m=MAKERS[kind], b=base, o=outline: m(d, b, o)))
    for name, maker in COMMON.items():
        out.append(frame(name, maker))
    return out


def atlases():
    return [Atlas("parts", frames())]
