// Memory-based learner: estimates for 10^4 queries against a model of 10^4 rows with 20
// independent columns and one target (Euclidean distance, unscaled, average of the 3 nearest),
// beside a plain brute-force loop over one contiguous row-major array that keeps the 3 nearest
// rows by insertion (the speed the search can reach). Our rows also keep the 100-entry lists and
// call the model-applied event's machinery; the kernel variants are shown as ours:<variant>.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "numerics/KYT_membl.h"
#include "platform/rtl/kernels.h"

namespace {

using kyt::Integer;

// Both sides search the same 10000 rows of 20 values for each of 10000 queries, which makes 10^8
// distance computations in one iteration.
constexpr Integer NRows = 10000;
constexpr Integer NIndep = 20;
constexpr Integer NQueries = 10000;
constexpr Integer K = 3;

struct TData {
  std::vector<double> Rows;     // row-major, NIndep values per row
  std::vector<double> Target;   // one per row
  std::vector<double> Queries;  // row-major
};

// Built on the first call and shared by our rows and the plain loop, so both see the same numbers.
// The seed is fixed, and the rows, the targets and the queries are drawn from one generator in
// that order; changing a size or the order changes every value drawn after it.
const TData& Data() {
  static const TData D = [] {
    TData d;
    std::mt19937_64 gen(20261215);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    d.Rows.resize(static_cast<std::size_t>(NRows) * NIndep);
    for (double& v : d.Rows) v = u(gen);
    d.Target.resize(NRows);
    for (double& v : d.Target) v = u(gen);
    d.Queries.resize(static_cast<std::size_t>(NQueries) * NIndep);
    for (double& v : d.Queries) v = u(gen);
    return d;
  }();
  return D;
}

// Loads the model once, on the first call; later benchmarks reuse the same learner, so what one of
// them changes in it stays for the next.
kyt::TMemBasedLearner& Learner() {
  static kyt::TMemBasedLearner L;
  static const bool Filled = [] {
    const TData& d = Data();
    // One inner array per column, so the row-major data is transposed here: value c of row r goes
    // to cols[c][r], and the target becomes the last column.
    kyt::TDouble2DArray cols(NIndep + 1, kyt::TDoubleArray(NRows));
    for (Integer r = 0; r < NRows; ++r) {
      for (Integer c = 0; c < NIndep; ++c)
        cols[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] =
            d.Rows[static_cast<std::size_t>(r) * NIndep + static_cast<std::size_t>(c)];
      cols[NIndep][static_cast<std::size_t>(r)] = d.Target[static_cast<std::size_t>(r)];
    }
    L.ModelData->Resize(NIndep + 1, NRows);
    L.ModelData->CopyDataFromArray(cols, 0, 0, 0, 0, 1, 1);
    // Every column is made independent first and the target then set over it; in the other order
    // the target's type would be overwritten. Column numbers start at 1 here, so the target is
    // NIndep + 1 = 21.
    L.SetAllVars(kyt::mblVarIndep);
    L.SetVarType(NIndep + 1, kyt::mblVarTarget);
    L.SetNumNearestNb(K);
    return true;
  }();
  (void)Filled;
  return L;
}

void RunOurs(benchmark::State& state) {
  kyt::TMemBasedLearner& L = Learner();
  const TData& d = Data();
  // Slots 0 to 19 take the query, and slot 20 is where the estimate is read after ApplyModel.
  kyt::TDoubleArray s(NIndep + 1);
  for (auto _ : state) {
    double check = 0.0;
    for (Integer q = 0; q < NQueries; ++q) {
      const double* src = d.Queries.data() + static_cast<std::size_t>(q) * NIndep;
      for (Integer c = 0; c < NIndep; ++c) s[static_cast<std::size_t>(c)] = src[c];
      L.ApplyModel(s, 0, 0);
      check += s[NIndep];
    }
    benchmark::DoNotOptimize(check);
  }
  state.SetItemsProcessed(state.iterations() * NQueries);
}

void BM_Ours(benchmark::State& state) {
  state.SetLabel(kyt::kernels::FeatureNames(kyt::kernels::MachineFeatures()));
  RunOurs(state);
}

// The limit object lives until RunOurs returns, so it spans the whole timed loop.
template <kyt::kernels::TCpuFeatures Level>
void BM_OursVariant(benchmark::State& state) {
  kyt::kernels::TKernelFeatureLimit limit(Level);
  RunOurs(state);
}

void BM_Plain(benchmark::State& state) {
  const TData& d = Data();
  for (auto _ : state) {
    double check = 0.0;
    for (Integer q = 0; q < NQueries; ++q) {
      const double* x = d.Queries.data() + static_cast<std::size_t>(q) * NIndep;
      std::array<double, K> best;
      std::array<Integer, K> who{};
      // The start value lies above any real distance: values in -1 .. 1 give at most 20 * 4 = 80.
      // The first three rows therefore always enter the list.
      best.fill(1e308);
      for (Integer r = 0; r < NRows; ++r) {
        const double* row = d.Rows.data() + static_cast<std::size_t>(r) * NIndep;
        double sum = 0.0;
        for (Integer c = 0; c < NIndep; ++c) {
          const double t = x[c] - row[c];
          sum += t * t;
        }
        // Squared distances are compared, since the square root would not change the order. A row
        // that ties with the third best is passed over, so the earlier row stays.
        if (sum >= best[K - 1]) continue;
        Integer i = K - 1;
        // Shifts larger entries down to open a place, which keeps best ascending. With best = {1,
        // 4, 9} and sum = 2, the 4 moves over the 9, the 1 stops the loop at i = 1, and best
        // becomes {1, 2, 4}.
        for (; i > 0 && best[static_cast<std::size_t>(i - 1)] > sum; --i) {
          best[static_cast<std::size_t>(i)] = best[static_cast<std::size_t>(i - 1)];
          who[static_cast<std::size_t>(i)] = who[static_cast<std::size_t>(i - 1)];
        }
        best[static_cast<std::size_t>(i)] = sum;
        who[static_cast<std::size_t>(i)] = r;
      }
      double est = 0.0;
      for (Integer i = 0; i < K; ++i) est += d.Target[static_cast<std::size_t>(who[i])];
      check += est / K;
    }
    benchmark::DoNotOptimize(check);
  }
  state.SetItemsProcessed(state.iterations() * NQueries);
}

BENCHMARK(BM_Ours)->Name("membl/apply10k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursVariant<kyt::kernels::cfNone>)
    ->Name("membl/apply10k/ours:baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursVariant<kyt::kernels::cfAVX2>)
    ->Name("membl/apply10k/ours:avx2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Name("membl/apply10k/peer:plain")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
