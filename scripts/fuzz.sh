#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang with AddressSanitizer and
# UndefinedBehaviorSanitizer), replays every target's seed corpus (fuzz/corpus/<target>/) and
# saved crash cases (fuzz/regressions/<target>/), then fuzzes each target for the given time.
#
#   scripts/fuzz.sh [seconds] [target...]     default: 60 seconds, every target in fuzz/
#
# New inputs go to build/fuzz/corpus/<target>/ (kept between runs), findings to
# build/fuzz/artifacts/<target>/ and the fuzzer's output to build/fuzz/logs/<target>.log.
# A finding, once fixed, is kept as a regression case: copy it to fuzz/regressions/<target>/.
# The script fails when any replay or fuzzing run fails. FUZZ_SEED fixes the fuzzer's random
# seed (scripts/test.sh sets it, so that a CI run explores the same inputs every time).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))

cmake --preset fuzz -DKYT_WERROR="${KYT_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

out=build/fuzz
failed=()
for t in "${targets[@]}"; do
  exe="$out/fuzz/fuzz_$t"
  log="$out/logs/$t.log"
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t" "$out/logs"

  # Replay: each seed and each saved crash case runs once.
  cases=()
  for dir in "fuzz/corpus/$t" "fuzz/regressions/$t"; do
    if [ -d "$dir" ]; then
      for f in "$dir"/*; do [ -f "$f" ] && cases+=("$f"); done
    fi
  done
  if ((${#cases[@]})) && ! "$exe" "${cases[@]}" >"$log" 2>&1; then
    echo "fuzz: $t: replay FAILED (see $log)"
    tail -n 30 "$log"
    failed+=("$t")
    continue
  fi

  # Fuzzing from the seeds and what earlier runs found; a hang beyond 10 s is a finding.
  seed_opt=()
  if [ -n "${FUZZ_SEED:-}" ]; then seed_opt=(-seed="$FUZZ_SEED"); fi
  if "$exe" "$out/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 "${seed_opt[@]}" \
       -rss_limit_mb=2048 -artifact_prefix="$out/artifacts/$t/" -print_final_stats=1 \
       >>"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    echo "fuzz: $t: ${#cases[@]} cases replayed, ${runs:-?} runs in ${seconds} s, no finding"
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
