// TMatrix.Square (A^T A / Norm) for n x n matrices, n = 200 .. 2000 (the size column), asked for
// 1, 2, 4 and 8 threads, beside OpenBLAS dsyrk asked for as many. Square sums each cell in
// ascending row order, alone, so its bits do not depend on the thread count; dsyrk is free to
// block and reorder the sums. The rows run on the processors the program was given, and the
// operation names the threads asked for and the processors they ran on ("TMatrix.Square/8
// threads on 1 cpu" under taskset -c 0).
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "support/cpus.h"

namespace {

using kyt::Integer;
using kyt::TMatrix;

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {200, 500, 1000, 2000}) b->Arg(n);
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

void BM_Square(benchmark::State& State, Integer t) {
  const auto n = static_cast<Integer>(State.range(0));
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

void BM_Dsyrk(benchmark::State& State, int t) {
  const auto n = static_cast<int>(State.range(0));
  openblas_set_num_threads(t);
  const std::vector<double> A = TestValues(static_cast<std::size_t>(n) * n);
  std::vector<double> C(A.size());
  for (auto _ : State) {
    cblas_dsyrk(CblasColMajor, CblasUpper, CblasTrans, n, n, 1.0, A.data(), n, 0.0, C.data(), n);
    benchmark::ClobberMemory();
  }
  FlopRate(State, n);
}

void Register() {
  for (const Integer t : {1, 2, 4, 8}) {
    const std::string Op = "TMatrix.Square/" + kyt::bench::ThreadsOnCpus(t);
    benchmark::RegisterBenchmark((Op + "/ours").c_str(), BM_Square, t)->Apply(Sizes);
    benchmark::RegisterBenchmark((Op + "/peer:OpenBLAS dsyrk").c_str(), BM_Dsyrk, t)->Apply(Sizes);
  }
}

const int kRegistered = (Register(), 0);

}  // namespace
