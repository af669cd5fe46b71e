"""Atlas "common": buttons, celebration stars, hint arrow, bars, panels and status pictures."""
import math

from atlas_spec import Atlas, Frame
from svgkit import (Doc, GLASS, METAL, OUTLINE, OUTLINE_W, Shape, arc_d, circle, darker, ellipse,
                    f, fill, group, lighter, line, mix, rpoly, rrect, shaded, star, stroke)

ICON_OW = 5.6  # icon outline: a touch thinner than the button's own


def blob(doc, shapes, base, outline=OUTLINE, width=OUTLINE_W, **kw):
    """Several overlapping shapes drawn as one: one outline around the union, one shading."""
    union = Shape("".join(s.d for s in shapes),
                  (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
                   max(s.box[2] for s in shapes), max(s.box[3] for s in shapes)))
    under = ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
             % (union.d, outline, outline, f(2 * width)))
    return under + shaded(doc, union, base, outline_on=False, **kw)


class Icon:
    """Icon pieces drawn in three passes so touching pieces merge: a soft drop shadow, one dark
    outline around everything, then the fills."""

    def __init__(self):
        self.shapes = []  # (Shape, colour)
        self.lines = []   # (d, width, colour)

    def shape(self, s, colour="#FFFFFF"):
        self.shapes.append((s, colour))
        return self

    def stroke_line(self, d, width, colour="#FFFFFF"):
        self.lines.append((d, width, colour))
        return self

    def render(self, doc, shadow_colour, ow=ICON_OW, shadow_dy=5):
        out = []

        def outline_pass(colour, extra):
            items = []
            for s, _ in self.shapes:
                items.append('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                             % (s.d, colour, colour, f(2 * ow)))
            for d, w, _ in self.lines:
                items.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                             % (d, colour, f(w + 2 * ow)))
            return group(items, extra)

        out.append(group([outline_pass(shadow_colour, None)], "translate(0 %s)" % f(shadow_dy), 0.55))
        out.append(outline_pass(OUTLINE, None))
        for d, w, colour in self.lines:
            out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                       % (d, colour, f(w)))
        for s, colour in self.shapes:
            light = "#FFFFFF" if colour.upper() == "#FFFFFF" else None
            dark = "#DCE3EC" if colour.upper() == "#FFFFFF" else None
            out.append(shaded(doc, s, colour, outline_on=False, light=light, dark=dark))
        return "\n".join(out)


# ----------------------------------------------------------------------------- buttons

BTN = 184  # 1.15 units including the chunky side


def hand_doc():
    """A white-gloved hand pointing up and to the left: at Play on the menu, and the hint's hand
    that shows a child where to tap or drag."""
    doc = Doc(200, 200)
    ic = Icon()
    ic.shape(rrect(84, 18, 34, 100, 17))                       # the pointing finger
    ic.shape(rrect(56, 84, 104, 86, 34))                       # the palm with curled fingers
    ic.shape(rrect(40, 96, 40, 52, 20))                        # the thumb
    ic.shape(rrect(70, 160, 76, 32, 10), "#3A8FE0")            # the cuff
    doc.add(group([ic.render(doc, "#9FB3C8")], "rotate(-28 100 100)"))
    for x, y in ((122, 122), (140, 122)):
        doc.add(group([line([(x - 28, y), (x - 28, y + 14)], "#DCE3EC", 4)], "rotate(-28 100 100)"))
    return doc


def button(face, make_icon):
    doc = Doc(BTN, BTN)
    cx, cy, r = BTN / 2, BTN / 2 - 5, 80
    side = darker(face, 0.38)
    rim = lighter(face, 0.42)
    doc.add(fill(circle(cx, cy + 10, r), side), stroke(circle(cx, cy + 10, r)))
    doc.add(shaded(doc, circle(cx, cy, r), rim, outline_on=False, top=8, bottom=10,
                   light=lighter(face, 0.62), dark=mix(face, rim, 0.35)))
    inner = circle(cx, cy, r - 13)
    doc.add(shaded(doc, inner, face, outline_on=False, top=12, bottom=16))
    doc.add(stroke(inner, darker(face, 0.22), 3))
    doc.add(stroke(circle(cx, cy, r)))
    # Gloss on the upper left of the rim.
    doc.add('<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round" opacity="0.75"/>'
            % arc_d(cx, cy, r - 6.5, 200, 245))
    doc.add(group([make_icon().render(doc, darker(face, 0.3))], "translate(%s %s)" % (f(cx), f(cy))))
    return doc


def icon_next():
    pts = [(-36, -14), (0, -14), (0, -37), (40, 0), (0, 37), (0, 14), (-36, 14)]
    return Icon().shape(rpoly([(x + 2, y) for x, y in pts], 7))


def icon_home():
    ic = Icon()
    ic.shape(rrect(14, -38, 13, 26, 3))  # chimney
    ic.shape(rpoly([(0, -42), (45, -2), (31, -2), (31, 36), (-31, 36), (-31, -2), (-45, -2)], 7))
    return ic


def icon_replay():
    ic = Icon()
    r, a0, a1 = 27, -55, 220
    ic.stroke_line(arc_d(0, 4, r, a0, a1), 15)
    a = math.radians(a1)
    ex, ey = r * math.cos(a), 4 + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)  # clockwise tangent
    nx, ny = math.cos(a), math.sin(a)
    tip = (ex + tx * 22, ey + ty * 22)
    b1 = (ex + nx * 21 - tx * 4, ey + ny * 21 - ty * 4)
    b2 = (ex - nx * 21 - tx * 4, ey - ny * 21 - ty * 4)
    ic.shape(rpoly([tip, b1, b2], 5))
    return ic


def icon_rate():
    return Icon().shape(star(0, 2, 47, 22, 6), "#F9C80E")


def icon_sound():
    ic = Icon()
    ic.shape(rpoly([(-40, -13), (-22, -13), (0, -33), (0, 33), (-22, 13), (-40, 13)], 5))
    ic.stroke_line(arc_d(2, 0, 18, -42, 42), 9)
    ic.stroke_line(arc_d(2, 0, 33, -45, 45), 9)
    return ic


# ----------------------------------------------------------------------------- stars

def star_doc(size, r_out, ow):
    doc = Doc(size, size)
    c = size / 2
    s = star(c, c + r_out * 0.05, r_out, r_out * 0.5, r_out * 0.16)
    doc.add(shaded(doc, s, "#F9C80E", width=ow, light="#FFE45C", dark="#E0A800",
                   top=r_out * 0.22, bottom=r_out * 0.26))
    # White glint: a rounded streak in the upper-left arm and a dot beside it.
    gx, gy = c - r_out * 0.22, c - r_out * 0.2
    glint = ellipse(0, 0, r_out * 0.11, r_out * 0.25)
    doc.add(group([fill(glint, "#FFFFFF")], "translate(%s %s) rotate(35)" % (f(gx), f(gy)), 0.95))
    doc.add(fill(circle(c - r_out * 0.02, c - r_out * 0.4, r_out * 0.065), "#FFFFFF", 0.95))
    return doc


def sparkle_doc(size=48):
    doc = Doc(size, size)
    c = size / 2
    g = doc.rad_grad([(0, "#FFFFFF", 1), (0.35, "#FFFBE0", 0.85), (0.7, "#FFF1A8", 0.25),
                      (1, "#FFF1A8", 0)])
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>' % (f(c), f(c), f(c * 0.9), g))
    doc.add(fill(rpoly([(c, 1), (c + 3.2, c - 3.2), (size - 1, c), (c + 3.2, c + 3.2), (c, size - 1),
                        (c - 3.2, c + 3.2), (1, c), (c - 3.2, c - 3.2)], 1.5), "#FFFFFF"))
    doc.add(fill(circle(c, c, 4.5), "#FFFFFF"))
    return doc


# ----------------------------------------------------------------------------- misc UI

def arrow_down_doc():
    doc = Doc(136, 152)
    cx = 68
    pts = [(cx - 22, 6), (cx + 22, 6), (cx + 22, 76), (cx + 56, 76), (cx, 145), (cx - 56, 76),
           (cx - 22, 76)]
    s = rpoly(pts, 11)
    doc.add(fill(rpoly([(x, y + 5) for x, y in pts], 11), darker("#FF8C42", 0.45), 0.35))
    doc.add(shaded(doc, s, "#FF8C42", top=14, bottom=18))
    doc.add(line([(cx - 10, 20), (cx - 10, 62)], "#FFFFFF", 7, 0.6))
    return doc


def bar_bg_doc():
    doc = Doc(112, 64)
    s = rrect(3.2, 3.2, 105.6, 57.6, 26)
    doc.add(shaded(doc, s, "#FFF3D6", light="#FFFFFF", dark="#EBD7AE", top=9, bottom=10))
    return doc


def bar_fill_doc():
    doc = Doc(96, 48)
    s = rrect(2.5, 2.5, 91, 43, 19)
    doc.add(shaded(doc, s, "#6CCB4A", outline="#3D8A2A", width=5, top=9, bottom=9))
    doc.add(line([(22, 12), (74, 12)], "#FFFFFF", 5, 0.55))
    return doc


def panel_doc():
    doc = Doc(160, 160)
    s = rrect(3.2, 3.2, 153.6, 153.6, 36)
    doc.add(shaded(doc, s, "#FFF8E7", light="#FFFFFF", dark="#F1DDB6", top=13, bottom=16))
    doc.add(stroke(rrect(13, 13, 134, 134, 27), "#F1DDB6", 3))
    return doc


def white_doc():
    doc = Doc(16, 16)
    doc.add('<rect width="16" height="16" fill="#FFFFFF"/>')
    return doc


def cloud_shapes(ox, oy):
    return [circle(ox + 62, oy + 86, 36), circle(ox + 102, oy + 62, 46), circle(ox + 146, oy + 84, 34),
            rrect(ox + 28, oy + 72, 150, 54, 27)]


def wifi(cx, cy, colour, arcs=(18, 34)):
    ic = Icon()
    for r in arcs:
        ic.stroke_line(arc_d(cx, cy, r, -135, -45), 9, colour)
    ic.shape(circle(cx, cy - 2, 7), colour)
    return ic


def online_doc():
    doc = Doc(208, 160)
    doc.add(blob(doc, cloud_shapes(0, 8), "#FFFFFF", light="#FFFFFF", dark="#D3E8F8", top=10, bottom=14))
    doc.add(wifi(102, 116, "#3BB273").render(doc, "#C9DDEE", ow=4, shadow_dy=3))
    return doc


def offline_doc():
    doc = Doc(208, 160)
    doc.add(blob(doc, cloud_shapes(0, 8), "#C9CED6", top=10, bottom=14))
    doc.add(wifi(102, 116, "#8A93A1").render(doc, "#AEB5BF", ow=4, shadow_dy=3))
    slash = Icon().stroke_line("M58 40 L150 132", 13, "#E84855")
    doc.add(slash.render(doc, "#9AA1AC", ow=4.5, shadow_dy=3))
    return doc


def padlock_doc():
    doc = Doc(132, 152)
    cx = 66
    shackle = Icon().stroke_line("M%s 82 V50 A30 30 0 0 1 %s 50 V82" % (f(cx - 30), f(cx + 30)), 15, METAL)
    doc.add(shackle.render(doc, "#7A8592", ow=OUTLINE_W / 2 + 0.5, shadow_dy=0))
    doc.add(line([(cx - 30, 78), (cx - 30, 52)], lighter(METAL, 0.5), 4, 0.9))
    body = rrect(14, 70, 104, 76, 18)
    doc.add(shaded(doc, body, "#FFB627", top=12, bottom=14, gloss=True))
    hole = rpoly([(cx - 6, 104), (cx + 6, 104), (cx + 10, 128), (cx - 10, 128)], 4)
    doc.add(fill(circle(cx, 102, 12), OUTLINE), fill(hole, OUTLINE))
    return doc


def atlases():
    frames = [
        Frame("next", button("#3DBE5A", icon_next)),
        Frame("home", button("#3A8FE0", icon_home)),
        Frame("replay", button("#FF9F1C", icon_replay)),
        Frame("rate", button("#9B5DE5", icon_rate)),
        Frame("sound", button("#19B5C9", icon_sound)),
        Frame("star", star_doc(60, 26, 4)),
        Frame("star_big", star_doc(150, 68, OUTLINE_W)),
        Frame("sparkle", sparkle_doc()),
        Frame("arrow_down", arrow_down_doc()),
        Frame("bar_bg", bar_bg_doc(), border=(30, 30, 30, 30)),
        Frame("bar_fill", bar_fill_doc(), border=(22, 22, 22, 22)),
        Frame("panel", panel_doc(), border=(44, 44, 44, 44)),
        Frame("white", white_doc(), border=(4, 4, 4, 4)),
        Frame("online", online_doc()),
        Frame("offline", offline_doc()),
        Frame("padlock", padlock_doc()),
        Frame("hand", hand_doc()),
    ]
    return [Atlas("common", frames)]
