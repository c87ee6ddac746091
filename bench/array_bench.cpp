// Array routines on 10^6 .. 10^7 cells, each beside a straightforward peer on the same data
// (std::nth_element, std::minmax_element, plain loops), so that the ratio can be read in one
// run: PercentileArray, FloodFillArray, LocalMedian and the single-pass reductions (extremes,
// mean, standard deviation, frequency distribution) and the standardization of the array in
// place (RescaleArray, sctStandardize).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "numerics/KYT_openarrays.h"

namespace {

using kyt::Integer;

// Random Doubles, reproducible across runs.
std::vector<double> Data(std::int64_t n) {
  std::mt19937_64 gen(20261214);
  std::normal_distribution<double> g(0.0, 10.0);
  std::vector<double> v(static_cast<std::size_t>(n));
  for (auto& x : v) x = g(gen);
  return v;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1'000'000, 10'000'000)->Unit(benchmark::kMillisecond);
}

void Done(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- percentile (median) ----

void BM_PercentileArray(benchmark::State& state) {
  const auto d = Data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(kyt::PercentileArray(50.0, d));
  Done(state);
}

void BM_std_nth_element(benchmark::State& state) {
  const auto d = Data(state.range(0));
  std::vector<double> w;
  for (auto _ : state) {
    w = d;  // PercentileArray works on a private copy as well
    const auto k = static_cast<std::ptrdiff_t>(std::nearbyint(0.5 * static_cast<double>(w.size())));
    std::nth_element(w.begin(), w.begin() + k, w.end());
    benchmark::DoNotOptimize(w[static_cast<std::size_t>(k)]);
  }
  Done(state);
}

// ---- flood fill of a square region ----

// A square of about n cells; every iteration fills the whole region with the next value.
void BM_FloodFillArray(benchmark::State& state) {
  const auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(state.range(0))));
  kyt::TInt2DArray a(side, kyt::TIntArray(side, 0));
  Integer v = 0, MaxY, MinY, MinX, MaxX;
  for (auto _ : state) {
    ++v;
    benchmark::DoNotOptimize(kyt::FloodFillArray(0, 0, v, true, a, MaxY, MinY, MinX, MaxX));
  }
  Done(state);
}

// The peer: a loop that writes every cell, as a fill of a region known in advance would.
void BM_loop_fill(benchmark::State& state) {
  const auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(state.range(0))));
  kyt::TInt2DArray a(side, kyt::TIntArray(side, 0));
  Integer v = 0;
  for (auto _ : state) {
    ++v;
    for (auto& col : a) std::fill(col.begin(), col.end(), v);
    benchmark::DoNotOptimize(a[0].data());
  }
  Done(state);
}

// ---- local median over a sliding window of 11 values ----

void BM_LocalMedian(benchmark::State& state) {
  const auto d = Data(state.range(0));
  const auto n = static_cast<Integer>(d.size());
  for (auto _ : state) {
    double s = 0;
    for (Integer i = 0; i < n; ++i) s += kyt::LocalMedian(d, i, 5, 0, n - 1);
    benchmark::DoNotOptimize(s);
  }
  Done(state);
}

void BM_nth_element_window(benchmark::State& state) {
  const auto d = Data(state.range(0));
  const auto n = static_cast<std::ptrdiff_t>(d.size());
  std::vector<double> w;
  for (auto _ : state) {
    double s = 0;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      w.assign(d.begin() + std::max<std::ptrdiff_t>(i - 5, 0),
               d.begin() + std::min<std::ptrdiff_t>(i + 6, n));
      const auto m = static_cast<std::ptrdiff_t>(w.size() / 2);
      std::nth_element(w.begin(), w.begin() + m, w.end());
      s += w[static_cast<std::size_t>(m)];
    }
    benchmark::DoNotOptimize(s);
  }
  Done(state);
}

// ---- single-pass reductions ----

void BM_MinMaxArray(benchmark::State& state) {
  const auto d = Data(state.range(0));
  double lo, hi;
  for (auto _ : state) benchmark::DoNotOptimize(kyt::MinMaxArray(d, lo, hi));
  Done(state);
}

void BM_std_minmax_element(benchmark::State& state) {
  const auto d = Data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(std::minmax_element(d.begin(), d.end()));
  Done(state);
}

void BM_MeanArray(benchmark::State& state) {
  const auto d = Data(state.range(0));
  double m;
  const auto last = static_cast<Integer>(d.size()) - 1;
  for (auto _ : state) benchmark::DoNotOptimize(kyt::MeanArray(d, 0, last, m));
  Done(state);
}

void BM_loop_mean(benchmark::State& state) {
  const auto d = Data(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(std::accumulate(d.begin(), d.end(), 0.0) /
                             static_cast<double>(d.size()));
  Done(state);
}

void BM_StdDevArray(benchmark::State& state) {
  const auto d = Data(state.range(0));
  double s;
  const auto last = static_cast<Integer>(d.size()) - 1;
  for (auto _ : state) benchmark::DoNotOptimize(kyt::StdDevArray(d, 0, last, s));
  Done(state);
}

void BM_loop_stddev(benchmark::State& state) {
  const auto d = Data(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (double x : d) sum += x;
    const double mean = sum / static_cast<double>(d.size());
    double sq = 0;
    for (double x : d) sq += (x - mean) * (x - mean);
    benchmark::DoNotOptimize(std::sqrt(sq / static_cast<double>(d.size() - 1)));
  }
  Done(state);
}

// Standardization in place: the mean and standard deviation, then every value moved and
// divided. Standardized values standardize to themselves, so every iteration does the same work.
void BM_RescaleStandardize(benchmark::State& state) {
  auto d = Data(state.range(0));
  const auto last = static_cast<Integer>(d.size()) - 1;
  double Mean = 0, Sd = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kyt::RescaleArray(d, 0, last, kyt::sctStandardize, Mean, Sd));
    benchmark::ClobberMemory();
  }
  Done(state);
}

// The mean and variance alone (the first half of the standardization's work, read only).
void BM_MeanVarArray(benchmark::State& state) {
  const auto d = Data(state.range(0));
  const auto last = static_cast<Integer>(d.size()) - 1;
  double Mean = 0, Var = 0;
  for (auto _ : state) benchmark::DoNotOptimize(kyt::MeanVarArray(d, 0, last, Mean, Var));
  Done(state);
}

void BM_loop_standardize(benchmark::State& state) {
  auto d = Data(state.range(0));
  const auto n = static_cast<double>(d.size());
  for (auto _ : state) {
    double sum = 0;
    for (double x : d) sum += x;
    const double mean = sum / n;
    double sq = 0;
    for (double x : d) sq += (x - mean) * (x - mean);
    const double sd = std::sqrt(sq / (n - 1));
    for (double& x : d) x = (x - mean) / sd;
    benchmark::ClobberMemory();
  }
  Done(state);
}

// 100 bins of width 0.5 from -25 to 24.5.
void BM_FrequDistOfArray(benchmark::State& state) {
  const auto d = Data(state.range(0));
  kyt::TIntArray h;
  Integer u, o, m;
  for (auto _ : state)
    benchmark::DoNotOptimize(kyt::FrequDistOfArray(d, 0, 0, -25.0, 24.5, 0.5, h, u, o, m));
  Done(state);
}

void BM_loop_histogram(benchmark::State& state) {
  const auto d = Data(state.range(0));
  std::vector<int> h(100);
  for (auto _ : state) {
    std::fill(h.begin(), h.end(), 0);
    int u = 0, o = 0;
    for (double x : d) {
      if (x < -25.0) {
        ++u;
      } else if (x >= 25.0) {
        ++o;
      } else {
        ++h[static_cast<std::size_t>(std::floor((x + 25.0) / 0.5))];
      }
    }
    benchmark::DoNotOptimize(h.data());
    benchmark::DoNotOptimize(u + o);
  }
  Done(state);
}

BENCHMARK(BM_PercentileArray)->Name("PercentileArray/median/ours")->Apply(Sizes);
BENCHMARK(BM_std_nth_element)
    ->Name("PercentileArray/median/peer:copy + std::nth_element")
    ->Apply(Sizes);
BENCHMARK(BM_FloodFillArray)->Name("FloodFillArray/square/ours")->Apply(Sizes);
BENCHMARK(BM_loop_fill)->Name("FloodFillArray/square/peer:loop writing every cell")->Apply(Sizes);
BENCHMARK(BM_LocalMedian)->Name("LocalMedian/window of 11 at every index/ours")->Apply(Sizes);
BENCHMARK(BM_nth_element_window)
    ->Name("LocalMedian/window of 11 at every index/peer:std::nth_element")
    ->Apply(Sizes);
BENCHMARK(BM_MinMaxArray)->Name("MinMaxArray/ours")->Apply(Sizes);
BENCHMARK(BM_std_minmax_element)->Name("MinMaxArray/peer:std::minmax_element")->Apply(Sizes);
BENCHMARK(BM_MeanArray)->Name("MeanArray/ours")->Apply(Sizes);
BENCHMARK(BM_loop_mean)->Name("MeanArray/peer:std::accumulate")->Apply(Sizes);
BENCHMARK(BM_StdDevArray)->Name("StdDevArray/ours")->Apply(Sizes);
BENCHMARK(BM_loop_stddev)->Name("StdDevArray/peer:two-pass loop")->Apply(Sizes);
BENCHMARK(BM_RescaleStandardize)->Name("RescaleArray/standardize/ours")->Apply(Sizes);
BENCHMARK(BM_loop_standardize)
    ->Name("RescaleArray/standardize/peer:two-pass loop in place")
    ->Apply(Sizes);
BENCHMARK(BM_MeanVarArray)->Name("RescaleArray/standardize/peer:MeanVarArray")->Apply(Sizes);
BENCHMARK(BM_FrequDistOfArray)->Name("FrequDistOfArray/100 bins/ours")->Apply(Sizes);
BENCHMARK(BM_loop_histogram)->Name("FrequDistOfArray/100 bins/peer:histogram loop")->Apply(Sizes);

}  // namespace
