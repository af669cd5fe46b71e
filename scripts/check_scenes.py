#!/usr/bin/env python3
"""Checks that every committed scene file is exactly what its script writes.

The level scripts in content/scenes/src/ lay the scenes out, and the game reads some of their
places back from the scene files (where a piece rests, where the tray waits); a scene file
edited by hand drifts from its script and is lost the next time the script runs.
    scripts/check_scenes.py      exit 0: every scene current; 1: one differs or a script fails
"""
import filecmp
import glob
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")


def main():
    problems = []
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, SCENES_OUT=out)
        for script in sorted(glob.glob(os.path.join(SCENES, "src", "scene*.py"))):
            run = subprocess.run([sys.executable, script], cwd=os.path.dirname(script), env=env,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                problems.append("%s: failed: %s" % (os.path.relpath(script, ROOT), run.stderr.strip()))
        written = sorted(os.path.basename(p) for p in glob.glob(os.path.join(out, "*.json")))
        committed = sorted(os.path.basename(p) for p in glob.glob(os.path.join(SCENES, "*.json")))
        for name in sorted(set(written) | set(committed)):
            if name not in written:
                problems.append("content/scenes/%s: no script writes it" % name)
            elif name not in committed:
                problems.append("content/scenes/%s: written by a script but not committed" % name)
            elif not filecmp.cmp(os.path.join(out, name), os.path.join(SCENES, name), shallow=False):
                problems.append("content/scenes/%s: differs from what its script writes (run the script)" % name)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
