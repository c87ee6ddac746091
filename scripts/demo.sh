#!/usr/bin/env bash
# Sets up the machine, builds the release preset and runs every example program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
for ex in build/release/examples/example_*; do
  echo "=== $(basename "$ex")"
  "$ex"
done
