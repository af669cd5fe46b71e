#!/usr/bin/env bash
# Renders screenshots of a level headless, played by the autoplayer, into shots/ (or $1).
#   scripts/screenshots.sh [out_dir]
# For each colour in $COLOURS (default: red yellow): the start, after three placements and
# the end of the engine fix level, and so on for every level listed below.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-shots}
mkdir -p "$out"
colours=${COLOURS:-"red yellow"}
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target toytrain >/dev/null

# level  name        seconds-for: start  in-play  end   (autoplay, seed 3)
shots=(
  "4 delivery 5.2 11.2 15.0"
  "7 trainfix 4.8 25.0 50.0"
  "8 enginefix 1.2 5.1 12.15"
)
for c in $colours; do
    for s in "${shots[@]}"; do
        read -r scene name t_start t_play t_end <<<"$s"
        for pair in "start:$t_start" "play:$t_play" "end:$t_end"; do
            label=${pair%%:*}
            t=${pair#*:}
            file="$out/scene${scene}_${name}_${c}_${label}.png"
            SDL_VIDEODRIVER=offscreen build/release/toytrain --headless --autoplay --seed 3 --scene "$scene" \
                --colour "$c" --seconds "$t" --screenshot "$file" 2>/dev/null
            echo "$file"
        done
    done
done
