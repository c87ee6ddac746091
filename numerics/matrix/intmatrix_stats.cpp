// TIntMatrix: sums, extremes, moments, means, quantiles, counts, edge reductions, search and the
// comb sorts of rows and columns.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/container_support.h"
#include "numerics/matrix/intmatrix_impl.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

// The comb sort of the sparse matrix's rows or columns, run on their keys aside: Key holds the
// keys of the lines Lo .. Lo + size - 1, which are exchanged (and reported) as the dense sort
// would exchange the lines. The result gives for every line (index line - Lo) the place it
// moves to; empty when there was nothing to sort (fewer than two lines).
template <class R>
TIntArray SortedPlaces(TIntArray Key, Integer Lo, Boolean Ascending, R&& Report) {
  // One key stands for one line, so n is also the number of lines. The early return keeps the
  // result empty, which SortLines takes as "nothing to move".
  const auto n = static_cast<Integer>(Key.size());
  if (n < 2) return {};
  const std::vector<Integer> Order =
      detail::CombSortOrder(std::move(Key), Ascending, Lo, std::forward<R>(Report));
  TIntArray Place(Order.size());
  for (Integer k = 0; k < n; ++k)
    Place[static_cast<std::size_t>(Order[static_cast<std::size_t>(k)])] = Lo + k;
  return Place;
}
}  // namespace

// ---- sums and extremes -----------------------------------------------------------------------

Integer TIntMatrix::Sum(Integer LoC, Integer LoR, Integer HiC, Integer HiR) const {
  MakeValidColRange(LoC, HiC);
  MakeValidRowRange(LoR, HiR);
  Integer s = 0;
  if (FIsSparse) {
    // A cell without a stored element adds nothing to a sum, so testing the position of each
    // stored element replaces a walk over the block. Both branches add with WrapAdd, so a total
    // beyond the Integer range is treated alike in either storage form.
    for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
      if (e->colidx >= LoC && e->colidx <= HiC && e->rowidx >= LoR && e->rowidx <= HiR)
        s = WrapAdd(s, e->value);
    return s;
  }
  ForCells(LoC, HiC, LoR, HiR, [&](Integer, Integer, Integer v) { s = WrapAdd(s, v); });
  return s;
}

Integer TIntMatrix::Trace() const {
  Integer s = 0;
  if (FIsSparse) {
    // The trace exists only for a square matrix. Any other shape gives 0, which a caller cannot
    // tell from a diagonal that happens to sum to 0.
    if (FSparseHighCol != FSparseHighRow) return 0;
    for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
      if (e->colidx == e->rowidx) s = WrapAdd(s, e->value);
    return s;
  }
  if (FNCol != FNRow) return 0;
  for (Integer i = 0; i < FNCol; ++i)
    s = WrapAdd(s, Mat[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)]);
  return s;
}

void TIntMatrix::MinMax(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                        Integer& Minimum, Integer& Maximum) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The start values are crossed so that ordinary data replaces both. If no value is visited they
  // are returned as they stand, with Minimum above Maximum.
  Minimum = 2147483647;
  Maximum = -2147483647;
  auto Take = [&](Integer v) {
    Minimum = std::min(Minimum, v);
    Maximum = std::max(Maximum, v);
  };
  if (FIsSparse) {
    // Only stored elements compete here. Cells without one take no part in the extremes, so stored
    // values 5 and 9 give 5 and 9 however many other cells the block has.
    for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
      if (e->colidx >= LowCol && e->colidx <= HighCol && e->rowidx >= LowRow &&
          e->rowidx <= HighRow)
        Take(e->value);
    return;
  }
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) { Take(v); });
}

// ---- moments and means -----------------------------------------------------------------------

void TIntMatrix::MeanVar(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                         Double& Mean, Double& Variance) const {
  if (FNCol < 1 || FNRow < 1) {  // a sparse matrix of 0 x 0: no cells
    Mean = 0;
    Variance = 1.0;
    return;
  }
  detail::MeanVarOf(BlockValues(LowCol, HighCol, LowRow, HighRow), Mean, Variance);
}

Double TIntMatrix::GeometricMean(Integer LowCol, Integer LowRow, Integer HighCol,
                                 Integer HighRow) const {
  if (FIsSparse) return 0;
  // The callback is the error path of the shared helper. It is passed in from here so that the
  // exception is the matrix's own type and its text is built by this component.
  return detail::GeometricMeanOf(BlockValues(LowCol, HighCol, LowRow, HighRow), [this] {
    throw EKYTMatrixError(ComponentError(u"negative argument passed to GeometricMean"));
  });
}

Double TIntMatrix::HarmonicMean(Integer LowCol, Integer LowRow, Integer HighCol,
                                Integer HighRow) const {
  if (FIsSparse) return 0;
  return detail::HarmonicMeanOf(BlockValues(LowCol, HighCol, LowRow, HighRow), [this] {
    throw EKYTMatrixError(ComponentError(u"negative or zero argument passed to HarmonicMean"));
  });
}

void TIntMatrix::SkewKurt(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                          Double& Skewness, Double& Kurtosis) const {
  // The helper also reports a count, which this method has no output for. The variable only
  // receives it.
  Double n = 0;
  detail::SkewKurtOf(BlockValues(LowCol, HighCol, LowRow, HighRow), Skewness, Kurtosis, n);
}

void TIntMatrix::SkewKurtSample(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                Double& Skewness, Double& Kurtosis) const {
  detail::SampleSkewKurtOf(BlockValues(LowCol, HighCol, LowRow, HighRow), Skewness, Kurtosis);
}

// ---- quantiles -------------------------------------------------------------------------------

Boolean TIntMatrix::Quartiles(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                              Double& Q1, Double& Q2, Double& Q3) const {
  // The outputs are cleared before the sparse test, so a false result still leaves them defined.
  Q1 = Q2 = Q3 = 0;
  if (FIsSparse) return false;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TIntArray x;
  try {
    // The factors are widened before multiplying, because a block of 50000 x 50000 has more cells
    // than an Integer can hold. Reserving the whole block first also keeps the allocation inside
    // the try, so the push_back calls below need no further memory.
    x.reserve(static_cast<std::size_t>(HighCol - LowCol + 1) *
              static_cast<std::size_t>(HighRow - LowRow + 1));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) { x.push_back(v); });
  // QuartilesOfSorted relies on ascending order, so the sort has to come first. It works on the
  // copy and the matrix keeps its order.
  SortArray(std::span<Integer>(x), true);
  detail::QuartilesOfSorted(std::span<const Integer>(x), Q1, Q2, Q3);
  return true;
}

Double TIntMatrix::Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                              Integer HighRow) const {
  prob = std::clamp(prob, 0.0, 100.0);
  if (FIsSparse) return 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TDoubleArray x;
  try {
    x.reserve(static_cast<std::size_t>(HighCol - LowCol + 1) *
              static_cast<std::size_t>(HighRow - LowRow + 1));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) { x.push_back(v); });
  const auto n = static_cast<Integer>(x.size());
  // k is a 0-based rank, with halves rounded to even in the default rounding mode. For n = 5, prob
  // 50 gives 2.5 and so k = 2, the third smallest value. Prob 100 gives 5, which the minimum pulls
  // back to the last index, 4.
  const Integer k = std::min(static_cast<Integer>(std::nearbyint(prob * n / 100)), n - 1);
  return QuickSelect(std::span<Double>(x), k, 0, n - 1);
}

Double TIntMatrix::Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                              Integer HighRow, Integer SampleSize) const {
  if (FIsSparse) return 0;
  // The bounds are normalized in copies because the exact form called below receives the original
  // arguments and normalizes them itself.
  Integer lc = LowCol, hc = HighCol, lr = LowRow, hr = HighRow;
  MakeValidColRange(lc, hc);
  MakeValidRowRange(lr, hr);
  // The cell count is formed in Int64, since the product of two valid Integer extents can exceed
  // the Integer range. A sample that is not positive, or not smaller than this count, leads to the
  // exact form.
  const Int64 n = (Int64{hc} - lc + 1) * (Int64{hr} - lr + 1);
  if (SampleSize <= 0 || SampleSize >= n) return Percentile(prob, LowCol, LowRow, HighCol, HighRow);
  prob = std::clamp(prob, 0.0, 100.0);
  TDoubleArray x;
  try {
    x.resize(static_cast<std::size_t>(SampleSize));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  // This reseeds the generator that Random draws from, so repeated calls can give different
  // results and a sequence a caller had seeded is not continued.
  Randomize();
  for (Double& v : x) {
    // Random(k) yields 0 to k - 1, so the column stays within lc to hc, and the row likewise
    // within its range. Draws are independent, so one cell can enter the sample more than once.
    const Integer c = lc + Random(hc - lc + 1);
    const Integer r = lr + Random(hr - lr + 1);
    v = GetVal(c, r);
  }
  const Integer k =
      std::min(static_cast<Integer>(std::nearbyint(prob * SampleSize / 100)), SampleSize - 1);
  return QuickSelect(std::span<Double>(x), k, 0, SampleSize - 1);
}

// ---- counting --------------------------------------------------------------------------------

Integer TIntMatrix::CountValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                                Integer RangeLow, Integer RangeHigh) const {
  // The bounds arrive here as a column pair and then a row pair, while Sum, MinMax and the
  // quantiles take the low corner and then the high corner. All are Integers, so a mix-up still
  // compiles.
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Integer Count = 0;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) {
    // Both limits are included, and a RangeLow above RangeHigh counts nothing.
    if (v >= RangeLow && v <= RangeHigh) ++Count;
  });
  return Count;
}

Integer TIntMatrix::CountMaskedZeros(Integer LowCol, Integer HighCol, Integer LowRow,
                                     Integer HighRow, Cardinal Bitmask) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Integer Count = 0;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) {
    // The cast makes this a test on the bit pattern, so negative values take part too. The value 6
    // is counted for mask 1 but not for mask 2, and a mask of 0 counts every visited cell.
    if ((static_cast<Cardinal>(v) & Bitmask) == 0) ++Count;
  });
  return Count;
}

Integer TIntMatrix::Dichotomize(Integer Threshold, TBool2DArray& ResultArray) const {
  // The array is built aside and moved out at the end, so the caller's array stays as it was if an
  // exception interrupts the work. It is indexed [column][row] from 0, while cells are numbered
  // from 1.
  TBool2DArray Result(static_cast<std::size_t>(FNCol), TBoolArray(static_cast<std::size_t>(FNRow)));
  Integer Count = 0;
  ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
    // The comparison is strict: a value equal to Threshold is stored as 0 and not counted.
    const bool Above = v > Threshold;
    Result[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)] = Above ? 1 : 0;
    Count += Above ? 1 : 0;
  });
  ResultArray = std::move(Result);
  return Count;
}

void TIntMatrix::MeanVec(TDims Dim, TVector& Means) const {
  detail::LineMeans(
      Dim, FNCol, FNRow,
      [this](auto&& Fn) {
        // LineMeans gets the cells through this walker, so it needs no knowledge of how the matrix
        // is stored.
        ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) { Fn(c, r, v); });
      },
      Means);
}

Integer TIntMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, const TIntArray& EdgeIx,
                               TVector& Dest) const {
  if (FIsSparse) return -1;
  return detail::MatrixEdgeVector(DenseCells(), FNRow, Orient, EdgeOp, EdgeIx, Dest);
}

void TIntMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& Dest) const {
  // The status is dropped here, so the -1 for a sparse matrix does not reach the caller.
  EdgeVector(Orient, EdgeOp, TIntArray(), Dest);
}

// ---- search ----------------------------------------------------------------------------------

void TIntMatrix::Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                      Integer Value, Integer& ColIx, Integer& RowIx) const {
  // Positions start at 1, so 0 in both outputs means that no cell was found. A sparse matrix
  // returns with exactly that.
  ColIx = 0;
  RowIx = 0;
  if (FIsSparse) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Int64 Best = -1;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer c, Integer r, Integer v) {
    // The difference of two Integers can reach 4294967295, hence Int64. Best = -1 marks that no
    // cell has been seen yet, and the strict comparison keeps the first cell visited on a tie, as
    // with 4 and 6 when looking for 5.
    const Int64 d = std::llabs(Int64{v} - Value);
    if (Best < 0 || d < Best) {
      Best = d;
      ColIx = c;
      RowIx = r;
    }
  });
}

Integer TIntMatrix::FindInSortedColumn(Integer Col, Boolean ColIsAscending, Integer Value) const {
  // An invalid column gives 0, which is never a row number. The column must already be sorted in
  // the direction that ColIsAscending states.
  if (Col < 1 || Col > FNCol) return 0;
  return detail::FindInSorted(
      FNRow, [this, Col](Integer r) { return GetVal(Col, r); }, ColIsAscending, Value);
}

// ---- sorting ---------------------------------------------------------------------------------

void TIntMatrix::SortLines(Boolean ByRows, Integer Key, Boolean Ascending, Integer LowCol,
                           Integer LowRow, Integer HighCol, Integer HighRow) {
  // The key runs across the lines: rows are sorted by a column and columns by a row, so its limit
  // is the opposite dimension.
  if (Key < 1 || Key > (ByRows ? FNCol : FNRow)) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const detail::TLineSortSpan L = detail::LineSortSpan(ByRows, LowCol, LowRow, HighCol, HighRow);
  auto Report = [&](Integer i, Integer j) {
    SortExchange(ByRows ? 2 : 1, i, j, L.SpanLo, L.SpanHi);
  };
  if (!FIsSparse) {
    // Without a handler to see each exchange, the keys are sorted aside and each line moves
    // once.
    if (detail::SortMatrixLinesAsNeeded(Mat, ByRows, Key, Ascending, L.First, L.Last, L.SpanLo,
                                        L.SpanHi, static_cast<bool>(OnSortExchange), Report))
      Changed();
    return;
  }
  // Sparse: the keys and the origin of each line are sorted aside, with the same exchanges and
  // reports; the elements of the lines concerned then move to their new places.
  TIntArray Keys;
  // SortedPlaces takes Keys[i] as the key of line L.First + i, so the walk must deliver one value
  // for every line, in ascending order, also where no element is stored.
  if (ByRows) {
    ForCells(Key, Key, L.First, L.Last, [&](Integer, Integer, Integer v) { Keys.push_back(v); });
  } else {
    ForCells(L.First, L.Last, Key, Key, [&](Integer, Integer, Integer v) { Keys.push_back(v); });
  }
  const TIntArray NewPlace = SortedPlaces(std::move(Keys), L.First, Ascending, Report);
  if (NewPlace.empty()) return;
  PermutePositions([&](Integer c, Integer r) {
    const Integer Line = ByRows ? r : c;
    const Integer Pos = ByRows ? c : r;
    // The key cell travels with its line even when it lies outside the span, otherwise the key
    // line would not end up sorted. Sorting rows 2 to 4 by column 7 with a span of columns 1 to 3
    // moves columns 1, 2, 3 and 7 of those rows and leaves column 5 alone.
    const bool Moves =
        Line >= L.First && Line <= L.Last && ((Pos >= L.SpanLo && Pos <= L.SpanHi) || Pos == Key);
    const Integer To = Moves ? NewPlace[static_cast<std::size_t>(Line - L.First)] : Line;
    // The pair is in the order column, row in both cases, and only the coordinate that numbers the
    // line is replaced.
    return ByRows ? std::pair{c, To} : std::pair{To, r};
  });
}

void TIntMatrix::SortRows(Integer SortColIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                          Integer HighCol, Integer HighRow) {
  SortLines(true, SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

void TIntMatrix::SortCols(Integer SortRowIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                          Integer HighCol, Integer HighRow) {
  SortLines(false, SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

}  // namespace kyt
