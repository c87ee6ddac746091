// EstimateProbDensity on 10^3 .. 10^5 normal values: the local spacing of each value is the
// mean gap over its neighbours within the window, found with two pointers over the sorted data
// (the cost of the spacings grows as n, the grid's as n times the steps). No peer: scipy's
// gaussian_kde has one bandwidth for all kernels.
#include <benchmark/benchmark.h>

#include <random>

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

BENCHMARK(BM_EstimateProbDensity)
    ->Name("EstimateProbDensity/ours")
    ->Arg(1000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
