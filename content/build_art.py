#!/usr/bin/env python3
"""Builds the game's art: writes the SVG sources into content/art/<atlas>/ and packs the
rendered frames into content/atlases/<atlas>.png + .json.

    python3 content/build_art.py            # every atlas
    python3 content/build_art.py common bg  # only these

Debian packages used: librsvg2-bin (rsvg-convert), g++, libstb-dev, zlib1g-dev.
The art sheet maker (content/tools/art_sheets.cpp) is compiled into a temporary folder on each run.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import importlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "tools"))

ART_MODULES = ["art_common", "art_bg", "art_enginefix", "art_trainfix", "art_delivery", "art_frontend", "art_wagon", "art_parts", "art_finale", "art_depot"]

PACKAGES = {"librsvg2-bin": "/usr/bin/rsvg-convert", "g++": "/usr/bin/g++",
            "libstb-dev": "/usr/include/stb/stb_rect_pack.h", "zlib1g-dev": "/usr/include/zlib.h"}
MAX_SIDE = 2048


def ensure_packages():
    missing = [p for p, probe in PACKAGES.items() if not os.path.exists(probe)]
    if not missing:
        return
    line = "apt-get install -y " + " ".join(missing)
    if os.geteuid() != 0:
        sys.exit("build_art: missing packages; run: sudo apt-get update && sudo " + line)
    subprocess.check_call(["apt-get", "update"])
    subprocess.check_call(line.split())


class Result:
    """A rendered frame: its PNG, size and where it sits in its document's coordinates."""

    def __init__(self, frame, png, origin, size):
        self.frame, self.png, self.origin, self.size = frame, png, origin, size

    @property
    def centre(self):
        return (self.origin[0] + self.size[0] / 2, self.origin[1] + self.size[1] / 2)


class Builder:
    def __init__(self, tmp):
        self.tmp = tmp
        self.sheets = os.path.join(tmp, "art_sheets")
        subprocess.check_call(["g++", "-std=c++17", "-O2", "-o", self.sheets,
                               os.path.join(HERE, "tools", "art_sheets.cpp"), "-lz"])

    def render(self, svg_text, png, w, h, src=None):
        src = src or png[:-4] + ".svg"
        with open(src, "w") as fh:
            fh.write(svg_text)
        subprocess.check_call(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png, src])

    def bbox(self, png):
        out = subprocess.check_output([self.sheets, "bbox", png]).decode().split()
        return tuple(int(v) for v in out)

    def build_frame(self, atlas, frame):
        doc = frame.doc
        work = os.path.join(self.tmp, atlas.name)
        os.makedirs(work, exist_ok=True)
        png = os.path.join(work, frame.name + ".png")
        self.render(doc.svg(), png, doc.w, doc.h)
        origin = (doc.vb[0], doc.vb[1])
        if frame.trim:
            x, y, w, h = self.bbox(png)
            if w == 0:
                raise SystemExit("build_art: frame %s/%s paints nothing" % (atlas.name, frame.name))
            sx, sy = doc.vb[2] / doc.w, doc.vb[3] / doc.h
            if abs(sx - 1) > 1e-9 or abs(sy - 1) > 1e-9:
                raise SystemExit("build_art: trimmed frame %s needs a 1:1 viewBox" % frame.name)
            doc.vb = (doc.vb[0] + x, doc.vb[1] + y, w, h)
            doc.w, doc.h = w, h
            origin = (doc.vb[0], doc.vb[1])
            self.render(doc.svg(), png, w, h)
        art_dir = os.path.join(HERE, "art", atlas.name)
        os.makedirs(art_dir, exist_ok=True)
        with open(os.path.join(art_dir, frame.name + ".svg"), "w") as fh:
            fh.write(doc.svg())
        return Result(frame, png, origin, (doc.w, doc.h))

    def build(self, atlas):
        # Start the atlas's art folder afresh so a renamed frame leaves no stale source behind.
        art_dir = os.path.join(HERE, "art", atlas.name)
        if os.path.isdir(art_dir):
            for name in os.listdir(art_dir):
                if name.endswith(".svg"):
                    os.remove(os.path.join(art_dir, name))
        results = [self.build_frame(atlas, fr) for fr in atlas.frames]
        names = [r.frame.name for r in results]
        if len(set(names)) != len(names):
            raise SystemExit("build_art: duplicate frame names in " + atlas.name)
        out_png = os.path.join(HERE, "atlases", atlas.name + ".png")
        frames = {}
        if atlas.whole:
            if len(results) != 1:
                raise SystemExit("build_art: atlas %s must hold exactly one frame" % atlas.name)
            r = results[0]
            w, h = r.size
            if w & (w - 1) or h & (h - 1) or max(w, h) > MAX_SIDE:
                raise SystemExit("build_art: frame %s is not power-of-two sized" % r.frame.name)
            subprocess.check_call([self.sheets, "bleed", r.png, out_png, "wrap" if atlas.repeat else "clamp"])
            frames[r.frame.name] = frame_json(r.frame, 0, 0, w, h)
        else:
            listing = "".join("%s\t%s\n" % (r.frame.name, r.png) for r in results)
            out = subprocess.run([self.sheets, "pack", out_png, str(MAX_SIDE)], input=listing.encode(),
                                 stdout=subprocess.PIPE, check=True).stdout.decode().splitlines()
            by_name = {r.frame.name: r for r in results}
            for row in out[1:]:
                name, x, y, w, h = row.split()
                frames[name] = frame_json(by_name[name].frame, int(x), int(y), int(w), int(h))
            # Keep the authored order in the JSON; it reads better in diffs.
            frames = {n: frames[n] for n in names}
            size = tuple(int(v) for v in out[0].split()[1:])
            check_packing(atlas.name, frames, size)
        meta = {"image": atlas.name + ".png", "pixels_per_unit": atlas.ppu, "repeat": atlas.repeat,
                "frames": frames}
        with open(os.path.join(HERE, "atlases", atlas.name + ".json"), "w") as fh:
            fh.write(atlas_json_text(meta))
        if atlas.after:
            atlas.after({r.frame.name: r for r in results}, self)
        print("built %s: %d frames" % (atlas.name, len(frames)))
        return results

    def compose(self, out_png, w, h, items, background=None):
        """Draws frame PNGs into one picture: items are (Result, x, y) top-left in pixels."""
        parts = []
        if background:
            parts.append('<rect width="%d" height="%d" fill="%s"/>' % (w, h, background))
        for res, x, y in items:
            with open(res.png, "rb") as fh:
                data = base64.b64encode(fh.read()).decode()
            parts.append('<image x="%.2f" y="%.2f" width="%d" height="%d" href="data:image/png;base64,%s"/>'
                         % (x, y, res.size[0], res.size[1], data))
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>'
               % (w, h, "".join(parts)))
        self.render(svg, out_png, w, h, os.path.join(self.tmp, "compose.svg"))


def check_packing(name, frames, size):
    """Every frame inside the image with its padding, no two padded frames overlapping, and
    9-slice borders that leave a middle to stretch."""
    w, h = size
    if w & (w - 1) or h & (h - 1) or max(w, h) > MAX_SIDE:
        raise SystemExit("build_art: %s is %dx%d, not power-of-two sides up to %d" % (name, w, h, MAX_SIDE))
    pad = 2
    boxes = []
    for n, fr in frames.items():
        x0, y0, x1, y1 = fr["x"] - pad, fr["y"] - pad, fr["x"] + fr["w"] + pad, fr["y"] + fr["h"] + pad
        if x0 < 0 or y0 < 0 or x1 > w or y1 > h:
            raise SystemExit("build_art: %s/%s with its padding leaves the image" % (name, n))
        l, b, r, t = fr["border"]
        if l + r >= fr["w"] and any(fr["border"]) or t + b >= fr["h"] and any(fr["border"]):
            raise SystemExit("build_art: %s/%s has borders wider than the frame" % (name, n))
        boxes.append((x0, y0, x1, y1, n))
    boxes.sort()
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if b[0] >= a[2]:
                break
            if b[1] < a[3] and a[1] < b[3]:
                raise SystemExit("build_art: %s frames %s and %s overlap" % (name, a[4], b[4]))


def atlas_json_text(meta):
    """The atlas JSON with one frame per line, so a rebuilt atlas diffs frame by frame."""
    head = {k: v for k, v in meta.items() if k != "frames"}
    lines = ["{"] + ['  %s: %s,' % (json.dumps(k), json.dumps(v)) for k, v in head.items()]
    lines.append('  "frames": {')
    rows = ['    %s: %s' % (json.dumps(n), json.dumps(fr)) for n, fr in meta["frames"].items()]
    lines.append(",\n".join(rows))
    lines += ["  }", "}", ""]
    return "\n".join(lines)


def frame_json(frame, x, y, w, h):
    return {"x": x, "y": y, "w": w, "h": h, "pivot": [frame.pivot[0], frame.pivot[1]],
            "border": list(frame.border)}


def all_atlases():
    atl = []
    for m in ART_MODULES:
        atl += importlib.import_module(m).atlases()
    return atl


def main(argv):
    ensure_packages()
    wanted = set(argv)
    atlases = all_atlases()
    known = {a.name for a in atlases}
    unknown = wanted - known
    if unknown:
        sys.exit("build_art: unknown atlas %s (known: %s)" % (", ".join(sorted(unknown)),
                                                              ", ".join(sorted(known))))
    tmp = tempfile.mkdtemp(prefix="build_art_")
    try:
        b = Builder(tmp)
        for a in atlases:
            if not wanted or a.name in wanted:
                b.build(a)
    finally:
        if os.environ.get("BUILD_ART_KEEP"):
            print("kept renders in", tmp)
        else:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1:])
