// Helpers shared by the sources of TCurveFit (private to the unit).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/KYT_math2.h"

namespace kyt {

// A piecewise cubic over sorted knots: on [x[i], x[i+1]] the value a[i] + b[i] h + c[i] h^2 +
// d[i] h^3 with h = t - x[i]; beyond the knots the first or last piece continues.
struct TCurveFit::TSplineCache {
  std::vector<Double> x, a, b, c, d;
  Double FitQual = 0;
  bool Valid = false;

  Double At(Double t) const {
    const std::size_t n = x.size();
    std::size_t i = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), t) - x.begin());
    i = std::clamp<std::size_t>(i, 1, n - 1) - 1;
    const Double h = t - x[i];
    return a[i] + h * (b[i] + h * (c[i] + h * d[i]));
  }
};

namespace detail {

// The order of the rank statistics: numbers ascending, NaN above every number and equal to
// NaN (a strict weak order, unlike < on Doubles).
bool RankLess(Double a, Double b);
bool RankEqual(Double a, Double b);

// Means of two series and the sums of squared deviations and cross products about them. A
// series whose values are all equal has the sum of squares 0 exactly (the mean of equal
// values need not reproduce them, which would leave tiny deviations).
struct TDeviations {
  Double Mu = 0, Mv = 0, Suu = 0, Svv = 0, Suv = 0;
  // Pearson's r; 0 when either series is constant (a sum of squares is 0).
  Double Correlation() const {
    return Suu != 0 && Svv != 0 ? Suv / std::sqrt(std::fabs(Suu * Svv)) : 0.0;
  }
};

// Two passes over u(i), v(i), i = 1 .. n: the means, then the deviations about them.
template <class U, class V>
TDeviations Deviations(Integer n, U u, V v) {
  TDeviations d;
  if (n < 1) return d;
  for (Integer i = 1; i <= n; ++i) {
    d.Mu += u(i);
    d.Mv += v(i);
  }
  d.Mu /= n;
  d.Mv /= n;
  const Double u1 = u(1), v1 = v(1);
  bool UConst = true, VConst = true;
  Double Su = 0, Sv = 0;
  for (Integer i = 1; i <= n; ++i) {
    const Double ui = u(i), vi = v(i);
    UConst = UConst && ui == u1;
    VConst = VConst && vi == v1;
    const Double a = ui - d.Mu, b = vi - d.Mv;
    Su += a;
    Sv += b;
    d.Suu += a * a;
    d.Svv += b * b;
    d.Suv += a * b;
  }
  // The deviations' own sums correct the rounding of the means (the corrected two-pass
  // algorithm of Chan, Golub and LeVeque).
  d.Mu += Su / n;
  d.Mv += Sv / n;
  d.Suu -= Su * Su / n;
  d.Svv -= Sv * Sv / n;
  d.Suv -= Su * Sv / n;
  if (UConst) d.Suu = d.Suv = 0;
  if (VConst) d.Svv = d.Suv = 0;
  return d;
}

}  // namespace detail
}  // namespace kyt
