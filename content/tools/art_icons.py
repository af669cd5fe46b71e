#!/usr/bin/env python3
"""The home-screen icons of the web version: the finished red engine of the engine-fix level
on its rail, under the game's sky and hills.

    python3 content/tools/art_icons.py     # writes web/icon-*.png, sources in content/art/icons/

"any" icons are a rounded tile with the engine large in it; the maskable one fills the whole
square and keeps the engine inside the central circle (80 % of the side) that every launcher
mask leaves visible. Needs rsvg-convert (librsvg2-bin), pngquant and zopflipng (zopfli).

Each icon is kept as a palette of at most 256 colours with their alpha (pngquant, held to
quality 80-95: 47 dB and more against the full-colour render, the eye does not tell them
apart), then squeezed losslessly by zopflipng: a third of the full-colour files' bytes, which
the browser downloads with the rest of the game.
"""
import os
import subprocess

import art_enginefix as engine
from svgkit import Doc, OUTLINE, f, fill, rrect, shaded, Shape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SKY_TOP, SKY_HORIZON = "#8ED1FC", "#D6F0FF"
HILL_FAR, HILL_NEAR = "#7BC950", "#5FAE3A"
SIDE = 1000  # icon document units

# The engine's painted extent in its canvas (chimney top to rail, rear buffer to cowcatcher).
ENGINE_BOX = (19, 80, 970, engine.RAIL + 14)

# name, pixel sizes, engine width as a share of the side, rounded tile corner (0: full bleed)
ICONS = [
    ("icon", (192, 512), 0.86, 180),
    ("icon-maskable", (512,), 0.64, 0),
]


def engine_items(doc, colour="red"):
    """Body, every part a child puts in, and the gears, as the level shows the finished engine."""
    base, outline = engine.body_colours(colour)
    items = engine.body_items(doc, colour)
    for maker in engine.PART_MAKERS.values():
        items += maker(doc, base, outline)
    for maker in engine.COMMON_MAKERS.values():
        items += maker(doc)
    for gx, gy in engine.GEARS:
        items.append(engine.gear_items(doc, gx, gy, engine.GEAR_R))
    return items


def hill(y_left, y_top, y_right, colour):
    """A rolling hill across the tile, highest at y_top, down to the bottom edge."""
    d = "M0 %sC%s %s %s %s %s %sV%sH0Z" % (f(y_left), f(SIDE * 0.3), f(y_top), f(SIDE * 0.6), f(y_top),
                                          f(SIDE), f(y_right), f(SIDE))
    return fill(Shape(d, (0, y_top, SIDE, SIDE)), colour)


def icon_doc(engine_share, corner):
    doc = Doc(SIDE, SIDE)
    x0, y0, x1, y1 = ENGINE_BOX
    scale = engine_share * SIDE / (x1 - x0)
    ex = (SIDE - (x1 - x0) * scale) / 2 - x0 * scale
    rail_y = SIDE * 0.5 + (y1 - y0) * scale / 2  # engine centred vertically
    ey = rail_y - y1 * scale
    sky = doc.lin_grad([(0, SKY_TOP), (1, SKY_HORIZON)])
    tile = rrect(0, 0, SIDE, SIDE, corner) if corner else Shape("M0 0H%dV%dH0Z" % (SIDE, SIDE), (0, 0, SIDE, SIDE))
    clip = doc.clip([tile])
    ground = rail_y - 6
    rail = rrect(-20, rail_y - 4, SIDE + 40, 22, 8)
    doc.add('<g clip-path="url(#%s)">' % clip,
            fill(tile, "url(#%s)" % sky),
            hill(ground - 120, ground - 230, ground - 60, HILL_FAR),
            hill(ground - 20, ground - 90, ground - 40, HILL_NEAR),
            shaded(doc, rail, "#8A6A4C", OUTLINE, 6),
            '<g transform="translate(%s %s) scale(%s)">' % (f(ex), f(ey), f(scale)),
            *engine_items(doc),
            "</g></g>")
    return doc


def main():
    art = os.path.join(ROOT, "content", "art", "icons")
    os.makedirs(art, exist_ok=True)
    for name, sizes, share, corner in ICONS:
        src = os.path.join(art, name + ".svg")
        with open(src, "w") as fh:
            fh.write(icon_doc(share, corner).svg())
        for px in sizes:
            out = os.path.join(ROOT, "web", "%s-%d.png" % (name, px))
            subprocess.check_call(["rsvg-convert", "-w", str(px), "-h", str(px), "-o", out, src])
            subprocess.check_call(["pngquant", "--force", "--speed", "1", "--quality", "80-95",
                                   "--output", out, out])
            subprocess.check_call(["zopflipng", "-y", "-m", out, out], stdout=subprocess.DEVNULL)
            print("art_icons: wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
