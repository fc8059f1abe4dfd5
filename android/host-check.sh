#!/usr/bin/env bash
# Builds android/app/src/main/cpp (the NDK build's CMakeLists.txt) with this
# machine's compiler, from the very sources android/third-party.sh unpacks for
# it (SDL2, SDL2_ttf, FreeType, SDL2_mixer, libpng, pugixml, pixman), then plays
# the JVM test against the library it makes. The NDK's own libraries stand in
# (tests/android-api/ndk: libandroid's window over memory the test owns; an
# empty liblog), and zlib is this machine's. It shows that the Android build's
# options, targets, source list, link closure, exports and 16 KB page alignment
# give the very pixels of the desktop build, and how many bytes a frame copies;
# not that the NDK toolchain or its ARM code builds.
#   android/host-check.sh        (after ./test.sh, which builds build/release)
# The third-party sources are unpacked once per version into
# ~/.cache/glacette/android-third-party, shared by every checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build/android-host-check
mkdir -p "$work"
start=$(date +%s)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

[[ -x build/release/glacette && -d build/release/java-classes ]] ||
  { echo "host-check: build/release is missing; run ./test.sh first" >&2; exit 1; }

cache=${XDG_CACHE_HOME:-$HOME/.cache}/glacette/android-third-party
mkdir -p "$cache"
# One checkout at a time unpacks, the others wait and then find the same versions;
# and none unpacks while another builds from the sources (a shared hold till the end).
exec 9>"$cache/.lock"
flock 9
GLACETTE_THIRD_PARTY="$cache/sources" android/third-party.sh
flock -s 9
unpacked=$(date +%s)

jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
ndk_include=$root/tests/android-api/ndk/include
mkdir -p "$work/ndk-libs"
# Each folder of the stand-in is one of the NDK's libraries; liblog needs nothing.
echo | cc -shared -x c - -o "$work/ndk-libs/liblog.so"
for dir in tests/android-api/ndk/*/; do
  lib=$(basename "$dir")
  [[ $lib == include ]] && continue
  c++ -std=c++20 -O2 -shared -fPIC -Wall -Wextra -Werror -I"$ndk_include" -I"$jdk/include" -I"$jdk/include/linux" \
    "$dir"*.cpp -o "$work/ndk-libs/lib$lib.so"
done

# Compiled through ccache, kept beside the sources: a fresh checkout (CI's) builds
# in seconds what an earlier one built, and anything changed compiles anew.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/glacette/android-ccache} CCACHE_BASEDIR=$root
  ccache --max-size=1G >/dev/null
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -Wno-restrict: GCC 12 misreads std::string there (its bug 105329), as the root build knows.
cmake -S android/app/src/main/cpp -B "$work/build" -DCMAKE_BUILD_TYPE=Release "-DGLACETTE_THIRD_PARTY=$cache/sources" \
  "${launcher[@]}" "-DCMAKE_CXX_FLAGS=-I$jdk/include -I$jdk/include/linux -I$ndk_include -Wno-restrict" \
  -DCMAKE_SHARED_LINKER_FLAGS="-L$work/ndk-libs" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
grep '^-- third party:' "$work/configure.log"
cmake --build "$work/build" -j"$jobs" >"$work/build.log" || { tail -n 50 "$work/build.log"; exit 1; }
built=$(date +%s)

library=$work/build/libglacette.so
exports=$(nm -D --defined-only "$library" | awk '{ print $3 }')
[[ "$exports" == JNI_OnLoad ]] || { echo "libglacette.so exports more than JNI_OnLoad: $exports"; exit 1; }

# 16 KB pages: every LOAD segment of every library the app loads of ours.
status=0
while read -r lib; do
  echo "readelf -l $(basename "$lib"):"
  readelf -lW "$lib" | awk '$1 == "LOAD"' | tee "$work/load.txt"
  if awk '$1 == "LOAD" && $NF != "0x4000" { bad = 1 } END { exit !bad }' "$work/load.txt"; then
    echo "$(basename "$lib"): a LOAD segment is not aligned to 16 KB"
    status=1
  fi
done < <(find "$work/build" -maxdepth 2 -name 'lib*.so*' -type f | sort)
[[ $status == 0 ]] || exit 1

# The source list against the root build's.
android/check-sources.sh build/release/android-sources/root.txt "$work/sources"

# The JVM test against this library, in a phone with a cutout, the whole check.
LD_LIBRARY_PATH="$work/ndk-libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  tests/java/run-jvm-host-test.sh build/release/glacette "$work/build" build/release/java-classes assets \
  tests/java/jvm-play.script -Dglacette.full=true "-Dglacette.views=1080x2400:0,84,0,63"
end=$(date +%s)
echo "host-check: the NDK build's sources, built here, play the JVM test" \
  "(sources $((unpacked - start)) s, build $((built - unpacked)) s, checks $((end - built)) s)"
