// TMatrix: statistics of a block, histogram, search and correlation. Everything here reads
// the matrix only and raises no event.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <span>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/extremes.h"
#include "platform/rtl/random.h"

namespace kyt {

// Gathers the block into one flat array in the order BlockValues delivers the cells. Quartiles
// sorts this copy, so the matrix itself keeps its order.
TDoubleArray TMatrix::BlockCopy(Integer LowCol, Integer HighCol, Integer LowRow,
                                Integer HighRow) const {
  // The limits have to be settled first, because the reserve below is computed from them: columns
  // 2..4 and rows 1..5 ask for 3 * 5 = 15 values.
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TDoubleArray x;
  try {
    x.reserve(static_cast<std::size_t>(HighCol - LowCol + 1) *
              static_cast<std::size_t>(HighRow - LowRow + 1));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  BlockValues(LowCol, HighCol, LowRow, HighRow)([&](Double v) { x.push_back(v); });
  return x;
}

void TMatrix::MinMax(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                     Double& Minimum, Double& Maximum) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The running extremes start from "no number yet", so that values of any magnitude
  // (infinities included) are found and NaN cells are passed over wherever they stand.
  detail::TValueExtremes e;
  BlockValues(LowCol, HighCol, LowRow, HighRow)([&](Double x) { e.Take(x); });
  Minimum = e.Min(std::numeric_limits<Double>::quiet_NaN());
  Maximum = e.Max(std::numeric_limits<Double>::quiet_NaN());
}

// A plain running sum without the compensation that MeanVar uses, so rounding errors add up over
// large blocks. One NaN cell, or infinities of both signs, makes the result NaN.
Double TMatrix::Sum(Integer LoC, Integer LoR, Integer HiC, Integer HiR) const {
  Double s = 0.0;
  BlockValues(LoC, HiC, LoR, HiR)([&](Double x) { s += x; });
  return s;
}

void TMatrix::MeanVar(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                      Double& Mean, Double& Variance) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The block's part of each column as one run of its storage, through the mean and variance
  // of the arrays: a compensated mean, then the squared deviations from it (in units of a
  // power of two where tiny or huge data need it).
  const auto Rows = static_cast<std::size_t>(HighRow - LowRow + 1);
  const auto Cells = detail::RunValues([&](auto&& Take) {
    // Rows are 1-based but the storage is 0-based: for rows 3..7 each column hands over a pointer
    // to offset 2 and a run of 5 values.
    for (Integer c = LowCol; c <= HighCol; ++c) Take(ColumnValues(c).data() + (LowRow - 1), Rows);
  });
  const Double n = static_cast<Double>(HighCol - LowCol + 1) * static_cast<Double>(Rows);
  // Only the first cell of the block decides this hint; a zero there counts as tiny, a NaN does
  // not.
  const bool Tiny =
      std::fabs(ColumnValues(LowCol)[static_cast<std::size_t>(LowRow - 1)]) < 0x1p-1000;
  const detail::TScaledSquares q = detail::MeanAndSquares(Cells, n, Tiny, Mean);
  // The variance is 1.0 below 3 values.
  Variance = n < 3 ? 1.0 : detail::ScaledQuotient(q, n - 1);
}

Double TMatrix::GeometricMean(Integer LowCol, Integer LowRow, Integer HighCol,
                              Integer HighRow) const {
  return detail::GeometricMeanOf(BlockValues(LowCol, HighCol, LowRow, HighRow), [this] {
    RaiseError(u"negative argument passed to GeometricMean");
  });
}

Double TMatrix::HarmonicMean(Integer LowCol, Integer LowRow, Integer HighCol,
                             Integer HighRow) const {
  return detail::HarmonicMeanOf(BlockValues(LowCol, HighCol, LowRow, HighRow), [this] {
    RaiseError(u"negative or zero argument passed to HarmonicMean");
  });
}

void TMatrix::SkewKurt(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                       Double& Skewness, Double& Kurtosis) const {
  // SkewKurtOf requires this argument, but its value is not used here.
  Double n = 0.0;
  detail::SkewKurtOf(BlockValues(LowCol, HighCol, LowRow, HighRow), Skewness, Kurtosis, n);
}

void TMatrix::SkewKurtSample(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                             Double& Skewness, Double& Kurtosis) const {
  detail::SampleSkewKurtOf(BlockValues(LowCol, HighCol, LowRow, HighRow), Skewness, Kurtosis);
}

// Needs working memory for a full copy of the block, and returns true whenever it returns at all.
Boolean TMatrix::Quartiles(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                           Double& Q1, Double& Q2, Double& Q3) const {
  TDoubleArray x = BlockCopy(LowCol, HighCol, LowRow, HighRow);
  // QuartilesOfSorted relies on the order made here, so the sort has to come first.
  SortArray(std::span<Double>(x), true);
  detail::QuartilesOfSorted(std::span<const Double>(x), Q1, Q2, Q3);
  return true;
}

Double TMatrix::Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                           Integer HighRow) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  try {
    // PercentileArray takes 0-based bounds, hence the shift: columns 1..3 are passed as 0..2.
    return PercentileArray(prob, Mat, LowCol - 1, LowRow - 1, HighCol - 1, HighRow - 1);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
}

// Estimates the percentile from SampleSize randomly drawn cells instead of the whole block, so the
// result can differ from call to call.
Double TMatrix::Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                           Integer HighRow, Integer SampleSize) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The first factor is widened before multiplying, since 100000 columns by 50000 rows is already
  // beyond a 32-bit count.
  const Int64 n = static_cast<Int64>(HighCol - LowCol + 1) * (HighRow - LowRow + 1);
  // Without a usable sample size, or with one that reaches the block's cell count, the exact
  // percentile is taken; that many draws would cost as much and still miss cells through repeats.
  if (SampleSize <= 0 || SampleSize >= n) return Percentile(prob, LowCol, LowRow, HighCol, HighRow);
  // This test has to precede the clamp, which would let a NaN through unchanged because every
  // comparison with it is false.
  if (std::isnan(prob)) return 0.0;
  prob = std::clamp(prob, 0.0, 100.0);
  TDoubleArray Draws;
  try {
    Draws.resize(static_cast<std::size_t>(SampleSize));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  Randomize();
  Integer Zeros = 0;
  Integer Negatives = 0;
  for (Double& x : Draws) {
    // Random(k) yields 0 .. k-1, so columns 2..4 give 2 + (0..2) and both ends can be drawn. Cells
    // are drawn with replacement, so one cell may appear several times.
    const Integer c = LowCol + Random(HighCol - LowCol + 1);
    const Integer r = LowRow + Random(HighRow - LowRow + 1);
    x = GetVal(c, r);
    // Negative zero counts as a zero too; a NaN raises neither counter.
    if (x == 0.0) ++Zeros;
    if (x < 0.0) ++Negatives;
  }
  // A rank among the drawn zeros needs no selection.
  const Double p = prob / 100.0;
  // Held as a Double so that the quotients below are not integer divisions, which would turn 3 /
  // 10 into 0.
  const Double S = SampleSize;
  // With 10 draws, 3 negative and 4 zero, the zeros fill the ranks between 0.3 and 0.7, so prob =
  // 50 returns 0.0 at once. Both bounds are exclusive: a p of exactly 0.3 or 0.7 goes on to the
  // selection.
  if (p > Negatives / S && (Zeros + Negatives) / S > p) return 0.0;
  try {
    return PercentileArray(prob, Draws);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
}

Integer TMatrix::CountValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                             Double RangeLow, Double RangeHigh) const {
  Integer Count = 0;
  BlockValues(LowCol, HighCol, LowRow, HighRow)([&](Double x) {
    // Both ends belong to the range. NaN cells fail the comparison, and a RangeLow above RangeHigh
    // counts nothing.
    if (RangeLow <= x && x <= RangeHigh) ++Count;
  });
  return Count;
}

Boolean TMatrix::Histogram(Integer LoX, Integer LoY, Integer HiX, Integer HiY, Double FirstBin,
                           Double LastBin, Double BinWidth, TIntArray& Histo, Integer& Underflow,
                           Integer& Overflow, Integer& MaxCnt) const {
  detail::THistogramBins Bins;
  // When Start rejects the bins, no cell is read.
  if (!Bins.Start(FirstBin, LastBin, BinWidth, 500, Histo, Underflow, Overflow, MaxCnt))
    return false;
  BlockValues(LoX, HiX, LoY, HiY)([&](Double x) { Bins.Add(x); });
  return true;
}

Boolean TMatrix::Histogram(Integer LoX, Integer LoY, Integer HiX, Integer HiY, Double FirstBin,
                           Double LastBin, Double BinWidth, TIntVector& Histo, Integer& Underflow,
                           Integer& Overflow, Integer& MaxCnt) const {
  TIntArray Counts;
  // Counting goes into a local array first, so Histo keeps its size and contents when the bins are
  // rejected.
  if (!Histogram(LoX, LoY, HiX, HiY, FirstBin, LastBin, BinWidth, Counts, Underflow, Overflow,
                 MaxCnt))
    return false;
  Histo.SetNrOfElem(static_cast<Integer>(Counts.size()));
  // The vector is 1-based: Counts[0] lands in element 1.
  for (std::size_t b = 0; b < Counts.size(); ++b)
    Histo.SetVal(static_cast<Integer>(b) + 1, Counts[b]);
  return true;
}

void TMatrix::Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Double Value,
                   Integer& ColIx, Integer& RowIx) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // Column 0 and row 0 remain as the answer when no cell lies at a finite distance from Value.
  ColIx = 0;
  RowIx = 0;
  // The search starts from infinity, so that any finite distance is found.
  Double Best = std::numeric_limits<Double>::infinity();
  for (Integer c = LowCol; c <= HighCol; ++c) {
    for (Integer r = LowRow; r <= HighRow; ++r) {
      const Double d = std::fabs(GetVal(c, r) - Value);
      // The strict comparison keeps the first of equally near cells, going down each column in
      // turn: for Value 5, a 4 in row 1 wins over a 6 in row 2. It also passes over NaN cells,
      // whose distance is NaN.
      if (d < Best) {
        Best = d;
        ColIx = c;
        RowIx = r;
      }
    }
  }
}

// The column must already be sorted in the direction ColIsAscending states; nothing here checks
// it.
Integer TMatrix::FindInSortedColumn(Integer Col, Boolean ColIsAscending, Double Value) const {
  // Rows count from 1, so 0 cannot be mistaken for a row that was found.
  if (Col < 1 || Col > FNCol) return 0;
  return detail::FindInSorted(
      FNRow, [this, Col](Integer r) { return GetVal(Col, r); }, ColIsAscending, Value);
}

Double TMatrix::Correlate(const TMatrix* OtherMat) const {
  if (OtherMat == nullptr) return 0.0;
  if (OtherMat->FNCol != FNCol || OtherMat->FNRow != FNRow) RaiseError(u"matrices do not match");
  // Two pairs of differing values would always correlate as exactly 1 or -1, so fewer than 3 cells
  // give 0.0.
  if (static_cast<Int64>(FNCol) * FNRow < 3) return 0.0;
  // Cells are paired by position, column by column. The inner loop takes its length from this
  // matrix alone, which relies on the size check above.
  return detail::PearsonOf([&](auto&& Fn) {
    for (std::size_t c = 0; c < Mat.size(); ++c) {
      const Double* x = Mat[c].data();
      const Double* y = OtherMat->Mat[c].data();
      for (std::size_t r = 0; r < Mat[c].size(); ++r) Fn(x[r], y[r]);
    }
  });
}

}  // namespace kyt
