/*
 * Checks the complex number functions against values worked out by hand: arithmetic, the operands
 * that division refuses, conversion to and from polar form, and the comparisons. The comparisons
 * depend on CpxNearZero, a global tolerance that two of the tests change. Each of these sets it
 * back, one through StartUpComplex and the other through a scoped value, so the tests can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_complex.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

constexpr Double kPi = 3.141592653589793;

// The tolerance is absolute and applies to each part separately, so results well above 1 may need
// a wider one than the default.
void ExpectNear(const TComplex& z, Double re, Double im, Double tol = 1e-15) {
  EXPECT_NEAR(z.re, re, tol);
  EXPECT_NEAR(z.im, im, tol);
}

TEST(Complex, ConstantsAndLayout) {
  EXPECT_EQ(sizeof(TComplex), 16u);
  EXPECT_EQ(sizeof(TComplexPolar), 16u);
  EXPECT_TRUE(CpxIsEqual(COMPLEX_0, Cpx(0, 0)));
  EXPECT_TRUE(CpxIsEqual(COMPLEX_1, Cpx(1, 0)));
  EXPECT_EQ(CpxNearZero, 1e-15);
  // A wrong value is put in first, so the check after StartUpComplex shows that it assigns the
  // default.
  CpxNearZero = 3;
  detail::StartUpComplex();
  EXPECT_EQ(CpxNearZero, 1e-15);
}

TEST(Complex, Arithmetic) {
  const TComplex a = Cpx(1, 2), b = Cpx(3, 4);
  ExpectNear(CpxAdd(a, b), 4, 6);
  ExpectNear(CpxSub(a, b), -2, -2);
  // (1+2i)(3+4i) = (3-8) + (4+6)i = -5+10i.
  ExpectNear(CpxMult(a, b), -5, 10);
  ExpectNear(CpxDiv(a, b), 0.44, 0.08);  // (1+2i)(3-4i)/25 = (11+2i)/25
  ExpectNear(CpxConj(a), 1, -2);
  ExpectNear(CpxNeg(Cpx(1, -2)), -1, 2);
  EXPECT_EQ(CpxAbs(b), 5);
  EXPECT_EQ(CpxAbsSqr(b), 25);
  EXPECT_EQ(a.re, 1);  // arguments unchanged
  EXPECT_EQ(b.im, 4);
}

TEST(Complex, DivisionFaults) {
  const Double inf = std::numeric_limits<Double>::infinity();
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  struct C {
    const char* name;
    TComplex a, b;
  };
  // A zero divisor is only one way to fail: 1e300 / 1e-10 = 1e310 exceeds the largest Double, and
  // infinite or NaN operands raise the same message.
  const std::vector<C> cases = {
      {"zero divisor", {1, 2}, {0, 0}},
      {"zero divisor, zero dividend", {0, 0}, {0, 0}},
      {"quotient overflows", {1e300, 1e300}, {1e-10, 0}},
      {"infinite divisor", {1, 1}, {inf, 0}},
      {"NaN divisor", {1, 1}, {nan, 1}},
      {"infinite dividend", {inf, 0}, {2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KYT_EXPECT_RAISES(CpxDiv(c.a, c.b), EKYTComplexError, "CpxDiv: division by zero");
  }
  // Small but representable divisors are fine.
  ExpectNear(CpxDiv(Cpx(1e-150, 0), Cpx(1e-150, 0)), 1, 0);
  // So are divisors whose squares under- or overflow, where the quotient exists (mpmath, 300
  // bits: (1 + i) / (1E-200 + 1E-200 i) = 1E200 and (1 + i) / (1E200 + 1E200 i) = 1E-200, each
  // rounded to the nearest Double); they used to raise "division by zero".
  const TComplex big = CpxDiv(Cpx(1, 1), Cpx(1e-200, 1e-200));
  // Squaring 1e-200 gives 1e-400, which underflows to 0, so a divisor can't be judged by its
  // squared size.
  EXPECT_EQ(big.re, 1e200);
  EXPECT_EQ(big.im, 0);
  const TComplex small = CpxDiv(Cpx(1, 1), Cpx(1e200, 1e200));
  EXPECT_EQ(small.re, 1e-200);
  EXPECT_EQ(small.im, 0);
}

TEST(Complex, PolarConversions) {
  const TComplexPolar p = ConvertRectToPolar(Cpx(-1, 0));
  EXPECT_EQ(p.r, 1);
  EXPECT_EQ(p.phi, kPi);
  const TComplexPolar q = ConvertRectToPolar(Cpx(0, -1));
  EXPECT_EQ(q.r, 1);
  // Angles below the real axis are negative: -pi/2, not 3 pi/2.
  EXPECT_EQ(q.phi, -kPi / 2);
  ExpectNear(ConvertPolarToRect({2, 0}), 2, 0);
  ExpectNear(ConvertPolarToRect({2, kPi / 2}), 0, 2);
  // Round trip.
  const TComplex z = ConvertPolarToRect(ConvertRectToPolar(Cpx(-3, 4)));
  ExpectNear(z, -3, 4, 1e-14);
}

TEST(Complex, Comparisons) {
  const test::ScopedValue tolerance(CpxNearZero, CpxNearZero);
  EXPECT_TRUE(CpxIsNearEqual(Cpx(1, 1), Cpx(1 + 1e-16, 1)));
  EXPECT_FALSE(CpxIsNearEqual(Cpx(0, 0), Cpx(1e-15, 0)));  // a difference of exactly the tolerance
  EXPECT_TRUE(CpxIsZero(Cpx(1e-16, -1e-16)));
  EXPECT_FALSE(CpxIsZero(Cpx(0, 1e-15)));
  EXPECT_TRUE(CpxIsEqual(Cpx(1, 2), Cpx(1, 2)));
  // Near 2 neighbouring Doubles lie about 4.4e-16 apart, so 2 + 1e-15 is a different number and
  // exact comparison must see it.
  EXPECT_FALSE(CpxIsEqual(Cpx(1, 2), Cpx(1, 2 + 1e-15)));
  EXPECT_FALSE(CpxIsEqual(Cpx(std::nan(""), 0), Cpx(std::nan(""), 0)));
  // With tolerance 0 an exact zero still counts as zero, but no pair is near equal, not even equal
  // numbers, because a difference of 0 is not below 0.
  CpxNearZero = 0;
  EXPECT_TRUE(CpxIsZero(Cpx(0, 0)));
  EXPECT_FALSE(CpxIsZero(Cpx(1e-300, 0)));
  EXPECT_FALSE(CpxIsNearEqual(Cpx(1, 1), Cpx(1, 1)));
}

}  // namespace
}  // namespace kyt
