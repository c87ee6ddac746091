// TCurveFit: entering 10^6 pairs, a polynomial fit of order 5 on them (beside LAPACK dgels of
// the same least-squares problem), the algebraic circle fit of 10^6 points (beside its moments
// and solution written as two plain loops), and the rank correlations for 10^3 .. 10^5 pairs
// (Kendall's tau beside the count over all pairs of points, Spearman's rho beside ranking both
// columns with std::sort).
#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"

namespace {

using kyt::Double;

// The next value of a fixed sequence of noise in -0.5 .. 0.5, from the state s.
Double Noise(unsigned& s) {
  s = s * 1103515245u + 12345u;
  return static_cast<Double>(s >> 8) / 16777216.0 - 0.5;
}

// Noisy samples of a polynomial of order 5 on [-1, 1], with ties every 7th x for the ranks.
std::pair<std::vector<Double>, std::vector<Double>> Samples(std::size_t n) {
  std::vector<Double> x(n), y(n);
  unsigned s = 12345u;
  for (std::size_t i = 0; i < n; ++i) {
    const Double noise = Noise(s);
    x[i] = -1 + 2 * static_cast<Double>(i - i % 7) / static_cast<Double>(n);
    const Double t = x[i];
    y[i] = 1 + t * (2 + t * (-3 + t * (0.5 + t * (4 + t * -1.5)))) + 0.1 * noise;
  }
  return {x, y};
}

void Fill(kyt::TCurveFit& c, const std::vector<Double>& x, const std::vector<Double>& y) {
  c.Init();
  for (std::size_t i = 0; i < x.size(); ++i) c.EnterStatValue(x[i], y[i]);
}

void BM_EnterStatValue(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    kyt::TCurveFit c(nullptr);
    Fill(c, x, y);
    benchmark::DoNotOptimize(c.NumData());
  }
}

void BM_VectorPushBack(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::pair<Double, Double>> v;
    for (std::size_t i = 0; i < x.size(); ++i) v.emplace_back(x[i], y[i]);
    benchmark::DoNotOptimize(v.data());
  }
}

// The least the component's contract asks per pair: the push_back above plus the 33 running
// sums of powers, reciprocals and logarithms (small |v| <= 1e-30 replaced by 1.7e38 in the
// reciprocals, logarithms only of positive values), written out plainly.
void BM_PushBackWithSums(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::pair<Double, Double>> v;
    std::array<Double, 33> S{};
    const Double Small = 1e-30, Big = 1.7e38;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const Double a = x[i], b = y[i];
      v.emplace_back(a, b);
      const bool as = std::fabs(a) <= Small, bs = std::fabs(b) <= Small;
      const Double la = a > 0 ? std::log(a) : 0, lb = b > 0 ? std::log(b) : 0;
      const Double ra = as ? Big : 1 / a, rb = bs ? Big : 1 / b;
      const Double t[33] = {a,
                            b,
                            a * a,
                            b * b,
                            a - b,
                            (a - b) * (a - b),
                            a * b,
                            a * a * b,
                            b * b * a,
                            a * a * a,
                            b * b * b,
                            (a * a) * (a * a),
                            (b * b) * (b * b),
                            rb,
                            bs ? (as ? Big : Big / a) : ra / b,
                            bs ? Big * Big : rb * rb,
                            bs ? a * Big : a / b,
                            as ? b * Big : b / a,
                            ra,
                            as ? Big * Big : ra * ra,
                            la,
                            a > 0 && b > Small ? la * lb : 0,
                            la * la,
                            b * lb,
                            b * la,
                            a * la,
                            a > 0 && !bs ? la / b : 0,
                            b > 0 && !as ? lb / a : 0,
                            lb,
                            lb * lb,
                            a * lb,
                            a * a * lb,
                            b * b * la};
      for (std::size_t k = 0; k < 33; ++k) S[k] += t[k];
    }
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(S.data());
  }
}

void BM_PolyFit(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  kyt::TCurveFit c(nullptr);
  Fill(c, x, y);
  kyt::TDoubleArray k;
  Double q = 0;
  kyt::Boolean ns = false;
  // One call before the timing: the first allocates the fit's working storage, and a call of
  // this size is slow enough that the timing may hold only one.
  c.CalcPolyFit(5, k, q, ns);
  for (auto _ : state) benchmark::DoNotOptimize(c.CalcPolyFit(5, k, q, ns));
}

// The same least-squares problem: the design matrix [1 x ... x^5] (column-major) and y.
void BM_LAPACK_dgels(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<lapack_int>(x.size());
  std::vector<Double> A(x.size() * 6), b(x.size());
  auto Solve = [&] {
    for (std::size_t i = 0; i < x.size(); ++i) {
      Double p = 1;
      for (std::size_t j = 0; j < 6; ++j) {
        A[j * x.size() + i] = p;
        p *= x[i];
      }
    }
    b = y;
    return LAPACKE_dgels(LAPACK_COL_MAJOR, 'N', n, 6, 1, A.data(), n, b.data(), n);
  };
  Solve();  // warmed up as our row is
  for (auto _ : state) benchmark::DoNotOptimize(Solve());
}

// Points on a circle of radius 3 around (1, -2), moved off it by up to 0.05 each way.
std::pair<std::vector<Double>, std::vector<Double>> CirclePoints(std::size_t n) {
  std::vector<Double> x(n), y(n);
  unsigned s = 4711u;
  for (std::size_t i = 0; i < n; ++i) {
    const Double noise = Noise(s);
    const Double a = 6.283185307179586 * static_cast<Double>(i) / static_cast<Double>(n);
    x[i] = 1 + 3 * std::cos(a) + 0.1 * noise;
    y[i] = -2 + 3 * std::sin(a) - 0.1 * noise;
  }
  return {x, y};
}

void BM_CircleFit(benchmark::State& state) {
  const auto [x, y] = CirclePoints(static_cast<std::size_t>(state.range(0)));
  kyt::TCurveFit c(nullptr);
  Fill(c, x, y);
  Double r = 0, cx = 0, cy = 0;
  for (auto _ : state) {
    c.CalcCircleFit(r, cx, cy);
    benchmark::DoNotOptimize(r);
  }
}

// The means, then the moments of the deviations up to the third power, and the centre and
// radius from them.
void BM_CircleMoments(benchmark::State& state) {
  const auto [x, y] = CirclePoints(static_cast<std::size_t>(state.range(0)));
  const auto n = static_cast<Double>(x.size());
  for (auto _ : state) {
    Double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      mx += x[i];
      my += y[i];
    }
    mx /= n;
    my /= n;
    Double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0, Sx2y = 0, Sxy2 = 0, Sx3 = 0, Sy3 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const Double u = x[i] - mx, v = y[i] - my;
      Sx += u;
      Sy += v;
      Sxx += u * u;
      Syy += v * v;
      Sxy += u * v;
      Sx2y += u * u * v;
      Sxy2 += v * v * u;
      Sx3 += u * u * u;
      Sy3 += v * v * v;
    }
    const Double a = Sxy * n - Sx * Sy, b = (Sxx + Syy) * Sy - (Sx2y + Sy3) * n;
    const Double c = Sy * Sy - Syy * n, d = (Sxx + Syy) * Sx - (Sxy2 + Sx3) * n;
    const Double e = Sx * Sx - Sxx * n, det = c * e - a * a;
    const Double cx = (a * b + c * d) / 2 / det, cy = (a * d + b * e) / 2 / det;
    benchmark::DoNotOptimize(
        std::sqrt((Sxx + Syy - 2 * (cx * Sx + cy * Sy) + (cx * cx + cy * cy) * n) / n));
    benchmark::DoNotOptimize(cx + mx);
    benchmark::DoNotOptimize(cy + my);
  }
}

void BM_KendallsTau(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  kyt::TCurveFit c(nullptr);
  Fill(c, x, y);
  for (auto _ : state) {
    c.RemoveStatValue(0);  // marks the rank counts out of date
    Double p = 0;
    benchmark::DoNotOptimize(c.KendallsTau(p));
  }
}

void BM_KendallPairwise(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    long long C = 0, D = 0, Tx = 0, Ty = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      for (std::size_t j = i + 1; j < x.size(); ++j) {
        const Double p = (x[i] - x[j]) * (y[i] - y[j]);
        C += p > 0;
        D += p < 0;
        Ty += p == 0 && x[i] != x[j];
        Tx += p == 0 && y[i] != y[j];
      }
    benchmark::DoNotOptimize(static_cast<Double>(C - D) /
                             std::sqrt(static_cast<Double>((C + D + Ty) * (C + D + Tx))));
  }
}

void BM_Spearman(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  kyt::TCurveFit c(nullptr);
  Fill(c, x, y);
  for (auto _ : state) benchmark::DoNotOptimize(c.SpearmanRankCorr());
}

void BM_SortRanks(benchmark::State& state) {
  const auto [x, y] = Samples(static_cast<std::size_t>(state.range(0)));
  std::vector<std::size_t> ix(x.size()), iy(x.size());
  for (auto _ : state) {
    std::iota(ix.begin(), ix.end(), std::size_t{0});
    std::iota(iy.begin(), iy.end(), std::size_t{0});
    std::sort(ix.begin(), ix.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    std::sort(iy.begin(), iy.end(), [&](std::size_t a, std::size_t b) { return y[a] < y[b]; });
    benchmark::DoNotOptimize(ix.data());
    benchmark::DoNotOptimize(iy.data());
  }
}

void RankSizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_EnterStatValue)
    ->Name("EnterStatValue/ours")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushBack)
    ->Name("EnterStatValue/peer:vector push_back")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushBackWithSums)
    ->Name("EnterStatValue/peer:push_back and the 33 running sums")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyFit)->Name("PolyFit5/ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LAPACK_dgels)
    ->Name("PolyFit5/peer:LAPACK dgels")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleFit)->Name("CalcCircleFit/ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleMoments)
    ->Name("CalcCircleFit/peer:two plain loops")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KendallsTau)->Name("KendallsTau/ours")->Apply(RankSizes);
BENCHMARK(BM_KendallPairwise)->Name("KendallsTau/peer:pairwise count")->Apply(RankSizes);
BENCHMARK(BM_Spearman)->Name("SpearmanRankCorr/ours")->Apply(RankSizes);
BENCHMARK(BM_SortRanks)->Name("SpearmanRankCorr/peer:std::sort ranks")->Apply(RankSizes);
