#!/usr/bin/env bash
# Installs what the libraries and examples need (scripts/setup.sh libraries: nothing for the
# tests, benchmarks or fuzzing), builds the release preset (optimised libraries and the
# examples) and runs every example program. The files the examples write (the mark sheet PNG,
# the palette file, the label XML, the CSV and SD files and the geographic database) go to
# build/release/demo/, never into the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh libraries
cmake --preset release
cmake --build --preset release -j "$(nproc)"
out=build/release/demo
mkdir -p "$out"
for ex in build/release/examples/example_*; do
  echo "=== $(basename "$ex")"
  (cd "$out" && "$root/$ex")
done
echo "demo: files written to $root/$out:"
ls -1 "$out" | sed 's/^/  /'
