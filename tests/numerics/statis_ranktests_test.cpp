// Rank and runs tests. Reference values from scipy 1.10 / statsmodels (command beside each)
// or worked by hand in the comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "tests/numerics/statis_test_support.h"

namespace kyt {
namespace {

TEST(WilcoxonSRQuantile, FitsTheTableAndApproximatesBeyond) {
  struct Case {
    Integer n;
    Double alpha;
    Boolean twoSided;
    Integer expected;
  };
  const std::vector<Case> cases = {
      // Exact-distribution table values are reproduced by the parabola through the row:
      // numpy.polyval(numpy.polyfit(log([.1,.05,.02,.01,.001]), [60,52,43,37,21], 2), log(.05))
      //   -> 52.195
      {20, 0.05, true, 52},
      {20, 0.025, false, 52},  // one-sided level doubled
      // same fit at log(0.03) -> 46.950
      {20, 0.03, true, 47},
      // numpy.polyfit(log([.1,.05,.02,.01]), [8,5,3,1], 2) at log(.05) -> 5.339
      {9, 0.05, true, 5},
      // 200*201/4 - scipy.stats.norm.ppf(0.975)*sqrt(200*201*401/24) -> 8443.696
      {200, 0.05, true, 8444},
      // 200*201/4 - scipy.stats.norm.ppf(0.99)*sqrt(200*201*401/24) -> 8143.423
      {200, 0.01, false, 8143},
      {7, 0.05, true, -1},
      {1000001, 0.05, true, -1},
      {20, 0.3, true, -1},
      {20, 0.0004, true, -1},
      // n (n+1)/4 alone exceeds the 32-bit range near n = 100000
      {1000000, 0.05, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " alpha=" << c.alpha);
    EXPECT_EQ(WilcoxonSRQuantile(c.n, c.alpha, c.twoSided), c.expected);
  }
}

TEST(WilcoxonSignedRankTest, MatchesScipy) {
  const TDoubleArray d1 = {1.83, 0.50, 1.62, 2.48, 1.68, 1.88, 1.55, 3.06, 1.30, 2.01};
  const TDoubleArray d2 = {0.878, 0.647, 0.598, 2.05, 1.06, 1.29, 1.06, 3.14, 1.29, 2.01};
  Double median = -1, wPlus = -1, low = -1, high = -1;
  ASSERT_EQ(WilcoxonSignedRankTest(d1, d2, 0.05, false, median, wPlus, low, high), 0);
  // scipy.stats.wilcoxon(d1, d2, alternative='greater').statistic -> 40.0 (9 non-zero pairs);
  // numpy.median of the non-zero differences -> 0.49
  EXPECT_DOUBLE_EQ(wPlus, 40.0);
  EXPECT_NEAR(median, 0.49, 1e-12);
  EXPECT_EQ(low, 5.0);    // WilcoxonSRQuantile(9, 0.05, true), see above
  EXPECT_EQ(high, 40.0);  // 9 * 10 / 2 - 5
}

TEST(WilcoxonSignedRankTest, EqualPairsAndErrors) {
  const TDoubleArray eight(8, 1.0);
  Double median = -1, wPlus = -1, low = -1, high = -1;
  EXPECT_EQ(WilcoxonSignedRankTest(eight, eight, 0.05, false, median, wPlus, low, high), 0);
  EXPECT_EQ(wPlus, 0.0);
  EXPECT_EQ(median, 0.0);
  EXPECT_EQ(low, -1.0);  // no critical value for m = 0
  EXPECT_EQ(
      WilcoxonSignedRankTest(TDoubleArray(7, 1.0), eight, 0.05, false, median, wPlus, low, high),
      -2);
  EXPECT_EQ(WilcoxonSignedRankTest(TDoubleArray(7, 1.0), TDoubleArray(7, 1.0), 0.05, false, median,
                                   wPlus, low, high),
            -1);
  EXPECT_EQ(WilcoxonSignedRankTest(TDoubleArray(7, 1.0), TDoubleArray(9, 1.0), 0.0, false, median,
                                   wPlus, low, high),
            -3);  // the last failing check wins
  EXPECT_EQ(wPlus, 0.0);
}

TEST(ExactRunsTest, MatchesEnumeration) {
  // Counted by enumerating all arrangements (itertools.combinations, see the test's history):
  // (5, 7) at most 4 runs: 60 of C(12, 5) = 792; (6, 4) at most 5: 85 of 210; 2 runs of
  // (5, 5): 2 of 252.
  EXPECT_NEAR(ExactRunsTest(5, 7, 4), 60.0 / 792.0, 1e-15);
  EXPECT_NEAR(ExactRunsTest(7, 5, 4), 60.0 / 792.0, 1e-15);
  EXPECT_NEAR(ExactRunsTest(6, 4, 5), 85.0 / 210.0, 1e-15);
  EXPECT_NEAR(ExactRunsTest(5, 5, 2), 2.0 / 252.0, 1e-15);
  EXPECT_EQ(ExactRunsTest(5, 5, 1), 0.0);
  // One kind only: the single arrangement has one run (no values: none).
  EXPECT_EQ(ExactRunsTest(7, 0, 1), 1.0);
  EXPECT_EQ(ExactRunsTest(0, 7, 3), 1.0);
  EXPECT_EQ(ExactRunsTest(7, 0, 0), 0.0);
  EXPECT_EQ(ExactRunsTest(0, 0, 0), 1.0);
  EXPECT_NEAR(ExactRunsTest(25, 25, 1000), 1.0, 1e-12);  // every arrangement
}

TEST(RunsTest, ExactAndNormalBranches) {
  // 111000111000: 6 and 6, 4 runs; P(R <= 4) = 62/924 by enumeration.
  const TBoolArray bits = {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0};
  Double p = -1;
  EXPECT_FALSE(RunsTest(bits, p));
  EXPECT_NEAR(p, 62.0 / 924.0, 1e-15);

  TBitFld field(nullptr);
  field.SetSize(static_cast<Integer>(bits.size()) - 1);  // bits 0 .. Size
  for (std::size_t i = 0; i < bits.size(); ++i) field.SetBit(static_cast<Integer>(i), bits[i] != 0);
  Double pField = -1;
  EXPECT_FALSE(RunsTest(field, pField));
  EXPECT_EQ(pField, p);

  // 80 values, 38 true: normal branch.
  // Runs(x).runs_test(correction=False) (statsmodels.sandbox.stats.runs) -> z 1.601808691571747,
  // two-sided p 0.10919792048022935; the routine reports the one-sided tail (nDistriIntegral
  // holds about 1E-8 relative).
  const char* text =
      "00011111100110001101010100100101011101101011000110101010010001101001011010000001";
  TBoolArray longBits;
  for (const char* c = text; *c != 0; ++c) longBits.push_back(*c == '1' ? 1 : 0);
  EXPECT_FALSE(RunsTest(longBits, p));
  EXPECT_NEAR(p, 0.10919792048022935 / 2.0, 1e-9);
  // 200 alternating values: 200 runs, z = (200 - 101) / 7.053 = 14.036025078347503, the upper
  // tail scipy.stats.norm.sf(z) -> 4.691490694078813e-45 (1 minus the lower tail gave 0).
  TBoolArray alternating(200);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2;
  EXPECT_TRUE(RunsTest(alternating, p));
  EXPECT_NEAR(p, 4.691490694078813e-45, 1e-7 * 4.691490694078813e-45);

  // Equal values form a single run in their only arrangement: P(R <= 1) = 1, no evidence
  // against randomness, in the approximation's range (30, zero variance) and in the exact one
  // (20); an empty sequence likewise. Both once reported p = 0, significant.
  for (const std::size_t n : {std::size_t{30}, std::size_t{20}, std::size_t{0}}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(RunsTest(TBoolArray(n, 1), p));
    EXPECT_EQ(p, 1.0);
    EXPECT_FALSE(RunsTest(TBoolArray(n, 0), p));
    EXPECT_EQ(p, 1.0);
  }
}

TEST(RunsTestSerial, VectorAndArrayAgree) {
  // Median 4.5 (numpy.median); above/not above: 0 0 1 1 0 0 1 1 -> 4 of each, 4 runs.
  // P(R <= 4) for (4, 4) = 26/70 by enumeration.
  const TDoubleArray data = {1, 2, 7, 8, 3, 4, 5, 6};
  Double p = 0;
  EXPECT_FALSE(RunsTestSerial(*test::MakeVector(data), p));
  EXPECT_NEAR(p, 26.0 / 70.0, 1e-15);
  EXPECT_FALSE(RunsTestSerial(data, p));
  EXPECT_NEAR(p, 26.0 / 70.0, 1e-15);
  EXPECT_FALSE(RunsTestSerial(TDoubleArray{}, p));
  EXPECT_EQ(p, -1.0);
}

TEST(RunsTestSerial, ArrayFormSplitsAtTheMedian) {
  // Both forms split at the median (numpy.median), so that half of the values lie above it.
  // p = P(R <= runs) by enumerating the arrangements of the counts (itertools.permutations):
  struct Case {
    TDoubleArray Data;
    Double P;
  };
  const Case cases[] = {
      {{1, 2}, 1.0},                         // median 1.5: 0 1, 2 runs of (1, 1): 2/2
      {{2, 1}, 1.0},                         // 1 0
      {{3, 1, 2}, 2.0 / 3},                  // median 2: 1 0 0, 2 runs of (1, 2): 2/3
      {{1, 2, 3}, 2.0 / 3},                  // 0 0 1
      {{1, 3, 2}, 1.0},                      // 0 1 0, 3 runs: 3/3
      {{1, 2, 3, 4, 5, 6, 7, 8}, 2.0 / 70},  // median 4.5: 0 0 0 0 1 1 1 1, 2 runs of (4, 4)
      {{5, 1, 4, 2, 3}, 9.0 / 10},           // median 3: 1 0 1 0 0, 4 runs of (2, 3): 9/10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Data));
    Double pa = -2, pv = -2;
    EXPECT_EQ(RunsTestSerial(c.Data, pa), c.P < 0.05);
    EXPECT_NEAR(pa, c.P, 1e-15);
    EXPECT_EQ(RunsTestSerial(*test::MakeVector(c.Data), pv), c.P < 0.05);
    EXPECT_NEAR(pv, c.P, 1e-15);
  }
}

TEST(BinomSignTest, MatchesScipyAndEdgeCases) {
  // scipy.stats.binom.pmf(3, 10, 0.3) -> 0.26682793199999977
  const TBoolArray signs = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0};
  // The binomial coefficient comes from LnBinomCoeff (log-gamma, about 1E-10 relative).
  EXPECT_NEAR(BinomSignTest(signs, 0.3), 0.26682793199999977, 1e-10);
  EXPECT_NEAR(BinomSignTest(TBoolArray(5, 0), 0.5), 0.03125, 1e-11);  // 0.5^5
  EXPECT_NEAR(BinomSignTest(TBoolArray(5, 0), 0.0), 1.0, 1e-9);
  EXPECT_EQ(BinomSignTest(TBoolArray{1, 0, 0}, 0.0), -3.0);
  EXPECT_EQ(BinomSignTest(TBoolArray{1, 0}, 0.5), -1.0);
  EXPECT_EQ(BinomSignTest(TBoolArray{1, 0}, 1.5), -2.0);
  EXPECT_EQ(BinomSignTest(TBoolArray{1, 0, 1}, std::nan("")), -2.0);
}

TEST(MedianTest, MatchesScipy) {
  const TDoubleArray a = {12, 15, 11, 19, 14, 13, 22, 17};
  const TDoubleArray b = {18, 21, 16, 25, 23, 20, 14, 24, 26};
  Double chi2 = -1, pChi2 = -1, chi2Yates = -1, pYates = -1, pFisher = 0;
  ASSERT_EQ(MedianTest(a, b, chi2, pChi2, chi2Yates, pYates, pFisher), 0);
  // scipy.stats.median_test(a, b, ties='below', correction=False)[:2]
  //   -> 2.951388888888889, 0.08580378797002607; correction=True -> 1.5158661265432096,
  //   0.21824614496781577; table [[2, 6], [6, 3]], scipy.stats.fisher_exact -> 0.15343480049362404
  EXPECT_NEAR(chi2, 2.951388888888889, 1e-12);
  EXPECT_NEAR(pChi2, 0.08580378797002607, 1e-12);
  EXPECT_NEAR(chi2Yates, 1.5158661265432096, 1e-12);
  EXPECT_NEAR(pYates, 0.21824614496781577, 1e-12);
  EXPECT_NEAR(pFisher, 0.15343480049362404, 1e-12);
}

// A NaN (a missing value, in either sample, anywhere) is left out: the results of the data
// without it (MatchesScipy above). Wilcoxon's test drops a pair holding one; Friedman's and
// the runs test refuse it.
TEST(RankTests, NaNIsLeftOutOrRefused) {
  constexpr Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const TDoubleArray a = {12, 15, 11, 19, 14, 13, 22, 17};
  const TDoubleArray b = {18, 21, 16, 25, 23, 20, 14, 24, 26};
  const TDoubleArray d1 = {1.83, 0.50, 1.62, 2.48, 1.68, 1.88, 1.55, 3.06, 1.30, 2.01};
  const TDoubleArray d2 = {0.878, 0.647, 0.598, 2.05, 1.06, 1.29, 1.06, 3.14, 1.29, 2.01};
  const auto With = [](TDoubleArray v, std::size_t at, Double x) {
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(std::min(at, v.size())), x);
    return v;
  };
  for (const std::size_t at : {std::size_t{0}, std::size_t{4}, std::size_t{99}}) {
    SCOPED_TRACE(at);
    for (const bool first : {true, false}) {
      Double chi2 = -1, pChi2 = -1, chi2Yates = -1, pYates = -1, pFisher = 0;
      ASSERT_EQ(MedianTest(first ? With(a, at, NaN) : a, first ? b : With(b, at, NaN), chi2, pChi2,
                           chi2Yates, pYates, pFisher),
                0);
      EXPECT_NEAR(chi2, 2.951388888888889, 1e-12);
      EXPECT_NEAR(pYates, 0.21824614496781577, 1e-12);
      EXPECT_NEAR(pFisher, 0.15343480049362404, 1e-12);
      // The pair (NaN, 1.0) or (1.0, NaN) is dropped.
      Double median = -1, wPlus = -1, low = -1, high = -1;
      ASSERT_EQ(
          WilcoxonSignedRankTest(With(d1, at, first ? NaN : 1.0), With(d2, at, first ? 1.0 : NaN),
                                 0.05, false, median, wPlus, low, high),
          0);
      EXPECT_DOUBLE_EQ(wPlus, 40.0);
      EXPECT_NEAR(median, 0.49, 1e-12);
      EXPECT_EQ(low, 5.0);
    }
    Double p = 0;
    EXPECT_FALSE(RunsTestSerial(With(a, at, NaN), p));
    EXPECT_EQ(p, -1.0);
    EXPECT_FALSE(RunsTestSerial(*test::MakeVector(With(a, at, NaN)), p));
    EXPECT_EQ(p, -1.0);
  }
  TMatrix m(nullptr);
  m.Resize(3, 4);
  m.Fill(1.0);
  m.SetVal(2, 3, NaN);
  Double chi2 = 42;
  EXPECT_EQ(FriedmanTest(m, chi2), -1.0);
  EXPECT_EQ(chi2, 42.0);
}

TEST(MedianTest, EmptySampleAndLargeSamples) {
  Double chi2 = -1, pChi2 = -1, chi2Yates = 7, pYates = 7, pFisher = 0;
  EXPECT_EQ(MedianTest({}, {1, 2}, chi2, pChi2, chi2Yates, pYates, pFisher), -1);
  EXPECT_EQ(chi2, 0.0);
  EXPECT_EQ(pFisher, -1.0);
  EXPECT_EQ(chi2Yates, 7.0);
  // More than 1000 values in all: Fisher's test is not formed.
  TDoubleArray a(600), b(600);
  for (std::size_t i = 0; i < 600; ++i) {
    a[i] = static_cast<Double>(i);
    b[i] = static_cast<Double>(i) + 0.5;
  }
  EXPECT_EQ(MedianTest(a, b, chi2, pChi2, chi2Yates, pYates, pFisher), 0);
  EXPECT_EQ(pFisher, -1.0);
  EXPECT_GT(pChi2, 0.0);
}

TEST(FriedmanTest, MatchesScipyWithTies) {
  const std::vector<std::vector<Double>> rows = {{7, 9, 8, 6}, {6, 5, 7, 4}, {9, 7, 6, 8},
                                                 {8, 8, 8, 6}, {7, 6, 9, 5}, {5, 4, 6, 3}};
  TMatrix m(nullptr);
  m.Resize(4, 6);
  for (Integer r = 0; r < 6; ++r)
    for (Integer c = 0; c < 4; ++c) m.SetVal(c + 1, r + 1, rows[r][c]);
  Double chi2 = -1;
  // scipy.stats.friedmanchisquare(*numpy.array(rows).T) -> 7.928571428571434,
  //   p 0.047511216833935145
  EXPECT_NEAR(FriedmanTest(m, chi2), 0.047511216833935145, 1e-12);
  EXPECT_NEAR(chi2, 7.928571428571434, 1e-12);

  // Thirty blocks ranking the three treatments alike: Chi2 = 60, p = exp(-30) (df 2), where
  // 1 minus the lower tail kept three digits; scipy -> 60.0, 9.357622968840163e-14.
  TMatrix same(nullptr);
  same.Resize(3, 30);
  for (Integer r = 1; r <= 30; ++r)
    for (Integer c = 1; c <= 3; ++c) same.SetVal(c, r, c);
  EXPECT_NEAR(FriedmanTest(same, chi2), 9.357622968840163e-14, 1e-12 * 9.357622968840163e-14);
  EXPECT_NEAR(chi2, 60, 1e-12);

  TMatrix narrow(nullptr);
  narrow.Resize(2, 5);
  chi2 = -5;
  EXPECT_EQ(FriedmanTest(narrow, chi2), -1.0);
  EXPECT_EQ(chi2, -5.0);
}

TEST(TheilSenEstimator, MatchesScipyWithMedianIntercept) {
  const TDoubleArray x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const TDoubleArray y = {2.1, 3.9, 6.2, 8.1, 9.7, 12.4, 13.8, 16.3, 18.0, 19.9, 30.0, 24.2};
  Double slope, intercept, slopeLo, slopeHi, interLo, interHi;
  ASSERT_EQ(TheilSenEstimator(x, y, slope, intercept, slopeLo, slopeHi, interLo, interHi), 0);
  // scipy.stats.theilslopes(y, x, 0.95) -> slope 2.024285714285715, low 1.9666666666666666,
  //   high 2.0999999999999996
  EXPECT_NEAR(slope, 2.024285714285715, 1e-12);
  EXPECT_NEAR(slopeLo, 1.9666666666666666, 1e-12);
  EXPECT_NEAR(slopeHi, 2.0999999999999996, 1e-12);
  // The intercepts are medians of the 12 residuals (mean of the two middle ones, not the
  // upper middle one): numpy.median(y - s * x) for s = slope, low, high
  //   -> -0.04428571428571981, 0.2666666666666675, -0.3999999999999979
  EXPECT_NEAR(intercept, -0.04428571428571981, 1e-12);
  EXPECT_NEAR(interLo, 0.2666666666666675, 1e-12);
  EXPECT_NEAR(interHi, -0.3999999999999979, 1e-12);
}

TEST(TheilSenEstimator, LeavesOutPairsWithoutFiniteValues) {
  // The line of the twelve finite pairs of x = 1 .. 13 without x = 6:
  //   scipy.stats.theilslopes(y, x, 0.95) -> slope 1.7999999999999998, low 1.6999999999999993,
  //   high 2.0333333333333328; numpy.median(y - s * x) for the three slopes -> 0.3,
  //   1.0500000000000047, -1.1499999999999968
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Inf = std::numeric_limits<Double>::infinity();
  const TDoubleArray x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const TDoubleArray y = {2.1, 3.9, 6.2, 8.1, 9.7, 0, 12.4, 13.8, 16.3, 18.0, 19.9, 30.0, 24.2};
  struct Case {
    const char* Name;
    Double X6, Y6;
  };
  for (const Case& c : {Case{"y NaN", 6, NaN}, Case{"y infinite", 6, -Inf}, Case{"x NaN", NaN, 5},
                        Case{"x infinite", Inf, 5}}) {
    SCOPED_TRACE(c.Name);
    TDoubleArray xs = x, ys = y;
    xs[5] = c.X6;
    ys[5] = c.Y6;
    Double slope, intercept, slopeLo, slopeHi, interLo, interHi;
    ASSERT_EQ(TheilSenEstimator(xs, ys, slope, intercept, slopeLo, slopeHi, interLo, interHi), 0);
    EXPECT_NEAR(slope, 1.7999999999999998, 1e-12);
    EXPECT_NEAR(slopeLo, 1.6999999999999993, 1e-12);
    EXPECT_NEAR(slopeHi, 2.0333333333333328, 1e-12);
    EXPECT_NEAR(intercept, 0.3, 1e-12);
    EXPECT_NEAR(interLo, 1.0500000000000047, 1e-12);
    EXPECT_NEAR(interHi, -1.1499999999999968, 1e-12);
  }
  // Fewer than three finite pairs: as for fewer than three values.
  Double slope = 7, intercept = 7, slopeLo, slopeHi, interLo, interHi;
  EXPECT_EQ(TheilSenEstimator({1, 2, 3, 4}, {1, NaN, NaN, 4}, slope, intercept, slopeLo, slopeHi,
                              interLo, interHi),
            -1);
  EXPECT_EQ(slope, 7.0);
}

TEST(TheilSenEstimator, SmallSamplesAndErrors) {
  Double slope = 0, intercept = 0, slopeLo, slopeHi, interLo, interHi;
  // Five points of y = 2x + 1: computed, but flagged as too few for the bounds.
  EXPECT_EQ(TheilSenEstimator({1, 2, 3, 4, 5}, {3, 5, 7, 9, 11}, slope, intercept, slopeLo, slopeHi,
                              interLo, interHi),
            -4);
  EXPECT_DOUBLE_EQ(slope, 2.0);
  EXPECT_DOUBLE_EQ(intercept, 1.0);
  EXPECT_EQ(TheilSenEstimator({1, 2}, {1, 2}, slope, intercept, slopeLo, slopeHi, interLo, interHi),
            -1);
  EXPECT_EQ(
      TheilSenEstimator({1, 2}, {1, 2, 3}, slope, intercept, slopeLo, slopeHi, interLo, interHi),
      -2);
  EXPECT_EQ(
      TheilSenEstimator({1, 3, 2}, {1, 2, 3}, slope, intercept, slopeLo, slopeHi, interLo, interHi),
      -3);
}

TEST(TheilSenEstimator, ManyPointsInLinearMemory) {
  // y = x^2, x = 0 .. 99999: the slope of the pair (i, j) is i + j. Counting the pairs with
  // i + j <= s (numpy) gives the slopes of the ranks N / 2 and N / 2 + 1 (99999 both), 2489644816
  // (99792) and 2510305185 (100206) of N = 4999950000; numpy.median(y - s * x) for these slopes
  // -1874950000, -1864610816, -1885310609. The N slopes would take 40 GB.
  TDoubleArray x, y;
  for (int i = 0; i < 100000; ++i) {
    x.push_back(i);
    y.push_back(static_cast<Double>(i) * i);
  }
  Double slope, intercept, slopeLo, slopeHi, interLo, interHi;
  ASSERT_EQ(TheilSenEstimator(x, y, slope, intercept, slopeLo, slopeHi, interLo, interHi), 0);
  EXPECT_EQ(slope, 99999);
  EXPECT_EQ(slopeLo, 99792);
  EXPECT_EQ(slopeHi, 100206);
  EXPECT_EQ(intercept, -1874950000);
  EXPECT_EQ(interLo, -1864610816);
  EXPECT_EQ(interHi, -1885310609);
  // 20000 points on the line y = 2.5 x - 1: every slope 2.5, every intercept -1.
  x.resize(20000);
  y.resize(20000);
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = 2.5 * x[i] - 1;
  ASSERT_EQ(TheilSenEstimator(x, y, slope, intercept, slopeLo, slopeHi, interLo, interHi), 0);
  for (const Double v : {slope, slopeLo, slopeHi}) EXPECT_EQ(v, 2.5);
  for (const Double v : {intercept, interLo, interHi}) EXPECT_EQ(v, -1);
}

TEST(TheilSenEstimator, TiesAndExtremeMagnitudesAgainstAllSlopes) {
  // 600 points, x = i div 3 (groups of equal x: slope 1e99), y from the generator below in
  // steps of 1/8 (repeated points among them). Reference: all 179700 slopes formed and sorted
  // with numpy (1e99 where dx = 0), the ranks as above, numpy.median(y - s x):
  const Double expected[] = {0.727793965402084,   0.5193798449612403, 0.931640625,
                             -14.713301287403155, 4.705426356589143,  -36.4365234375};
  TDoubleArray x, y;
  std::uint64_t state = 99;
  for (int i = 0; i < 600; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    x.push_back(i / 3);
    y.push_back(static_cast<Double>((state >> 32) % 4000) / 8.0 - 250 + 0.75 * (i / 3));
  }
  // The same line for the data times 2^e (the slope unchanged, the intercepts times 2^e).
  for (const int e : {0, 1000, -1000}) {
    SCOPED_TRACE(e);
    TDoubleArray xs, ys;
    for (std::size_t i = 0; i < x.size(); ++i) {
      xs.push_back(std::ldexp(x[i], e));
      ys.push_back(std::ldexp(y[i], e));
    }
    Double out[6];
    ASSERT_EQ(TheilSenEstimator(xs, ys, out[0], out[3], out[1], out[2], out[4], out[5]), 0);
    for (int k = 0; k < 6; ++k) {
      const Double want = k < 3 ? expected[k] : std::ldexp(expected[k], e);
      EXPECT_NEAR(out[k], want, 1e-13 * std::fabs(want)) << k;
    }
  }
  // Eleven values of both signs near the largest Double (30 of the 55 differences overflow):
  // scipy.stats.theilslopes(y / 1e300, x) times 1e300 -> slope -1.25e306, low
  // -3.5714285714285717e307, high 3.0000000000000003e307; numpy.median(y / 1e300 - s x) times
  // 1e300 -> 9.375e307, -7.142857142857134e306, -2.0000000000000002e307.
  const TDoubleArray hx = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5};
  const TDoubleArray hy = {1.5e308, -1.4e308, 1.2e308, -1.6e308, 1.1e308, -1.3e308,
                           1.7e308, -1.0e308, 0.9e308, -1.5e308, 1.3e308};
  const Double hexpected[] = {-1.25e306, -3.5714285714285717e307, 3.0000000000000003e307,
                              9.375e307, -7.142857142857134e306,  -2.0000000000000002e307};
  Double out[6];
  ASSERT_EQ(TheilSenEstimator(hx, hy, out[0], out[3], out[1], out[2], out[4], out[5]), 0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(out[k], hexpected[k], 1e-12 * std::fabs(hexpected[k]));
  // Shifted to x = 1 .. 11, the lines of the bounds cross x = 0 beyond the Double range
  // (numpy.median(y / 1e300 - s x) for the bounds: 2.07e8 and -2e8, times 1e300): reported, the
  // outputs untouched.
  TDoubleArray shifted = hx;
  for (Double& v : shifted) v += 6;
  Double keep[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(TheilSenEstimator(shifted, hy, keep[0], keep[3], keep[1], keep[2], keep[4], keep[5]),
            -5);
  for (const Double v : keep) EXPECT_EQ(v, 7);
}

TEST(PerformMannWhitneyUTest, MatchesScipy) {
  const TDoubleArray a = {12, 15, 11, 19, 14, 13, 22, 9.5};
  const TDoubleArray b = {18, 21, 16, 25, 23, 20, 13.5, 24, 26};
  Double u = -1;
  // scipy.stats.mannwhitneyu(a, b, alternative='two-sided', method='exact') -> U 10.0,
  //   p 0.011106540518305223; alternative='greater' -> 0.9960510078157135
  EXPECT_NEAR(PerformMannWhitneyUTest(a, b, true, u), 0.011106540518305223, 1e-12);
  EXPECT_EQ(u, 10.0);
  EXPECT_NEAR(PerformMannWhitneyUTest(a, b, false, u), 0.9960510078157135, 1e-12);
  // The vector form gives the same.
  EXPECT_NEAR(PerformMannWhitneyUTest(*test::MakeVector(a), *test::MakeVector(b), true, u),
              0.011106540518305223, 1e-12);

  // With a tie (14 in both): scipy.stats.mannwhitneyu(a2, b2, method='asymptotic') -> U 11.5,
  //   p 0.02084294007706436; mannwhitneyu(b2, a2, alternative='greater',
  //   method='asymptotic') -> U 60.5, p 0.01042147003853218 (normal tail to about 1E-8
  //   relative)
  const TDoubleArray a2 = {12, 15, 11, 19, 14, 13, 22, 17};
  const TDoubleArray b2 = {18, 21, 16, 25, 23, 20, 14, 24, 26};
  EXPECT_NEAR(PerformMannWhitneyUTest(a2, b2, true, u), 0.02084294007706436, 1e-9);
  EXPECT_EQ(u, 11.5);
  EXPECT_NEAR(PerformMannWhitneyUTest(b2, a2, false, u), 0.01042147003853218, 1e-9);
  EXPECT_EQ(u, 60.5);

  EXPECT_EQ(PerformMannWhitneyUTest(TDoubleArray{}, b, true, u), -1.0);
}

// A NaN is a missing value, wherever it lies in either sample; the infinities rank as the
// extremes. Without the NaN: scipy.stats.mannwhitneyu(x, y, alternative='two-sided',
// method='exact') -> U 26.0, p 0.05194805194805195; with +inf added to y: U 26.0,
// p 0.24025974025974026.
TEST(PerformMannWhitneyUTest, LeavesOutNaNAndRanksInfinities) {
  constexpr Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const TDoubleArray x = {1.1, 2.3, 3.5, 4.2, 5.9, 6.3};
  const TDoubleArray y = {0.4, 0.8, 1.5, 2.0, 2.6};
  for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{5}}) {
    for (const bool inX : {true, false}) {
      SCOPED_TRACE(testing::Message() << "NaN at " << at << (inX ? " of x" : " of y"));
      TDoubleArray a = x, b = y;
      TDoubleArray& d = inX ? a : b;
      d.insert(d.begin() + static_cast<std::ptrdiff_t>(std::min(at, d.size())), NaN);
      Double u = -1;
      EXPECT_NEAR(PerformMannWhitneyUTest(a, b, true, u), 0.05194805194805195, 1e-12);
      EXPECT_EQ(u, 26.0);
      EXPECT_NEAR(PerformMannWhitneyUTest(*test::MakeVector(a), *test::MakeVector(b), true, u),
                  0.05194805194805195, 1e-12);
      // Siegel-Tukey leaves it out alike: {0, 20, 21} against {8, 9, 10, 11} (ByHand below).
      TDoubleArray e = {0, 20, 21}, f = {8, 9, 10, 11};
      TDoubleArray& g = inX ? e : f;
      g.insert(g.begin() + static_cast<std::ptrdiff_t>(std::min(at, g.size())), NaN);
      EXPECT_NEAR(PerformSiegelTukeyTest(e, f, u), 2.0 / 35.0, 1e-14);
      EXPECT_EQ(u, 0.0);
    }
  }
  TDoubleArray withInf = y;
  withInf.push_back(std::numeric_limits<Double>::infinity());
  Double u = -1;
  EXPECT_NEAR(PerformMannWhitneyUTest(x, withInf, true, u), 0.24025974025974026, 1e-12);
  EXPECT_EQ(u, 26.0);
  // A sample of NaNs only is empty.
  EXPECT_EQ(PerformMannWhitneyUTest(TDoubleArray{NaN, NaN}, y, true, u), -1.0);
  EXPECT_EQ(PerformSiegelTukeyTest(x, TDoubleArray{NaN}, u), -1.0);
}

TEST(PerformSiegelTukeyTest, ByHand) {
  // Pooled sorted 0 8 9 10 11 20 21 get the ranks 1 4 5 7 6 3 2 (lowest 1, highest 2 and 3,
  // next lowest 4 and 5, ...). Data1 = {0, 20, 21} has the rank sum 6, U = 6 - 3*4/2 = 0, and
  // P(U <= 0) = 1 / C(7, 3) = 1/35: two-sided 2/35.
  Double u = -1;
  EXPECT_NEAR(PerformSiegelTukeyTest({0, 20, 21}, {8, 9, 10, 11}, u), 2.0 / 35.0, 1e-14);
  EXPECT_EQ(u, 0.0);
  // The converse: Data2 at the extremes, U = 3*4 = 12, the same two-sided P-value.
  EXPECT_NEAR(PerformSiegelTukeyTest({8, 9, 10, 11}, {0, 20, 21}, u), 2.0 / 35.0, 1e-14);
  EXPECT_EQ(u, 12.0);
  // Ties share their mean rank: {1, 5, 5} vs {3, 9}: sorted 1 3 5 5 9 get 1 4 5 3 2; the two
  // 5s share 4, so Data1's sum is 1 + 4 + 4 = 9, U = 9 - 6 = 3 (normal branch,
  // |3 - 3| - 0.5 < 0: p = 1).
  EXPECT_NEAR(PerformSiegelTukeyTest({1, 5, 5}, {3, 9}, u), 1.0, 1e-15);
  EXPECT_EQ(u, 3.0);
  EXPECT_EQ(PerformSiegelTukeyTest({1}, {}, u), -1.0);
}

}  // namespace
}  // namespace kyt
