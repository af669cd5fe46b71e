#!/usr/bin/env python3
"""Draws a built atlas over a flat colour so its frames can be looked at.

    python3 content/tools/preview_atlas.py common /tmp/common_preview.png [#8ED1FC] [scale]
"""
import base64
import json
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main(name, out, bg="#8ED1FC", scale=1.0):
    meta = json.load(open(os.path.join(HERE, "atlases", name + ".json")))
    png = os.path.join(HERE, "atlases", meta["image"])
    data = base64.b64encode(open(png, "rb").read()).decode()
    with open(png, "rb") as fh:
        head = fh.read(24)
    w, h = struct.unpack(">II", head[16:24])  # IHDR width, height
    W, H = int(w * scale), int(h * scale)
    rects = "".join('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#FF00FF" stroke-width="1" opacity="0.35"/>'
                    % (fr["x"], fr["y"], fr["w"], fr["h"]) for fr in meta["frames"].values())
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           '<rect width="%d" height="%d" fill="%s"/><image width="%d" height="%d" href="data:image/png;base64,%s"/>%s</svg>'
           % (W, H, w, h, w, h, bg, w, h, data, rects))
    tmp = out + ".svg"
    open(tmp, "w").write(svg)
    subprocess.check_call(["rsvg-convert", "-o", out, tmp])
    os.remove(tmp)


if __name__ == "__main__":
    a = sys.argv[1:]
    main(a[0], a[1], a[2] if len(a) > 2 else "#8ED1FC", float(a[3]) if len(a) > 3 else 1.0)
