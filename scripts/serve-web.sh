#!/usr/bin/env bash
# Serves the built page on this machine only (scripts/serve-web.py: compressed copies to
# browsers that take them, and 127.0.0.1 counts as secure, so the service worker runs).
#   scripts/serve-web.sh            build/web on http://127.0.0.1:8080/
#   scripts/serve-web.sh DIR        another built page
#   PORT=9000 scripts/serve-web.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { echo "usage: scripts/serve-web.sh [DIR]   (PORT=N for another port than 8080)" >&2; exit 2; }
[ $# -le 1 ] || usage
case "${1:-}" in -*) usage ;; esac
dir="${1:-$root/build/web}"
port="${PORT:-8080}"
[[ "$port" =~ ^[0-9]+$ ]] || usage
[ -f "$dir/index.html" ] && [ -f "$dir/toytrain.js" ] || { echo "serve-web: nothing built in $dir: run scripts/build-web.sh" >&2; exit 1; }
echo "serve-web: http://127.0.0.1:$port/  (try ?scene=8&colour=red; Ctrl-C stops)"
exec python3 "$root/scripts/serve-web.py" "$dir" "$port"
