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
  void Take(Double x) {
    TakeMin(x);
    TakeMax(x);
  }
  Double Min(Double NoNumber) const { return std::isnan(Lo) ? NoNumber : Lo; }
  Double Max(Double NoNumber) const { return std::isnan(Hi) ? NoNumber : Hi; }
};

}  // namespace kyt::detail
