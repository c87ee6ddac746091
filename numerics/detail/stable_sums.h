// Sums for the statistics of the numeric containers and routines: a compensated running sum,
// and the scale by which deviations are divided before they are squared.
#pragma once

#include <cmath>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// A running sum that keeps the low-order parts its additions drop (Neumaier's form of Kahan
// summation), so that values with a large common offset, such as 1E15 + small noise, add up to
// a correctly rounded total. The library is compiled without -ffast-math and with
// -ffp-contract=off, so the steps of Add stay separately rounded operations.
class TCompensatedSum {
 public:
  void Add(Double v) {
    const Double t = FSum + v;
    FLost += std::fabs(FSum) >= std::fabs(v) ? (FSum - t) + v : (v - t) + FSum;
    FSum = t;
  }
  Double Value() const { return FSum + FLost; }

 private:
  Double FSum = 0.0;
  Double FLost = 0.0;  // the low-order parts the additions dropped
};

// A power of two near MaxAbs (the largest magnitude of some deviations): dividing by it is
// exact, and the quotients lie below 2 in magnitude, so their squares and products neither
// underflow nor overflow. 1 when MaxAbs is 0 or not finite.
inline Double PowerOfTwoScale(Double MaxAbs) {
  if (!(MaxAbs > 0) || !std::isfinite(MaxAbs)) return 1.0;
  return std::ldexp(1.0, std::ilogb(MaxAbs));
}

}  // namespace kyt::detail
