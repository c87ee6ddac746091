// The measures between two objects (rows of a data matrix) shared by the array routine and
// TMatrix: the sums of the feature pairs and the measure they give.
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

  // The measure of Mode over the features added: dmManhattan sum |x - y|, dmEuclid
  // sqrt(sum (x - y)^2), dmEuclidSqr sum (x - y)^2, and the similarities dmJaccard
  // Sxy / (Sxx + Syy - Sxy) and dmDice 2 Sxy / (Sxx + Syy), which are 0 for two all-zero
  // objects (denominator 0). dmUserDef and other values: 0.
  Double Result(TDistMode Mode) const {
    switch (Mode) {
      case dmJaccard: {
        const Double Den = Sxx + Syy - Sxy;
        return Den == 0.0 ? 0.0 : Sxy / Den;
      }
      case dmManhattan:
        return Sabs;
      case dmEuclid:
        return std::sqrt(Ssq);
      case dmEuclidSqr:
        return Ssq;
      case dmDice: {
        const Double Den = Sxx + Syy;
        return Den == 0.0 ? 0.0 : 2.0 * Sxy / Den;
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
