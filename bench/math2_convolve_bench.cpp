// KernelConvolve of KYT_math2 beside the plain loop of its definition (each element's K x K
// terms summed in turn, then the replicated borders) on 2000 x 2000 data with 3 x 3 and 7 x 7
// kernels; both write into the result array of the previous call. The rows "ours:<variant>" run
// each instruction-set variant of the inner loop that the machine has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "numerics/KYT_math2.h"
#include "platform/rtl/kernels.h"

namespace {

using kyt::TDouble2DArray;
using kyt::TDoubleArray;

TDouble2DArray Values(std::size_t NX, std::size_t NY, std::uint64_t Seed) {
  TDouble2DArray d(NX, TDoubleArray(NY));
  for (auto& c : d)
    for (double& v : c) {
      Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
      v = static_cast<double>(Seed >> 11) / 4503599627370496.0 - 1.0;
    }
  return d;
}

void PlainConvolve(const TDouble2DArray& K, const TDouble2DArray& D, TDouble2DArray& R) {
  const int n = static_cast<int>(K.size()), h = n / 2;
  const int NX = static_cast<int>(D.size()), NY = static_cast<int>(D[0].size());
  R.resize(D.size());
  for (auto& c : R) c.resize(D[0].size());
  for (int x = h; x < NX - h; ++x)
    for (int y = h; y < NY - h; ++y) {
      double s = 0.0;
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) s = s + D[x + a - h][y + b - h] * K[a][b];
      R[x][y] = s;
    }
  auto Edge = [&](int x, int y) {
    double s = 0.0;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        s = s + D[std::clamp(x + a - h, 0, NX - 1)][std::clamp(y + b - h, 0, NY - 1)] * K[a][b];
    R[x][y] = s;
  };
  for (int x = 0; x < NX; ++x)
    if (x < h || x >= NX - h)
      for (int y = 0; y < NY; ++y) Edge(x, y);
    else
      for (int y = 0; y < h; ++y) {
        Edge(x, y);
        Edge(x, NY - 1 - y);
      }
}

void Ours(benchmark::State& State, std::size_t K, kyt::kernels::TCpuFeatures Level) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const TDouble2DArray Data = Values(n, n, 1), Kernel = Values(K, K, 2);
  kyt::kernels::TKernelFeatureLimit Limit(Level);
  TDouble2DArray Result;
  for (auto _ : State) {
    benchmark::DoNotOptimize(kyt::KernelConvolve(Kernel, Data, Result));
    benchmark::DoNotOptimize(Result[n / 2][n / 2]);
  }
}

void Plain(benchmark::State& State, std::size_t K) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const TDouble2DArray Data = Values(n, n, 1), Kernel = Values(K, K, 2);
  TDouble2DArray Result;
  for (auto _ : State) {
    PlainConvolve(Kernel, Data, Result);
    benchmark::DoNotOptimize(Result[n / 2][n / 2]);
  }
}

// "KernelConvolve/KxK/ours" beside "/peer:plain"; the variants as "KernelConvolve KxK
// kernel/ours:<variant>" beside the baseline "/peer:baseline".
const bool Registered = [] {
  namespace kk = kyt::kernels;
  constexpr std::int64_t Size = 2000;
  for (std::size_t K : {3u, 7u}) {
    const std::string Shape = std::to_string(K) + "x" + std::to_string(K);
    benchmark::RegisterBenchmark(("KernelConvolve/" + Shape + "/ours").c_str(), Ours, K, kk::cfAll)
        ->Arg(Size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("KernelConvolve/" + Shape + "/peer:plain").c_str(), Plain, K)
        ->Arg(Size)
        ->Unit(benchmark::kMillisecond);
    for (kk::TCpuFeatures Level : std::initializer_list<kk::TCpuFeatures>{
             kk::cfNone, kk::cfAVX2, kk::cfAVX2 | kk::cfAVX512}) {
      if ((Level & ~kk::MachineFeatures()) != 0) continue;
      const std::string Name = "KernelConvolve " + Shape + " kernel/" +
                               (Level == kk::cfNone ? "peer:" : "ours:") + kk::FeatureNames(Level);
      benchmark::RegisterBenchmark(Name.c_str(), Ours, K, Level)
          ->Arg(Size)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
