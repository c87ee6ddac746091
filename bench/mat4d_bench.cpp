// The layer reductions of TMat4D on a 64 x 512 x 512 x 4 matrix (columns, rows, layers, time
// slots: 512 MiB of cells), serial and on workers, beside a plain single-threaded loop over the
// pixels and beside a read of the same bytes on as many threads, which measures what the
// memory delivers to them. Each row reports the bytes of cells read per second
// ("bytes_per_second").
//
// The rows come in two groups, named after the threads they use: "1 thread" (the serial
// reductions, the plain loop, a read on one thread) and "N threads on N cpus" (the workers and
// a read on N threads, N the processors the program may run on: all of the machine's, or those
// that taskset or a container's cpuset left it). The second group runs on those processors
// only, and only when there are two or more.
//
// The mean and the standard deviation also run on data of other kinds than the ordinary
// (uniform in -1000 .. 1000), named in the operation ("MeanOfLayersToMatrix/tiny/..."): values
// whose squares underflow or overflow, sums that overflow, first values of 0 followed by
// denormals, two first values of 1E-300 followed by 1E300, every value 1E-300 or 1E300 at
// random, and the ordinary data with an infinite value among each pixel's last 8 values or as
// its last value (the standard deviation has to take such pixels apart from the ordinary ones).
// Their rows are set against the ordinary rows of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "platform/rtl/random.h"
#include "support/cpus.h"

namespace {

using kyt::Double;
using kyt::Integer;
using kyt::TMat4D;
using kyt::TMatrix;

constexpr Integer kNX = 64, kNY = 512, kNZ = 512, kNT = 4;
constexpr double kBytes = 8.0 * kNX * kNY * kNZ * kNT;

// The kinds of data, each filled over the whole matrix from uniform random numbers u in -1 .. 1
// (the ordinary data as before, uniform in -1000 .. 1000).
enum TKind {
  kOrdinary,
  kTiny,
  kDenormal,
  kHuge,
  kHugeNoisy,
  kOverflowing,
  kZeroThenDenormal,
  kTinyThenHuge,
  kMixed,
  kInfInLast8,
  kInfLast
};
struct TKindInfo {
  const char* Name;  // "" for the ordinary data, whose rows keep their names
  Double Scale, Offset;
  int FirstSlots;  // the first time slots of the first layer hold First
  Double First;
};
const TKindInfo kKinds[] = {
    {"", 1000, 0, 0, 0},                  // 1000 u
    {"tiny", 1e-160, 0, 0, 0},            // 1E-160 u: squares below the Doubles
    {"denormal", 1e-310, 0, 0, 0},        // 1E-310 u: denormals
    {"huge", 1e200, 0, 0, 0},             // 1E200 u: squares beyond the Doubles
    {"huge+noise", 1e197, 1e200, 0, 0},   // 1E200 + 1E197 u
    {"overflowing", 1e305, 1e306, 0, 0},  // 1E306 + 1E305 u: every sum overflows
    {"zero,denormal", 1e-310, 0, 1, 0},   // 0, then 1E-310 u
    {"tiny,huge", 1e300, 0, 2, 1e-300},   // 1E-300 twice, then 1E300 u: every pixel rescued
    {"mixed", 1, 0, 0, 0},                // 1E300 u or 1E-300 u, each at random
    {"inf,last8", 1000, 0, 0, 0},         // 1000 u, one of each pixel's last 8 values +Inf
    {"inf,last", 1000, 0, 0, 0},          // 1000 u, each pixel's last value +Inf
};

// The value of kind Kind at cell (x, y, z, t) that holds v (of the uniform fill) now.
Double KindValue(TKind Kind, const TKindInfo& k, Integer x, Integer y, Integer z, Integer t,
                 Double v) {
  const Integer Value = (z - 1) * kNT + t;  // the pixel's values are taken layer by layer
  switch (Kind) {
    case kMixed:
      return v * (kyt::Random() < 0.5 ? 1e-300 : 1e300);
    case kInfInLast8:
      // The pixel's position among its last 8 values, from its coordinates.
      return Value == kNZ * kNT - 7 + (x * 7 + y * 3) % 8 ? HUGE_VAL : v;
    case kInfLast:
      return Value == kNZ * kNT ? HUGE_VAL : v;
    default:
      return z == 1 && t <= k.FirstSlots ? k.First : k.Offset + v;
  }
}

// The matrix, filled with the data of the kind asked for (and kept for the next rows, which are
// registered kind after kind).
const TMat4D& Source(TKind Kind) {
  static const std::unique_ptr<TMat4D> m = std::make_unique<TMat4D>(nullptr);
  static int Filled = -1;
  if (Filled != Kind) {
    m->Resize(kNX, kNY, kNZ, kNT);
    kyt::RandSeed = 12345;
    const TKindInfo& k = kKinds[Kind];
    m->FillRandomUniform(-k.Scale, k.Scale);
    if (Kind != kOrdinary)
      for (Integer t = 1; t <= kNT; ++t)
        for (Integer z = 1; z <= kNZ; ++z)
          for (Integer y = 1; y <= kNY; ++y)
            for (Integer x = 1; x <= kNX; ++x)
              m->SetVal(x, y, z, t, KindValue(Kind, k, x, y, z, t, m->GetVal(x, y, z, t)));
    Filled = Kind;
  }
  return *m;
}
const TMat4D& Source() {
  return Source(kOrdinary);
}

void Bytes(benchmark::State& State) {
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * kBytes));
}

using TReduction = void (TMat4D::*)(TMatrix*, Integer, Integer, Integer, Integer, Integer, Integer,
                                    Integer, Integer, Integer) const;

void Ours(benchmark::State& State, TReduction Fn, Integer NThreads, TKind Kind) {
  const TMat4D& m = Source(Kind);
  TMatrix d(nullptr);
  for (auto _ : State) {
    (m.*Fn)(&d, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
    benchmark::DoNotOptimize(d.GetVal(1, 1));
  }
  Bytes(State);
  State.counters["threads"] = NThreads;
}

// What one writes without thinking about memory: pixel by pixel, each pixel's values layer by
// layer and time slot by time slot, read through the cell accessor.
void Plain(benchmark::State& State, bool Maximum) {
  const TMat4D& m = Source();
  std::vector<Double> Out(static_cast<std::size_t>(kNX) * kNY);
  for (auto _ : State) {
    for (Integer x = 1; x <= kNX; ++x)
      for (Integer y = 1; y <= kNY; ++y) {
        Double a = Maximum ? -1.7e38 : 0.0;
        for (Integer z = 1; z <= kNZ; ++z)
          for (Integer t = 1; t <= kNT; ++t) {
            const Double v = m.GetVal(x, y, z, t);
            if (Maximum)
              a = v > a ? v : a;
            else
              a += v;
          }
        Out[static_cast<std::size_t>((y - 1) * kNX + x - 1)] = Maximum ? a : a / (kNZ * kNT);
      }
    benchmark::DoNotOptimize(Out.data());
  }
  Bytes(State);
}

// The machine's read bandwidth on NThreads threads: each sums a contiguous share of a plain
// array of the same size as the cells.
void StreamRead(benchmark::State& State, Integer NThreads) {
  static const std::vector<Double> Plain(static_cast<std::size_t>(kBytes / 8), 1.0);
  const auto n = static_cast<std::size_t>(NThreads);
  const std::size_t Share = (Plain.size() + n - 1) / n;
  std::vector<Double> Sums(n);
  auto ReadShare = [&](std::size_t i) {
    const std::size_t Lo = std::min(Plain.size(), i * Share);
    const std::size_t Hi = std::min(Plain.size(), Lo + Share);
    // Eight independent sums, so that the additions do not limit the rate.
    Double s[8] = {};
    std::size_t k = Lo;
    for (; k + 8 <= Hi; k += 8)
      for (int j = 0; j < 8; ++j) s[j] += Plain[k + static_cast<std::size_t>(j)];
    for (; k < Hi; ++k) s[0] += Plain[k];
    Sums[i] = s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6] + s[7];
  };
  for (auto _ : State) {
    // One thread reads on the calling thread, as the serial reductions run, so that the CPU
    // column of the two can be compared on a loaded machine.
    if (n == 1) {
      ReadShare(0);
    } else {
      std::vector<std::thread> Threads;
      for (std::size_t i = 0; i < n; ++i) Threads.emplace_back(ReadShare, i);
      for (auto& t : Threads) t.join();
    }
    benchmark::DoNotOptimize(Sums.data());
  }
  Bytes(State);
  State.counters["threads"] = static_cast<double>(n);
}

void Register() {
  struct {
    const char* Name;
    TReduction Fn;
  } const Ops[] = {{"MeanOfLayersToMatrix", &TMat4D::MeanOfLayersToMatrix},
                   {"MaximumOfLayersToMatrix", &TMat4D::MaximumOfLayersToMatrix},
                   {"MinimumOfLayersToMatrix", &TMat4D::MinimumOfLayersToMatrix},
                   {"StdDevOfLayersToMatrix", &TMat4D::StdDevOfLayersToMatrix}};
  const Integer Cpus = kyt::bench::ProgramCpus();
  const std::string Serial = "/64x512x512x4/" + kyt::bench::ThreadsOnCpus(1);
  const std::string Threads = "/64x512x512x4/" + kyt::bench::ThreadsOnCpus(Cpus);
  for (const auto& Op : Ops) {
    const std::string Base = Op.Name + Serial;
    benchmark::RegisterBenchmark((Base + "/ours:serial").c_str(), Ours, Op.Fn, 1, kOrdinary)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (Op.Fn == static_cast<TReduction>(&TMat4D::MeanOfLayersToMatrix) ||
        Op.Fn == static_cast<TReduction>(&TMat4D::MaximumOfLayersToMatrix))
      benchmark::RegisterBenchmark(
          (Base + "/peer:plainloop").c_str(), Plain,
          Op.Fn == static_cast<TReduction>(&TMat4D::MaximumOfLayersToMatrix))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    benchmark::RegisterBenchmark((Base + "/peer:memoryread").c_str(), StreamRead, 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (Cpus < 2) continue;
    // The CPU column of the threaded rows is the time of every thread of the process, so that
    // it can be set against the serial row on a loaded machine.
    const std::string Wide = Op.Name + Threads;
    benchmark::RegisterBenchmark((Wide + "/ours:threads").c_str(), Ours, Op.Fn, Cpus, kOrdinary)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark((Wide + "/peer:memoryread").c_str(), StreamRead, Cpus)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
  }
  // The mean and the standard deviation on the other kinds of data.
  for (int Kind = kTiny; Kind <= kInfLast; ++Kind)
    for (const auto& Op : {Ops[0], Ops[3]}) {
      const std::string Base = std::string(Op.Name) + "/" + kKinds[Kind].Name;
      benchmark::RegisterBenchmark((Base + Serial + "/ours:serial").c_str(), Ours, Op.Fn, 1,
                                   static_cast<TKind>(Kind))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      if (Cpus < 2) continue;
      benchmark::RegisterBenchmark((Base + Threads + "/ours:threads").c_str(), Ours, Op.Fn, Cpus,
                                   static_cast<TKind>(Kind))
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
    }
}

const int kRegistered = (Register(), 0);

}  // namespace
