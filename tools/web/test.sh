#!/usr/bin/env bash
# The browser test: builds the web version and plays it in Debian's Chromium,
# headless (tests/web), against the native headless runner's pictures.
#   tools/web/test.sh [NATIVE_PROGRAM]   default build/release/glacette
set -euo pipefail
cd "$(dirname "$0")/../.."
native=$(realpath "${1:-build/release/glacette}")
tools/web/build.sh
cd tests/web
# The packages follow the lock file exactly; they are fetched again only when it changes.
if ! cmp -s package-lock.json node_modules/.glacette-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
  cp package-lock.json node_modules/.glacette-lock
fi
GLACETTE_NATIVE=$native node --test server.test.mjs browser.test.mjs
