// TMatrix.Square (A^T A / Norm) for n x n matrices, n = 200 .. 2000, on 1, 2, 4 and 8 threads,
// beside OpenBLAS dsyrk on as many threads (the size column reads n/threads). Square sums each
// cell in ascending row order, alone, so its bits do not depend on the thread count; dsyrk is
// free to block and reorder the sums.
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cstdint>
#include <vector>

#include "numerics/KYT_matrix.h"

namespace {

using kyt::Integer;
using kyt::TMatrix;

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {200, 500, 1000, 2000})
    for (const int t : {1, 2, 4, 8}) b->Args({n, t});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Values in -1 .. 1 from a fixed generator, column by column.
std::vector<double> TestValues(std::size_t Count) {
  std::vector<double> v(Count);
  std::uint64_t Seed = 1;
  for (double& x : v) {
    Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
    x = static_cast<double>(Seed >> 11) / 4503599627370496.0 - 1.0;
  }
  return v;
}

// Floating-point operations as for dsyrk: one triangle of n (n + 1) / 2 cells, n multiply-adds
// each, n^2 (n + 1) in all.
void FlopRate(benchmark::State& State, double n) {
  State.counters["GFlop/s"] = benchmark::Counter(
      n * n * (n + 1), benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}

void BM_Square(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  const auto t = static_cast<Integer>(State.range(1));
  const std::vector<double> v = TestValues(static_cast<std::size_t>(n) * n);
  TMatrix a(nullptr), r(nullptr);
  a.Resize(n, n);
  for (Integer c = 1; c <= n; ++c)
    for (Integer k = 1; k <= n; ++k)
      a.SetVal(c, k, v[static_cast<std::size_t>((c - 1) * n + k - 1)]);
  // The result's storage is allocated (and its pages touched) before the timing, as the peer's.
  r.Resize(n, n);
  r.Fill(0.0);
  for (auto _ : State) {
    benchmark::DoNotOptimize(a.Square(&r, 1.0, t));
    benchmark::ClobberMemory();
  }
  FlopRate(State, n);
}

void BM_Dsyrk(benchmark::State& State) {
  const auto n = static_cast<int>(State.range(0));
  openblas_set_num_threads(static_cast<int>(State.range(1)));
  const std::vector<double> A = TestValues(static_cast<std::size_t>(n) * n);
  std::vector<double> C(A.size());
  for (auto _ : State) {
    cblas_dsyrk(CblasColMajor, CblasUpper, CblasTrans, n, n, 1.0, A.data(), n, 0.0, C.data(), n);
    benchmark::ClobberMemory();
  }
  FlopRate(State, n);
}

}  // namespace

BENCHMARK(BM_Square)->Name("TMatrix.Square/ours")->Apply(Sizes);
BENCHMARK(BM_Dsyrk)->Name("TMatrix.Square/peer:OpenBLAS dsyrk")->Apply(Sizes);

// The peer's kernel depends on the processor OpenBLAS detected (or OPENBLAS_CORETYPE names).
static const bool kPeerKernelNoted =
    (benchmark::AddCustomContext("peer OpenBLAS kernel", openblas_get_corename()), true);
