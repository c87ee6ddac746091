// Running extremes for the numerics' search routines: started from "no number yet" rather than
// from a large constant, so that values of every magnitude are found.
#pragma once

#include <cmath>
#include <limits>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// The smallest and the largest of the values taken, NaN values passed over. Lo and Hi stay NaN
// until a number comes; Min / Max give the caller's value for "no number" (a routine's
// documented sentinel) in that case.
struct TRunningExtremes {
  Double Lo = std::numeric_limits<Double>::quiet_NaN();
  Double Hi = std::numeric_limits<Double>::quiet_NaN();
  // Each returns true when x became the new extreme.
  bool TakeMin(Double x) {
    if (!(x < Lo) && !(std::isnan(Lo) && !std::isnan(x))) return false;
    Lo = x;
    return true;
  }
  bool TakeMax(Double x) {
    if (!(x > Hi) && !(std::isnan(Hi) && !std::isnan(x))) return false;
    Hi = x;
    return true;
  }
  Double Min(Double NoNumber) const { return std::isnan(Lo) ? NoNumber : Lo; }
  Double Max(Double NoNumber) const { return std::isnan(Hi) ? NoNumber : Hi; }
};

// The smallest and the largest of the values taken, NaN values passed over, where no position
// is wanted: started from +Inf and -Inf, so that each value costs one comparison for each
// extreme and no test for NaN (a NaN compares false and leaves them). Lo > Hi holds exactly
// until a number comes (a number x leaves Lo <= x <= Hi); Min / Max then give the caller's
// value for "no number".
struct TValueExtremes {
  Double Lo = std::numeric_limits<Double>::infinity();
  Double Hi = -std::numeric_limits<Double>::infinity();
  void Take(Double x) {
    Lo = x < Lo ? x : Lo;
    Hi = x > Hi ? x : Hi;
  }
  Double Min(Double NoNumber) const { return Lo > Hi ? NoNumber : Lo; }
  Double Max(Double NoNumber) const { return Lo > Hi ? NoNumber : Hi; }
};

}  // namespace kyt::detail
