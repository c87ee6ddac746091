#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and benchmark the suite.
# Only missing packages are installed, so a second run takes seconds.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config file ccache clang-format git
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev libjpeg62-turbo-dev
  zlib1g-dev libssl-dev libopenblas-dev liblapacke-dev libfftw3-dev  # peers that the benchmarks compare against
  librdkit-dev libopenbabel-dev  # peers of the SD-file benchmark
  libgeographiclib-dev libproj-dev  # peers of the UTM benchmark
  clang libclang-rt-14-dev  # the fuzz preset: clang and its libFuzzer runtime
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
