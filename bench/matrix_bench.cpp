// Matrix product and inverse of the array routines beside OpenBLAS dgemm and LAPACK
// dgetrf + dgetri, all on one thread, for n = 4 .. 2048 (product) and 64 .. 1024 (inverse). The
// array routines keep a fixed order of operations (the inverse to the last bit), so the ratio shows
// the price of that.
#include <benchmark/benchmark.h>
#include <cblas.h>
#include <lapacke.h>

#include <cstdint>
#include <vector>

#include "numerics/KYT_openarrays.h"

namespace {

using kyt::TDouble2DArray;

// Values in -1 .. 1 from a fixed generator; the diagonal is raised so that the matrix is
// well conditioned.
TDouble2DArray TestMatrix(std::size_t n, std::uint64_t Seed) {
  TDouble2DArray a(n, std::vector<double>(n));
  for (std::size_t c = 0; c < n; ++c)
    for (std::size_t r = 0; r < n; ++r) {
      Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
      a[c][r] = static_cast<double>(Seed >> 11) / 4503599627370496.0 - 1.0;
    }
  for (std::size_t i = 0; i < n; ++i) a[i][i] += static_cast<double>(n) / 4.0;
  return a;
}

// Column-major copy for the peers.
std::vector<double> Flat(const TDouble2DArray& a) {
  std::vector<double> f;
  for (const auto& Col : a) f.insert(f.end(), Col.begin(), Col.end());
  return f;
}

void SingleThread() {
  openblas_set_num_threads(1);
}

void BM_MultiplyArrays(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const TDouble2DArray A = TestMatrix(n, 1), B = TestMatrix(n, 2);
  TDouble2DArray P;
  for (auto _ : State) {
    benchmark::DoNotOptimize(kyt::MultiplyArrays(A, B, P));
    benchmark::ClobberMemory();
  }
  State.counters["GFlop/s"] = benchmark::Counter(
      2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}

void BM_OpenBLAS_dgemm(benchmark::State& State) {
  SingleThread();
  const auto n = static_cast<int>(State.range(0));
  const auto A = Flat(TestMatrix(static_cast<std::size_t>(n), 1));
  const auto B = Flat(TestMatrix(static_cast<std::size_t>(n), 2));
  std::vector<double> C(A.size());
  for (auto _ : State) {
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0, A.data(), n, B.data(), n,
                0.0, C.data(), n);
    benchmark::ClobberMemory();
  }
  State.counters["GFlop/s"] = benchmark::Counter(
      2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}

void BM_InvertArray(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const TDouble2DArray A = TestMatrix(n, 3);
  TDouble2DArray W;
  for (auto _ : State) {
    State.PauseTiming();
    W = A;
    State.ResumeTiming();
    benchmark::DoNotOptimize(kyt::InvertArray(W));
  }
}

void BM_LAPACK_dgetrf_dgetri(benchmark::State& State) {
  SingleThread();
  const auto n = static_cast<lapack_int>(State.range(0));
  const auto A = Flat(TestMatrix(static_cast<std::size_t>(n), 3));
  std::vector<double> W;
  std::vector<lapack_int> Piv(static_cast<std::size_t>(n));
  for (auto _ : State) {
    State.PauseTiming();
    W = A;
    State.ResumeTiming();
    benchmark::DoNotOptimize(LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, W.data(), n, Piv.data()));
    benchmark::DoNotOptimize(LAPACKE_dgetri(LAPACK_COL_MAJOR, n, W.data(), n, Piv.data()));
  }
}

// The product from tiny matrices (where packing does not pay) to large ones; the inverse from
// 64 on.
void ProductSizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(2)->Range(4, 2048)->Unit(benchmark::kMicrosecond);
}
void InverseSizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MultiplyArrays)->Name("MultiplyArrays/ours")->Apply(ProductSizes);
BENCHMARK(BM_OpenBLAS_dgemm)->Name("MultiplyArrays/peer:OpenBLAS dgemm")->Apply(ProductSizes);
BENCHMARK(BM_InvertArray)->Name("InvertArray/ours")->Apply(InverseSizes);
BENCHMARK(BM_LAPACK_dgetrf_dgetri)
    ->Name("InvertArray/peer:LAPACK dgetrf + dgetri")
    ->Apply(InverseSizes);

}  // namespace
