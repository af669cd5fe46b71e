#!/usr/bin/env bash
# Serves build/web on this machine only (the .wasm and .data need http, not file://).
#   scripts/serve-web.sh            http://127.0.0.1:8080/
#   PORT=9000 scripts/serve-web.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/web"
port="${PORT:-8080}"
[ -f "$dir/index.html" ] && [ -f "$dir/toytrain.js" ] || { echo "serve-web: nothing built in $dir: run scripts/build-web.sh" >&2; exit 1; }
echo "serve-web: http://127.0.0.1:$port/  (try ?scene=8&colour=red; Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
