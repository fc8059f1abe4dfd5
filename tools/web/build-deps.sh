#!/usr/bin/env bash
# Builds the C libraries the web build links, with Debian's Emscripten, from
# Debian's own source packages (Emscripten's ports download from the internet).
# The result is kept per machine, keyed by the source versions, the compiler
# and this script, so a clean clone reuses it:
#   ${XDG_CACHE_HOME:-~/.cache}/glacette/web-deps/<key>/   the prefix
#   build/web-deps                                           a link to it
# Prints nothing more when the prefix is already there.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source tools/web/env.sh

# Native packages carry the same versions, so web and desktop draw text alike.
sources=(zlib libpng1.6 pixman freetype harfbuzz pugixml libsdl2 libsdl2-ttf)

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  echo "Adding deb-src entries for the suites already in use"
  local f
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -e $f ]] || continue
      sed -n 's/^Types: deb$/Types: deb-src/;p' "$f"
      echo
    done
  } | $sudo tee /etc/apt/sources.list.d/glacette-deb-src.sources >/dev/null
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/glacette-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
}

# Newest first: a mirror may lack the newest one's files.
source_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -V -r
}

ensure_deb_src
if [[ -z "$(source_versions zlib)" ]]; then
  $sudo apt-get update -qq
fi
wanted=""
for s in "${sources[@]}"; do
  v=$(source_versions "$s" | sed -n 1p)
  [[ -n $v ]] || { echo "no source package $s in the apt lists" >&2; exit 1; }
  wanted+="$s $v"$'\n'
done
# All of its output is read: a reader that stops early breaks its pipe, and emcc fails.
emver=$(emcc --version 2>/dev/null | sed -n 1p)
key=$( { printf '%s' "$wanted"; echo "$emver"; cat tools/web/build-deps.sh tools/web/env.sh; } | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/glacette/web-deps
prefix=$cache/$key
mkdir -p build
if [[ -f $prefix/.complete ]]; then
  ln -sfn "$prefix" build/web-deps
  exit 0
fi

echo "Building the web libraries into $prefix (once per version)"
start=$(date +%s)
work=$(mktemp -d "${TMPDIR:-/tmp}/glacette-web-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"
: >"$prefix/VERSIONS"

# Unpacks the newest version whose files the mirror has, into $work/<name>; when
# none is whole it takes the newest upstream tarball it could get, unpatched.
fetch() {
  local s=$1 v dir orig="" origv=""
  for v in $(source_versions "$s"); do
    dir=$work/dl-$s-$v
    mkdir -p "$dir"
    if (cd "$dir" && apt-get source -qq "$s=$v" >/dev/null 2>&1); then
      mv "$(find "$dir" -mindepth 1 -maxdepth 1 -type d | sed -n 1p)" "$work/$s"
      echo "$s $v" >>"$prefix/VERSIONS"
      return
    fi
    if [[ -z $orig ]]; then
      orig=$(find "$dir" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' ! -name '*.orig-*' | sed -n 1p)
      origv=$v
    fi
  done
  if [[ -n $orig ]]; then
    mkdir -p "$work/$s" && tar -xf "$orig" -C "$work/$s" --strip-components=1
    echo "$s $origv (upstream tarball only: the mirror lacks the Debian part)" >>"$prefix/VERSIONS"
    return
  fi
  echo "cannot fetch the source package $s" >&2
  exit 1
}

jobs=$(nproc)
((jobs <= 8)) || jobs=8  # a shared machine: at most eight compilers at once
flags="-O2"
cm() {
  local src=$1
  shift
  emcmake cmake -S "$src" -B "$src/_web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >"$src/_web.log" 2>&1 ||
    { tail -40 "$src/_web.log" >&2; exit 1; }
  cmake --build "$src/_web" -j"$jobs" >>"$src/_web.log" 2>&1 || { tail -40 "$src/_web.log" >&2; exit 1; }
  cmake --install "$src/_web" >>"$src/_web.log" 2>&1
}

for s in "${sources[@]}"; do fetch "$s"; done

(
  cd "$work/zlib"
  CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >configure.log 2>&1 ||
    { tail -40 configure.log >&2; exit 1; }
  emmake make -j"$jobs" install >make.log 2>&1 || { tail -40 make.log >&2; exit 1; }
)
cm "$work/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
# pixman's SSE2 paths, through Emscripten's SSE2 headers, become WebAssembly SIMD:
# its compositing runs in a third of the time of its plain C. Two things stand in
# the way: its configure check includes <mmintrin.h>, which Emscripten lacks (the
# SSE2 code needs nothing from it: an empty one does), and it asks the CPU for
# SSE2 with CPUID, which WebAssembly has not (under Emscripten the answer is yes).
(
  cd "$work/pixman"
  mkdir -p "$work/pixman-compat"
  : >"$work/pixman-compat/mmintrin.h"
  cat >"$work/pixman-compat/detect.c" <<'C'
#if defined(__EMSCRIPTEN__)

/* WebAssembly SIMD: Emscripten maps every SSE2 intrinsic onto it, and
 * there is no CPUID to ask. */
static cpu_features_t
detect_cpu_features (void)
{
    return X86_MMX | X86_MMX_EXTENSIONS | X86_SSE | X86_SSE2;
}

#elif defined(HAVE_GETISAX)
C
  sed -i -e "/^#ifdef HAVE_GETISAX\$/{r $work/pixman-compat/detect.c" -e 'd}' pixman/pixman-x86.c
  grep -q '__EMSCRIPTEN__' pixman/pixman-x86.c || { echo "pixman-x86.c: the CPU detection did not take the patch" >&2; exit 1; }
  emconfigure ./configure --prefix="$prefix" --host=wasm32-unknown-emscripten --disable-shared --enable-static \
    --disable-openmp --disable-gtk --disable-libpng --disable-timers --disable-mmx --enable-sse2 --disable-ssse3 \
    CFLAGS="$flags -msimd128 -I$work/pixman-compat" SSE2_CFLAGS="-msimd128 -msse2" >configure.log 2>&1 ||
    { tail -40 configure.log >&2; exit 1; }
  emmake make -C pixman -j"$jobs" install >make.log 2>&1 || { tail -40 make.log >&2; exit 1; }
  make install-pkgconfigDATA >>make.log 2>&1
  # grep -c reads to the end: -q would stop at the match and break emnm's pipe, which
  # pipefail counts as a failure, on some runs and not others.
  emnm "$prefix/lib/libpixman-1.a" 2>/dev/null | grep -c ' T _pixman_implementation_create_sse2$' >/dev/null ||
    { echo "libpixman-1.a has no SSE2 implementation" >&2; exit 1; }
  # pixman's own tests, compiled to WebAssembly and run under node: each checks the
  # SSE2 results against the checksums of its reference. Not the ones that need
  # fork() or threads; 77 is a test that skips itself (no guard pages here).
  tests=$(sed -n '/^TESTPROGRAMS/,/NULL/p' test/Makefile.sources | tr -d '\\' | tr -s ' \t' '\n\n' |
    grep -v -x -e '' -e TESTPROGRAMS -e = -e '$(NULL)' -e fence-image-self-test -e thread-test)
  cc="emcc -O2 -msimd128 -DHAVE_CONFIG_H -I. -Ipixman -I$work/pixman-compat"
  $cc -c test/utils.c -o test/utils.o 2>>tests.log && $cc -c test/utils-prng.c -o test/utils-prng.o 2>>tests.log ||
    { tail -40 tests.log >&2; exit 1; }
  export cc
  printf '%s\n' $tests | xargs -P"$jobs" -I{} sh -c '$cc test/{}.c test/utils.o test/utils-prng.o pixman/.libs/libpixman-1.a \
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -o test/{}.js 2>test/{}.build.log ||
    { echo "{}: does not build"; cat test/{}.build.log; exit 255; }' || { echo "pixman's tests do not build for the web" >&2; exit 1; }
  printf '%s\n' $tests | xargs -P"$jobs" -I{} sh -c 'cd test && timeout 900 node --no-experimental-fetch {}.js >{}.log 2>&1;
    rc=$?; if [ $rc -eq 0 ]; then echo "pass {}"; elif [ $rc -eq 77 ]; then echo "skip {}"; else echo "FAIL {} ($rc)"; tail -5 {}.log; exit 255; fi' \
    >tests.log 2>&1 || { cat tests.log >&2; echo "pixman's tests fail in WebAssembly" >&2; exit 1; }
  sort tests.log >"$prefix/pixman-tests.log"
  echo "pixman's tests in WebAssembly: $(grep -c '^pass' tests.log) passed, $(grep -c '^skip' tests.log) skipped"
)
cm "$work/freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
cm "$work/harfbuzz" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF
cm "$work/pugixml" -DPUGIXML_BUILD_TESTS=OFF
cm "$work/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_VIDEO=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF -DSDL_TIMERS=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILE=ON -DSDL_LOADSO=OFF
cm "$work/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"

echo "$emver" >>"$prefix/VERSIONS"
touch "$prefix/.complete"
ln -sfn "$prefix" build/web-deps
echo "Web libraries built in $(($(date +%s) - start)) s"
