#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium (tests/e2e/browser_test.mjs).
# Needs emscripten, nodejs, npm, chromium and python3 (Debian packages); fetches the
# playwright-core release that package-lock.json locks into tests/e2e/node_modules, again
# whenever the lock names another release than the one installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

"$root/scripts/build-web.sh"
cd "$here"
# The locked release runs on Debian 12's own Node.js 18 (later ones ask for 20); --engine-strict
# turns a Node.js the release does not accept into a clear install error, not a failed test.
version_of() { node -e 'try { console.log(require(process.argv[1]).version) } catch { }' "$1"; }
locked=$(node -e 'console.log(require("./package-lock.json").packages["node_modules/playwright-core"].version)')
if [ "$(version_of ./node_modules/playwright-core/package.json)" != "$locked" ]; then
    npm ci --engine-strict --no-audit --no-fund
fi
node browser_test.mjs
