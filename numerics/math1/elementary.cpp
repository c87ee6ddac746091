// Logarithms, hyperbolic and trigonometric functions, the squash sigmoid and polynomials.
#include <cmath>
#include <limits>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"

namespace kyt {

namespace {
constexpr auto kLn10 = static_cast<Double>(uc_ln10);
constexpr auto kLn2 = static_cast<Double>(uc_ln2);

Double CheckedLn(Double x) {
  if (!(x > 0.0)) throw EMathError("logarithm: invalid argument");
  return std::log(x);
}

// Sum of Coeffs[i] x p_i with p_0 = 1 and p_{i+1} = p_i x step, in this order. A zero
// coefficient adds nothing: its term is absent from the polynomial, so an infinite power (an
// infinite x, or a high power beyond the Doubles) does not make it 0 x infinity = NaN.
Double PowerSum(std::span<const Double> Coeffs, Integer Order, Double step) {
  if (Order < 0 || static_cast<std::size_t>(Order) >= Coeffs.size())
    throw EKYTMath1Error("Polynomial: invalid order of polynomial");
  Double sum = 0.0, p = 1.0;
  for (Integer i = 0; i <= Order; ++i) {
    const Double c = Coeffs[static_cast<std::size_t>(i)];
    if (c != 0) sum = sum + c * p;
    p = p * step;
  }
  return sum;
}
}  // namespace

Double lg(Double x) {
  return CheckedLn(x) / kLn10;
}
Double ld(Double x) {
  return CheckedLn(x) / kLn2;
}

// The exponential forms below cancel their digits near 0 (sinh(1E-10) lost 7 of them,
// sinh(1E-300) gave 0) and overflow in e^|x| before the result does (sinh and cosh of 709.79
// .. 710.47 are finite): there the C library's forms, accurate to about an ulp, serve; from
// kNearZero to kTop the exponential forms are as accurate (2 ulp at most).
namespace {
constexpr Double kNearZero = 0.5;
constexpr Double kTop = 708;  // e^-x is a normal Double up to here
}  // namespace

Double sinh(Double x) {
  const Double a = std::fabs(x);
  if (a < kNearZero || a > kTop) return std::sinh(x);
  const Double e = std::exp(x);
  return (e - 1.0 / e) * 0.5;
}

Double cosh(Double x) {
  if (std::fabs(x) > kTop) return std::cosh(x);
  const Double e = std::exp(x);
  return (e + 1.0 / e) * 0.5;
}

// 1 - 2 / (e^2x + 1) never divides two overflowing terms: for large x the quotient is 0, for
// very negative x it is 2.
Double tgh(Double x) {
  if (std::fabs(x) < kNearZero) return std::tanh(x);
  return 1.0 - 2.0 / (std::exp(2.0 * x) + 1.0);
}

Double tg(Double x) {
  const Double c = std::cos(x);
  if (c == 0.0) throw EMathError("tangens overflow");
  return std::sin(x) / c;
}

Double cot(Double x) {
  const Double s = std::sin(x);
  if (s == 0.0) throw EMathError("cotangens overflow");
  return std::cos(x) / s;
}

Double Squash(Double x, Double Center, Double Slope, Double Limit) {
  const Double t = (Slope * -2.0 / Limit) * (x - Center);
  // 2 / (e^t + 1) - 1 = -tanh(t / 2), which keeps its digits near the centre.
  if (std::fabs(t) < 2 * kNearZero) return Limit * -std::tanh(t / 2);
  if (std::fabs(t) < 200.0) return Limit * (2.0 / (std::exp(t) + 1.0) - 1.0);
  if (t > 0.0) return -Limit;
  if (t < 0.0) return Limit;
  return std::numeric_limits<Double>::quiet_NaN();  // t is NaN
}

Double Polynomial(std::span<const Double> Coeffs, Integer Order, Double x) {
  return PowerSum(Coeffs, Order, x);
}

Double CenteredPolynomial(std::span<const Double> Coeffs, Integer Order, Double Center, Double x) {
  return PowerSum(Coeffs, Order, x - Center);
}

}  // namespace kyt
