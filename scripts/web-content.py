#!/usr/bin/env python3
"""Stages the content the browser build serves, and the plan of what it fetches when.

    scripts/web-content.py CONTENT_DIR ATLAS_DIR OUT_DIR

Writes into OUT_DIR (the page's content/ folder, read by the game at /content):
  - scenes/*.json as they are;
  - fonts/: the game's font cut down to the characters it bakes (pyftsubset, Debian's fonttools);
  - sounds/: the clips packed with content/tools/pack_sounds.py, one pack per scene that first
    plays them, so a Vorbis header is stored once per pack and not once per clip;
  - atlases/: the atlas files the scenes read, from ATLAS_DIR (content/atlases, or what the
    atlas packer built there);
  - plan.json: which files the page fetches before the game starts (everything the menu needs)
    and, per scene, the files that scene reads, in the order the page fetches the rest.

The scene -> files table comes from the scene files themselves: the atlases their sprites and
behaviour fields name, the clips their audio sources name. ATLAS_DIR/scenes.json, when there,
gives each scene's atlas files instead ({"scenes": {"4": ["delivery.json", ...]}}). What the
code picks by itself (the atlases and clips below) every scene after the menu waits for.
"""
import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "tools"))
import pack_sounds  # noqa: E402

FONT = "fonts/DejaVuSans-Bold.ttf"
# What the font bakes (src/platform/render/font.cpp): printable ASCII and Latin-1.
FONT_UNICODES = "U+0020-007E,U+00A0-00FF"
MENU = 0
# Chosen in code, not named by any scene file: the adverts' and panels' frames and the engine
# fix level's colour table (atlas "common"), the clicks of every button (src/levels/feedback.cpp)
# and, in the levels, the feedback cues.
CODE_ATLASES = ["common"]
CODE_CLIPS = ["btn1", "btn2", "btn3", "btn4", "btn5", "btn6"]
LEVEL_CLIPS = ["pop", "try_again", "whoosh", "train", "letsplay"]
# The order a child meets the scenes (src/state/scene_list.h): the page fetches in this order
# after the menu; scenes not listed (the developer scene) come last.
PLAY_ORDER = [0, 1, 2, 4, 7, 8, 3, 5, 6, 9]
ATLAS_NAME = re.compile(r"^[A-Za-z0-9_]+$")


class StageError(Exception):
    pass


def strings(value):
    """Every (key, string) pair in a JSON value, key None for list items."""
    if isinstance(value, dict):
        for k, v in value.items():
            if isinstance(v, str):
                yield k, v
            else:
                yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            if isinstance(v, str):
                yield None, v
            else:
                yield from strings(v)


def read_json(path):
    try:
        with open(path, encoding="utf-8") as fh:
            return json.load(fh)
    except (OSError, ValueError) as e:
        raise StageError("%s: %s" % (path, e))


def scene_uses(scene, atlases, clips):
    """(atlas names, clip names) a scene file names: sprite "atlas" fields, "atlas/frame"
    strings of behaviour fields, and any string that is a clip's name."""
    used_atlases, used_clips = set(), set()
    for key, s in strings(scene):
        if key == "atlas" and s in atlases:
            used_atlases.add(s)
        head = s.split("/", 1)[0]
        if "/" in s and head in atlases:
            used_atlases.add(head)
        if s in clips:
            used_clips.add(s)
    return used_atlases, used_clips


def atlas_files(atlas_dir):
    """Atlas name -> its files (NAME.json and the image it names) in the source layout."""
    out = {}
    for name in sorted(os.listdir(atlas_dir)):
        stem, ext = os.path.splitext(name)
        if ext == ".json" and ATLAS_NAME.match(stem) and stem != "scenes":
            image = read_json(os.path.join(atlas_dir, name)).get("image", stem + ".png")
            if not isinstance(image, str) or "/" in image or image.startswith("."):
                raise StageError('%s: "image" must name a file beside it' % os.path.join(atlas_dir, name))
            out[stem] = [name, image]
    return out


def subset_font(src, dst):
    tool = shutil.which("pyftsubset")
    if not tool:
        raise StageError("pyftsubset not found: apt-get install fonttools")
    # Hinting is for a rasteriser that snaps outlines to pixels; ours bakes them as they are.
    subprocess.run([tool, src, "--unicodes=" + FONT_UNICODES, "--layout-features=kern", "--no-hinting",
                    "--output-file=" + dst], check=True, stderr=subprocess.DEVNULL)


def digest(path):
    with open(path, "rb") as fh:
        return "sha256-" + base64.b64encode(hashlib.sha256(fh.read()).digest()).decode()


def stage(content, atlas_dir, out):
    scene_files = {int(n[:-5]): n for n in os.listdir(os.path.join(content, "scenes"))
                   if n.endswith(".json") and n[:-5].isdigit()}
    if MENU not in scene_files:
        raise StageError("%s/scenes: no %d.json" % (content, MENU))
    order = [i for i in PLAY_ORDER if i in scene_files] + sorted(set(scene_files) - set(PLAY_ORDER))
    clips = pack_sounds.read_manifest(os.path.join(content, "sounds"))
    atlases = atlas_files(atlas_dir)
    packed_scenes = None
    if os.path.exists(os.path.join(atlas_dir, "scenes.json")):
        packed_scenes = read_json(os.path.join(atlas_dir, "scenes.json")).get("scenes", {})

    # Per scene: its atlas files and clips; what code picks goes with every scene.
    needs = {}
    for index in order:
        used_atlases, used_clips = scene_uses(read_json(os.path.join(content, "scenes", scene_files[index])),
                                              atlases, clips)
        code_clips = [c for c in CODE_CLIPS + (LEVEL_CLIPS if index != MENU else []) if c in clips]
        if packed_scenes is not None:
            files = ["atlases/" + f for f in packed_scenes.get(str(index), [])]
        else:
            files = ["atlases/" + f for a in sorted(used_atlases | set(CODE_ATLASES)) if a in atlases
                     for f in atlases[a]]
        needs[index] = (files, sorted(used_clips | set(code_clips)))

    # Each clip goes into the pack of the first scene (in fetch order) that plays it.
    packs, placed = [], set()
    for index in order:
        new = [c for c in needs[index][1] if c not in placed]
        if new:
            packs.append(("scene%d" % index, new))
            placed.update(new)
    unplayed = sorted(set(clips) - placed)
    if unplayed:  # in no scene's table: still shipped, with the last pack
        packs[-1] = (packs[-1][0], packs[-1][1] + unplayed)

    staging = tempfile.mkdtemp(prefix=".web-content-", dir=os.path.dirname(os.path.abspath(out)))
    try:
        os.chmod(staging, 0o755)
        shutil.copytree(os.path.join(content, "scenes"), os.path.join(staging, "scenes"),
                        ignore=lambda d, names: [n for n in names if not n.endswith(".json")])
        os.makedirs(os.path.join(staging, "fonts"))
        subset_font(os.path.join(content, FONT), os.path.join(staging, FONT))
        shutil.copy(os.path.join(content, "fonts", "LICENSE-DejaVu.txt"), os.path.join(staging, "fonts"))
        manifest = pack_sounds.pack(os.path.join(content, "sounds"), os.path.join(staging, "sounds"), packs)
        os.makedirs(os.path.join(staging, "atlases"))
        for files, _ in needs.values():
            for rel in files:
                src = os.path.join(atlas_dir, rel[len("atlases/"):])
                if not os.path.isfile(src):
                    raise StageError("%s: listed for a scene but not there" % src)
                shutil.copy(src, os.path.join(staging, rel))

        common = sorted(os.path.relpath(os.path.join(d, f), staging).replace(os.sep, "/")
                        for d, _, fs in os.walk(staging) for f in fs if not f.endswith(".pack")
                        and not os.path.relpath(d, staging).startswith("atlases"))
        scenes = {}
        for index in order:
            files, used = needs[index]
            sounds = sorted({"sounds/" + manifest[c]["file"] for c in used})
            scenes[str(index)] = files + sounds
        start = sorted(set(common) | set(scenes[str(MENU)]))
        fetch = []
        for index in order:
            fetch += [f for f in scenes[str(index)] if f not in start and f not in fetch]
        everything = sorted(os.path.relpath(os.path.join(d, f), staging).replace(os.sep, "/")
                            for d, _, fs in os.walk(staging) for f in fs)
        fetch += [f for f in everything if f not in start and f not in fetch]
        sizes = {f: [os.path.getsize(os.path.join(staging, f)), digest(os.path.join(staging, f))] for f in everything}
        plan = {"start": start, "later": fetch, "scenes": scenes, "files": sizes}
        with open(os.path.join(staging, "plan.json"), "w", encoding="utf-8") as fh:
            json.dump(plan, fh, indent=1, sort_keys=True)
            fh.write("\n")
        # The old folder goes only once the new one is whole.
        if os.path.exists(out):
            old = out + ".old"
            shutil.rmtree(old, ignore_errors=True)
            os.replace(out, old)
            os.replace(staging, out)
            shutil.rmtree(old)
        else:
            os.replace(staging, out)
    except BaseException:
        shutil.rmtree(staging, ignore_errors=True)
        raise
    return plan


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: web-content.py CONTENT_DIR ATLAS_DIR OUT_DIR")
    try:
        plan = stage(argv[1], argv[2], argv[3])
    except (StageError, pack_sounds.PackError) as e:
        sys.exit("web-content: %s" % e)
    except subprocess.CalledProcessError as e:
        sys.exit("web-content: %s failed (status %d)" % (e.cmd[0], e.returncode))
    size = lambda names: sum(plan["files"][f][0] for f in names)
    print("web-content: %d files first (%d bytes), %d after the menu (%d bytes)"
          % (len(plan["start"]), size(plan["start"]), len(plan["later"]), size(plan["later"])))


if __name__ == "__main__":
    main(sys.argv)
