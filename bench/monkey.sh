#!/usr/bin/env bash
# The monkey at length: EVENTS random touches in all, split over several seeds run side by
# side, release build (the CI runs 10^5 under AddressSanitizer; this is the long run).
#   bench/monkey.sh [EVENTS] [SEEDS]      default 1000000 events over 4 seeds
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-1000000}
seeds=${2:-4}
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target toytrain >/dev/null
each=$(( (events + seeds - 1) / seeds ))
dir=$(mktemp -d)
start=$(date +%s)
for s in $(seq 1 "$seeds"); do
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/release/toytrain --headless --monkey "$each" --seed $((100 + s)) \
        >/dev/null 2>"$dir/$s.log" &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
echo "monkey bench: $((each * seeds)) events over $seeds seeds in $(( $(date +%s) - start )) s"
for s in $(seq 1 "$seeds"); do grep -h "monkey:" "$dir/$s.log" | sed 's/^/  /'; done
rm -rf "$dir"
exit "$failed"
