#!/usr/bin/env bash
# Installs what the libraries and examples need (scripts/setup.sh libraries: nothing for the
# tests, benchmarks or fuzzing), builds the release preset (optimised libraries and the
# examples) and runs every example program. The files the examples write (the mark sheet PNG,
# the palette file, the label XML, the design libraries' palette bitmaps, the CSV and SD files,
# the geographic database and, on a display, the X11 example's picture) go to build/release/demo/,
# never into the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh libraries
cmake --preset release
cmake --build --preset release -j "$(nproc)"
out=build/release/demo
mkdir -p "$out"
for ex in build/release/examples/example_*; do
  # The X11 examples wait for a person; below the first runs its script instead.
  case "$(basename "$ex")" in example_x11_*) continue ;; esac
  echo "=== $(basename "$ex")"
  (cd "$out" && "$root/$ex")
done
# On a display (DISPLAY set), the X11 example plays its fixed input and writes
# x11_controls.png; started without --script it waits for a person.
x11=build/release/examples/example_x11_controls
if [ -x "$x11" ]; then
  if [ -n "${DISPLAY:-}" ]; then
    echo "=== example_x11_controls --script"
    (cd "$out" && "$root/$x11" --script)
  else
    echo "=== example_x11_controls: skipped (no DISPLAY)"
  fi
fi
echo "demo: files written to $root/$out:"
ls -1 "$out" | sed 's/^/  /'
