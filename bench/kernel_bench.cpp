// The vector kernels once per instruction-set variant that this machine supports, so that the
// gain of each can be read: matrix product and inverse, the map's cell distances (baseline,
// AVX2, AVX-512), CRC-32 (tables, carry-less multiplication) and SHA-1 (portable, SHA
// instructions). Each row runs the routine under a kernel feature limit; scripts/bench.sh
// shows each variant's time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/KYT_dstruct.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/kohonen/kohonen_kernels.h"
#include "platform/rtl/kernels.h"

namespace {

using kyt::kernels::TCpuFeatures;
using kyt::kernels::TKernelFeatureLimit;
namespace kk = kyt::kernels;

kyt::TDouble2DArray TestMatrix(std::size_t n, std::uint64_t Seed) {
  kyt::TDouble2DArray a(n, std::vector<double>(n));
  for (auto& Col : a)
    for (double& x : Col) {
      Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
      x = static_cast<double>(Seed >> 11) / 4503599627370496.0 - 1.0;
    }
  for (std::size_t i = 0; i < n; ++i) a[i][i] += static_cast<double>(n) / 4.0;
  return a;
}

kyt::TBytes TestBytes(std::size_t n) {
  kyt::TBytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<kyt::Byte>((i * 31 + 7) & 0xFF);
  return b;
}

void Product(benchmark::State& State, TCpuFeatures Level) {
  TKernelFeatureLimit Limit(Level);
  const auto n = static_cast<std::size_t>(State.range(0));
  const auto A = TestMatrix(n, 1), B = TestMatrix(n, 2);
  kyt::TDouble2DArray P;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::MultiplyArrays(A, B, P));
  State.counters["GFlop/s"] = benchmark::Counter(
      2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}

void Inverse(benchmark::State& State, TCpuFeatures Level) {
  TKernelFeatureLimit Limit(Level);
  const auto n = static_cast<std::size_t>(State.range(0));
  const auto A = TestMatrix(n, 3);
  kyt::TDouble2DArray W;
  for (auto _ : State) {
    State.PauseTiming();
    W = A;
    State.ResumeTiming();
    benchmark::DoNotOptimize(kyt::InvertArray(W));
  }
}

// The map's best-matching-cell distances: one object of 16 weights against every cell of a
// square map of Side x Side cells.
void CellDistances(benchmark::State& State, TCpuFeatures Level) {
  TKernelFeatureLimit Limit(Level);
  constexpr std::size_t nw = 16;
  const auto nc = static_cast<std::size_t>(State.range(0) * State.range(0));
  const auto Weights = TestMatrix(nc, 4);  // the first nw values of each column: one cell
  std::vector<double> Cells(nc * nw), q(nw, 0.25), d(nc);
  for (std::size_t c = 0; c < nc; ++c)
    for (std::size_t k = 0; k < nw; ++k) Cells[c * nw + k] = Weights[c][k];
  for (auto _ : State) {
    kyt::detail::CellDistances(nc, nw, Cells.data(), q.data(), d.data());
    benchmark::DoNotOptimize(d.data());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(nc));
}

void CRC32(benchmark::State& State, TCpuFeatures Level) {
  TKernelFeatureLimit Limit(Level);
  const auto d = TestBytes(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State)
    benchmark::DoNotOptimize(kyt::CRC32ofBuffer(d, static_cast<kyt::Integer>(d.size())));
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

void SHA1(benchmark::State& State, TCpuFeatures Level) {
  TKernelFeatureLimit Limit(Level);
  const auto d = TestBytes(static_cast<std::size_t>(State.range(0)));
  const std::string_view Text(reinterpret_cast<const char*>(d.data()), d.size());
  for (auto _ : State) benchmark::DoNotOptimize(kyt::SHA1FromString(Text));
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

// Registers Fn once per level that the machine has: the baseline as the reference row
// "<Op> kernel/peer:baseline", the others as "<Op> kernel/ours:<variant>".
void PerVariant(const char* Op, void (*Fn)(benchmark::State&, TCpuFeatures),
                std::initializer_list<TCpuFeatures> Levels, std::int64_t Size,
                benchmark::TimeUnit Unit) {
  for (TCpuFeatures Level : Levels) {
    if ((Level & ~kk::MachineFeatures()) != 0) continue;
    const std::string Name = std::string(Op) + " kernel/" +
                             (Level == kk::cfNone ? "peer:" : "ours:") + kk::FeatureNames(Level);
    benchmark::RegisterBenchmark(Name.c_str(), Fn, Level)->Arg(Size)->Unit(Unit);
  }
}

const bool Registered = [] {
  const std::initializer_list<TCpuFeatures> Vec = {kk::cfNone, kk::cfAVX2,
                                                   kk::cfAVX2 | kk::cfAVX512};
  PerVariant("MultiplyArrays", Product, Vec, 512, benchmark::kMillisecond);
  PerVariant("InvertArray", Inverse, Vec, 512, benchmark::kMillisecond);
  PerVariant("CellDistances", CellDistances, Vec, 100, benchmark::kMicrosecond);
  PerVariant("CRC32ofBuffer", CRC32, {kk::cfNone, kk::cfPCLMUL}, 2 << 20, benchmark::kMicrosecond);
  PerVariant("SHA1FromString", SHA1, {kk::cfNone, kk::cfSHA}, 2 << 20, benchmark::kMicrosecond);
  return true;
}();

}  // namespace
