#!/usr/bin/env bash
# Builds Glacette and runs every test.
#   ./test.sh              Release build, warnings as errors
#   ./test.sh --sanitize   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#                          then the native ones under ThreadSanitizer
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
# Data races between the frame's thread and the workers, decode-ahead, writing and
# viewer threads: the native tests under ThreadSanitizer (the JVM's are left out:
# the VM cannot run under it), without the whole-game plays on the virtual clock
# (the monkey's, the demo's trace, the demo drawn in part and the installed
# program's demo), which repeat threads the others exercise at many times the cost.
if [[ $mode == sanitize ]]; then
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLACETTE_WERROR=ON -DGLACETTE_TSAN=ON \
    -DGLACETTE_TESTS=ON -DGLACETTE_BENCH=OFF >/dev/null
  cmake --build build/tsan -j"$(nproc)"
  # Without address randomisation: its memory layout must leave room for the sanitizer's shadow.
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 setarch "$(uname -m)" -R \
    ctest --test-dir build/tsan --output-on-failure -j"$(nproc)" --timeout 300 \
    -E 'Monkey|DemoTrace|EveryFrameOfTheDemoDrawnInPart|installed_program_plays_the_demo'
fi
