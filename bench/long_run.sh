# What the long runs share, sourced from their folder's parent: SECONDS and SEED from their
# first two arguments (defaults 3600 s and seed 7), the game's own flags left in "$@" (a
# sourced file shifts its caller's arguments), and the release game built.
seconds=${1:-3600}
seed=${2:-7}
shift $(( $# < 2 ? $# : 2 ))
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target toytrain >/dev/null
