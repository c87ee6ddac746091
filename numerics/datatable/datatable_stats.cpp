// TDataTable: descriptive statistics over blocks of cells that honour cell states and scale
// types, extraction of cells, shape tests and the search for cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "core/KYT_univconst.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math1.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/extremes.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {

using detail::Ix;

Boolean TDataTable::Selected(Integer c, Integer r, TCellSel Sel, Byte Mask) const {
  const Byte s = State(c, r);
  if ((s & 3) != 0) return false;
  switch (Sel) {
    case TCellSel::Valid:
      return true;
    case TCellSel::MarkedAny:
      return (s & Mask) != 0;
    case TCellSel::Numeric:
    case TCellSel::MarkedNumeric: {
      const TMScaleType t = Spec(c).MScaleType;
      if (t != stInterval && t != stRatio) return false;
      return Sel == TCellSel::Numeric || (s & Mask) != 0;
    }
  }
  return false;
}

template <class FColumn>
void TDataTable::ForSelectedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                  TCellSel Sel, Byte Mask, FColumn OnColumn) const {
  const bool Marked = Sel == TCellSel::MarkedAny || Sel == TCellSel::MarkedNumeric;
  for (Integer c = LowCol; c <= HighCol; ++c) {
    // What Selected asks of the column's scale type, asked once per column.
    if (Sel == TCellSel::Numeric || Sel == TCellSel::MarkedNumeric) {
      const TMScaleType t = Spec(c).MScaleType;
      if (t != stInterval && t != stRatio) continue;
    }
    auto Visit = OnColumn(c);
    const Byte* const States = FCState[static_cast<std::size_t>(c - 1)].data();
    const std::span<const Double> Cells = FMat->ColumnValues(c);
    if (Cells.size() >= static_cast<std::size_t>(HighRow)) {
      for (Integer r = LowRow; r <= HighRow; ++r) {
        const Byte s = States[static_cast<std::size_t>(r - 1)];
        if ((s & 3) == 0 && (!Marked || (s & Mask) != 0))
          Visit(Cells[static_cast<std::size_t>(r - 1)]);
      }
    } else {  // a lent matrix smaller than the table: through the accessor (0 beyond it)
      for (Integer r = LowRow; r <= HighRow; ++r) {
        const Byte s = States[static_cast<std::size_t>(r - 1)];
        if ((s & 3) == 0 && (!Marked || (s & Mask) != 0)) Visit(FMat->GetVal(c, r));
      }
    }
  }
}

template <class FRun>
void TDataTable::ForSelectedRuns(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                 TCellSel Sel, Byte Mask, FRun&& Take) const {
  // Runs of at least kDirect cells go to Take where they lie; shorter ones (and the cells of a
  // lent matrix smaller than the table) are gathered in order into a buffer first, so that Take
  // sees runs long enough for its paired sums.
  constexpr std::size_t kBuffer = 256, kDirect = 8;
  Double Buffer[kBuffer];
  std::size_t Held = 0;
  const auto Flush = [&] {
    if (Held > 0) Take(static_cast<const Double*>(Buffer), Held);
    Held = 0;
  };
  const auto Hold = [&](const Double* p, std::size_t m) {
    if (Held + m > kBuffer) Flush();
    for (std::size_t k = 0; k < m; ++k) Buffer[Held++] = p[k];
  };
  const bool Marked = Sel == TCellSel::MarkedAny || Sel == TCellSel::MarkedNumeric;
  const auto Takes = [&](Byte s) { return (s & 3) == 0 && (!Marked || (s & Mask) != 0); };
  for (Integer c = LowCol; c <= HighCol; ++c) {
    if (Sel == TCellSel::Numeric || Sel == TCellSel::MarkedNumeric) {
      const TMScaleType t = Spec(c).MScaleType;
      if (t != stInterval && t != stRatio) continue;
    }
    const Byte* const States = FCState[static_cast<std::size_t>(c - 1)].data();
    const std::span<const Double> Cells = FMat->ColumnValues(c);
    if (Cells.size() >= static_cast<std::size_t>(HighRow)) {
      for (Integer r = LowRow; r <= HighRow;) {
        while (r <= HighRow && !Takes(States[static_cast<std::size_t>(r - 1)])) ++r;
        const Integer First = r;
        // Eight states at a time where no mark is asked for: a run of cells taken has neither
        // of the two low bits set in any of them.
        if (!Marked)
          for (std::uint64_t w = 0; r + 7 <= HighRow; r += 8) {
            std::memcpy(&w, States + (r - 1), sizeof w);
            if ((w & 0x0303030303030303u) != 0) break;
          }
        while (r <= HighRow && Takes(States[static_cast<std::size_t>(r - 1)])) ++r;
        const auto m = static_cast<std::size_t>(r - First);
        const Double* const p = Cells.data() + (First - 1);
        if (m >= kDirect) {
          Flush();
          Take(p, m);
        } else if (m > 0) {
          Hold(p, m);
        }
      }
    } else {  // a lent matrix smaller than the table: through the accessor (0 beyond it)
      for (Integer r = LowRow; r <= HighRow; ++r) {
        if (!Takes(States[static_cast<std::size_t>(r - 1)])) continue;
        const Double v = FMat->GetVal(c, r);
        Hold(&v, 1);
      }
    }
  }
  Flush();
}

TDoubleArray TDataTable::Gather(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                TCellSel Sel, Byte Mask) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // Counted first, so that the values are stored once, without the copies and fresh pages of
  // a growing array.
  std::size_t n = 0;
  ForSelectedCells(LowCol, LowRow, HighCol, HighRow, Sel, Mask,
                   [&n](Integer) { return [&n](Double) { ++n; }; });
  TDoubleArray Values;
  Values.reserve(n);
  ForSelectedCells(LowCol, LowRow, HighCol, HighRow, Sel, Mask,
                   [&Values](Integer) { return [&Values](Double v) { Values.push_back(v); }; });
  return Values;
}

TDoubleArray TDataTable::GatherSorted(Integer LowCol, Integer LowRow, Integer HighCol,
                                      Integer HighRow, TCellSel Sel, Byte Mask) const {
  TDoubleArray d;
  try {
    d = Gather(LowCol, LowRow, HighCol, HighRow, Sel, Mask);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  SortArray(std::span<Double>(d), true);
  return d;
}

// ---- counts and sums ---------------------------------------------------------------------------

Integer TDataTable::CountNumCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                  Integer HighRow) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Integer n = 0;
  for (Integer c = LowCol; c <= HighCol; ++c)
    for (Integer r = LowRow; r <= HighRow; ++r) n += Selected(c, r, TCellSel::Numeric, 0) ? 1 : 0;
  return n;
}

namespace {

Double Sum(const TDoubleArray& x, Integer& NumData) {
  NumData = static_cast<Integer>(x.size());
  Double s = 0.0;
  for (const Double v : x) s += v;
  return s;
}

Double SumOfSquares(const TDoubleArray& x, Integer& NumData) {
  NumData = static_cast<Integer>(x.size());
  Double s = 0.0;
  for (const Double v : x) s += v * v;
  return s;
}

}  // namespace

Double TDataTable::SumOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                 Integer& NumData) const {
  return Sum(Gather(LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0), NumData);
}

Double TDataTable::SumOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                    Integer HighRow, Byte CellState, Integer& NumData) const {
  return Sum(Gather(LowCol, LowRow, HighCol, HighRow, TCellSel::MarkedNumeric, CellState), NumData);
}

Double TDataTable::SumOfSquaredNumCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                        Integer HighRow, Integer& NumData) const {
  return SumOfSquares(Gather(LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0), NumData);
}

Double TDataTable::SumOfSquaredMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                           Integer HighRow, Byte CellState,
                                           Integer& NumData) const {
  return SumOfSquares(Gather(LowCol, LowRow, HighCol, HighRow, TCellSel::MarkedNumeric, CellState),
                      NumData);
}

// ---- mean and variance -------------------------------------------------------------------------

Integer TDataTable::MeanVar(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                            TCellSel Sel, Byte Mask, Double& Mean, Double& Variance,
                            Double* StdDev) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // Two passes over the cells in place: the mean's sum in lanes over runs of contiguous cells,
  // the deviations in the order Gather would list them; tiny data take the sums' paired form in
  // runs.
  const auto Cells = detail::RunCellValues(
      [&](auto&& Take) { ForSelectedRuns(LowCol, LowRow, HighCol, HighRow, Sel, Mask, Take); },
      [&](auto&& Take) {
        ForSelectedCells(LowCol, LowRow, HighCol, HighRow, Sel, Mask,
                         [&](Integer) { return [&](Double v) { Take(v); }; });
      });
  // Cells that begin with a denormal (a first cell below 2^-1000, not 0) are taken as
  // denormals alone first: one pass of exact sums of their multiples of the least denormal
  // (DenormalMeanAndSquares; the mean rounded once) instead of two.
  Integer n = 0;
  Int64 Count = 0;
  detail::TScaledSquares q;
  detail::TCompensatedSum Total;
  const Double First = std::fabs(FMat->GetVal(LowCol, LowRow));
  const bool Exact =
      First != 0.0 && First < 0x1p-1000 && detail::DenormalMeanAndSquares(Cells, Mean, &q, &Count);
  if (Exact) {
    n = static_cast<Integer>(Count);
  } else {
    // A compensated sum in lanes over the runs of cells, so that cells with a large common
    // offset (1E12 + small values) keep their mean; where it overflows while the cells are
    // finite (near the top of the range), in units. The cells are counted as they go by.
    const auto Counted = detail::LaneRunValues([&](auto&& Take) {
      ForSelectedRuns(LowCol, LowRow, HighCol, HighRow, Sel, Mask,
                      [&](const Double* p, std::size_t m) {
                        Count += static_cast<Int64>(m);
                        Take(p, m);
                      });
    });
    // (The number read after the first pass: a rescue visits the cells again.)
    const Double m = detail::MeanOfCounted(
        Counted,
        [&] {
          n = static_cast<Integer>(Count);
          return static_cast<Double>(Count);
        },
        &Total);
    Mean = n > 0 ? m : 0.0;
  }
  Variance = 1.0;
  if (StdDev != nullptr) *StdDev = 1.0;
  if (n >= 3) {
    // The sum of squared deviations about the mean: the same quantity as the sum of squares
    // less sum^2 / n, without its cancellation for data far from zero; in units of a power of
    // two where tiny or huge data need it.
    // (In runs where they lie: the same values in the same order, without a state test each.)
    if (!Exact)
      q = detail::SumOfSquaresAboutMean(detail::RunValues(Cells.Runs), Mean, false, &Total, n);
    Variance = std::max(detail::ScaledQuotient(q.Scale, q.Sum, n - 1), 0.0);
    if (StdDev != nullptr) *StdDev = detail::ScaledRoot(q.Scale, q.Sum, n - 1);
  }
  return n;
}

Integer TDataTable::MeanVarOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                      Integer HighRow, Double& Mean, Double& Variance) const {
  return MeanVar(LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0, Mean, Variance);
}

Integer TDataTable::MeanVarOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                         Integer HighRow, Byte CellState, Double& Mean,
                                         Double& Variance) const {
  return MeanVar(LowCol, LowRow, HighCol, HighRow, TCellSel::MarkedNumeric, CellState, Mean,
                 Variance);
}

Double TDataTable::GeometricMeanOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                           Integer HighRow, Integer& NumData) const {
  Boolean ZeroMet = false;
  Double SumLn = 0.0;
  NumData = 0;
  for (const Double v : Gather(LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0)) {
    if (v < 0)
      throw EKYTMatrixError(
          detail::ComponentMessage(*this, u"negative argument passed to GeometricMean"));
    if (v == 0) {
      ZeroMet = true;
    } else {
      SumLn += std::log(v);
      ++NumData;
    }
  }
  // No value counted: 0 rather than the exponential of 0 / 0.
  if (ZeroMet || NumData == 0) return 0.0;
  return std::exp(SumLn / NumData);
}

Double TDataTable::HarmonicMeanOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                          Integer HighRow, Integer& NumData) const {
  Double SumRecip = 0.0;
  NumData = 0;
  for (const Double v : Gather(LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0)) {
    if (v <= 0)
      throw EKYTMatrixError(
          detail::ComponentMessage(*this, u"negative or zero argument passed to HarmonicMean"));
    SumRecip += 1.0 / v;
    ++NumData;
  }
  return NumData == 0 ? 0.0 : NumData / SumRecip;  // no value: 0 rather than 0 / 0
}

// ---- extremes ----------------------------------------------------------------------------------

Integer TDataTable::MinMax(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                           TCellSel Sel, Byte Mask, Boolean RoundCategorial, Double& Minimum,
                           Double& Maximum) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // Kept in locals while the cells pass (the outputs may alias anything).
  detail::TValueExtremes e;
  Integer n = 0;
  ForSelectedCells(LowCol, LowRow, HighCol, HighRow, Sel, Mask, [&](Integer c) {
    const Boolean RoundIt = RoundCategorial && IsCategorial(c);
    return [&, RoundIt](Double v) {
      if (RoundIt) v = std::nearbyint(v);
      e.Take(v);
      ++n;
    };
  });
  Minimum = e.Min(static_cast<Double>(uc_MaxReal));
  Maximum = e.Max(-static_cast<Double>(uc_MaxReal));
  return n;
}

Integer TDataTable::MinMaxOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                     Integer HighRow, Double& Minimum, Double& Maximum) const {
  return MinMax(LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0, false, Minimum, Maximum);
}

Integer TDataTable::MinMaxOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                        Integer HighRow, Byte CellState, Double& Minimum,
                                        Double& Maximum) const {
  return MinMax(LowCol, LowRow, HighCol, HighRow, TCellSel::MarkedAny, CellState, false, Minimum,
                Maximum);
}

Integer TDataTable::MinMaxOfValidCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                       Integer HighRow, Double& Minimum, Double& Maximum) const {
  return MinMax(LowCol, LowRow, HighCol, HighRow, TCellSel::Valid, 0, true, Minimum, Maximum);
}

// ---- order statistics --------------------------------------------------------------------------

Boolean TDataTable::Quartiles(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                              TCellSel Sel, Byte Mask, Double& Q1, Double& Q2, Double& Q3,
                              Integer& NumData) const {
  const TDoubleArray d = GatherSorted(LowCol, LowRow, HighCol, HighRow, Sel, Mask);
  NumData = static_cast<Integer>(d.size());
  Q1 = Q2 = Q3 = 0.0;
  if (!d.empty()) detail::QuartilesOfSorted(std::span<const Double>(d), Q1, Q2, Q3);
  return true;
}

Boolean TDataTable::QuartilesOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                        Integer HighRow, Double& Q1, Double& Q2, Double& Q3,
                                        Integer& NumData) const {
  return Quartiles(LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0, Q1, Q2, Q3, NumData);
}

Boolean TDataTable::QuartilesOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                           Integer HighRow, Double& Q1, Double& Q2, Double& Q3,
                                           Byte CellState, Integer& NumData) const {
  return Quartiles(LowCol, LowRow, HighCol, HighRow, TCellSel::MarkedNumeric, CellState, Q1, Q2, Q3,
                   NumData);
}

Double TDataTable::Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                              Integer HighRow, TCellSel Sel, Byte Mask, Integer& NumData) const {
  // Clamped into 0 .. 100; a NaN counts as 0.
  prob = prob >= 0.0 ? std::min(prob, 100.0) : 0.0;
  const TDoubleArray d = GatherSorted(LowCol, LowRow, HighCol, HighRow, Sel, Mask);
  const auto n = static_cast<Integer>(d.size());
  NumData = n;
  if (n == 0) return 0.0;
  if (detail::HoldsNaN(std::span<const Double>(d))) return std::numeric_limits<Double>::quiet_NaN();
  if (n == 1) return d[0];
  if (prob == 100.0) return d[Ix(n)];
  const Double t = (n - 1) * prob / 100.0;
  const auto k = static_cast<std::size_t>(std::floor(t));
  const Double f = t - static_cast<Double>(k);
  return detail::Interpolate(d[k], d[k + 1], f);
}

Double TDataTable::PercentileOfNumCells(Double prob, Integer LowCol, Integer LowRow,
                                        Integer HighCol, Integer HighRow, Integer& NumData) const {
  return Percentile(prob, LowCol, LowRow, HighCol, HighRow, TCellSel::Numeric, 0, NumData);
}

Double TDataTable::PercentileOfMarkedCells(Double prob, Integer LowCol, Integer LowRow,
                                           Integer HighCol, Integer HighRow, Byte CellState,
                                           Integer& NumData) const {
  return Percentile(prob, LowCol, LowRow, HighCol, HighRow, TCellSel::MarkedNumeric, CellState,
                    NumData);
}

// ---- extraction and shape tests ----------------------------------------------------------------

Integer TDataTable::CopyCellsToVector(Integer LowCol, Integer LowRow, Integer HighCol,
                                      Integer HighRow, Byte CellState, TVector* DestVect) const {
  if (DestVect == nullptr) return 0;
  // 255 takes every cell holding a number; any other mask the marked ones among them.
  const TDoubleArray x =
      Gather(LowCol, LowRow, HighCol, HighRow,
             CellState == 255 ? TCellSel::Valid : TCellSel::MarkedAny, CellState);
  const auto n = static_cast<Integer>(x.size());
  DestVect->Resize(std::max(n, 1));
  if (n == 0) DestVect->SetVal(1, 0.0);
  for (Integer i = 1; i <= n; ++i) DestVect->SetVal(i, x[Ix(i)]);
  return n;
}

Boolean TDataTable::IsConstantColumn(Integer ColIx, Double& ConstVal) const {
  if (!ColInside(ColIx)) return false;
  ConstVal = FMat->GetVal(ColIx, 1);
  for (Integer r = 2; r <= FNrOfRows; ++r)
    if (FMat->GetVal(ColIx, r) != ConstVal) return false;
  return true;
}

Boolean TDataTable::IsConstantColumn(Integer ColIx) const {
  Double v = 0.0;
  return IsConstantColumn(ColIx, v);
}

Boolean TDataTable::IsConstantRow(Integer RowIx, Double& ConstVal) const {
  if (!RowInside(RowIx)) return false;
  ConstVal = FMat->GetVal(1, RowIx);
  for (Integer c = 2; c <= FNrOfCols; ++c)
    if (FMat->GetVal(c, RowIx) != ConstVal) return false;
  return true;
}

Boolean TDataTable::IsConstantRow(Integer RowIx) const {
  Double v = 0.0;
  return IsConstantRow(RowIx, v);
}

Boolean TDataTable::CheckDichotomousColumn(Integer col, Double& v1, Double& v2) const {
  v1 = 0.0;
  v2 = 0.0;
  if (!ColInside(col) || FNrOfRows < 2) return false;
  v1 = v2 = FMat->GetVal(col, 1);
  Integer r = 2;
  while (r <= FNrOfRows && FMat->GetVal(col, r) == v1) ++r;
  if (r > FNrOfRows) return false;  // every value equal
  v2 = FMat->GetVal(col, r);
  for (; r <= FNrOfRows; ++r) {
    const Double v = FMat->GetVal(col, r);
    if (v != v1 && v != v2) return false;
  }
  if (v2 < v1) std::swap(v1, v2);
  return true;
}

Boolean TDataTable::IsDichotomousColumn(Integer ColIx) const {
  Double v1 = 0.0, v2 = 0.0;
  return CheckDichotomousColumn(ColIx, v1, v2);
}

// ---- search ------------------------------------------------------------------------------------

Integer TDataTable::FindCells(Double Limit, Double Limit2, TCompareMode CompareOp, Integer LowCol,
                              Integer LowRow, Integer HighCol, Integer HighRow,
                              TInt2DArray& CellList) const {
  constexpr std::size_t MaxCells = 10000;
  if (CompareOp > cmOutOfRange) {
    CellList.assign(2, TIntArray());
    return -1;
  }
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  auto Hit = [&](Double x) {
    switch (CompareOp) {
      case cmLT:
        return x < Limit;
      case cmGT:
        return x > Limit;
      case cmLE:
        return x <= Limit;
      case cmGE:
        return x >= Limit;
      case cmEQ:
        return x == Limit;
      case cmNE:
        return x != Limit;
      case cmInRange:
        return x >= Limit && x <= Limit2;
      case cmOutOfRange:
        return x < Limit || x > Limit2;
    }
    return false;
  };
  TInt2DArray List(2);
  List[0].reserve(MaxCells);
  List[1].reserve(MaxCells);
  Integer Result = 0;
  for (Integer c = LowCol; c <= HighCol && Result >= 0; ++c)
    for (Integer r = LowRow; r <= HighRow; ++r) {
      if (!Hit(FMat->GetVal(c, r))) continue;
      if (List[0].size() == MaxCells) {
        Result = -2;
        break;
      }
      List[0].push_back(c);
      List[1].push_back(r);
    }
  if (Result == 0) Result = static_cast<Integer>(List[0].size());
  CellList = std::move(List);
  return Result;
}

}  // namespace kyt
