"""Atlases "bg" (the level background: sky, rolling hills, clouds) and "bg_clouds" (a cloud
strip that tiles horizontally for a scrolling layer).

"bg" is one 2048x1024 picture at 128 px per unit: 16 x 8 units, so it covers 21:9 screens
and leaves a margin above and below the 6.4 units the camera shows. It is the whole image,
so it needs no padding: the texture is clamped at its edges.
"""
import math
import random

from atlas_spec import Atlas, Frame
from svgkit import Doc, OUTLINE, WOOD, circle, darker, ellipse, f, fill, group, lighter, mix, rrect, shaded, Shape

BG_PPU = 128
BG_W, BG_H = 2048, 1024
SKY_TOP, SKY_HORIZON = "#8ED1FC", "#D6F0FF"
HILL_FAR, HILL_NEAR = "#7BC950", "#5FAE3A"


def py(world_y):
    """Image row of a world height (camera centred on the picture)."""
    return BG_H / 2 - world_y * BG_PPU


def smooth_path(points):
    """Catmull-Rom through the points as cubic Beziers (open path, 'M' included)."""
    d = "M%s %s" % (f(points[0][0]), f(points[0][1]))
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += "C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d


def hill_shape(crests, bottom):
    """Closed hill band: a smooth crest line through crests, down to the bottom edge."""
    x0, x1 = crests[0][0], crests[-1][0]
    d = smooth_path(crests) + "L%s %sL%s %sZ" % (f(x1), f(bottom), f(x0), f(bottom))
    return Shape(d, (x0, min(y for _, y in crests), x1, bottom))


def crest_y(crests, x):
    """Approximate crest height at x (linear between crest points; fine for placing props)."""
    for (xa, ya), (xb, yb) in zip(crests, crests[1:]):
        if xa <= x <= xb:
            t = (x - xa) / (xb - xa)
            t = (1 - math.cos(t * math.pi)) / 2
            return ya + (yb - ya) * t
    return crests[-1][1]


def cloud_shape(cx, cy, s, puffs=3):
    """A puffy cloud centred on (cx, cy); s = width in px. Every puff ends above the flat base
    so the bottom edge stays one clean line."""
    if puffs == 3:
        parts = [circle(cx - 0.22 * s, cy, 0.17 * s), circle(cx + 0.02 * s, cy - 0.08 * s, 0.23 * s),
                 circle(cx + 0.25 * s, cy + 0.02 * s, 0.15 * s)]
    else:
        parts = [circle(cx - 0.27 * s, cy + 0.03 * s, 0.13 * s), circle(cx - 0.08 * s, cy - 0.06 * s, 0.2 * s),
                 circle(cx + 0.13 * s, cy - 0.1 * s, 0.17 * s), circle(cx + 0.3 * s, cy + 0.03 * s, 0.12 * s)]
    parts.append(rrect(cx - 0.45 * s, cy - 0.02 * s, 0.9 * s, 0.2 * s, 0.1 * s))
    return Shape("".join(p.d for p in parts),
                 (cx - 0.45 * s, cy - 0.31 * s, cx + 0.45 * s, cy + 0.18 * s))


def cloud(doc, cx, cy, s, ow, outline="#9CCBEA", opacity=1.0, puffs=3):
    c = cloud_shape(cx, cy, s, puffs)
    under = ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
             % (c.d, outline, outline, f(2 * ow)))
    body = shaded(doc, c, "#FFFFFF", light="#FFFFFF", dark="#DCEEFB", top=0.05 * s, bottom=0.07 * s,
                  outline_on=False)
    return group([under, body], opacity=opacity if opacity < 1 else None)


def tree(doc, x, base_y, h, ow, outline):
    """Lollipop tree standing on base_y."""
    trunk = rrect(x - h * 0.07, base_y - h * 0.5, h * 0.14, h * 0.52, h * 0.05)
    crown = circle(x, base_y - h * 0.68, h * 0.32)
    return "\n".join([shaded(doc, trunk, WOOD, outline, ow), shaded(doc, crown, "#4FA83A", outline, ow,
                                                                    light="#77C75A", dark="#3E8F2D")])


def bush(doc, x, base_y, w, ow, outline, colour="#4E9E33"):
    parts = [circle(x - w * 0.22, base_y - w * 0.2, w * 0.24), circle(x + w * 0.05, base_y - w * 0.3, w * 0.3),
             circle(x + w * 0.28, base_y - w * 0.18, w * 0.2)]
    s = Shape("".join(p.d for p in parts), (x - w * 0.46, base_y - w * 0.6, x + w * 0.48, base_y))
    under = ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (s.d, outline, outline, f(2 * ow)))
    return under + shaded(doc, s, colour, outline_on=False, light=lighter(colour, 0.25), top=w * 0.07,
                          bottom=w * 0.1)


def flower(x, y, r, petal):
    items = []
    for i in range(5):
        a = math.radians(i * 72 - 90)
        items.append(fill(circle(x + math.cos(a) * r, y + math.sin(a) * r, r * 0.75), petal))
    items.append(fill(circle(x, y, r * 0.65), "#FFC93C"))
    return group(items)


def bg_doc():
    doc = Doc(BG_W, BG_H)
    ow = 0.035 * BG_PPU
    horizon = py(-0.2)
    sky = doc.lin_grad([(0, SKY_TOP), (0.35, SKY_TOP), (horizon / BG_H, SKY_HORIZON), (1, SKY_HORIZON)])
    doc.add('<rect width="%d" height="%d" fill="url(#%s)"/>' % (BG_W, BG_H, sky))
    # The sun is a picture of its own (sun_doc): a landscape laid out again and again (the
    # finale's) must not bring a sun with every copy.

    for cx, wy, s, op, puffs in ((560, 2.35, 300, 0.95, 3), (1040, 1.75, 230, 0.85, 4),
                                 (1500, 2.45, 340, 0.95, 4), (1880, 1.6, 220, 0.85, 3), (150, 1.25, 200, 0.8, 4)):
        doc.add(cloud(doc, cx, py(wy), s, 0.025 * BG_PPU, opacity=op, puffs=puffs))

    # Three bands of hills, paler with distance.
    pale = mix(HILL_FAR, SKY_HORIZON, 0.5)
    far = [(-40, py(0.2)), (230, py(0.75)), (560, py(0.15)), (900, py(0.85)), (1180, py(0.3)),
           (1420, py(0.55)), (1700, py(0.1)), (1930, py(0.8)), (2090, py(0.5))]
    mid = [(-40, py(-0.2)), (330, py(0.3)), (760, py(-0.6)), (1130, py(-0.1)), (1500, py(-0.65)),
           (1820, py(0.2)), (2090, py(-0.3))]
    near = [(-40, py(-0.95)), (420, py(-1.55)), (900, py(-1.05)), (1330, py(-1.5)), (1720, py(-0.9)),
            (2090, py(-1.35))]
    doc.add(shaded(doc, hill_shape(far, BG_H), pale, mix(pale, OUTLINE, 0.28), ow * 0.8, top=10,
                   light=lighter(pale, 0.25), dark=pale))
    for x in (180, 860, 1560):
        doc.add(tree(doc, x + 40, crest_y(far, x + 40) + 14, 62, ow * 0.6, mix(pale, OUTLINE, 0.4)))

    mid_out = mix(HILL_FAR, OUTLINE, 0.45)
    doc.add(shaded(doc, hill_shape(mid, BG_H), HILL_FAR, mid_out, ow, top=14,
                   light=lighter(HILL_FAR, 0.25), dark=HILL_FAR))
    for x, h in ((260, 110), (340, 84), (1780, 118), (1860, 90)):
        doc.add(tree(doc, x, crest_y(mid, x) + 16, h, ow * 0.8, mid_out))

    near_out = mix(HILL_NEAR, OUTLINE, 0.5)
    doc.add(shaded(doc, hill_shape(near, BG_H), HILL_NEAR, near_out, ow, top=16,
                   light=lighter(HILL_NEAR, 0.22), dark=HILL_NEAR))
    rnd = random.Random(7)
    # Broad sunlit patches break up the big field of grass.
    for cx, cy, rx, ry in ((300, py(-2.1), 260, 60), (1000, py(-2.7), 340, 70), (1750, py(-2.0), 280, 55)):
        patch = doc.rad_grad([(0, lighter(HILL_NEAR, 0.16), 0.8), (0.6, lighter(HILL_NEAR, 0.16), 0.45),
                              (1, lighter(HILL_NEAR, 0.16), 0)])
        doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%s)"/>' % (f(cx), f(cy), f(rx), f(ry), patch))
    grad = doc.lin_grad([(0, HILL_NEAR, 0), (1, darker(HILL_NEAR, 0.25), 0.8)])
    doc.add('<rect y="%s" width="%d" height="%s" fill="url(#%s)"/>' % (f(py(-2.6)), BG_W, f(BG_H - py(-2.6)), grad))
    for x, w in ((120, 130), (640, 100), (1190, 120), (1620, 150), (1990, 110)):
        doc.add(bush(doc, x, crest_y(near, x) + 22, w, ow * 0.9, near_out))
    # Grass tufts and flowers over the near field, sparse in the middle where the model stands.
    tuft_col = darker(HILL_NEAR, 0.18)
    for _ in range(70):
        x = rnd.uniform(20, BG_W - 20)
        y = rnd.uniform(crest_y(near, x) + 50, BG_H - 30)
        k = rnd.uniform(0.7, 1.2)
        doc.add('<path d="M%s %sq%s %s %s %sM%s %sq%s %s %s %s" fill="none" stroke="%s" stroke-width="%s" '
                'stroke-linecap="round"/>' % (f(x), f(y), f(-2 * k), f(-8 * k), f(-7 * k), f(-14 * k), f(x), f(y),
                                              f(2 * k), f(-8 * k), f(7 * k), f(-12 * k), tuft_col, f(3.2 * k)))
    for _ in range(46):
        x = rnd.uniform(20, BG_W - 20)
        if 700 < x < 1350 and rnd.random() < 0.6:
            continue
        y = rnd.uniform(crest_y(near, x) + 40, BG_H - 20)
        petal = rnd.choice(["#FFFFFF", "#FFFFFF", "#FFD6E8", "#FFF3B0"])
        doc.add(flower(x, y, rnd.uniform(5, 8), petal))
    return doc


def clouds_strip_doc():
    w, h = 1024, 256
    doc = Doc(w, h)
    items = []
    for cx, cy, s, puffs in ((140, 150, 230, 3), (420, 110, 290, 4), (690, 175, 190, 3), (960, 100, 250, 4)):
        for dx in (-w, 0, w):  # drawn again one strip-width away so a cloud crossing the seam wraps
            if cx + dx + s / 2 + 8 < 0 or cx + dx - s / 2 - 8 > w:
                continue
            items.append(cloud(doc, cx + dx, cy, s, 0.03 * 160, puffs=puffs))
    doc.add(*items)
    return doc


SUN_PPU = 64       # a soft glow: half the background's resolution is plenty
SUN_AT = (260, 2.2)  # its centre: x in the background's pixels, y in world units
SUN_R = 260          # the glow's radius in the background's pixels


def sun_doc():
    """The soft sun glow high on the left, out of the way of the banner strip in the middle."""
    k = SUN_PPU / BG_PPU
    size = 2 * SUN_R * k
    doc = Doc(int(size), int(size))
    c = size / 2
    glow = doc.rad_grad([(0, "#FFF8D6", 0.9), (0.45, "#FFF3C4", 0.35), (1, "#FFF3C4", 0)])
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>' % (f(c), f(c), f(c), glow))
    doc.add(fill(circle(c, c, 70 * k), "#FFF3B0", 0.9))
    doc.add(fill(circle(c, c, 52 * k), "#FFF8D2"))
    return doc


def atlases():
    return [Atlas("bg", [Frame("bg", bg_doc())], ppu=BG_PPU, whole=True),
            Atlas("bg_sun", [Frame("sun", sun_doc())], ppu=SUN_PPU),
            Atlas("bg_clouds", [Frame("bg_clouds", clouds_strip_doc())], repeat=True)]
