#!/usr/bin/env bash
# A long run holds a flat memory line: the peak resident size of a headless autoplay after
# SECONDS of game time stays within 10 % of its peak after the first 60 s (same seed, so the
# short run is the long run's first minute). Release build.
#   bench/memory_flat.sh [SECONDS] [SEED] [extra toytrain flags...]   default 3600 s, seed 7
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/long_run.sh
game=build/release/toytrain

peak_kb() {  # peak RSS in kB of one run of $1 seconds
    local out
    out=$(SDL_VIDEODRIVER=offscreen /usr/bin/time -f 'peak_kb %M wall_s %e' \
        "$game" --headless --autoplay --seed "$seed" --seconds "$1" "${@:2}" 2>&1 >/dev/null | tail -1)
    echo "$out"
}
first=$(peak_kb 60 "$@")
long=$(peak_kb "$seconds" "$@")
a=$(echo "$first" | awk '{print $2}'); b=$(echo "$long" | awk '{print $2}')
echo "memory_flat: seed $seed $*"
echo "  60 s of game time:   peak RSS $((a / 1024)) MB  ($first)"
echo "  $seconds s of game time: peak RSS $((b / 1024)) MB  ($long)"
awk -v a="$a" -v b="$b" 'BEGIN { r = b / a; printf "  ratio %.3f (limit 1.100): %s\n", r, r <= 1.10 ? "flat" : "GROWS"; exit r <= 1.10 ? 0 : 1 }'
