#!/usr/bin/env bash
# Builds android/app/src/main/cpp (the NDK build's CMakeLists.txt) with this
# machine's compiler, from the very sources android/third-party.sh unpacks for
# it (SDL2, SDL2_ttf, FreeType, SDL2_mixer, libpng, pugixml, pixman), then plays
# the JVM test against the library it makes. Only the NDK's own liblog and
# libandroid stand in (empty: nothing of them is called off Android), and zlib
# is this machine's. It shows that the Android build's options, targets, source
# list, link closure and exports give the very pixels of the desktop build; not
# that the NDK toolchain or its ARM code builds.
#   android/host-check.sh        (after ./test.sh, which builds build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build/android-host-check
mkdir -p "$work"

android/third-party.sh

mkdir -p "$work/ndk-libs"
for lib in log android; do echo | cc -shared -x c - -o "$work/ndk-libs/lib$lib.so"; done

jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
cmake -S android/app/src/main/cpp -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS=-I$jdk/include -I$jdk/include/linux" -DCMAKE_SHARED_LINKER_FLAGS="-L$work/ndk-libs" \
  >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
grep '^-- third party:' "$work/configure.log"
cmake --build "$work/build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$work/build.log" || { tail -n 50 "$work/build.log"; exit 1; }

exports=$(nm -D --defined-only "$work/build/libglacette.so" | awk '{ print $3 }')
[[ "$exports" == JNI_OnLoad ]] || { echo "libglacette.so exports more than JNI_OnLoad: $exports"; exit 1; }
tests/java/run-jvm-host-test.sh build/release/glacette "$work/build" build/release/java-classes assets \
  tests/java/jvm-play.script
echo "the NDK build's sources, built here, play the JVM test"
