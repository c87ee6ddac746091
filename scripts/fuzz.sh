#!/usr/bin/env bash
# Builds the libFuzzer targets (in the "test" preset's build: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, the same libraries the tests use), replays every target's seed
# corpus (fuzz/corpus/<target>/) and its replay-only cases (fuzz/regressions/<target>/: saved
# crash cases, and inputs too slow to mutate, such as files at the readers' size caps), then fuzzes
# each target for the given time, as many targets at a time as there are cores, with its keyword
# dictionary fuzz/dict/<target>.dict when there is one.
#
#   scripts/fuzz.sh [seconds] [target...]     default: every target in fuzz/, for as long each
#                                             as keeps the whole run near 150 s on two cores
#                                             (at least 1 s a target)
#
# FUZZ_JOBS sets how many targets run at a time (default: the number of cores). New inputs go
# to build/test/fuzz/corpus/<target>/ (kept between runs), findings to
# build/test/fuzz/artifacts/<target>/ and the fuzzer's output to build/test/fuzz/logs/<target>.log.
# A finding, once fixed, is kept as a regression case: copy it to fuzz/regressions/<target>/.
# The script fails when any replay or fuzzing run fails.
#
# FUZZ_RUNS=N fuzzes each target for N inputs instead of for a time, from the seed corpus alone
# (not what earlier runs kept) and with the random seed FUZZ_SEED (default 1): the same inputs
# every run, on any machine, however fast or loaded. scripts/test.sh fuzzes so, so that a CI
# run that passes once passes again; longer fuzzing by time is for this script run by hand.
# FUZZ_SEED alone fixes the seed of fuzzing by time. Nothing else varies from run to run: every
# target runs without address-space randomisation (setarch -R, where the system allows it), with
# the library's clock and the C library's time() stopped at one moment and the system's random
# bytes a fixed stream (fuzz/support/: fontconfig and its XML parser seed their tables with
# them, which changed the order of the heap), with each new thread started before its maker goes
# on (fuzz/support/: libFuzzer's memory-limit thread mapped its signal stack before or after the
# first large block, as the load let it, and moved that block), and its scratch files in a folder
# of its own named the same every run (build/test/fuzz/scratch/<target>/, KYT_FUZZ_SCRATCH).
# FUZZ_TWICE=1 (with FUZZ_RUNS) fuzzes each target twice and fails it when the two runs did not
# end with the same corpus: the check that a fixed run really is the same every time.
#
# The first argument is the time when it is a number (or empty); else every argument names a
# target, so "FUZZ_RUNS=500 scripts/fuzz.sh format_datetime" fuzzes that target alone.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=""
if (($# > 0)) && [[ -z $1 || $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
jobs=${FUZZ_JOBS:-$(nproc)}
runs_limit=${FUZZ_RUNS:-}
if [ -n "$runs_limit" ] && [ -n "$seconds" ]; then
  echo "fuzz: give either FUZZ_RUNS or a time, not both" >&2
  exit 2
fi

cmake --preset test -DKYT_WERROR="${KYT_WERROR:-OFF}" >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in fuzz/*.cpp; do
    t=$(basename "$src" .cpp)
    # The X11 backend's targets exist when the backend is built (xcb found).
    if [[ $t == x11_* ]] && ! grep -q '^KYT_X11_FOUND:INTERNAL=1' build/test/CMakeCache.txt; then
      continue
    fi
    targets+=("$t")
  done
fi
cmake --build --preset test -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The default time per target: about 150 s for the whole run on two cores. Besides its fuzzing
# time each target takes about 3 s more: two starts under the sanitizers (replay, fuzzing), and
# libFuzzer stops at the first whole second beyond the time given.
if [ -z "$seconds" ] && [ -z "$runs_limit" ]; then
  seconds=$(((150 * 2 - 3 * ${#targets[@]}) / ${#targets[@]}))
  ((seconds >= 1)) || seconds=1
fi

out=build/test/fuzz
status="$out/status"
twice=${FUZZ_TWICE:-}
if [ -n "$twice" ] && [ -z "$runs_limit" ]; then
  echo "fuzz: FUZZ_TWICE needs FUZZ_RUNS" >&2
  exit 2
fi
# Address-space randomisation would change which inputs a run tries: code that orders, hashes
# or compares addresses shows libFuzzer other values each run.
same_addresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then same_addresses=(setarch "$(uname -m)" -R); fi
rm -rf "$status"
mkdir -p "$status"

# Replays one target's cases, then fuzzes it; writes "ok <runs> <cases>" or "failed <what>" to
# its status file.
fuzz_one() {
  local t=$1 exe="$out/fuzz_$1" log="$out/logs/$1.log" dir f cases=() seed_opt=() runs
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t" "$out/logs"
  # Relative to the source folder, as every path here: the same text in every clone.
  local -x KYT_FUZZ_SCRATCH="$out/scratch/$t"
  rm -rf "$KYT_FUZZ_SCRATCH"
  mkdir -p "$KYT_FUZZ_SCRATCH"

  # Replay: each seed and each saved crash case runs once.
  for dir in "fuzz/corpus/$t" "fuzz/regressions/$t"; do
    if [ -d "$dir" ]; then
      for f in "$dir"/*; do [ -f "$f" ] && cases+=("$f"); done
    fi
  done
  if ((${#cases[@]})) && ! "${same_addresses[@]}" "$exe" "${cases[@]}" >"$log" 2>&1; then
    echo "replay" >"$status/$t.failed"
    return
  fi

  # Fuzzing from the seeds and what earlier runs found; a hang beyond 30 s (120 s in a fixed
  # run) is a finding. Inputs that declare sizes at the readers' caps take several seconds under
  # the sanitizers (libFuzzer runs a seed twice to look for leaks), more on a loaded machine:
  # 10 s was not enough.
  # A fixed number of runs starts from the seed corpus in a fresh folder, so that what earlier
  # runs kept cannot change which inputs this one tries; fuzzing by time goes on from them.
  local corpus="$out/corpus/$t" limit=(-max_total_time="$seconds") timeout=30
  if [ -n "$runs_limit" ]; then
    # A fixed run is there to be the same every time: an input that is only slow because the
    # machine is loaded (a matrix declared at the reader's cap of 16M cells took 33 s with the
    # machine 25 processes deep) must not fail it, while a unit that hangs still does.
    timeout=120
    corpus="$out/corpus-fixed/$t"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    # -reload=0: libFuzzer rereads its corpus folder every second by default, and on a loaded
    # machine what a second holds changes which inputs follow. -detect_leaks=0: libFuzzer's
    # leak check after each input runs an input again when it counted more allocations than
    # frees, and on a loaded machine that count is not the same every run; a leak is still
    # reported when the process ends, and fails the target.
    limit=(-runs="$runs_limit" -reload=0 -detect_leaks=0)
    seed_opt=(-seed="${FUZZ_SEED:-1}")
  elif [ -n "${FUZZ_SEED:-}" ]; then
    seed_opt=(-seed="$FUZZ_SEED")
  fi
  # A keyword dictionary, when the target has one.
  if [ -f "fuzz/dict/$t.dict" ]; then seed_opt+=(-dict="fuzz/dict/$t.dict"); fi
  run_fuzzer() {
    "${same_addresses[@]}" "$exe" "$corpus" "fuzz/corpus/$t" "${limit[@]}" -timeout="$timeout" \
      "${seed_opt[@]}" -rss_limit_mb=2048 -artifact_prefix="$out/artifacts/$t/" \
      -print_final_stats=1 >>"$log" 2>&1
  }
  if ! run_fuzzer; then
    echo "fuzzing" >"$status/$t.failed"
    return
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  if [ -n "$twice" ]; then
    local first
    first=$(ls "$corpus")
    rm -rf "$corpus" "$KYT_FUZZ_SCRATCH"
    mkdir -p "$corpus" "$KYT_FUZZ_SCRATCH"
    echo "== the same run again" >>"$log"
    if ! run_fuzzer; then
      echo "fuzzing" >"$status/$t.failed"
      return
    fi
    if [ "$first" != "$(ls "$corpus")" ]; then
      diff <(echo "$first") <(ls "$corpus") >>"$log" || true
      echo "twice" >"$status/$t.failed"
      return
    fi
  fi
  echo "${#cases[@]} ${runs:-?}" >"$status/$t.ok"
}

running=0
for t in "${targets[@]}"; do
  fuzz_one "$t" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for t in "${targets[@]}"; do
  log="$out/logs/$t.log"
  if [ -f "$status/$t.ok" ]; then
    read -r cases runs <"$status/$t.ok"
    if [ -n "$runs_limit" ]; then
      echo "fuzz: $t: $cases cases replayed, $runs runs (seed ${FUZZ_SEED:-1})${twice:+ twice, the same corpus}, no finding"
    else
      echo "fuzz: $t: $cases cases replayed, $runs runs in $seconds s, no finding"
    fi
  elif [ "$(cat "$status/$t.failed" 2>/dev/null)" = replay ]; then
    echo "fuzz: $t: replay FAILED (see $log)"
    tail -n 30 "$log"
    failed+=("$t")
  elif [ "$(cat "$status/$t.failed" 2>/dev/null)" = twice ]; then
    echo "fuzz: $t: two runs with seed ${FUZZ_SEED:-1} ended with different corpora (see $log)"
    tail -n 20 "$log"
    failed+=("$t")
  else
    echo "fuzz: $t: FINDING (see $log and $out/artifacts/$t/)"
    tail -n 40 "$log"
    failed+=("$t")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
