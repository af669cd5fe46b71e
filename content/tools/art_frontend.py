"""Atlases "menu" (scene 0: the maker's logo, the hat, the menu's title, Play, the privacy and
exit panels' buttons) and "choose" (scenes 1 to 3: the train and the wagon to choose between,
their padlocks and shades, the heading, and the colour tiles of the two pickers).

Nothing here needs reading: the pictures say what a tap does (a play arrow plays, a tick
agrees, a door leaves). The logo's three words are the maker's name, the only letters.
Pixels at 160 per world unit, y down.
"""
import math

import art_enginefix as engine
from art_common import Icon, button, hand_doc
from atlas_spec import Atlas, Frame
from svgkit import (GLASS, METAL, MODEL, OUTLINE, OUTLINE_W, WOOD, Doc, Shape, circle, darker, ellipse, f, fill,
                    group, lighter, line, rpoly, rrect, shaded, star, stroke)

COLOURS = ["yellow", "green", "black", "red"]  # the pickers' buttons 1 to 4


def scaled(doc, w, h):
    """The same drawing at another pixel size (the viewBox keeps the drawing's coordinates)."""
    doc.w, doc.h = w, h
    return doc


# ----------------------------------------------------------------------------- the logo

WORDS = [("tarvo", "Tarvo", "#E84855"), ("wimble", "Wimble", "#3A8FE0"), ("quessa", "Quessa", "#3BB273")]
WORD_PX = 116  # font size: capitals about 0.55 units tall, the three words side by side in 8.6 units


def word_doc(text, colour):
    """A chunky word with a dark outline, a white inner rim and a soft drop shadow."""
    w, h = int(len(text) * WORD_PX * 0.8 + 60), int(WORD_PX * 1.4)
    doc = Doc(w, h)
    font = ('font-family="DejaVu Sans" font-weight="bold" font-size="%d" text-anchor="middle" '
            'letter-spacing="2"' % WORD_PX)
    x, y = w / 2, h * 0.72

    def t(extra):
        return '<text x="%s" y="%s" %s %s>%s</text>' % (f(x), f(y), font, extra, text)

    doc.add(t('fill="%s" stroke="%s" stroke-width="26" stroke-linejoin="round" opacity="0.35" '
              'transform="translate(0 8)"' % (darker(colour, 0.5), darker(colour, 0.5))))
    doc.add(t('fill="%s" stroke="%s" stroke-width="22" stroke-linejoin="round"' % (OUTLINE, OUTLINE)))
    doc.add(t('fill="%s" stroke="#FFFFFF" stroke-width="8" stroke-linejoin="round"' % lighter(colour, 0.35)))
    doc.add(t('fill="%s"' % colour))
    gid = doc.lin_grad([(0, "#FFFFFF", 0.55), (0.45, "#FFFFFF", 0.0)])
    doc.add(t('fill="url(#%s)"' % gid))
    return doc


HAT = 320  # frame side in px (2 units): room for the hop, the tilt and the stars


def hat_doc(hop, tilt, squash, stars):
    """The magician's hat of the logo at one moment of its little trick: hop (px up), tilt
    (degrees), squash (1 = round), and stars (0..1, how far the stars have burst out)."""
    doc = Doc(HAT, HAT)
    cx, base = HAT / 2, HAT - 40
    doc.add(fill(ellipse(cx, base + 18, 78 - hop * 0.25, 13), "#2B2D42", 0.18))
    for i, (ang, dist, r) in enumerate([(-120, 118, 24), (-62, 126, 20), (-92, 136, 28), (-150, 96, 16),
                                        (-30, 100, 16)]):
        if stars <= 0:
            break
        a = math.radians(ang)
        d = dist * stars
        sx, sy = cx + math.cos(a) * d, base - 112 - hop + math.sin(a) * d * 0.8
        s = star(sx, sy, r * min(1, stars * 1.6), r * 0.5 * min(1, stars * 1.6))
        doc.add(shaded(doc, s, "#F9C80E", light="#FFE45C", dark="#E0A800", width=4))
    items = []
    brim = ellipse(0, 0, 86, 20)
    crown = rpoly([(-56, -4), (-48, -128), (48, -128), (56, -4)], 16)
    items.append(shaded(doc, crown, "#3C3F63", outline="#1F2038", top=16, bottom=10))
    band = rpoly([(-55, -22), (-53, -50), (53, -50), (55, -22)], 4)
    items.append(shaded(doc, band, "#E84855", top=6, bottom=6))
    items.append(shaded(doc, brim, "#3C3F63", outline="#1F2038", top=6, bottom=6))
    items.append(line([(-34, -116), (-38, -62)], "#FFFFFF", 8, 0.35))
    doc.add(group(items, "translate(%s %s) rotate(%s) scale(%s %s)"
                  % (f(cx), f(base - hop), f(tilt), f(1 / squash), f(squash))))
    return doc


# (hop, tilt, squash, stars) per frame: it crouches, jumps, tips its brim, the stars burst out
# of it and it lands with a bounce. Twelve frames at 12 fps, played once.
HAT_FRAMES = [(0, 0, 1.0, 0), (0, 0, 0.86, 0), (26, -4, 1.1, 0), (50, -8, 1.06, 0.15), (62, -12, 1.0, 0.4),
              (64, -14, 1.0, 0.65), (58, -10, 1.0, 0.85), (40, -4, 1.02, 1.0), (16, 2, 1.05, 1.0),
              (0, 3, 0.9, 1.0), (4, 0, 1.04, 1.0), (0, 0, 1.0, 1.0)]


def glow_doc():
    doc = Doc(512, 512)
    g = doc.rad_grad([(0, "#FFF6C7", 1), (0.55, "#FFE9A0", 0.55), (1, "#FFE9A0", 0)])
    doc.add('<circle cx="256" cy="256" r="254" fill="url(#%s)"/>' % g)
    for i in range(12):
        a = i * 30
        doc.add(group([fill(rpoly([(0, -60), (18, -240), (-18, -240)], 10), "#FFFFFF", 0.32)],
                      "translate(256 256) rotate(%d)" % a))
    return doc


# ----------------------------------------------------------------------------- whole models

def engine_items(doc, colour):
    """The engine of the engine-fix level, whole, in one colour."""
    base, outline = MODEL[colour]
    items = []
    items += engine.chimney_items(doc, base, outline)
    items += engine.dome_items(doc, base, outline)
    items += engine.body_items(doc, colour)
    items += engine.roof_items(doc, base, outline)
    items += engine.cowcatcher_items(doc, base, outline)
    items += engine.wheelset_items(doc)
    items += engine.window_items(doc)
    items += engine.lamp_items(doc)
    return items


ENGINE_BOX = (30, 60, 960, 600)  # the part of the engine canvas the engine fills


def wagon_items(doc, colour):
    """An open goods wagon in the model's colour: planked sides, a chassis and two wheel sets,
    drawn in the engine canvas's units so both models match in size and line."""
    base, outline = MODEL[colour]
    rail = engine.RAIL
    items = []
    chassis = rrect(150, rail - 150, 700, 40, 14)
    items.append(shaded(doc, chassis, engine.CHASSIS, OUTLINE, top=8, bottom=10))
    for x in (190, 810):
        items.append(shaded(doc, rrect(x - 30, rail - 146, 60, 32, 10), METAL, OUTLINE, 5, top=6, bottom=6))
    for x in (290, 420, 580, 710):
        items.append(engine.wheel(doc, x, rail - 58, 58))
    body = rrect(170, 250, 660, 200, 26)
    items.append(shaded(doc, body, base, outline, top=20, bottom=22, gloss=True))
    plank = darker(base, 0.28) if colour != "black" else lighter(base, 0.25)
    for y in (316, 382):
        items.append(line([(196, y), (804, y)], plank, 6, 0.7))
    for x in (340, 500, 660):
        items.append(line([(x, 268), (x, 432)], plank, 6, 0.7))
    rim = rrect(150, 226, 700, 44, 18)
    items.append(shaded(doc, rim, darker(base, 0.08), outline, top=9, bottom=9))
    # A friendly cargo peeping over the top: three round parcels.
    for cx, cy, r, c in ((330, 214, 44, WOOD), (480, 204, 52, "#FF9F1C"), (640, 214, 44, GLASS)):
        items.insert(0, shaded(doc, circle(cx, cy, r), c, top=10, bottom=12))
    return items


WAGON_BOX = (110, 140, 780, 460)


def model_doc(kind, colour, width_px):
    draw, box = (engine_items, ENGINE_BOX) if kind == "train" else (wagon_items, WAGON_BOX)
    h = round(width_px * box[3] / box[2])
    doc = Doc(width_px, h, vb=box)
    doc.add(*draw(doc, colour))
    return doc


def rails_doc(w=720):
    """A short stretch of rail on sleepers for a model to stand on."""
    doc = Doc(w, 60)
    for x in range(30, w - 20, 60):
        doc.add(shaded(doc, rrect(x - 16, 22, 32, 32, 7), WOOD, top=5, bottom=6))
    rail = rrect(6, 12, w - 12, 16, 8)
    doc.add(shaded(doc, rail, METAL, top=4, bottom=4))
    return doc


# ----------------------------------------------------------------------------- buttons and icons

def icon_play():
    return Icon().shape(rpoly([(-26, -40), (44, 0), (-26, 40)], 10))


def icon_tick():
    return Icon().stroke_line("M-34 2 L-10 28 L36 -28", 22)


def icon_shield():
    ic = Icon()
    ic.shape(rpoly([(0, -44), (38, -30), (34, 14), (0, 44), (-34, 14), (-38, -30)], 12))
    ic.stroke_line("M-16 -2 L-3 12 L18 -14", 10, "#3A8FE0")
    return ic


def icon_parents():
    """A grown-up and a child side by side, hand in hand: the parents' corner, which a child
    does not take for a sound or a reward button."""
    ic = Icon()
    ic.shape(circle(-19, -27, 13))                  # the grown-up's head
    ic.shape(rrect(-37, -11, 36, 54, 16))           # and body
    ic.shape(circle(25, -2, 10))                    # the child's head
    ic.shape(rrect(12, 11, 26, 32, 12))             # and body
    ic.stroke_line("M-3 14 Q5 24 14 21", 6)         # the held hands
    return ic


def icon_door():
    ic = Icon()
    ic.shape(rrect(-36, -42, 42, 84, 8), WOOD)
    ic.shape(rpoly([(6, -42), (6, 42), (-20, 36), (-20, -36)], 4), darker(WOOD, 0.2))
    ic.stroke_line("M16 0 H40", 12)
    ic.shape(rpoly([(34, -16), (52, 0), (34, 16)], 4))
    return ic


def big_button(face, icon, px):
    return scaled(button(face, icon), px, px)


def title_doc():
    """The menu's title: a round badge with the yellow engine in it and stars on the rim."""
    size = 420
    doc = Doc(size, size)
    c = size / 2
    doc.add(fill(circle(c, c + 10, 196), "#2B2D42", 0.2))
    doc.add(shaded(doc, circle(c, c, 196), "#FF9F1C", top=16, bottom=18))
    g = doc.lin_grad([(0, "#8ED1FC"), (0.7, "#D6F0FF"), (1, "#D6F0FF")])
    inner = circle(c, c, 162)
    doc.add('<path d="%s" fill="url(#%s)"/>' % (inner.d, g))
    hills = doc.clip([inner])
    doc.add('<g clip-path="url(#%s)">%s%s</g>' % (
        hills, fill(ellipse(c - 90, c + 170, 200, 110), "#7BC950"), fill(ellipse(c + 120, c + 180, 190, 100), "#5FAE3A")))
    doc.add(stroke(inner, OUTLINE, OUTLINE_W))
    eng_items = engine_items(doc, "yellow")
    box = ENGINE_BOX
    k = 270 / box[2]
    doc.add(group(eng_items, "translate(%s %s) scale(%s) translate(%s %s)"
                  % (f(c - 135), f(c - box[3] * k / 2 + 24), f(k), f(-box[0]), f(-box[1]))))
    for i in range(8):
        a = math.radians(-90 + i * 45)
        s = star(c + math.cos(a) * 179, c + math.sin(a) * 179, 20, 10, 3)
        doc.add(shaded(doc, s, "#F9C80E", light="#FFE45C", dark="#E0A800", width=4))
    return doc


def moon_doc():
    """The exit dialog's picture: a sleepy moon among stars, time to stop."""
    doc = Doc(300, 220)
    moon = Shape("M170 22 A92 92 0 1 0 238 178 A74 74 0 1 1 170 22 Z", (60, 22, 238, 200))
    doc.add(shaded(doc, moon, "#F9C80E", light="#FFE45C", dark="#E0A800"))
    doc.add(line([(104, 118), (124, 126)], OUTLINE, 6))  # a closed, sleepy eye
    doc.add('<path d="M112 154 Q126 164 142 156" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
            % OUTLINE)
    for x, y, r in ((236, 60, 24), (270, 122, 15), (40, 56, 14)):
        doc.add(shaded(doc, star(x, y, r, r * 0.5), "#FFFFFF", light="#FFFFFF", dark="#DCE3EC", width=4))
    return doc


# ----------------------------------------------------------------------------- selection pieces

def shade_doc():
    """The grey veil over a model that is still locked (sliced: scenes give it a size)."""
    doc = Doc(128, 128)
    doc.add(fill(rrect(3, 3, 122, 122, 40), "#44496B", 0.62))
    doc.add(stroke(rrect(3, 3, 122, 122, 40), "#FFFFFF", 5, 0.5))
    return doc


LOCK_W, LOCK_H, LOCK_GAP = 176, 344, 100  # the picture hangs LOCK_GAP px below its pivot


def hanging_lock_doc():
    """A padlock on a short chain. The frame's pivot is at its top edge, LOCK_GAP above the
    chain, so the padlock swings about the hook and, fallen to y -4, is wholly below the
    view of a 5:4 screen (y -4.55)."""
    doc = Doc(LOCK_W, LOCK_H)
    cx = LOCK_W / 2
    for i, y in enumerate(range(LOCK_GAP + 8, LOCK_GAP + 80, 24)):
        link = ellipse(cx, y + 8, 9 if i % 2 else 12, 14 if i % 2 else 12)
        doc.add(stroke(link, OUTLINE, 13), stroke(link, METAL, 6))
    top = LOCK_GAP + 84
    shackle = Icon().stroke_line("M%s %s V%s A38 38 0 0 1 %s %s V%s"
                                 % (f(cx - 38), f(top + 74), f(top + 38), f(cx + 38), f(top + 38), f(top + 74)),
                                 18, METAL)
    doc.add(shackle.render(doc, "#7A8592", ow=OUTLINE_W / 2 + 0.5, shadow_dy=0))
    body = rrect(cx - 66, top + 62, 132, 96, 22)
    doc.add(shaded(doc, body, "#FFB627", top=14, bottom=16, gloss=True))
    hole = rpoly([(cx - 8, top + 104), (cx + 8, top + 104), (cx + 12, top + 134), (cx - 12, top + 134)], 5)
    doc.add(fill(circle(cx, top + 100, 15), OUTLINE), fill(hole, OUTLINE))
    return doc


def ribbon_doc():
    """The selection's heading: a ribbon with a spanner and a star, the workshop's sign."""
    doc = Doc(640, 176)
    tails = [rpoly([(20, 60), (120, 60), (120, 150), (20, 150), (52, 105)], 10),
             rpoly([(620, 60), (520, 60), (520, 150), (620, 150), (588, 105)], 10)]
    for t in tails:
        doc.add(shaded(doc, t, darker("#E84855", 0.2), top=8, bottom=10))
    band = rrect(80, 24, 480, 112, 40)
    doc.add(shaded(doc, band, "#E84855", top=18, bottom=20, gloss=True))
    for cx in (200, 440):
        doc.add(shaded(doc, star(cx, 80, 38, 19, 6), "#F9C80E", light="#FFE45C", dark="#E0A800", width=5))
    spanner = Icon()
    spanner.stroke_line("M-44 22 L30 -18", 20, METAL)
    spanner.shape(circle(36, -22, 22), METAL)
    spanner.shape(circle(-48, 26, 16), METAL)
    doc.add(group([spanner.render(doc, "#B23A45")], "translate(320 82)"))
    doc.add(fill(circle(361, 55, 8), "#E84855"))  # the spanner's open jaw
    return doc


TILE_W, TILE_H = 368, 300


def tile_doc(kind, colour):
    """A picker's button: a bright card with the model in that colour standing on rails."""
    doc = Doc(TILE_W, TILE_H)
    base, _ = MODEL[colour]
    card = rrect(6, 6, TILE_W - 12, TILE_H - 20, 44)
    doc.add(fill(rrect(6, 18, TILE_W - 12, TILE_H - 20, 44), darker(base, 0.45)))
    doc.add(shaded(doc, card, "#FFFFFF", light="#FFFFFF", dark="#E4EBF3", top=14, bottom=18))
    doc.add(stroke(rrect(20, 20, TILE_W - 40, TILE_H - 48, 32), lighter(base, 0.2) if colour != "black" else "#8A8AA0", 8))
    box = ENGINE_BOX if kind == "train" else WAGON_BOX
    draw = engine_items if kind == "train" else wagon_items
    k = (TILE_W - 84) / box[2]
    doc.add(group(draw(doc, colour), "translate(%s %s) scale(%s) translate(%s %s)"
                  % (f(42), f(TILE_H - 64 - box[3] * k), f(k), f(-box[0]), f(-box[1]))))
    doc.add(shaded(doc, rrect(34, TILE_H - 64, TILE_W - 68, 12, 6), METAL, top=3, bottom=3, width=4))
    return doc


def palette_doc():
    """The pickers' title: a painter's palette with the four model colours and a brush."""
    doc = Doc(420, 200)
    pal = ellipse(200, 104, 180, 88)
    doc.add(shaded(doc, pal, WOOD, top=14, bottom=18))
    doc.add(fill(ellipse(292, 140, 26, 20), "#B6E3FF"))  # the thumb hole shows the sky
    doc.add(stroke(ellipse(292, 140, 26, 20), OUTLINE, OUTLINE_W))
    for (x, y), colour in zip(((96, 88), (168, 60), (250, 62), (130, 140)), COLOURS):
        base, outline = MODEL[colour]
        doc.add(shaded(doc, circle(x, y, 30), base, outline, top=8, bottom=9, gloss=True))
    brush = Icon()
    brush.stroke_line("M330 30 L250 118", 16, WOOD)
    brush.shape(rpoly([(330, 18), (356, 8), (372, 30), (352, 46)], 8), "#E84855")
    doc.add(brush.render(doc, darker(WOOD, 0.4)))
    return doc


# ----------------------------------------------------------------------------- atlases

def menu_frames():
    out = [Frame("logo_" + key, word_doc(text, colour), trim=True) for key, text, colour in WORDS]
    out += [Frame("hat_%d" % i, hat_doc(*fr)) for i, fr in enumerate(HAT_FRAMES)]
    out.append(Frame("logo_glow", glow_doc()))
    out.append(Frame("title", title_doc()))
    out.append(Frame("play", big_button("#3DBE5A", icon_play, 320)))
    out.append(Frame("privacy", button("#7C8BA1", icon_shield)))
    out.append(Frame("parents", button("#5B7FA8", icon_parents)))
    out.append(Frame("ok", big_button("#3DBE5A", icon_tick, 224)))
    out.append(Frame("exit_yes", big_button("#E84855", icon_door, 224)))
    out.append(Frame("exit_no", big_button("#3DBE5A", icon_play, 224)))
    out.append(Frame("hand", hand_doc()))
    out.append(Frame("moon", moon_doc()))
    return out


def choose_frames():
    out = [Frame("train_pic", model_doc("train", "yellow", 600)),
           Frame("wagon_pic", model_doc("wagon", "red", 560)),
           Frame("rails", rails_doc()),
           Frame("shade", shade_doc(), border=(44, 44, 44, 44)),
           Frame("lock", hanging_lock_doc(), pivot=(0.5, 1.0)),
           Frame("select", ribbon_doc()),
           Frame("palette", palette_doc())]
    for kind in ("train", "wagon"):
        out += [Frame("tile_%s_%s" % (kind, c), tile_doc(kind, c)) for c in COLOURS]
    return out


def atlases():
    return [Atlas("menu", menu_frames()), Atlas("choose", choose_frames())]
