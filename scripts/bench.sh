#!/usr/bin/env bash
# Builds the benchmarks (preset "bench": optimised libraries, Google Benchmark and the peers),
# runs every program in bench/ and prints one table: operation, size, our time, the peer's time
# and the ratio.
#
#   scripts/bench.sh [filter] [benchmark option...]
#
# filter: a regular expression on the benchmark names (Google Benchmark's --benchmark_filter),
# for instance "MultiplyArrays" or "CRC32|SHA1"; default: every benchmark. Further options go
# to every program unchanged (say --benchmark_repetitions=5 or --benchmark_min_time=2).
#
# Naming convention (bench/CMakeLists.txt says the same): a benchmark is named
#     <operation>/ours                  the suite's routine
#     <operation>/ours:<variant>        one of several variants of it
#     <operation>/peer:<peer>           the well-known routine it is compared with
# and Google Benchmark appends the arguments ("/1024"), shown as the size. Rows with the same
# operation and size are paired, each "ours" row with each "peer" row. <operation> may hold '/',
# <variant> and <peer> may not. Rows named otherwise are listed without a peer.
# Times are wall-clock times per iteration (the least one when runs are repeated); the ratio is
# our time over the peer's, so below 1 the suite is faster.
#
# OpenBLAS picks its kernel from the processor, and the environment may name one instead
# (OPENBLAS_CORETYPE, with OPENBLAS_L2_SIZE): a virtual machine may show no processor model, and
# a preset may name an older kernel than the processor runs (Haswell on an AVX-512 machine makes
# dgemm 1.7 times slower, and every ratio against OpenBLAS look that much better). For its own
# runs the script therefore drops both variables and names the kernel from the processor's flags
# (avx512f: SkylakeX, avx2: Haswell, else OpenBLAS's own choice); it prints the preset and its
# choice, and before the runs checks one dgemm product against a plain loop (kyt_openblas_check),
# so that a kernel that computes wrongly on this processor stops the script. Tests and CI never
# set these variables. The script prints under its table the kernel each peer reported (context
# entries "peer ... kernel", see bench/CMakeLists.txt).
#
# Results: build/bench/results/<program>.json (Google Benchmark's JSON) and <program>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

filter=${1:-.}
shift $(($# > 0 ? 1 : 0))

bash scripts/setup.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"

preset=""
for v in OPENBLAS_CORETYPE OPENBLAS_L2_SIZE; do
  if [ -n "${!v+x}" ]; then preset+=" $v=${!v}"; fi
done
if [ -n "$preset" ]; then
  echo "bench: the environment presets$preset; not used for the benchmark runs"
fi
flags=$(grep -m 1 '^flags' /proc/cpuinfo 2>/dev/null || true)
coretype=""
if [[ " $flags " == *" avx512f "* ]]; then
  coretype=SkylakeX
elif [[ " $flags " == *" avx2 "* ]]; then
  coretype=Haswell
fi
run_env=(-u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE)
if [ -n "$coretype" ]; then
  echo "bench: OPENBLAS_CORETYPE=$coretype (from the processor's flags), for the benchmark runs only"
  run_env+=(OPENBLAS_CORETYPE="$coretype")
else
  echo "bench: OPENBLAS_CORETYPE left unset (no avx512f or avx2 flag), OpenBLAS picks its kernel"
fi
if ! env "${run_env[@]}" build/bench/bench/kyt_openblas_check; then
  echo "bench: stopped: OpenBLAS's results cannot serve as a peer on this processor"
  exit 1
fi

out=build/bench/results
mkdir -p "$out"
results=()
for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  exe=build/bench/bench/$name
  count=$("$exe" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null | grep -c . || true)
  if [ "$count" -eq 0 ]; then continue; fi
  echo "bench: $name: $count benchmarks (log: $out/$name.log)"
  rm -f "$out/$name.json"
  if ! env "${run_env[@]}" "$exe" --benchmark_filter="$filter" --benchmark_out="$out/$name.json" \
         --benchmark_out_format=json "$@" >"$out/$name.log" 2>&1; then
    echo "bench: $name FAILED"
    tail -n 20 "$out/$name.log"
    exit 1
  fi
  results+=("$out/$name.json")
done

if ((${#results[@]} == 0)); then
  echo "bench: no benchmark matches '$filter'"
  exit 1
fi

# Google Benchmark writes one field per line, which keeps this reader short.
awk '
function unquote(s) {
  sub(/^[^:]*: *"/, "", s); sub(/",? *$/, "", s)
  gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s)
  return s
}
function ns(t, unit) {
  return t * (unit == "s" ? 1e9 : unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1)
}
function human(t,    u) {
  if (t == "") return "-"
  if (t >= 1e9) { t /= 1e9; u = "s" } else if (t >= 1e6) { t /= 1e6; u = "ms" }
  else if (t >= 1e3) { t /= 1e3; u = "us" } else u = "ns"
  return sprintf(t >= 100 ? "%.0f %s" : t >= 10 ? "%.1f %s" : "%.2f %s", t, u)
}
# Splits a benchmark name into operation, side ("ours", "ours:<variant>", "peer:<peer>") and
# size; Google Benchmark decorations (real_time, min_time:...) are not part of the size.
function record(name, t,    parts, n, i, k, side, op, size, key, who) {
  n = split(name, parts, "/")
  side = ""
  for (i = 1; i <= n; i++)
    if (parts[i] == "ours" || parts[i] ~ /^(ours|peer):/) { side = parts[i]; break }
  if (side == "") { op = name; side = "ours"; size = "" }
  else {
    op = parts[1]; for (k = 2; k < i; k++) op = op "/" parts[k]
    size = ""
    for (k = i + 1; k <= n; k++)
      if (parts[k] !~ /^(real_time|process_time|manual_time|(min_time|min_warmup_time|iterations|repeats):.*)$/)
        size = size (size == "" ? "" : "/") parts[k]
  }
  key = op SUBSEP size
  if (!(key in seen)) { seen[key] = 1; keys[++nkeys] = key; kop[key] = op; ksize[key] = size }
  if (side ~ /^peer:/) { who = substr(side, 6); store(key, "peer", who, t) }
  else { who = side == "ours" ? "" : substr(side, 6); store(key, "ours", who, t) }
}
# Keeps the least time of repeated runs of one row.
function store(key, kind, who, t,    id) {
  id = key SUBSEP kind SUBSEP who
  if (!(id in best)) {
    if (kind == "peer") peers[key, ++npeer[key]] = who; else ours[key, ++nours[key]] = who
    best[id] = t
  } else if (t < best[id]) best[id] = t
}
/^ *"context": *\{/ { incontext = 1 }
incontext && /^ *\},?$/ { incontext = 0 }
incontext && /^ *"peer [^"]*": *"/ {
  k = $0; sub(/^ *"/, "", k); sub(/".*$/, "", k)
  v = unquote($0)
  sub(/^peer /, "", k)
  if (!((k, v) in kernel)) { kernel[k, v] = 1; kernels = kernels sprintf("  %s: %s\n", k, v) }
}
/^ *"name": *"/ { name = unquote($0); runtype = ""; rt = ""; err = 0 }
/^ *"run_type": *"/ { runtype = unquote($0) }
/^ *"error_occurred": *true/ { err = 1; errors = errors "  " name "\n" }
/^ *"real_time": */ { rt = $0; sub(/^[^:]*: */, "", rt); sub(/,.*$/, "", rt) }
/^ *"time_unit": *"/ { if (runtype == "iteration" && !err && rt != "") record(name, ns(rt + 0, unquote($0))) }
END {
  head[1] = "operation"; head[2] = "size"; head[3] = "ours"; head[4] = "peer"
  head[5] = "peer time"; head[6] = "ours/peer"
  rows = 0
  for (j = 1; j <= nkeys; j++) {
    key = keys[j]
    no = nours[key] ? nours[key] : 1; np = npeer[key] ? npeer[key] : 1
    for (a = 1; a <= no; a++) for (b = 1; b <= np; b++) {
      w = nours[key] ? ours[key, a] : ""; p = npeer[key] ? peers[key, b] : ""
      to = nours[key] ? best[key, "ours", w] : ""; tp = npeer[key] ? best[key, "peer", p] : ""
      cell[++rows, 1] = kop[key] (w == "" ? "" : " [" w "]")
      cell[rows, 2] = ksize[key] == "" ? "-" : ksize[key]
      cell[rows, 3] = human(to)
      cell[rows, 4] = p == "" ? "-" : p
      cell[rows, 5] = human(tp)
      cell[rows, 6] = (to != "" && tp != "" && tp > 0) ? sprintf("%.2f", to / tp) : "-"
    }
  }
  for (c = 1; c <= 6; c++) {
    width[c] = length(head[c])
    for (r = 1; r <= rows; r++) if (length(cell[r, c]) > width[c]) width[c] = length(cell[r, c])
  }
  # Names align left, numbers right.
  for (c = 1; c <= 6; c++) fmt[c] = "%" (c == 1 || c == 4 ? "-" : "") width[c] "s" (c < 6 ? "  " : "\n")
  printf "\n"
  for (c = 1; c <= 6; c++) printf fmt[c], head[c]
  for (r = 1; r <= rows; r++) for (c = 1; c <= 6; c++) printf fmt[c], cell[r, c]
  printf "\nours/peer: our time over the peer'"'"'s (below 1 the suite is faster); wall-clock time per call.\n"
  if (kernels != "") printf "Kernels the peers ran:\n%s", kernels
  if (errors != "") { printf "Benchmarks that reported an error:\n%s", errors; exit 1 }
}' "${results[@]}"
