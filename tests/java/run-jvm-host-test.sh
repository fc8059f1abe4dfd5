#!/usr/bin/env bash
# Plays tests/java/jvm-play.script twice: with the native headless runner, for
# its screenshots and host calls, then in a real JVM that loads libglacette.so
# (JvmHostTest). Passes when the JVM test passes, -Xcheck:jni found nothing,
# and the library refused exactly the calls the test expects, one line each.
#   run-jvm-host-test.sh GLACETTE LIBRARY_DIR CLASSES ASSETS SCRIPT [JAVA_OPTION...]
set -euo pipefail
glacette=$1 libdir=$2 classes=$3 assets=$4 script=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$glacette" --headless --script "$script" --shots "$work/shots" --assets "$assets" --writable "$work/headless" \
  --trace >"$work/trace" 2>"$work/headless.log"

# In the sanitizer build the library needs its runtime preloaded. The VM uses
# SIGSEGV for its own null checks, so the sanitizer must leave that signal to it;
# and leak checking stays off in the VM's process, where the tracer that stops
# its threads crashes (the native tests check leaks, under the same sanitizers).
vm_env=()
if [[ -n "${SANITIZER_RUNTIME:-}" ]]; then
  vm_env=(env "LD_PRELOAD=$SANITIZER_RUNTIME"
    "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:halt_on_error=1:abort_on_error=1")
fi

status=0
"${vm_env[@]}" "${JAVA:-java}" -Xcheck:jni "$@" -Djava.library.path="$libdir" -cp "$classes" com.glacette.test.JvmHostTest \
  "$assets" "$script" "$work/shots" "$work/trace" >"$work/out" 2>"$work/err" || status=$?
cat "$work/out" "$work/err"
[[ $status -eq 0 ]] || { echo "the JVM test failed (exit $status)"; exit 1; }

# The stand-in window says where the library broke a window's rules.
if grep "^stand-in window:" "$work/err"; then
  echo "the library misused its window"
  exit 1
fi
# Each game reports, when it stops, what the CPU copied per frame shown: one
# copy of the 768 x 1024 picture into the surface's buffer at most.
copied=$(sed -n 's/^glacette: android: [0-9]* frames shown, \([0-9]*\) bytes copied for each$/\1/p' "$work/err")
[[ -n $copied ]] || { echo "no game reported the frames it showed"; exit 1; }
for bytes in $copied; do
  (( bytes <= 768 * 1024 * 4 )) || { echo "a frame copied $bytes bytes, more than one picture"; exit 1; }
done
echo "bytes copied per frame shown: $(echo $copied | tr ' ' '\n' | sort -u | tr '\n' ' ')"

# -Xcheck:jni reports on stdout or stderr, as warnings or as a fatal error.
if grep -E "WARNING in native method|FATAL ERROR in native method|JNI local refs" "$work/out" "$work/err"; then
  echo "-Xcheck:jni found a fault"
  exit 1
fi
expected=$(sed -n 's/^refusals \([0-9]*\)$/\1/p' "$work/out")
refused=$(grep -c "^glacette: android: .*; ignored$" "$work/err" || true)
if [[ "$refused" != "$expected" ]]; then
  echo "the library refused $refused calls with a log line; the test expected $expected"
  exit 1
fi
