#!/usr/bin/env bash
# Sets up the machine, builds the suite under the sanitizers and runs every test (the examples
# run as tests too), fuzzes briefly, compiles the benchmarks, and proves the install: a plain
# configure needs nothing but what the libraries link, and outside projects built with CMake
# and with pkg-config run against the installed package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/setup.sh

# Every C++ file of the tree must be formatted by .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every C++ file is formatted"

# CI builds every configuration with warnings as errors.
export KYT_WERROR=ON

cmake --preset test -DKYT_WERROR=ON
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"

# The threaded tests again under ThreadSanitizer: a build of the libraries they need and of
# those tests only (preset "tsan"), so that it stays short.
cmake --preset tsan -DKYT_WERROR=ON
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# Fuzz targets (clang build): replay the seed corpus and saved crash cases, then 10 s each.
FUZZ_SEED=1 bash scripts/fuzz.sh 10

# The benchmarks are compiled (not run), so that none breaks unseen.
cmake --preset bench -DKYT_WERROR=ON >/dev/null
cmake --build --preset bench -j "$jobs"
echo "benchmarks: built"

# A plain configure (a fresh build folder, no options) builds the libraries only: finding a
# test or benchmark dependency would be an error here. It names the presets' compiler, g++, so
# that ccache serves the objects the benchmark build has just compiled with the same flags.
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

# The pkg-config consumer: one file compiled with pkg-config's flags, run through its RPATH.
pcdir=$(dirname "$(find "$prefix" -name kyt.pc)")
export PKG_CONFIG_PATH="$pcdir"
libdir=$(pkg-config --variable=libdir kyt)
# shellcheck disable=SC2046 # the flags are meant to split into words
g++ -std=c++20 -Wl,--as-needed tests/consumer/numerics_main.cpp $(pkg-config --cflags --libs kyt) \
    -Wl,-rpath,"$libdir" -o build/consumer/kyt_consumer_pkgconfig
env -u LD_LIBRARY_PATH build/consumer/kyt_consumer_pkgconfig
echo "consumer program: built with pkg-config and ran against the installed package"
