// TMat4D: extremes, mean and variance, sums, percentiles, counting, search and the fingerprint.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <tuple>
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

// The progress steps of a walk in storage order: as many as block order takes for the block's
// pixels (one at every step-th pixel), spread over the walk in proportion to the cells done.
class TRunSteps {
 public:
  explicit TRunSteps(const detail::TMat4DBlock& B)
      : FSteps(B.Pixels()), FPerPixel(B.Cells() / B.Pixels()) {}
  void Done(std::size_t Cells) {
    FCellsDone += static_cast<Int64>(Cells);
    for (const Int64 Pixels = FCellsDone / FPerPixel; FPixelsDone < Pixels; ++FPixelsDone)
      FSteps.Next();
  }

 private:
  detail::TPixelSteps FSteps;
  Int64 FPerPixel;  // the layers times the time slots of the block
  Int64 FCellsDone = 0, FPixelsDone = 0;
};

// Calls Take(p, n) for the runs of contiguous cells of the block in storage order (time slot
// outermost, then layer and row; the columns of a row, and rows that follow each other in
// storage, form one run), so that the cells are read as they lie in memory. With Steps, the
// runs are cut into pieces of at most 2^16 cells, each followed by its progress steps.
template <class F>
void BlockRuns(const TMat4DCells& M, const detail::TMat4DBlock& B, TRunSteps* Steps, F&& Take) {
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  const auto Emit = [&](const Double* p, std::size_t n) {
    if (Steps == nullptr) {
      Take(p, n);
      return;
    }
    for (std::size_t k = 0; k < n; k += kPiece) {
      const std::size_t m = std::min(kPiece, n - k);
      Take(p + k, m);
      Steps->Done(m);
    }
  };
  const auto Width = static_cast<std::size_t>(B.Columns());
  const Double* Start = nullptr;
  std::size_t Length = 0;
  for (Integer t = B.LowTSlot; t <= B.HighTSlot; ++t)
    for (Integer z = B.LowLayer; z <= B.HighLayer; ++z)
      for (Integer y = B.LowRow; y <= B.HighRow; ++y) {
        const Double* p = M.Row(y, z, t) + (B.LowCol - 1);
        if (Length > 0 && p == Start + Length) {
          Length += Width;
          continue;
        }
        if (Length > 0) Emit(Start, Length);
        Start = p;
        Length = Width;
      }
  Emit(Start, Length);
}

// Calls Take(v) for every cell v of the block in storage order, with the progress steps of its
// pixels.
template <class F>
void ForEachCellWithSteps(const TMat4DCells& M, const detail::TMat4DBlock& B, F&& Take) {
  TRunSteps Steps(B);
  BlockRuns(M, B, &Steps, [&](const Double* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) Take(p[k]);
  });
}

// The compensated sum of Term(v) over the cells v of the block, in storage order, with the
// progress steps of its pixels.
template <class FTerm>
Double BlockSum(const TMat4DCells& M, const detail::TMat4DBlock& B, FTerm Term) {
  detail::TCompensatedSum S;
  ForEachCellWithSteps(M, B, [&](Double v) { S.Add(Term(v)); });
  return S.Value();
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
  ForEachCellWithSteps(View(), B, [&](Double v) { e.Take(v); });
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
  const TMat4DCells M = View();
  const auto n = static_cast<Double>(B.Cells());
  // The cells in their runs of storage, through the mean and variance of the arrays: a
  // compensated mean, then the squared deviations from it (in units of a power of two where
  // tiny or huge data need it), each sum in lanes (the matrix promises its sums to the last
  // bits only). The progress steps belong to the first walk.
  TRunSteps Steps(B);
  bool FirstWalk = true;
  const auto Cells = detail::LaneRunValues([&](auto&& Take) {
    BlockRuns(M, B, FirstWalk ? &Steps : nullptr, Take);
    FirstWalk = false;
  });
  // Tiny: the first cell lies below 2^-1000 (denormal data; a mean of 0 then takes their unit).
  const bool Tiny = std::fabs(M.Row(B.LowRow, B.LowLayer, B.LowTSlot)[B.LowCol - 1]) < 0x1p-1000;
  const detail::TScaledSquares Q = detail::MeanAndSquares(Cells, n, Tiny, Mean);
  // The variance is 1.0 below three cells.
  Variance = B.Cells() < 3 ? 1.0 : detail::ScaledQuotient(Q, n - 1);
}

Double TMat4D::Sum(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                   Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                   Integer HighTimeSlot) const {
  const auto B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                                   LowTimeSlot, HighTimeSlot);
  const TMat4DCells M = View();
  const Double Plain = BlockSum(M, B, [](Double v) { return v; });
  // Finite cells whose running sum overflowed (values of both signs near the top of the Double
  // range): the sum again in units of a power of two near the largest.
  const auto Cells = [&](auto&& Take) {
    BlockRuns(M, B, nullptr, [&](const Double* p, std::size_t n) {
      for (std::size_t k = 0; k < n; ++k) Take(p[k]);
    });
  };
  return detail::RescueLinearForm(Plain, Cells, [&](Double Unit) {
    detail::TCompensatedSum S;
    Cells([&](Double v) { S.Add(v / Unit); });
    return S.Value();
  });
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
    BlockRuns(View(), B, nullptr,
              [&Work](const Double* p, std::size_t m) { Work.insert(Work.end(), p, p + m); });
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
  BlockRuns(View(), B, nullptr, [&](const Double* p, std::size_t m) {
    for (std::size_t k = 0; k < m; ++k)
      if (RangeLow <= p[k] && p[k] <= RangeHigh) ++Count;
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
  // Read as the cells lie in memory; of equally near cells the first in block order (column,
  // row, layer, time slot) wins, as a walk in that order finds it.
  const TMat4DCells M = View();
  for (Integer t = B.LowTSlot; t <= B.HighTSlot; ++t)
    for (Integer z = B.LowLayer; z <= B.HighLayer; ++z)
      for (Integer y = B.LowRow; y <= B.HighRow; ++y) {
        const Double* Row = M.Row(y, z, t);
        for (Integer x = B.LowCol; x <= B.HighCol; ++x) {
          const Double d = std::fabs(Row[x - 1] - Value);
          if (d > Best || !(d == Best || d < Best)) continue;  // farther, or NaN
          if (d == Best &&
              (ColIx == 0 || std::tie(ColIx, RowIx, LayerIx, TimeSlotIx) < std::tie(x, y, z, t)))
            continue;  // as near as a cell found before it in block order (or none found)
          Best = d;
          ColIx = x;
          RowIx = y;
          LayerIx = z;
          TimeSlotIx = t;
        }
      }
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
