// Kahan's compensated summation. The library is compiled with -ffp-contract=off and without
// -ffast-math, so the four steps of Add stay four separately rounded operations; merged or
// simplified, the compensation would vanish.
#include <cmath>

#include "numerics/KYT_math1.h"

namespace kyt {

TKahanSum::TKahanSum(TComponent* AOwner) : TComponent(AOwner) {
  Reset();
}

void TKahanSum::Reset() {
  Sum = 0.0;
  cps = 0.0;
}

void TKahanSum::Add(Double ANumber) {
  const Double y = ANumber - cps;
  const Double t = Sum + y;
  // Once the sum is infinite (an infinite value, or an overflow) the lost part is no number
  // (inf - inf): the compensation stops, so that the sum stays infinite instead of turning
  // NaN at the next value.
  cps = std::isfinite(t) ? (t - Sum) - y : 0.0;
  Sum = t;
}

}  // namespace kyt
