#!/usr/bin/env bash
# ./play.sh --web [--lan] [--port N]: builds the browser version and serves it
# on http://127.0.0.1:8000/ (with --lan, on the local network too).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh --web
tools/web/build.sh
exec tools/web/serve.py "$@"
