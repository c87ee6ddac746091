// Singular value decomposition, Jacobi eigen analysis and covariance of KYT_math2 beside LAPACK
// dgesvd (thin U and V), dsyevd (eigenvalues and eigenvectors) and OpenBLAS dsyrk (the cross
// products of the centred columns), all on one thread, for n = 50 .. 400 (n x n for the
// decompositions; 2n observations of n variables for the covariance). Our algorithms are the
// unblocked Golub-Reinsch SVD and cyclic Jacobi rotations; LAPACK's are blocked.
#include <benchmark/benchmark.h>
#include <cblas.h>
#include <lapacke.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "numerics/KYT_math2.h"

namespace {

using kyt::Integer;

// Values in -1 .. 1 from a fixed generator, column by column (m rows, n columns).
std::vector<double> TestValues(std::size_t m, std::size_t n, std::uint64_t Seed) {
  std::vector<double> a(m * n);
  for (double& x : a) {
    Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
    x = static_cast<double>(Seed >> 11) / 4503599627370496.0 - 1.0;
  }
  return a;
}

// The same values as a TMatrix.
std::unique_ptr<kyt::TMatrix> AsMatrix(const std::vector<double>& a, Integer m, Integer n) {
  auto x = std::make_unique<kyt::TMatrix>(nullptr);
  x->Resize(n, m);
  for (Integer c = 1; c <= n; ++c)
    for (Integer r = 1; r <= m; ++r)
      x->SetVal(c, r,
                a[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(m) +
                  static_cast<std::size_t>(r - 1)]);
  return x;
}

// A symmetric matrix: the lower triangle mirrored onto the upper one.
std::vector<double> Symmetric(std::size_t n, std::uint64_t Seed) {
  std::vector<double> a = TestValues(n, n, Seed);
  for (std::size_t c = 0; c < n; ++c)
    for (std::size_t r = 0; r < c; ++r) a[c * n + r] = a[r * n + c];
  return a;
}

void SingleThread() {
  openblas_set_num_threads(1);
}

void BM_SingValDecomp(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  const auto values = TestValues(static_cast<std::size_t>(n), static_cast<std::size_t>(n), 1);
  kyt::TMatrix v(nullptr);
  v.Resize(n, n);
  kyt::TVector w(nullptr);
  w.Resize(n);
  for (auto _ : State) {
    State.PauseTiming();
    auto a = AsMatrix(values, n, n);
    State.ResumeTiming();
    benchmark::DoNotOptimize(kyt::SingValDecomp(a.get(), &v, &w));
  }
}

void BM_LAPACK_dgesvd(benchmark::State& State) {
  SingleThread();
  const auto n = static_cast<int>(State.range(0));
  const auto values = TestValues(static_cast<std::size_t>(n), static_cast<std::size_t>(n), 1);
  std::vector<double> a(values.size()), s(static_cast<std::size_t>(n)), u(values.size()),
      vt(values.size()), superb(static_cast<std::size_t>(n));
  for (auto _ : State) {
    State.PauseTiming();
    a = values;
    State.ResumeTiming();
    benchmark::DoNotOptimize(LAPACKE_dgesvd(LAPACK_COL_MAJOR, 'S', 'S', n, n, a.data(), n, s.data(),
                                            u.data(), n, vt.data(), n, superb.data()));
  }
}

void BM_CalcEigVec(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  const auto values = Symmetric(static_cast<std::size_t>(n), 2);
  for (auto _ : State) {
    State.PauseTiming();
    auto a = AsMatrix(values, n, n);
    State.ResumeTiming();
    benchmark::DoNotOptimize(kyt::CalcEigVec(a.get()));
  }
  kyt::RemoveEigenMatrix();
}

void BM_LAPACK_dsyevd(benchmark::State& State) {
  SingleThread();
  const auto n = static_cast<int>(State.range(0));
  const auto values = Symmetric(static_cast<std::size_t>(n), 2);
  std::vector<double> a(values.size()), w(static_cast<std::size_t>(n));
  for (auto _ : State) {
    State.PauseTiming();
    a = values;
    State.ResumeTiming();
    benchmark::DoNotOptimize(LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'V', 'U', n, a.data(), n, w.data()));
  }
}

void BM_CalcCovar(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  const Integer m = 2 * n;
  auto data =
      AsMatrix(TestValues(static_cast<std::size_t>(m), static_cast<std::size_t>(n), 3), m, n);
  kyt::TMatrix covar(nullptr);
  covar.Resize(n, n);
  for (auto _ : State) benchmark::DoNotOptimize(kyt::CalcCovar(data.get(), &covar, 1, n, 1, m, 1));
}

// Twenty variables of 20,000 observations (a long, narrow table) in the mode given: 0 (cross
// products), 1 (covariances) or 4 (squared distances between the columns).
void BM_CalcCovarLong(benchmark::State& State) {
  constexpr Integer n = 20;
  constexpr Integer m = 20'000;
  const auto Mode = static_cast<Integer>(State.range(0));
  auto data =
      AsMatrix(TestValues(static_cast<std::size_t>(m), static_cast<std::size_t>(n), 5), m, n);
  kyt::TMatrix covar(nullptr);
  covar.Resize(n, n);
  for (auto _ : State)
    benchmark::DoNotOptimize(kyt::CalcCovar(data.get(), &covar, 1, n, 1, m, Mode));
}

// The peer: centring the columns (two passes, as ours) and dsyrk of the centred data, scaled by
// 1 / (m - 1).
void BM_OpenBLAS_dsyrk(benchmark::State& State) {
  SingleThread();
  const auto n = static_cast<int>(State.range(0));
  const int m = 2 * n;
  const auto values = TestValues(static_cast<std::size_t>(m), static_cast<std::size_t>(n), 3);
  std::vector<double> centred(values.size()), c(static_cast<std::size_t>(n) * n);
  for (auto _ : State) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
      const double* col = values.data() + j * static_cast<std::size_t>(m);
      double mean = 0;
      for (int i = 0; i < m; ++i) mean += col[i];
      mean /= m;
      for (int i = 0; i < m; ++i) centred[j * static_cast<std::size_t>(m) + i] = col[i] - mean;
    }
    cblas_dsyrk(CblasColMajor, CblasUpper, CblasTrans, n, m, 1.0 / (m - 1), centred.data(), m, 0.0,
                c.data(), n);
    benchmark::ClobberMemory();
  }
}

// Points with normally distributed coordinates (standard deviation 1) from a fixed generator.
kyt::TPDblArray GaussianPoints(std::size_t n) {
  std::mt19937_64 gen(17);
  std::normal_distribution<double> normal;
  kyt::TPDblArray points(n);
  for (kyt::TPointDouble& p : points) {
    p.X = normal(gen);
    p.Y = normal(gen);
  }
  return points;
}

// The hull of the Gaussian points multiplied by 2^Exponent (near 1E300 and among the
// subnormal numbers for the extremes), or of as many equal points.
void BM_Convex2DHull(benchmark::State& State, int Exponent, bool Equal) {
  kyt::TPDblArray points = GaussianPoints(static_cast<std::size_t>(State.range(0)));
  for (kyt::TPointDouble& p : points) {
    p = Equal ? kyt::TPointDouble{0.5, -2}
              : kyt::TPointDouble{std::ldexp(p.X, Exponent), std::ldexp(p.Y, Exponent)};
  }
  for (auto _ : State) benchmark::DoNotOptimize(kyt::Convex2DHull(points));
}

void BM_BoostConvexHull(benchmark::State& State) {
  namespace bg = boost::geometry;
  using TBoostPoint = bg::model::d2::point_xy<double>;
  bg::model::multi_point<TBoostPoint> points;
  for (const kyt::TPointDouble& p : GaussianPoints(static_cast<std::size_t>(State.range(0))))
    points.push_back({p.X, p.Y});
  for (auto _ : State) {
    bg::model::polygon<TBoostPoint, false> hull;
    bg::convex_hull(points, hull);
    benchmark::DoNotOptimize(hull);
  }
}

void HullSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10'000)->Arg(160'000)->Unit(benchmark::kMillisecond);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SingValDecomp)->Name("SingValDecomp/ours")->Apply(Sizes);
BENCHMARK(BM_LAPACK_dgesvd)->Name("SingValDecomp/peer:LAPACK dgesvd")->Apply(Sizes);
BENCHMARK(BM_CalcEigVec)->Name("CalcEigVec/ours")->Apply(Sizes);
BENCHMARK(BM_LAPACK_dsyevd)->Name("CalcEigVec/peer:LAPACK dsyevd")->Apply(Sizes);
BENCHMARK(BM_CalcCovar)->Name("CalcCovar/ours")->Apply(Sizes);
BENCHMARK(BM_OpenBLAS_dsyrk)->Name("CalcCovar/peer:OpenBLAS dsyrk")->Apply(Sizes);
BENCHMARK(BM_CalcCovarLong)
    ->Name("CalcCovar/20 x 20000 mode/ours")
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Convex2DHull, plain, 0, false)->Name("Convex2DHull/ours")->Apply(HullSizes);
BENCHMARK_CAPTURE(BM_Convex2DHull, huge, 995, false)
    ->Name("Convex2DHull/ours:near 1E300")
    ->Apply(HullSizes);
BENCHMARK_CAPTURE(BM_Convex2DHull, tiny, -1060, false)
    ->Name("Convex2DHull/ours:subnormal")
    ->Apply(HullSizes);
BENCHMARK_CAPTURE(BM_Convex2DHull, equal, 0, true)
    ->Name("Convex2DHull/ours:equal points")
    ->Apply(HullSizes);
BENCHMARK(BM_BoostConvexHull)
    ->Name("Convex2DHull/peer:Boost.Geometry convex_hull")
    ->Apply(HullSizes);

}  // namespace
