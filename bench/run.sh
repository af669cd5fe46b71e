#!/usr/bin/env bash
# The performance table: every row a ratio measured side by side in the same run, repeated,
# with the median ratio. Release build, offscreen driver (llvmpipe), this machine.
#
#   bench/run.sh                 the whole table (the 600 s headless run takes a few minutes)
#   bench/run.sh --quick         shorter runs: 120 s instead of 600 s, fewer repeats
#   bench/run.sh --web           also build the browser version, size its download, time its
#                                first seconds on emulated phone links (bench/web_start.mjs) and
#                                count the frames that allocate in its autoplay (bench/web_allocs.mjs)
#
# REPEATS=N sets the repeats of the timed rows (default 5, --quick 3). Needs valgrind
# (instruction counts), gzip and brotli (download sizes); the build needs tweeny and Google
# Benchmark (scripts/ensure-packages.sh installs them all).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
web=0
for a in "$@"; do
    case "$a" in
        --quick) quick=1 ;;
        --web) web=1 ;;
        *) echo "usage: bench/run.sh [--quick] [--web]" >&2; exit 2 ;;
    esac
done
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
if [ "$web" = 1 ]; then ensure_packages "${WEB_PACKAGES[@]}"; ensure_node; fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target toytrain bench_tween bench_scenes bench_allocs bare_gl >/dev/null
if [ "$web" = 1 ]; then
    scripts/build-web.sh >/dev/null
    # The browser tests' Playwright drives Chromium for bench/web_start.mjs and bench/web_allocs.mjs.
    [ -d tests/e2e/node_modules/playwright-core ] || (cd tests/e2e && npm ci --engine-strict --no-audit --no-fund >/dev/null)
fi
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
QUICK=$quick WEB=$web exec python3 - <<'EOF'
import glob, gzip, json, os, re, statistics, subprocess, sys, time

quick = os.environ["QUICK"] == "1"
web = os.environ["WEB"] == "1"
repeats = int(os.environ.get("REPEATS", "3" if quick else "5"))
B = "build/release"
rows = []  # (what, ours, peer, ratio, target)
stand_ins = set()  # what a benchmark said stands in for a shipped service

def row(what, ours, peer, ratio, target=""):
    rows.append((what, ours, peer, ratio, target))
    print("  %s: %s / %s = %s" % (what, ours, peer, ratio), file=sys.stderr)

def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=True, **kw)

def median_ratio(pairs):
    return statistics.median(a / b for a, b in pairs)

# --- tween step: 10,000 tweens of the table's "two floats (x, y), sine, ping-pong" row (the
# same peers), instructions (callgrind, setup subtracted) and time ---
def instructions(peer, frames):
    out = run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
               B + "/bench/bench_tween", "--count", peer, str(frames)]).stderr
    return int(re.search(r"Collected : (\d+)", out).group(1))

per = {}
for peer in ("eng", "tweeny", "floor"):
    per[peer] = (instructions(peer, 60) - instructions(peer, 10)) / (50 * 10000)
row("tween step (x-y, sine, ping-pong), instructions per tween: tweeny / ours", "%.0f" % per["tweeny"], "%.0f" % per["eng"],
    "%.2fx fewer" % (per["tweeny"] / per["eng"]), ">= 3x fewer")
row("tween step (x-y, sine, ping-pong), instructions per tween: ours / hand-written floor", "%.0f" % per["eng"], "%.0f" % per["floor"],
    "%.2f" % (per["eng"] / per["floor"]), "<= 1.2")
times = {"eng": [], "tweeny": [], "floor": []}
for _ in range(repeats):
    out = json.loads(run([B + "/bench/bench_tween", "--benchmark_format=json", "--benchmark_min_time=0.2"]).stdout)
    for b in out["benchmarks"]:
        times[b["name"].replace("BM_tweens_", "")].append(b["real_time"])
    allocs = max(b["allocs_per_frame"] for b in out["benchmarks"] if b["name"] == "BM_tweens_eng")
pairs_t = list(zip(times["tweeny"], times["eng"]))
pairs_f = list(zip(times["eng"], times["floor"]))
row("tween step (x-y, sine, ping-pong), time for 10,000: tweeny / ours", "%.0f us" % statistics.median(times["tweeny"]),
    "%.0f us" % statistics.median(times["eng"]), "%.2fx faster" % median_ratio(pairs_t))
row("tween step (x-y, sine, ping-pong), time for 10,000: ours / hand-written floor", "%.0f us" % statistics.median(times["eng"]),
    "%.0f us" % statistics.median(times["floor"]), "%.2f" % median_ratio(pairs_f))
row("tween step, heap allocations per frame", "%g" % allocs, "0", "", "0")

# --- the tween table: every value, ease and loop against tweeny and a hand-written floor ---
table = run([B + "/bench/bench_tween", "--table"]).stdout
cases = [l for l in table.splitlines() if l.startswith("| ") and not l.startswith("| case")]
cells = [[c.strip() for c in l.strip("|").split("|")] for l in cases]
held = [c for c in cells if "missed" not in c[5]]
worst_tweeny = min(cells, key=lambda c: float(c[4]))
worst_floor = max(cells, key=lambda c: float(c[5].split()[0]))
missed = [c[0] for c in cells if "missed" in c[5]]
row("tween table: every row meets both targets (>= 3x fewer than tweeny, <= 1.2x the floor)",
    "yes" if not missed else "no: %d of %d missed (%s)" % (len(missed), len(cells), "; ".join(missed)), "", "", "yes")
row("tween table: cases meeting both targets / cases", str(len(held)), str(len(cells)), "", "all")
row("tween table, fewest: tweeny / ours (%s)" % worst_tweeny[0], worst_tweeny[2], worst_tweeny[1],
    "%sx fewer" % worst_tweeny[4], ">= 3x fewer")
row("tween table, most: ours / floor (%s)" % worst_floor[0], worst_floor[1], worst_floor[3],
    worst_floor[5].split()[0], "<= 1.2")
print(table, file=sys.stderr)

# --- start-up to the first frame of scene 8 against a bare SDL + GLES2 program ---
def wall(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t
# The menu's first frame is what a player waits for; --scene 8 passes through the menu's frame.
pairs, menu_pairs = [], []
for _ in range(repeats * 2):
    game = wall([B + "/toytrain", "--headless", "--scene", "8", "--seconds", "0.02"])
    bare = wall([B + "/bench/bare_gl"])
    menu = wall([B + "/toytrain", "--headless", "--seconds", "0.02"])
    pairs.append((game, bare))
    menu_pairs.append((menu, bare))
for what, p, target in (("scene 8's first frame", pairs, "<= 2"), ("the menu's first frame", menu_pairs, "")):
    row("start-up to %s: toytrain / bare SDL+GLES2" % what, "%.0f ms" % (1000 * statistics.median(a for a, _ in p)),
        "%.0f ms" % (1000 * statistics.median(b for _, b in p)), "%.2f" % median_ratio(p), target)

# --- per scene: load frame, texture memory, busiest frame against a hand-written batch ---
scenes = sorted(int(os.path.basename(f)[:-5]) for f in glob.glob("content/scenes/*.json"))
for s in scenes:
    runs = []
    for _ in range(repeats):
        # The finale plays whole (18 s): its scenery pages come and go as the camera travels.
        seconds = "18" if s == 9 else "4" if quick else "8"
        p = run([B + "/bench/bench_scenes", str(s), seconds, "15"])
        stand_ins.update(l for l in p.stderr.splitlines() if l.startswith("stand-in:"))
        out = p.stdout
        runs.append(dict(kv.split("=") for kv in out.split()))
    med = lambda k: statistics.median(float(r[k]) for r in runs)
    row("scene %d load frame (ms, of it the game's update) / 33 ms" % s,
        "%.1f ms (%.1f)" % (med("load_ms"), med("load_update_ms")), "33 ms", "%.2f" % (med("load_ms") / 33), "<= 1")
    row("scene %d texture memory after the load (the most at any frame) / 24 MiB" % s,
        "%.1f MiB (%.1f)" % (med("texture_mib"), med("texture_peak_mib")), "24 MiB",
        "%.2f" % (max(med("texture_mib"), med("texture_peak_mib")) / 24), "<= 1")
    row("scene %d busiest frame (%d quads): update + render / 16.7 ms" % (s, med("quads")),
        "%.2f + %.2f ms" % (med("update_ms"), med("render_ms")), "16.7 ms",
        "%.2f" % ((med("update_ms") + med("render_ms")) / 16.7))
    row("scene %d busiest frame: render / hand-written batch" % s, "%.2f ms" % med("render_ms"),
        "%.2f ms" % med("batch_ms"), "%.2f" % med("batch_ratio"), "<= 1.05")

# --- a still scene against play: CPU time and frames, desktop window and browser ---
# Every scene a child waits in (the pickers, the menu at rest, each level waiting for a drag,
# the developer panel) against play (an autoplay of the delivery level), in pairs: each repeat
# runs play and then each scene, and a row gives the median of the repeats' ratios. CPU time is
# the whole process's (its GL driver's threads included; in the browser every process of the
# browser's session), read from /proc over `measured` seconds once `warm` have gone by, so
# start-up and the first load drop out. The desktop window's X server is Xvfb (no vsync: the
# clock paces the frames). The offscreen driver's frames are never read back, and llvmpipe
# skips drawing a picture nobody reads, so its CPU time says nothing; its rows give the frame
# rate an unpaced driver runs at.
import random, signal, tempfile, shutil

def proc_cpu(pids):
    total = 0
    for pid in pids:
        try:
            fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass  # gone in between
    return total / os.sysconf("SC_CLK_TCK")

def session_pids(sid):
    pids = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                if os.getsid(int(name)) == sid: pids.append(int(name))
            except OSError:
                pass
    return pids

warm, measured = (4, 4) if quick else (5, 6)

def sample(start, pids_of):
    """Starts a run with start(), then CPU s per s over `measured` seconds after `warm`."""
    p = start()
    time.sleep(warm)
    c0, t0 = proc_cpu(pids_of(p)), time.perf_counter()
    time.sleep(measured)
    c1, t1 = proc_cpu(pids_of(p)), time.perf_counter()
    return p, (c1 - c0) / (t1 - t0)

xdg_home = tempfile.mkdtemp(prefix="bench_still.")  # the settings of these runs: the privacy note read
os.makedirs(os.path.join(xdg_home, "toytrain"))
with open(os.path.join(xdg_home, "toytrain", "settings.txt"), "w") as f:
    f.write("# toytrain settings v1\nConsentSet=1\nPrivacyPanelShownOnce=1\n")

def window_sample(args, display):
    env = dict(os.environ, TOYTRAIN_FRAME_STATS="1", XDG_DATA_HOME=xdg_home)
    if display:
        env.pop("SDL_VIDEODRIVER")
        env["DISPLAY"] = display
    cmd = [B + "/toytrain", "--size", "1280x720", "--seconds", str(warm + measured + 1)] + args
    start = lambda: subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    p, cpu = sample(start, lambda p: [p.pid])
    err = p.stderr.read()
    p.wait()
    m = re.search(r"(\d+) frames run, (\d+) presented, in ([\d.]+) s", err)
    return cpu, int(m.group(1)) / float(m.group(3)), int(m.group(2)) / float(m.group(3))

def start_xvfb():
    for _ in range(20):
        display = ":%d" % random.randint(300, 900)
        x = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if x.poll() is not None: break
            if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return x, display
            time.sleep(0.1)
        x.kill(); x.wait()
    raise RuntimeError("Xvfb did not start")

play = ("play (the delivery level, autoplay)", "--scene 4 --colour red --autoplay --seed 3")
stills = (("the train or wagon choice (scene 1)", "--scene 1"),
          ("the train colour picker (scene 2)", "--scene 2 --colour red"),
          ("the wagon colour picker (scene 3)", "--scene 3 --colour red"),
          ("the menu at rest (scene 0, after the logo)", ""),
          ("the parts level waiting (scene 5)", "--scene 5 --colour red"),
          ("the bogie level waiting (scene 6)", "--scene 6 --colour red"),
          ("the train fix level waiting (scene 7)", "--scene 7 --colour red"),
          ("the engine fix level waiting (scene 8)", "--scene 8 --colour red"),
          ("the developer panel (scene 20)", "--scene 20"))
pairs_n = max(2, repeats // 2)

def still_rows(where, measure):
    runs = {what: [] for what, _ in (play,) + stills}
    for _ in range(pairs_n):
        for what, args in (play,) + stills:
            runs[what].append(measure(args))
    play_cpu = [r[0] for r in runs[play[0]]]
    for what, _ in (play,) + stills:
        cpus = [r[0] for r in runs[what]]
        ours = "%.3f" % statistics.median(cpus)
        label = "%s, %s: CPU s per s" % (where, what) + ("" if what == play[0] else " / play's")
        if len(runs[what][0]) > 2:  # the window's own count of the frames it presented
            ours += " (%.0f)" % statistics.median(r[2] for r in runs[what])
            label += " (frames presented a second)"
        if what == play[0]:
            row(label, ours, "", "")
        else:
            row(label, ours, "%.3f" % statistics.median(play_cpu),
                "%.2f" % statistics.median(c / p for c, p in zip(cpus, play_cpu)), "<= 0.1")

if subprocess.run(["sh", "-c", "command -v Xvfb && command -v xdpyinfo"], stdout=subprocess.DEVNULL).returncode == 0:
    xvfb, display = start_xvfb()
    try:
        still_rows("Xvfb window", lambda args: window_sample(args.split(), display))
    finally:
        xvfb.terminate(); xvfb.wait()
else:
    print("  (no Xvfb: the desktop window rows are left out)", file=sys.stderr)
for what, args in (play, stills[1]):
    rates = [window_sample(args.split(), None)[1:] for _ in range(pairs_n)]
    row("offscreen window (unpaced driver), %s: frames a second (presented)" % what,
        "%.0f (%.0f)" % (statistics.median(r[0] for r in rates), statistics.median(r[1] for r in rates)), "60 Hz",
        "%.2f" % (statistics.median(r[0] for r in rates) / 60), "<= 65 a second")
shutil.rmtree(xdg_home, ignore_errors=True)

# The browser: headless Chromium (WebGL on SwiftShader) on the built page, served on loopback.
def browser_sample(query, profile):
    port = random.randint(20000, 40000)
    server = subprocess.Popen(["python3", "scripts/serve-web.py", "build/web", str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    cmd = ["chromium", "--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync", "--window-size=1280,720",
           "--user-data-dir=" + profile, "http://127.0.0.1:%d/?%s" % (port, query)]
    if os.getuid() == 0: cmd.insert(1, "--no-sandbox")
    start = lambda: subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        p, cpu = sample(start, lambda p: session_pids(p.pid))
        # Asked to close, the browser writes the page's stored settings (the menu's run needs them).
        p.terminate()  # the browser's own process: it then closes its page and helpers in order
        try:
            p.wait(timeout=15)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
    finally:
        server.terminate(); server.wait()
    return (cpu,)

def browser_measure(args):
    flags = args.split()
    query = "&".join("%s=%s" % (flags[i][2:], flags[i + 1] if i + 1 < len(flags) and not flags[i + 1].startswith("--") else "1")
                     for i in range(len(flags)) if flags[i].startswith("--"))
    profile = tempfile.mkdtemp(prefix="bench_still_web.")
    try:
        if not flags:  # the menu at rest: a page that has shown the privacy note before
            browser_sample("autoplay=1&seed=3", profile)
        return browser_sample(query, profile)
    finally:
        shutil.rmtree(profile, ignore_errors=True)

if web and subprocess.run(["sh", "-c", "command -v chromium"], stdout=subprocess.DEVNULL).returncode == 0:
    warm, measured = 10, 5  # the page fetches the whole game in its first seconds
    still_rows("browser", browser_measure)
elif web:
    print("  (no chromium: the browser rows are left out)", file=sys.stderr)

# --- allocations per frame over a whole autoplay run, in every advert mode ---
# bench_allocs runs the desktop shell's headless loop around the desktop game on its shipped
# services (OpenAL on the null device, the settings file, the network watch).
alloc_s = 120 if quick else 600
for mode in ("fill", "nofill", "fail", "slow", "offline"):
    p = run([B + "/bench/bench_allocs", str(alloc_s), "--ads", mode])
    stand_ins.update(l for l in p.stderr.splitlines() if l.startswith("stand-in:"))
    a = dict(kv.split("=") for kv in p.stdout.split())
    row("autoplay %d s, --ads %s: frames that allocate (loads excluded) / frames" % (alloc_s, mode), a["allocating_frames"],
        str(int(a["frames"]) - int(a["load_frames"])), "%s allocations" % a["allocations"], "0")

# --- peak memory of a long headless autoplay against its peak at 60 s ---
def peak_kib(seconds):
    p = subprocess.run(["/usr/bin/time", "-f", "%M", B + "/toytrain", "--headless", "--autoplay", "--seed", "3",
                        "--seconds", str(seconds)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(p.stderr.strip().splitlines()[-1])
long_s = 120 if quick else 600
long_kib, short_kib = peak_kib(long_s), peak_kib(60)
row("peak RSS, %d s headless autoplay / 60 s" % long_s, "%.0f MB" % (long_kib / 1024), "%.0f MB" % (short_kib / 1024),
    "%.2f" % (long_kib / short_kib), "<= 1.10")

# --- adverts with no network: requests per game minute, paced by the backoff ---
ads_s = 120 if quick else 600
p = subprocess.run(["bench/ads_offline.sh", str(ads_s), "7"], stdout=subprocess.PIPE, text=True)
most = re.search(r"after the first: most (\d+)", p.stdout)
row("--ads offline, %d s: most requests in a game minute after the first / 4" % ads_s,
    most.group(1) if most else "?", "4", "%.2f" % (int(most.group(1)) / 4) if most else "?",
    "<= 1" + ("" if p.returncode == 0 else " (NOT PACED)"))

# --- web: the download file by file, before the first frame (the logo) and after it (bench/web_sizes.py) ---
site = "build/web"
if os.path.isfile(os.path.join(site, "content", "plan.json")):
    sys.path.insert(0, "bench")
    import web_sizes
    for r in web_sizes.rows(site):
        row(*r)
    # The same count as the desktop's above, of the browser build in headless Chromium.
    if web:
        for line in run(["node", "bench/web_allocs.mjs", str(alloc_s)]).stdout.splitlines():
            a = dict(kv.split("=") for kv in line.split())
            row("web, autoplay %d s, --ads %s: frames that allocate (loads excluded) / frames" % (alloc_s, a["mode"]),
                a["allocating_frames"], str(int(a["frames"]) - int(a["load_frames"])),
                "%s allocations (reading pages ahead, the desktop's worker: %s)" % (a["allocations"], a["apart"]), "0")
else:
    print("  (no build/web: bench/run.sh --web sizes the browser download)", file=sys.stderr)

# --- web: the first seconds on emulated phone links, against a minimal WebGL page (bench/web_start.mjs) ---
if os.environ["WEB"] == "1":
    p = run(["node", "bench/web_start.mjs", site], env=dict(os.environ, RUNS=str(repeats)))
    sys.stderr.write(p.stderr)
    s_ = lambda ms: "%.2f s" % (ms / 1000)
    for s in json.loads(p.stdout.strip().splitlines()[-1])["summary"]:
        fast = s["link"].startswith("10 ")
        row("web first frame (the logo), %s: ours / minimal WebGL page" % s["link"], s_(s["first_ms"]),
            s_(s["peer_first_ms"]), "%.2f" % s["first_ratio"], "<= 2" if fast else "")
        if not fast:
            row("web first frame (the logo), %s / 2.5 s" % s["link"], s_(s["first_ms"]), "2.5 s",
                "%.2f" % (s["first_ms"] / 2500), "<= 1")
        row("web menu in place (its files here, the game running; slid in over the logo at %s), %s / 2.5 s"
            % (s_(s["slid_ms"]), s["link"]), s_(s["menu_ms"]), "2.5 s", "%.2f" % (s["menu_ms"] / 2500),
            "<= 1" if fast else "")
        row("web all content arrived, %s (%d requests): time / line rate (%.2f MB / bandwidth)"
            % (s["link"], s["requests"], s["bytes"] / 1e6), s_(s["all_ms"]), s_(s["line_rate_ms"]),
            "%.2f" % s["all_ratio"], "<= 1.5")

for s in sorted(stand_ins):
    print("  " + s, file=sys.stderr)
print("| what | ours | peer or budget | ratio | target |")
print("|---|---|---|---|---|")
for r in rows:
    print("| %s | %s | %s | %s | %s |" % r)
EOF
