// TMat4D: extremes, mean and variance, sums, percentiles, counting, search and the fingerprint.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/extremes.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/matrix/mat4d_detail.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

constexpr Double kMaxReal = static_cast<Double>(uc_MaxReal);
constexpr Double kMaxDouble = static_cast<Double>(uc_MaxDouble);

// Walks the block in block order with a progress step for every step-th pixel.
template <class Fn>
void VisitWithSteps(const TMat4DCells& M, const detail::TMat4DBlock& B, Fn&& F) {
  detail::TPixelSteps Steps(B.Pixels());
  detail::VisitBlock(
      M, B, [&](Double v, Integer, Integer, Integer, Integer) { F(v); }, [&] { Steps.Next(); });
}

// The sum of Term(v) over the cells v of the block, in block order, with progress steps.
template <class FTerm>
Double BlockSum(const TMat4DCells& M, const detail::TMat4DBlock& B, FTerm Term) {
  Double S = 0;
  VisitWithSteps(M, B, [&](Double v) { S += Term(v); });
  return S;
}

// Walks the block in block order without progress.
template <class Fn>
void VisitCells(const TMat4DCells& M, const detail::TMat4DBlock& B, Fn&& F) {
  detail::VisitBlock(M, B, std::forward<Fn>(F), [] {});
}

// One cell of the block drawn from the shared generator: column, row, layer, time slot.
Double DrawCell(const TMat4DCells& M, const detail::TMat4DBlock& B) {
  const Integer x = B.LowCol + Random(B.Columns());
  const Integer y = B.LowRow + Random(B.Rows());
  const Integer z = B.LowLayer + Random(B.Layers());
  const Integer t = B.LowTSlot + Random(B.TSlots());
  return M.Row(y, z, t)[x - 1];
}

// Rank Round(prob * n / 100), at most n - 1.
Integer PercentileRank(Double prob, Integer n) {
  return static_cast<Integer>(std::min<Int64>(Round(prob * n / 100), n - 1));
}

// The number of cells of a block as the length of a working array; std::bad_alloc when an
// Integer rank cannot index them.
Integer WorkingLength(Int64 Cells) {
  if (Cells > std::numeric_limits<Integer>::max()) throw std::bad_alloc();
  return static_cast<Integer>(Cells);
}

}  // namespace

void TMat4D::MinMax(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                    Double& Minimum, Double& Maximum) const {
  detail::TValueExtremes e;
  const auto B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                   LowTimeSlot, HighTimeSlot);
  VisitWithSteps(View(), B, [&](Double v) { e.Take(v); });
  Minimum = e.Min(kMaxReal);
  Maximum = e.Max(-kMaxReal);
}

void TMat4D::MeanVar(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                     Integer LowLayer, Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                     Double& Mean, Double& Variance) const {
  Mean = 0;
  Variance = 0;
  const auto B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                   LowTimeSlot, HighTimeSlot);
  const auto n = static_cast<Double>(B.Cells());
  const auto Cells = [&](auto&& Take) {
    VisitCells(View(), B, [&](Double v, Integer, Integer, Integer, Integer) { Take(v); });
  };
  Mean = BlockSum(View(), B, [](Double v) { return v; }) / n;
  // A sum that overflows while the cells are finite (near the top of the range): in units.
  if (!std::isfinite(Mean)) Mean = detail::MeanOf(Cells, n);
  if (B.Cells() < 3) {
    Variance = 1.0;
    return;
  }
  // The squared deviations about the mean: data far from zero keep their precision; in units
  // of a power of two where tiny or huge data need it (a variance beyond the Double range is
  // infinity).
  // Tiny: the first cell lies below 2^-1000 (denormal data; a mean of 0 then takes their unit).
  const bool Tiny = std::fabs(GetVal(B.LowCol, B.LowRow, B.LowLayer, B.LowTSlot)) < 0x1p-1000;
  const detail::TScaledSquares Q = detail::SumOfSquaresAboutMean(Cells, Mean, Tiny);
  Variance = detail::ScaledQuotient(Q.Scale, Q.Sum, n - 1);
}

Double TMat4D::Sum(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                   Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                   Integer HighTimeSlot) const {
  return BlockSum(View(),
                  detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                    LowTimeSlot, HighTimeSlot),
                  [](Double v) { return v; });
}

Double TMat4D::SquaredSum(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                          Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                          Integer HighTimeSlot) const {
  return BlockSum(View(),
                  detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                    LowTimeSlot, HighTimeSlot),
                  [](Double v) { return v * v; });
}

Double TMat4D::Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow,
                          Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                          Integer HighTimeSlot) const {
  prob = std::clamp(prob, 0.0, 100.0);
  const auto B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                   LowTimeSlot, HighTimeSlot);
  try {
    const Integer n = WorkingLength(B.Cells());
    // A value that at least 7 of 15 cells drawn at random share (else the smallest drawn) is
    // set aside by the selection: a block dominated by one value costs no ordering of it.
    constexpr int kSamples = 15;
    Double Sample[kSamples];
    Double SampleMin = 0;
    for (int i = 0; i < kSamples; ++i) {
      Sample[i] = DrawCell(View(), B);
      if (i == 0 || Sample[i] < SampleMin) SampleMin = Sample[i];
    }
    Double Candidate = SampleMin;
    for (int i = 0; i < kSamples; ++i)
      if (std::count(Sample, Sample + kSamples, Sample[i]) >= 7) {
        Candidate = Sample[i];
        break;
      }
    std::vector<Double> Work;
    Work.reserve(static_cast<std::size_t>(n));
    VisitCells(View(), B,
               [&Work](Double v, Integer, Integer, Integer, Integer) { Work.push_back(v); });
    return QuickSelect(std::span<const Double>(Work), PercentileRank(prob, n), 0, n - 1, Candidate);
  } catch (...) {
    RaiseHeapError();
  }
}

Double TMat4D::Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow,
                          Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                          Integer HighTimeSlot, Integer SampleSize) const {
  return SampledPercentile(prob,
                           detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer,
                                             HighLayer, LowTimeSlot, HighTimeSlot),
                           SampleSize, std::nullopt);
}

Double TMat4D::Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow,
                          Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                          Integer HighTimeSlot, Integer SampleSize, Double AbundantVal) const {
  return SampledPercentile(prob,
                           detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer,
                                             HighLayer, LowTimeSlot, HighTimeSlot),
                           SampleSize, AbundantVal);
}

Double TMat4D::SampledPercentile(Double prob, const detail::TMat4DBlock& B, Integer SampleSize,
                                 std::optional<Double> AbundantVal) const {
  // A negative sample size is taken as 0 (the exact percentile), not as a negative length.
  if (SampleSize <= 0 || B.Cells() <= SampleSize)
    return Percentile(prob, B.LowCol, B.HighCol, B.LowRow, B.HighRow, B.LowLayer, B.HighLayer,
                      B.LowTSlot, B.HighTSlot);
  prob = std::clamp(prob, 0.0, 100.0);
  try {
    Randomize();
    std::vector<Double> Work(static_cast<std::size_t>(SampleSize));
    for (Double& w : Work) w = DrawCell(View(), B);
    const Integer k = PercentileRank(prob, SampleSize);
    if (AbundantVal)
      return QuickSelect(std::span<const Double>(Work), k, 0, SampleSize - 1, *AbundantVal);
    return QuickSelect(std::span<Double>(Work), k, 0, SampleSize - 1);
  } catch (...) {
    RaiseHeapError();
  }
}

Integer TMat4D::CountValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                            Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                            Integer HighTimeSlot, Double RangeLow, Double RangeHigh) const {
  const auto B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                   LowTimeSlot, HighTimeSlot);
  Integer Count = 0;
  VisitCells(View(), B, [&](Double v, Integer, Integer, Integer, Integer) {
    if (RangeLow <= v && v <= RangeHigh) ++Count;
  });
  return Count;
}

void TMat4D::Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                  Integer LowLayer, Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                  Double Value, Integer& ColIx, Integer& RowIx, Integer& LayerIx,
                  Integer& TimeSlotIx) const {
  ColIx = 0;
  RowIx = 0;
  LayerIx = 0;
  TimeSlotIx = 0;
  const auto B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                   LowTimeSlot, HighTimeSlot);
  Double Best = kMaxDouble;
  VisitCells(View(), B, [&](Double v, Integer x, Integer y, Integer z, Integer t) {
    const Double d = std::fabs(v - Value);
    if (d < Best) {
      Best = d;
      ColIx = x;
      RowIx = y;
      LayerIx = z;
      TimeSlotIx = t;
    }
  });
}

String TMat4D::CRCofData(Integer Sample) const {
  const Integer s = std::max(std::min(Sample, FNumZ / 2), 1);
  detail::TByteLaneCRC<Double> Crc;
  detail::TPercentSteps Progress(static_cast<Int64>(FNumX) * FNumY);
  const TMat4DCells M = View();
  for (Integer x = 1; x <= FNumX; ++x)
    for (Integer y = 1; y <= FNumY; ++y) {
      for (Integer z = s; z <= FNumZ; z += s)
        for (Integer t = 1; t <= FNumT; ++t) Crc.Add(M.Row(y, z, t)[x - 1]);
      if (const auto p = Progress.Next()) PercDone(nullptr, *p);
    }
  return Crc.Text();
}

}  // namespace kyt
