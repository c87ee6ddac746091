#include "numerics/KYT_complex.h"

#include <algorithm>
#include <cmath>

#include "numerics/detail/stable_sums.h"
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

namespace {

// The largest magnitude of the parts of z (0 for 0; NaN and infinity propagate).
Double LargestPart(const TComplex& z) {
  const Double r = std::fabs(z.re), i = std::fabs(z.im);
  return std::isnan(i) ? i : std::max(r, i);  // max(NaN, i) is NaN
}

// The exponent e of z's larger part (2^e <= it < 2^(e+1)), 0 for 0, and z divided by 2^e,
// exactly where no part falls below the normal Doubles: a part below its partner by more than
// 2^1074 becomes 0, which the results below do not feel beyond their last bit.
int Exponent(const TComplex& z) {
  const Double m = LargestPart(z);
  return m > 0 && std::isfinite(m) ? std::ilogb(m) : 0;
}
TComplex Scaled(const TComplex& z, int e) {
  return {std::scalbn(z.re, -e), std::scalbn(z.im, -e)};
}

// Whether the products of the parts of a and b, of magnitude up to ma x mb, stay within the
// Doubles that keep all their bits, and their sums within the Doubles: then the products and
// the quotient's squares take the plain forms, and their bits.
bool PlainProducts(Double ma, Double mb) {
  const Double p = ma * mb;
  return p >= 0x1p-969 && p <= 0x1p1022;
}

}  // namespace

Double CpxAbs(const TComplex& z) {
  return detail::Modulus(z.re, z.im);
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

// Where the products of the parts would under- or overflow, a and b are first divided by
// powers of two that bring their larger parts to 1 .. 2, and the product is multiplied back:
// a part that cancels or lies within the Doubles is then finite, and only a part beyond them
// infinite.
TComplex CpxMult(const TComplex& a, const TComplex& b) {
  const Double ma = LargestPart(a), mb = LargestPart(b);
  if (ma == 0 || mb == 0 || !std::isfinite(ma) || !std::isfinite(mb) || PlainProducts(ma, mb))
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
  const int ea = Exponent(a), eb = Exponent(b);
  const TComplex x = Scaled(a, ea), y = Scaled(b, eb);
  return {std::scalbn(x.re * y.re - x.im * y.im, ea + eb),
          std::scalbn(x.re * y.im + x.im * y.re, ea + eb)};
}

TComplex CpxDiv(const TComplex& a, const TComplex& b) {
  // C++ arithmetic does not trap, so the faults are detected from the values: a zero divisor,
  // a divisor that is not finite, and a quotient part that is not finite.
  if ((b.re == 0 && b.im == 0) || !std::isfinite(b.re) || !std::isfinite(b.im))
    throw EKYTComplexError("CpxDiv: division by zero");
  const Double ma = LargestPart(a), mb = LargestPart(b);
  TComplex q;
  if (ma == 0 || !std::isfinite(ma) || (mb >= 0x1p-480 && mb <= 0x1p480 && PlainProducts(ma, mb))) {
    const Double d = b.re * b.re + b.im * b.im;
    q = {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
  } else {
    // d would under- or overflow (or lose its bits), or the products would: the quotient of a
    // and b divided by powers of two, multiplied back.
    const int ea = Exponent(a), eb = Exponent(b);
    const TComplex x = Scaled(a, ea), y = Scaled(b, eb);
    const Double d = y.re * y.re + y.im * y.im;  // 1 .. 8
    q = {std::scalbn((x.re * y.re + x.im * y.im) / d, ea - eb),
         std::scalbn((x.im * y.re - x.re * y.im) / d, ea - eb)};
  }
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
