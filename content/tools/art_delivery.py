"""Atlas "delivery": the train delivery level. Cargo in the four model colours (a crate, a
barrel and a parcel per colour), the wooden racks they wait on with a pennant in their colour,
the conveyor the child drags them onto (three sections, each a belt that runs in six frames
over a housing with four cogs), and the landscape props the camera pans over.

Cargo frames are named <kind>_<colour>; the belt frames belt_0 .. belt_5 loop. "post" and
"shelf" are 9-sliced so the scene can size racks to the cargo; "loading_bar" is the overlay's
bar, anchored on its left end so it grows to the right.

The conveyor geometry the scene needs (belt top, cog centres) is written to
content/art/delivery_layout.json.
"""
import json
import math
import os

from art_common import bar_fill_doc
from art_enginefix import COLOURS, gear_doc, layout_text, units
from svgkit import (Doc, GLASS, HUB, METAL, MODEL, OUTLINE, OUTLINE_W, PPU, WOOD, Shape, circle, darker, ellipse,
                    f, fill, is_dark, lighter, line, mix, rpoly, rrect, rrect4, shaded, stroke)

ROPE = "#F2F2F2"


def detail(base, t=0.16):
    """A tone for grooves and panels that still reads on the black cargo."""
    return lighter(base, t + 0.06) if is_dark(base) else darker(base, t)


# ----------------------------------------------------------------------------- cargo

CRATE = (152, 140)
# The barrel and the gift are kept low: the red barrel and the red gift stand one above the
# other 0.94 apart with a shelf between them.
BARREL = (116, 124)
PARCEL = (150, 90)  # box and lid; the bow stands on top
BOW_H = 20


def crate_doc(colour):
    base, outline = MODEL[colour]
    w, h = CRATE
    doc = Doc(w + 12, h + 12)
    x, y = 6, 6
    body = rrect(x, y, w, h, 16)
    doc.add(shaded(doc, body, base, outline, top=14, bottom=16))
    inner = rrect(x + 20, y + 20, w - 40, h - 40, 8)
    doc.add(fill(inner, detail(base, 0.12)))
    clip = doc.clip([inner])
    # Planks inside the frame, and the diagonal brace across them.
    planks = [line([(x + 20, y + 20 + k * (h - 40) / 3), (x + w - 20, y + 20 + k * (h - 40) / 3)],
                   detail(base, 0.3), 4) for k in (1, 2)]
    brace = [line([(x + 24, y + h - 26), (x + w - 24, y + 26)], outline, 26),
             line([(x + 24, y + h - 26), (x + w - 24, y + 26)], base, 17),
             line([(x + 30, y + h - 35), (x + w - 34, y + 30)], lighter(base, 0.3), 4, 0.7)]
    doc.add('<g clip-path="url(#%s)">%s</g>' % (clip, "\n".join(planks + brace)))
    doc.add(stroke(inner, outline, 4.5))
    for bx, by in ((x + 10, y + 10), (x + w - 10, y + 10), (x + 10, y + h - 10), (x + w - 10, y + h - 10)):
        doc.add(fill(circle(bx, by, 5.5), METAL), stroke(circle(bx, by, 5.5), outline, 3))
    doc.add(line([(x + 26, y + 8), (x + 70, y + 8)], "#FFFFFF", 5, 0.5))
    return doc


def barrel_shape(x, y, w, h):
    """Staves bulge out at the middle; ends are flat with rounded corners."""
    b = w * 0.1
    d = ("M%s %sH%sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sH%sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ"
         % (f(x + b + 12), f(y), f(x + w - b - 12),
            f(x + w - b), f(y), f(x + w - b + 2), f(y + 12),
            f(x + w + b * 0.9), f(y + h / 2), f(x + w - b + 2), f(y + h - 12),
            f(x + w - b), f(y + h), f(x + w - b - 12), f(y + h),
            f(x + b + 12),
            f(x + b), f(y + h), f(x + b - 2), f(y + h - 12),
            f(x - b * 0.9), f(y + h / 2), f(x + b - 2), f(y + 12),
            f(x + b), f(y), f(x + b + 12), f(y)))
    return Shape(d, (x, y, x + w, y + h))


def barrel_doc(colour):
    base, outline = MODEL[colour]
    w, h = BARREL
    doc = Doc(w + 16, h + 12)
    x, y = 8, 6
    body = barrel_shape(x, y, w, h)
    doc.add(shaded(doc, body, base, outline, top=12, bottom=14))
    clip = doc.clip([body])
    staves = []
    for t in (0.3, 0.5, 0.7):
        sx = x + w * t
        bow = (t - 0.5) * 22
        staves.append('<path d="M%s %sQ%s %s %s %s" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                      % (f(sx - bow * 0.3), f(y + 8), f(sx + bow), f(y + h / 2), f(sx - bow * 0.3), f(y + h - 8),
                         detail(base, 0.22)))
    hoops = []
    for hy in (y + 34, y + h - 34):
        hoop = rrect(x - 10, hy - 9, w + 20, 18, 6)
        hoops.append(shaded(doc, hoop, METAL, outline, 4.5, top=4, bottom=5, light="#D7DEE6"))
    doc.add('<g clip-path="url(#%s)">%s</g>' % (clip, "\n".join(staves + hoops)))
    doc.add(stroke(body, outline, OUTLINE_W))
    # The lid seen from just above.
    lid = ellipse(x + w / 2, y + 10, w / 2 - 20, 6)
    doc.add(fill(lid, detail(base, 0.28)))
    doc.add(line([(x + 28, y + 54), (x + 28, y + h - 54)], "#FFFFFF", 6, 0.45))
    return doc


def bow(doc, cx, cy, ribbon, outline):
    items = []
    for side in (-1, 1):
        loop = ellipse(cx + side * 22, cy - 4, 22, 14)
        items.append('<g transform="rotate(%s %s %s)">%s</g>'
                     % (f(side * -18), f(cx + side * 22), f(cy - 4), shaded(doc, loop, ribbon, outline, 4.5,
                                                                             top=4, bottom=5)))
        items.append('<g transform="rotate(%s %s %s)">%s</g>'
                     % (f(side * -18), f(cx + side * 22), f(cy - 4),
                        fill(ellipse(cx + side * 24, cy - 4, 9, 5), darker(ribbon, 0.25))))
    items.append(shaded(doc, circle(cx, cy, 11), ribbon, outline, 4.5, top=3, bottom=4))
    return items


def parcel_doc(colour):
    base, outline = MODEL[colour]
    ribbon = ROPE if colour != "yellow" else "#E84855"
    w, h = PARCEL
    bow_h = BOW_H
    doc = Doc(w + 12, h + 12 + bow_h)
    x, y = 6, 6 + bow_h
    box = rrect(x + 8, y + 26, w - 16, h - 26, 12)
    doc.add(shaded(doc, box, base, outline, top=10, bottom=16))
    clip = doc.clip([box])
    doc.add('<g clip-path="url(#%s)">%s</g>'
            % (clip, shaded(doc, rrect(x + w / 2 - 13, y + 10, 26, h, 4), ribbon, outline, 4, top=4, bottom=6)))
    doc.add(stroke(box, outline, OUTLINE_W))
    lid = rrect(x, y, w, 36, 12)
    doc.add(shaded(doc, lid, lighter(base, 0.08), outline, top=8, bottom=8))
    lid_clip = doc.clip([lid])
    doc.add('<g clip-path="url(#%s)">%s</g>'
            % (lid_clip, fill(rrect(x + w / 2 - 13, y, 26, 36, 3), ribbon)))
    doc.add(stroke(lid, outline, OUTLINE_W))
    doc.add(line([(x + w / 2 - 13, y + 3), (x + w / 2 - 13, y + 33)], outline, 3.5))
    doc.add(line([(x + w / 2 + 13, y + 3), (x + w / 2 + 13, y + 33)], outline, 3.5))
    doc.add(*bow(doc, x + w / 2, y - 2, ribbon, outline))
    doc.add(line([(x + 20, y + 10), (x + 50, y + 10)], "#FFFFFF", 5, 0.5))
    return doc


# ----------------------------------------------------------------------------- racks

def post_doc():
    doc = Doc(36, 128)
    doc.add(shaded(doc, rrect(4, 4, 28, 120, 9), WOOD, OUTLINE, top=6, bottom=8))
    doc.add(line([(12, 26), (12, 102)], lighter(WOOD, 0.35), 4, 0.8))
    return doc


def shelf_doc():
    doc = Doc(128, 38)
    doc.add(shaded(doc, rrect(3, 3, 122, 32, 10), lighter(WOOD, 0.12), OUTLINE, top=7, bottom=9))
    doc.add(line([(24, 10), (104, 10)], "#FFFFFF", 4, 0.4))
    return doc


def flag_doc(colour):
    base, outline = MODEL[colour]
    doc = Doc(150, 190)
    pole = rrect(8, 20, 14, 166, 7)
    doc.add(shaded(doc, pole, METAL, OUTLINE, 4.5, top=4, bottom=5, light="#D7DEE6"))
    doc.add(shaded(doc, circle(15, 16, 11), "#F9C80E" if colour != "yellow" else "#FFFFFF", OUTLINE, 4.5,
                   top=3, bottom=4))
    # A pennant waving out to the right.
    pennant = Shape("M22 32C60 22 96 46 140 58C100 70 62 92 22 96Z", (22, 22, 140, 96))
    doc.add(shaded(doc, pennant, base, outline, top=8, bottom=10))
    doc.add(fill(circle(58, 63, 10), "#FFFFFF", 0.85))
    return doc


# ----------------------------------------------------------------------------- conveyor

SECTION_W = 1440          # 9 units
RING_H = 120              # the belt loop, outside edge
BELT = 20                 # belt thickness
MARGIN = 4
HOUSING_H = 196           # housing and legs, from the ring's top edge down past the screen
FRAMES = 6
CLEAT_STEP = 60           # cleats repeat along the belt; each frame moves them a sixth of that
GEAR_R = 38
ROLLER_R = 34
GEAR_XS = [SECTION_W * (k + 1) / 5 for k in range(4)]
BELT_COLOUR = "#4A4E69"


def stadium(x, y, w, h):
    return rrect(x, y, w, h, h / 2)


def centre_line(inset):
    """The belt's middle line as an open path round the loop, clockwise on screen, from the
    top-left end of the top run."""
    x0, y0 = MARGIN + inset, MARGIN + inset
    w, h = SECTION_W - 2 * inset, RING_H - 2 * inset
    r = h / 2
    return ("M%s %sH%sA%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sZ"
            % (f(x0 + r), f(y0), f(x0 + w - r), f(r), f(r), f(x0 + w - r), f(y0 + h), f(x0 + r), f(r), f(r),
               f(x0 + r), f(y0)))


def belt_doc(phase):
    doc = Doc(SECTION_W + 2 * MARGIN, RING_H + 2 * MARGIN)
    mid = centre_line(BELT / 2)
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (mid, BELT_COLOUR, f(BELT)))
    # Cleats: short light bars along the loop; a negative offset carries them along the path,
    # so the top run moves to the right, where the cargo goes.
    shift = phase * CLEAT_STEP / FRAMES
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-dasharray="%s %s" '
            'stroke-dashoffset="%s"/>' % (mid, "#7D83A6", f(BELT - 6), f(14), f(CLEAT_STEP - 14), f(-shift)))
    doc.add(stroke(stadium(MARGIN, MARGIN, SECTION_W, RING_H), OUTLINE, 5))
    doc.add(stroke(stadium(MARGIN + BELT, MARGIN + BELT, SECTION_W - 2 * BELT, RING_H - 2 * BELT), OUTLINE, 4))
    doc.add(line([(MARGIN + 70, MARGIN + 6), (MARGIN + SECTION_W - 70, MARGIN + 6)], "#FFFFFF", 3, 0.3))
    return doc


def housing_doc():
    doc = Doc(SECTION_W + 2 * MARGIN, HOUSING_H + MARGIN)
    cy = MARGIN + RING_H / 2
    # Legs first, so the panel covers their tops.
    for lx in (150, SECTION_W / 2, SECTION_W - 150):
        leg = rrect4(MARGIN + lx - 22, cy, 44, HOUSING_H - RING_H / 2 + 20, 0, 0, 10, 10)
        doc.add(shaded(doc, leg, "#7C8796", OUTLINE, 5, top=6, bottom=8))
        doc.add(fill(rrect(MARGIN + lx - 12, cy + 80, 24, 10, 4), darker("#7C8796", 0.25)))
    panel = stadium(MARGIN + BELT - 2, MARGIN + BELT - 2, SECTION_W - 2 * BELT + 4, RING_H - 2 * BELT + 4)
    doc.add(shaded(doc, panel, "#C3CCD6", OUTLINE, 4, top=10, bottom=12, light="#DDE3EA", dark="#A3AFBC"))
    # Rivets between the cogs.
    for k in range(5):
        rx = MARGIN + SECTION_W * (k + 0.5) / 5
        if k in (0, 4):
            continue
        for ry in (cy - 22, cy + 22):
            doc.add(fill(circle(rx, ry, 5), darker("#C3CCD6", 0.25)))
    # The end rollers the belt wraps round.
    for rx in (MARGIN + RING_H / 2, MARGIN + SECTION_W - RING_H / 2):
        doc.add(shaded(doc, circle(rx, cy, ROLLER_R), METAL, OUTLINE, 4.5, top=6, bottom=7))
        doc.add(fill(circle(rx, cy, ROLLER_R * 0.35), HUB), stroke(circle(rx, cy, ROLLER_R * 0.35), OUTLINE, 3.5))
    return doc


# ----------------------------------------------------------------------------- landscape

def house_doc():
    """The little workshop at the start of the line: where the cargo is packed."""
    doc = Doc(420, 420)
    wall = rrect(40, 170, 340, 240, 14)
    doc.add(shaded(doc, wall, "#FFE3B3", OUTLINE, top=14, bottom=18, light="#FFF1D6", dark="#F0C98A"))
    roof = rpoly([(14, 190), (210, 40), (406, 190)], 16)
    doc.add(shaded(doc, roof, "#E84855", OUTLINE, top=16, bottom=14))
    doc.add(shaded(doc, rrect(282, 60, 44, 90, 8), "#B0603A", OUTLINE, top=6, bottom=8))  # chimney
    doc.add(shaded(doc, rrect(274, 48, 60, 22, 8), darker("#B0603A", 0.15), OUTLINE, top=4, bottom=5))
    door = rrect4(170, 270, 80, 140, 40, 40, 4, 4)
    doc.add(shaded(doc, door, WOOD, OUTLINE, top=10, bottom=12))
    doc.add(fill(circle(230, 345, 6), "#F9C80E"), stroke(circle(230, 345, 6), OUTLINE, 3))
    for wx in (72, 282):
        win = rrect(wx, 232, 66, 66, 10)
        doc.add(shaded(doc, win, WOOD, OUTLINE, top=6, bottom=8))
        doc.add(fill(rrect(wx + 9, 241, 48, 48, 6), GLASS), stroke(rrect(wx + 9, 241, 48, 48, 6), OUTLINE, 3.5))
        doc.add(line([(wx + 33, 241), (wx + 33, 289)], WOOD, 5), line([(wx + 9, 265), (wx + 57, 265)], WOOD, 5))
        doc.add(line([(wx + 16, 270), (wx + 28, 250)], "#FFFFFF", 4, 0.8))
    # A round window in the gable.
    doc.add(shaded(doc, circle(210, 132, 26), WOOD, OUTLINE, top=4, bottom=5))
    doc.add(fill(circle(210, 132, 16), GLASS), stroke(circle(210, 132, 16), OUTLINE, 3.5))
    return doc


def windmill_doc():
    doc = Doc(200, 330)
    tower = rpoly([(46, 324), (70, 60), (130, 60), (154, 324)], 14)
    doc.add(shaded(doc, tower, "#F4F1EA", OUTLINE, top=12, bottom=16, light="#FFFFFF", dark="#DCD6C8"))
    cap = Shape("M56 70Q100 0 144 70Z", (56, 20, 144, 70))
    doc.add(shaded(doc, cap, "#3BB273", OUTLINE, top=8, bottom=8))
    door = rrect4(80, 260, 40, 64, 20, 20, 2, 2)
    doc.add(shaded(doc, door, WOOD, OUTLINE, top=6, bottom=8))
    doc.add(fill(circle(100, 170, 16), GLASS), stroke(circle(100, 170, 16), OUTLINE, 4))
    return doc


def sails_doc():
    """Four sails round a hub; the scene spins it slowly."""
    size = 320
    doc = Doc(size, size)
    c = size / 2
    for k in range(4):
        a = k * 90
        arm = rrect(c - 6, 14, 12, c - 14, 6)
        sail = rrect(c + 6, 20, 42, c - 50, 8)
        grid = [line([(c + 6, 20 + j * (c - 50) / 4), (c + 48, 20 + j * (c - 50) / 4)], "#C9BFA8", 3)
                for j in (1, 2, 3)]
        doc.add('<g transform="rotate(%s %s %s)">%s</g>'
                % (f(a), f(c), f(c), "\n".join([shaded(doc, arm, WOOD, OUTLINE, 4, top=3, bottom=4),
                                                  shaded(doc, sail, "#FFFDF6", OUTLINE, 4.5, top=6, bottom=8,
                                                         light="#FFFFFF", dark="#E8E0CC")] + grid)))
    doc.add(shaded(doc, circle(c, c, 16), "#E84855", OUTLINE, 4.5, top=4, bottom=5))
    return doc


def signal_doc():
    doc = Doc(120, 300)
    doc.add(shaded(doc, rrect(52, 100, 16, 196, 8), METAL, OUTLINE, 4.5, top=4, bottom=5, light="#D7DEE6"))
    doc.add(shaded(doc, rrect(30, 276, 60, 20, 8), darker(METAL, 0.2), OUTLINE, 4.5, top=4, bottom=5))
    head = rrect(22, 6, 76, 120, 30)
    doc.add(shaded(doc, head, "#3A3B4C", "#2B2D42", top=10, bottom=10, light="#55576B"))
    for cy, col, on in ((38, "#E84855", False), (92, "#3BB273", True)):
        doc.add(fill(circle(60, cy, 18), col if on else darker(col, 0.45)))
        doc.add(stroke(circle(60, cy, 18), OUTLINE, 4))
        if on:
            doc.add(fill(circle(54, cy - 6, 5), "#FFFFFF", 0.8))
    return doc


# ----------------------------------------------------------------------------- frames

KINDS = {"crate": crate_doc, "barrel": barrel_doc, "parcel": parcel_doc}


def frames():
    from atlas_spec import Frame
    out = []
    for colour in COLOURS:
        for kind, make in KINDS.items():
            out.append(Frame("%s_%s" % (kind, colour), make(colour)))
        out.append(Frame("flag_%s" % colour, flag_doc(colour), pivot=(0.1, 0.0)))
    out.append(Frame("post", post_doc(), border=(0, 24, 0, 24)))
    out.append(Frame("shelf", shelf_doc(), border=(24, 0, 24, 0)))
    for i in range(FRAMES):
        out.append(Frame("belt_%d" % i, belt_doc(i)))
    out.append(Frame("conveyor", housing_doc()))
    out.append(Frame("gear", gear_doc(GEAR_R)))
    out.append(Frame("house", house_doc()))
    out.append(Frame("windmill", windmill_doc()))
    out.append(Frame("sails", sails_doc()))
    out.append(Frame("signal", signal_doc()))
    out.append(Frame("loading_bar", bar_fill_doc(), pivot=(0.0, 0.5), border=(22, 22, 22, 22)))
    return out


def after(results, builder):
    """Conveyor geometry relative to the belt frame's centre, world units, y up."""
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    belt = results["belt_0"]
    housing = results["conveyor"]
    bw, bh = belt.size
    layout = {
        "about": "conveyor section geometry in world units (y up) from the centre of a belt_N frame",
        "pixels_per_unit": PPU,
        "section_width": units(SECTION_W),
        "belt_top": units(bh / 2 - MARGIN),
        "housing_offset": [0, units(bh / 2 - housing.size[1] / 2)],
        "gears": [[units(MARGIN + gx - bw / 2), 0] for gx in GEAR_XS],
        "frames": ["belt_%d" % i for i in range(FRAMES)],
    }
    with open(os.path.join(here, "art", "delivery_layout.json"), "w") as fh:
        fh.write(layout_text(layout))


def atlases():
    from atlas_spec import Atlas
    return [Atlas("delivery", frames(), after=after)]
