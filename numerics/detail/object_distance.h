// The measures between two objects (rows of a data matrix) shared by the array routine,
// TMatrix and the clustering's distance kernel: the sums of the feature pairs and the measure
// they give.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/KYT_kytbase.h"
#include "numerics/detail/stable_sums.h"

namespace kyt::detail {

class TObjectDistance {
 public:
  // Adds one feature: x of the first object, y of the second.
  void Add(Double x, Double y) {
    Sxy += x * y;
    Sxx += x * x;
    Syy += y * y;
    Sabs += std::fabs(x - y);
    Ssq += (x - y) * (x - y);
  }

  // The measure of Mode over the features added (see MeasureFromSums).
  Double Result(TDistMode Mode) const {
    const Double Sum = Mode == dmManhattan                       ? Sabs
                       : Mode == dmEuclid || Mode == dmEuclidSqr ? Ssq
                                                                 : Sxy;
    return MeasureFromSums(Mode, Sum, Sxx, Syy);
  }

  // The measure of Mode from its sum over the features: Sum is sum |x - y| for dmManhattan,
  // sum (x - y)^2 for dmEuclid (its root) and dmEuclidSqr, and Sxy for the similarities
  // dmJaccard Sxy / (Sxx + Syy - Sxy) and dmDice 2 Sxy / (Sxx + Syy), which are 0 for two
  // all-zero objects (denominator 0). dmUserDef and other values: 0.
  // True when the sums that Mode reads may have lost their digits to under- or overflow of
  // the squares (a sum of squares outside 2^-400 .. 2^400, or a zero sum of squared
  // differences while the differences are not all 0): Measure then forms them again in a unit.
  bool NeedsUnit(TDistMode Mode) const {
    switch (Mode) {
      case dmEuclid:
      case dmEuclidSqr:
        return !SquaresInRange(Ssq) && Sabs > 0.0;
      case dmJaccard:
      case dmDice:
        return !SquaresInRange(Sxx) || !SquaresInRange(Syy);
      default:
        return false;
    }
  }

  // The measure of Mode between two objects whose feature pairs ForEachPair gives (it calls
  // its argument with x and y of every feature, in ascending order, the same each time): the
  // plain sums; where they may have lost their digits (NeedsUnit: data far below 1E-154 or
  // above 1E154), the sums again in units of a power of two near the largest magnitude they
  // take (the differences for the distances, the values for the similarities). The
  // similarities do not depend on the unit; a distance beyond the Double range is infinity,
  // its square likewise (below it 0).
  template <class Visit>
  static Double Measure(TDistMode Mode, Visit ForEachPair) {
    TObjectDistance Plain;
    ForEachPair([&](Double x, Double y) { Plain.Add(x, y); });
    if (!Plain.NeedsUnit(Mode)) return Plain.Result(Mode);
    const bool Distance = Mode == dmEuclid || Mode == dmEuclidSqr;
    Double Big = 0.0;
    ForEachPair([&](Double x, Double y) {
      Big =
          Distance ? std::max(Big, std::fabs(x - y)) : std::max({Big, std::fabs(x), std::fabs(y)});
    });
    const Double Unit = PowerOfTwoScale(Big);
    TObjectDistance Scaled;
    ForEachPair([&](Double x, Double y) { Scaled.Add(x / Unit, y / Unit); });
    const Double r = Scaled.Result(Mode);
    if (Mode == dmEuclid) return Unit * r;
    if (Mode == dmEuclidSqr) return Unit * (Unit * r);
    return r;
  }

  static Double MeasureFromSums(TDistMode Mode, Double Sum, Double Sxx, Double Syy) {
    switch (Mode) {
      case dmJaccard: {
        const Double Den = Sxx + Syy - Sum;
        return Den == 0.0 ? 0.0 : Sum / Den;
      }
      case dmManhattan:
      case dmEuclidSqr:
        return Sum;
      case dmEuclid:
        return std::sqrt(Sum);
      case dmDice: {
        const Double Den = Sxx + Syy;
        return Den == 0.0 ? 0.0 : 2.0 * Sum / Den;
      }
      case dmUserDef:
        break;
    }
    return 0.0;
  }

 private:
  Double Sxy = 0, Sxx = 0, Syy = 0, Sabs = 0, Ssq = 0;
};

}  // namespace kyt::detail
