"""The game's C++ sources, for the checks that read them (check_layers.py, check_sizes.py)."""
import os
import sys


def source_root():
    """The folder named on the command line, else the repository's src/."""
    return sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")


def sources(src):
    """Each .h and .cpp file below src, in a stable order: (its path relative to src, its text)."""
    for dirpath, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as f:
                yield os.path.relpath(path, src), f.read()
