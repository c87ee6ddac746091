// The measures between two objects (rows of a data matrix) shared by the array routine,
// TMatrix and the clustering's distance kernel: the sums of the feature pairs and the measure
// they give.
#pragma once

#include <cmath>

#include "core/KYT_kytbase.h"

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
