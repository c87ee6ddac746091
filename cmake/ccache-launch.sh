#!/bin/sh
# The compiler launcher of every build (set by CMakeLists.txt when ccache is installed):
#
#   ccache-launch.sh <source folder> <ccache> <compiler> <options>...
#
# Runs the compile through ccache with paths below the source folder hashed relative to it and
# the working folder left out, so that a clone of the tree in another folder (as CI builds)
# finds what this one compiled.
#
# A clang precompiled header holds the absolute paths of the folder it was made in, so its bytes
# differ from clone to clone, and ccache would miss every source that uses it. After making one,
# this writes <header>.pch.sum beside it: a checksum of the compile's options and of every file
# the compile read, with the source folder's path taken out. ccache hashes that file instead of
# the precompiled header (pch_external_checksum). The precompiled header itself is cached only
# within its folder: its command names the header by its absolute path.
set -eu
root=$1
ccache=$2
shift 2
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1 \
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

case " $* " in
  *" -emit-pch "*) ;;
  *) exec "$ccache" "$@" ;;
esac

out=
dep=
prev=
for arg in "$@"; do
  case $prev in
    -o) out=$arg ;;
    -MF) dep=$arg ;;
  esac
  prev=$arg
done
# Without the checksum file ccache hashes the precompiled header itself: never a stale sum.
rm -f "$out.sum"
"$ccache" "$@"
[ -n "$out" ] && [ -n "$dep" ] || exit 0

root_re=$(printf '%s' "$root" | sed 's/[][\.*^$|]/\\&/g')
# The dependency file: "target: file file \" lines.
files=$(sed -e '1s/^[^:]*://' -e 's/\\$//' "$dep")
{
  printf '%s\n' "$@"
  # shellcheck disable=SC2086 # one word per file
  sha256sum $files
} | sed "s|$root_re|<source>|g" | sha256sum >"$out.sum.tmp"
mv "$out.sum.tmp" "$out.sum"
