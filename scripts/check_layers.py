#!/usr/bin/env python3
"""Checks that the folders of src/ include each other only downward.

Each folder has a rank; a file may include headers of its own folder and of folders with a
lower rank, nothing else. A new folder must be given a rank here before it is used.
    scripts/check_layers.py [SRC_DIR]     exit 0: clean; 1: an upward or sideways include
"""
import re
import sys

from source_files import source_root, sources

RANKS = {
    # the grown-ups' texts and the choice of language: plain data under everything
    "texts": 0,
    # the engine layer, bottom to top
    "platform/base": 0,       # math, log, random, settings, eases: nothing of ours
    "platform/audio": 1,      # sound playback and decoding
    "platform/render": 1,     # draw lists, images, fonts, the GL renderer, the asset store
    "platform/services": 2,   # what the ads SDK, the rating prompt and the device promise
    "platform/core": 3,       # objects, behaviours, the world and its frame, tweens, scene files
    "platform/ui": 3.5,       # screen panels: the game's own screens and the stand-ins draw with them
    "platform/simulated": 4,  # this machine's ads SDK and rating prompt
    "platform/headless": 5,   # the shells
    "platform/desktop": 5,
    "platform/web": 5,
    # the game, bottom to top
    "state": 6,
    "effects": 6,
    "feedback": 6,            # celebration, level end, cues and clicks: for levels, menus and finale
    "ads": 7,
    "levels": 8,
    "frontend": 9,
    "finale": 9,
    "depot": 9,
    "game": 10,
    "app": 11,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "platform" else parts[0]


def main():
    problems = []
    for rel, text in sources(source_root()):
        here = folder_of(rel)
        if here not in RANKS:
            problems.append(f"{rel}: folder '{here}' has no rank in scripts/check_layers.py")
            continue
        for inc in INCLUDE.findall(text):
            there = folder_of(inc)
            if there == here:
                continue
            if there not in RANKS:
                problems.append(f"{rel}: includes \"{inc}\" from outside the ranked folders")
            elif RANKS[there] >= RANKS[here]:
                problems.append(f"{rel}: includes \"{inc}\" ({there} is not below {here})")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
