#!/usr/bin/env bash
# Builds the browser version into build/web: index.html, toytrain.js and .wasm, content/ (with
# plan.json: what the page fetches first and what later), the manifest and icons, the service
# worker (sw.js) and .br / .gz copies of what compresses.
#   scripts/build-web.sh            optimised for size (-Oz: a quarter less wasm to download than -O2;
#                                   -flto: the whole program optimised at once, 6 % less again)
#   BUILD_TYPE=Debug scripts/build-web.sh
#   WEB_OUT=build/web-names WEB_LINK_FLAGS=--profiling-funcs scripts/build-web.sh
#                                   the same build into another folder, linked with more flags (here:
#                                   function names, for bench/web_allocs.mjs --trace)
# Needs Debian's emscripten (apt-get install emscripten).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${WEB_OUT:-$root/build/web}")"
tree="$out-cmake"
type="${BUILD_TYPE:-Release}"

command -v emcmake >/dev/null || { echo "build-web: emcmake not found: apt-get install emscripten" >&2; exit 1; }
command -v brotli >/dev/null || { echo "build-web: brotli not found: apt-get install brotli" >&2; exit 1; }
# Debian's emcc finds its JS tools (acorn and friends) through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

emcmake cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_CXX_FLAGS_RELEASE="-Oz -flto -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-Oz -flto -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-Oz -flto" -DCMAKE_EXE_LINKER_FLAGS="${WEB_LINK_FLAGS:-}" \
    -DBUILD_TESTING=OFF -DTOYTRAIN_BENCH=OFF -DTOYTRAIN_WEB_OUTPUT_DIR="$out" >/dev/null
cmake --build "$tree" -j "${JOBS:-$(nproc)}"

echo "build-web: the page is in $out"
size() { [ -f "$1" ] && stat -c %s "$1" || echo -; }
printf '  %-22s %9s %9s %9s\n' file bytes brotli gzip
for f in index.html toytrain.js toytrain.wasm content/plan.json manifest.webmanifest sw.js; do
    [ -f "$out/$f" ] || { echo "build-web: $out/$f is missing" >&2; exit 1; }
    printf '  %-22s %9s %9s %9s\n' "$f" "$(size "$out/$f")" "$(size "$out/$f.br")" "$(size "$out/$f.gz")"
done
echo "build-web: serve it with scripts/serve-web.sh"
