// The statistics of the numerics on data of every kind beside the same routine on ordinary data,
// so that one run shows what tiny, huge or mixed values, denormals, a late infinity, a NaN or
// constant data cost over the ordinary pass; and the routines that look for a NaN before they
// work, on ordinary data, to be set against an older build of the suite (this program compiles
// against it unchanged).
//
// Rows "<operation>/ours:<kind>/<size>" are paired with "<operation>/peer:ordinary/<size>": the
// ratio is the kind's time over the ordinary data's. The kinds are made from the ordinary data
// (normal deviates of mean 3 and deviation 10):
//   tiny       times 1E-200 (squares below the Doubles)
//   huge       times 1E200 (squares beyond the Doubles)
//   mixed      each value times 1E-300 or 1E300 at random
//   denormal   times 1E-310 (values below the normal Doubles)
//   inf,last   the last value +Inf
//   nan,last   the last value NaN
//   constant   every value 3.25
//   denormal,mean0  denormal, the first half's values negated in the second half (mean 0;
//              the arrays only)
// The layer reductions of TMat4D take the same kinds per pixel, at three shapes: 200 x 200
// pixels of 64 and of 16 values, 400 x 400 pixels of 8 values, on one thread; the maximum, the
// minimum and the standard deviation also at 64 x 64 pixels of 512 values.
// CalcCovar takes the kinds over the whole data matrix, in every mode (0 .. 4), at two shapes:
// 20 variables of 20,000 observations and 50 variables of 50 observations.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_math2_curvefit.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"

namespace {

using kyt::Double;
using kyt::Integer;

enum TKind {
  kOrdinary,
  kTiny,
  kHuge,
  kMixed,
  kDenormal,
  kInfLast,
  kNaNLast,
  kConstant,
  kDenormalMean0
};
const char* const kKindNames[] = {"ordinary", "tiny",     "huge",     "mixed",         "denormal",
                                  "inf,last", "nan,last", "constant", "denormal,mean0"};
constexpr int kKinds = 9;

std::vector<Double> Ordinary(std::size_t n, std::uint64_t Seed) {
  std::mt19937_64 gen(Seed);
  std::normal_distribution<Double> g(3.0, 10.0);
  std::vector<Double> v(n);
  for (auto& x : v) x = g(gen);
  return v;
}

// The values of a kind made from ordinary ones, in place.
void MakeKind(std::vector<Double>& v, TKind Kind) {
  if (v.empty()) return;
  switch (Kind) {
    case kOrdinary:
      return;
    case kTiny:
      for (auto& x : v) x *= 1e-200;
      return;
    case kHuge:
      for (auto& x : v) x *= 1e200;
      return;
    case kMixed: {
      // Seeded from the first value, so that every pixel of the layers has a sequence of its own.
      std::mt19937_64 Coin(std::bit_cast<std::uint64_t>(v[0]));
      for (auto& x : v) x *= (Coin() & 1) != 0 ? 1e-300 : 1e300;
      return;
    }
    case kDenormal:
      for (auto& x : v) x *= 1e-310;
      return;
    case kInfLast:
      v.back() = std::numeric_limits<Double>::infinity();
      return;
    case kNaNLast:
      v.back() = std::numeric_limits<Double>::quiet_NaN();
      return;
    case kConstant:
      for (auto& x : v) x = 3.25;
      return;
    case kDenormalMean0:
      // The first half's values negated in the second half: a mean of exactly 0.
      for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = i < v.size() / 2 ? v[i] * 1e-310 : -v[i - v.size() / 2];
      return;
  }
}

std::vector<Double> Values(std::size_t n, TKind Kind, std::uint64_t Seed = 20261217) {
  auto v = Ordinary(n, Seed);
  MakeKind(v, Kind);
  return v;
}

// Registers Fn(state, kind) for every kind in Kinds: the ordinary data as the peer.
template <class F>
void RegisterKinds(const std::string& Op, std::int64_t Size, F Fn,
                   std::initializer_list<TKind> Kinds) {
  for (const TKind k : Kinds) {
    const std::string Side =
        k == kOrdinary ? "/peer:ordinary" : std::string("/ours:") + kKindNames[k];
    benchmark::RegisterBenchmark((Op + Side).c_str(), Fn, k)
        ->Arg(Size)
        ->Unit(benchmark::kMillisecond);
  }
}
const std::initializer_list<TKind> kAllKinds = {kOrdinary, kTiny,    kHuge,    kMixed,
                                                kDenormal, kInfLast, kNaNLast, kConstant};
const std::initializer_list<TKind> kArrayKinds = {
    kOrdinary, kTiny, kHuge, kMixed, kDenormal, kInfLast, kNaNLast, kConstant, kDenormalMean0};

constexpr std::int64_t kArraySize = 2'000'000;

// ---- arrays

void MeanVar(benchmark::State& State, TKind Kind) {
  const auto d = Values(static_cast<std::size_t>(State.range(0)), Kind);
  const auto Last = static_cast<Integer>(d.size()) - 1;
  Double Mean = 0, Var = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::MeanVarArray(d, 0, Last, Mean, Var));
}

void StdDev(benchmark::State& State, TKind Kind) {
  const auto d = Values(static_cast<std::size_t>(State.range(0)), Kind);
  const auto Last = static_cast<Integer>(d.size()) - 1;
  Double s = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::StdDevArray(d, 0, Last, s));
}

void MeanAbsDev(benchmark::State& State, TKind Kind) {
  const auto d = Values(static_cast<std::size_t>(State.range(0)), Kind);
  const auto n = static_cast<Integer>(d.size());
  Double Mean = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::MeanAbsDev(d, n, Mean));
}

// Standardization in place, each time on a fresh copy of the data (the copy is not timed).
void Standardize(benchmark::State& State, TKind Kind) {
  const auto d = Values(static_cast<std::size_t>(State.range(0)), Kind);
  const auto Last = static_cast<Integer>(d.size()) - 1;
  auto w = d;
  Double Mean = 0, Sd = 0;
  for (auto _ : State) {
    State.PauseTiming();
    w = d;
    State.ResumeTiming();
    benchmark::DoNotOptimize(kyt::RescaleArray(w, 0, Last, kyt::sctStandardize, Mean, Sd));
    benchmark::ClobberMemory();
  }
}

// Fills m, resized to NCols columns of State.range(0) / NCols rows, with values of the kind,
// column by column.
void FillColumns(kyt::TMatrix& m, const benchmark::State& State, TKind Kind, Integer NCols) {
  const Integer NRows = static_cast<Integer>(State.range(0) / NCols);
  const auto d = Values(static_cast<std::size_t>(NCols * NRows), Kind);
  m.Resize(NCols, NRows);
  for (Integer c = 1; c <= NCols; ++c)
    for (Integer r = 1; r <= NRows; ++r)
      m.SetVal(c, r, d[static_cast<std::size_t>((c - 1) * NRows + r - 1)]);
}

// ---- data table: 20 columns of 100,000 numeric cells, all of them selected, or with every
// tenth row of state 2 ("gaps")

// Gap: 0 for every cell selected, else every Gap-th row of each column left out (state 2), so
// that the selected cells lie in runs of Gap - 1.
void TableMeanVarOf(benchmark::State& State, TKind Kind, Integer Gap) {
  constexpr Integer NCols = 20;
  const auto NRows = static_cast<Integer>(State.range(0) / NCols);
  kyt::TDataTable t(nullptr);
  t.Resize(NCols, NRows);
  for (Integer c = 1; c <= NCols; ++c) t.SetMScaleType(c, kyt::stInterval);
  FillColumns(*t.NumericData(), State, Kind, NCols);
  if (Gap > 0)
    for (Integer c = 1; c <= NCols; ++c)
      for (Integer r = Gap; r <= NRows; r += Gap) t.SetCellState(c, r, 2);
  for (auto _ : State) {
    Double Mean = 0, Var = 0;
    benchmark::DoNotOptimize(t.MeanVarOfNumCells(0, 0, 0, 0, Mean, Var));
    benchmark::DoNotOptimize(Var);
  }
}

void TableMeanVar(benchmark::State& State, TKind Kind) {
  TableMeanVarOf(State, Kind, 0);
}
void TableMeanVarGaps(benchmark::State& State, TKind Kind) {
  TableMeanVarOf(State, Kind, 10);
}

// ---- matrix: 1,000 columns of 2,000 rows, the mean and variance of the whole matrix

void MatrixMeanVar(benchmark::State& State, TKind Kind) {
  kyt::TMatrix m(nullptr);
  FillColumns(m, State, Kind, 1000);
  for (auto _ : State) {
    Double Mean = 0, Var = 0;
    m.MeanVar(0, 0, 0, 0, Mean, Var);
    benchmark::DoNotOptimize(Var);
  }
}

// ---- TMat4D: 100 x 100 pixels of 50 layers and 4 time slots, the mean and variance of all

void Mat4DMeanVar(benchmark::State& State, TKind Kind) {
  const auto d = Values(static_cast<std::size_t>(State.range(0)), Kind);
  kyt::TMat4D m(nullptr);
  m.Resize(100, 100, 50, 4);
  for (std::size_t k = 0; k < d.size(); ++k) {  // column fastest, time slot slowest
    const auto i = static_cast<Integer>(k);
    m.SetVal(1 + i % 100, 1 + i / 100 % 100, 1 + i / 10000 % 50, 1 + i / 500000, d[k]);
  }
  for (auto _ : State) {
    Double Mean = 0, Var = 0;
    m.MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Var);
    benchmark::DoNotOptimize(Var);
  }
}

// ---- circle fit: points on a circle of radius 3 around (1, -2), off it by up to 0.05 each way,
// the coordinates of the kind (the fit refuses an infinity, a NaN and equal points: not run)

void CircleFit(benchmark::State& State, TKind Kind) {
  const auto n = static_cast<std::size_t>(State.range(0));
  std::vector<Double> x(n), y(n);
  std::mt19937_64 gen(4711);
  std::uniform_real_distribution<Double> u(-0.05, 0.05);
  for (std::size_t i = 0; i < n; ++i) {
    const Double a = 6.283185307179586 * static_cast<Double>(i) / static_cast<Double>(n);
    x[i] = 1 + 3 * std::cos(a) + u(gen);
    y[i] = -2 + 3 * std::sin(a) + u(gen);
  }
  MakeKind(x, Kind);
  MakeKind(y, Kind);
  kyt::TCurveFit c(nullptr);
  c.Init();
  for (std::size_t i = 0; i < n; ++i) c.EnterStatValue(x[i], y[i]);
  Double r = 0, cx = 0, cy = 0;
  for (auto _ : State) {
    c.CalcCircleFit(r, cx, cy);
    benchmark::DoNotOptimize(r);
  }
}

// ---- layer reductions: the kinds per pixel (each pixel's values layer by layer)

struct TShape {
  Integer NX, NY, NZ;
};
const TShape kShapes[] = {{200, 200, 64}, {200, 200, 16}, {400, 400, 8}};
const TShape kDeepShape = {64, 64, 512};

using TReduction = void (kyt::TMat4D::*)(kyt::TMatrix*, Integer, Integer, Integer, Integer, Integer,
                                         Integer, Integer, Integer, Integer) const;

void Layers(benchmark::State& State, TKind Kind, TShape s, TReduction Fn) {
  const auto NPix = static_cast<std::size_t>(s.NX) * static_cast<std::size_t>(s.NY);
  const auto d = Ordinary(NPix * static_cast<std::size_t>(s.NZ), 99);
  kyt::TMat4D m(nullptr);
  m.Resize(s.NX, s.NY, s.NZ, 1);
  std::vector<Double> Pixel(static_cast<std::size_t>(s.NZ));
  for (Integer y = 1; y <= s.NY; ++y)
    for (Integer x = 1; x <= s.NX; ++x) {
      const std::size_t p = static_cast<std::size_t>((y - 1) * s.NX + x - 1);
      for (Integer z = 1; z <= s.NZ; ++z)
        Pixel[static_cast<std::size_t>(z - 1)] =
            d[p * static_cast<std::size_t>(s.NZ) + static_cast<std::size_t>(z - 1)];
      MakeKind(Pixel, Kind);
      for (Integer z = 1; z <= s.NZ; ++z)
        m.SetVal(x, y, z, 1, Pixel[static_cast<std::size_t>(z - 1)]);
    }
  kyt::TMatrix Out(nullptr);
  for (auto _ : State) {
    (m.*Fn)(&Out, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    benchmark::DoNotOptimize(Out.GetVal(1, 1));
  }
}

// ---- covariance-type matrices: NCols variables of NRows observations of the kind, column
// by column (a late infinity or NaN in the last variable's last observation)

struct TCovarShape {
  Integer NCols, NRows;
};
const TCovarShape kCovarShapes[] = {{20, 20'000}, {50, 50}};

void Covar(benchmark::State& State, TKind Kind, TCovarShape s, Integer Mode) {
  const auto d = Values(static_cast<std::size_t>(s.NCols * s.NRows), Kind);
  kyt::TMatrix m(nullptr), Out(nullptr);
  m.Resize(s.NCols, s.NRows);
  for (Integer c = 1; c <= s.NCols; ++c)
    for (Integer r = 1; r <= s.NRows; ++r)
      m.SetVal(c, r, d[static_cast<std::size_t>((c - 1) * s.NRows + r - 1)]);
  Out.Resize(s.NCols, s.NCols);
  for (auto _ : State)
    benchmark::DoNotOptimize(kyt::CalcCovar(&m, &Out, 1, s.NCols, 1, s.NRows, Mode));
}

// ---- routines that look for a NaN first, on ordinary data

void Grubbs(benchmark::State& State) {
  const auto d = Values(static_cast<std::size_t>(State.range(0)), kOrdinary);
  Double G = 0;
  Integer Ix = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::GrubbsTest(d, 0.05, G, Ix));
}

void Percentile(benchmark::State& State) {
  const auto d = Values(static_cast<std::size_t>(State.range(0)), kOrdinary);
  const auto Last = static_cast<Integer>(d.size()) - 1;
  Double v = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::PercentileOfArray(d, 75.0, 0, Last, v));
}

void MannWhitney(benchmark::State& State) {
  const auto a = Values(static_cast<std::size_t>(State.range(0)), kOrdinary, 1);
  const auto b = Values(static_cast<std::size_t>(State.range(0)), kOrdinary, 2);
  Double U = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::PerformMannWhitneyUTest(a, b, true, U));
}

void SiegelTukey(benchmark::State& State) {
  const auto a = Values(static_cast<std::size_t>(State.range(0)), kOrdinary, 1);
  const auto b = Values(static_cast<std::size_t>(State.range(0)), kOrdinary, 2);
  Double U = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::PerformSiegelTukeyTest(a, b, U));
}

void Median(benchmark::State& State) {
  const auto a = Values(static_cast<std::size_t>(State.range(0)), kOrdinary, 1);
  const auto b = Values(static_cast<std::size_t>(State.range(0)), kOrdinary, 2);
  Double c = 0, p = 0, cy = 0, py = 0, pf = 0;
  for (auto _ : State) benchmark::DoNotOptimize(kyt::MedianTest(a, b, c, p, cy, py, pf));
}

void Register() {
  RegisterKinds("MeanVarArray", kArraySize, MeanVar, kArrayKinds);
  RegisterKinds("StdDevArray", kArraySize, StdDev, kArrayKinds);
  RegisterKinds("RescaleArray/standardize", kArraySize, Standardize, kArrayKinds);
  RegisterKinds("MeanAbsDev", kArraySize, MeanAbsDev, kArrayKinds);
  RegisterKinds("MeanVarOfNumCells", kArraySize, TableMeanVar, kAllKinds);
  RegisterKinds("MeanVarOfNumCells/gaps", kArraySize, TableMeanVarGaps, kAllKinds);
  RegisterKinds("TMatrix.MeanVar", kArraySize, MatrixMeanVar, kAllKinds);
  RegisterKinds("TMat4D.MeanVar", kArraySize, Mat4DMeanVar, kArrayKinds);
  RegisterKinds("CalcCircleFit", 1'000'000, CircleFit,
                {kOrdinary, kTiny, kHuge, kMixed, kDenormal});
  const auto RegisterLayers = [](const char* Name, TReduction Fn, TShape s) {
    const std::string Op = std::string(Name) + "/" + std::to_string(s.NX) + "x" +
                           std::to_string(s.NY) + "x" + std::to_string(s.NZ);
    for (const TKind k : kAllKinds) {
      const std::string Side =
          k == kOrdinary ? "/peer:ordinary" : std::string("/ours:") + kKindNames[k];
      benchmark::RegisterBenchmark((Op + Side).c_str(), Layers, k, s, Fn)
          ->Unit(benchmark::kMillisecond);
    }
  };
  for (const TShape s : kShapes)
    RegisterLayers("StdDevOfLayersToMatrix", &kyt::TMat4D::StdDevOfLayersToMatrix, s);
  RegisterLayers("StdDevOfLayersToMatrix", &kyt::TMat4D::StdDevOfLayersToMatrix, kDeepShape);
  RegisterLayers("MaximumOfLayersToMatrix", &kyt::TMat4D::MaximumOfLayersToMatrix, kDeepShape);
  RegisterLayers("MinimumOfLayersToMatrix", &kyt::TMat4D::MinimumOfLayersToMatrix, kDeepShape);
  for (const TCovarShape s : kCovarShapes)
    for (Integer Mode = 0; Mode <= 4; ++Mode) {
      const std::string Op = "CalcCovar/" + std::to_string(s.NCols) + "x" +
                             std::to_string(s.NRows) + "/mode " + std::to_string(Mode);
      for (const TKind k : kAllKinds) {
        const std::string Side =
            k == kOrdinary ? "/peer:ordinary" : std::string("/ours:") + kKindNames[k];
        benchmark::RegisterBenchmark((Op + Side).c_str(), Covar, k, s, Mode)
            ->Unit(benchmark::kMillisecond);
      }
    }
  benchmark::RegisterBenchmark("GrubbsTest/ours", Grubbs)
      ->Arg(kArraySize)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PercentileOfArray/ours", Percentile)
      ->Arg(kArraySize)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PerformMannWhitneyUTest/ours", MannWhitney)
      ->Arg(200'000)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PerformSiegelTukeyTest/ours", SiegelTukey)
      ->Arg(200'000)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MedianTest/ours", Median)
      ->Arg(200'000)
      ->Unit(benchmark::kMillisecond);
}

const int kRegistered = (Register(), 0);

}  // namespace
