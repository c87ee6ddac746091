// TCurveFit: the data store, its running sums, descriptive statistics and rank correlations.
// Reference values by hand or from numpy 1.24 / scipy 1.10 (command beside them).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/KYT_univconst.h"
#include "tests/numerics/math2_curvefit_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using detail::TCurveFitTestAccess;
using test::FitOf;

constexpr Double MaxDbl = 1.7976931348623157e308;

TEST(CurveFitStore, NewComponentIsEmpty) {
  TCurveFit c(nullptr);
  EXPECT_EQ(c.NumData(), 0);
  EXPECT_EQ(c.MinX(), MaxDbl);
  EXPECT_EQ(c.MaxX(), -MaxDbl);
  EXPECT_EQ(c.MinY(), MaxDbl);
  EXPECT_EQ(c.MaxY(), -MaxDbl);
  EXPECT_EQ(c.MeanX(), 0.0);
  EXPECT_EQ(c.MeanY(), 0.0);
  EXPECT_EQ(c.MeanDiff(), 0.0);
  EXPECT_EQ(c.RMSDiff(), 0.0);
  EXPECT_EQ(TCurveFitTestAccess::StoreRows(c), 1000);
  EXPECT_EQ(c.DataX(1), 0.0);
}

TEST(CurveFitStore, GrowsByDoublingFromThousandRows) {
  // The store starts with 1000 rows and doubles whenever a pair finds it full; the pairs, the
  // number of pairs and the rows beyond them read as before at every size.
  struct Case {
    Integer Pairs, Rows;
  };
  const Case Cases[] = {{1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 4000},
                        {4001, 8000}, {8000, 8000}, {8001, 16000}};
  TCurveFit c(nullptr);
  Integer n = 0;
  for (const Case& k : Cases) {
    SCOPED_TRACE(k.Pairs);
    while (n < k.Pairs) {
      ++n;
      ASSERT_EQ(c.EnterStatValue(n, 2.0 * n), n);
    }
    EXPECT_EQ(TCurveFitTestAccess::StoreRows(c), k.Rows);
    EXPECT_EQ(c.NumData(), n);
    EXPECT_EQ(c.DataX(n), Double(n));
    EXPECT_EQ(c.DataY(n), 2.0 * n);
    EXPECT_EQ(c.DataX(n + 1), 0.0);
    EXPECT_EQ(c.DataX(0), 0.0);
  }
  // Every pair is kept in order; mean of 1 .. n is (n + 1) / 2, exact here.
  for (Integer i = 1; i <= n; ++i) ASSERT_EQ(c.DataY(i), 2.0 * i) << i;
  EXPECT_EQ(c.MeanX(), (n + 1) / 2.0);
  // Init keeps the store's size.
  c.Init();
  EXPECT_EQ(TCurveFitTestAccess::StoreRows(c), 16000);
  EXPECT_EQ(c.NumData(), 0);
}

TEST(CurveFitStore, BasicStatistics) {
  auto c = FitOf({{2, 4}, {4, 8}, {6, 12}});
  EXPECT_DOUBLE_EQ(c->MeanX(), 4);
  EXPECT_DOUBLE_EQ(c->MeanY(), 8);
  EXPECT_DOUBLE_EQ(c->StdDevX(), 2);
  EXPECT_DOUBLE_EQ(c->StdDevY(), 4);
  EXPECT_DOUBLE_EQ(c->CorrCoeff(), 1);
  EXPECT_DOUBLE_EQ(c->MeanDiff(), -4);
  EXPECT_DOUBLE_EQ(c->RMSDiff(), std::sqrt(56.0 / 3));  // (4 + 16 + 36) / 3
  // x - y = -2, -4, -6: standard deviation 2.
  EXPECT_DOUBLE_EQ(c->StdDevDiff(), 2);
  EXPECT_EQ(c->MinX(), 2);
  EXPECT_EQ(c->MaxY(), 12);
  Integer n = 0;
  Double mx, my, sx, sy, md, sd, r;
  c->CalcStatistics(n, mx, my, sx, sy, md, sd, r);
  EXPECT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(mx, 4);
  EXPECT_DOUBLE_EQ(my, 8);
  EXPECT_DOUBLE_EQ(sx, 2);
  EXPECT_DOUBLE_EQ(sy, 4);
  EXPECT_DOUBLE_EQ(md, -4);
  EXPECT_DOUBLE_EQ(sd, 2);
  EXPECT_DOUBLE_EQ(r, 1);
}

TEST(CurveFitStore, MeanDiffOfOppositeSignsNearTheLargestDouble) {
  // x - y = 3 * 2^1023 (beyond the Doubles) and -2^1023: their mean is 2^1023 (by hand). The
  // first difference overflowed the running sum to infinity.
  constexpr Double T = 0x1p1023;
  auto c = FitOf({{1.5 * T, -1.5 * T}, {-0.5 * T, 0.5 * T}});
  EXPECT_EQ(c->MeanDiff(), T);
  // Differences whose mean lies beyond the Doubles stay infinite.
  auto d = FitOf({{1.5 * T, -1.5 * T}, {1.5 * T, -1.5 * T}});
  EXPECT_EQ(d->MeanDiff(), std::numeric_limits<Double>::infinity());
}

TEST(CurveFitStore, DeviationsNeedThreePairs) {
  auto c = FitOf({{1, 5}, {3, 2}});
  EXPECT_DOUBLE_EQ(c->MeanX(), 2);
  EXPECT_DOUBLE_EQ(c->MeanY(), 3.5);
  EXPECT_EQ(c->StdDevX(), 0);
  EXPECT_EQ(c->StdDevY(), 0);
  EXPECT_EQ(c->StdDevDiff(), 0);
  EXPECT_EQ(c->CorrCoeff(), 0);
  Integer n = 0;
  Double mx, my, sx = 1, sy = 1, md, sd = 1, r = 1;
  c->CalcStatistics(n, mx, my, sx, sy, md, sd, r);
  EXPECT_EQ(n, 2);
  EXPECT_DOUBLE_EQ(mx, 2);
  EXPECT_EQ(sx + sy + sd + r, 0);
}

TEST(CurveFitStore, AgainstNumpy) {
  auto c = FitOf(test::kX, test::kY);
  // np.std(x, ddof=1), np.std(y, ddof=1), np.std(x - y, ddof=1), np.corrcoef(x, y)[0, 1]
  EXPECT_NEAR(c->StdDevX(), 3.0276503540974917, 1e-14);
  EXPECT_NEAR(c->StdDevY(), 6.0288196744194185, 1e-14);
  EXPECT_NEAR(c->StdDevDiff(), 3.007767721528154, 1e-14);
  EXPECT_NEAR(c->CorrCoeff(), 0.9989139036276024, 1e-14);
  // scipy.stats.skew(y, bias=False), scipy.stats.kurtosis(y, bias=False)
  EXPECT_NEAR(c->SkewnessY(), 0.005959239888645738, 1e-12);
  EXPECT_NEAR(c->KurtosisY(), -1.2439030423915551, 1e-12);
  Double q1, q2, q3;
  EXPECT_TRUE(c->QuartilesX(q1, q2, q3));
  EXPECT_DOUBLE_EQ(q2, 5.5);  // the median of 1 .. 10
}

TEST(CurveFitStore, LargeOffsetKeepsPrecision) {
  // x = 1E9 + 0.001 k, y = 1E9 + 0.001 y_k, the deviations computed exactly in rational
  // arithmetic from the same Doubles: X = [Fraction(float(v)) for v in 1e9 + x * 0.001],
  // m = sum(X) / 10, sqrt(float(sum((v - m)**2 for v in X) / 9)) (likewise Y, and r from the
  // exact sums of squares and cross products).
  TCurveFit c(nullptr);
  for (std::size_t i = 0; i < test::kX.size(); ++i)
    c.EnterStatValue(1e9 + test::kX[i] * 0.001, 1e9 + test::kY[i] * 0.001);
  EXPECT_NEAR(c.StdDevX(), 0.003027638717227192, 1e-17);
  EXPECT_NEAR(c.StdDevY(), 0.006028797816375837, 1e-17);
  EXPECT_NEAR(c.CorrCoeff(), 0.9989138573108048, 1e-14);
}

TEST(CurveFitStore, TinyAndHugeDataKeepTheirStatistics) {
  // Pairs (1, 1), (2, 3), (3, 2) times s: standard deviations s, s and of x - y s (the
  // differences 0, -1, 1), correlation 0.5 (by hand), at every scale.
  for (Double s : {1e-100, 1e-170, 1e-300, 1e78, 1e160, 1e300}) {
    SCOPED_TRACE(s);
    TCurveFit c(nullptr);
    c.EnterStatValue(s, s);
    c.EnterStatValue(2 * s, 3 * s);
    c.EnterStatValue(3 * s, 2 * s);
    EXPECT_NEAR(c.CorrCoeff(), 0.5, 1e-15);
    Integer n = 0;
    Double mx = 0, my = 0, sx = 0, sy = 0, md = 0, sd = 0, r = 0;
    c.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
    EXPECT_NEAR(r, 0.5, 1e-15);
    EXPECT_NEAR(sx, s, 1e-15 * s);
    EXPECT_NEAR(sy, s, 1e-15 * s);
    EXPECT_NEAR(sd, s, 1e-15 * s);
    EXPECT_NEAR(c.StdDevX(), s, 1e-15 * s);
    EXPECT_NEAR(mx, 2 * s, 1e-15 * s);
  }
}

TEST(CurveFitStore, EmptyStoreOrderStatistics) {
  TCurveFit c(nullptr);
  Double q1 = 1, q2 = 1, q3 = 1;
  EXPECT_FALSE(c.QuartilesY(q1, q2, q3));
  EXPECT_EQ(q1 + q2 + q3, 0);
  EXPECT_EQ(c.PercentileX(50), 0);
  EXPECT_EQ(c.SkewnessX(), 0);
}

TEST(CurveFitStore, ErrorIndicatorAndSubstitutes) {
  {
    auto c = FitOf({{0, 1}});
    const TCurveFitErrors e = TCurveFitTestAccess::Errors(*c);
    EXPECT_TRUE(e.Contains(cfeXEQ0));
    EXPECT_TRUE(e.Contains(cfeXLE0));
    EXPECT_FALSE(e.Contains(cfeYEQ0));
    EXPECT_FALSE(e.Contains(cfeYLE0));
    EXPECT_EQ(TCurveFitTestAccess::Sum1byx(*c), static_cast<Double>(uc_MaxReal));
  }
  {
    auto c = FitOf({{1, 0}});
    const TCurveFitErrors e = TCurveFitTestAccess::Errors(*c);
    EXPECT_TRUE(e.Contains(cfeYEQ0));
    EXPECT_TRUE(e.Contains(cfeYLE0));
    EXPECT_FALSE(e.Contains(cfeXEQ0));
    EXPECT_FALSE(e.Contains(cfeXLE0));
  }
  {
    // y positive but at most 1E-30 counts as not positive for the logarithms.
    auto c = FitOf({{2, 1e-31}, {-3, 5}});
    const TCurveFitErrors e = TCurveFitTestAccess::Errors(*c);
    EXPECT_TRUE(e.Contains(cfeYLE0));
    EXPECT_TRUE(e.Contains(cfeYEQ0));
    EXPECT_TRUE(e.Contains(cfeXLE0));
    EXPECT_FALSE(e.Contains(cfeXEQ0));
    // Removing the pairs keeps the indicator; Init empties it.
    c->RemoveStatValue(1);
    c->RemoveStatValue(1);
    EXPECT_FALSE(TCurveFitTestAccess::Errors(*c).Empty());
    c->Init();
    EXPECT_TRUE(TCurveFitTestAccess::Errors(*c).Empty());
  }
}

TEST(CurveFitStore, RemoveMovesPairsAndSums) {
  test::TPairs all, rest;
  for (Integer i = 1; i <= 300; ++i) {
    const Double x = 0.37 * i - 20, y = std::sin(0.1 * i) * 3;
    all.emplace_back(x, y);
    if (i > 1) rest.emplace_back(x, y);
  }
  auto c = FitOf(all);
  c->RemoveStatValue(0);
  c->RemoveStatValue(301);
  EXPECT_EQ(c->NumData(), 300);
  c->RemoveStatValue(1);
  ASSERT_EQ(c->NumData(), 299);
  for (Integer i = 1; i <= 299; ++i) {
    EXPECT_EQ(c->DataX(i), rest[static_cast<std::size_t>(i - 1)].first);
    EXPECT_EQ(c->DataY(i), rest[static_cast<std::size_t>(i - 1)].second);
  }
  // The sums are those of the remaining pairs entered afresh (bit for bit).
  auto fresh = FitOf(rest);
  EXPECT_EQ(TCurveFitTestAccess::Sums(*c), TCurveFitTestAccess::Sums(*fresh));
  // The extremes still cover the removed pair (x = -19.63 was the smallest).
  EXPECT_EQ(c->MinX(), 0.37 - 20);
}

TEST(CurveFitStore, FlipXY) {
  auto c = FitOf(test::kX, test::kY);
  const Double mx = c->MeanX(), my = c->MeanY(), md = c->MeanDiff(), sx = c->StdDevX();
  c->FlipXY();
  EXPECT_EQ(c->MeanX(), my);
  EXPECT_EQ(c->MeanY(), mx);
  EXPECT_EQ(c->MeanDiff(), -md);
  EXPECT_EQ(c->StdDevY(), sx);
  EXPECT_EQ(c->MinX(), 2.3);
  EXPECT_EQ(c->MaxY(), 10);
  for (Integer i = 1; i <= 10; ++i) {
    EXPECT_EQ(c->DataX(i), test::kY[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(c->DataY(i), test::kX[static_cast<std::size_t>(i - 1)]);
  }
  // The mirrored sums equal those of the flipped pairs entered afresh.
  auto fresh = FitOf(test::kY, test::kX);
  const auto& a = TCurveFitTestAccess::Sums(*c);
  const auto& b = TCurveFitTestAccess::Sums(*fresh);
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(a[k], b[k], 1e-12 * std::fabs(b[k]));
  }
}

TEST(CurveFitStore, MeanAngles) {
  auto c = FitOf({{350, 90}, {10, 180}});
  const Double ax = c->MeanAngleX();
  // In [0, 360): a direction a hair below 0 (the rounded sines of 350 and 10 degrees) is 0,
  // not 360.
  EXPECT_TRUE(ax >= 0 && ax < 1e-9) << ax;
  EXPECT_NEAR(c->MeanAngleY(), 135, 1e-12);
  // All quadrants: 200 and 220 -> 210; 300 and 320 -> 310; 100 and 120 -> 110.
  auto d = FitOf({{200, 300}, {220, 320}});
  EXPECT_NEAR(d->MeanAngleX(), 210, 1e-12);
  EXPECT_NEAR(d->MeanAngleY(), 310, 1e-12);
  TCurveFit empty(nullptr);
  EXPECT_EQ(empty.MeanAngleX(), 0);
  // Angles of many turns: by mpmath.fmod, 1E20 is 280 degrees, 2^70 is 304, 1E300 is 0 and
  // -1E20 is -280, so the means are 292 and 40 (the products with pi / 180 gave none of it).
  auto e = FitOf({{1e20, 1e300}, {1180591620717411303424.0, -1e20}});
  EXPECT_NEAR(e->MeanAngleX(), 292, 1e-12);
  EXPECT_NEAR(e->MeanAngleY(), 40, 1e-12);
}

// ---- rank correlations ----

TEST(CurveFitRanks, KendallSimpleCases) {
  Double p = -1;
  auto up = FitOf({{1, 1}, {2, 2}, {3, 3}});
  EXPECT_DOUBLE_EQ(up->KendallsTau(p), 1);
  EXPECT_DOUBLE_EQ(up->KruskalGamma(), 1);
  auto down = FitOf({{1, 3}, {2, 2}, {3, 1}});
  EXPECT_DOUBLE_EQ(down->KendallsTau(p), -1);
  EXPECT_DOUBLE_EQ(down->KruskalGamma(), -1);
  // After Init the counts are formed again: fewer than 3 pairs give 0 and p = 0.
  up->Init();
  up->EnterStatValue(1, 1);
  up->EnterStatValue(2, 2);
  p = -1;
  EXPECT_EQ(up->KendallsTau(p), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(up->KruskalGamma(), 0);
}

TEST(CurveFitRanks, AgainstScipy) {
  // Ties in x and y: scipy.stats.kendalltau(x, y) (tau-b), scipy.stats.spearmanr(x, y)
  const std::vector<Double> x = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};
  const std::vector<Double> y = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4};
  auto c = FitOf(x, y);
  Double p = 0;
  EXPECT_NEAR(c->KendallsTau(p), 0.14757295747452434, 1e-14);
  EXPECT_NEAR(c->SpearmanRankCorr(), 0.1384567651467695, 1e-14);
  // Without ties: kendalltau(..., method='asymptotic') gives tau and the two-sided p-value
  // of the normal approximation.
  const std::vector<Double> xu = {0.5, 2.2, 1.1, 3.7, 2.9, 4.4, 5.1, 0.9, 3.3, 6.0, 4.8, 1.7};
  const std::vector<Double> yu = {1.2, 2.0, 0.7, 3.1, 3.9, 2.8, 4.6, 1.9, 2.2, 5.5, 3.0, 0.4};
  auto u = FitOf(xu, yu);
  EXPECT_NEAR(u->KendallsTau(p), 0.6666666666666666, 1e-14);
  EXPECT_NEAR(p, 0.002551280616444928, 1e-16);
  EXPECT_NEAR(u->SpearmanRankCorr(), 0.8461538461538463, 1e-14);
}

TEST(CurveFitRanks, KendallPValueKeepsItsDigitsInTheTail) {
  // n pairs in the same (tau = 1) or the opposite order (tau = -1): p = erfc(|z| / sqrt(2)),
  // z = 3 tau sqrt(n (n - 1)) / sqrt(2 (2 n + 5)), in mpmath with 40 digits.
  struct Case {
    Integer n;
    Double sign;
    Double p;
  };
  const Case cases[] = {
      {10, 1, 5.699411623331844e-5},
      {30, 1, 8.4363054578506833e-15},
      {50, -1, 1.2213583807296664e-24},
      {100, 1, 3.480281192458148e-49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<Double> x, y;
    for (Integer i = 0; i < c.n; ++i) {
      x.push_back(i);
      y.push_back(c.sign * i);
    }
    auto f = FitOf(x, y);
    Double p = -1;
    EXPECT_EQ(f->KendallsTau(p), c.sign);
    EXPECT_NEAR(p, c.p, 1e-13 * c.p);
  }
}

// The four counts by their definition over all pairs of points, for comparison with the
// O(n log n) count.
Double BruteTauB(const std::vector<Double>& x, const std::vector<Double>& y, Double& Gamma) {
  Double C = 0, D = 0, Ty = 0, Tx = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    for (std::size_t j = i + 1; j < x.size(); ++j) {
      const Double dx = x[i] - x[j], dy = y[i] - y[j];
      if ((dx > 0 && dy > 0) || (dx < 0 && dy < 0))
        ++C;
      else if ((dx > 0 && dy < 0) || (dx < 0 && dy > 0))
        ++D;
      else if (dx != 0)
        ++Ty;
      else if (dy != 0)
        ++Tx;
    }
  Gamma = (C - D) / (C + D);
  return (C - D) / std::sqrt((C + D + Ty) * (C + D + Tx));
}

TEST(CurveFitRanks, KnightCountMatchesPairwiseDefinition) {
  for (Integer seed : {1, 2, 3, 4}) {
    SCOPED_TRACE(seed);
    std::vector<Double> x, y;
    unsigned s = static_cast<unsigned>(seed) * 2654435761u;
    for (Integer i = 0; i < 200 + 37 * seed; ++i) {
      s = s * 1103515245u + 12345u;
      x.push_back(static_cast<Double>((s >> 16) % 23));  // many ties
      s = s * 1103515245u + 12345u;
      y.push_back(static_cast<Double>((s >> 16) % (5 + seed)) * 0.5);
    }
    auto c = FitOf(x, y);
    Double gamma = 0, p = 0;
    const Double tau = BruteTauB(x, y, gamma);
    EXPECT_NEAR(c->KendallsTau(p), tau, 1e-13);
    EXPECT_NEAR(c->KruskalGamma(), gamma, 1e-13);
  }
}

TEST(CurveFitRanks, CountsBeyondThirtyTwoBits) {
  // 70000 pairs: 2449965000 concordant pairs, more than an Integer holds.
  TCurveFit c(nullptr);
  for (Integer i = 0; i < 70000; ++i) c.EnterStatValue(i, 2.0 * i);
  Double p = 1;
  EXPECT_EQ(c.KendallsTau(p), 1.0);
  EXPECT_EQ(c.KruskalGamma(), 1.0);
  EXPECT_EQ(p, 0.0);
}

TEST(CurveFitRanks, Spearman) {
  EXPECT_DOUBLE_EQ(FitOf({{1, 1}, {2, 2}, {3, 3}})->SpearmanRankCorr(), 1);
  // Ranks of x 1, 2.5, 2.5, 4: Tx = 0.5, D = 0.5, rho = (60 - 6) / sqrt(54 * 60).
  EXPECT_NEAR(FitOf({{1, 1}, {2, 2}, {2, 3}, {3, 4}})->SpearmanRankCorr(), 54 / std::sqrt(3240.0),
              1e-15);
  EXPECT_EQ(FitOf({{1, 1}, {2, 2}})->SpearmanRankCorr(), 0);
  // All x equal: no ranking, 0.
  EXPECT_EQ(FitOf({{1, 1}, {1, 2}, {1, 3}})->SpearmanRankCorr(), 0);
}

TEST(CurveFitRanks, CachedCountsFollowTheData) {
  auto c = FitOf({{1, 1}, {2, 2}, {3, 3}});
  Double p = 0;
  EXPECT_EQ(c->KendallsTau(p), 1);
  c->EnterStatValue(4, 0);  // now 3 concordant, 3 discordant pairs
  EXPECT_EQ(c->KruskalGamma(), 0);
  c->RemoveStatValue(4);
  EXPECT_EQ(c->KruskalGamma(), 1);
  c->FlipXY();  // symmetric: the cache stays valid
  EXPECT_EQ(c->KendallsTau(p), 1);
}

}  // namespace
}  // namespace kyt
