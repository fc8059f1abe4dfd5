#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build/fuzz and runs each reader of outside bytes against hostile input.
#   tools/fuzz.sh [SECONDS] [RUNS]   each target for SECONDS (default 60) or RUNS inputs, whichever comes first
# Seeds come from tests/fuzz/corpus/<target>/; what the fuzzer learns stays in
# build/fuzz/corpus/<target>/. A crash stops that target, leaves the input in
# build/fuzz/crashes/ and makes the script fail; add such an input to the seed
# corpus once it is mended, and the test suite replays it from then on.
# Targets run side by side, as many at once as there are cores.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
runs=${2:-2000000}
targets=(png_banded png particles script user_dirs mp3 mp3_decode)

tools/install-deps.sh --test

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DGLACETTE_FUZZ=ON -DGLACETTE_BENCH=OFF "-DGLACETTE_DRMP3_DIR=$(tools/sound/decoder-source.sh)" >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/crashes
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_one() {
  local t=$1
  mkdir -p "build/fuzz/corpus/$t"
  # -timeout: an input that takes 10 s is a hang, and fails like a crash.
  if build/fuzz/fuzz_"$t" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2560 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$t-" \
    "build/fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -E '^(#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units)' "build/fuzz/$t.log" | tail -1)"
  else
    echo "fuzz $t: FAILED, see build/fuzz/$t.log and build/fuzz/crashes/"
    tail -40 "build/fuzz/$t.log"
    return 1
  fi
}

jobs=$(nproc)
failed=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || failed=1; done
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
for t in "${targets[@]}"; do
  grep -E '^#[0-9]+\s+DONE' "build/fuzz/$t.log" | sed "s/^/  $t: /" || true
done
exit $failed
