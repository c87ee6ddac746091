// TFastFourier::Transform beside FFTW 3 for N = 2^8 .. 2^22 complex Doubles, in place, one
// thread, with the same sign convention (FFTW_BACKWARD: exp(+2 pi i n k / N)). FFTW is planned
// once per size with FFTW_ESTIMATE and with FFTW_MEASURE; planning is not timed, and neither is
// the first transform of TFastFourier, which makes its tables. Each iteration transforms the
// samples and transforms the result back (scaled by 1/N), so that every iteration works on
// ordinary values (transforming the result again would multiply them by about N each time and
// soon overflow); FFTW does the same with its two plans and the scaling.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "numerics/KYT_fourier.h"

namespace {

void Fill(double* x, std::size_t N) {
  for (std::size_t k = 0; k < 2 * N; ++k) x[k] = std::sin(0.7 * static_cast<double>(k) + 0.3);
}

void SetFlops(benchmark::State& State, std::size_t N) {
  // The customary 5 N log2 N flop count of a complex transform, two transforms per iteration.
  State.counters["GFlop/s"] = benchmark::Counter(10.0 * N * std::log2(static_cast<double>(N)),
                                                 benchmark::Counter::kIsIterationInvariantRate,
                                                 benchmark::Counter::kIs1000);
}

void BM_Transform(benchmark::State& State) {
  const auto N = static_cast<std::size_t>(State.range(0));
  kyt::TFastFourier f;
  f.SetSpectrumSize(static_cast<kyt::Integer>(N));
  for (std::size_t k = 0; k < N; ++k) {
    f.SetRealSpec(static_cast<kyt::Integer>(k + 1), std::sin(0.7 * k + 0.3));
    f.SetImagSpec(static_cast<kyt::Integer>(k + 1), std::cos(1.1 * k));
  }
  f.Transform();  // makes the tables
  f.InverseTransform();
  for (auto _ : State) {
    f.Transform();
    f.InverseTransform();
    benchmark::ClobberMemory();
  }
  SetFlops(State, N);
}

void BM_FFTW(benchmark::State& State, unsigned Flags) {
  const auto N = static_cast<std::size_t>(State.range(0));
  auto* x = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * N));
  fftw_plan p = fftw_plan_dft_1d(static_cast<int>(N), x, x, FFTW_BACKWARD, Flags);
  fftw_plan back = fftw_plan_dft_1d(static_cast<int>(N), x, x, FFTW_FORWARD, Flags);
  Fill(reinterpret_cast<double*>(x), N);  // FFTW_MEASURE overwrites the array while planning
  auto* v = reinterpret_cast<double*>(x);
  const double Scale = 1.0 / static_cast<double>(N);
  for (auto _ : State) {
    fftw_execute(p);
    fftw_execute(back);
    for (std::size_t k = 0; k < 2 * N; ++k) v[k] *= Scale;
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(back);
  fftw_destroy_plan(p);
  fftw_free(x);
  SetFlops(State, N);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(2)->Range(1 << 8, 1 << 22)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Transform)->Name("FastFourier/Transform/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_FFTW, estimate, FFTW_ESTIMATE)
    ->Name("FastFourier/Transform/peer:FFTW_ESTIMATE")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_FFTW, measure, FFTW_MEASURE)
    ->Name("FastFourier/Transform/peer:FFTW_MEASURE")
    ->Apply(Sizes);

}  // namespace
