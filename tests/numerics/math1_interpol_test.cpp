/*
 * Exercises linear interpolation in tables with explicit x values and in tables with evenly spaced
 * positions, then interpolation over a rectangle and the assignment of a value to a histogram bin.
 * Each table form runs in ascending and descending order and must give the same results for both.
 * The remaining cases cover extrapolation, rounding at the last segment, and tables whose shape or
 * range is refused with EKYTMath1Error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_math1.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

const char* kRowsError = "InterpolXYTable: pivot array must contain at least 2 rows";
const char* kColumnsError = "InterpolXYTable: pivot array must contain 2 columns";

TEST(InterpolXYTable, AscendingAndDescending) {
  struct C {
    Double x;
    bool extrapolate;
    Double expected;
  };
  // The slope is 10 up to x = 10 and 30 beyond, so 15 gives 100 + 5 x 30 = 250 and 25 extrapolates
  // to 550. Without extrapolation an outside x yields 0, and so does the upper end x = 20 itself.
  const std::vector<C> cases = {{5, false, 50},  {15, false, 250}, {25, false, 0},  {25, true, 550},
                                {-5, true, -50}, {-5, false, 0},   {20, false, 0},  {20, true, 400},
                                {0, false, 0},   {0, true, 0},     {10, false, 100}};
  // The outer index is the column: all x values first, then all y values.
  const TDouble2DArray up = {{0, 10, 20}, {0, 100, 400}};
  const TDouble2DArray down = {{20, 10, 0}, {400, 100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x << " extrapolate=" << c.extrapolate);
    EXPECT_DOUBLE_EQ(InterpolXYTable(c.x, up, c.extrapolate), c.expected);
    EXPECT_DOUBLE_EQ(InterpolXYTable(c.x, down, c.extrapolate), c.expected);
  }
}

TEST(InterpolXYTable, Errors) {
  // Rows are tested before columns.
  KYT_EXPECT_RAISES(InterpolXYTable(1, {{1}, {2}}, true), EKYTMath1Error, kRowsError);
  KYT_EXPECT_RAISES(InterpolXYTable(1, {{1}, {2}, {3}}, true), EKYTMath1Error, kRowsError);
  KYT_EXPECT_RAISES(InterpolXYTable(1, {{1, 2}, {2, 3}, {3, 4}}, true), EKYTMath1Error,
                    kColumnsError);
  KYT_EXPECT_RAISES(InterpolXYTable(1, {{1, 2}}, true), EKYTMath1Error, kColumnsError);
  // A table without any column has no rows.
  KYT_EXPECT_RAISES(InterpolXYTable(1, {}, true), EKYTMath1Error, kRowsError);
  // A y column shorter than the x column would be read past its end.
  KYT_EXPECT_RAISES(InterpolXYTable(15, {{0, 10, 20}, {0, 100}}, true), EKYTMath1Error, kRowsError);
  KYT_EXPECT_RAISES(InterpolXYTable(15, {{0, 10, 20}, {}}, false), EKYTMath1Error, kRowsError);
  // A longer y column is fine: the extra values are not used.
  EXPECT_DOUBLE_EQ(InterpolXYTable(15, {{0, 10, 20}, {0, 100, 400, 9}}, false), 250);
}

// The values are spread evenly from first to last, here 5 apart, and outside x always extrapolates
// from the end segment: 7.5 gives 10 + 2.5 x 6 = 25 and 12.5 gives 40 + 2.5 x 6 = 55.
TEST(InterpolTable, DoubleAndIntegerValues) {
  struct C {
    Double x, first, last;
    Double expected;
  };
  const std::vector<C> cases = {
      {2.5, 0, 10, 5},   {5, 0, 10, 10},   {7.5, 0, 10, 25}, {10, 0, 10, 40},
      {12.5, 0, 10, 55}, {-5, 0, 10, -10}, {0, 0, 10, 0},
  };
  const TDoubleArray v = {0, 10, 40};
  const TIntArray vi = {0, 10, 40};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(InterpolTable(c.x, c.first, c.last, v), c.expected);
    EXPECT_DOUBLE_EQ(InterpolTable(c.x, c.first, c.last, vi), c.expected);
  }
  // Descending positions: V[0] belongs to First = 10.
  const TDoubleArray d = {40, 10, 0};
  const TIntArray di = {40, 10, 0};
  const std::vector<C> desc = {{2.5, 10, 0, 5},  {10, 10, 0, 40},   {0, 10, 0, 0},
                               {7.5, 10, 0, 25}, {12.5, 10, 0, 55}, {-5, 10, 0, -10}};
  for (const auto& c : desc) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(InterpolTable(c.x, c.first, c.last, d), c.expected);
    EXPECT_DOUBLE_EQ(InterpolTable(c.x, c.first, c.last, di), c.expected);
  }
  // NaN must come out as NaN; converting it to a segment index would be undefined behaviour.
  EXPECT_TRUE(std::isnan(InterpolTable(std::numeric_limits<Double>::quiet_NaN(), 0, 10, v)));
}

TEST(InterpolTable, InsideXWithinRoundingOfTheFarEnd) {
  // Just inside the far end the position rounds to n - 1 itself (cases found with a python3
  // search): the segment index is clamped to the last segment and the result is the end value.
  const TDoubleArray v = {1, 2, 3, 5, 8};
  const TIntArray vi = {1, 2, 3, 5, 8};
  // Five values make segments 0 to 3. The position rounds to 4, and taking 4 as the segment would
  // read a sixth value past the end.
  EXPECT_EQ(InterpolTable(1.9999999999999998, -10, 2, v), 8);
  EXPECT_EQ(InterpolTable(1.9999999999999998, -10, 2, vi), 8);
  const TDoubleArray w = {7, 6, 5, 4, 3, 2};
  const TIntArray wi = {7, 6, 5, 4, 3, 2};
  EXPECT_EQ(InterpolTable(4.999999999999999, 5, -4, w), 7);
  EXPECT_EQ(InterpolTable(4.999999999999999, 5, -4, wi), 7);
}

TEST(InterpolTable, Errors) {
  KYT_EXPECT_RAISES(InterpolTable(1, 0, 10, TDoubleArray{1}), EKYTMath1Error,
                    "InterpolTable: pivot array must contain at least 2 values");
  KYT_EXPECT_RAISES(InterpolTable(1, 0, 10, TIntArray{}), EKYTMath1Error,
                    "InterpolTable: pivot array must contain at least 2 values");
  // Equal ends leave no width to divide by.
  KYT_EXPECT_RAISES(InterpolTable(1, 3, 3, TDoubleArray{1, 2}), EKYTMath1Error,
                    "InterpolTable: specified range of pivot array is zero");
  KYT_EXPECT_RAISES(InterpolTable(1, 3, 3, TIntArray{1, 2}), EKYTMath1Error,
                    "InterpolTable: specified range of pivot array is zero");
}

TEST(InterpolTable, IntegerDifferencesIn32Bits) {
  // 2147483647 - (-2147483648) wraps to -1 in 32 bits before the conversion to Double.
  const TIntArray v = {-2147483647 - 1, 2147483647};
  // The result is -2147483648.5; a difference formed in Double would give -0.5.
  EXPECT_EQ(InterpolTable(0.5, 0, 1, v), -2147483648.0 + (-1) * 0.5);
}

TEST(InterpolZofXYRect, Values) {
  // The values belong to the corners (0,0), (0,1), (1,0) and (1,1) in that order, so the centre is
  // their mean, 15, and x = 2, y = 0 continues the edge from 0 through 20 to 40.
  EXPECT_EQ(InterpolZofXYRect(0, 10, 20, 30, 0.5, 0.5), 15);
  EXPECT_EQ(InterpolZofXYRect(0, 10, 20, 30, 0, 0), 0);
  EXPECT_EQ(InterpolZofXYRect(0, 10, 20, 30, 1, 1), 30);
  EXPECT_EQ(InterpolZofXYRect(0, 10, 20, 30, 2, 0), 40);  // extrapolated
}

TEST(HistoBinRef, Values) {
  Double offset = 0;
  // The bin is the floor of (7.3 - 0) / 2, which is 3, and the offset is the distance from that
  // bin's lower edge: 7.3 - 6 = 1.3.
  EXPECT_EQ(HistoBinRef(7.3, 0, 2, offset), 3);
  EXPECT_NEAR(offset, 1.3, 1e-15);
  // Rounding goes down, not towards zero: -0.5 falls in the bin from -2 to 0, which keeps the
  // offset positive at 1.5.
  EXPECT_EQ(HistoBinRef(-0.5, 0, 2, offset), -1);
  EXPECT_EQ(offset, 1.5);
  EXPECT_EQ(HistoBinRef(4, 1, 1.5, offset), 2);
  EXPECT_EQ(offset, 0);
}

}  // namespace
}  // namespace kyt
