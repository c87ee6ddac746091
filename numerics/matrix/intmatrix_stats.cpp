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

// The moments that SkewKurt and SkewKurtSample share, over the values of a block.
struct TMoments {
  Double Skewness = 0;
  Double Kurtosis = 0;
};

TMoments SkewKurtOf(const TDoubleArray& x) {
  TMoments m;
  if (x.empty()) return m;
  const detail::TCentralSums c = detail::CentralSums(detail::Values(std::span<const Double>(x)), 4);
  const Double s = x.size() < 2 ? 0 : std::sqrt(c.SquaresAboutMean() / (c.n - 1));
  if (s == 0) {
    m.Skewness = c.D[3];
    m.Kurtosis = c.D[4];
    return m;
  }
  m.Skewness = c.D[3] / c.n / (s * s * s);
  m.Kurtosis = c.D[4] / c.n / (s * s * s * s) - 3;
  return m;
}

// The comb sort of the sorts of rows and columns over positions Lo .. Hi: the gap starts at
// Hi - Lo and shrinks by 10/13 (at least 1) before each pass; OutOfOrder(i, j) decides,
// Exchange(i, j) exchanges; the passes end after one of gap 1 without an exchange. False when
// there was nothing to sort (Hi - Lo < 1).
template <class O, class X>
bool CombSort(Integer Lo, Integer Hi, O&& OutOfOrder, X&& Exchange) {
  Integer Gap = Hi - Lo;
  if (Gap < 1) return false;
  bool Exchanged = true;
  while (Gap > 1 || Exchanged) {
    Gap = std::max(Gap * 10 / 13, 1);
    Exchanged = false;
    for (Integer i = Lo; i + Gap <= Hi; ++i)
      if (OutOfOrder(i, i + Gap)) {
        Exchange(i, i + Gap);
        Exchanged = true;
      }
  }
  return true;
}

// The comb sort of the sparse matrix's rows or columns, run on their keys aside: Key holds the
// keys of the lines Lo .. Lo + size - 1, which are exchanged (and reported) as the dense sort
// would exchange the lines. The result gives for every line (index line - Lo) the place it
// moves to; empty when there was nothing to sort.
template <class O, class R>
TIntArray SortedPlaces(TIntArray Key, Integer Lo, O&& OutOfOrder, R&& Report) {
  const auto n = static_cast<Integer>(Key.size());
  TIntArray Origin(Key.size());
  for (Integer k = 0; k < n; ++k) Origin[static_cast<std::size_t>(k)] = Lo + k;
  auto K = [&](Integer i) { return static_cast<std::size_t>(i - Lo); };
  const bool Sorted = CombSort(
      Lo, Lo + n - 1, [&](Integer i, Integer j) { return OutOfOrder(Key[K(i)], Key[K(j)]); },
      [&](Integer i, Integer j) {
        std::swap(Key[K(i)], Key[K(j)]);
        std::swap(Origin[K(i)], Origin[K(j)]);
        Report(i, j);
      });
  if (!Sorted) return {};
  TIntArray Place(Key.size());
  for (Integer k = 0; k < n; ++k) Place[K(Origin[static_cast<std::size_t>(k)])] = Lo + k;
  return Place;
}
}  // namespace

// ---- sums and extremes -----------------------------------------------------------------------

Integer TIntMatrix::Sum(Integer LoC, Integer LoR, Integer HiC, Integer HiR) const {
  MakeValidColRange(LoC, HiC);
  MakeValidRowRange(LoR, HiR);
  Integer s = 0;
  if (FIsSparse) {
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
  Minimum = 2147483647;
  Maximum = -2147483647;
  auto Take = [&](Integer v) {
    Minimum = std::min(Minimum, v);
    Maximum = std::max(Maximum, v);
  };
  if (FIsSparse) {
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
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TDoubleArray x;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) { x.push_back(v); });
  Mean = 0;
  Variance = 1.0;
  if (x.empty()) return;
  detail::MeanVarOf(detail::Values(std::span<const Double>(x)), Mean, Variance);
}

Double TIntMatrix::GeometricMean(Integer LowCol, Integer LowRow, Integer HighCol,
                                 Integer HighRow) const {
  if (FIsSparse) return 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Double SumLn = 0;
  bool Zero = false;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) {
    if (v < 0) throw EKYTMatrixError(ComponentError(u"negative argument passed to GeometricMean"));
    if (v == 0)
      Zero = true;
    else
      SumLn += std::log(static_cast<Double>(v));
  });
  if (Zero) return 0;
  return std::exp(SumLn / (HighRow - LowRow + 1) / (HighCol - LowCol + 1));
}

Double TIntMatrix::HarmonicMean(Integer LowCol, Integer LowRow, Integer HighCol,
                                Integer HighRow) const {
  if (FIsSparse) return 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Double SumInv = 0;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) {
    if (v <= 0)
      throw EKYTMatrixError(ComponentError(u"negative or zero argument passed to HarmonicMean"));
    SumInv += 1.0 / v;
  });
  return static_cast<Double>(HighRow - LowRow + 1) * (HighCol - LowCol + 1) / SumInv;
}

void TIntMatrix::SkewKurt(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                          Double& Skewness, Double& Kurtosis) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TDoubleArray x;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) { x.push_back(v); });
  const TMoments m = SkewKurtOf(x);
  Skewness = m.Skewness;
  Kurtosis = m.Kurtosis;
}

void TIntMatrix::SkewKurtSample(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                Double& Skewness, Double& Kurtosis) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TDoubleArray x;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) { x.push_back(v); });
  Skewness = 0;
  Kurtosis = 0;
  if (x.size() < 4) return;
  const TMoments m = SkewKurtOf(x);
  const auto n = static_cast<Double>(x.size());
  Kurtosis = (m.Kurtosis + 3) * n * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) -
             3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
  Skewness = m.Skewness * n * n / ((n - 1) * (n - 2));
}

// ---- quantiles -------------------------------------------------------------------------------

Boolean TIntMatrix::Quartiles(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                              Double& Q1, Double& Q2, Double& Q3) const {
  Q1 = Q2 = Q3 = 0;
  if (FIsSparse) return false;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TIntArray x;
  try {
    x.reserve(static_cast<std::size_t>(HighCol - LowCol + 1) *
              static_cast<std::size_t>(HighRow - LowRow + 1));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) { x.push_back(v); });
  SortArray(std::span<Integer>(x), true);
  const auto n = static_cast<Integer>(x.size());
  auto X = [&](Integer k) { return static_cast<Double>(x[static_cast<std::size_t>(k - 1)]); };
  if (n == 1) {
    Q1 = Q2 = Q3 = X(1);
    return true;
  }
  auto Quartile = [&](Double p) {
    const Double h = (n + 1) * p;
    Integer k = static_cast<Integer>(std::trunc(h));
    Double f = h - k;
    if (k == 0) {
      k = 1;
      f = 0;
    }
    if (k > n - 1) {
      k = n - 1;
      f = 0;
    }
    return X(k) + f * (X(k + 1) - X(k));
  };
  Q1 = Quartile(0.25);
  Q2 = Quartile(0.5);
  Q3 = Quartile(0.75);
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
  const Integer k = std::min(static_cast<Integer>(std::nearbyint(prob * n / 100)), n - 1);
  return QuickSelect(std::span<Double>(x), k, 0, n - 1);
}

Double TIntMatrix::Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                              Integer HighRow, Integer SampleSize) const {
  if (FIsSparse) return 0;
  Integer lc = LowCol, hc = HighCol, lr = LowRow, hr = HighRow;
  MakeValidColRange(lc, hc);
  MakeValidRowRange(lr, hr);
  const Int64 n = (Int64{hc} - lc + 1) * (Int64{hr} - lr + 1);
  if (SampleSize <= 0 || SampleSize >= n) return Percentile(prob, LowCol, LowRow, HighCol, HighRow);
  prob = std::clamp(prob, 0.0, 100.0);
  TDoubleArray x;
  try {
    x.resize(static_cast<std::size_t>(SampleSize));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  Randomize();
  for (Double& v : x) {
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
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Integer Count = 0;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer, Integer, Integer v) {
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
    if ((static_cast<Cardinal>(v) & Bitmask) == 0) ++Count;
  });
  return Count;
}

Integer TIntMatrix::Dichotomize(Integer Threshold, TBool2DArray& ResultArray) const {
  TBool2DArray Result(static_cast<std::size_t>(FNCol), TBoolArray(static_cast<std::size_t>(FNRow)));
  Integer Count = 0;
  ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
    const bool Above = v > Threshold;
    Result[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)] = Above ? 1 : 0;
    Count += Above ? 1 : 0;
  });
  ResultArray = std::move(Result);
  return Count;
}

void TIntMatrix::MeanVec(TDims Dim, TVector& Means) const {
  if (Dim != dimX && Dim != dimY) return;
  const bool ByColumn = Dim == dimX;
  TDoubleArray Sums(static_cast<std::size_t>(ByColumn ? FNCol : FNRow), 0.0);
  ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
    Sums[static_cast<std::size_t>((ByColumn ? c : r) - 1)] += v;
  });
  const Double Count = ByColumn ? FNRow : FNCol;
  Means.SetNrOfElem(static_cast<Integer>(Sums.size()));
  for (std::size_t i = 0; i < Sums.size(); ++i)
    Means.SetVal(static_cast<Integer>(i) + 1, Sums[i] / Count);
}

Integer TIntMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, const TIntArray& EdgeIx,
                               TVector& Dest) const {
  if (FIsSparse) return -1;
  return detail::MatrixEdgeVector(Mat, FNRow, Orient, EdgeOp, EdgeIx, Dest);
}

void TIntMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& Dest) const {
  EdgeVector(Orient, EdgeOp, TIntArray(), Dest);
}

// ---- search ----------------------------------------------------------------------------------

void TIntMatrix::Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                      Integer Value, Integer& ColIx, Integer& RowIx) const {
  ColIx = 0;
  RowIx = 0;
  if (FIsSparse) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Int64 Best = -1;
  ForCells(LowCol, HighCol, LowRow, HighRow, [&](Integer c, Integer r, Integer v) {
    const Int64 d = std::llabs(Int64{v} - Value);
    if (Best < 0 || d < Best) {
      Best = d;
      ColIx = c;
      RowIx = r;
    }
  });
}

Integer TIntMatrix::FindInSortedColumn(Integer Col, Boolean ColIsAscending, Integer Value) const {
  if (Col < 1 || Col > FNCol) return 0;
  Integer lo = 1, hi = FNRow;
  while (hi - lo >= 2) {
    const Integer mid = (lo + hi) / 2;
    const Integer x = GetVal(Col, mid);
    if (x == Value) return mid;
    if ((Value < x) != ColIsAscending)
      lo = mid;
    else
      hi = mid;
  }
  const Int64 dHi = std::llabs(Int64{GetVal(Col, hi)} - Value);
  const Int64 dLo = std::llabs(Int64{GetVal(Col, lo)} - Value);
  return dHi <= dLo ? hi : lo;
}

// ---- sorting ---------------------------------------------------------------------------------

void TIntMatrix::SortRows(Integer SortColIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                          Integer HighCol, Integer HighRow) {
  if (SortColIx < 1 || SortColIx > FNCol) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const bool KeyOutside = SortColIx < LowCol || SortColIx > HighCol;
  auto OutOfOrder = [&](Integer a, Integer b) { return Ascending ? a > b : a < b; };
  auto Report = [&](Integer i, Integer j) { SortExchange(2, i, j, LowCol, HighCol); };
  if (!FIsSparse) {
    const TIntArray& Key = Mat[static_cast<std::size_t>(SortColIx - 1)];
    auto Row = [](Integer r) { return static_cast<std::size_t>(r - 1); };
    const bool Sorted = CombSort(
        LowRow, HighRow, [&](Integer i, Integer j) { return OutOfOrder(Key[Row(i)], Key[Row(j)]); },
        [&](Integer i, Integer j) {
          for (Integer c = LowCol; c <= HighCol; ++c)
            std::swap(Mat[static_cast<std::size_t>(c - 1)][Row(i)],
                      Mat[static_cast<std::size_t>(c - 1)][Row(j)]);
          if (KeyOutside)
            std::swap(Mat[static_cast<std::size_t>(SortColIx - 1)][Row(i)],
                      Mat[static_cast<std::size_t>(SortColIx - 1)][Row(j)]);
          Report(i, j);
        });
    if (Sorted) Changed();
    return;
  }
  // Sparse: the keys and the origin of each row are sorted aside, with the same exchanges and
  // reports; the elements of the rows concerned then move to their new rows.
  TIntArray Key;
  ForCells(SortColIx, SortColIx, LowRow, HighRow,
           [&](Integer, Integer, Integer v) { Key.push_back(v); });
  const TIntArray NewRow = SortedPlaces(Key, LowRow, OutOfOrder, Report);
  if (NewRow.empty()) return;
  auto K = [&](Integer r) { return static_cast<std::size_t>(r - LowRow); };
  PermutePositions([&](Integer c, Integer r) {
    const bool Moves =
        r >= LowRow && r <= HighRow && ((c >= LowCol && c <= HighCol) || c == SortColIx);
    return std::pair{c, Moves ? NewRow[K(r)] : r};
  });
}

void TIntMatrix::SortCols(Integer SortRowIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                          Integer HighCol, Integer HighRow) {
  if (SortRowIx < 1 || SortRowIx > FNRow) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const bool KeyOutside = SortRowIx < LowRow || SortRowIx > HighRow;
  auto OutOfOrder = [&](Integer a, Integer b) { return Ascending ? a > b : a < b; };
  auto Report = [&](Integer i, Integer j) { SortExchange(1, i, j, LowRow, HighRow); };
  if (!FIsSparse) {
    auto Cell = [&](Integer c, Integer r) -> Integer& {
      return Mat[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
    };
    const bool Sorted = CombSort(
        LowCol, HighCol,
        [&](Integer i, Integer j) { return OutOfOrder(Cell(i, SortRowIx), Cell(j, SortRowIx)); },
        [&](Integer i, Integer j) {
          for (Integer r = LowRow; r <= HighRow; ++r) std::swap(Cell(i, r), Cell(j, r));
          if (KeyOutside) std::swap(Cell(i, SortRowIx), Cell(j, SortRowIx));
          Report(i, j);
        });
    if (Sorted) Changed();
    return;
  }
  TIntArray Key;
  ForCells(LowCol, HighCol, SortRowIx, SortRowIx,
           [&](Integer, Integer, Integer v) { Key.push_back(v); });
  const TIntArray NewCol = SortedPlaces(Key, LowCol, OutOfOrder, Report);
  if (NewCol.empty()) return;
  auto K = [&](Integer c) { return static_cast<std::size_t>(c - LowCol); };
  PermutePositions([&](Integer c, Integer r) {
    const bool Moves =
        c >= LowCol && c <= HighCol && ((r >= LowRow && r <= HighRow) || r == SortRowIx);
    return std::pair{Moves ? NewCol[K(c)] : c, r};
  });
}

}  // namespace kyt
