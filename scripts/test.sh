#!/usr/bin/env bash
# Sets up the machine, builds the suite under the sanitizers, runs every test, and proves
# that an outside CMake project builds against the installed package.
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

# Fuzz targets (clang build): replay the seed corpus and saved crash cases, then 10 s each.
FUZZ_SEED=1 bash scripts/fuzz.sh 10

# Install the release libraries into a scratch prefix and build the consumer project there.
prefix="$root/build/consumer-install"
rm -rf "$prefix" "$root/build/consumer"
cmake -S . -B build/install-check -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKYT_BUILD_TESTS=OFF -DKYT_BUILD_EXAMPLES=OFF -DKYT_WERROR=ON -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build build/install-check -j "$jobs"
cmake --install build/install-check >/dev/null
cmake -S tests/consumer -B build/consumer -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
cmake --build build/consumer
LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}" build/consumer/kyt_consumer
echo "consumer project: built and ran against the installed package"
