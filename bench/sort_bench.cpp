// SortArray (comb sort) and QuickSelect on 10^3 .. 10^7 Doubles, random and with many ties,
// each beside std::sort and std::nth_element on the same data, so that the ratio can be read
// in one run. Every iteration copies the unsorted data first, for the suite and the peer alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "numerics/KYT_math1.h"

namespace {

// Random Doubles, or (ties) only ten distinct values, reproducible across runs.
std::vector<double> Data(std::int64_t n, bool ties) {
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  std::uniform_int_distribution<int> small(0, 9);
  std::vector<double> v(static_cast<std::size_t>(n));
  for (auto& x : v) x = ties ? small(gen) : u(gen);
  return v;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1000, 10'000'000)->Unit(benchmark::kMillisecond);
}

// Times op on a fresh copy of the data in every iteration.
template <class Op>
void RunOnCopies(benchmark::State& state, bool ties, Op op) {
  const auto src = Data(state.range(0), ties);
  std::vector<double> d;
  for (auto _ : state) {
    d = src;
    op(d);
    benchmark::DoNotOptimize(d.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <bool Ties>
void BM_SortArray(benchmark::State& state) {
  RunOnCopies(state, Ties,
              [](std::vector<double>& d) { kyt::SortArray(std::span<double>(d), true); });
}

template <bool Ties>
void BM_std_sort(benchmark::State& state) {
  RunOnCopies(state, Ties, [](std::vector<double>& d) { std::sort(d.begin(), d.end()); });
}

// The median: the rank that needs the most partitioning work on average.
template <bool Ties>
void BM_QuickSelect(benchmark::State& state) {
  RunOnCopies(state, Ties, [](std::vector<double>& d) {
    const auto n = static_cast<kyt::Integer>(d.size());
    benchmark::DoNotOptimize(kyt::QuickSelect(std::span<double>(d), n / 2, 0, n - 1));
  });
}

template <bool Ties>
void BM_std_nth_element(benchmark::State& state) {
  RunOnCopies(state, Ties, [](std::vector<double>& d) {
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
  });
}

// The form that counts the cells equal to a frequent value without partitioning them (works
// on its own copy, so no copy is made here).
void BM_QuickSelectWithValue_ties(benchmark::State& state) {
  const auto src = Data(state.range(0), true);
  const auto n = static_cast<kyt::Integer>(src.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(kyt::QuickSelect(std::span<const double>(src), n / 2, 0, n - 1, 5.0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SortArray<false>)->Name("SortArray/random/ours")->Apply(Sizes);
BENCHMARK(BM_std_sort<false>)->Name("SortArray/random/peer:std::sort")->Apply(Sizes);
BENCHMARK(BM_SortArray<true>)->Name("SortArray/ties/ours")->Apply(Sizes);
BENCHMARK(BM_std_sort<true>)->Name("SortArray/ties/peer:std::sort")->Apply(Sizes);
BENCHMARK(BM_QuickSelect<false>)->Name("QuickSelect/random/ours")->Apply(Sizes);
BENCHMARK(BM_std_nth_element<false>)
    ->Name("QuickSelect/random/peer:std::nth_element")
    ->Apply(Sizes);
BENCHMARK(BM_QuickSelect<true>)->Name("QuickSelect/ties/ours")->Apply(Sizes);
BENCHMARK(BM_std_nth_element<true>)->Name("QuickSelect/ties/peer:std::nth_element")->Apply(Sizes);
BENCHMARK(BM_QuickSelectWithValue_ties)->Name("QuickSelect/ties/ours:Value form")->Apply(Sizes);

}  // namespace
