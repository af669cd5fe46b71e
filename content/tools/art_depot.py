"""Atlases "depot" (the engine shed: one bay of its back wall, the gallery beam a track runs
on), "depot_top" (the wall above a bay, for tall screens) and "depot_ui" (the round depot
button of the menu and the finale).

The depot scene strings bays side by side, one per stall: a cream plank wall between brick
pillars, a tall arched window with the sky in it, the roof trusses along the top. A bay is
5 units wide and 7.2 tall at 100 px per unit (a soft wall needs no more), so it covers the
6.4 units of 16:9 to 21:9 screens and a margin; taller screens see the wall go on above it
(at 50 px per unit, a plain stretch of wall and a round window) and the floor strip below. The trains themselves are the
finale's frames, in their colours.
"""
from atlas_spec import Atlas, Frame
from svgkit import (Doc, GLASS, OUTLINE, OUTLINE_W, WOOD, circle, darker, fill, lighter, line, rpoly, rrect,
                    shaded, stroke)
from art_common import Icon, button
import art_bg

WALL_PPU = 100
BAY_W, BAY_H = 500, 720          # 5 x 7.2 units
WALL = "#F7E6BC"
PLANK_LINE = "#E9D29C"
BRICK = "#DE8A5E"
BRICK_LINE = "#B9673F"
BEAM = "#A8744A"
FLOOR = "#D8CBAE"
PILLAR = 34                      # half a pillar on each edge of a bay: bays join into whole pillars
BEAM_W, BEAM_H = 500, 56         # the gallery beam a track stands on, one bay long
OW = OUTLINE_W * WALL_PPU / 160  # the house outline, at this atlas's scale


def wy(world_y):
    """Pixel row of a world height, the bay centred on y 0."""
    return BAY_H / 2 - world_y * WALL_PPU


def pillar(doc, x0, w, bottom, height=BAY_H, brick=34, ow=OW):
    """Half a brick pillar on each edge of a bay (x0 < 0: the left half), from the top down
    to `bottom`."""
    s = rrect(x0, -10, w, bottom + 10, 0)
    out = [fill(s, BRICK)]
    for i, y in enumerate(range(8, int(bottom), brick)):
        out.append(line([(x0, y), (x0 + w, y)], BRICK_LINE, 3 * ow / OW, 0.8))
        x = x0 + (w / 2 if i % 2 else w / 4)
        out.append(line([(x, y), (x, min(y + brick, bottom))], BRICK_LINE, 3 * ow / OW, 0.6))
    edge = x0 + (0 if x0 > 0 else w)
    out.append(line([(edge, -10), (edge, bottom)], OUTLINE, ow))
    return out


def window(doc):
    """A tall arched window: blue sky fading to the horizon, one cloud, white glazing bars."""
    x0, x1, top, bottom = 120, 380, wy(3.35), wy(0.85)
    r = (x1 - x0) / 2
    cx = (x0 + x1) / 2
    d = "M%d %d L%d %d A%d %d 0 0 1 %d %d L%d %dZ" % (x0, bottom, x0, top + r, r, r, x1, top + r, x1, bottom)
    from svgkit import Shape
    glass = Shape(d, (x0, top, x1, bottom))
    sky = doc.lin_grad([(0, art_bg.SKY_TOP), (1, art_bg.SKY_HORIZON)])
    cid = doc.clip([glass])
    out = ['<path d="%s" fill="url(#%s)"/>' % (d, sky),
           '<g clip-path="url(#%s)">' % cid,
           fill(circle(cx - 40, top + 150, 30), "#FFFFFF", 0.95), fill(circle(cx, top + 135, 40), "#FFFFFF", 0.95),
           fill(circle(cx + 42, top + 152, 26), "#FFFFFF", 0.95), fill(rrect(cx - 70, top + 150, 136, 28, 14), "#FFFFFF", 0.95),
           # far green hills at the window's foot
           fill(circle(cx - 90, bottom + 60, 110), art_bg.HILL_FAR), fill(circle(cx + 110, bottom + 80, 130), art_bg.HILL_NEAR),
           "</g>"]
    for x in (cx,):
        out.append(line([(x, top), (x, bottom)], "#FFFFFF", 12))
    for y in (top + r + 10, (top + r + bottom) / 2 + 40):
        out.append(line([(x0, y), (x1, y)], "#FFFFFF", 12))
    out.append(stroke(glass, "#FFFFFF", 20))
    out.append(stroke(glass, OUTLINE, OW))
    out.append(stroke(Shape(d, glass.box), OUTLINE, OW))
    # the sill
    out.append(shaded(doc, rrect(x0 - 18, bottom - 4, x1 - x0 + 36, 20, 8), "#FFFFFF", OUTLINE, OW, top=4, bottom=5,
                      light="#FFFFFF", dark="#E4DCCB"))
    return out


def truss(doc):
    """The roof: a beam along the top and braces down to the pillars."""
    y = 34
    out = [fill(rrect(-10, -10, BAY_W + 20, y + 10, 0), darker(BEAM, 0.15))]
    for a, b in (((PILLAR, y), (BAY_W / 2, 4)), ((BAY_W - PILLAR, y), (BAY_W / 2, 4))):
        out.append(line([a, b], OUTLINE, 18 + 2 * OW))
        out.append(line([a, b], BEAM, 18))
    out.append(shaded(doc, rrect(-10, y, BAY_W + 20, 24, 0), BEAM, OUTLINE, OW, top=5, bottom=6))
    return out


def bay_doc():
    doc = Doc(BAY_W, BAY_H)
    doc.add(fill(rrect(-10, -10, BAY_W + 20, BAY_H + 20, 0), WALL))
    for x in range(PILLAR + 36, BAY_W - PILLAR, 48):
        doc.add(line([(x, 0), (x, BAY_H)], PLANK_LINE, 3))
    # a lower wainscot, darker, from below the upper gallery to the floor
    doc.add(fill(rrect(-10, wy(-0.4), BAY_W + 20, wy(-2.6) - wy(-0.4), 0), "#EBCB92"))
    doc.add(line([(-10, wy(-0.4)), (BAY_W + 10, wy(-0.4))], PLANK_LINE, 5))
    doc.add(*window(doc))
    # the floor the lower track stands on
    floor_top = wy(-2.62)
    doc.add(fill(rrect(-10, floor_top, BAY_W + 20, BAY_H - floor_top + 10, 0), FLOOR))
    for x in range(0, BAY_W, 100):
        doc.add(line([(x + 30, floor_top + 30), (x + 70, floor_top + 30)], darker(FLOOR, 0.1), 5))
    doc.add(line([(-10, floor_top), (BAY_W + 10, floor_top)], OUTLINE, OW))
    doc.add(*pillar(doc, -PILLAR, 2 * PILLAR, floor_top))
    doc.add(*pillar(doc, BAY_W - PILLAR, 2 * PILLAR, floor_top))
    doc.add(*truss(doc))
    return doc


TOP_PPU = 50
TOP_W, TOP_H = 250, 460         # 5 x 9.2 units: the wall above a bay, seen on tall screens


def bay_top_doc():
    """The wall over a bay, only seen on screens taller than 16:9: the planks and pillars go on
    up to a round window and a high roof beam."""
    doc = Doc(TOP_W, TOP_H)
    k = TOP_PPU / WALL_PPU
    pw, ow = PILLAR * k, OW * k
    doc.add(fill(rrect(-5, -5, TOP_W + 10, TOP_H + 10, 0), WALL))
    for x in range(int(pw + 18), int(TOP_W - pw), 24):
        doc.add(line([(x, 0), (x, TOP_H)], PLANK_LINE, 1.5))
    cx, cy = TOP_W / 2, TOP_H - 3.2 * TOP_PPU
    sky = doc.lin_grad([(0, art_bg.SKY_TOP), (1, art_bg.SKY_HORIZON)])
    doc.add('<circle cx="%s" cy="%s" r="38" fill="url(#%s)"/>' % (cx, cy, sky))
    doc.add(line([(cx, cy - 38), (cx, cy + 38)], "#FFFFFF", 6), line([(cx - 38, cy), (cx + 38, cy)], "#FFFFFF", 6))
    doc.add(stroke(circle(cx, cy, 38), "#FFFFFF", 10), stroke(circle(cx, cy, 43), OUTLINE, ow))
    y = TOP_H - 7.6 * TOP_PPU
    doc.add(shaded(doc, rrect(-5, y, TOP_W + 10, 14, 0), BEAM, OUTLINE, ow, top=3, bottom=3))
    doc.add(*pillar(doc, -pw, 2 * pw, TOP_H + 10, brick=17, ow=ow))
    doc.add(*pillar(doc, TOP_W - pw, 2 * pw, TOP_H + 10, brick=17, ow=ow))
    return doc


def beam_doc():
    """One bay of gallery: a wooden beam with the rail on top and sleeper ends along it."""
    doc = Doc(BEAM_W, BEAM_H)
    rail_top = 6
    doc.add(fill(rrect(-4, rail_top + 12, BEAM_W + 8, BEAM_H - rail_top - 14, 0), BEAM))
    doc.add(fill(rrect(-4, rail_top + 12, BEAM_W + 8, 7, 0), lighter(BEAM, 0.25)))
    doc.add(fill(rrect(-4, BEAM_H - 10, BEAM_W + 8, 8, 0), darker(BEAM, 0.25)))
    doc.add(line([(-4, rail_top + 12), (BEAM_W + 4, rail_top + 12)], OUTLINE, OW))
    doc.add(line([(-4, BEAM_H - 2), (BEAM_W + 4, BEAM_H - 2)], OUTLINE, OW))
    for x in range(20, BEAM_W, 50):
        s = rrect(x, rail_top + 2, 30, 12, 3)
        doc.add(fill(s, darker(WOOD, 0.25)), stroke(s, OUTLINE, 2.5))
    rail = rrect(-4, rail_top, BEAM_W + 8, 7, 2)
    doc.add(fill(rail, "#B8C2CC"), line([(-4, rail_top + 1.5), (BEAM_W + 4, rail_top + 1.5)], "#E6EBF0", 2))
    doc.add(line([(-4, rail_top), (BEAM_W + 4, rail_top)], OUTLINE, 2.5),
            line([(-4, rail_top + 7), (BEAM_W + 4, rail_top + 7)], OUTLINE, 2.5))
    return doc


def icon_depot():
    """An engine shed: wide, with a round roof (not the home button's peaked house)."""
    from svgkit import Shape
    d = "M-50 34 V-2 A50 40 0 0 1 50 -2 V34 Z"
    return Icon().shape(Shape(d, (-50, -42, 50, 34)))


def depot_button():
    doc = button("#E2683C", icon_depot)
    from svgkit import Shape
    # The dark doorway, the rails running out of it, and a round engine face looking out.
    cx, cy = 92, 87 + 34
    door = "M%d %d V%d A26 26 0 0 1 %d %d V%dZ" % (cx - 26, cy, cy - 34, cx + 26, cy - 34, cy)
    doc.add(fill(Shape(door, (cx - 26, cy - 60, cx + 26, cy)), OUTLINE))
    face = circle(cx, cy - 26, 17)
    doc.add(shaded(doc, face, "#F9C80E", OUTLINE, 3, top=3, bottom=4))
    doc.add(fill(circle(cx - 6, cy - 30, 2.8), OUTLINE), fill(circle(cx + 6, cy - 30, 2.8), OUTLINE))
    doc.add('<path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>'
            % (cx - 7, cy - 21, cx, cy - 15, cx + 7, cy - 21, OUTLINE))
    return doc


def atlases():
    return [Atlas("depot", [Frame("bay", bay_doc()), Frame("beam", beam_doc())], ppu=WALL_PPU),
            Atlas("depot_top", [Frame("bay_top", bay_top_doc())], ppu=TOP_PPU),
            Atlas("depot_ui", [Frame("depot", depot_button())])]
