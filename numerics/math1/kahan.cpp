// Kahan's compensated summation. The library is compiled with -ffp-contract=off and without
// -ffast-math, so the four steps of Add stay four separately rounded operations; merged or
// simplified, the compensation would vanish.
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
  cps = (t - Sum) - y;
  Sum = t;
}

}  // namespace kyt
