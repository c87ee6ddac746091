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

// Sum of Coeffs[i] x p_i with p_0 = 1 and p_{i+1} = p_i x step, in this order.
Double PowerSum(std::span<const Double> Coeffs, Integer Order, Double step) {
  if (Order < 0 || static_cast<std::size_t>(Order) >= Coeffs.size())
    throw EKYTMath1Error("Polynomial: invalid order of polynomial");
  Double sum = 0.0, p = 1.0;
  for (Integer i = 0; i <= Order; ++i) {
    sum = sum + Coeffs[static_cast<std::size_t>(i)] * p;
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

Double sinh(Double x) {
  const Double e = std::exp(x);
  return (e - 1.0 / e) * 0.5;
}

Double cosh(Double x) {
  const Double e = std::exp(x);
  return (e + 1.0 / e) * 0.5;
}

// 1 - 2 / (e^2x + 1) never divides two overflowing terms: for large x the quotient is 0, for
// very negative x it is 2.
Double tgh(Double x) {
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
