#!/usr/bin/env bash
# The NDK build's source list against the root build's: both must compile the
# same files of the repository, but for those the NDK's CMakeLists.txt names as
# one platform's (GLACETTE_NOT_ON_ANDROID, GLACETTE_ANDROID_ONLY), so a new
# source file cannot break the Android build unseen. Needs no NDK and no
# third-party sources: the NDK's CMakeLists.txt writes its lists and stops.
#   android/check-sources.sh ROOT_LIST WORK_DIR
# ROOT_LIST: the root build's sources, a path from the repository root a line
# (cmake/HostTests.cmake writes it).
set -euo pipefail
root_list=$1 work=$2
cd "$(dirname "$0")/.."
mkdir -p "$work"
cmake -S android/app/src/main/cpp -B "$work/list" "-DGLACETTE_LIST_SOURCES=$work/ndk.txt" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }

awk '$1 == "compiled" { print $2 }' "$work/ndk.txt" | sort -u >"$work/ndk-compiled"
awk '$1 == "not-on-android" { print $2 }' "$work/ndk.txt" | sort -u >"$work/not-on-android"
awk '$1 == "android-only" { print $2 }' "$work/ndk.txt" | sort -u >"$work/android-only"
sort -u "$root_list" >"$work/root"

status=0
fault() { echo "$1"; status=1; }
# What the NDK should compile: the root build's files, less the desktop's own, with Android's own.
comm -23 "$work/root" "$work/not-on-android" | sort -u - "$work/android-only" >"$work/expected"
while read -r f; do
  fault "$f: the root build compiles it, the NDK build does not; add its folder to the NDK's list, or name it in GLACETTE_NOT_ON_ANDROID"
done < <(comm -23 "$work/expected" "$work/ndk-compiled" | grep -vxFf "$work/android-only" || true)
while read -r f; do
  fault "$f: the NDK build compiles it, the root build does not; name it in GLACETTE_ANDROID_ONLY, or let the root build compile it"
done < <(comm -13 "$work/expected" "$work/ndk-compiled")
# The names in the two lists must be real and say what they claim.
while read -r f; do
  [[ -f $f ]] || fault "$f: named in GLACETTE_ANDROID_ONLY, but there is no such file"
  grep -qxF "$f" "$work/root" && fault "$f: named in GLACETTE_ANDROID_ONLY, but the root build compiles it too"
  grep -qxF "$f" "$work/ndk-compiled" || fault "$f: named in GLACETTE_ANDROID_ONLY, but the NDK build does not compile it"
done <"$work/android-only"
while read -r f; do
  grep -qxF "$f" "$work/root" || fault "$f: named in GLACETTE_NOT_ON_ANDROID, but the root build does not compile it"
done <"$work/not-on-android"
[[ $status == 0 ]] && echo "the NDK build compiles the root build's $(wc -l <"$work/root") sources" \
  "($(wc -l <"$work/not-on-android") not on Android, $(wc -l <"$work/android-only") only there)"
exit $status
