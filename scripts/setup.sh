#!/usr/bin/env bash
# Installs with apt-get what a Debian (12 or later) or Ubuntu (24.04 or later) machine lacks to
# build the suite. Only missing packages are installed, so a second run takes seconds.
# Installing needs root or sudo.
#
#   scripts/setup.sh libraries   what the libraries and the examples need (scripts/demo.sh)
#   scripts/setup.sh [all]       everything: also the tests, benchmarks, fuzzing and the format
#                                check (scripts/test.sh, bench.sh, fuzz.sh)
#
# KYT_SKIP_SETUP=1 skips this step: for a machine that is set up already or by other means
# (another distribution, no package manager); the lists below say what is needed.
set -euo pipefail

what=${1:-all}
case "$what" in
  libraries | all) ;;
  *) echo "usage: scripts/setup.sh [libraries|all]" >&2; exit 2 ;;
esac

if [ "${KYT_SKIP_SETUP:-0}" = 1 ]; then
  echo "setup: skipped (KYT_SKIP_SETUP=1)"
  exit 0
fi

# What the libraries and examples need: the compiler, the build tools, the drawing layer's
# FreeType, fontconfig with the DejaVu fonts, libpng and libjpeg, xcb with xkbcommon for the
# X11 display backend, and XTEST, through which its example plays its script.
libraries=(g++ cmake ninja-build pkg-config
           libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev libjpeg-dev
           libxcb1-dev libxcb-xkb-dev libxkbcommon-x11-dev libxcb-xtest0-dev)
# The scripts: ccache (every build goes through it), clang-format and git (the format check).
tools=(ccache clang-format git)
# The tests: GoogleTest and GoogleMock; file, which some tests ask about the images they write;
# python3, whose xml and csv modules read back files the tests write; the X server without a
# screen that the X11 backend's tests and example run on, and the window manager they run
# under a second time.
tests=(libgtest-dev libgmock-dev file python3 xvfb openbox)
# The benchmarks and the peers they are compared with.
bench=(libbenchmark-dev zlib1g-dev libssl-dev libopenblas-dev liblapacke-dev
       libfftw3-dev                       # Fourier transform
       librdkit-dev libopenbabel-dev      # SD-file reading
       libboost-dev                       # whose RDKit headers include Boost's
       libgeographiclib-dev libproj-dev   # UTM projection
       libmagick++-dev)                   # image reduction
# The fuzz targets: clang; its libFuzzer runtime, of clang's own version, is added below.
fuzz=(clang)

if [ "$what" = libraries ]; then
  wanted_all=("${libraries[@]}")
  fuzzer_note=""
else
  wanted_all=("${libraries[@]}" "${tools[@]}" "${tests[@]}" "${bench[@]}" "${fuzz[@]}")
  fuzzer_note=" and clang's libFuzzer"
fi

if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: this machine has no apt-get; install the equivalents of these Debian packages:" >&2
  echo "  ${wanted_all[*]}$fuzzer_note" >&2
  echo "then run again with KYT_SKIP_SETUP=1." >&2
  exit 1
fi

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

# Installing needs root or sudo; without either, says what is missing and how to go on.
# wanted: the packages about to be installed.
require_root() {
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "setup: missing packages: ${wanted[*]}" >&2
    echo "setup: installing them needs root, and this user is not root and has no sudo." >&2
    echo "setup: install them as root (apt-get install ${wanted[*]}), or set KYT_SKIP_SETUP=1" >&2
    echo "       if the machine is set up by other means." >&2
    exit 1
  fi
}

# Runs a command as root: directly, or through sudo (which clears the environment, hence env).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive "$@"
  else
    sudo env DEBIAN_FRONTEND=noninteractive "$@"
  fi
}

updated=0
update() {
  if ((updated == 0)); then
    require_root
    as_root apt-get update -qq
    updated=1
  fi
}

install() {
  wanted=("$@")
  require_root
  echo "setup: installing ${wanted[*]}"
  update
  as_root apt-get install -y -qq --no-install-recommends "${wanted[@]}"
}

mapfile -t missing < <(missing_of "${wanted_all[@]}")
if ((${#missing[@]})); then
  install "${missing[@]}"
fi
if [ "$what" = libraries ]; then
  ((${#missing[@]})) || echo "setup: all packages for the libraries and examples present"
  exit 0
fi

# libFuzzer comes with clang's compiler runtime, packaged per clang version: libclang-rt-<N>-dev
# (libclang-common-<N>-dev on older releases). Linking a trivial fuzz target tells whether it is
# there.
fuzzer_probe() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1
}
if ! fuzzer_probe; then
  major=$(clang -dumpversion | cut -d. -f1)
  runtime=""
  for attempt in 1 2; do
    for p in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
      if [ -n "$(apt-cache policy "$p" 2>/dev/null | grep 'Candidate:' | grep -v '(none)')" ]; then
        runtime=$p
        break 2
      fi
    done
    wanted=("libclang-rt-$major-dev")
    update  # the package lists may be missing or old
  done
  if [ -z "$runtime" ]; then
    echo "setup: no package holds the libFuzzer runtime of clang $major; scripts/fuzz.sh needs it" >&2
    exit 1
  fi
  install "$runtime"
  missing+=("$runtime")
fi

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
fi
