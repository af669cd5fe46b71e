#!/usr/bin/env python3
"""The browser download, file by file, as scripts/serve-web.py sends it: raw, gzip and brotli
(a file's .gz / .br copy where the build kept one, the file itself where it did not), split into
what the page fetches before the game's first frame (the logo) and what follows in the background.

    python3 bench/web_sizes.py [SITE_DIR]      (default build/web; bench/run.sh --web uses it)

Before the first frame: the page, its script and wasm, the manifest the browser asks
for with the page, and content/plan.json's "start" files. After it: the plan's "later" files, the
icons and the service worker.
"""
import json
import os
import sys

FIRST = ["index.html", "toytrain.js", "toytrain.wasm", "manifest.webmanifest", "content/plan.json"]


def served(site, name):
    """(raw, gzip, brotli) bytes on the wire for one file."""
    path = os.path.join(site, name)
    raw = os.path.getsize(path)
    copy = lambda ext: os.path.getsize(path + ext) if os.path.exists(path + ext) else raw
    return raw, copy(".gz"), copy(".br")


def site_files(site):
    out = []
    for here, dirs, files in os.walk(site):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            if not f.startswith(".") and not f.endswith((".gz", ".br")):
                out.append(os.path.relpath(os.path.join(here, f), site).replace(os.sep, "/"))
    return sorted(out)


def rows(site):
    """(what, ours, peer, ratio, target) rows, bench/run.sh's table."""
    with open(os.path.join(site, "content", "plan.json"), encoding="utf-8") as fh:
        plan = json.load(fh)
    first = FIRST + plan["start"]
    every = site_files(site)
    missing = [f for f in first if f not in every]
    if missing:
        raise SystemExit("web_sizes: %s lacks %s" % (site, ", ".join(missing)))
    later = [f for f in every if f not in first]
    out = []
    totals = {}
    for group, names in (("first load", first), ("later", later)):
        sums = [0, 0, 0]
        for name in names:
            raw, gz, br = served(site, name)
            sums = [sums[0] + raw, sums[1] + gz, sums[2] + br]
            out.append(("web %s: %s: raw / gzip / brotli" % (group, name), "%d" % raw, "%d / %d" % (gz, br), "", ""))
        totals[group] = sums
    f, l = totals["first load"], totals["later"]
    out.append(("web bytes before the first frame (the logo), brotli (gzip) / 1.2 MB (1.5 MB)",
                "%.3f MB (%.3f MB)" % (f[2] / 1e6, f[1] / 1e6), "1.2 MB (1.5 MB)",
                "%.2f (%.2f)" % (f[2] / 1.2e6, f[1] / 1.5e6), "<= 1"))
    out.append(("web in the background after it, brotli (gzip; raw)", "%.3f MB (%.3f MB; %.3f MB)"
                % (l[2] / 1e6, l[1] / 1e6, l[0] / 1e6), "", "", ""))
    whole = [a + b for a, b in zip(f, l)]
    out.append(("web whole game (%d files), brotli / 2.5 MB" % len(every), "%.3f MB (raw %.3f MB)"
                % (whole[2] / 1e6, whole[0] / 1e6), "2.5 MB", "%.2f" % (whole[2] / 2.5e6), "<= 1"))
    return out


def main(argv):
    site = argv[1] if len(argv) > 1 else "build/web"
    print("| what | ours | peer or budget | ratio | target |")
    print("|---|---|---|---|---|")
    for r in rows(site):
        print("| %s | %s | %s | %s | %s |" % r)


if __name__ == "__main__":
    main(sys.argv)
