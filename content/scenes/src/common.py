"""Pieces every level scene shares, for the scene scripts in this folder.

Scene files are plain JSON under content/scenes/; these scripts write the parts that repeat
(camera, background, the celebration sounds, the "next" button) so each level script only
lays out what is its own.
"""
import json
import os

SCENES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.dirname(SCENES)


def layout(name):
    with open(os.path.join(CONTENT, "art", name + "_layout.json")) as f:
        return json.load(f)


def frame_size(atlas, frame):
    with open(os.path.join(CONTENT, "atlases", atlas + ".json")) as f:
        a = json.load(f)
    fr = a["frames"][frame]
    ppu = a["pixels_per_unit"]
    return fr["w"] / ppu, fr["h"] / ppu


def r(v):
    return round(v, 4)


def camera_and_background():
    return [
        {"name": "Main Camera", "position": [0, 0, -10],
         "camera": {"half_height": 3.2, "clear": [0.56, 0.82, 0.99]}},
        {"name": "background", "position": [0, 0, 5], "sprite": {"atlas": "bg", "frame": "bg", "order": 0}},
    ]


def celebration(stars_at, end_stars_at):
    """Stars, sixteen cheers, seven voices, and the end-of-level burst and sound."""
    objs = [
        {"name": "stars", "position": [r(stars_at[0]), r(stars_at[1])],
         "particles": {"atlas": "common", "frame": "star", "burst": 40, "lifetime": 1.3, "speed": [3, 7.5],
                       "gravity": -6, "size": [0.62, 0.22], "spin": 300, "order": 72}},
        {"name": "wakeup_stars", "position": [r(end_stars_at[0]), r(end_stars_at[1])],
         "particles": {"atlas": "common", "frame": "star_big", "burst": 60, "lifetime": 1.8, "speed": [3, 9],
                       "gravity": -5, "size": [0.55, 0.15], "spin": 240, "order": 74}},
        {"name": "end_scene", "audio": {"clip": "end_scene", "volume": 0.9}},
    ]
    objs += [{"name": "random%d" % i, "audio": {"clip": "random%d" % i, "volume": 0.8}} for i in range(1, 17)]
    objs += [{"name": "voice%d" % i, "audio": {"clip": "voice%d" % i}} for i in range(1, 8)]
    return objs


def next_button(start, controller):
    return {"name": "next", "position": [r(start[0]), r(start[1])],
            "sprite": {"atlas": "common", "frame": "next", "order": 85},
            "collider": {"size": [1.15, 1.15]},
            "button": {"target": controller, "method": "next"},
            "behaviours": [{"type": "ScaleBtnEffect"}]}


def write(index, objects):
    path = os.path.join(SCENES, "%d.json" % index)
    with open(path, "w") as f:
        f.write('{\n  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in objects))
        f.write("\n  ]\n}\n")
    print("wrote", os.path.relpath(path, CONTENT))
