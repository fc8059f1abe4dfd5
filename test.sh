#!/usr/bin/env bash
# Builds Glacette and runs every test.
#   ./test.sh              Release build, warnings as errors
#   ./test.sh --sanitize   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --test
mode=release
flags=(-DCMAKE_BUILD_TYPE=Release -DGLACETTE_WERROR=ON -DGLACETTE_TESTS=ON -DGLACETTE_BENCH=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  mode=sanitize
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLACETTE_WERROR=ON -DGLACETTE_SANITIZE=ON -DGLACETTE_TESTS=ON -DGLACETTE_BENCH=OFF)
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi
# The MP3 decoder of the Android build, for its sound tests.
flags+=("-DGLACETTE_DRMP3_DIR=$(tools/sound/decoder-source.sh)")
cmake -S . -B "build/$mode" "${flags[@]}" >/dev/null
cmake --build "build/$mode" -j"$(nproc)"
ctest --test-dir "build/$mode" --output-on-failure -j"$(nproc)"
# The Debian package, checked by lintian and played on a clean Debian root (once:
# a sanitized program is no program to ship).
if [[ $mode == release ]]; then
  tests/package/test.sh "build/$mode"
fi
# The same game compiled for the browser, played in a real one (once: it runs no sanitizer).
if [[ $mode == release ]]; then
  tools/web/test.sh "build/$mode/glacette"
fi
