// Compiled into every benchmark program that links OpenBLAS: reports the kernel OpenBLAS runs
// with (picked at load from the processor, or named by OPENBLAS_CORETYPE) in the benchmark
// context, which scripts/bench.sh prints under its table.
#include <benchmark/benchmark.h>
#include <cblas.h>

namespace {

[[maybe_unused]] const bool PeerKernelReported =
    (benchmark::AddCustomContext("peer OpenBLAS kernel", openblas_get_corename()), true);

}  // namespace
