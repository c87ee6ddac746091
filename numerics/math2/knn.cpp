// Nearest neighbours: the neighbour search, the mean distance to the nearest neighbours and the
// k-nearest-neighbour estimate.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/math2/knn_detail.h"
#include "numerics/math2/least_squares.h"

namespace kyt {
namespace {

// Objects whose distances are formed per kernel call: their features and distances stay in
// the fast caches while the distances are offered to the list.
constexpr std::size_t kChunk = 1024;

// Object number and distance of an entry of a neighbour list that no object filled.
constexpr Double kUnfilledDistance = static_cast<Double>(uc_MaxReal);

// The Size smallest distances offered so far, ascending, with their object numbers. A new
// distance goes before the first entry that is greater than or equal to it, so among equal
// distances the object offered later comes first. Free entries hold +infinity internally, so
// that distances beyond uc_MaxReal still enter; NaN never enters.
class TTopList {
 public:
  explicit TTopList(std::size_t Size)
      : FDist(Size, std::numeric_limits<Double>::infinity()), FObj(Size, 0) {}

  void Offer(Double d, Integer Obj) {
    if (!(d <= FDist.back())) return;
    const Integer Pos = SortIntoArray(std::span<Double>(FDist), d, true, true);
    InsertIntoArray(std::span<Integer>(FObj), Obj, Pos);
  }
  // The largest squared distance whose square root Offer could take: the square root is
  // monotonic, so no larger squared distance (and no NaN) needs its root formed. +infinity while
  // the list has a free entry, or when the bound is not found in a few steps.
  Double SquaredBound() const {
    const Double t = FDist.back();
    if (!(t < std::numeric_limits<Double>::infinity())) return t;
    Double b = t * t;  // within an ulp or two of the bound; from above it only loosens it
    for (int Step = 0; Step < 8; ++Step) {
      const Double Next = std::nextafter(b, std::numeric_limits<Double>::infinity());
      if (!(std::sqrt(Next) <= t)) return b;
      b = Next;
    }
    return std::numeric_limits<Double>::infinity();
  }
  std::size_t Size() const { return FDist.size(); }
  // Every distance found multiplied by Unit (the list was formed in that unit).
  void ScaleDistances(Double Unit) {
    for (Double& d : FDist)
      if (d < std::numeric_limits<Double>::infinity()) d = d * Unit;
  }
  Integer Object(std::size_t r) const { return FObj[r]; }
  Double Distance(std::size_t r) const { return FDist[r]; }

 private:
  std::vector<Double> FDist;
  std::vector<Integer> FObj;
};

// Offers the Euclidean distances to Query of Count objects held column by column (Cols, NrFeat
// features) from row First on, numbered Number, Number + 1, ...; d holds Count values.
void OfferEuclidean(TTopList& Top, const double* const* Cols, std::size_t NrFeat, std::size_t First,
                    std::size_t Count, const double* Query, Integer Number,
                    std::vector<double>& d) {
  detail::SquaredDistances(Count, NrFeat, Cols, First, Query, d.data());
  Double Bound = Top.SquaredBound();
  for (std::size_t j = 0; j < Count; ++j)
    if (d[j] <= Bound) {
      Top.Offer(std::sqrt(d[j]), Number + static_cast<Integer>(j));
      Bound = Top.SquaredBound();
    }
}

// The Size nearest objects of FirstObj .. LastObj (cut to the rows of Data) to Query. The
// objects are read once, in place, chunk by chunk.
TTopList NearestObjects(std::size_t Size, const TMatrix& Data, Integer FirstObj, Integer LastObj,
                        const TVector& Query, TCalcDistFunc CalcDist) {
  TTopList Top(Size);
  const Integer Lo = std::max(FirstObj, 1);
  const Integer Hi = std::min(LastObj, Data.NrOfRows());
  if (Lo > Hi) return Top;
  if (CalcDist != nullptr) {
    for (Integer j = Lo; j <= Hi; ++j) Top.Offer(CalcDist(j), j);
    return Top;
  }
  const auto NrFeat = static_cast<std::size_t>(Query.NrOfElem());
  std::vector<double> q = detail::VectorValues(Query, NrFeat);
  std::vector<double> d(kChunk);
  // The columns are read in place: nothing outside this routine runs while it reads them.
  detail::TObjectColumns Cols(Data, NrFeat, detail::cuInPlace);
  const auto Search = [&](TTopList& List) {
    for (Integer j0 = Lo; j0 <= Hi; j0 += static_cast<Integer>(kChunk)) {
      const auto n = std::min(kChunk, static_cast<std::size_t>(Hi - j0) + 1);
      OfferEuclidean(List, Cols.Columns(), NrFeat, static_cast<std::size_t>(j0 - 1), n, q.data(),
                     j0, d);
    }
  };
  Search(Top);
  // A neighbour whose squared distance may have lost its digits (a distance outside
  // 2^-200 .. 2^200, or 0 to an object that differs from the query: data far below 1E-154 or
  // above 1E154) would make the list unreliable: the search is then made again in a unit in
  // which the squares keep their digits, the distances scaled back.
  const auto Lost = [&](std::size_t r) {
    const Double t = Top.Distance(r);
    if (Top.Object(r) == 0 || (t >= 0x1p-200 && t <= 0x1p200)) return false;
    if (t != 0) return true;
    for (std::size_t f = 0; f < NrFeat; ++f)
      if (Cols.At(f, static_cast<std::size_t>(Top.Object(r) - 1)) != q[f]) return true;
    return false;
  };
  bool Again = false;
  for (std::size_t r = 0; r < Top.Size(); ++r) Again = Again || Lost(r);
  if (!Again) return Top;
  Double Big = Cols.Largest();
  for (const double v : q) Big = std::max(Big, std::fabs(v));
  const double Unit = detail::DistanceUnit(Big);
  if (Unit == 1.0) return Top;
  Cols.DivideBy(Unit);
  for (double& v : q) v = v / Unit;
  TTopList Scaled(Size);
  Search(Scaled);
  Scaled.ScaleDistances(Unit);
  return Scaled;
}

// The number of neighbours reported for k: min(k, 100, NrOfRows), 0 below 1.
std::size_t ListSize(Integer k, const TMatrix& Data) {
  return static_cast<std::size_t>(std::max(0, std::min({k, 100, Data.NrOfRows()})));
}

// The values of the full quadratic model's terms at x (p features): 1, x_1 .. x_p,
// x_1^2 .. x_p^2, then x_a x_b for a < b (a outer, b inner).
void QuadraticTerms(const std::vector<Double>& x, std::vector<Double>& Terms) {
  const std::size_t p = x.size();
  Terms.resize(1 + 2 * p + p * (p - 1) / 2);
  std::size_t t = 0;
  Terms[t++] = 1.0;
  for (std::size_t a = 0; a < p; ++a) Terms[t++] = x[a];
  for (std::size_t a = 0; a < p; ++a) Terms[t++] = x[a] * x[a];
  for (std::size_t a = 0; a < p; ++a)
    for (std::size_t b = a + 1; b < p; ++b) Terms[t++] = x[a] * x[b];
}

// The local quadratic model fitted to the neighbours in the features less Centre, evaluated at
// Query. Features far from magnitude 1 (outside 2^-16 .. 2^16 among the neighbours and the
// query) are taken in units of a power of two near the largest: in the data's own unit the
// squares and products of the terms would span so many orders of magnitude beside the constant
// term that the decomposition took the problem for singular (or would under- or overflow).
// False when the solver fails; NearSingular as the solver reports it.
bool QuadraticFit(const TMatrix& Data, const TTopList& Top, const std::vector<Double>& y,
                  const std::vector<Double>& Query, const std::vector<Double>& Centre,
                  Double& Estimate, Boolean& NearSingular) {
  const std::size_t p = Query.size();
  const std::size_t m = Top.Size();
  std::vector<Double> x(p), Terms;
  TMatrix A;
  TVector b, Coeffs;
  const auto Feature = [&](std::size_t r, std::size_t c) {
    return Data.GetVal(static_cast<Integer>(c) + 1, Top.Object(r)) - Centre[c];
  };
  Double Big = 0.0;
  for (std::size_t r = 0; r < m; ++r)
    for (std::size_t c = 0; c < p; ++c) Big = std::max(Big, std::fabs(Feature(r, c)));
  for (std::size_t c = 0; c < p; ++c) Big = std::max(Big, std::fabs(Query[c] - Centre[c]));
  const Double Unit = Big >= 0x1p-16 && Big <= 0x1p16 ? 1.0 : detail::PowerOfTwoScale(Big);
  for (std::size_t r = 0; r < m; ++r) {
    for (std::size_t c = 0; c < p; ++c) x[c] = Feature(r, c) / Unit;
    QuadraticTerms(x, Terms);
    if (r == 0) A.Resize(static_cast<Integer>(Terms.size()), static_cast<Integer>(m));
    for (std::size_t t = 0; t < Terms.size(); ++t)
      A.SetVal(static_cast<Integer>(t) + 1, static_cast<Integer>(r) + 1, Terms[t]);
  }
  b.Resize(static_cast<Integer>(m));
  for (std::size_t r = 0; r < m; ++r) b.SetVal(static_cast<Integer>(r) + 1, y[r]);
  Coeffs.Resize(static_cast<Integer>(Terms.size()));
  NearSingular = false;
  if (!detail::SolveBySingValDecomp(&A, &b, &Coeffs, nullptr, NearSingular)) return false;
  for (std::size_t c = 0; c < p; ++c) x[c] = (Query[c] - Centre[c]) / Unit;
  QuadraticTerms(x, Terms);
  Estimate = 0.0;
  for (std::size_t t = 0; t < Terms.size(); ++t)
    Estimate += Coeffs.GetVal(static_cast<Integer>(t) + 1) * Terms[t];
  return true;
}

// The local quadratic model fitted to the neighbours, evaluated at Query; 0 when the solver
// fails. Where the neighbours determine the model (as many as its terms, no direction
// dropped), it is fitted about the query itself: the model is the same, and features far from
// 0 beside their spread (1E6 plus small steps) keep their digits, which their squares and
// products in the data's own origin would lose. Otherwise the minimum-norm fit in the data's
// own origin.
Double QuadraticEstimate(const TMatrix& Data, const TTopList& Top, const std::vector<Double>& y,
                         const TVector& Query) {
  const auto p = static_cast<std::size_t>(Data.NrOfColumns());
  const std::vector<Double> q = detail::VectorValues(Query, p);
  const std::size_t NrTerms = 1 + 2 * p + p * (p - 1) / 2;
  Double Estimate = 0.0;
  Boolean NearSingular = false;
  if (Top.Size() >= NrTerms && QuadraticFit(Data, Top, y, q, q, Estimate, NearSingular) &&
      !NearSingular)
    return Estimate;
  return QuadraticFit(Data, Top, y, q, std::vector<Double>(p, 0.0), Estimate, NearSingular)
             ? Estimate
             : 0.0;
}

}  // namespace

void FindNearestNeighbors(Integer k, const TMatrix& Data, Integer FirstObj, Integer LastObj,
                          const TVector& Query, TMatrix& Neighbors, TCalcDistFunc CalcDist) {
  const std::size_t Size = ListSize(k, Data);
  if (Size == 0) return;
  const TTopList Top = NearestObjects(Size, Data, FirstObj, LastObj, Query, CalcDist);
  for (std::size_t r = 0; r < Size; ++r) {
    const auto Row = static_cast<Integer>(r) + 1;
    const Integer Obj = Top.Object(r);
    Neighbors.SetVal(1, Row, Obj);
    Neighbors.SetVal(2, Row, Obj == 0 ? kUnfilledDistance : Top.Distance(r));
  }
}

void MeanDistanceKNN(const TMatrix& Data, Integer k, Integer FirstObj, Integer LastObj,
                     TVector& MeanDist) {
  const Integer n = Data.NrOfRows();
  FirstObj = std::clamp(FirstObj, 1, n);
  LastObj = std::clamp(LastObj, 1, n);
  if (FirstObj > LastObj) std::swap(FirstObj, LastObj);
  // k beyond the objects of the range would average unfilled entries of the list.
  k = std::min({std::clamp(k, 1, 50), n, LastObj - FirstObj + 1});
  detail::TObjectColumns Cols(Data);
  // Tiny or huge data: the distances in a unit in which their squares keep their digits.
  const double Unit = detail::DistanceUnit(Cols.Largest());
  if (Unit != 1.0) Cols.DivideBy(Unit);
  const std::size_t NrFeat = Cols.NrFeatures();
  const auto First = static_cast<std::size_t>(FirstObj - 1);
  const auto Count = static_cast<std::size_t>(LastObj - FirstObj + 1);
  std::vector<double> q(NrFeat), d(Count);
  for (Integer i = FirstObj; i <= LastObj; ++i) {
    for (std::size_t f = 0; f < NrFeat; ++f) q[f] = Cols.At(f, static_cast<std::size_t>(i - 1));
    TTopList Top(static_cast<std::size_t>(k));
    OfferEuclidean(Top, Cols.Columns(), NrFeat, First, Count, q.data(), FirstObj, d);
    Double Sum = 0.0;
    for (std::size_t r = 0; r < Top.Size(); ++r) Sum += Top.Distance(r);
    MeanDist.SetVal(i, Sum / k * Unit);
  }
}

void EstimateByKNN(const TMatrix& Data, const TVector& Target, Integer k, TKnnWMode WMode,
                   Double Param, const TVector& Query, Double& Estimate, Double& MeanDist) {
  const std::size_t Size = ListSize(k, Data);
  if (Size == 0) {
    Estimate = std::numeric_limits<Double>::quiet_NaN();
    MeanDist = Estimate;
    return;
  }
  const TTopList Top = NearestObjects(Size, Data, 1, Data.NrOfRows(), Query, nullptr);
  std::vector<Double> y(Size);
  for (std::size_t r = 0; r < Size; ++r) y[r] = Target.GetVal(Top.Object(r));
  const auto kk = static_cast<Double>(Size);
  // Means of distances and targets near the largest Double, whose plain sums overflow, are
  // formed in units of a power of two (PlainMeanOf, WeightedMean).
  MeanDist = detail::PlainMeanOf(
      [&](auto Take) {
        for (std::size_t r = 0; r < Size; ++r) Take(Top.Distance(r));
      },
      kk);
  // A query with a NaN or an infinity has no neighbours to speak of (every distance NaN or
  // infinite): no estimate.
  for (Integer i = 1; i <= Query.NrOfElem(); ++i)
    if (!std::isfinite(Query.GetVal(i))) {
      Estimate = std::numeric_limits<Double>::quiet_NaN();
      return;
    }
  const Double m = MeanDist == 0.0 ? 0.001 : MeanDist;
  // sum w y / sum w over the neighbours that Take(r) admits, the products summed again with
  // the targets in units of a power of two where that sum overflows.
  const auto WeightedMean = [&](const std::vector<Double>& w, auto Take) {
    Double Sw = 0.0, Swy = 0.0;
    for (std::size_t r = 0; r < Size; ++r)
      if (Take(r)) {
        Sw += w[r];
        Swy += w[r] * y[r];
      }
    if (!std::isfinite(Swy)) {
      const Double u = detail::OverflowUnitOf(y);
      if (u != 1.0) {
        Swy = 0.0;
        for (std::size_t r = 0; r < Size; ++r)
          if (Take(r)) Swy += w[r] * (y[r] / u);
        return Swy / Sw * u;
      }
    }
    return Swy / Sw;
  };
  switch (WMode) {
    case kwmGauss: {
      std::vector<Double> w(Size);
      for (std::size_t r = 0; r < Size; ++r) {
        const Double t = Param * Top.Distance(r) / m;
        w[r] = std::exp(-(t * t));
      }
      Estimate = WeightedMean(w, [](std::size_t) { return true; });
      break;
    }
    case kwmAverage: {
      Estimate = detail::PlainMeanOf(
          [&](auto Take) {
            for (const Double v : y) Take(v);
          },
          kk);
      break;
    }
    case kwmMedian: {
      TVector v;
      v.Resize(static_cast<Integer>(Size));
      for (std::size_t r = 0; r < Size; ++r) v.SetVal(static_cast<Integer>(r) + 1, y[r]);
      Double Q1 = 0.0, Q2 = 0.0, Q3 = 0.0;
      v.Quartiles(1, static_cast<Integer>(Size), Q1, Q2, Q3);
      Estimate = Q2;
      break;
    }
    case kwmLinear: {
      std::vector<Double> w(Size);
      bool Any = false;
      for (std::size_t r = 0; r < Size; ++r) {
        w[r] = 1.0 - (Top.Distance(r) / m) / Param;
        Any = Any || w[r] > 0.0;
      }
      Estimate = Any ? WeightedMean(w, [&](std::size_t r) { return w[r] > 0.0; }) : 0.0;
      break;
    }
    case kwmBiQuad:
      Estimate = QuadraticEstimate(Data, Top, y, Query);
      break;
  }
}

}  // namespace kyt
