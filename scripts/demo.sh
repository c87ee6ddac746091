#!/usr/bin/env bash
# Sets up the machine, builds the release preset (optimised libraries and the examples) and
# runs every example program. The files the examples write (the mark sheet PNG, the palette
# file and the label XML) go to build/release/demo/, never into the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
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
