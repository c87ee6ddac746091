// Helpers shared by the sources of TCurveFit (private to the unit).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"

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

// Means of two series and the sums of squared deviations and cross products about them, the
// deviations divided by a power of two near the largest of them before they are squared (the
// quotients are below 2), so that data far below 1E-154 or above 1E154 in magnitude neither
// underflow nor overflow. A series whose values are all equal has the sum of squares 0
// exactly (the mean of equal values need not reproduce them, which would leave tiny
// deviations).
struct TDeviations {
  Double Mu = 0, Mv = 0;
  Double ScaleU = 1, ScaleV = 1;     // the powers of two
  Double Quu = 0, Qvv = 0, Quv = 0;  // sums of the squares and products of the scaled deviations
  // Pearson's r; 0 when either series is constant (a sum of squares is 0).
  Double Correlation() const { return Quu != 0 && Qvv != 0 ? Quv / std::sqrt(Quu * Qvv) : 0.0; }
  // Sample standard deviations (divisor n - 1) of u and v; infinity where the true value
  // overflows.
  Double StdDevU(Integer n) const { return ScaleU * std::sqrt(Quu / (n - 1)); }
  Double StdDevV(Integer n) const { return ScaleV * std::sqrt(Qvv / (n - 1)); }
};

// Three passes over u(i), v(i), i = 1 .. n: the means, the scales, then the deviations about
// the means.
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
  Double MaxU = 0, MaxV = 0;
  for (Integer i = 1; i <= n; ++i) {
    MaxU = std::max(MaxU, std::fabs(u(i) - d.Mu));
    MaxV = std::max(MaxV, std::fabs(v(i) - d.Mv));
  }
  d.ScaleU = PowerOfTwoScale(MaxU);
  d.ScaleV = PowerOfTwoScale(MaxV);
  const Double u1 = u(1), v1 = v(1);
  bool UConst = true, VConst = true;
  Double Su = 0, Sv = 0;
  for (Integer i = 1; i <= n; ++i) {
    const Double ui = u(i), vi = v(i);
    UConst = UConst && ui == u1;
    VConst = VConst && vi == v1;
    const Double a = (ui - d.Mu) / d.ScaleU, b = (vi - d.Mv) / d.ScaleV;
    Su += a;
    Sv += b;
    d.Quu += a * a;
    d.Qvv += b * b;
    d.Quv += a * b;
  }
  // The deviations' own sums correct the rounding of the means (the corrected two-pass
  // algorithm of Chan, Golub and LeVeque).
  d.Mu += Su * d.ScaleU / n;
  d.Mv += Sv * d.ScaleV / n;
  d.Quu -= Su * Su / n;
  d.Qvv -= Sv * Sv / n;
  d.Quv -= Su * Sv / n;
  if (UConst) d.Quu = d.Quv = 0;
  if (VConst) d.Qvv = d.Quv = 0;
  return d;
}

}  // namespace detail
}  // namespace kyt
