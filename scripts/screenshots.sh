#!/usr/bin/env bash
# Renders screenshots of a level headless, played by the autoplayer, into shots/ (or $1).
#   scripts/screenshots.sh [out_dir]
# The front end first (the logo, the menu behind its panel and without it, the selection on
# both visits, both pickers) at 16:9, 4:3 and 21:9; then for each colour in $COLOURS (default:
# red yellow): the start, after three placements and the end of each level listed below.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-shots}
mkdir -p "$out"
colours=${COLOURS:-"red yellow"}
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target toytrain >/dev/null

# name  seconds  flags (seed 3; the wagon's visit comes after the engine fix level, autoplayed)
front=(
  "logo_words 1.3"
  "logo_hat 2.3"
  "menu_panel 6.5"
  "menu 6.1 --autoplay"
  "selection_train 4.3 --scene 1 --ads nofill"
  "selection_wagon 17.6 --scene 8 --autoplay --ads nofill"
  "selection_wagon_open 19.5 --scene 8 --autoplay --ads nofill"
  "picker_train 2 --scene 2"
  "picker_wagon 2 --scene 3"
)
for size in 1280x720 1024x768 1680x720; do
    for f in "${front[@]}"; do
        read -r name t flags <<<"$f"
        file="$out/front_${name}_${size}.png"
        # shellcheck disable=SC2086
        SDL_VIDEODRIVER=offscreen build/release/toytrain --headless --seed 3 --size "$size" $flags --seconds "$t" \
            --screenshot "$file" 2>/dev/null
        echo "$file"
    done
done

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
