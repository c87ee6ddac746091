// Statistics whose cost must grow as n: EstimateProbDensity on 10^3 .. 10^5 normal values (the
// local spacing of each value is the mean gap over its neighbours within the window, found with
// two pointers over the sorted data; the grid costs n times the steps), and TCFEvaluator filled
// pair by pair and evaluated (the class values are formed once when read, not per value set).
// No peers: scipy's gaussian_kde has one bandwidth for all kernels; sklearn's roc_auc_score
// takes whole arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"

namespace {

// Window 0.5 holds about a fifth of the values around the centre; 100 grid steps.
void BM_EstimateProbDensity(benchmark::State& State) {
  std::mt19937_64 gen(20261217);
  std::normal_distribution<double> noise;
  kyt::TVector Data(nullptr);
  Data.Resize(static_cast<kyt::Integer>(State.range(0)));
  for (kyt::Integer i = 1; i <= Data.NrOfElem(); ++i) Data.SetVal(i, noise(gen));
  kyt::TVector Density(nullptr);
  for (auto _ : State) {
    kyt::Integer IxMin = 0, IxMax = 0;
    benchmark::DoNotOptimize(
        kyt::EstimateProbDensity(Data, Density, -3, 3, 1.0, 0.5, 100, IxMin, IxMax, {}));
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EstimateProbDensity)->Name("EstimateProbDensity/ours")->Apply(Sizes);

// The two-sided Kolmogorov-Smirnov p-value at z = d sqrt(n) = 1 (p about 0.27, the body of the
// distribution) and z = 2.5 (p about 4E-6, the tail), and the critical values at 20, 5 and 1 %
// (the second argument: Dot20 = 0, Dot05 = 3, Dot01 = 4). Peers: scipy.stats.kstwo.sf(d, n)
// and .isf(a, n) (no C++ peer). Microseconds per call on the loaded development machine (load
// near 20, noisy), ours (this bench) and scipy 1.10 (/usr/bin/python3, time.perf_counter over
// repeated calls of kstwo.sf(z / sqrt(n), n) and kstwo.isf(a, n)):
//          n   sf z=1 ours/scipy   sf z=2.5 ours/scipy   isf .2 .05 .01 ours / scipy
//         10        0.9 / 1155          0.2 / 394           4    5    6 / 5807 8768 6913
//        140         20 / 18146         4.4 / 1183        103  136  148 / 47347 65590 66406
//        500         90 / 631            22 / 1536        183  209  339 / 1838 2501 2524
//        700         98 / 389            30 / 955         226  345  402 / 1182 1469 2312
//        701        0.2 / 550            26 / 1754          2    2    2 / 2051 2191 2363
//       1000        0.2 / 633            22 / 2218          2    2    2 / 1848 2470 3254
//      10^4         0.2 / 642            21 / 33395         1    2    2 / 1920 1791 2189
//      10^6         0.2 / 612            20 / 3988611       2    2    3 / 2532 2111 1139
// Before this version (the matrix power for n d < 70, every term of the one-sided sum): sf z=1
// at n = 1000 2200, sf z=2.5 at n = 10^6 104000, isf .01 at n = 700 .. 1250 89000 .. 172000.
void BM_KSPValue(benchmark::State& State) {
  const auto n = static_cast<kyt::Integer>(State.range(0));
  const double d = static_cast<double>(State.range(1)) / 10 / std::sqrt(static_cast<double>(n));
  for (auto _ : State) benchmark::DoNotOptimize(kyt::KSPValue(n, d));
}

void BM_KSQuantile(benchmark::State& State) {
  const auto n = static_cast<kyt::Integer>(State.range(0));
  const auto Level = static_cast<kyt::TSignifLevel>(State.range(1));
  for (auto _ : State) benchmark::DoNotOptimize(kyt::KSQuantile(n, Level));
}

constexpr long kKSSizes[] = {10,   100,  140,  141,    500,     700,      701,
                             1000, 1250, 2000, 10'000, 100'000, 1'000'000};

void KSPValueArgs(benchmark::internal::Benchmark* b) {
  for (const long n : kKSSizes)
    for (const long z10 : {10L, 25L}) b->Args({n, z10});
  b->Unit(benchmark::kMicrosecond);
}

void KSQuantileArgs(benchmark::internal::Benchmark* b) {
  for (const long n : kKSSizes)
    for (const long Level : {kyt::Dot20, kyt::Dot05, kyt::Dot01}) b->Args({n, Level});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_KSPValue)->Name("KSPValue/ours")->Apply(KSPValueArgs);
BENCHMARK(BM_KSQuantile)->Name("KSQuantile/ours")->Apply(KSQuantileArgs);

// n pairs set one by one (true classes 0 and 1), then the ROC area and the best thresholds.
void BM_CFEvaluatorFillAndOptimize(benchmark::State& State) {
  std::mt19937_64 gen(20261217);
  std::normal_distribution<double> noise;
  const auto n = static_cast<kyt::Integer>(State.range(0));
  std::vector<double> Truth, Estimate;
  for (kyt::Integer i = 0; i < n; ++i) {
    Truth.push_back(i % 3 == 0 ? 1.0 : 0.0);
    Estimate.push_back(Truth.back() + noise(gen));
  }
  for (auto _ : State) {
    kyt::TCFEvaluator Ev(nullptr);
    Ev.SetNData(n);
    for (kyt::Integer i = 1; i <= n; ++i) {
      Ev.SetTrueData(i, Truth[static_cast<std::size_t>(i - 1)]);
      Ev.SetEstimData(i, Estimate[static_cast<std::size_t>(i - 1)]);
    }
    kyt::TDouble2DArray Roc;
    kyt::Integer Best = 0;
    double Auc = 0, ThreshMcc = 0, ThreshAcc = 0, ThreshInf = 0;
    benchmark::DoNotOptimize(
        Ev.OptimizeThresholds(Roc, Best, Auc, ThreshMcc, ThreshAcc, ThreshInf));
  }
}

BENCHMARK(BM_CFEvaluatorFillAndOptimize)
    ->Name("TCFEvaluator fill and OptimizeThresholds/ours")
    ->Apply(Sizes);

}  // namespace
