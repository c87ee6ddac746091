/*
 * Pins down the logarithms, hyperbolic and trigonometric functions, Squash and the polynomials of
 * KYT_math1 by comparing them with known values or the C library. EXPECT_EQ marks results that
 * must be exact, such as saturation and zeros, while EXPECT_NEAR allows an error close to Double
 * rounding. Refused arguments must raise the given class with the given message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_math1.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

const Double kNaN = std::numeric_limits<Double>::quiet_NaN();
const Double kInf = std::numeric_limits<Double>::infinity();

TEST(Logarithms, ValuesAndErrors) {
  EXPECT_NEAR(lg(100), 2, 4e-16);
  EXPECT_NEAR(ld(1024), 10, 2e-15);
  EXPECT_NEAR(lg(0.001), -3, 1e-15);
  EXPECT_EQ(lg(kInf), kInf);
  // NaN compares false with everything, so a plain x <= 0 test would let it through; it must raise
  // as well, while +Inf is a valid argument.
  for (Double x : {0.0, -1.0, kNaN, -kInf}) {
    SCOPED_TRACE(x);
    KYT_EXPECT_RAISES(lg(x), EMathError, "logarithm: invalid argument");
    KYT_EXPECT_RAISES(ld(x), EMathError, "logarithm: invalid argument");
  }
}

TEST(Hyperbolic, AgainstTheCLibrary) {
  for (Double x : {-20.0, -1.5, -1e-3, 0.0, 0.5, 1.0, 3.0, 20.0}) {
    SCOPED_TRACE(x);
    // The tolerance is absolute while |sinh x| is below 1 and relative beyond: at x = 20 it is
    // about 2.4e-5.
    EXPECT_NEAR(sinh(x), std::sinh(x), 1e-13 * std::max(1.0, std::fabs(std::sinh(x))));
    EXPECT_NEAR(cosh(x), std::cosh(x), 1e-15 * std::cosh(x));
    EXPECT_NEAR(tgh(x), std::tanh(x), 1e-15);
  }
  EXPECT_EQ(tgh(0), 0);
  // e^1000 overflows, so dividing sinh by cosh would give Inf / Inf = NaN here.
  EXPECT_EQ(tgh(1000), 1);
  EXPECT_EQ(tgh(-1000), -1);
  EXPECT_EQ(sinh(1000), kInf);
  EXPECT_EQ(cosh(-1000), kInf);
}

TEST(Trigonometric, ValuesAndErrors) {
  EXPECT_EQ(tg(0), 0);
  EXPECT_NEAR(tg(0.7853981633974483), 1, 1e-15);
  EXPECT_NEAR(cot(0.7853981633974483), 1, 1e-15);
  KYT_EXPECT_RAISES(cot(0), EMathError, "cotangens overflow");
  // cos is never exactly 0 for a Double argument: near the pole the quotient is just large.
  EXPECT_GT(std::fabs(tg(1.5707963267948966)), 1e15);
}

TEST(Squash, Values) {
  // Limit x tanh(Slope (x - Center) / Limit), python3 math.tanh: 5 tanh(0.2) = 0.98687660112452
  // and -3 tanh(0.5 x (2 - 7) / -3) = -2.0467853707145096.
  EXPECT_NEAR(Squash(1, 0, 1, 5), 0.98687660112452, 1e-15);
  EXPECT_NEAR(Squash(2, 7, 0.5, -3), -2.0467853707145096, 1e-15);
  EXPECT_EQ(Squash(3, 3, 1, 5), 0);
  EXPECT_EQ(Squash(10000, 0, 1, 5), 5);
  EXPECT_EQ(Squash(-10000, 0, 1, 5), -5);
  EXPECT_TRUE(std::isnan(Squash(kNaN, 0, 1, 5)));
}

TEST(Polynomial, ValuesAndErrors) {
  const std::vector<Double> c = {1, 2, 3};
  EXPECT_EQ(Polynomial(c, 2, 2), 17);  // 1 + 2*2 + 3*4
  EXPECT_EQ(Polynomial(c, 0, 2), 1);
  // Order 1 leaves the third coefficient unused: 1 + 2 x (-1) = -1.
  EXPECT_EQ(Polynomial(c, 1, -1), -1);
  EXPECT_EQ(CenteredPolynomial(c, 2, 1, 3), 17);  // powers of 3 - 1
  EXPECT_EQ(CenteredPolynomial(c, 1, 5, 5), 1);
  for (Integer order : {3, -1}) {
    SCOPED_TRACE(order);
    KYT_EXPECT_RAISES(Polynomial(c, order, 2), EKYTMath1Error,
                      "Polynomial: invalid order of polynomial");
    KYT_EXPECT_RAISES(CenteredPolynomial(c, order, 1, 2), EKYTMath1Error,
                      "Polynomial: invalid order of polynomial");
  }
  // Without a constant term even order 0 is refused.
  KYT_EXPECT_RAISES(Polynomial(std::vector<Double>{}, 0, 2), EKYTMath1Error,
                    "Polynomial: invalid order of polynomial");
  EXPECT_EQ(c, (std::vector<Double>{1, 2, 3}));
}

TEST(Polynomial, AddsFromTheConstantTermUpward) {
  // 1 + 1e16 absorbs the 1, so the sum from the constant term upward is 0 at x = 1; Horner's
  // scheme ((-1e16 x 1 + 1e16) x 1 + 1) would give 1.
  const std::vector<Double> c = {1, 1e16, -1e16};
  EXPECT_EQ(Polynomial(c, 2, 1), 0);
}

}  // namespace
}  // namespace kyt
