// Contingency tables and association measures. Reference values from scipy 1.10 (command
// beside each) or worked by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/KYT_statis.h"

namespace kyt {
namespace {

// A table with margins from counts given row by row (Rows[j][i]: row category j, column
// category i), in the layout T[i][j] with totals in the last column / row.
TInt2DArray WithMargins(const std::vector<std::vector<Integer>>& Rows) {
  const std::size_t nr = Rows.size() + 1, nc = Rows[0].size() + 1;
  TInt2DArray t(nc, TIntArray(nr, 0));
  for (std::size_t j = 0; j + 1 < nr; ++j) {
    for (std::size_t i = 0; i + 1 < nc; ++i) {
      t[i][j] = Rows[j][i];
      t[i][nr - 1] += Rows[j][i];
      t[nc - 1][j] += Rows[j][i];
      t[nc - 1][nr - 1] += Rows[j][i];
    }
  }
  return t;
}

// A plain 2 x 2 table [[a, b], [c, d]] in scipy's row order: a = T[0][0], b = T[1][0],
// c = T[0][1], d = T[1][1].
TInt2DArray Plain(Integer a, Integer b, Integer c, Integer d) {
  return {{a, c}, {b, d}};
}

TEST(Chi2OfContTab, MatchesScipyWithoutCorrection) {
  // scipy.stats.chi2_contingency([[10,20,30],[25,15,5]], correction=False)
  //   -> 23.333333333333336, p 8.57493910267228e-06, dof 2
  Double chi2 = -1, p = -1;
  ASSERT_EQ(Chi2OfContTab(WithMargins({{10, 20, 30}, {25, 15, 5}}), chi2, p), 0);
  EXPECT_NEAR(chi2, 23.333333333333336, 1e-12);
  EXPECT_NEAR(p, 8.57493910267228e-06, 1e-13);
  // Transposed: the same statistic and degrees of freedom.
  ASSERT_EQ(Chi2OfContTab(WithMargins({{10, 25}, {20, 15}, {30, 5}}), chi2, p), 0);
  EXPECT_NEAR(chi2, 23.333333333333336, 1e-12);
  // chi2_contingency([[12,5],[3,9]], correction=False) -> 5.85483193277311, 0.015534341414683461
  ASSERT_EQ(Chi2OfContTab(WithMargins({{12, 5}, {3, 9}}), chi2, p), 0);
  EXPECT_NEAR(chi2, 5.85483193277311, 1e-12);
  EXPECT_NEAR(p, 0.015534341414683461, 1e-13);
}

// Upper tails far below 1E-16, where 1 minus the lower tail gave 0 (and lost the relative
// accuracy of every small p): scipy.stats (references beside each row, agreeing with mpmath's
// regularized incomplete gamma and beta functions to 1E-15).
TEST(Chi2OfContTab, SmallPValuesKeepTheirDigits) {
  const auto Tab = WithMargins({{500, 3}, {2, 480}});
  const TDoubleArray x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  TDoubleArray y(x);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] += i % 2 == 0 ? 0.01 : -0.01;
  Double c = 0, r = 0, pChi2 = 0, pYates = 0, pCorr = 0;
  ASSERT_EQ(Chi2OfContTab(Tab, c, pChi2), 0);
  ASSERT_EQ(Chi2OfContTabYates(Tab, c, pYates), 0);
  ASSERT_EQ(CorrTest(x, y, 0, r, pCorr), 0);
  struct TCase {
    const char* What;
    Double Got, Expected, RelTol;
  };
  const TCase Cases[] = {
      // chi2_contingency([[500,3],[2,480]], correction=False) -> 965.0973602501264,
      //   6.933884906964892e-212
      {"chi2", pChi2, 6.933884906964892e-212, 1e-11},
      // the same with correction=True -> 961.1404050812098, 5.024684869943902e-211
      {"yates", pYates, 5.024684869943902e-211, 1e-11},
      // t = r sqrt(18) / sqrt(1 - r^2) = 2455.30597 (r = 0.9999985071014470), t.sf(t, 18) ->
      //   1.74898199e-51 (t carries the rounding of 1 - r^2: 1E-8 relative in p)
      {"corr", pCorr, 1.7489819912343351e-51, 1e-7},
  };
  for (const TCase& t : Cases) {
    SCOPED_TRACE(t.What);
    EXPECT_NEAR(t.Got, t.Expected, t.RelTol * t.Expected);
  }
}

TEST(Chi2OfContTab, EqualCountsGiveZero) {
  Double chi2 = -1, p = -1;
  ASSERT_EQ(Chi2OfContTab(WithMargins({{10, 10}, {10, 10}}), chi2, p), 0);
  EXPECT_EQ(chi2, 0.0);
  EXPECT_EQ(p, 1.0);
}

TEST(Chi2OfContTab, EmptyExpectedCellsAreSkipped) {
  // A row of zeros: its cells have E = 0; the rest is the table [[12,5],[3,9]].
  Double chi2 = -1, p = -1;
  ASSERT_EQ(Chi2OfContTab(WithMargins({{12, 5}, {0, 0}, {3, 9}}), chi2, p), 0);
  EXPECT_NEAR(chi2, 5.85483193277311, 1e-12);
}

TEST(Chi2OfContTab, MalformedTablesComputeNothing) {
  Double chi2 = -1, p = -1;
  EXPECT_EQ(Chi2OfContTab({{1, 2}, {3, 4}}, chi2, p), -1);
  EXPECT_EQ(chi2, 0.0);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(Chi2OfContTab({}, chi2, p), -1);
  EXPECT_EQ(Chi2OfContTab({{1, 2, 3}, {1, 2}, {2, 4, 6}}, chi2, p), -1);  // ragged
  EXPECT_EQ(Chi2OfContTab(WithMargins({{0, 0}, {0, 0}}), chi2, p), -1);   // N = 0
}

TEST(Chi2OfContTabYates, MatchesScipyWithCorrection) {
  // chi2_contingency([[12,5],[3,9]], correction=True) -> 4.171457749766574, 0.04111041419430694
  Double chi2 = -1, p = -1;
  ASSERT_EQ(Chi2OfContTabYates(WithMargins({{12, 5}, {3, 9}}), chi2, p), 0);
  EXPECT_NEAR(chi2, 4.171457749766574, 1e-12);
  EXPECT_NEAR(p, 0.04111041419430694, 1e-13);
}

TEST(Chi2OfContTabYates, CorrectionIsClippedAtZero) {
  // |ad - bc| = 0 < N/2: no evidence against independence. scipy's correction (at most 0.5
  // per cell) gives chi2_contingency([[10,10],[10,10]]) -> 0.0, 1.0; so does |11*10-10*10| =
  // 10 < N/2 = 20.5.
  Double chi2 = -1, p = -1;
  for (const auto& rows : {std::vector<std::vector<Integer>>{{10, 10}, {10, 10}},
                           std::vector<std::vector<Integer>>{{11, 10}, {10, 10}}}) {
    ASSERT_EQ(Chi2OfContTabYates(WithMargins(rows), chi2, p), 0);
    EXPECT_EQ(chi2, 0.0);
    EXPECT_EQ(p, 1.0);
  }
}

TEST(Chi2OfContTabYates, RejectsWrongShapeAndEmptyMargin) {
  Double chi2 = -1, p = -1;
  EXPECT_EQ(Chi2OfContTabYates(WithMargins({{1, 2, 3}, {4, 5, 6}}), chi2, p), -1);  // 4 x 3
  EXPECT_EQ(chi2, 0.0);
  EXPECT_EQ(p, 0.0);
  chi2 = p = -1;
  EXPECT_EQ(Chi2OfContTabYates(WithMargins({{0, 5}, {0, 9}}), chi2, p), -2);
  EXPECT_EQ(chi2, 0.0);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(Chi2OfContTabYates({{1, 2, 3}, {1, 2, 3}, {2, 4}}, chi2, p), -1);  // ragged
}

TEST(Prob2x2Contingency, HypergeometricProbability) {
  Double p = -1;
  // (1, 0, 0, 1): 1! 1! 1! 1! / (1! 0! 0! 1! 2!) = 1/2.
  ASSERT_EQ(Prob2x2Contingency(Plain(1, 0, 0, 1), p), 0);
  EXPECT_NEAR(p, 0.5, 1e-14);
  // scipy.stats.hypergeom.pmf(8, 16, 9, 10) -> 0.023601398601398604  (table [[8,2],[1,5]])
  ASSERT_EQ(Prob2x2Contingency(Plain(8, 2, 1, 5), p), 0);
  EXPECT_NEAR(p, 0.023601398601398604, 1e-12);
}

TEST(Prob2x2Contingency, Errors) {
  Double p = -1;
  EXPECT_EQ(Prob2x2Contingency({{1, 2, 3}, {1, 2, 3}}, p), -1);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(Prob2x2Contingency({{1, 2}, {3}}, p), -1);
  EXPECT_EQ(Prob2x2Contingency(Plain(500, 300, 200, 1), p), -2);
  EXPECT_EQ(Prob2x2Contingency(Plain(1000, 1, -1, 0), p), -3);
  EXPECT_EQ(Prob2x2Contingency(Plain(2000, 0, 0, -1), p), -3);   // -3 wins over -2
  ASSERT_EQ(Prob2x2Contingency(Plain(500, 300, 199, 1), p), 0);  // N = 1000 is allowed
}

struct FisherCase {
  Integer a, b, c, d;
  Double pLow, pHigh, pTwo;
};

// scipy.stats.fisher_exact([[a,b],[c,d]], alternative=...) for 'less', 'greater', 'two-sided'.
// The enumeration runs along the smallest margin: the count k is a (a+b or a+c smallest), c
// (c+d smallest) or b (b+d smallest); pLow is scipy's 'less' when k = a, else its 'greater'.
const FisherCase kFisherCases[] = {
    // Ties go to a+b, k = a. pLow + pHigh = 1 + P(observed) = 1 + 0.22857142857142854.
    {3, 1, 1, 3, 0.9857142857142858, 0.24285714285714283, 0.48571428571428565},
    // c+d = 6 smallest, k = c.
    {8, 2, 1, 5, 0.024475524475524483, 0.9991258741258742, 0.034965034965034975},
    // a+b = b+d = 9, the first wins: k = a.
    {2, 7, 8, 2, 0.01852172595206651, 0.9990149169715733, 0.02301413756522116},
    {10, 3, 2, 1, 0.6071428571428572, 0.8642857142857143, 1.0},
    // a+c = 3 smallest, k = a.
    {1, 6, 2, 9, 0.6740196078431372, 0.7977941176470588, 1.0},
    // b+d = 3 smallest, k = b.
    {6, 1, 9, 2, 0.6740196078431372, 0.7977941176470588, 1.0},
};

TEST(FisherExactTest, MatchesScipy) {
  for (const auto& fc : kFisherCases) {
    SCOPED_TRACE(testing::Message() << fc.a << ' ' << fc.b << ' ' << fc.c << ' ' << fc.d);
    Double lo = -1, hi = -1, two = -1;
    ASSERT_EQ(FisherExactTest(Plain(fc.a, fc.b, fc.c, fc.d), lo, hi, two), 0);
    EXPECT_NEAR(lo, fc.pLow, 1e-12);
    EXPECT_NEAR(hi, fc.pHigh, 1e-12);
    EXPECT_NEAR(two, fc.pTwo, 1e-12);
  }
}

TEST(FisherExactTest, ErrorsComputeNothing) {
  Double lo = -1, hi = -1, two = -1;
  EXPECT_EQ(FisherExactTest({{1, 2, 3}, {1, 2, 3}}, lo, hi, two), -1);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
  EXPECT_EQ(two, 0.0);
  EXPECT_EQ(FisherExactTest(Plain(600, 600, 0, 0), lo, hi, two), -2);
  EXPECT_EQ(FisherExactTest(Plain(600, 600, -1, 0), lo, hi, two), -3);
}

TEST(Lambda, HandWorkedTable) {
  // Columns (30,10), (5,25), (15,15); row totals 50, 50; column totals 40, 30, 30; N = 100.
  // Rows: (30 + 25 + 15 - 50) / (100 - 50) = 0.4; columns: (30 + 25 - 40) / (100 - 40) = 0.25.
  Double lr = -1, lc = -1;
  ASSERT_EQ(Lambda(WithMargins({{30, 5, 15}, {10, 25, 15}}), lr, lc), 0);
  EXPECT_NEAR(lr, 0.4, 1e-15);
  EXPECT_NEAR(lc, 0.25, 1e-15);
}

TEST(Lambda, InconsistentTotalsComputeNothing) {
  Double lr = -1, lc = -1;
  auto t = WithMargins({{30, 5, 15}, {10, 25, 15}});
  t[1][2] += 1;  // column 1's total no longer matches its counts
  EXPECT_EQ(Lambda(t, lr, lc), -1);
  EXPECT_EQ(lr, 0.0);
  EXPECT_EQ(lc, 0.0);
  t = WithMargins({{30, 5, 15}, {10, 25, 15}});
  t[3][0] -= 1;  // row 0's total
  EXPECT_EQ(Lambda(t, lr, lc), -1);
  t = WithMargins({{30, 5, 15}, {10, 25, 15}});
  t[3][2] = 7;  // the grand total is not checked
  EXPECT_EQ(Lambda(t, lr, lc), 0);
  EXPECT_EQ(Lambda({{1, 2}, {3}}, lr, lc), -1);
}

TEST(Lambda, SingleRowCategoryIsUndefined) {
  // Every observation in one row category: nothing to predict, the denominator N - max R is 0.
  Double lr = -1, lc = -1;
  ASSERT_EQ(Lambda(WithMargins({{3, 4, 5}}), lr, lc), 0);
  EXPECT_TRUE(std::isnan(lr));
  // Columns: (5 - 5) / (12 - 5) = 0.
  EXPECT_EQ(lc, 0.0);
}

TEST(AdjustedRandIx, KnownValues) {
  // labels_true (0,0,1,2), labels_pred (0,0,1,1): cells 2, 1, 1; A = 1, Rs = 1 (true sizes
  // 2,1,1), Cs = 2 (pred sizes 2,2), pairs(4) = 6, E = 1/3: (1 - 1/3) / (3/2 - 1/3) = 4/7.
  EXPECT_NEAR(AdjustedRandIx(WithMargins({{2, 0}, {0, 1}, {0, 1}})), 4.0 / 7.0, 1e-15);
  // Identical partitions: a diagonal table.
  EXPECT_NEAR(AdjustedRandIx(WithMargins({{4, 0, 0}, {0, 3, 0}, {0, 0, 5}})), 1.0, 1e-15);
  // Both partitions a single group, or all singletons: the denominator is 0, they agree.
  EXPECT_EQ(AdjustedRandIx(WithMargins({{7}})), 1.0);
  EXPECT_EQ(AdjustedRandIx(WithMargins({{1, 0}, {0, 1}})), 1.0);
  EXPECT_TRUE(std::isnan(AdjustedRandIx({{1}})));
}

TEST(AdjustedRandIx, LargeCountsDoNotOverflow) {
  // 40000 objects in two equal clusters, identical partitions: pairs(40000) exceeds 32 bits.
  EXPECT_NEAR(AdjustedRandIx(WithMargins({{20000, 0}, {0, 20000}})), 1.0, 1e-15);
}

TEST(PearsonCorrCoeff, MatchesScipy) {
  // scipy.stats.pearsonr([1..10], [2,1,4,3,7,8,6,9,12,10]) -> r 0.9261797113999302
  const TDoubleArray x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const TDoubleArray y = {2, 1, 4, 3, 7, 8, 6, 9, 12, 10};
  Double r = -2;
  ASSERT_EQ(PearsonCorrCoeff(x, y, r), 0);
  EXPECT_NEAR(r, 0.9261797113999302, 1e-14);
  // A large common offset changes nothing.
  TDoubleArray xo = x, yo = y;
  for (auto& v : xo) v += 1e9;
  for (auto& v : yo) v -= 1e9;
  ASSERT_EQ(PearsonCorrCoeff(xo, yo, r), 0);
  EXPECT_NEAR(r, 0.9261797113999302, 1e-9);
}

TEST(PearsonCorrCoeff, ConstantAndErrors) {
  Double r = -2;
  ASSERT_EQ(PearsonCorrCoeff({3, 3, 3, 3}, {1, 2, 3, 4}, r), 0);
  EXPECT_EQ(r, 0.0);
  r = -2;
  EXPECT_EQ(PearsonCorrCoeff({1, 2, 3}, {1, 2}, r), -2);
  EXPECT_EQ(PearsonCorrCoeff({1, 2}, {1, 2}, r), -1);
  EXPECT_EQ(r, -2.0);
}

TEST(CorrTest, AgainstZeroAndNonZeroRho) {
  const TDoubleArray x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const TDoubleArray y = {2, 1, 4, 3, 7, 8, 6, 9, 12, 10};
  Double r = -2, p = -1;
  // rho0 = 0: half of pearsonr's two-sided p: 5.938137564258294e-05.
  ASSERT_EQ(CorrTest(x, y, 0, r, p), 0);
  EXPECT_NEAR(r, 0.9261797113999302, 1e-14);
  EXPECT_NEAR(p, 5.938137564258294e-05, 1e-15);
  // rho0 = 0.5: t = (r - 0.5) sqrt(8) / sqrt((1 - r^2)(1 - 0.25)) = 3.6912279132640817,
  // scipy.stats.t.sf(3.6912279132640817, 8) -> 0.003059686960653732
  ASSERT_EQ(CorrTest(x, y, 0.5, r, p), 0);
  EXPECT_NEAR(p, 0.003059686960653732, 1e-14);
}

TEST(CorrTest, EdgeCases) {
  Double r = -2, p = -1;
  // r = rho0 exactly: t = 0, p = 0.5 (x = y: r = 1).
  ASSERT_EQ(CorrTest({1, 2, 3, 5}, {1, 2, 3, 5}, 1, r, p), 0);
  EXPECT_EQ(p, 0.5);
  // A perfect correlation tested against another value, and |r| < 1 against rho0 = 1.
  ASSERT_EQ(CorrTest({1, 2, 3, 5}, {1, 2, 3, 5}, 0.3, r, p), 0);
  EXPECT_EQ(p, 0.0);
  ASSERT_EQ(CorrTest({1, 2, 3, 5}, {2, 1, 3, 5}, -1, r, p), 0);
  EXPECT_EQ(p, 0.0);
  r = p = -2;
  EXPECT_EQ(CorrTest({1, 2, 3}, {1, 2}, 1.5, r, p), -3);  // wins over -2
  EXPECT_EQ(CorrTest({1, 2}, {1, 2}, 0, r, p), -1);
  EXPECT_EQ(r, -2.0);
  EXPECT_EQ(p, -2.0);
}

}  // namespace
}  // namespace kyt
