#!/usr/bin/env python3
"""Stages the content the browser build serves, and the plan of what it fetches when.

    scripts/web-content.py CONTENT_DIR ATLAS_DIR SITE_DIR [--packs PACKS_DIR]

Writes SITE_DIR/content (the game reads it at /content) and, with the atlas packer's pages,
SITE_DIR/packs (read at /packs), each replaced whole:
  - scenes/*.json as they are;
  - fonts/: the game's glyph page (content/tools/bake_font.sh bakes it) and the font's licence;
  - sounds/: the clips packed with content/tools/pack_sounds.py, one pack per scene that first
    plays them, so a Vorbis header is stored once per pack and not once per clip; each clip
    encoded again where sox's figures show it is still the same sound (SOUND_SMALLER);
  - atlases/: the atlas descriptions (and images, without pages) of the atlases the scenes use,
    from ATLAS_DIR; packs/: index.json and every page that some scene shows, from PACKS_DIR;
  - plan.json: per scene, every file that scene reads ("scenes"); the bundles the page fetches
    them in ("bundles": each its files, one after the other, with their sizes), those before
    the game starts (what the logo's first frame draws: "start"), those after it in the order
    the page fetches them ("later") and of these the ones it fetches first and alone (the rest
    of the logo: "next"); and each bundle's size and SHA-256 ("files"). The files
    themselves reach the page only inside their bundles, in content/bundles/.

The scene -> files table comes from the scene files themselves: the atlases their sprites and
behaviour fields name, the clips their audio sources name; with pages, PACKS_DIR/index.json's
"scenes" ({"4": ["delivery.0.page", ...]}) gives each scene's pages. What the code picks by
itself (the atlases and clips below) goes with every scene (the level cues with every level).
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

# The glyphs the game draws its text with, baked from the font: the font itself stays behind.
FONT = "fonts/DejaVuSans-Bold.glyphs"
MENU = 0
# Chosen in code, not named by any scene file: the adverts' and panels' frames and the engine
# fix level's colour table (atlas "common"), the clicks of every button and the "not now" of a
# dead tap (src/feedback/feedback.cpp) and, in the levels and the depot, the feedback cues and
# the depot's toot.
CODE_ATLASES = ["common"]
CODE_CLIPS = ["btn1", "btn2", "btn3", "btn4", "btn5", "btn6", "not_now"]
LEVEL_CLIPS = ["pop", "try_again", "whoosh", "train", "letsplay", "toot"]
# The words the voice names things with ("say_red", "say_wheel", "say_a_red_train"), chosen in
# code (src/feedback/speech.h): the pickers say a colour, the levels a colour and a part, the
# finale what was built.
SAY_COLOURS = ["say_red", "say_yellow", "say_green", "say_black"]
PICKERS, LEVELS, FINALE = (2, 3), (4, 5, 6, 7, 8), 9
# The order a child meets the scenes (src/state/scene_list.h): the page fetches in this order
# after the menu; scenes not listed (the developer scene) come last.
PLAY_ORDER = [0, 1, 2, 4, 7, 8, 3, 5, 6, 9, 10]
# The download's sounds, encoded again at the first (Hz, oggenc quality) of their list that sox's
# figures show is still the same sound (pack_sounds.CLEAN: loudness, peak, length, each band of
# the spectrum up to 7 kHz, nothing lost above the new rate), else packed as they are. The cheers,
# clicks and music are mixed under 7 kHz: 16,000 Hz at quality 2 holds them in about two thirds
# of 22,050 Hz quality 3's bytes. Speech is the voice's, one word or a short phrase: it keeps its
# band at quality 1 too.
SOUND_SMALLER = [(16000, 2), (16000, 3), (22050, 3)]
SPEECH_SMALLER = [(16000, 1), (16000, 2), (16000, 3), (22050, 3)]
SPEECH = re.compile(r"^(say_.+|voice[0-9]+|letsplay)$")  # the clips content/build_sounds.sh's say() makes


def smaller_ladder(clip):
    return SPEECH_SMALLER if SPEECH.match(clip) else SOUND_SMALLER


ATLAS_NAME = re.compile(r"^[A-Za-z0-9_]+$")
# The page fetches the content in bundles (bundle_groups); what these end with is compressed
# already (the sound packs but for their shared Vorbis headers, which the server's brotli copy of
# a ".packed" bundle takes out: scripts/finish-web.py keeps one where it pays).
PACKED = (".page", ".pack", ".png")
BUNDLES = "content/bundles/"


def spoken_clips(index, clips):
    """The voice's naming words a scene may say."""
    built = sorted(c for c in clips if c.startswith(("say_a_", "say_and_a_")))
    parts = sorted(c for c in clips if c.startswith("say_") and c not in built and c not in SAY_COLOURS)
    if index in PICKERS:
        return SAY_COLOURS
    if index in LEVELS:
        return SAY_COLOURS + parts
    return built if index == FINALE else []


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


def digest(path):
    with open(path, "rb") as fh:
        return "sha256-" + base64.b64encode(hashlib.sha256(fh.read()).digest()).decode()


def relative_files(root, under):
    top = os.path.join(root, under)
    return sorted(os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                  for d, _, fs in os.walk(top) for f in fs)


def early_pages(menu_scene, index, key):
    """The pages holding the frames scene 0 lists under `key` ("frames_first": what the logo's
    first frame draws; "frames_next": the rest of the logo, which the packer puts on pages of
    their own too)."""
    pages = set()
    for name in menu_scene.get(key, []):
        atlas, frame = name.split("/", 1)
        packed = index.get("atlases", {}).get(atlas, {})
        if frame in packed.get("frames", {}):
            pages.add("packs/" + packed["pages"][packed["frames"][frame][0]]["file"])
    return pages


def first_files(menu_files, menu_scene, index):
    """What of scene 0's files the game starts with: the pages that hold what the logo's first
    frame draws, the atlas descriptions and the pack index. The rest comes while the logo plays:
    the hat's trick first (it waits for its pages if it must, src/frontend/logo.cpp), then the
    menu's pages, the sounds and the glyph page (the menu slides in over the logo once they are
    here, and its music starts then). Without packed pages (index None): all of them."""
    if index is None:
        return menu_files
    pages = early_pages(menu_scene, index, "frames_first")
    return [f for f in menu_files if f.endswith(".json") or f in pages]


def bundle(staging, name, members):
    """Writes the members one after the other into `name` (a path in staging) and removes
    them; [[member, size], ...] in that order."""
    path = os.path.join(staging, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    listed = []
    with open(path, "wb") as out:
        for m in members:
            with open(os.path.join(staging, m), "rb") as fh:
                data = fh.read()
            out.write(data)
            listed.append([m, len(data)])
    for m in members:
        os.unlink(os.path.join(staging, m))
    return listed


def bundle_groups(staging, groups):
    """The files of each group in bundles: one request for many small files, so round trips
    do not dominate the download. What compresses (JSON, the glyph page) and what does not
    (pages, sound packs, PNGs) go apart, so the server's brotli copy of the one is worth it.
    The start's two bundles first; after them the logo's next pages ("next"), every group's
    text in one, then each group's art in the order given.
    (start units, later units, {bundle: [[member, size], ...]})."""
    bundles, start, later_text, later = {}, [], [], []
    for name, members in groups:
        text = [m for m in members if not m.endswith(PACKED)]
        art = [m for m in members if m.endswith(PACKED)]
        if name == "start":
            for kind, part in (("text", text), ("packed", art)):
                if part:
                    start.append(BUNDLES + "start." + kind)
                    bundles[start[-1]] = bundle(staging, start[-1], part)
        else:
            later_text += text
            if art:
                later.append(BUNDLES + name + ".packed")
                bundles[later[-1]] = bundle(staging, later[-1], art)
    if later_text:
        at = 1 if later and later[0] == BUNDLES + "next.packed" else 0
        later.insert(at, BUNDLES + "later.text")
        bundles[later[at]] = bundle(staging, later[at], later_text)
    return start, later, bundles


def replace_folder(new, old):
    """Puts folder `new` where `old` is; the old one goes only once the new one is in place."""
    if os.path.exists(old):
        gone = old + ".old"
        shutil.rmtree(gone, ignore_errors=True)
        os.replace(old, gone)
        os.replace(new, old)
        shutil.rmtree(gone)
    else:
        os.replace(new, old)


def stage(content, atlas_dir, site, packs_dir=None):
    scene_files = {int(n[:-5]): n for n in os.listdir(os.path.join(content, "scenes"))
                   if n.endswith(".json") and n[:-5].isdigit()}
    if MENU not in scene_files:
        raise StageError("%s/scenes: no %d.json" % (content, MENU))
    order = [i for i in PLAY_ORDER if i in scene_files] + sorted(set(scene_files) - set(PLAY_ORDER))
    clips = pack_sounds.read_manifest(os.path.join(content, "sounds"))
    atlases = atlas_files(atlas_dir)
    pages = pack_index = None  # the atlas packer's index and its pages per scene, when it ran
    if packs_dir:
        pack_index = read_json(os.path.join(packs_dir, "index.json"))
        pages = pack_index.get("scenes") if isinstance(pack_index, dict) else None
        if not isinstance(pages, dict) or not all(isinstance(v, list) for v in pages.values()):
            raise StageError('%s/index.json: "scenes" must map each scene to its page files' % packs_dir)

    # Per scene: its atlas files (site paths) and clips; what code picks goes with every scene.
    needs = {}
    for index in order:
        used_atlases, used_clips = scene_uses(read_json(os.path.join(content, "scenes", scene_files[index])),
                                              atlases, clips)
        used_atlases = sorted(a for a in used_atlases | set(CODE_ATLASES) if a in atlases)
        if pages is None:
            files = ["content/atlases/" + f for a in used_atlases for f in atlases[a]]
        else:
            files = ["content/atlases/" + atlases[a][0] for a in used_atlases] + ["packs/index.json"] + \
                ["packs/" + f for f in pages.get(str(index), [])]
        code_clips = CODE_CLIPS + (LEVEL_CLIPS if index != MENU else []) + spoken_clips(index, clips)
        needs[index] = (files, sorted(used_clips | {c for c in code_clips if c in clips}))

    # Each clip goes into the pack of the first scene (in fetch order) that plays it.
    sound_packs, placed = [], set()
    for index in order:
        new = [c for c in needs[index][1] if c not in placed]
        if new:
            sound_packs.append(("scene%d" % index, new))
            placed.update(new)
    unplayed = sorted(set(clips) - placed)
    if unplayed:  # in no scene's table: still shipped, with the last pack
        sound_packs[-1] = (sound_packs[-1][0], sound_packs[-1][1] + unplayed)

    os.makedirs(site, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".web-content-", dir=site)
    try:
        os.chmod(staging, 0o755)
        stage_content = os.path.join(staging, "content")
        shutil.copytree(os.path.join(content, "scenes"), os.path.join(stage_content, "scenes"),
                        ignore=lambda d, names: [n for n in names if not n.endswith(".json")])
        os.makedirs(os.path.join(stage_content, "fonts"))
        shutil.copy(os.path.join(content, FONT), os.path.join(stage_content, FONT))
        shutil.copy(os.path.join(content, "fonts", "LICENSE-DejaVu.txt"), os.path.join(stage_content, "fonts"))
        manifest, _ = pack_sounds.pack_smaller(os.path.join(content, "sounds"), os.path.join(stage_content, "sounds"),
                                               sound_packs, smaller_ladder)
        for rel in sorted({f for files, _ in needs.values() for f in files}):
            top, name = rel.split("/", 1)
            src = os.path.join(atlas_dir, name[len("atlases/"):]) if top == "content" else os.path.join(packs_dir, name)
            if not os.path.isfile(src):
                raise StageError("%s: listed for a scene but not there" % src)
            os.makedirs(os.path.dirname(os.path.join(staging, rel)), exist_ok=True)
            shutil.copy(src, os.path.join(staging, rel))

        # Scene files and sound manifest are small and every scene reads them: first. The glyph
        # page too, unless the logo comes first: it draws no text, so every scene waits for it.
        menu_scene = read_json(os.path.join(content, "scenes", scene_files[MENU]))
        font = "content/" + FONT
        logo_first = pages is not None and "frames_first" in menu_scene
        common = [f for f in relative_files(staging, "content") if not f.endswith(".pack")
                  and not f.startswith("content/atlases/") and not (logo_first and f == font)]
        scenes = {}
        for index in order:
            files, used = needs[index]
            scenes[str(index)] = files + sorted({"content/sounds/" + manifest[c]["file"] for c in used}) + \
                ([font] if logo_first else [])
        start = sorted(set(common) | set(first_files(scenes[str(MENU)], menu_scene, pack_index if logo_first else None)))
        everything = relative_files(staging, "content") + (relative_files(staging, "packs") if pages is not None else [])
        groups = [("start", start)]  # (name, files) in the order the page fetches them
        if logo_first:
            groups.append(("next", sorted(early_pages(menu_scene, pack_index, "frames_next") - set(start))))
        for index in order:
            taken = {f for _, fs in groups for f in fs}
            groups.append(("scene%d" % index, [f for f in scenes[str(index)] if f not in taken]))
        taken = {f for _, fs in groups for f in fs}
        groups.append(("rest", [f for f in everything if f not in taken]))
        start, later, bundles = bundle_groups(staging, groups)
        for d, _, _ in sorted(os.walk(staging), reverse=True):  # the folders the bundles emptied
            if d != staging and not os.listdir(d):
                os.rmdir(d)
        files = {f: [os.path.getsize(os.path.join(staging, f)), digest(os.path.join(staging, f))] for f in start + later}
        # "next": of the later bundles, those the page fetches first and alone (the logo's next).
        plan = {"start": start, "next": [b for b in later if b == BUNDLES + "next.packed"], "later": later,
                "bundles": bundles, "scenes": scenes, "files": files}
        with open(os.path.join(stage_content, "plan.json"), "w", encoding="utf-8") as fh:
            json.dump(plan, fh, indent=1, sort_keys=True)
            fh.write("\n")
        for top in ("content", "packs"):
            if os.path.isdir(os.path.join(staging, top)):
                os.chmod(os.path.join(staging, top), 0o755)
                replace_folder(os.path.join(staging, top), os.path.join(site, top))
            elif os.path.isdir(os.path.join(site, top)):
                shutil.rmtree(os.path.join(site, top))
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    return plan


def main(argv):
    args = argv[1:]
    packs = None
    if len(args) == 5 and args[3] == "--packs":
        packs = args[4]
        args = args[:3]
    if len(args) != 3:
        print("usage: web-content.py CONTENT_DIR ATLAS_DIR SITE_DIR [--packs PACKS_DIR]", file=sys.stderr)
        sys.exit(2)
    try:
        plan = stage(args[0], args[1], args[2], packs)
    except (StageError, pack_sounds.PackError) as e:
        sys.exit("web-content: %s" % e)
    except subprocess.CalledProcessError as e:
        sys.exit("web-content: %s failed (status %d)" % (e.cmd[0], e.returncode))
    size = lambda names: sum(plan["files"][f][0] for f in names)
    print("web-content: %d files first (%d bytes), %d after the menu (%d bytes)"
          % (len(plan["start"]), size(plan["start"]), len(plan["later"]), size(plan["later"])))


if __name__ == "__main__":
    main(sys.argv)
