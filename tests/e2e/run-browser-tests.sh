#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium (tests/e2e/browser_test.mjs).
# Needs emscripten, nodejs, npm, chromium and python3 (Debian packages); fetches
# playwright-core from npm into tests/e2e/node_modules on first use.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

"$root/scripts/build-web.sh"
if [ ! -d "$here/node_modules/playwright-core" ]; then
    (cd "$here" && npm install --no-audit --no-fund)
fi
cd "$here"
node browser_test.mjs
