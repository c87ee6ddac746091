#include "platform/rtl/math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kyt {

namespace {

constexpr Int64 kIndefinite = std::numeric_limits<Int64>::min();
constexpr Integer kIndefinite32 = std::numeric_limits<Integer>::min();

// r is already integral (or NaN/infinite). -2^63 is exact in every floating format; 2^63 is
// the first value that no longer fits.
Int64 ToInt64(Extended r) {
  constexpr Extended kTwo63 = 9223372036854775808.0L;
  if (!(r >= -kTwo63 && r < kTwo63)) return kIndefinite;
  return static_cast<Int64>(r);
}

Integer ToInt32(Extended r) {
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) return kIndefinite32;
  return static_cast<Integer>(r);
}

}  // namespace

Int64 Round(Extended x) {
  // Rounding to nearest-even is the default floating-point mode, and std::nearbyint honours
  // it without raising the inexact flag.
  return ToInt64(std::nearbyint(x));
}

Int64 Trunc(Extended x) {
  return ToInt64(std::trunc(x));
}

Double Int(Double x) {
  return std::trunc(x);
}
Extended Int(Extended x) {
  return std::trunc(x);
}

Double Frac(Double x) {
  return std::isinf(x) ? std::numeric_limits<Double>::quiet_NaN() : x - std::trunc(x);
}
Extended Frac(Extended x) {
  return std::isinf(x) ? std::numeric_limits<Extended>::quiet_NaN() : x - std::trunc(x);
}

Integer Floor(Extended x) {
  return ToInt32(std::floor(x));
}
Integer Ceil(Extended x) {
  return ToInt32(std::ceil(x));
}

Double SimpleRoundTo(Double x, Integer Digit) {
  if (!std::isfinite(x)) return x;
  if (Digit > 308) return 0.0;
  if (Digit < -330) return x;  // finer than the smallest subnormal: nothing to round
  // Scaling by an exact power of ten (10^k is exact up to 10^22) and rounding the scaled
  // value half away from zero. Multiplying by 100 is more accurate than dividing by the
  // inexact 0.01, so the factor is applied on the side where it is an integer.
  const Double factor = std::pow(10.0, std::abs(Digit));
  const Double scaled = Digit < 0 ? x * factor : x / factor;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return x;  // 2^52
  // floor(|s| + 0.5) would round 0.49999999999999994 up; the difference |s| - floor(|s|) is
  // exact, so comparing it with 0.5 decides halves without a rounding error.
  Double r = std::floor(std::fabs(scaled));
  if (std::fabs(scaled) - r >= 0.5) r += 1.0;
  r = std::copysign(r, scaled);
  return Digit < 0 ? r / factor : r * factor;
}

Double Power(Double Base, Double Exponent) {
  if (Exponent == 0.0) return 1.0;
  return std::pow(Base, Exponent);
}

Extended Power(Extended Base, Extended Exponent) {
  if (Exponent == 0.0L) return 1.0L;
  return std::pow(Base, Exponent);
}

Double ArcTan2(Double y, Double x) {
  return std::atan2(y, x);
}
Extended ArcTan2(Extended y, Extended x) {
  return std::atan2(y, x);
}

}  // namespace kyt
