// Savitzky-Golay smoothing of KYT_math2 (PolynomialSmooth on a TVector, edges included) beside
// a plain convolution loop over a std::vector with the same normalized weights, for 10^7
// samples and the windows 5, 11 and 25.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "numerics/KYT_math2.h"

namespace {

using kyt::Integer;

constexpr Integer kSamples = 10'000'000;

// Values in -1 .. 1 from a fixed generator.
std::vector<double> TestSignal(std::size_t n) {
  std::vector<double> a(n);
  std::uint64_t Seed = 7;
  for (double& x : a) {
    Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
    x = static_cast<double>(Seed >> 11) / 4503599627370496.0 - 1.0;
  }
  return a;
}

void BM_PolynomialSmooth(benchmark::State& State) {
  const auto w = static_cast<Integer>(State.range(0));
  const std::vector<double> x = TestSignal(kSamples);
  kyt::TVector s(nullptr), d(nullptr);
  s.Resize(kSamples);
  d.Resize(kSamples);
  std::copy(x.begin(), x.end(), s.Values().begin());
  for (auto _ : State) {
    kyt::PolynomialSmooth(&s, 1, kSamples, &d, w);
    benchmark::DoNotOptimize(d.Values().data());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * kSamples);
}

// y[i] = sum over j of k[j] x[i + j], the interior only.
void BM_PlainConvolution(benchmark::State& State) {
  const auto w = static_cast<std::size_t>(State.range(0));
  const std::vector<double> x = TestSignal(kSamples);
  const auto& Row = kyt::GolayPoly[(w - 5) / 2];
  std::vector<double> k(w);
  for (std::size_t j = 0; j < w; ++j) {
    const std::size_t Offset = j > w / 2 ? j - w / 2 : w / 2 - j;
    k[j] = static_cast<double>(Row[Offset + 1]) / Row[0];
  }
  std::vector<double> y(kSamples);
  for (auto _ : State) {
    const std::size_t n = x.size() - w + 1;
    for (std::size_t i = 0; i < n; ++i) {
      double Acc = 0;
      for (std::size_t j = 0; j < w; ++j) Acc += k[j] * x[i + j];
      y[i] = Acc;
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * kSamples);
}

void Windows(benchmark::internal::Benchmark* b) {
  b->Arg(5)->Arg(11)->Arg(25)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_PolynomialSmooth)->Name("PolynomialSmooth 1e7/ours")->Apply(Windows);
BENCHMARK(BM_PlainConvolution)->Name("PolynomialSmooth 1e7/peer:plain loop")->Apply(Windows);
