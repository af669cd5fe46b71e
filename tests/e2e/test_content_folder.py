#!/usr/bin/env python3
"""The game started on a content folder that is not one: one error line naming the folder and
what is wrong with it, and status 1 (not a run that ends "not built yet" with status 0).
    test_content_folder.py TOYTRAIN_BINARY CONTENT_DIR"""
import os
import subprocess
import sys
import tempfile
import unittest

BINARY, CONTENT = sys.argv[1], sys.argv[2]


def run(content):
    env = dict(os.environ, TOYTRAIN_CONTENT=content, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    return subprocess.run([BINARY, "--headless", "--scene", "4", "--seconds", "0.2"], env=env,
                          capture_output=True, text=True, timeout=60)


class ContentFolder(unittest.TestCase):
    def test_a_folder_that_is_not_the_content_ends_the_run_with_one_line_and_status_1(self):
        with tempfile.TemporaryDirectory() as tmp:
            a_file = os.path.join(tmp, "a_file")
            open(a_file, "w").close()
            empty = os.path.join(tmp, "empty")
            os.mkdir(empty)
            dangling = os.path.join(tmp, "dangling")
            os.symlink(os.path.join(tmp, "gone"), dangling)
            cases = [
                (os.path.join(tmp, "missing"), "not found"),
                (a_file, "not a folder"),
                (empty, "holds no scenes folder"),
                (dangling, "not found"),
            ]
            for folder, says in cases:
                with self.subTest(folder=folder):
                    r = run(folder)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    errors = [l for l in r.stderr.splitlines() if l.startswith("error:")]
                    self.assertEqual(errors, ["error: content folder %s: %s (set TOYTRAIN_CONTENT to the game's content)"
                                              % (folder, says)], r.stderr)
                    self.assertNotIn("not built yet", r.stderr)

    def test_the_real_content_folder_plays(self):
        r = run(CONTENT)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("error:", r.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
