// Self-organizing map: the best-matching cell (ApplyIt) of 1000 objects on square maps of 16
// input variables, beside a plain loop over one contiguous array of the same weights (x outer,
// y inner, first minimum), and one training step; the kernel variants are shown as
// ours:<variant>.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "numerics/KYT_kohonen.h"
#include "platform/rtl/kernels.h"
#include "platform/rtl/random.h"

namespace {

using kyt::Integer;

constexpr Integer NW = 16;
constexpr Integer NObjects = 1000;

// Object j (from 0) starts at Objects[j * NW]; Weights uses the same layout with the cell number
// in place of j.
struct TSetup {
  kyt::TKohonen Map{nullptr};
  std::vector<double> Weights;  // cell-major, NW per cell, as the map stores them
  std::vector<double> Objects;  // NW per object
};

// Builds the map for a side on the first request and hands the same one to later callers, so the
// map and plain rows search equal weights for equal objects. The unique_ptr keeps each TSetup at
// its address when the vector grows, so returned references stay valid. Callers fetch it before
// their timing loop.
TSetup& Setup(Integer Side) {
  static std::vector<std::unique_ptr<TSetup>> Cache;
  for (auto& s : Cache)
    if (s->Map.SizeX() == Side) return *s;
  auto s = std::make_unique<TSetup>();
  // Set again for each side, so a map's random start does not depend on which sides were built
  // before it.
  kyt::RandSeed = 1;
  s->Map.SetSizeX(Side);
  s->Map.SetSizeY(Side);
  kyt::TMatrix d(nullptr);
  d.Resize(NW, 1);
  s->Map.SetTrainData(d);
  s->Map.SetNrOfTrnSteps(1);
  s->Map.Trainit();  // random weights; one step with rate 0
  // Map indices start at 1. Cell (x, y) becomes c = (x - 1) * Side + y - 1: with Side 10, cell (2,
  // 3) is c = 12 and its weights start at 192.
  for (Integer x = 1; x <= Side; ++x)
    for (Integer y = 1; y <= Side; ++y)
      for (Integer k = 1; k <= NW; ++k) s->Weights.push_back(s->Map.Weights(x, y, k));
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> u(-0.1, 0.1);
  for (Integer i = 0; i < NObjects * NW; ++i) s->Objects.push_back(u(gen));
  Cache.push_back(std::move(s));
  return *Cache.back();
}

void RunOurs(benchmark::State& state) {
  TSetup& s = Setup(static_cast<Integer>(state.range(0)));
  kyt::TVector In(nullptr);
  In.SetNrOfElem(NW);
  for (auto _ : state) {
    Integer check = 0;
    for (Integer j = 0; j < NObjects; ++j) {
      // This copy into the input vector is inside the timed loop, so its cost counts in every map
      // row.
      for (Integer k = 0; k < NW; ++k) In.SetVal(k + 1, s.Objects[j * NW + k]);
      Integer bx = 0, by = 0;
      double d = 0;
      s.Map.ApplyIt(In, bx, by, d);
      check += bx + by;
    }
    benchmark::DoNotOptimize(check);
  }
  state.SetItemsProcessed(state.iterations() * NObjects);
}

void BM_Ours(benchmark::State& state) {
  state.SetLabel(kyt::kernels::FeatureNames(kyt::kernels::MachineFeatures()));
  RunOurs(state);
}

template <kyt::kernels::TCpuFeatures Level>
void BM_OursVariant(benchmark::State& state) {
  // Must stay alive until RunOurs returns, since the limit has to cover the timed loop.
  kyt::kernels::TKernelFeatureLimit limit(Level);
  RunOurs(state);
}

void BM_Plain(benchmark::State& state) {
  TSetup& s = Setup(static_cast<Integer>(state.range(0)));
  const std::size_t NCells = static_cast<std::size_t>(state.range(0) * state.range(0));
  for (auto _ : state) {
    std::size_t check = 0;
    for (Integer j = 0; j < NObjects; ++j) {
      const double* q = s.Objects.data() + j * NW;
      // Close to the largest double, so the first ordinary sum replaces it. Sums stay squared: a
      // root would not change which cell is nearest.
      double best = 1.7e308;
      std::size_t who = 0;
      for (std::size_t c = 0; c < NCells; ++c) {
        const double* w = s.Weights.data() + c * NW;
        double sum = 0.0;
        for (Integer k = 0; k < NW; ++k) {
          const double e = w[k] - q[k];
          sum += e * e;
        }
        if (sum < best) {
          best = sum;
          who = c;
        }
      }
      // Adds cell numbers from 0, whereas RunOurs adds coordinates, so the two check values are
      // not comparable.
      check += who;
    }
    benchmark::DoNotOptimize(check);
  }
  state.SetItemsProcessed(state.iterations() * NObjects);
}

void Sizes(benchmark::internal::Benchmark* b) {
  // Sides, not cell counts: 100, 1024 and 10000 cells per object.
  for (int side : {10, 32, 100}) b->Arg(side);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Ours)->Name("kohonen/applyit1000/ours")->Apply(Sizes);
BENCHMARK(BM_OursVariant<kyt::kernels::cfNone>)
    ->Name("kohonen/applyit1000/ours:baseline")
    ->Apply(Sizes);
BENCHMARK(BM_OursVariant<kyt::kernels::cfAVX2>)
    ->Name("kohonen/applyit1000/ours:avx2")
    ->Apply(Sizes);
BENCHMARK(BM_OursVariant<kyt::kernels::cfAVX2 | kyt::kernels::cfAVX512>)
    ->Name("kohonen/applyit1000/ours:avx2+avx512")
    ->Apply(Sizes);
BENCHMARK(BM_Plain)->Name("kohonen/applyit1000/peer:plain")->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
