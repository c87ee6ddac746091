#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "numerics/KYT_math1.h"

namespace kyt {
namespace {

constexpr Double kPi = 3.141592653589793;
const Double kNaN = std::numeric_limits<Double>::quiet_NaN();

TEST(Round125, Cases) {
  struct C {
    Double x, nearest, down, up;
  };
  // Hand values: the mantissa picks the step (nearest: <1.5 -> 1, <3 -> 2, <8 -> 5, else 10).
  const std::vector<C> cases = {
      {1.4, 1, 1, 2},
      {2.9, 2, 2, 5},
      {37, 50, 20, 50},
      {450, 500, 200, 500},
      {37000, 50000, 20000, 50000},
      {0, 0, 0, 0},
      {100, 100, 100, 100},
      {1000, 1000, 1000, 1000},
      {9, 10, 5, 10},
      {0.37, 0.5, 0.2, 0.5},
      {-37, -50, -50, -20},
      {-1.4, -1, -2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // Results of 1 and below and negative results keep the exponential's last-bit error.
    EXPECT_NEAR(Round125(c.x), c.nearest, 1e-12 * std::fabs(c.nearest));
    EXPECT_NEAR(RoundNeg125(c.x), c.down, 1e-12 * std::fabs(c.down));
    EXPECT_NEAR(RoundPos125(c.x), c.up, 1e-12 * std::fabs(c.up));
  }
  // Above 1 the results are whole numbers.
  EXPECT_EQ(Round125(37000), 50000.0);
  EXPECT_EQ(RoundPos125(1.4), 2.0);
  EXPECT_EQ(RoundNeg125(1.4), 1.0);
}

// Every threshold of the three rules, met exactly and missed by one unit in the last place on
// either side, in decades from 1E-20 to 1E20. Each row holds the mantissa of the threshold and
// the steps for the value just below it, the value itself and the value just above it (by the
// rules: nearest 1 below 1.5, 2 below 3, 5 below 8, else 10; down the largest step not above
// |x|, up the smallest step not below |x|; negative values mirror down and up).
TEST(Round125, ThresholdsAndTheirNeighbours) {
  struct Row {
    const char* mantissa;
    Double nearest[3], down[3], up[3];
  };
  const Row rows[] = {
      {"1.5", {1, 2, 2}, {1, 1, 1}, {2, 2, 2}},  //
      {"2", {2, 2, 2}, {1, 2, 2}, {2, 2, 5}},    //
      {"3", {2, 5, 5}, {2, 2, 2}, {5, 5, 5}},    //
      {"5", {5, 5, 5}, {2, 5, 5}, {5, 5, 10}},   //
      {"8", {5, 10, 10}, {5, 5, 5}, {10, 10, 10}},
  };
  const int decades[] = {-20, -3, -1, 0, 1, 2, 7, 20};
  for (const Row& r : rows) {
    for (int d : decades) {
      // The Double nearest to the decimal threshold (strtod is correctly rounded).
      const std::string text = std::string(r.mantissa) + "e" + std::to_string(d);
      const Double t = std::strtod(text.c_str(), nullptr);
      const Double scale = std::pow(10.0, d);
      const Double xs[3] = {std::nextafter(t, 0.0), t, std::nextafter(t, HUGE_VAL)};
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << text << " neighbour " << i - 1);
        const auto expectStep = [&](Double got, Double step) {
          EXPECT_NEAR(got, step * scale, 1e-12 * step * scale);
        };
        expectStep(Round125(xs[i]), r.nearest[i]);
        expectStep(RoundNeg125(xs[i]), r.down[i]);
        expectStep(RoundPos125(xs[i]), r.up[i]);
        expectStep(-Round125(-xs[i]), r.nearest[i]);
        expectStep(-RoundNeg125(-xs[i]), r.up[i]);
        expectStep(-RoundPos125(-xs[i]), r.down[i]);
      }
    }
  }
  // Whole results above 1 are exact: 15 -> 20, 8 -> 10, 30 -> 50, 80 -> 100.
  EXPECT_EQ(Round125(15), 20.0);
  EXPECT_EQ(Round125(8), 10.0);
  EXPECT_EQ(Round125(30), 50.0);
  EXPECT_EQ(Round125(80), 100.0);
}

// In every decade of the Doubles the results are the Doubles nearest to 1, 2 or 5 times the
// power of ten (strtod of "<step>e<k>", correctly rounded), and the directed forms never lie on
// the wrong side of x. The results were built from exp(k ln 10): Round125(0.1) gave
// 0.099999999999999978, Round125(1E16) 10000000000000034, and the directed forms of such
// values fell on the wrong side. Mantissas well inside the steps (1.2 -> 1, 1.7 -> 2, 4 -> 5,
// 9 -> 10 to the nearest; down 1, 1, 2, 5 and up 2, 2, 5, 10).
TEST(Round125, NearestDoublesInEveryDecade) {
  struct Row {
    const char* mantissa;
    const char *nearest, *down, *up;  // the step's text and its decade offset
    int nearestUp;                    // 1 when the nearest step is 10 (the next decade's 1)
  };
  const Row rows[] = {{"1.2", "1", "1", "2", 0},
                      {"1.7", "2", "1", "2", 0},
                      {"4", "5", "2", "5", 0},
                      {"9", "1", "5", "1", 1}};
  const auto nearest = [](const char* step, int k) {
    return std::strtod((std::string(step) + "e" + std::to_string(k)).c_str(), nullptr);
  };
  for (int k = -307; k <= 307; ++k)
    for (const Row& r : rows) {
      const Double x = nearest(r.mantissa, k);
      SCOPED_TRACE(testing::Message() << r.mantissa << "e" << k);
      const int upK = std::string(r.up) == "1" ? k + 1 : k;
      ASSERT_EQ(Round125(x), nearest(r.nearest, k + r.nearestUp));
      ASSERT_EQ(RoundNeg125(x), nearest(r.down, k));
      ASSERT_EQ(RoundPos125(x), nearest(r.up, upK));
      ASSERT_EQ(Round125(-x), -nearest(r.nearest, k + r.nearestUp));
      ASSERT_EQ(RoundNeg125(-x), -nearest(r.up, upK));
      ASSERT_EQ(RoundPos125(-x), -nearest(r.down, k));
      ASSERT_LE(RoundNeg125(x), x);
      ASSERT_GE(RoundPos125(x), x);
    }
}

TEST(CalcScalePars, Cases) {
  struct C {
    Integer nticks;
    Double low, high, first, step;
    Word nsub;
  };
  const std::vector<C> cases = {
      {5, 0, 10, 0, 1, 5},
      {4, 0, 10, 0, 2, 4},
      {3, 0, 1, 0, 0.2, 4},
      {5, 0.3, 9.7, 1, 1, 5},
      {5, -3.7, 12, -2, 2, 4},
      {5, 10, 0, 10, -1, 5},
      {0, 2.5, 7.5, 3, 1, 5},
      {0, 2.5, 30, 3, 1, 1},
      {4, 5, 5, 5, 0, 1},
      // |High - Low| / NTicks = 50 exactly: 5 x 10^1 gets the next smaller step 2 x 10^1.
      {2, 0, 100, 0, 20, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nticks << " " << c.low << " " << c.high);
    Double first = -99, step = -99;
    Word nsub = 99;
    CalcScalePars(c.nticks, c.low, c.high, first, step, nsub);
    EXPECT_NEAR(first, c.first, 1e-12);
    EXPECT_NEAR(step, c.step, 1e-12);
    EXPECT_EQ(nsub, c.nsub);
  }
}

// The step and the first tick are the Doubles nearest to their decimal values (strtod), where
// the step came from exp(lg x ln 10) and the tick from the step's multiple: 0.3 / 5 intervals
// gave a step of 0.049999999999999996 and 3 ticks of 0.1 a First of 0.30000000000000004.
TEST(CalcScalePars, StepsAndTicksAreTheNearestDoubles) {
  struct C {
    Integer nticks;
    Double low, high;
    const char *first, *step;
  };
  const std::vector<C> cases = {
      {5, 0, 0.3, "0", "0.05"},
      {5, 0.25, 0.95, "0.3", "0.1"},
      {3, 0, 1, "0", "0.2"},
      {7, 0.31, 1, "0.35", "0.05"},
      {4, 1e-300, 6e-300, "1e-300", "1e-300"},
      {5, 1e300, 6e300, "1e300", "1e300"},
      {6, 0.7, 0.13, "0.7", "-0.05"},
      {5, -1.7976931348623157e308, 1.7976931348623157e308, "-1.5e308", "5e307"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nticks << " " << c.low << " " << c.high);
    Double first = -99, step = -99;
    Word nsub = 99;
    CalcScalePars(c.nticks, c.low, c.high, first, step, nsub);
    EXPECT_EQ(first, std::strtod(c.first, nullptr));
    EXPECT_EQ(step, std::strtod(c.step, nullptr));
  }
}

TEST(CalcScalePars, NarrowRangeFarFromZeroEnds) {
  // A step below the resolution of Low (a range a few units in the last place wide, cut into
  // 100 intervals): First lands one unit in the last place before Low, and advancing it by
  // Step changes nothing, which must end the search instead of looping for ever. The case was
  // found with a python3 model of the algorithm.
  Double first, step;
  Word nsub;
  CalcScalePars(100, 7.215400601867794e+21, 7.2154006018678e+21, first, step, nsub);
  EXPECT_NEAR(step, 50000, 1e-6);
  EXPECT_NEAR(first, 7.215400601867794e+21, 1e7);
}

// Ranges wider than the largest Double, whose width High - Low overflows, get the step of their
// raw interval as any other range: -1e308 .. 1e308 in 10 intervals has the raw interval 2e307,
// exactly 2 x 10^307, so the next smaller step 1e307 (as 0 .. 100 in 2 gets 20); -DBL_MAX ..
// DBL_MAX (DBL_MAX = 1.7976931348623157e308) has 3.6e307, so the step 2e307, and its multiple
// -9 * 2e307 = -1.8e308 before Low lies beyond the Double range: First is -8 * 2e307. A range
// descending from 1e308 the same, signed.
TEST(CalcScalePars, RangesWiderThanTheLargestDouble) {
  const Double max = std::numeric_limits<Double>::max();
  struct C {
    Double low, high, first, step;
    Word nsub;
  };
  const C cases[] = {
      {-1e308, 1e308, -1e308, 1e307, 5},
      {-max, max, -1.6e308, 2e307, 4},
      {1e308, -1e308, 1e308, -1e307, 5},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " " << c.high);
    Double first = 0, step = 0;
    Word nsub = 0;
    CalcScalePars(10, c.low, c.high, first, step, nsub);
    EXPECT_NEAR(first / std::fabs(c.step), c.first / std::fabs(c.step), 1e-9);
    EXPECT_NEAR(step / std::fabs(c.step), c.step / std::fabs(c.step), 1e-12);
    EXPECT_EQ(nsub, c.nsub);
  }
}

TEST(RoundDegrees, Cases) {
  struct C {
    Integer d, m, s;
    bool up;
    Integer d2, m2, s2;
  };
  const std::vector<C> cases = {
      {37, 0, 0, true, 60, 0, 0},  {0, 7, 0, true, 0, 10, 0},    {0, 45, 0, true, 1, 0, 0},
      {0, 0, 40, true, 0, 1, 0},   {400, 0, 0, true, 360, 0, 0}, {30, 30, 0, true, 60, 0, 0},
      {37, 0, 0, false, 30, 0, 0}, {0, 7, 0, false, 0, 5, 0},    {0, 0, 40, false, 0, 0, 30},
      {-1, 5, 5, true, 0, 0, 0},   {0, 75, 0, false, 0, 30, 0},  // 75 minutes count as 59
      {0, 75, 0, true, 1, 0, 0},   {0, 0, 0, true, 0, 0, 0},     {0, 0, 7, true, 0, 0, 10},
      {0, 0, 1, false, 0, 0, 1},   {0, 1, 0, false, 0, 1, 0},    {2, 30, 0, false, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.m << " " << c.s << " up=" << c.up);
    Integer d = c.d, m = c.m, s = c.s;
    RoundDegrees(d, m, s, c.up);
    EXPECT_EQ(d, c.d2);
    EXPECT_EQ(m, c.m2);
    EXPECT_EQ(s, c.s2);
  }
}

TEST(IntegerParts, Cases) {
  EXPECT_EQ(RoundLimit(2.5, 0, 10), 2);  // halves to even
  EXPECT_EQ(RoundLimit(3.5, 0, 10), 4);
  EXPECT_EQ(RoundLimit(12.7, 0, 10), 10);
  EXPECT_EQ(RoundLimit(-3, 0, 10), 0);
  EXPECT_EQ(RoundLimit(5, 10, 0), 0);  // Lo > Hi: always Hi
  struct C {
    Double x;
    Integer neg, pos;
  };
  const std::vector<C> cases = {{-2.5, -3, -2}, {2.5, 2, 3},  {2.1, 2, 3}, {-2.1, -3, -2},
                                {3, 3, 3},      {-3, -3, -3}, {0.5, 0, 1}, {-0.5, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(IntNeg(c.x), c.neg);
    EXPECT_EQ(IntPos(c.x), c.pos);
  }
  EXPECT_EQ(Signum(0), 1);
  EXPECT_EQ(Signum(kNaN), 1);
  EXPECT_EQ(Signum(-1e-300), -1);
  EXPECT_EQ(Signum(5), 1);
  EXPECT_NEAR(modr(7, 3), 1, 1e-15);
  EXPECT_NEAR(modr(-7, 3), -1, 1e-15);
  EXPECT_NEAR(modr(7.5, 2), 1.5, 1e-15);
}

TEST(Bounds, ValuesPointsAndRectangles) {
  EXPECT_TRUE(WithinBounds(5, 10, 0));
  EXPECT_FALSE(WithinBounds(10.5, 0, 10));
  EXPECT_TRUE(WithinBounds(10.5, 0, 10, 0.5));
  EXPECT_TRUE(WithinBounds(-0.5, 10, 0, 0.5));
  EXPECT_FALSE(WithinBounds(kNaN, 0, 10));
  EXPECT_EQ(ConfineValue(-3.0, 10.0, 0.0), 0.0);
  EXPECT_EQ(ConfineValue(13.0, 0.0, 10.0), 10.0);
  EXPECT_EQ(ConfineValue(3.0, 0.0, 10.0), 3.0);
  EXPECT_TRUE(std::isnan(ConfineValue(kNaN, 0.0, 10.0)));
  EXPECT_EQ(ConfineValue(-3.0f, 10.0f, 0.0f), 0.0f);
  EXPECT_EQ(ConfineValue(-3, 10, 0), 0);
  EXPECT_EQ(ConfineValue(30, 10, 0), 10);

  TRectDouble r{};
  r.Left = 10, r.Top = 10, r.Right = 0, r.Bottom = 0;
  EXPECT_TRUE(WithinRect({5, 5}, r));
  EXPECT_TRUE(WithinRect({0, 10}, r));
  EXPECT_FALSE(WithinRect({5, 11}, r));
  TRectDouble box{};
  box.Left = 0, box.Top = 0, box.Right = 10, box.Bottom = 10;
  TPointDouble p{12, -1};
  EXPECT_TRUE(ConfinePointToRect(p, box));
  EXPECT_EQ(p.X, 10);
  EXPECT_EQ(p.Y, 0);
  p = {5, 5};
  EXPECT_FALSE(ConfinePointToRect(p, box));
  EXPECT_EQ(p.X, 5);
  p = {kNaN, 3};
  EXPECT_FALSE(ConfinePointToRect(p, r));  // a NaN coordinate is not moved
}

TEST(Angles, Canonical) {
  struct C {
    Double a, expected;
  };
  const std::vector<C> degrees = {{370, 10},    {190, -170}, {-190, 170}, {180, 180},
                                  {-180, -180}, {725, 5},    {-725, -5},  {0, 0}};
  for (const auto& c : degrees) {
    SCOPED_TRACE(c.a);
    EXPECT_NEAR(CanonicalAngleDegrees(c.a), c.expected, 1e-12);
  }
  EXPECT_NEAR(CanonicalAngleRadians(3.5 * kPi), -kPi / 2, 1e-12);
  EXPECT_EQ(CanonicalAngleRadians(kPi), kPi);
  EXPECT_EQ(CanonicalAngleRadians(-kPi), -kPi);
  EXPECT_NEAR(CanonicalAngleRadians(-3.5 * kPi), kPi / 2, 1e-12);
}

TEST(Angles, ToXAxis) {
  struct C {
    Double dx, dy, expected;
  };
  const std::vector<C> cases = {
      {1, 1, kPi / 4}, {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4},
      {0, 1, kPi / 2}, {0, 0, 3 * kPi / 2},  {0, -2, 3 * kPi / 2},  {1, 0, 0},
      {-1, 0, kPi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    EXPECT_NEAR(AngleToXAxis(c.dx, c.dy), c.expected, 1e-15);
  }
}

}  // namespace
}  // namespace kyt
