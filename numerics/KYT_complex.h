// Complex numbers as plain records in rectangular (re, im) and polar (r, phi) form. Every
// operation is a pure function returning a new record; none changes its arguments. The
// tolerant comparisons use the process-wide tolerance CpxNearZero (1E-15 after start-up; an
// application may change it; read without a lock).
#pragma once

#include "core/KYT_kytbase.h"

namespace kyt {

// Error class of this unit.
KYT_DECLARE_EXCEPTION(EKYTComplexError, EKYTError);

struct TComplex {
  Double re;
  Double im;
};

// Modulus r and argument phi in radians.
struct TComplexPolar {
  Double r;
  Double phi;
};

extern const TComplex COMPLEX_0;  // (0, 0)
extern const TComplex COMPLEX_1;  // (1, 0)
extern Double CpxNearZero;

TComplex Cpx(Double re, Double im);
// sqrt(re^2 + im^2) computed directly from the squares, without scaling.
Double CpxAbs(const TComplex& z);
Double CpxAbsSqr(const TComplex& z);
TComplex CpxAdd(const TComplex& a, const TComplex& b);
TComplex CpxSub(const TComplex& a, const TComplex& b);
TComplex CpxMult(const TComplex& a, const TComplex& b);
// a / b with d = b.re^2 + b.im^2: ((a.re b.re + a.im b.im) / d, (a.im b.re - a.re b.im) / d).
// EKYTComplexError "CpxDiv: division by zero" when d is 0 (b = 0, or b so small that d
// underflows), when d is not finite (overflow, or an infinite or NaN divisor), and when a part
// of the quotient is not finite (overflow, or an infinite or NaN dividend).
TComplex CpxDiv(const TComplex& a, const TComplex& b);
TComplex CpxConj(const TComplex& z);
TComplex CpxNeg(const TComplex& z);
// Both parts exactly equal (a NaN part makes it false).
Boolean CpxIsEqual(const TComplex& a, const TComplex& b);
// Both parts differ by strictly less than CpxNearZero.
Boolean CpxIsNearEqual(const TComplex& a, const TComplex& b);
// Each part is 0 or below CpxNearZero in magnitude.
Boolean CpxIsZero(const TComplex& z);
// r = CpxAbs(z), phi = ArcTan2(im, re) in -pi .. pi.
TComplexPolar ConvertRectToPolar(const TComplex& z);
TComplex ConvertPolarToRect(const TComplexPolar& p);

namespace detail {
// Start-up of this unit: CpxNearZero := 1E-15.
void StartUpComplex();
}  // namespace detail

}  // namespace kyt
