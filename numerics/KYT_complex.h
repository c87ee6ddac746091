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
// sqrt(re^2 + im^2): from the squares where their sum lies between 2^-400 and 2^400, else
// without forming them (std::hypot), so that the modulus of (1E200, 1E200) or of (1E-200, 0)
// is finite and right; infinite for an infinite part (even beside a NaN one, as std::hypot),
// NaN for a NaN part otherwise.
Double CpxAbs(const TComplex& z);
Double CpxAbsSqr(const TComplex& z);
TComplex CpxAdd(const TComplex& a, const TComplex& b);
TComplex CpxSub(const TComplex& a, const TComplex& b);
// (a.re b.re - a.im b.im, a.re b.im + a.im b.re); where the products of the parts would leave
// the Doubles (under- or overflow), a and b are first divided by powers of two and the product
// multiplied back, so that a part of the product that lies within the Doubles is not lost
// (a part that cancels is not NaN, one below them not 0 for its magnitude); a part beyond
// them is infinite.
TComplex CpxMult(const TComplex& a, const TComplex& b);
// a / b with d = b.re^2 + b.im^2: ((a.re b.re + a.im b.im) / d, (a.im b.re - a.re b.im) / d);
// where d or the products would leave the Doubles (a divisor below about 1E-144 or above 1E144,
// or products beyond them), a and b are first divided by powers of two and the quotient
// multiplied back, to within a few units in the last place of its larger part.
// EKYTComplexError "CpxDiv: division by zero" when b is 0 or has a part that is not finite,
// and when a part of the quotient is not finite (a quotient beyond the Doubles, or an infinite
// or NaN dividend).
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
