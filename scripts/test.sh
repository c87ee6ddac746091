#!/usr/bin/env bash
# Sets up the machine, checks the format, builds the suite with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (libraries, tests, examples and fuzz targets in one build, which also
# compiles one translation unit holding every header of every package with clang and with g++) and runs
# every test (the examples run as tests too; the X11 ones under an Xvfb of their own, once bare
# and once under the openbox window manager), fuzzes briefly, runs the threaded tests under
# ThreadSanitizer, proves the install (a plain configure, the g++ build of every library with
# warnings as errors, needs nothing but what the libraries link, and outside projects built with
# CMake and with pkg-config run against the installed package) and compiles the benchmarks in
# that g++ build.
#
# At the end (also when a step fails) it prints one line per step: its wall time and, for the
# steps that compile, the compiler cache's hits and misses.
#
# The fuzzing is the same every run: FUZZ_RUNS inputs a target (default below) from the seed
# corpus with a fixed seed. FUZZ_SECONDS fuzzes for that time a target instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

# Per-step wall times, printed when the script ends, however it ends. The compiler cache's hits
# and misses are this run's own: ccache logs each compile's result to a file of the build folder
# (its stats_log), where the cache's totals would also count other builds sharing the cache.
step_lines=()
step_name=""
mkdir -p build
export CCACHE_STATSLOG="$root/build/ccache-stats.log"
rm -f "$CCACHE_STATSLOG"
ccache_counts() {
  if [ -f "$CCACHE_STATSLOG" ]; then
    awk '/^(direct|preprocessed)_cache_hit$/ { h++ } /^cache_miss$/ { m++ } END { print h + 0, m + 0 }' \
        "$CCACHE_STATSLOG"
  else
    echo "0 0"
  fi
}
step() {
  step_end
  step_name=$1
  step_t0=$SECONDS
  read -r step_h0 step_m0 < <(ccache_counts)
  echo "== $step_name"
}
step_end() {
  [ -n "$step_name" ] || return 0
  local t=$((SECONDS - step_t0)) h m line
  read -r h m < <(ccache_counts)
  h=$((h - step_h0))
  m=$((m - step_m0))
  line=$(printf '%-22s %4d:%02d' "$step_name" $((t / 60)) $((t % 60)))
  if ((h + m > 0)); then
    line+=$(printf '   compiler cache: %d hits, %d misses (%d%%)' "$h" "$m" $((100 * h / (h + m))))
  fi
  step_lines+=("$line")
  step_name=""
}
report() {
  local rc=$?
  stop_xvfb
  if [ -n "$step_name" ] && ((rc != 0)); then
    step_name+=" (FAILED)"
  fi
  step_end
  echo
  echo "step times (wall, $jobs cores):"
  printf '  %s\n' "${step_lines[@]}"
  printf '  %-22s %4d:%02d\n' total $((SECONDS / 60)) $((SECONDS % 60))
}
# The X server of the X11 tests and the window manager on it (started below), stopped however
# the script ends.
xvfb_pid=""
wm_pid=""
stop_wm() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
  fi
}
stop_xvfb() {
  stop_wm
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
trap report EXIT

step setup
bash scripts/setup.sh

# Every C++ file of the tree must be formatted by .clang-format.
step format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every C++ file is formatted"

# CI builds every configuration with warnings as errors.
export KYT_WERROR=ON

step "build test"
cmake --preset test -DKYT_WERROR=ON
cmake --build --preset test -j "$jobs"

step "ctest test"
ctest --preset test -j "$jobs" -LE x11

# The X11 backend's tests and the X11 example (label x11) need an X server: an Xvfb of their
# own (1920 x 1080 x 24 at 96 dpi, no network), which tells its display number through a file
# descriptor. Without Xvfb they are skipped, saying why. They run twice: on the bare server,
# then under a window manager (openbox), which puts the windows into frames and moves the
# focus itself, as a desktop does; without openbox the second run is skipped, saying why.
step x11
# Waits until a program that was just started in the background (its pid in $2) has written
# something to the file $1 (ten seconds at most); if it has not, prints its log $3 and fails.
await_start() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "x11: $(basename "$3" .log) did not start:" >&2
  cat "$3" >&2
  kill "$2" 2>/dev/null || true
  exit 1
}
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "x11: skipped: Xvfb is not installed (scripts/setup.sh installs the package xvfb)"
else
  display_file="$root/build/xvfb-display"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$display_file" \
       2>"$root/build/xvfb.log" &
  xvfb_pid=$!
  await_start "$display_file" "$xvfb_pid" "$root/build/xvfb.log"
  display=":$(head -n1 "$display_file")"
  DISPLAY=$display ctest --preset test -L x11
  if ! command -v openbox >/dev/null 2>&1; then
    echo "x11: the run under a window manager is skipped: openbox is not installed" \
         "(scripts/setup.sh installs the package openbox)"
  else
    # openbox runs its --startup command once it manages the screen.
    wm_ready="$root/build/openbox-ready"
    rm -f "$wm_ready"
    DISPLAY=$display openbox --sm-disable --startup "sh -c 'echo started >$wm_ready'" \
        >"$root/build/openbox.log" 2>&1 &
    wm_pid=$!
    await_start "$wm_ready" "$wm_pid" "$root/build/openbox.log"
    echo "x11: the X11 tests and the example again, under openbox"
    DISPLAY=$display ctest --preset test -L x11
    stop_wm
  fi
  stop_xvfb
fi

# Fuzz targets (built above, with the tests' libraries): replay the seed corpus and saved crash
# cases, then fuzz every target briefly, as many at a time as there are cores. A fixed number of
# inputs from a fixed seed, not a time, so that every run on any machine tries the same inputs
# and a commit that passed once passes again. Every target is fuzzed twice and fails when the two
# runs did not end with the same corpus: the check that its fixed run really is the same every
# time, whatever the load (a target that read the clock, a random source or an address that
# changes from run to run would fail here rather than in a later CI run).
step fuzz
if [ -n "${FUZZ_SECONDS:-}" ]; then
  FUZZ_SEED=1 bash scripts/fuzz.sh "$FUZZ_SECONDS"
else
  FUZZ_RUNS=${FUZZ_RUNS:-500} FUZZ_SEED=1 FUZZ_TWICE=1 bash scripts/fuzz.sh
fi

# The threaded tests again under ThreadSanitizer: a build of the libraries they need and of
# those tests only (preset "tsan"), so that it stays short.
step "build tsan"
cmake --preset tsan -DKYT_WERROR=ON
cmake --build --preset tsan -j "$jobs"
step "ctest tsan"
ctest --preset tsan -j "$jobs"

# A plain configure (a fresh build folder, no options) builds the libraries only: finding a
# test or benchmark dependency would be an error here. This is the g++ build of every library,
# with warnings as errors; the benchmarks are compiled in the same folder at the end.
step "plain and install"
plain=build/plain
prefix="$root/build/consumer-install"
rm -rf "$prefix" build/consumer build/consumer-missing "$plain"
CXX=g++ cmake -S . -B "$plain" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DKYT_WERROR=ON \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON >/dev/null
cmake --build "$plain" -j "$jobs"
cmake --install "$plain" >/dev/null
echo "plain configure: libraries built and installed without test or benchmark dependencies"

# Each installed library finds its siblings through RUNPATH $ORIGIN.
libs=$(find "$prefix" -name 'libkyt*.so.*' -type f)
for lib in $libs; do
  if ! readelf -d "$lib" | grep -q 'RUNPATH.*\[\$ORIGIN\]'; then
    echo "install: $lib has no RUNPATH \$ORIGIN" >&2
    exit 1
  fi
done

# The CMake consumer, linked with --as-needed and run without LD_LIBRARY_PATH: a library
# that only another library needs must still be found.
step consumers
cmake -S tests/consumer -B build/consumer -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed >/dev/null
cmake --build build/consumer
env -u LD_LIBRARY_PATH build/consumer/kyt_consumer_core
env -u LD_LIBRARY_PATH build/consumer/kyt_consumer_numerics
env -u LD_LIBRARY_PATH build/consumer/kyt_consumer_controls
# A component that does not exist is named in the failure.
if out=$(cmake -S tests/consumer -B build/consumer-missing -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
               -DKYT_CONSUMER_COMPONENTS="core;nosuch" 2>&1); then
  echo "consumer: find_package(KYT COMPONENTS nosuch) succeeded" >&2
  exit 1
fi
grep -q "KYT has no component nosuch" <<<"$out" ||
  { echo "$out" >&2; echo "consumer: the missing component is not named" >&2; exit 1; }
echo "consumer project: built with CMake and ran against the installed package"

# The pkg-config consumer: one file compiled with pkg-config's flags, run through its RPATH,
# checking platform/version.h against pkg-config's version of the package. The flags are clean
# absolute paths; a moved copy of the installation is found with --define-prefix.
pcdir=$(dirname "$(find "$prefix" -name kyt.pc)")
pkgconfig_consumer() {
  local want=$1 libdir flags major minor patch
  shift
  libdir=$(pkg-config "$@" --variable=libdir kyt)
  flags=$(pkg-config "$@" --cflags --libs kyt)
  case " $flags " in
    *"$pcdir"* | *"/../"* | *"/./"* | *"//"*) echo "pkg-config: unclean paths: $flags" >&2; exit 1 ;;
    *" -I$want/include/kyt "*" -L$want/lib "*) ;;
    *) echo "pkg-config: the flags do not name $want: $flags" >&2; exit 1 ;;
  esac
  IFS=. read -r major minor patch < <(pkg-config "$@" --modversion kyt)
  # shellcheck disable=SC2086 # the flags are meant to split into words
  g++ -std=c++20 -Wl,--as-needed tests/consumer/numerics_main.cpp $flags \
      -DKYT_EXPECTED_MAJOR="$major" -DKYT_EXPECTED_MINOR="$minor" -DKYT_EXPECTED_PATCH="$patch" \
      -Wl,-rpath,"$libdir" -o build/consumer/kyt_consumer_pkgconfig
  env -u LD_LIBRARY_PATH build/consumer/kyt_consumer_pkgconfig
}
PKG_CONFIG_PATH="$pcdir" pkgconfig_consumer "$prefix"
moved="$root/build/consumer-moved"
rm -rf "$moved"
cp -a "$prefix" "$moved"
pcdir="$moved/${pcdir#"$prefix"/}"
PKG_CONFIG_PATH="$pcdir" pkgconfig_consumer "$moved" --define-prefix
rm -rf "$moved"
echo "consumer program: built with pkg-config and ran against the installed package (also moved)"

# The benchmarks are compiled (not run), so that none breaks unseen: the plain build folder
# configured again with them, so that the libraries (the same compiler and options as the
# "bench" preset's) are not compiled a second time.
step "build bench"
cmake -S . -B "$plain" -DKYT_BUILD_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=OFF -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=OFF >/dev/null
cmake --build "$plain" -j "$jobs"
echo "benchmarks: built"
