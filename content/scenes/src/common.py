"""Pieces every level scene shares, for the scene scripts in this folder.

Scene files are plain JSON under content/scenes/; these scripts write the parts that repeat
(camera, background, the celebration sounds, the "next" button) so each level script only
lays out what is its own.
"""
import json
import os
import re

SCENES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.dirname(SCENES)
GAME_SRC = os.path.join(os.path.dirname(CONTENT), "src")


def game_count(header, name):
    """A count the game's code holds ("constexpr int kCheers = 16;"), read from its header so
    that the scenes hold exactly the objects the code picks from."""
    with open(os.path.join(GAME_SRC, header)) as f:
        m = re.search(r"constexpr int %s = (\d+);" % name, f.read())
    if not m:
        raise SystemExit("%s: no 'constexpr int %s'" % (header, name))
    return int(m.group(1))


def game_strings(source, name):
    """A table of names the game's code holds ("const char* const kEngineFrames[] = {...};"),
    read from its source so that the scene lists exactly the frames the code picks from."""
    with open(os.path.join(GAME_SRC, source)) as f:
        m = re.search(r"const char\* const %s\[\] = \{([^}]*)\};" % name, f.read())
    if not m:
        raise SystemExit("%s: no 'const char* const %s[]'" % (source, name))
    return re.findall(r'"([^"]*)"', m.group(1))


CHEERS = game_count("feedback/celebration.h", "kCheers")
VOICES = game_count("feedback/celebration.h", "kVoices")
CLICKS = game_count("feedback/feedback.h", "kClicks")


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


# Grass colour of the background picture's bottom rows.
GROUND = [0.318, 0.573, 0.224, 1]
# Screens narrower than 16:9 see more above and below the 16:9 design area (y +-3.2). Above
# the picture the camera's clear colour carries the sky on; below it this strip, riding on
# the camera just in front of the picture's shaded bottom edge, carries the grass on down.
GROUND_TOP = -3.975
# The sun's centre, where the background picture had it (content/tools/art_bg.py: SUN_AT,
# 2048 px across 16 units).
SUN_X, SUN_Y = r((260 - 1024) / 128), 2.2


def camera_and_background():
    return [
        {"name": "Main Camera", "position": [0, 0, -10],
         "camera": {"half_height": 3.2, "clear": [0.56, 0.82, 0.99]}},
        {"name": "background", "position": [0, 0, 5], "sprite": {"atlas": "bg", "frame": "bg", "order": 0}},
        # Over the sky of the first background only (content/tools/art_bg.py: sun_doc).
        {"name": "sun", "position": [SUN_X, SUN_Y, 5], "sprite": {"atlas": "bg_sun", "frame": "sun", "order": 0}},
        {"name": "ground", "parent": "Main Camera", "position": [0, GROUND_TOP - 6, 14.95],
         "sprite": {"atlas": "common", "frame": "white", "size": [40, 12], "tint": GROUND, "order": 0}},
    ]


def level_end(end_stars_at):
    """The big burst and the closing sound of a finished level (and of the finale)."""
    return [
        {"name": "wakeup_stars", "position": [r(end_stars_at[0]), r(end_stars_at[1])],
         "particles": {"atlas": "common", "frame": "star_big", "burst": 60, "lifetime": 1.8, "speed": [3, 9],
                       "gravity": -5, "size": [0.55, 0.15], "spin": 240, "order": 74}},
        {"name": "end_scene", "audio": {"clip": "end_scene", "volume": 0.9}},
    ]


def celebration(stars_at, end_stars_at):
    """Stars, the cheers, the spoken words, and the end-of-level burst and sound."""
    objs = [
        {"name": "stars", "position": [r(stars_at[0]), r(stars_at[1])],
         "particles": {"atlas": "common", "frame": "star", "burst": 40, "lifetime": 1.3, "speed": [3, 7.5],
                       "gravity": -6, "size": [0.62, 0.22], "spin": 300, "order": 72}},
    ] + level_end(end_stars_at)
    # The cheer sits under the spoken word that starts with it (the words also start a quarter
    # second into their clips), so the word is heard clearly over the bell.
    objs += [{"name": "random%d" % i, "audio": {"clip": "random%d" % i, "volume": 0.55}} for i in range(1, CHEERS + 1)]
    objs += [{"name": "voice%d" % i, "audio": {"clip": "voice%d" % i}} for i in range(1, VOICES + 1)]
    return objs


def clicks():
    """The wooden clicks a scene's buttons pick from."""
    return [{"name": "btn%d" % i, "audio": {"clip": "btn%d" % i}} for i in range(1, CLICKS + 1)]


# "next" waits below the view of every shape down to 5:4 (y -4.55) until it slides in.
NEXT_WAITING_Y = -5.3


def next_button(start, controller):
    return {"name": "next", "position": [r(start[0]), r(start[1])],
            # Drawn a little under its frame's size so that its pulse (to 1.1, elastic) stays inside
            # the view at the lowest place a level slides it to (y -2.62).
            "sprite": {"atlas": "common", "frame": "next", "order": 85, "size": [0.96, 0.96]},
            "collider": {"size": [1.15, 1.15]},
            "button": {"target": controller, "method": "next"},
            "behaviours": [{"type": "ScaleBtnEffect"}]}


# The smallest box a small finger hits reliably: about 12 mm on a 6-inch phone.
FINGER = 1.2
# Behind what is shown at half alpha (dimmed cargo, slot ghosts): a plain board, so a half
# transparent colour mixes with cream rather than with the grass or the sky and keeps its hue.
BOARD_MARGIN = 0.22


def backdrop_board(name, lo, hi, order, parent=None):
    """A cream board covering the box lo..hi (world units, or the parent's) and a margin round it."""
    o = {"name": name, "position": [r((lo[0] + hi[0]) / 2), r((lo[1] + hi[1]) / 2)],
         "sprite": {"atlas": "common", "frame": "panel", "order": order,
                    "size": [r(hi[0] - lo[0] + 2 * BOARD_MARGIN), r(hi[1] - lo[1] + 2 * BOARD_MARGIN)]}}
    if parent:
        o["parent"] = parent
    return o


COLOURS = ["yellow", "green", "black", "red"]


def write(index, objects, frames_by_code=(), frames_by_survivors=(), frames_in_passing=(), frames_first=(),
          frames_next=()):
    """frames_by_code: "atlas/frame" of every frame the scene's code picks itself (the colour
    dressings), so the atlas packer puts them on the scene's pages; frames_by_survivors: those
    that code surviving every load (adverts, gates, the rating prompt) picks in any scene;
    frames_in_passing: lists of "atlas/frame" the travelling camera passes by, each list on pages
    of its own that come and go with the view; frames_first: what the scene shows before the rest
    of its art can have arrived (what the logo's first frame draws), on pages of their own the
    browser fetches first; frames_next: what it shows soon after (the hat's trick), on pages of
    their own the browser fetches right behind them."""
    # SCENES_OUT: another folder to write to (scripts/check_scenes.py compares it with this one).
    path = os.path.join(os.environ.get("SCENES_OUT", SCENES), "%d.json" % index)
    with open(path, "w") as f:
        f.write("{\n")
        if frames_by_code:
            f.write('  "frames_by_code": %s,\n' % json.dumps(list(frames_by_code)))
        if frames_in_passing:
            f.write('  "frames_in_passing": %s,\n' % json.dumps([list(group) for group in frames_in_passing]))
        if frames_by_survivors:
            f.write('  "frames_by_survivors": %s,\n' % json.dumps(list(frames_by_survivors)))
        if frames_first:
            f.write('  "frames_first": %s,\n' % json.dumps(list(frames_first)))
        if frames_next:
            f.write('  "frames_next": %s,\n' % json.dumps(list(frames_next)))
        f.write('  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in objects))
        f.write("\n  ]\n}\n")
    print("wrote", path)
