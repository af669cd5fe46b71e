#!/usr/bin/env bash
# Adverts with no network for a long run: the real game (release build, headless autoplay,
# `--ads offline`) with every log line stamped with its game time (`--log-time`), then its
# advert requests counted per game minute. Holds when no minute after the first asks more
# than 4 times (all kinds together) and the banner is asked again on the backoff (2 s,
# doubling, at most 60 s), to the end of the run.
#   bench/ads_offline.sh [SECONDS] [SEED] [extra toytrain flags...]   default 3600 s, seed 7
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/long_run.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$(date +%s)
# A small frame: the count does not depend on the picture, and llvmpipe draws it fast.
if ! SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/release/toytrain --headless --autoplay --ads offline \
    --seed "$seed" --seconds "$seconds" --size 320x180 --log-time "$@" >/dev/null 2>"$log"; then
    echo "ads_offline: the game failed; its last lines:"
    tail -5 "$log"
    exit 1
fi
wall=$(( $(date +%s) - start ))
echo "ads_offline: ${seconds} s of game time, seed $seed $*, ${wall} s wall"
SECONDS_RUN=$seconds python3 - "$log" <<'EOF'
import os, re, sys
from collections import Counter
seconds = float(os.environ["SECONDS_RUN"])
stamp = re.compile(r"^\[(\d+\.\d+)\] ")
request = re.compile(r"Simulated ads: (banner|interstitial|rewarded) request for ")
waits = re.compile(r"Banner failed to load: next try in (\d+(?:\.\d+)?) s")
per_minute, kinds, banner_at, banner_waits, last = Counter(), Counter(), [], [], 0.0
for line in open(sys.argv[1], errors="replace"):
    m = stamp.match(line)
    if not m:
        continue
    t = float(m.group(1))
    last = max(last, t)
    if r := request.search(line):
        per_minute[int(t // 60)] += 1
        kinds[r.group(1)] += 1
        if r.group(1) == "banner":
            banner_at.append(t)
    if w := waits.search(line):
        banner_waits.append(float(w.group(1)))
minutes = int(seconds // 60)
later = [per_minute[m] for m in range(1, minutes)]
busiest = max(later, default=0)
gaps = [round(b - a, 1) for a, b in zip(banner_at, banner_at[1:])]
backoff = [min(2 * 2 ** i, 60) for i in range(len(banner_waits))]
print("  requests: %d in all (%s); first minute %d" %
      (sum(kinds.values()), ", ".join("%s %d" % kv for kv in sorted(kinds.items())), per_minute[0]))
print("  requests per game minute after the first: most %d, least %d (limit 4)" % (busiest, min(later, default=0)))
print("  banner asked %d times, from %.1f s to %.1f s; gaps %s ... %s" % (len(banner_at), banner_at[0] if banner_at else 0,
      banner_at[-1] if banner_at else 0, gaps[:8], gaps[-3:]))
print("  banner's next try, as logged: %s ... %s" % ([int(w) for w in banner_waits[:8]], [int(w) for w in banner_waits[-3:]]))
print("  last log line at %.1f s of game time" % last)
# Each failed ask logs its next try; the run may end between an ask and its failure.
ok = (busiest <= 4 and banner_waits == backoff and len(banner_at) - len(banner_waits) in (0, 1)
      and banner_at and banner_at[-1] >= seconds - 61 and all(abs(g - w) < 0.1 for g, w in zip(gaps, banner_waits)))
print("  %s" % ("paced: at most 4 a minute, the banner on its backoff to the end" if ok else "NOT PACED"))
sys.exit(0 if ok else 1)
EOF
