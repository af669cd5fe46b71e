"""Small SVG vocabulary for the game's look: rounded shapes, a dark outline, one lighter band
on top and one darker band at the bottom of every shape.

Coordinates are pixels at 160 px per world unit (y down, as in SVG) unless a frame says
otherwise.
"""
import math

PPU = 160
OUTLINE = "#2B2D42"
OUTLINE_W = 0.04 * PPU  # 6.4 px

# Model colours and the outline each one is drawn with.
MODEL = {
    "yellow": ("#F9C80E", OUTLINE),
    "green": ("#3BB273", OUTLINE),
    "black": ("#2E2E3A", "#5C5C70"),
    "red": ("#E84855", OUTLINE),
}
METAL = "#9AA5B1"
WOOD = "#C68B59"
GLASS = "#BDE4F4"
HUB = "#F2F2F2"
WHITE = "#FFFFFF"


# ----------------------------------------------------------------------------- colours

def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in rgb)


def mix(a, b, t):
    """a blended towards b by t (0..1)."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def lighter(c, t=0.3):
    return mix(c, "#FFFFFF", t)


def darker(c, t=0.2):
    # Darken towards a cool navy rather than black so shadows stay friendly.
    return mix(c, "#1A1B30", t)


def is_dark(c):
    r, g, b = _rgb(c)
    return 0.299 * r + 0.587 * g + 0.114 * b < 80


def band_colours(base):
    """(light band, dark band) for a base colour; dark bases get a stronger light band."""
    if is_dark(base):
        return mix(base, "#FFFFFF", 0.16), mix(base, "#000000", 0.3)
    return lighter(base, 0.32), darker(base, 0.2)


# ----------------------------------------------------------------------------- shapes

class Shape:
    """A closed path with its bounding box (x0, y0, x1, y1)."""

    def __init__(self, d, box):
        self.d = d
        self.box = box

    @property
    def h(self):
        return self.box[3] - self.box[1]

    @property
    def w(self):
        return self.box[2] - self.box[0]


def f(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def rrect(x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    d = ("M%s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sZ"
         % (f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r),
            f(x + w - r), f(y + h), f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r),
            f(x + r), f(y)))
    return Shape(d, (x, y, x + w, y + h))


def rrect4(x, y, w, h, tl, tr, br, bl):
    """Rounded rectangle with its own radius per corner."""
    d = "M%s %s" % (f(x + tl), f(y))
    d += "H%s" % f(x + w - tr)
    if tr: d += "A%s %s 0 0 1 %s %s" % (f(tr), f(tr), f(x + w), f(y + tr))
    d += "V%s" % f(y + h - br)
    if br: d += "A%s %s 0 0 1 %s %s" % (f(br), f(br), f(x + w - br), f(y + h))
    d += "H%s" % f(x + bl)
    if bl: d += "A%s %s 0 0 1 %s %s" % (f(bl), f(bl), f(x), f(y + h - bl))
    d += "V%s" % f(y + tl)
    if tl: d += "A%s %s 0 0 1 %s %s" % (f(tl), f(tl), f(x + tl), f(y))
    return Shape(d + "Z", (x, y, x + w, y + h))


def ellipse(cx, cy, rx, ry):
    """Clockwise on screen, like rrect, so unions of both fill without holes."""
    d = ("M%s %sA%s %s 0 1 1 %s %sA%s %s 0 1 1 %s %sZ"
         % (f(cx - rx), f(cy), f(rx), f(ry), f(cx + rx), f(cy), f(rx), f(ry), f(cx - rx), f(cy)))
    return Shape(d, (cx - rx, cy - ry, cx + rx, cy + ry))


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rpoly(points, r):
    """Polygon with every corner rounded by about r (clamped to half of each edge)."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        rr = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        out.append((a, p1, b))
    d = "M%s %s" % (f(out[0][0][0]), f(out[0][0][1]))
    for i, (a, p, b) in enumerate(out):
        if i:
            d += "L%s %s" % (f(a[0]), f(a[1]))
        d += "Q%s %s %s %s" % (f(p[0]), f(p[1]), f(b[0]), f(b[1]))
    d += "Z"
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, r_in=None, corner=None):
    r_in = r_in if r_in is not None else r_out * 0.5
    return rpoly(star_points(cx, cy, r_out, r_in), corner if corner is not None else r_out * 0.12)


def gear(cx, cy, r_root, r_tip, teeth, tooth_frac=0.5, corner=3.0):
    """Cog outline with trapezoid teeth; symmetric about the centre so it spins cleanly."""
    pts = []
    step = 2 * math.pi / teeth
    half_tip = step * tooth_frac * 0.36
    half_root = step * tooth_frac * 0.55
    for i in range(teeth):
        a = i * step - math.pi / 2
        for ang, r in ((a - half_root, r_root), (a - half_tip, r_tip), (a + half_tip, r_tip),
                       (a + half_root, r_root)):
            pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return rpoly(pts, corner)


def path(d, box):
    return Shape(d, box)


# ----------------------------------------------------------------------------- document

class Doc:
    """One SVG document; hands out unique ids for clip paths and gradients."""

    def __init__(self, w, h, vb=None):
        self.w, self.h = w, h
        self.vb = vb or (0, 0, w, h)
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, p="i"):
        self._n += 1
        return "%s%d" % (p, self._n)

    def add(self, *items):
        self.body.extend(items)

    def clip(self, shapes, transform=""):
        cid = self.uid("c")
        t = ' transform="%s"' % transform if transform else ""
        inner = "".join('<path d="%s"%s/>' % (s.d, t) for s in shapes)
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return cid

    def lin_grad(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        st = "".join('<stop offset="%s" stop-color="%s"%s/>'
                     % (f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "")
                     for o, c, a in [(s + (None,))[:3] for s in stops])
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), st))
        return gid

    def rad_grad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("g")
        st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a))
                     for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), f(cx if fx is None else fx),
                            f(cy if fy is None else fy), st))
        return gid

    def svg(self):
        vb = " ".join(f(v) for v in self.vb)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">\n'
                '<defs>%s</defs>\n%s\n</svg>\n'
                % (self.w, self.h, vb, "".join(self.defs), "\n".join(self.body)))


# ----------------------------------------------------------------------------- painting

def fill(shape, colour, opacity=None, extra=""):
    o = ' opacity="%s"' % f(opacity) if opacity is not None else ""
    return '<path d="%s" fill="%s"%s%s/>' % (shape.d, colour, o, extra)


def stroke(shape, colour=OUTLINE, width=OUTLINE_W, opacity=None):
    o = ' opacity="%s"' % f(opacity) if opacity is not None else ""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"'
            ' stroke-linecap="round"%s/>' % (shape.d, colour, f(width), o))


def line(pts, colour, width, opacity=None, cap="round"):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    o = ' opacity="%s"' % f(opacity) if opacity is not None else ""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"'
            ' stroke-linecap="%s"%s/>' % (d, colour, f(width), cap, o))


def arc_d(cx, cy, r, a0, a1):
    """Open circular arc from angle a0 to a1 (degrees, clockwise on screen)."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return "M%s %sA%s %s 0 %d %d %s %s" % (f(x0), f(y0), f(r), f(r), large, sweep, f(x1), f(y1))


def shaded(doc, shape, base, outline=OUTLINE, width=OUTLINE_W, top=None, bottom=None,
           light=None, dark=None, gloss=False, outline_on=True):
    """A shape filled with base, a lighter crescent along its top edge and a darker one along
    its bottom edge (the shape shifted down / up and clipped to itself), then outlined."""
    lc, dc = band_colours(base)
    light = light or lc
    dark = dark or dc
    h = shape.h
    top = top if top is not None else max(2.5, min(0.17 * h, 20))
    bottom = bottom if bottom is not None else max(2.5, min(0.2 * h, 24))
    c_self = doc.clip([shape])
    c_down = doc.clip([shape], "translate(0 %s)" % f(top))
    out = [fill(shape, light),
           '<g clip-path="url(#%s)">' % c_self,
           '<path d="%s" transform="translate(0 %s)" fill="%s"/>' % (shape.d, f(top), dark),
           '<g clip-path="url(#%s)"><path d="%s" transform="translate(0 %s)" fill="%s"/></g>'
           % (c_down, shape.d, f(-bottom), base)]
    if gloss:
        x0, y0, x1, y1 = shape.box
        gw, gh = (x1 - x0), (y1 - y0)
        g = rrect(x0 + gw * 0.16, y0 + gh * 0.1, gw * 0.26, max(4, gh * 0.09), gh * 0.05)
        out.append(fill(g, "#FFFFFF", 0.55))
    out.append("</g>")
    if outline_on:
        out.append(stroke(shape, outline, width))
    return "\n".join(out)


def group(items, transform=None, opacity=None):
    attrs = ""
    if transform:
        attrs += ' transform="%s"' % transform
    if opacity is not None:
        attrs += ' opacity="%s"' % f(opacity)
    return "<g%s>%s</g>" % (attrs, "\n".join(items))
