#!/usr/bin/env bash
# Builds android/app/src/main/cpp (the NDK build's CMakeLists.txt) with this
# machine's compiler, then plays the JVM test against the library it makes.
# What the NDK lacks is fetched from upstream in the real build; here pixman is
# built from Debian's source of the same release by the project's own source
# list, and SDL2, SDL2_ttf, SDL2_mixer, libpng and pugixml stand in from Debian's
# packages. It shows that the Android build's source list, pixman configuration,
# link closure and exports give the very pixels of the desktop build; not that
# the NDK toolchain or the fetched releases build.
#   android/host-check.sh        (after ./test.sh, which builds build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build/android-host-check
mkdir -p "$work"

# pixman 0.42.2, the release the NDK build pins.
if [[ ! -d $work/pixman-0.42.2 ]]; then
  (cd "$work" && apt-get source --download-only pixman=0.42.2-1 >/dev/null 2>&1 || true)
  tar -C "$work" -xzf "$work/pixman_0.42.2.orig.tar.gz"
fi

stand_in() {  # NAME CMAKE-TEXT
  mkdir -p "$work/stand-in/$1"
  printf '%s\n' "$2" >"$work/stand-in/$1/CMakeLists.txt"
}
stand_in sdl2 'add_library(SDL2 INTERFACE)
target_link_libraries(SDL2 INTERFACE SDL2-2.0)
add_library(SDL2::SDL2 ALIAS SDL2)'
stand_in ttf 'add_library(ttf INTERFACE)
target_include_directories(ttf INTERFACE /usr/include/SDL2)
target_link_libraries(ttf INTERFACE SDL2_ttf-2.0)
add_library(SDL2_ttf::SDL2_ttf-static ALIAS ttf)'
stand_in mixer 'add_library(mixer INTERFACE)
target_include_directories(mixer INTERFACE /usr/include/SDL2)
target_link_libraries(mixer INTERFACE SDL2_mixer-2.0)
add_library(SDL2_mixer::SDL2_mixer-static ALIAS mixer)'
stand_in png 'add_library(png_static INTERFACE)
target_link_libraries(png_static INTERFACE png16)'
stand_in pugixml 'add_library(pugixml INTERFACE)
target_link_libraries(pugixml INTERFACE pugixml.so.1)
add_library(pugixml::pugixml ALIAS pugixml)'
# The NDK's own libraries, empty here: nothing of them is called off Android.
mkdir -p "$work/ndk-libs"
for lib in log android; do echo | cc -shared -x c - -o "$work/ndk-libs/lib$lib.so"; done

jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
cmake -S android/app/src/main/cpp -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DFETCHCONTENT_FULLY_DISCONNECTED=ON \
  -DFETCHCONTENT_SOURCE_DIR_SDL2="$work/stand-in/sdl2" -DFETCHCONTENT_SOURCE_DIR_SDL2_TTF="$work/stand-in/ttf" \
  -DFETCHCONTENT_SOURCE_DIR_SDL2_MIXER="$work/stand-in/mixer" -DFETCHCONTENT_SOURCE_DIR_LIBPNG="$work/stand-in/png" \
  -DFETCHCONTENT_SOURCE_DIR_PUGIXML="$work/stand-in/pugixml" -DFETCHCONTENT_SOURCE_DIR_PIXMAN="$work/pixman-0.42.2" \
  "-DCMAKE_CXX_FLAGS=-I$jdk/include -I$jdk/include/linux" -DCMAKE_SHARED_LINKER_FLAGS="-L$work/ndk-libs" >/dev/null
cmake --build "$work/build" -j"$(nproc)"

exports=$(nm -D --defined-only "$work/build/libglacette.so" | awk '{ print $3 }')
[[ "$exports" == JNI_OnLoad ]] || { echo "libglacette.so exports more than JNI_OnLoad: $exports"; exit 1; }
tests/java/run-jvm-host-test.sh build/release/glacette "$work/build" build/release/java-classes assets \
  tests/java/jvm-play.script
echo "the NDK build's sources, built here, play the JVM test"
