// TMatrix: rescaling of every column or row in place (centring, standardization, the robust
// normalization by median and quantile) and the vector of column or row means.
#include <cmath>
#include <utility>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_stats.h"

namespace kyt {

namespace {

// The centre and scale of one line.
struct TLineScale {
  Double Center = 0.0;
  Double Scale = 1.0;
};

}  // namespace

template <class P>
void TMatrix::RescaleLines(Boolean ByRows, TVector* Centers, TVector* Scales, P Params) {
  const Integer Lines = ByRows ? FNRow : FNCol;
  for (TVector* v : {Centers, Scales})
    if (v != nullptr) v->SetNrOfElem(Lines);
  for (Integer k = 1; k <= Lines; ++k) {
    // The line as a block: column k, or row k across every column.
    const Integer LoC = ByRows ? 1 : k, HiC = ByRows ? FNCol : k;
    const Integer LoR = ByRows ? k : 1, HiR = ByRows ? k : FNRow;
    const TLineScale s = Params(LoC, LoR, HiC, HiR);
    // A negated test, so that a NaN scale leaves the line as it is too; so does an infinite
    // one (a line holding an infinity), which would turn the line into zeros.
    if (s.Scale > 0.0 && std::isfinite(s.Scale))
      for (Integer c = LoC; c <= HiC; ++c)
        for (Integer r = LoR; r <= HiR; ++r) {
          Double& x = Cell(c, r);
          x = detail::ScaledDeviation(x, s.Center, s.Scale);
        }
    if (Centers != nullptr) Centers->SetVal(k, s.Center);
    if (Scales != nullptr) Scales->SetVal(k, s.Scale);
  }
  Changed();
}

namespace {

// The parameters of the three rescalings of a block of M.
TLineScale CenterOf(const TMatrix& M, Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
  TLineScale s;
  Double Variance = 0.0;
  M.MeanVar(LoC, LoR, HiC, HiR, s.Center, Variance);
  return s;
}

// The mean and the standard deviation (as MeanVar, its root taken directly: finite where the
// variance overflows) of the values of a block.
template <class Visit>
TLineScale StandardOf(Visit Values) {
  TLineScale s;
  Double Variance = 0.0;
  detail::MeanVarOf(Values, s.Center, Variance, &s.Scale);
  return s;
}

// The median of a line's cells (reordered) and its distance from the quantile q. The median
// is the value of rank n div 2: the middle value of an odd count. (The block percentile of
// rank Round(n / 2), halves to even, would give the largest of three values.)
TLineScale QuantileOf(TDoubleArray Line, Double q) {
  TLineScale s;
  s.Center = detail::SelectRank(Line, static_cast<Int64>(Line.size()) / 2);
  s.Scale = std::fabs(s.Center - q);
  return s;
}

}  // namespace

void TMatrix::MeanCenterColumns(TVector* Means) {
  RescaleLines(false, Means, nullptr, [this](Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
    return CenterOf(*this, LoC, LoR, HiC, HiR);
  });
}

void TMatrix::MeanCenterRows(TVector* Means) {
  RescaleLines(true, Means, nullptr, [this](Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
    return CenterOf(*this, LoC, LoR, HiC, HiR);
  });
}

void TMatrix::StandardizeColumns(TVector* Means, TVector* StdDevs) {
  RescaleLines(false, Means, StdDevs, [this](Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
    return StandardOf(BlockValues(LoC, HiC, LoR, HiR));
  });
}

void TMatrix::StandardizeRows(TVector* Means, TVector* StdDevs) {
  RescaleLines(true, Means, StdDevs, [this](Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
    return StandardOf(BlockValues(LoC, HiC, LoR, HiR));
  });
}

void TMatrix::QNormalizeColumns(Double RefQuant, TVector* Medians, TVector* QuantDiffs) {
  RescaleLines(false, Medians, QuantDiffs,
               [this, RefQuant](Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
                 return QuantileOf(BlockCopy(LoC, HiC, LoR, HiR),
                                   Percentile(RefQuant, LoC, LoR, HiC, HiR));
               });
}

void TMatrix::QNormalizeRows(Double RefQuant, TVector* Medians, TVector* QuantDiffs) {
  RescaleLines(true, Medians, QuantDiffs,
               [this, RefQuant](Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
                 return QuantileOf(BlockCopy(LoC, HiC, LoR, HiR),
                                   Percentile(RefQuant, LoC, LoR, HiC, HiR));
               });
}

void TMatrix::MeanVec(TDims Dim, TVector& Means) const {
  detail::LineMeans(
      Dim, FNCol, FNRow,
      [this](auto&& Fn) {
        for (Integer c = 1; c <= FNCol; ++c)
          for (Integer r = 1; r <= FNRow; ++r) Fn(c, r, GetVal(c, r));
      },
      Means);
}

}  // namespace kyt
