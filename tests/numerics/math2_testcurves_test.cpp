#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_math2.h"

namespace kyt {
namespace {

const Double kE1 = std::exp(-1.0);
const Double kNaN = std::numeric_limits<Double>::quiet_NaN();

TEST(CreateGaussianPeaks, OnePeakAtItsSamples) {
  // height exp(-((i - 5)/2)^2): 3 at i = 5, 3/e at i = 3 and 7, 3/e^4 at i = 1 and 9.
  TDoubleArray curve(9, -1.0);
  ASSERT_EQ(CreateGaussianPeaks({{5, 2, 3}}, curve), 0);
  const Double expected[9] = {3 * std::exp(-4.0),
                              3 * std::exp(-2.25),
                              3 * kE1,
                              3 * std::exp(-0.25),
                              3.0,
                              3 * std::exp(-0.25),
                              3 * kE1,
                              3 * std::exp(-2.25),
                              3 * std::exp(-4.0)};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(curve[i], expected[i], 1e-15);
  }
}

TEST(CreateGaussianPeaks, PeaksAddUp) {
  // Peaks (2, 1, 1) and (4, 0.5, -2): at sample 3, exp(-1) - 2 exp(-4).
  TDoubleArray curve(5, 0.0);
  ASSERT_EQ(CreateGaussianPeaks({{2, 1, 1}, {4, 0.5, -2}}, curve), 0);
  EXPECT_NEAR(curve[2], kE1 - 2 * std::exp(-4.0), 1e-15);
  EXPECT_NEAR(curve[3], std::exp(-4.0) - 2, 1e-15);
  EXPECT_NEAR(curve[1], 1 - 2 * std::exp(-16.0), 1e-15);
}

TEST(CreateGaussianPeaks, StatusAndUntouchedCurve) {
  struct Case {
    TPeakParamsList peaks;
    std::size_t length;
    Integer status;
  };
  const std::vector<Case> cases = {
      {{}, 5, -1},
      {{{1, 1, 1}}, 2, -2},
      {{}, 2, -2},  // both wrong: the length test wins
      {{{1, 1, 1}}, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TDoubleArray curve(c.length, 7.0);
    EXPECT_EQ(CreateGaussianPeaks(c.peaks, curve), c.status);
    EXPECT_EQ(curve, TDoubleArray(c.length, 7.0));
  }
}

TEST(Gauss2D, BumpAtTheCorner) {
  // 2 exp(-((i-1)^2 + (j-1)^2)): 2, 2/e, 2/e^2 ... with the first index i.
  TDouble2DArray data(3, TDoubleArray(4, -1.0));
  ASSERT_EQ(Gauss2D(1, 1, 1, 2, data), 0);
  EXPECT_EQ(data[0][0], 2);
  EXPECT_NEAR(data[1][0], 2 * kE1, 1e-15);
  EXPECT_NEAR(data[0][1], 2 * kE1, 1e-15);
  EXPECT_NEAR(data[1][1], 2 * std::exp(-2.0), 1e-15);
  EXPECT_NEAR(data[2][3], 2 * std::exp(-13.0), 1e-20);
}

TEST(Gauss2D, SigmaScalesTheDistance) {
  // Centre (2, 3), Sigma 2, Height 1: cell (i, j) = (4, 1) lies at squared distance 8, so
  // exp(-8/4) = exp(-2).
  TDouble2DArray data(4, TDoubleArray(3, 0.0));
  ASSERT_EQ(Gauss2D(2, 3, 2, 1, data), 0);
  EXPECT_NEAR(data[3][0], std::exp(-2.0), 1e-16);
  EXPECT_EQ(data[1][2], 1);
}

TEST(Gauss2D, StatusAndUntouchedData) {
  struct Case {
    const char* name;
    TDouble2DArray data;
    Double sigma;
    Integer status;
  };
  const std::vector<Case> cases = {
      {"sigma 0", TDouble2DArray(2, TDoubleArray(2, 5.0)), 0, -1},
      {"sigma negative", TDouble2DArray(2, TDoubleArray(2, 5.0)), -1, -1},
      {"sigma NaN", TDouble2DArray(2, TDoubleArray(2, 5.0)), kNaN, -1},
      {"one column", TDouble2DArray(1, TDoubleArray(3, 5.0)), 1, -2},
      {"one row", TDouble2DArray(3, TDoubleArray(1, 5.0)), 1, -2},
      {"empty", TDouble2DArray(), 1, -2},
      {"both wrong", TDouble2DArray(1, TDoubleArray(1, 5.0)), 0, -2},
      // Every column must have the first one's length: a shorter one would be written past
      // its end, a longer one only in part.
      {"shorter column", {{5, 5, 5}, {5, 5}, {5, 5, 5}}, 1, -2},
      {"longer column", {{5, 5}, {5, 5, 5}}, 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDouble2DArray data = c.data;
    EXPECT_EQ(Gauss2D(1, 1, c.sigma, 1, data), c.status);
    EXPECT_EQ(data, c.data);
  }
}

TEST(Gauss2D, FarCentresWithoutOverflow) {
  // Offsets of about 2^31 overflow 32-bit squares and their sum passes 2^63. Expected
  // values: python3, s = (i + 2**31)**2 + (j - 2**31 + 1)**2, math.exp(-s / 1e18).
  TDouble2DArray data(2, TDoubleArray(2, 1.0));
  ASSERT_EQ(Gauss2D(std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(), 1e9,
                    1, data),
            0);
  EXPECT_NEAR(data[0][0], 9.870528838552027e-05, 1e-19);
  EXPECT_NEAR(data[1][0], 9.870528796158422e-05, 1e-19);
  EXPECT_NEAR(data[0][1], 9.870528880945633e-05, 1e-19);
  EXPECT_NEAR(data[1][1], 9.870528838552027e-05, 1e-19);
}

TEST(CreateSigmoidArray, ValuesAroundTheCentre) {
  // 1 + 2/(exp(-(i - 3)) + 1): 2 at the centre; 1/(1 + e^-1) = 0.7310585786300049 and
  // 1/(1 + e) = 0.2689414213699951 (python3: 1/(1+math.exp(-1)), 1/(1+math.e)).
  TDoubleArray curve(5, 0.0);
  ASSERT_EQ(CreateSigmoidArray(curve, 1, 1, 2, 3), 0);
  const Double expected[5] = {1 + 2 / (std::exp(2.0) + 1), 1 + 2 * 0.2689414213699951, 2,
                              1 + 2 * 0.7310585786300049, 1 + 2 / (std::exp(-2.0) + 1)};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(curve[i], expected[i], 4e-16);
  }
}

TEST(CreateSigmoidArray, StepsToBasePlusHeight) {
  TDoubleArray curve(6, 0.0);
  ASSERT_EQ(CreateSigmoidArray(curve, 50, -1, 4, 3), 0);
  EXPECT_EQ(curve[0], -1);  // exp(100) + 1 swamps the height
  EXPECT_EQ(curve[2], 1);
  EXPECT_EQ(curve[5], 3);
  // A negative steepness mirrors the step.
  ASSERT_EQ(CreateSigmoidArray(curve, -50, -1, 4, 3), 0);
  EXPECT_EQ(curve[0], 3);
  EXPECT_EQ(curve[5], -1);
}

TEST(CreateSigmoidArray, ShortCurveIsRefusedUnchanged) {
  for (std::size_t n : {0u, 1u, 2u}) {
    SCOPED_TRACE(n);
    TDoubleArray curve(n, 9.0);
    EXPECT_EQ(CreateSigmoidArray(curve, 1, 0, 1, 1), -1);
    EXPECT_EQ(curve, TDoubleArray(n, 9.0));
  }
}

}  // namespace
}  // namespace kyt
