// Gaussian similarity of feature vectors and ranks with mean ranks for ties.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {
namespace {

// exp(-min(s / Width^2, 20)) for the sum s of the squared differences that Differences gives
// (it calls its argument with every difference, in order). Where s or Width^2 leave the range
// that keeps their digits (vectors far below 1E-154 or above 1E154), both are formed in units
// of a power of two near the largest of the differences and Width: the quotient does not
// depend on the unit.
template <class Visit>
Double GaussOfDifferences(Visit Differences, Double Width) {
  Double s = 0.0;
  Differences([&](Double t) { s = s + t * t; });
  Double w2 = Width * Width;
  if (!detail::SquaresInRange(s) || !detail::SquaresInRange(w2)) {
    Double Big = std::fabs(Width);
    Differences([&](Double t) { Big = std::max(Big, std::fabs(t)); });
    const Double Unit = detail::PowerOfTwoScale(Big);
    s = 0.0;
    Differences([&](Double t) {
      const Double u = t / Unit;
      s = s + u * u;
    });
    w2 = (Width / Unit) * (Width / Unit);
  }
  s = s / w2;
  if (s > 20.0) s = 20.0;
  return std::exp(-s);
}

}  // namespace

Double CalcGaussKernel(const TVector& x, const TVector& y, Double Width) {
  return GaussOfDifferences(
      [&](auto&& Fn) {
        for (Integer i = 1; i <= y.NrOfElem(); ++i) Fn(x.GetVal(i) - y.GetVal(i));
      },
      Width);
}

Double CalcGaussKernelMat(const TVector& x, const TMatrix& Data, Integer Row, Double Width) {
  return GaussOfDifferences(
      [&](auto&& Fn) {
        for (Integer i = 1; i <= Data.NrOfColumns(); ++i) Fn(x.GetVal(i) - Data.GetVal(i, Row));
      },
      Width);
}

Double CalcRanks(const TVector& Data, TVector& Ranks) {
  const auto n = static_cast<std::size_t>(Data.NrOfElem());
  std::vector<Double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = Data.GetVal(static_cast<Integer>(i) + 1);
  // Positions in ascending order of value, NaN behind every number. Ties get the mean of their
  // positions, so the order among equal values does not matter.
  std::vector<std::size_t> Order(n);
  std::iota(Order.begin(), Order.end(), std::size_t{0});
  std::sort(Order.begin(), Order.end(), [&](std::size_t a, std::size_t b) {
    if (std::isnan(v[b])) return !std::isnan(v[a]);
    return v[a] < v[b];
  });
  std::vector<Double> r(n);
  Double TieCorrection = 0.0;
  for (std::size_t g = 0; g < n;) {
    std::size_t e = g + 1;
    while (e < n && v[Order[e]] == v[Order[g]]) ++e;
    const auto t = static_cast<Double>(e - g);
    // Positions g + 1 .. e have the mean (g + 1 + e) / 2 (exactly g + 1 for a single value).
    const Double Rank = (static_cast<Double>(g + 1) + static_cast<Double>(e)) / 2.0;
    for (std::size_t i = g; i < e; ++i) r[Order[i]] = Rank;
    if (t >= 2) TieCorrection += t * (t * t - 1.0);
    g = e;
  }
  Ranks.Resize(static_cast<Integer>(n));
  for (std::size_t i = 0; i < n; ++i) Ranks.SetVal(static_cast<Integer>(i) + 1, r[i]);
  return TieCorrection;
}

}  // namespace kyt
