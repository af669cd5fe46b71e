#!/usr/bin/env bash
# Installs the Debian packages a command needs. Sourced by ./play and ./test:
#   ensure_packages pkg...
# As root it runs apt-get; otherwise it prints the exact line to run and stops.

# What building and testing the desktop game needs (sox and vorbis-tools: the sounds the
# browser build encodes again, and their test).
BUILD_PACKAGES=(cmake g++ make pkg-config python3 libsdl2-dev libopenal-dev libstb-dev nlohmann-json3-dev libzstd-dev libvorbis-dev
                sox vorbis-tools libgles-dev libegl-dev libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
                valgrind)  # valgrind: bench_tween's callgrind markers (the benchmarks build in every preset)
# Running it headless (offscreen GL on llvmpipe, null audio driver).
RUNTIME_PACKAGES=(libgl1-mesa-dri libegl-mesa0 libopenal1 libvorbisfile3)
# bench/run.sh: instruction counts (callgrind), peak memory (/usr/bin/time), download sizes,
# a real X window for the still-screen rows (xvfb-run).
BENCH_PACKAGES=(valgrind time gzip brotli xvfb)
# The browser build (brotli for its compressed copies) and its test (Node.js and npm too, see
# ensure_node).
WEB_PACKAGES=(emscripten chromium python3 brotli sox vorbis-tools)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}" >&2
        apt-get update -q >&2 || return 1
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 || return 1
    else
        echo "Missing packages. Run:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# Node.js with npm: any installation on PATH will do; Debian's otherwise.
ensure_node() {
    command -v node >/dev/null && command -v npm >/dev/null && return 0
    ensure_packages nodejs npm
}
