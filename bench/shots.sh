#!/usr/bin/env bash
# The same set of headless screenshots from a tree's release build, to compare two trees
# pixel by pixel (a change of format or renderer must not change a single pixel):
#   bench/shots.sh ROOT OUT          every scene, eleven moments, four colours (seed 3)
#   bench/shots.sh --compare A B     decodes each PNG of A and its namesake in B and compares
#                                    the pixels; prints the files that differ, status 1 if any
# ROOT needs build/release/toytrain (cmake --preset release && cmake --build --preset release).
set -euo pipefail
if [ "${1:-}" = "--compare" ]; then
    [ $# -eq 3 ] || { echo "usage: bench/shots.sh --compare DIR_A DIR_B" >&2; exit 2; }
    exec python3 "$(dirname "$0")/compare_png.py" "$2" "$3"
fi
[ $# -eq 2 ] || { echo "usage: bench/shots.sh ROOT OUT | --compare DIR_A DIR_B" >&2; exit 2; }
root=$1 out=$2
game="$root/build/release/toytrain"
[ -x "$game" ] || { echo "shots: $game is missing: build ROOT's release preset" >&2; exit 1; }
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
# scene and seconds: level starts, placements mid-drag and ends, the pickers, the finale on
# its way, the menu and the developer panels.
moments=("0 6" "1 3" "2 3" "3 3" "4 5.2" "4 11.2" "5 6" "5 14" "6 8" "7 4.8" "7 25" "8 1.2" "8 5.1"
         "8 12.15" "9 3" "9 14" "20 1")
for colour in red yellow green black; do
    for m in "${moments[@]}"; do
        read -r scene seconds <<<"$m"
        "$game" --headless --autoplay --seed 3 --scene "$scene" --colour "$colour" --seconds "$seconds" \
            --screenshot "$out/s${scene}_${seconds}_${colour}.png" >/dev/null 2>&1 &
    done
    wait
done
echo "shots: $(ls "$out"/*.png | wc -l) screenshots in $out"
