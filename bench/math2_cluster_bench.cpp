// Agglomerative hierarchical clustering of n objects with 4 features (Euclidean distances) for
// n = 1000 and 10000, each linkage, beside the direct method at n = 1000: a full n x n distance
// matrix searched over all live pairs at every step (O(n^3)), the merge loop as it is usually
// written.
//
// For scale, scipy 1.10 on the same kind of data (uniform in [0, 1]^4), CPU seconds of
// pdist + linkage on the loaded development machine (noisy):
//   /usr/bin/python3 -c "import numpy as np, time; from scipy.cluster.hierarchy import linkage;
//     from scipy.spatial.distance import pdist; X = np.random.default_rng(1).uniform(0, 1,
//     (n, 4)); t = time.process_time(); linkage(pdist(X), m); print(time.process_time() - t)"
//   n = 1000:  single 0.036, complete 0.07, average 0.04, weighted 0.015, ward 0.017
//   n = 10000: single 3.1, complete 6.9, average 8.8, weighted 7.8, ward 7.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math2.h"

namespace {

using kyt::Double;
using kyt::Integer;

std::unique_ptr<kyt::TMatrix> UniformData(Integer n, Integer d) {
  auto x = std::make_unique<kyt::TMatrix>(nullptr);
  x->Resize(d, n);
  std::uint64_t Seed = 1;
  for (Integer r = 1; r <= n; ++r)
    for (Integer c = 1; c <= d; ++c) {
      Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
      x->SetVal(c, r, static_cast<double>(Seed >> 11) / 9007199254740992.0);
    }
  return x;
}

void BM_AgglomClustering(benchmark::State& State, kyt::TClusterMethod Method) {
  const auto n = static_cast<Integer>(State.range(0));
  auto Data = UniformData(n, 4);
  kyt::TIntMatrix Tree(nullptr);
  kyt::TVector Dist(nullptr);
  kyt::TVector Pos(nullptr);
  for (auto _ : State) {
    benchmark::DoNotOptimize(kyt::AgglomClustering(nullptr, *Data, kyt::dmEuclid, Method, 0.5, Tree,
                                                   Dist, Pos, nullptr, {}));
  }
}

// The direct method: merge distances only, which is all the comparison needs.
void BM_DirectClustering(benchmark::State& State, kyt::TClusterMethod Method) {
  const auto n = static_cast<Integer>(State.range(0));
  auto Data = UniformData(n, 4);
  const auto N = static_cast<std::size_t>(n);
  for (auto _ : State) {
    std::vector<Double> D(N * N, 0.0);
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = i + 1; j < N; ++j)
        D[i * N + j] = D[j * N + i] = Data->DistanceOfObjects(
            kyt::dmEuclid, static_cast<Integer>(i) + 1, static_cast<Integer>(j) + 1);
    std::vector<Double> Size(N, 1.0);
    std::vector<Double> Merges;
    for (std::size_t s = 1; s < N; ++s) {
      Double Best = static_cast<Double>(kyt::uc_MaxReal);
      std::size_t bi = 0, bj = 0;
      for (std::size_t i = 0; i < N; ++i) {
        if (Size[i] == 0) continue;
        for (std::size_t j = i + 1; j < N; ++j)
          if (Size[j] > 0 && D[i * N + j] < Best) {
            Best = D[i * N + j];
            bi = i;
            bj = j;
          }
      }
      const Double ni = Size[bi], nj = Size[bj];
      for (std::size_t k = 0; k < N; ++k) {
        const Double Dik = D[bi * N + k], Djk = D[bj * N + k];
        Double d = 0;
        switch (Method) {
          case kyt::cmSingleLink:
            d = Dik < Djk ? Dik : Djk;
            break;
          case kyt::cmCompleteLink:
            d = Dik > Djk ? Dik : Djk;
            break;
          case kyt::cmUpgma:
            d = (ni / (ni + nj)) * Dik + (nj / (ni + nj)) * Djk;
            break;
          default:
            d = (Dik + Djk) / 2;
            break;
        }
        D[bj * N + k] = D[k * N + bj] = d;
      }
      Size[bj] = ni + nj;
      Size[bi] = 0;
      Merges.push_back(Best);
    }
    benchmark::DoNotOptimize(Merges.data());
  }
}

// Every linkage at both sizes; the direct method at n = 1000 for the linkages it writes out.
const bool kRegistered = [] {
  struct TEntry {
    const char* Name;
    kyt::TClusterMethod Method;
    bool Direct;
  };
  const TEntry Entries[] = {
      {"single", kyt::cmSingleLink, true},  {"complete", kyt::cmCompleteLink, true},
      {"ward", kyt::cmWard, false},         {"weighted", kyt::cmAvgLink, true},
      {"flexible", kyt::cmFlexLink, false}, {"unweighted", kyt::cmUpgma, true}};
  for (const TEntry& e : Entries) {
    const std::string Op = std::string("AgglomClustering/") + e.Name;
    benchmark::RegisterBenchmark((Op + "/ours").c_str(), BM_AgglomClustering, e.Method)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    if (e.Direct)
      benchmark::RegisterBenchmark((Op + "/peer:direct").c_str(), BM_DirectClustering, e.Method)
          ->Arg(1000)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MeasureProcessCPUTime();
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
