// Helpers shared by the sources of TCurveFit (private to the unit).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {

// A piecewise cubic over sorted knots x (in the units of the data), its values in the unit Sy
// of y (a power of two): on [x[i], x[i+1]] the value Sy (a[i] + b[i] w + c[i] w^2 + d[i] w^3)
// with w = (t - x[i]) / (x[i+1] - x[i]), each end piece extended beyond the knots. The
// coefficients of each piece are in the unit of y whatever its length, so that knots spaced
// from 1 to far beyond 1E100 in one set keep their slopes and curvatures.
struct TCurveFit::TSplineCache {
  std::vector<Double> x, a, b, c, d;
  Double Sy = 1;
  Double FitQual = 0;
  bool Valid = false;

  Double At(Double t) const {
    const std::size_t n = x.size();
    std::size_t i = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), t) - x.begin());
    i = std::clamp<std::size_t>(i, 1, n - 1) - 1;
    Double w = (t - x[i]) / (x[i + 1] - x[i]);
    // Differences beyond the Double range: the same ratio of the halves.
    if (!std::isfinite(w)) w = (t / 2 - x[i] / 2) / (x[i + 1] / 2 - x[i] / 2);
    return (a[i] + w * (b[i] + w * (c[i] + w * d[i]))) * Sy;
  }
};

namespace detail {

// The order of the rank statistics: numbers ascending, NaN above every number and equal to
// NaN (a strict weak order, unlike < on Doubles).
bool RankLess(Double a, Double b);
bool RankEqual(Double a, Double b);

// Means of two series and the sums of squared deviations and cross products about them. The
// sums are formed from the deviations as they are; only where a sum of squares leaves the
// range that keeps its digits (FormScaledSums: data far below 1E-154 or above 1E154 in
// magnitude) are they formed again, each series' deviations divided by a power of two near
// its largest (the quotients are below 2). A series whose values are all equal has the sum of
// squares 0 exactly (the mean of equal values need not reproduce them, which would leave tiny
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

// Two passes over u(i), v(i), i = 1 .. n: the means, then the deviations about them (a third
// and a fourth, the largest deviations and the sums in their units, only where the sums of
// squares need them).
template <class U, class V>
TDeviations Deviations(Integer n, U u, V v) {
  TDeviations d;
  if (n < 1) return d;
  const Double u1 = u(1), v1 = v(1);
  bool UConst = true, VConst = true;
  for (Integer i = 1; i <= n; ++i) {
    const Double ui = u(i), vi = v(i);
    UConst = UConst && ui == u1;
    VConst = VConst && vi == v1;
    d.Mu += ui;
    d.Mv += vi;
  }
  d.Mu /= n;
  d.Mv /= n;
  // Values so near the top of the Double range that their sum overflows.
  const auto Each = [n](auto f) {
    return [n, f](auto&& Fn) {
      for (Integer i = 1; i <= n; ++i) Fn(f(i));
    };
  };
  d.Mu = RescueMean(Each(u), n, d.Mu);
  d.Mv = RescueMean(Each(v), n, d.Mv);
  const TPairSums s = PairSums(
      [&](auto&& Take) {
        for (Integer i = 1; i <= n; ++i) Take(u(i), v(i));
      },
      d.Mu, d.Mv);
  d.ScaleU = s.Unit[0];
  d.ScaleV = s.Unit[1];
  // The deviations' own sums correct the rounding of the means (the corrected two-pass
  // algorithm of Chan, Golub and LeVeque).
  d.Mu += s.Dx * d.ScaleU / n;
  d.Mv += s.Dy * d.ScaleV / n;
  d.Quu = s.Sxx - s.Dx * s.Dx / n;
  d.Qvv = s.Syy - s.Dy * s.Dy / n;
  d.Quv = s.Sxy - s.Dx * s.Dy / n;
  if (UConst) d.Quu = d.Quv = 0;
  if (VConst) d.Qvv = d.Quv = 0;
  return d;
}

}  // namespace detail
}  // namespace kyt
