// Nearest neighbours and k-means of KYT_math2 beside plain loops over a row-major copy of the
// same data (objects contiguous, one distance at a time): brute-force k-nearest-neighbour search
// (k = 10, 8 features, 10^4 .. 10^6 objects) and k-means (10 clusters, 8 features, 10^3 .. 10^4
// objects, the first objects as start centres, run to convergence; both sides make the same
// passes). Our routines include copying the matrix into their working storage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "numerics/KYT_math2.h"

namespace {

using kyt::Integer;

// Both the row-major arrays and the matrices use this width, so object j starts at index 8 * j in
// every plain loop.
constexpr std::size_t kFeatures = 8;

// Values in -1 .. 1 from a fixed seed, object by object (row-major: n objects of p).
std::vector<double> RowMajor(std::size_t n, std::size_t p, std::uint64_t Seed) {
  // The fixed seed lets each pair of benchmarks build identical data on its own: the neighbour
  // searches both pass seed 1, the k-means runs both pass seed 2.
  std::mt19937_64 Gen(Seed);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  std::vector<double> a(n * p);
  for (double& x : a) x = U(Gen);
  return a;
}

// Objects become matrix rows and features become columns, with indices shifted to start at 1. With
// p = 8, a[17] is r = 2, c = 1 and lands in column 2, row 3.
void Load(kyt::TMatrix& M, const std::vector<double>& a, std::size_t n, std::size_t p) {
  M.Resize(static_cast<Integer>(p), static_cast<Integer>(n));
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < p; ++c)
      M.SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, a[r * p + c]);
}

void BM_Knn(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const auto a = RowMajor(n, kFeatures, 1);
  kyt::TMatrix Data, Nb;
  Load(Data, a, n, kFeatures);
  // Two columns and ten rows, one row for each of the k = 10 neighbours asked for below.
  Nb.Resize(2, 10);
  kyt::TVector q;
  q.Resize(kFeatures);
  // The query is 0.1, 0.2 .. 0.8, the same point that the plain search builds from its index c +
  // 1.
  for (Integer c = 1; c <= static_cast<Integer>(kFeatures); ++c) q.SetVal(c, 0.1 * c);
  for (auto _ : State) {
    kyt::FindNearestNeighbors(10, Data, 1, static_cast<Integer>(n), q, Nb, nullptr);
    benchmark::DoNotOptimize(Nb.Elem(1, 1));
  }
}

void BM_KnnPlain(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const auto a = RowMajor(n, kFeatures, 1);
  std::vector<double> q(kFeatures);
  for (std::size_t c = 0; c < kFeatures; ++c) q[c] = 0.1 * static_cast<double>(c + 1);
  for (auto _ : State) {
    // Dist stays sorted ascending. Starting at infinity lets the first ten objects enter without a
    // special case, and back() is then the tenth best distance so far.
    std::vector<double> Dist(10, std::numeric_limits<double>::infinity());
    std::vector<std::size_t> Obj(10, 0);
    for (std::size_t j = 0; j < n; ++j) {
      double s = 0;
      for (std::size_t c = 0; c < kFeatures; ++c) {
        const double t = a[j * kFeatures + c] - q[c];
        s = s + t * t;
      }
      const double d = std::sqrt(s);
      // Most objects leave here after one comparison once the list holds near neighbours. The
      // negated form also turns away a NaN distance, which would break the sorted order.
      if (!(d <= Dist.back())) continue;
      std::size_t Pos =
          static_cast<std::size_t>(std::lower_bound(Dist.begin(), Dist.end(), d) - Dist.begin());
      // Moving from the end reads each entry before it is overwritten; the last one drops out. In
      // a list 1, 2, 2, 5 a new distance 2 gets position 1, ahead of its equals, and 5 is lost.
      for (std::size_t i = Dist.size() - 1; i > Pos; --i) {
        Dist[i] = Dist[i - 1];
        Obj[i] = Obj[i - 1];
      }
      Dist[Pos] = d;
      Obj[Pos] = j + 1;
    }
    benchmark::DoNotOptimize(Obj.data());
  }
}

constexpr Integer kClusters = 10;

void BM_KMeans(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const auto a = RowMajor(n, kFeatures, 2);
  kyt::TMatrix Data, Centers;
  Load(Data, a, n, kFeatures);
  for (auto _ : State) {
    // Class numbers and counts start empty in every pass, so no assignment carries over from the
    // previous run.
    kyt::TIntVector ClassNr, ClassCnt;
    benchmark::DoNotOptimize(
        kyt::kMeansClustering(Data, 0, 0, kClusters, 0, Centers, ClassNr, ClassCnt));
  }
}

// Lloyd's iteration on the row-major data from the first objects, to convergence.
void BM_KMeansPlain(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const auto a = RowMajor(n, kFeatures, 2);
  const auto K = static_cast<std::size_t>(kClusters);
  for (auto _ : State) {
    // The first K objects, 80 values, are the start centres, so n must be at least K. The copy is
    // made anew in each pass because the iteration overwrites it.
    std::vector<double> C(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(K * kFeatures));
    // K is no valid cluster index, so the first sweep changes every object and the centres are
    // computed at least once.
    std::vector<std::size_t> Class(n, K), Count(K);
    for (bool Changed = true; Changed;) {
      Changed = false;
      for (std::size_t j = 0; j < n; ++j) {
        double Best = std::numeric_limits<double>::max();
        std::size_t BestK = 0;
        for (std::size_t k = 0; k < K; ++k) {
          double s = 0;
          for (std::size_t c = 0; c < kFeatures; ++c) {
            const double t = a[j * kFeatures + c] - C[k * kFeatures + c];
            s = s + t * t;
          }
          // Squared distances order the centres as the roots would, so no sqrt is needed. The
          // strict comparison gives a tie to the lowest cluster index.
          if (s < Best) {
            Best = s;
            BestK = k;
          }
        }
        if (Class[j] != BestK) Changed = true;
        Class[j] = BestK;
      }
      // With unchanged classes the centres already are the means of these classes, so another
      // update would bring nothing new.
      if (!Changed) break;
      std::fill(C.begin(), C.end(), 0.0);
      std::fill(Count.begin(), Count.end(), 0);
      for (std::size_t j = 0; j < n; ++j) {
        ++Count[Class[j]];
        for (std::size_t c = 0; c < kFeatures; ++c)
          C[Class[j] * kFeatures + c] += a[j * kFeatures + c];
      }
      // An empty cluster is skipped to avoid 0 / 0; its centre keeps the zeros of the fill above.
      for (std::size_t k = 0; k < K; ++k)
        if (Count[k] > 0)
          for (std::size_t c = 0; c < kFeatures; ++c)
            C[k * kFeatures + c] /= static_cast<double>(Count[k]);
    }
    benchmark::DoNotOptimize(C.data());
  }
}

void KnnSizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}
void KMeansSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

}  // namespace

// Each pair below shares its size function, so every row of ours has a peer row with the same n.
BENCHMARK(BM_Knn)->Name("FindNearestNeighbors/ours")->Apply(KnnSizes);
BENCHMARK(BM_KnnPlain)->Name("FindNearestNeighbors/peer:plain loop")->Apply(KnnSizes);
BENCHMARK(BM_KMeans)->Name("kMeansClustering/ours")->Apply(KMeansSizes);
BENCHMARK(BM_KMeansPlain)->Name("kMeansClustering/peer:plain loop")->Apply(KMeansSizes);

BENCHMARK_MAIN();
