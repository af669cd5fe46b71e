#!/usr/bin/env python3
"""Finishes a built page for serving, after every web build:

  - sw.js: the service worker, from web/sw.js.in, with the build's file set (every file of the
    page but the worker itself and the compressed copies) and a version made from their
    SHA-256 digests. It lists the digests of the files outside content/plan.json and of the
    plan itself; the plan's files it checks against the plan. Any changed file changes the
    worker, so browsers fetch the new set.
  - NAME.br and NAME.gz next to each file that compresses (not the PNG or OGG inside the page),
    kept only where they save something; stale copies go.

    scripts/finish-web.py SITE_DIR [SW_TEMPLATE]

Needs brotli (Debian package). Every file is written to a temporary name and renamed, so a
server never hands out half a file.
"""
import base64
import concurrent.futures
import gzip
import hashlib
import json
import os
import subprocess
import sys
import tempfile

WORKER = "sw.js"
PLAN = "content/plan.json"  # web-content.py's list of the content, with each file's size and digest
COPIES = {".br": "br", ".gz": "gzip"}
# Already compressed: another pass saves nothing. Not the sound packs (.pack) nor
# web-content.py's bundles (.packed) that hold them: their Vorbis setup headers, one per rate
# and quality in a pack, share most of their codebooks, and brotli takes a fifth off a pack. A
# bundle of atlas pages alone saves a little too (WORTH).
STORED = {".png", ".jpg", ".jpeg", ".webp", ".ogg", ".mp3", ".woff2", ".zst"}
# A copy is kept when it is at most this share of the file: a bundle of atlas pages and a sound
# pack is mostly zstd and Vorbis, and its copy saves only 2 to 7 %, but on the whole download
# that is 60 kB.
WORTH = 0.99
# Brotli's best setting takes about ten seconds a megabyte and earns ~10 % on the script and
# wasm; on the large content (mostly compressed images) it earns ~1 %, so that gets a fast one.
BEST_UP_TO = 2 << 20


def brotli_quality(size):
    return 11 if size <= BEST_UP_TO else 5


def page_files(site):
    """Relative paths of the page's files, sorted: everything but the worker and the copies."""
    out = []
    for here, dirs, files in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in files:
            rel = os.path.relpath(os.path.join(here, name), site).replace(os.sep, "/")
            if name.startswith(".") or rel == WORKER or os.path.splitext(name)[1] in COPIES:
                continue
            out.append(rel)
    return sorted(out)


def write_atomically(path, data):
    fd, tmp = tempfile.mkstemp(prefix=".finish-", dir=os.path.dirname(path))
    try:
        with os.fdopen(fd, "wb") as fh:
            fh.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def pack(data, encoding):
    if encoding == "gzip":
        return gzip.compress(data, 9, mtime=0)
    return subprocess.run(["brotli", "-c", "-q", str(brotli_quality(len(data)))], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


def unpack(path, encoding):
    """The bytes a copy stands for; None when it does not decode."""
    try:
        if encoding == "gzip":
            with gzip.open(path) as fh:
                return fh.read()
        return subprocess.run(["brotli", "-d", "-c", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              check=True).stdout
    except (OSError, EOFError, subprocess.CalledProcessError):
        return None


def compress(site, rel):
    """Brings one file's copies up to date: a copy that still decodes to the file is kept (and
    dated after it, which the server checks), others are made again or removed."""
    path = os.path.join(site, rel)
    stored = os.path.splitext(rel)[1].lower() in STORED
    with open(path, "rb") as fh:
        data = fh.read()
    for ext, encoding in COPIES.items():
        copy = path + ext
        if not stored and os.path.exists(copy) and unpack(copy, encoding) == data:
            if os.stat(copy).st_mtime_ns < os.stat(path).st_mtime_ns:
                os.utime(copy)
            continue
        packed = None if stored else pack(data, encoding)
        if packed is not None and len(packed) <= WORTH * len(data):
            write_atomically(copy, packed)
        elif os.path.exists(copy):
            os.unlink(copy)


def remove_orphans(site, files):
    """Copies whose file is gone would be served for nothing."""
    keep = set(files)
    for here, _, names in os.walk(site):
        for name in names:
            base, ext = os.path.splitext(name)
            rel = os.path.relpath(os.path.join(here, base), site).replace(os.sep, "/")
            if ext in COPIES and rel not in keep:
                os.unlink(os.path.join(here, name))


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as fh:
        for block in iter(lambda: fh.read(1 << 20), b""):
            h.update(block)
    return "sha256-" + base64.b64encode(h.digest()).decode()


def planned_files(site):
    """The content plan's files with their digests (web-content.py wrote and checked them)."""
    path = os.path.join(site, PLAN)
    try:
        with open(path, encoding="utf-8") as fh:
            files = json.load(fh)["files"]
        return {name: entry[1] for name, entry in files.items()}
    except (OSError, ValueError, KeyError, TypeError, IndexError) as e:
        sys.exit("finish-web: %s: files: not a content plan (%s)" % (path, e))


def write_worker(site, template, files):
    digests = {rel: digest(os.path.join(site, rel)) for rel in files}
    planned = planned_files(site) if PLAN in digests else {}
    for name, want in planned.items():
        if digests.get(name) != want:
            sys.exit("finish-web: %s: files: %s %s" % (os.path.join(site, PLAN), name,
                     "is not in the page" if name not in digests else "is not the file the plan lists"))
    with open(template, encoding="utf-8") as fh:
        text = fh.read()
    # A changed worker is a new build too: its cache must not be the one the old worker serves.
    version = hashlib.sha256(json.dumps([digests, text], sort_keys=True).encode()).hexdigest()[:16]
    marker = "/*BUILD*/null"
    if text.count(marker) != 1:
        sys.exit("finish-web: %s must hold %s exactly once" % (template, marker))
    # The plan's files are checked against the plan's digests: the worker lists the rest and
    # the plan itself, so each digest is downloaded once.
    own = {rel: d for rel, d in digests.items() if rel not in planned}
    build = json.dumps({"version": version, "files": own, "plan": PLAN if planned else None}, indent=1, sort_keys=True)
    path = os.path.join(site, WORKER)
    data = text.replace(marker, build).encode()
    if not os.path.exists(path) or open(path, "rb").read() != data:
        write_atomically(path, data)
    return version


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit("usage: finish-web.py SITE_DIR [SW_TEMPLATE]")
    site = os.path.abspath(argv[1])
    template = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(__file__), "..", "web", "sw.js.in")
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit("finish-web: %s holds no index.html" % site)
    files = page_files(site)
    version = write_worker(site, template, files)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for done in [pool.submit(compress, site, rel) for rel in files + [WORKER]]:
            done.result()  # re-raises a failed compression
    remove_orphans(site, files + [WORKER])
    print("finish-web: build %s, %d files in the offline set" % (version, len(files)))


if __name__ == "__main__":
    main(sys.argv)
