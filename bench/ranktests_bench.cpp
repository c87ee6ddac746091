// TheilSenEstimator on 10^3 .. 10^5 points of a noisy line, ordinary and near 1E300; the slopes
// of more than a few hundred points are counted, not stored. No peer: the usual routines form
// all n (n - 1) / 2 slopes (40 GB at 10^5 points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "numerics/KYT_statis.h"

namespace {

// x = 0 .. n-1, y = 0.3 x plus normal noise of deviation 100, times 2^Exponent.
void BM_TheilSen(benchmark::State& State, int Exponent) {
  std::mt19937_64 gen(20261217);
  std::normal_distribution<double> noise;
  kyt::TDoubleArray x, y;
  for (std::int64_t i = 0; i < State.range(0); ++i) {
    x.push_back(static_cast<double>(i));
    y.push_back(std::ldexp(0.3 * static_cast<double>(i) + 100 * noise(gen), Exponent));
  }
  for (auto _ : State) {
    double Slope, Intercept, SlopeLo, SlopeHi, InterceptLo, InterceptHi;
    benchmark::DoNotOptimize(
        kyt::TheilSenEstimator(x, y, Slope, Intercept, SlopeLo, SlopeHi, InterceptLo, InterceptHi));
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_TheilSen, plain, 0)->Name("TheilSenEstimator/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TheilSen, huge, 1000)->Name("TheilSenEstimator/ours:near 1E300")->Apply(Sizes);

}  // namespace
