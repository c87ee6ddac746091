// Dixon's and Grubbs' outlier tests and the Durbin-Watson statistic with its 5 % bounds.
//
// Reference values:
//  - Dixon critical values: the published rows for n = 3, 8, 11, 14, 100 (Verma and
//    Quiroz-Ruiz 2006), and exact values for other rows from the distribution of Dixon's
//    ratio for normal samples, integrated numerically with scipy (2-D quadrature over the
//    order statistics x_(1+k) and x_(n), the points between them by their binomial law);
//    checked by a numpy Monte Carlo run of 2E7 samples for n = 8.
//  - Grubbs: scipy.stats.t.isf(alpha/(m*n), n-2) put into (n-1)/sqrt(n) sqrt(t^2/(n-2+t^2)),
//    statistics with numpy (np.max(np.abs(x - x.mean())) / x.std(ddof=1)).
//  - Durbin-Watson: statsmodels.stats.stattools.durbin_watson; the 5 % bounds published by
//    Savin and White (1977) to five decimals, and exact bounds by Imhof's integral for the
//    eigenvalues 2(1 - cos(pi j / n)) of the Durbin-Watson form (scipy.optimize.brentq on
//    P(sum (nu_j - d) z_j^2 < 0) = 0.05).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "tests/numerics/statis_test_support.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeVector;

// ---------------------------------------------------------------------------------------------
// Dixon

TEST(DeanDixon, CriticalValuesPublishedRows) {
  struct Row {
    Integer n;
    std::array<Double, 9> values;
  };
  const Row rows[] = {
      {3, {0.999, 0.998, 0.994, 0.988, 0.976, 0.941, 0.886, 0.782, 0.501}},
      {8, {0.799, 0.769, 0.724, 0.682, 0.633, 0.554, 0.48, 0.386, 0.211}},
      {11, {0.77, 0.746, 0.708, 0.674, 0.636, 0.575, 0.518, 0.445, 0.304}},
      {14, {0.732, 0.708, 0.672, 0.64, 0.603, 0.546, 0.491, 0.422, 0.287}},
      {100, {0.387, 0.368, 0.341, 0.317, 0.292, 0.253, 0.219, 0.179, 0.111}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    for (int level = Dot001; level <= Dot500; ++level)
      EXPECT_EQ(DeanDixonCriticalValues(row.n, static_cast<TSignifLevelEx>(level)),
                row.values[static_cast<std::size_t>(level)]);
  }
}

TEST(DeanDixon, CriticalValuesExactDistribution) {
  // Exact upper quantiles of the ratio (see the file comment), rounded to three decimals.
  struct Case {
    Integer n;
    TSignifLevelEx level;
    Double expected;
  };
  const Case cases[] = {
      {4, Dot050, 0.76553},  {5, Dot010, 0.78099},  {7, Dot001, 0.76327},
      {9, Dot050, 0.51117},  {10, Dot200, 0.32575}, {12, Dot005, 0.67639},
      {13, Dot100, 0.46676}, {20, Dot050, 0.45011}, {50, Dot010, 0.38389},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_NEAR(DeanDixonCriticalValues(c.n, c.level), c.expected, 0.0006);
  }
}

TEST(DeanDixon, CriticalValuesFallOutsideTheTable) {
  EXPECT_EQ(DeanDixonCriticalValues(2, Dot050), -1.0);
  EXPECT_EQ(DeanDixonCriticalValues(101, Dot050), -1.0);
  EXPECT_EQ(DeanDixonCriticalValues(10, static_cast<TSignifLevelEx>(9)), -1.0);
}

TEST(DeanDixon, CriticalValuesFallWithSampleSizeAndLevel) {
  for (Integer n = 3; n <= 100; ++n) {
    SCOPED_TRACE(n);
    for (int level = Dot001; level < Dot500; ++level)
      EXPECT_GT(DeanDixonCriticalValues(n, static_cast<TSignifLevelEx>(level)),
                DeanDixonCriticalValues(n, static_cast<TSignifLevelEx>(level + 1)));
    // Within one ratio the values fall with n (the ratio changes at 8, 11 and 14).
    if (n != 7 && n != 10 && n != 13 && n < 100) {
      EXPECT_GE(DeanDixonCriticalValues(n, Dot050), DeanDixonCriticalValues(n + 1, Dot050));
    }
  }
}

TEST(DeanDixon, FindsTheHighOutlier) {
  // r10 high = (10 - 3) / (10 - 1) = 0.778 > 0.766 (n = 4, 5 %).
  const TDoubleArray data = {1, 10, 2, 3};
  Double q = -1;
  EXPECT_EQ(DeanDixonTest(data, Dot050, q), 1);
  EXPECT_DOUBLE_EQ(q, 7.0 / 9.0);
  EXPECT_EQ(DeanDixonTest(TDoubleArray{1, 2, 3, 10}, Dot050, q), 3);
  const auto v = MakeVector({1, 2, 3, 10});
  EXPECT_EQ(DeanDixonTest(v.get(), Dot050, q), 4);
  EXPECT_DOUBLE_EQ(q, 7.0 / 9.0);
  // At 1 % the critical value 0.889 is not exceeded.
  EXPECT_EQ(DeanDixonTest(v.get(), Dot010, q), -1);
  // Values of both signs near the largest Double, whose span overflows: by hand
  // r10 high = (1.6 - (-1.2)) / (1.6 - (-1.5)) = 2.8 / 3.1 (it was 0).
  EXPECT_EQ(DeanDixonTest(TDoubleArray{-1.5e308, -1.4e308, -1.2e308, 1.6e308}, Dot050, q), 3);
  EXPECT_NEAR(q, 2.8 / 3.1, 1e-15);
}

TEST(DeanDixon, RatiosForEachSampleSize) {
  // Each case: sorted data with one far value; the ratio by hand.
  struct Case {
    TDoubleArray data;
    Double q;
    Integer index;
  };
  std::vector<Case> cases;
  // r11 (n = 8), low side: (1 - (-20)) / (6 - (-20)) = 21/26 = 0.808 > 0.554.
  cases.push_back({{1, 2, 3, 4, 5, 6, -20, 7}, 21.0 / 26.0, 6});
  // r21 (n = 11), high side: (40 - 9) / (40 - 2) = 31/38 = 0.816 > 0.575.
  cases.push_back({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40}, 31.0 / 38.0, 10});
  // r22 (n = 14), high side: (50 - 12) / (50 - 3) = 38/47 = 0.809 > 0.546.
  TDoubleArray n14;
  for (int i = 1; i <= 13; ++i) n14.push_back(i);
  n14.push_back(50);
  cases.push_back({n14, 38.0 / 47.0, 13});
  // r22 (n = 14), no outlier: both ratios (3 - 1)/(12 - 1) = 2/11 (tie: low side), 0.182.
  n14.back() = 14;
  cases.push_back({n14, 2.0 / 11.0, -1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    Double q = -1;
    EXPECT_EQ(DeanDixonTest(c.data, Dot050, q), c.index);
    EXPECT_DOUBLE_EQ(q, c.q);
  }
}

TEST(DeanDixon, EqualValuesAndTies) {
  Double q = -1;
  EXPECT_EQ(DeanDixonTest(TDoubleArray{5, 5, 5}, Dot050, q), -1);
  EXPECT_EQ(q, 0.0);
  // Both ratios 10/21 = 0.476 > 0.324 (n = 4, 50 %): the low value 0 is the suspect.
  EXPECT_EQ(DeanDixonTest(TDoubleArray{10, 21, 0, 11}, Dot500, q), 2);
  EXPECT_DOUBLE_EQ(q, 10.0 / 21.0);
  // The first of equal suspect values is reported.
  EXPECT_EQ(DeanDixonTest(TDoubleArray{1, 2, 3, 4, 5, 6, 7, 30, 30, 8}, Dot050, q), -1);
}

TEST(DeanDixon, SampleSizeOutsideTheTableRaises) {
  Double q = -1;
  KYT_EXPECT_RAISES(DeanDixonTest(TDoubleArray{1, 2}, Dot050, q), EKYTStatisError,
                    "DeanDixonTest: number of data points is too low");
  EXPECT_EQ(q, 0.0);
  KYT_EXPECT_RAISES(DeanDixonTest(TDoubleArray(101, 1.0), Dot050, q), EKYTStatisError,
                    "DeanDixonTest: number of data points is too high");
  KYT_EXPECT_RAISES(DeanDixonTest(static_cast<const TVector*>(nullptr), Dot050, q), EKYTStatisError,
                    "DeanDixonTest: number of data points is too low");
}

// ---------------------------------------------------------------------------------------------
// Grubbs

TEST(Grubbs, CriticalValues) {
  struct Case {
    Integer n;
    Double alpha;
    Boolean twoSided;
    Double expected;
  };
  const Case cases[] = {
      {3, 0.05, true, 1.1543048513440386},  {10, 0.05, true, 2.2899540844796067},
      {20, 0.05, true, 2.7082456454361066}, {10, 0.05, false, 2.176068394194221},
      {100, 0.01, true, 3.754004372104012}, {25, 1e-6, true, 4.1213249232760765},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_NEAR(GrubbsCriticalValues(c.n, c.alpha, c.twoSided), c.expected, 1e-9);
  }
  EXPECT_EQ(GrubbsCriticalValues(2, 0.05, true), -1.0);
  EXPECT_EQ(GrubbsCriticalValues(10, 0.0, true), -1.0);
  EXPECT_EQ(GrubbsCriticalValues(10, 1.0, false), -1.0);
  EXPECT_EQ(GrubbsCriticalValues(10, std::nan(""), false), -1.0);
}

TEST(Grubbs, FindsTheOutlier) {
  // G = 2.258784974393762 > 2.02 (n = 7, 5 % two-sided).
  const TDoubleArray data = {2.1, 2.3, 2.2, 2.4, 2.2, 5.0, 2.25};
  Double g = -1;
  Integer ix = -5;
  EXPECT_EQ(GrubbsTest(data, 0.05, g, ix), 0);
  EXPECT_NEAR(g, 2.258784974393762, 1e-12);
  EXPECT_EQ(ix, 5);
  const auto v = MakeVector(data);
  EXPECT_EQ(GrubbsTest(v.get(), 0.05, g, ix), 0);
  EXPECT_NEAR(g, 2.258784974393762, 1e-12);
  EXPECT_EQ(ix, 6);
  // G = 1.868388279775522 (largest deviation at index 5) is below the critical value.
  const TDoubleArray calm = {2.1, 2.3, 2.2, 2.4, 2.2, 2.6, 2.25};
  EXPECT_EQ(GrubbsTest(calm, 0.05, g, ix), 0);
  EXPECT_NEAR(g, 1.868388279775522, 1e-12);
  EXPECT_EQ(ix, -1);
}

TEST(Grubbs, DataFarFromZeroKeepTheirDigits) {
  // numpy on the sample without its offset: max |a - mean| / std(a, ddof=1) =
  // 2.1084960515751994 at index 10. At 1E12 the rounded mean used to move G by 1E-5 relative.
  for (const Double Offset : {0.0, 1e12, -1e12}) {
    SCOPED_TRACE(Offset);
    const TDoubleArray a = test::PlusOffset(test::kOffsetA, Offset);
    Double G = 0;
    Integer Ix = -1;
    ASSERT_EQ(GrubbsTest(a, 0.999, G, Ix), 0);
    EXPECT_NEAR(G, 2.1084960515751994, 1e-10 * 2.1084960515751994);
    EXPECT_EQ(Ix, 10);  // G exceeds the critical value at this Alpha
    const auto v = MakeVector(a);
    ASSERT_EQ(GrubbsTest(v.get(), 0.999, G, Ix), 0);
    EXPECT_NEAR(G, 2.1084960515751994, 1e-10 * 2.1084960515751994);
    EXPECT_EQ(Ix, 11);
  }
}

TEST(Grubbs, StatusCodes) {
  Double g = -1;
  Integer ix = -5;
  EXPECT_EQ(GrubbsTest(TDoubleArray{1, 2, 3}, 0.05, g, ix), -2);
  EXPECT_EQ(g, 0.0);
  EXPECT_EQ(ix, -1);
  EXPECT_EQ(GrubbsTest(TDoubleArray{1, 2, 3, 4}, 1.0, g, ix), -1);
  EXPECT_EQ(GrubbsTest(TDoubleArray{1, 2, 3}, 1.0, g, ix), -2);  // the size check wins
  const auto three = MakeVector({1, 2, 3});
  const auto four = MakeVector({1, 2, 3, 4});
  EXPECT_EQ(GrubbsTest(three.get(), 1.0, g, ix), -2);
  EXPECT_EQ(GrubbsTest(four.get(), 1.0, g, ix), -1);
  EXPECT_EQ(GrubbsTest(static_cast<const TVector*>(nullptr), 0.05, g, ix), -2);
  // Equal values: tested, no outlier.
  g = -1;
  ix = -5;
  EXPECT_EQ(GrubbsTest(TDoubleArray{3, 3, 3, 3, 3}, 0.05, g, ix), 0);
  EXPECT_EQ(g, 0.0);
  EXPECT_EQ(ix, -1);
}

// A NaN or an infinity anywhere is refused: -3, no statistic, no outlier.
TEST(Grubbs, NaNOrInfinityIsRefused) {
  const Double bad[] = {std::numeric_limits<Double>::quiet_NaN(),
                        std::numeric_limits<Double>::infinity(),
                        -std::numeric_limits<Double>::infinity()};
  for (const Double b : bad) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{6}}) {
      SCOPED_TRACE(testing::Message() << b << " at " << at);
      TDoubleArray data = {2.1, 2.4, 1.9, 2.2, 2.0, 2.3, 2.5};
      data[at] = b;
      Double g = -1;
      Integer ix = -5;
      EXPECT_EQ(GrubbsTest(data, 0.05, g, ix), -3);
      EXPECT_EQ(g, 0.0);
      EXPECT_EQ(ix, -1);
      g = -1;
      ix = -5;
      EXPECT_EQ(GrubbsTest(MakeVector(data).get(), 0.05, g, ix), -3);
      EXPECT_EQ(g, 0.0);
      EXPECT_EQ(ix, -1);
    }
  }
}

TEST(DeanDixon, NaNOrInfinityIsNamed) {
  TDoubleArray data = {2.1, 2.4, 1.9, 2.2, 2.0, 2.3, 2.5};
  Double q = -1;
  const std::pair<Double, const char*> bad[] = {{std::numeric_limits<Double>::quiet_NaN(), "NaN"},
                                                {std::numeric_limits<Double>::infinity(), "+Inf"},
                                                {-std::numeric_limits<Double>::infinity(), "-Inf"}};
  for (const auto& [v, shown] : bad) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{6}}) {
      TDoubleArray d = data;
      d[at] = v;
      const std::string text =
          "DeanDixonTest: data point " + std::to_string(at + 1) + " is " + shown;
      KYT_EXPECT_RAISES(DeanDixonTest(d, Dot050, q), EKYTStatisError, text);
      KYT_EXPECT_RAISES(DeanDixonTest(MakeVector(d).get(), Dot050, q), EKYTStatisError, text);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Durbin-Watson

TEST(DurbinWatson, Statistic) {
  // statsmodels durbin_watson([0.5, -0.3, 0.8, -1.2, 0.1, 0.4, -0.6, 0.9])
  EXPECT_NEAR(DurbinWatson({0.5, -0.3, 0.8, -1.2, 0.1, 0.4, -0.6, 0.9}), 2.893617021276596, 1e-14);
  EXPECT_EQ(DurbinWatson({1.0, -1.0}), 2.0);
  EXPECT_EQ(DurbinWatson({}), 2.0);
  EXPECT_EQ(DurbinWatson({0.0, 0.0, 0.0, 0.0}), 0.0);
  // Constant residuals: no change from one to the next.
  EXPECT_EQ(DurbinWatson({2.0, 2.0, 2.0}), 0.0 / 12.0);
}

struct TBoundsCase {
  Integer n, k;
  Double dL, dU;
};

// Checks DurbinWatsonCrit5pct against each case to within tol.
void ExpectBounds(const std::vector<TBoundsCase>& cases, Double tol) {
  for (const TBoundsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.k);
    Double dL = 0;
    Double dU = 0;
    ASSERT_TRUE(DurbinWatsonCrit5pct(c.n, c.k, dL, dU));
    EXPECT_NEAR(dL, c.dL, tol);
    EXPECT_NEAR(dU, c.dU, tol);
  }
}

TEST(DurbinWatson, BoundsFromThePublishedTable) {
  // Savin and White, exactly as published.
  ExpectBounds({{15, 1, 1.07697, 1.36054},
                {15, 2, 0.94554, 1.54318},
                {15, 3, 0.81396, 1.75014},
                {100, 1, 1.65404, 1.69439},
                {100, 20, 1.22928, 2.16352}},
               0.0);
  // Exact bounds by Imhof's integral (file comment), to the table's five decimals.
  ExpectBounds(
      {{6, 1, 0.610182, 1.400145}, {100, 2, 1.633690, 1.715168}, {40, 7, 1.119830, 1.924255}},
      6e-6);
}

TEST(DurbinWatson, BoundsBeyondTheTable) {
  // Exact bounds by Imhof's integral (scipy brentq, as for the table); the fitted corrections
  // reproduce them.
  ExpectBounds({{120, 1, 1.685309, 1.718884},
                {120, 5, 1.616419, 1.789646},
                {175, 10, 1.633591, 1.874523},
                {300, 1, 1.803978, 1.817350},
                {300, 20, 1.670299, 1.953791},
                {450, 8, 1.809159, 1.881497},
                {1000, 1, 1.894065, 1.898069},
                {1000, 12, 1.871809, 1.920374},
                {1999, 20, 1.906260, 1.946675}},
               2e-4);
}

TEST(DurbinWatson, BoundsOutsideTheirRange) {
  struct Case {
    Integer n, k;
  };
  const Case cases[] = {{15, 11}, {2001, 1}, {100, 0}, {100, 21}, {5, 1}, {-10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.k);
    Double dL = -7;
    Double dU = -8;
    EXPECT_FALSE(DurbinWatsonCrit5pct(c.n, c.k, dL, dU));
    EXPECT_EQ(dL, -7.0);
    EXPECT_EQ(dU, -8.0);
  }
  Double dL = 0;
  Double dU = 0;
  EXPECT_TRUE(DurbinWatsonCrit5pct(2000, 20, dL, dU));
  EXPECT_TRUE(DurbinWatsonCrit5pct(25, 20, dL, dU));
}

}  // namespace
}  // namespace kyt
