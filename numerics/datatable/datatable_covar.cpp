// TDataTable: covariance-type matrices of column blocks, standardization and mean centering of
// columns and rows, contingency tables and category counts.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/detail/container_stats.h"
#include "platform/rtl/math.h"

namespace kyt {

using detail::Ix;

namespace {

constexpr Double NaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Integer MaxCategory = 150;

// Sums of one pair of columns over the rows where both cells hold a number.
struct TPairs {
  TDoubleArray x, y;
};

// Pearson's correlation of the pairs: 0 below three pairs or when either column is constant
// (also a column of zeros), else from the deviations about the pair means, each column's in
// units of a power of two near its largest, so that tiny or huge data keep their correlation.
Double Correlation(const TPairs& p) {
  if (p.x.size() < 3) return 0;
  return detail::PearsonOf([&p](auto&& Fn) {
    for (std::size_t i = 0; i < p.x.size(); ++i) Fn(p.x[i], p.y[i]);
  });
}

// The sum of the products (x - a)(y - b) over the pairs divided by n - 1: the plain sums where
// they keep their digits (the sum of the magnitudes of the products lies between 2^-400 and
// 2^400), else each variable in units of a power of two near its largest deviation
// (FormScaledSums), the quotient scaled back (infinity where it lies beyond the Double range).
// The mean of the products of the deviations, each side's deviations taken of its values
// times h (1, or 1/2 for values of both signs near the largest Double, whose deviations lie
// beyond it) and the result divided by the h of both sides.
Double ScaledProductMean(const TPairs& p, Double a, Double b, Double Divisor, Double hx,
                         Double hy) {
  Double Sum = 0, Abs = 0;
  const std::array<Double, 2> Unit = detail::FormScaledSums<2>(
      [&](const auto& U) {
        Sum = Abs = 0;
        for (std::size_t i = 0; i < p.x.size(); ++i) {
          const Double t = U[0](hx * p.x[i] - hx * a) * U[1](hy * p.y[i] - hy * b);
          Sum += t;
          Abs += std::fabs(t);
        }
        return std::array<Double, 2>{Abs, Abs};
      },
      [&] {
        Double BigX = 0, BigY = 0;
        for (std::size_t i = 0; i < p.x.size(); ++i) {
          BigX = std::max(BigX, std::fabs(hx * p.x[i] - hx * a));
          BigY = std::max(BigY, std::fabs(hy * p.y[i] - hy * b));
        }
        return std::array<Double, 2>{BigX, BigY};
      });
  return Unit[0] * (Unit[1] * (Sum / Divisor)) / hx / hy;
}

Double ProductMean(const TPairs& p, Double a, Double b, Double Divisor) {
  const Double v = ScaledProductMean(p, a, b, Divisor, 1.0, 1.0);
  if (std::isfinite(v)) return v;
  // Not finite: a side whose largest magnitude reaches 2^1023 may have had deviations beyond
  // the Double range; it is formed again of the halved values.
  Double TopX = std::fabs(a), TopY = std::fabs(b);
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    TopX = std::max(TopX, std::fabs(p.x[i]));
    TopY = std::max(TopY, std::fabs(p.y[i]));
  }
  if (!std::isfinite(TopX) || !std::isfinite(TopY) || (TopX < 0x1p1023 && TopY < 0x1p1023))
    return v;
  return ScaledProductMean(p, a, b, Divisor, TopX >= 0x1p1023 ? 0.5 : 1.0,
                           TopY >= 0x1p1023 ? 0.5 : 1.0);
}

// The measure Mode of one pair; mi, mj the column means (modes 1 .. 4). Cross products,
// covariance and mean squared difference need two pairs at least (NaN below).
Double PairMeasure(const TPairs& p, Integer Mode, Double mi, Double mj) {
  const auto n = static_cast<Integer>(p.x.size());
  switch (Mode) {
    case 0:
      return n < 2 ? NaN : ProductMean(p, 0, 0, n - 1);
    case 1:
      return n < 2 ? NaN : ProductMean(p, mi, mj, n - 1);
    case 2:
      return Correlation(p);
    case 3: {
      const Double r = Correlation(p);
      return r * r;
    }
    case 4: {
      if (n < 2) return NaN;
      const detail::TScaledSquares q = detail::SumOfSquaredDeviations([&p](auto Take) {
        for (std::size_t i = 0; i < p.x.size(); ++i) Take(p.x[i] - p.y[i]);
      });
      return detail::ScaledQuotient(q, n - 1);
    }
    default:
      return 0;
  }
}

}  // namespace

Boolean TDataTable::CalcCovar(TMatrix* CovarMat, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                              Integer Mode) const {
  AbortMathProc = false;
  const Integer k = HiC - LoC + 1;
  if (CovarMat == nullptr || CovarMat->NrOfColumns() < k || CovarMat->NrOfRows() < k || Mode < 0 ||
      Mode > 4)
    return false;
  TDoubleArray m(static_cast<std::size_t>(std::max(k, 0)), 0.0);
  bool Beyond = false, NonFinite = false;
  if (Mode > 0)
    for (Integer c = LoC; c <= HiC; ++c) {
      Double Var = 0;
      MeanVarOfNumCells(c, LoR, c, HiR, m[Ix(c - LoC + 1)], Var);
      StepProcStat();
    }
  TPairs p;
  for (Integer i = 1; i <= k; ++i) {
    if (AbortMathProc) break;
    StepProcStat();
    for (Integer j = 1; j <= i; ++j) {
      const Integer ci = LoC + i - 1, cj = LoC + j - 1;
      p.x.clear();
      p.y.clear();
      for (Integer r = LoR; r <= HiR; ++r)
        if (IsNumber(ci, r) && IsNumber(cj, r)) {
          p.x.push_back(Elem(ci, r));
          p.y.push_back(Elem(cj, r));
        }
      Double v = PairMeasure(p, Mode, m[Ix(i)], m[Ix(j)]);
      const bool PairsFinite = detail::AllFinite([&](auto&& Take) {
        for (std::size_t k = 0; k < p.x.size(); ++k) {
          Take(p.x[k]);
          Take(p.y[k]);
        }
      });
      // An element of finite pairs beyond the Double range makes the result a failure.
      if (!std::isfinite(v) && p.x.size() >= 2 && PairsFinite) Beyond = true;
      if (i == j && (Mode == 2 || Mode == 3)) v = 1.0;
      // A NaN or an infinity among the pairs leaves no measure (not even the diagonal's 1).
      if (!PairsFinite && Mode >= 0 && Mode <= 4) {
        v = NaN;
        NonFinite = true;
      }
      CovarMat->SetVal(j, i, v);
      CovarMat->SetVal(i, j, v);
    }
  }
  return !AbortMathProc && !Beyond && !NonFinite;
}

// ---- standardization ------------------------------------------------------------------------

void TDataTable::TransformNumberCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                      Integer HighRow, Double Mean, Double Divisor) {
  for (Integer c = LowCol; c <= HighCol; ++c)
    for (Integer r = LowRow; r <= HighRow; ++r)
      if ((State(c, r) & 3) == 0)
        FMat->SetVal(c, r, detail::ScaledDeviation(FMat->GetVal(c, r), Mean, Divisor));
}

// Standardization divides by the standard deviation formed directly (finite where the variance
// overflows); a line whose spread is 0 or not finite (a NaN or infinite number) is left as it
// is.
void TDataTable::StandardizeColumns(TVector* Means, TVector* StdDevs, Boolean Scale) {
  Boolean Changed = false;
  {
    TMatrixDetach Detached(*this);
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      const TMScaleType t = Spec(c).MScaleType;
      if (t != stInterval && t != stRatio) continue;
      Double m = 0, v = 0, sd = 0;
      MeanVar(c, 1, c, FNrOfRows, TCellSel::Numeric, 0, m, v, &sd);
      if (!Scale || (sd > 0 && std::isfinite(sd))) {
        TransformNumberCells(c, 1, c, FNrOfRows, m, Scale ? sd : 1.0);
        Changed = true;
      }
      if (Means != nullptr) Means->SetVal(c, m);
      if (StdDevs != nullptr) StdDevs->SetVal(c, sd);
    }
  }
  if (Changed || !Scale) ChangedData();
}

void TDataTable::StandardizeRows(TVector* Means, TVector* StdDevs, Boolean Scale) {
  for (Integer c = 1; c <= FNrOfCols; ++c)
    if (IsCategorial(c))
      throw EKYTDataTableError(
          Scale ? u"standardization of rows is not possible with nominal or ordinal variables"
                : u"mean centering of rows is not possible with nominal or ordinal variables");
  {
    TMatrixDetach Detached(*this);
    for (Integer r = 1; r <= FNrOfRows; ++r) {
      Double m = 0, v = 0, sd = 0;
      MeanVar(1, r, FNrOfCols, r, TCellSel::Numeric, 0, m, v, &sd);
      if (!Scale || (sd > 0 && std::isfinite(sd)))
        TransformNumberCells(1, r, FNrOfCols, r, m, Scale ? sd : 1.0);
      if (Means != nullptr) Means->SetVal(r, m);
      if (StdDevs != nullptr) StdDevs->SetVal(r, sd);
    }
  }
  ChangedData();
}

void TDataTable::StandardizeNumCellColumns(TVector* Means, TVector* StdDevs) {
  StandardizeColumns(Means, StdDevs, true);
}

void TDataTable::StandardizeNumCellRows(TVector* Means, TVector* StdDevs) {
  StandardizeRows(Means, StdDevs, true);
}

void TDataTable::MeanCenterNumCellColumns(TVector* Means) {
  StandardizeColumns(Means, nullptr, false);
}

void TDataTable::MeanCenterNumCellRows(TVector* Means) {
  StandardizeRows(Means, nullptr, false);
}

// ---- categories ------------------------------------------------------------------------------

Integer TDataTable::CreateContingencyTable(Integer Col1, Integer Col2, Integer LowRow,
                                           Integer HighRow, TInt2DArray& ContTab) const {
  if (!ColInside(Col1) || !ColInside(Col2)) return -1;
  if (!IsCategorial(Col1) || !IsCategorial(Col2)) return -2;
  MakeValidRowRange(LowRow, HighRow);
  TInt2DArray Tab(MaxCategory + 2, TIntArray(MaxCategory + 2, 0));
  Integer Left = 0, MaxA = 0, MaxB = 0;
  for (Integer r = LowRow; r <= HighRow; ++r) {
    const Int64 a = Round(FMat->GetVal(Col1, r));
    const Int64 b = Round(FMat->GetVal(Col2, r));
    if (a < 1 || a > MaxCategory || b < 1 || b > MaxCategory) {
      ++Left;
      continue;
    }
    if ((State(Col1, r) & 3) != 0 || (State(Col2, r) & 3) != 0) continue;
    const auto ia = static_cast<Integer>(a), ib = static_cast<Integer>(b);
    ++Tab[Ix(ia)][Ix(ib)];
    MaxA = std::max(MaxA, ia);
    MaxB = std::max(MaxB, ib);
  }
  Tab.resize(static_cast<std::size_t>(MaxA + 1));
  for (TIntArray& Row : Tab) Row.resize(static_cast<std::size_t>(MaxB + 1));
  const auto A = static_cast<std::size_t>(MaxA), B = static_cast<std::size_t>(MaxB);
  for (std::size_t i = 0; i < A; ++i)
    for (std::size_t j = 0; j < B; ++j) {
      Tab[i][B] += Tab[i][j];
      Tab[A][j] += Tab[i][j];
      Tab[A][B] += Tab[i][j];
    }
  ContTab = std::move(Tab);
  return Left > 0 ? -3 : 0;
}

Integer TDataTable::ScanForCatValues(Integer ACol, Integer LowRow, Integer HighRow,
                                     TIntArray& OrdList) const {
  if (!ColInside(ACol)) return -1;
  if (!IsCategorial(ACol)) return -2;
  MakeValidRowRange(LowRow, HighRow);
  TIntArray Counts(MaxCategory + 1, 0);
  Integer Outside = 0;
  for (Integer r = LowRow; r <= HighRow; ++r) {
    const Int64 v = Round(FMat->GetVal(ACol, r));
    if (v < 0 || v > MaxCategory)
      ++Outside;
    else
      ++Counts[static_cast<std::size_t>(v)];
  }
  OrdList = std::move(Counts);
  return Outside;
}

}  // namespace kyt
