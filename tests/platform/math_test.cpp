#include "platform/rtl/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kyt {
namespace {

constexpr Int64 kIndef = std::numeric_limits<Int64>::min();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Rounding, RoundAndTruncTable) {
  struct Case {
    long double x;
    Int64 round, trunc;
  } cases[] = {
      {0.5L, 0, 0},
      {1.5L, 2, 1},
      {2.5L, 2, 2},
      {3.5L, 4, 3},
      {-0.5L, 0, 0},
      {-1.5L, -2, -1},
      {-2.5L, -2, -2},
      {2.4999L, 2, 2},
      {-2.7L, -3, -2},
      {2.7L, 3, 2},
      {0.0L, 0, 0},
      {-0.0L, 0, 0},
      // 2^62 + 0.5 is not representable in double, but is in 80-bit extended: halves to even.
      {4611686018427387904.5L, 4611686018427387904, 4611686018427387904},
      {-9223372036854775808.0L, kIndef, kIndef},  // -2^63 fits exactly (and is INT64_MIN)
      {9223372036854775807.0L, 9223372036854775807, 9223372036854775807},
      {9223372036854775808.0L, kIndef, kIndef},  // 2^63 does not fit
      {1e30L, kIndef, kIndef},
      {-1e30L, kIndef, kIndef},
      {static_cast<long double>(kInf), kIndef, kIndef},
      {-static_cast<long double>(kInf), kIndef, kIndef},
      {static_cast<long double>(kNaN), kIndef, kIndef},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(Round(c.x), c.round);
    EXPECT_EQ(Trunc(c.x), c.trunc);
  }
}

TEST(Rounding, IntFracFloorCeil) {
  EXPECT_EQ(Int(2.75), 2.0);
  EXPECT_EQ(Int(-2.75), -2.0);
  EXPECT_EQ(Frac(2.75), 0.75);
  EXPECT_EQ(Frac(-2.75), -0.75);
  EXPECT_TRUE(std::isnan(Frac(kInf)));
  EXPECT_TRUE(std::isnan(Frac(kNaN)));
  EXPECT_TRUE(std::isinf(Int(kInf)));
  EXPECT_EQ(Floor(2.5L), 2);
  EXPECT_EQ(Floor(-2.5L), -3);
  EXPECT_EQ(Floor(-2.0L), -2);
  EXPECT_EQ(Ceil(2.1L), 3);
  EXPECT_EQ(Ceil(-2.9L), -2);
  EXPECT_EQ(Floor(2147483647.5L), 2147483647);
  EXPECT_EQ(Floor(-2147483648.0L), std::numeric_limits<Integer>::min());
  EXPECT_EQ(Ceil(2147483647.5L), std::numeric_limits<Integer>::min());  // out of range
  EXPECT_EQ(Floor(static_cast<long double>(kNaN)), std::numeric_limits<Integer>::min());
}

TEST(Rounding, SimpleRoundToHalvesAwayFromZero) {
  struct Case {
    double x;
    Integer digit;
    double expected;
  } cases[] = {
      {1.2345, -2, 1.23},  {1.235, -2, 1.24},  // 1.235 * 100 = 123.50000000000001
      {2.5, 0, 3.0},       {-2.5, 0, -3.0},     {0.49999999999999994, 0, 0.0},
      {1250.0, 2, 1300.0}, {1249.0, 2, 1200.0}, {-1250.0, 2, -1300.0},
      {0.125, -2, 0.13},   {-0.125, -2, -0.13}, {123.456, -1, 123.5},
      {1e300, -5, 1e300},  {12345.0, 400, 0.0}, {4503599627370497.0, 0, 4503599627370497.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " digit " << c.digit);
    EXPECT_EQ(SimpleRoundTo(c.x, c.digit), c.expected);
  }
  EXPECT_EQ(SimpleRoundTo(1.2345), 1.23);  // default digit -2
  EXPECT_TRUE(std::isnan(SimpleRoundTo(kNaN, -2)));
  EXPECT_EQ(SimpleRoundTo(-kInf, -2), -kInf);
}

TEST(Rounding, PowerAndArcTan2) {
  EXPECT_EQ(Power(2.0, 10.0), 1024.0);
  EXPECT_EQ(Power(kNaN, 0.0), 1.0);
  EXPECT_EQ(Power(0.0, 0.0), 1.0);
  EXPECT_EQ(Power(-8.0, 3.0), -512.0);
  EXPECT_TRUE(std::isnan(Power(-8.0, 1.0 / 3.0)));
  EXPECT_EQ(Power(0.0, -1.0), kInf);
  EXPECT_DOUBLE_EQ(Power(2.0, 0.5), 1.4142135623730951);
  EXPECT_DOUBLE_EQ(ArcTan2(1.0, 1.0), 0.78539816339744831);  // pi/4
  EXPECT_DOUBLE_EQ(ArcTan2(0.0, -1.0), 3.1415926535897931);
  EXPECT_DOUBLE_EQ(ArcTan2(-1.0, 0.0), -1.5707963267948966);
}

}  // namespace
}  // namespace kyt
