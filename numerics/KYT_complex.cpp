#include "numerics/KYT_complex.h"

#include <cmath>

#include "platform/rtl/math.h"

namespace kyt {

const TComplex COMPLEX_0{0.0, 0.0};
const TComplex COMPLEX_1{1.0, 0.0};
Double CpxNearZero = 1e-15;

namespace detail {
void StartUpComplex() {
  CpxNearZero = 1e-15;
}
}  // namespace detail

TComplex Cpx(Double re, Double im) {
  return {re, im};
}

Double CpxAbs(const TComplex& z) {
  return std::sqrt(z.re * z.re + z.im * z.im);
}

Double CpxAbsSqr(const TComplex& z) {
  return z.re * z.re + z.im * z.im;
}

TComplex CpxAdd(const TComplex& a, const TComplex& b) {
  return {a.re + b.re, a.im + b.im};
}

TComplex CpxSub(const TComplex& a, const TComplex& b) {
  return {a.re - b.re, a.im - b.im};
}

TComplex CpxMult(const TComplex& a, const TComplex& b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

TComplex CpxDiv(const TComplex& a, const TComplex& b) {
  // C++ arithmetic does not trap, so the faults are detected from the values: a zero divisor
  // (including one whose squares underflowed), a divisor that is not finite, and a quotient
  // part that is not finite.
  const Double d = b.re * b.re + b.im * b.im;
  if (d == 0.0 || !std::isfinite(d)) throw EKYTComplexError("CpxDiv: division by zero");
  const TComplex q{(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
  if (!std::isfinite(q.re) || !std::isfinite(q.im))
    throw EKYTComplexError("CpxDiv: division by zero");
  return q;
}

TComplex CpxConj(const TComplex& z) {
  return {z.re, -z.im};
}

TComplex CpxNeg(const TComplex& z) {
  return {-z.re, -z.im};
}

Boolean CpxIsEqual(const TComplex& a, const TComplex& b) {
  return a.re == b.re && a.im == b.im;
}

Boolean CpxIsNearEqual(const TComplex& a, const TComplex& b) {
  return std::fabs(a.re - b.re) < CpxNearZero && std::fabs(a.im - b.im) < CpxNearZero;
}

Boolean CpxIsZero(const TComplex& z) {
  const Double re = std::fabs(z.re) < CpxNearZero ? 0.0 : z.re;
  const Double im = std::fabs(z.im) < CpxNearZero ? 0.0 : z.im;
  return re == 0.0 && im == 0.0;
}

TComplexPolar ConvertRectToPolar(const TComplex& z) {
  return {CpxAbs(z), ArcTan2(z.im, z.re)};
}

TComplex ConvertPolarToRect(const TComplexPolar& p) {
  return {p.r * std::cos(p.phi), p.r * std::sin(p.phi)};
}

}  // namespace kyt
