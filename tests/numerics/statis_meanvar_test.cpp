// Tests of means and variances. Reference values from scipy 1.10 on the three groups below
// (commands beside the values) or worked by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_statis.h"
#include "tests/numerics/statis_test_support.h"

namespace kyt {
namespace {

const TDoubleArray kG1 = {8.5, 9.1, 7.8, 10.2, 9.6, 8.9, 9.4};
const TDoubleArray kG2 = {10.1, 11.3, 9.8, 12.0, 10.7, 11.5};
const TDoubleArray kG3 = {7.2, 6.8, 8.1, 7.5, 6.9, 7.7, 8.0, 7.3};

void ExpectRel(Double actual, Double expected, Double tol) {
  EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << "expected " << expected;
}

// The groups laid out as one vector of values and one of labels (labels 7, 3, 5: the numbers
// need not be consecutive), each value shifted by Offset.
void Layout(const std::vector<TDoubleArray>& groups, const std::vector<Integer>& labels,
            Double Offset, TVector& data, TIntVector& ids) {
  std::vector<std::pair<Double, Integer>> all;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const Double v : groups[g]) all.emplace_back(v + Offset, labels[g]);
  }
  data.Resize(static_cast<Integer>(all.size()));
  ids.Resize(static_cast<Integer>(all.size()));
  for (std::size_t i = 0; i < all.size(); ++i) {
    data.SetVal(static_cast<Integer>(i) + 1, all[i].first);
    ids.SetVal(static_cast<Integer>(i) + 1, all[i].second);
  }
}

// Samples of small multiples of the least subnormal 2^-1074, whose means and deviations were
// rounded to the subnormal steps (F off by 65 % for values of some 30 steps): every statistic
// equals that of the integers themselves, from scipy.stats on a = (3, -7, 12, 5, -2, 9, 1, -4),
// b = (10, 4, 15, 8, 11, 2, 13, 6): var ratio 2.0938337801608577, ttest_1samp
// 0.929205554231415, ttest_ind -2.3382386335803877 (pooled and Welch alike), ttest_rel
// -2.753785273643051, pearsonr 0.2982949789684046, Grubbs max|a - mean| / sd
// 1.5266693038984056, levene(center='mean') 1.0723404255319149, f_oneway 5.46735990756788,
// bartlett 0.8724022950802891.
TEST(SubnormalSamples, GiveTheStatisticsOfTheirMultiples) {
  const TDoubleArray ka = {3, -7, 12, 5, -2, 9, 1, -4}, kb = {10, 4, 15, 8, 11, 2, 13, 6};
  TDoubleArray a, b;
  for (const Double v : ka) a.push_back(v * 0x1p-1074);
  for (const Double v : kb) b.push_back(v * 0x1p-1074);
  Double m1, v1, m2, v2, f, md, se, t, sd, g, r;
  Integer d1, d2, df, ix;
  ASSERT_GE(PerformFTest(a, b, true, m1, v1, m2, v2, f, d1, d2), 0);
  const Double F = f;
  ASSERT_GE(Perform1SampleTTest(a, 0, true, m1, sd, t, df), 0);
  const Double T1 = t;
  Double T2[3];
  for (int v = 0; v < 3; ++v) {
    ASSERT_GE(Perform2SampleTTest(a, b, static_cast<TtTestVersion>(v), true, m1, v1, m2, v2, md, se,
                                  t, df),
              0);
    T2[v] = t;
  }
  ASSERT_EQ(PearsonCorrCoeff(a, b, r), 0);
  GrubbsTest(a, 0.05, g, ix);
  TVector data;
  TIntVector ids;
  Layout({a, b}, {1, 2}, 0, data, ids);
  Double lev = 0, ssb, ssw, sst, an = 0;
  Integer dfB, dfW, dfT;
  ASSERT_GE(LeveneTest(data, ids, lev), 0);
  ASSERT_GE(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, an), 0);
  Double bart = 0;
  ASSERT_GE(BartlettTest({a, b}, {8, 8}, bart), 0);
  const struct {
    const char* What;
    Double Got, Want;
  } Rows[] = {{"F", F, 2.0938337801608577},
              {"t 1 sample", T1, 0.929205554231415},
              {"t paired", T2[0], -2.753785273643051},
              {"t pooled", T2[1], -2.3382386335803877},
              {"t Welch", T2[2], -2.3382386335803877},
              {"r", r, 0.2982949789684046},
              {"Grubbs", g, 1.5266693038984056},
              {"Levene", lev, 1.0723404255319149},
              {"ANOVA", an, 5.46735990756788},
              {"Bartlett", bart, 0.8724022950802891}};
  for (const auto& c : Rows) {
    SCOPED_TRACE(c.What);
    EXPECT_NEAR(c.Got, c.Want, 1e-13 * std::fabs(c.Want));
  }
}

TEST(BartlettTest, MatchesScipy) {
  // scipy.stats.bartlett(g1, g2, g3) -> 2.032901043946201, 0.3618771382105349
  Double chi2 = -1;
  ExpectRel(BartlettTest({kG1, kG2, kG3}, {7, 6, 8}, chi2), 0.3618771382105349, 1e-12);
  ExpectRel(chi2, 2.032901043946201, 1e-12);
  // Sizes select the leading values of longer arrays.
  TDoubleArray longer = kG2;
  longer.push_back(1e6);
  ExpectRel(BartlettTest({kG1, longer, kG3}, {7, 6, 8}, chi2), 0.3618771382105349, 1e-12);
}

TEST(BartlettTest, ZeroVarianceUsesTheSubstituteLogarithm) {
  // g1 and six equal values: L = 6 ln s1^2 + 5 (-9999999), Sp = 6 s1^2 / 11,
  // Chi2 = (11 ln Sp - L) / (1 + (1/6 + 1/5 - 1/11) / 3) = 45790921.33905092.
  Double chi2 = -1;
  EXPECT_EQ(BartlettTest({kG1, {5, 5, 5, 5, 5, 5}}, {7, 6}, chi2), 0.0);
  ExpectRel(chi2, 45790921.33905092, 1e-12);
}

TEST(BartlettTest, Errors) {
  Double chi2 = -7;
  EXPECT_EQ(BartlettTest({kG1, kG2}, {7, 6, 8}, chi2), -1.0);
  EXPECT_EQ(BartlettTest({kG1, kG2}, {7, 7}, chi2), -1.0);  // more values than the group has
  EXPECT_EQ(BartlettTest({kG1}, {7}, chi2), -1.0);
  EXPECT_EQ(BartlettTest({kG1, kG2}, {7, 5}, chi2), -2.0);
  EXPECT_EQ(BartlettTest({kG1, kG2}, {5, 6, 8}, chi2), -2.0);  // wins over the length
  EXPECT_EQ(chi2, -7.0);
}

TEST(LeveneTest, MatchesScipyAndIgnoresOffset) {
  // scipy.stats.levene(g1, g2, g3, center='mean') -> 1.3104220659578965, 0.29423517498698176.
  // The shifted values are other Doubles (g + offset rounded): their F from Python's fractions
  // on those Doubles (exact group means, so that the means' rounding, which moves scipy's own
  // F by 1E-7 at 1E9 and 1E-4 at 1E12, is out), p = scipy.stats.f.sf(F, 2, 18).
  const struct {
    Double Offset, F, P;
  } Cases[] = {{0.0, 1.3104220659578965, 0.29423517498698176},
               {1e9, 1.3104217368360163, 0.2942352595182686},
               {1e12, 1.3107591238779932, 0.2941486195790744}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Offset);
    TVector data;
    TIntVector ids;
    Layout({kG1, kG2, kG3}, {7, 3, 5}, c.Offset, data, ids);
    Double f = -1;
    ExpectRel(LeveneTest(data, ids, f), c.P, 1e-12);
    ExpectRel(f, c.F, 1e-12);
  }
}

TEST(Anova1F, MatchesScipyAndIgnoresOffset) {
  // scipy.stats.f_oneway(g1, g2, g3) -> 41.89392258506968, 1.6911777693742698e-07; sums of
  // squares with numpy about the group and grand means: 41.20982142857144,
  // 8.853035714285712, 50.06285714285715.
  for (const Double offset : {0.0, 1e9}) {
    SCOPED_TRACE(offset);
    TVector data;
    TIntVector ids;
    Layout({kG1, kG2, kG3}, {2, 1, 9}, offset, data, ids);
    Double ssb = 0, ssw = 0, sst = 0, f = 0;
    Integer dfB = 0, dfW = 0, dfT = 0;
    const Double tol = offset == 0 ? 1e-12 : 1e-6;
    ExpectRel(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, f), 1.6911777693742698e-07, tol);
    ExpectRel(f, 41.89392258506968, tol);
    ExpectRel(ssb, 41.20982142857144, tol);
    ExpectRel(ssw, 8.853035714285712, tol);
    ExpectRel(sst, 50.06285714285715, tol);
    EXPECT_EQ(dfB, 2);
    EXPECT_EQ(dfW, 18);
    EXPECT_EQ(dfT, 20);
  }
}

TEST(Anova1F, DegenerateGroupings) {
  TVector data;
  TIntVector ids;
  Double ssb = -1, ssw = -1, sst = -1, f = -1;
  Integer dfB = -1, dfW = -1, dfT = -1;
  // Identical values inside each group, different means: F = uc_MaxReal, result 0.
  Layout({{1, 1, 1}, {4, 4}}, {2, 1}, 0, data, ids);
  EXPECT_EQ(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, f), 0.0);
  EXPECT_EQ(f, static_cast<Double>(uc_MaxReal));
  EXPECT_EQ(ssw, 0.0);
  // SSB = 3 (1 - 2.2)^2 + 2 (4 - 2.2)^2 = 4.32 + 6.48 = 10.8
  EXPECT_NEAR(ssb, 10.8, 1e-13);
  Double lf = -1;
  EXPECT_EQ(LeveneTest(data, ids, lf), -3.0);  // no deviation varies at all
  EXPECT_EQ(lf, 0.0);
  // All values equal.
  Layout({{3, 3}, {3, 3}}, {1, 2}, 0, data, ids);
  EXPECT_EQ(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, f), -3.0);
  EXPECT_EQ(f, 0.0);
}

TEST(Anova1F, GroupCountErrorsLeaveOutputsUntouched) {
  TVector data;
  TIntVector ids;
  Double ssb = -1, ssw = -1, sst = -1, f = -1;
  Integer dfB = -1, dfW = -1, dfT = -1;
  Layout({{1, 2, 3}}, {4}, 0, data, ids);
  EXPECT_EQ(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, f), -1.0);
  EXPECT_EQ(LeveneTest(data, ids, f), -1.0);
  Layout({{1}, {2}, {3}}, {1, 2, 3}, 0, data, ids);
  EXPECT_EQ(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, f), -2.0);
  EXPECT_EQ(LeveneTest(data, ids, f), -2.0);
  ids.Resize(2);
  EXPECT_EQ(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, f), -4.0);
  EXPECT_EQ(LeveneTest(data, ids, f), -4.0);
  EXPECT_EQ(f, -1.0);
  EXPECT_EQ(ssb, -1.0);
  EXPECT_EQ(dfB, -1);
}

TEST(PerformFTest, MatchesScipy) {
  // v1 = var(g1, ddof=1) = 0.6057142857142855, v2 = var(g3, ddof=1) = 0.22839285714285706,
  // F = 2.652071931196247; scipy.stats.f.sf(F, 6, 7) -> 0.11393803770325378;
  // 2 min(f.cdf, f.sf) -> 0.22787607540650756
  Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, f = 0;
  Integer df1 = 0, df2 = 0;
  ExpectRel(PerformFTest(kG1, kG3, false, m1, v1, m2, v2, f, df1, df2), 0.11393803770325378, 1e-12);
  ExpectRel(f, 2.652071931196247, 1e-13);
  ExpectRel(v1, 0.6057142857142855, 1e-13);
  ExpectRel(v2, 0.22839285714285706, 1e-13);
  ExpectRel(m1, 9.071428571428571, 1e-15);
  EXPECT_EQ(df1, 6);
  EXPECT_EQ(df2, 7);
  ExpectRel(PerformFTest(kG1, kG3, true, m1, v1, m2, v2, f, df1, df2), 0.22787607540650756, 1e-12);
  // Exchanged samples: the same two-sided p.
  ExpectRel(PerformFTest(kG3, kG1, true, m1, v1, m2, v2, f, df1, df2), 0.22787607540650756, 1e-12);
  EXPECT_EQ(PerformFTest({1}, kG3, true, m1, v1, m2, v2, f, df1, df2), -1.0);
  EXPECT_EQ(PerformFTest(kG1, {2, 2, 2}, true, m1, v1, m2, v2, f, df1, df2), -2.0);
}

TEST(Perform1SampleChi2Test, MatchesScipy) {
  // Chi2 = 6 var(g1, ddof=1) / 0.25 = 14.537142857142854; scipy.stats.chi2.sf(Chi2, 6) ->
  // 0.024178908267139393; 2 min(cdf, sf) -> 0.048357816534278786
  Double mean = 0, var = 0, chi2 = 0;
  Integer df = 0;
  ExpectRel(Perform1SampleChi2Test(kG1, 0.25, false, mean, var, chi2, df), 0.024178908267139393,
            1e-12);
  ExpectRel(chi2, 14.537142857142854, 1e-13);
  EXPECT_EQ(df, 6);
  ExpectRel(Perform1SampleChi2Test(kG1, 0.25, true, mean, var, chi2, df), 0.048357816534278786,
            1e-12);
  EXPECT_EQ(Perform1SampleChi2Test({1}, 0.25, true, mean, var, chi2, df), -1.0);
  EXPECT_EQ(Perform1SampleChi2Test(kG1, 0, true, mean, var, chi2, df), -2.0);
}

TEST(Perform1SampleTTest, MatchesScipy) {
  // scipy.stats.ttest_1samp(g1, 9.0) -> 0.24282146558931522, p 0.8162316179980926
  Double mean = 0, sd = 0, t = 0;
  Integer df = 0;
  ExpectRel(Perform1SampleTTest(kG1, 9.0, true, mean, sd, t, df), 0.8162316179980926, 1e-12);
  ExpectRel(t, 0.24282146558931522, 1e-12);
  EXPECT_EQ(df, 6);
  ExpectRel(Perform1SampleTTest(kG1, 9.0, false, mean, sd, t, df), 0.8162316179980926 / 2, 1e-12);
  EXPECT_EQ(Perform1SampleTTest({4}, 9.0, true, mean, sd, t, df), -1.0);
  EXPECT_EQ(Perform1SampleTTest({4, 4}, 9.0, true, mean, sd, t, df), -2.0);
}

struct TwoSampleCase {
  TtTestVersion version;
  TDoubleArray x, y;
  Double t, p;
  Integer df;
};

// scipy.stats.ttest_ind(g1, g2, equal_var=True / False) and ttest_rel(g1[:6], g2). Welch's
// degrees of freedom (a + b)^2 / (a^2/6 + b^2/5), a = var(g1)/7, b = var(g2)/6, are
// 10.319849631156918, reported as 10.
const TwoSampleCase kTwoSampleCases[] = {
    {ttHomoScedastic, kG1, kG2, -4.047286170152668, 0.0019244311613406783, 11},
    {ttHeteroScedastic, kG1, kG2, -4.017167179641527, 0.0022999142999218505, 10},
    {ttPaired, TDoubleArray(kG1.begin(), kG1.begin() + 6), kG2, -8.95023183706795,
     0.0002902229856050325, 5},
};

TEST(Perform2SampleTTest, MatchesScipy) {
  for (const auto& tc : kTwoSampleCases) {
    SCOPED_TRACE(static_cast<int>(tc.version));
    Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0, t = 0;
    Integer df = 0;
    ExpectRel(Perform2SampleTTest(tc.x, tc.y, tc.version, true, m1, v1, m2, v2, diff, se, t, df),
              tc.p, 1e-11);
    ExpectRel(t, tc.t, 1e-12);
    EXPECT_EQ(df, tc.df);
    EXPECT_NEAR(diff / se, t, 1e-15);
    // One-sided: half of the two-sided value (scipy's alternative='less' here, as t < 0).
    ExpectRel(Perform2SampleTTest(tc.x, tc.y, tc.version, false, m1, v1, m2, v2, diff, se, t, df),
              tc.p / 2, 1e-11);
    // The vector forms.
    TVector x, y;
    x.Resize(static_cast<Integer>(tc.x.size()));
    y.Resize(static_cast<Integer>(tc.y.size()));
    for (std::size_t i = 0; i < tc.x.size(); ++i) x.SetVal(static_cast<Integer>(i) + 1, tc.x[i]);
    for (std::size_t i = 0; i < tc.y.size(); ++i) y.SetVal(static_cast<Integer>(i) + 1, tc.y[i]);
    ExpectRel(Perform2SampleTTest(x, y, tc.version, true), tc.p, 1e-11);
    ExpectRel(Perform2SampleTTest(x, y, tc.version, true, m1, v1, m2, v2, diff, se, t, df), tc.p,
              1e-11);
  }
}

TEST(Perform2SampleTTest, Errors) {
  Double m1 = -5, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0, t = 0;
  Integer df = 0;
  EXPECT_EQ(Perform2SampleTTest({1}, kG2, ttHomoScedastic, true, m1, v1, m2, v2, diff, se, t, df),
            -1.0);
  EXPECT_EQ(Perform2SampleTTest(kG1, kG2, ttPaired, true, m1, v1, m2, v2, diff, se, t, df), -2.0);
  EXPECT_EQ(Perform2SampleTTest({2, 2}, {2, 2, 2}, ttHeteroScedastic, true, m1, v1, m2, v2, diff,
                                se, t, df),
            -3.0);
  EXPECT_EQ(
      Perform2SampleTTest({1, 2, 3}, {2, 3, 4}, ttPaired, true, m1, v1, m2, v2, diff, se, t, df),
      -3.0);  // constant differences
  EXPECT_EQ(m1, -5.0);
}

TEST(TTests, DataFarFromZeroKeepTheirDigits) {
  // The samples plus 1E12: their means are rounded by about 2E-5, which used to move t by
  // 6E-5 relative. References: scipy.stats.ttest_1samp(a, 0), ttest_ind(a, b) (equal_var True
  // and False) and ttest_rel(a, b) on the samples without the offset (exact for the statistic).
  using test::kOffsetA;
  using test::kOffsetB;
  for (const Double Offset : {0.0, 1e12}) {
    SCOPED_TRACE(Offset);
    const TDoubleArray a = test::PlusOffset(kOffsetA, Offset),
                       b = test::PlusOffset(kOffsetB, Offset);
    Double m = 0, sd = 0, t = 0;
    Integer df = 0;
    ExpectRel(Perform1SampleTTest(a, Offset, true, m, sd, t, df), 0.49263584899644663, 1e-10);
    ExpectRel(t, 0.7077207491594597, 1e-10);
    struct Case {
      TtTestVersion Version;
      Double t, p;
    };
    const Case Cases[] = {{ttHomoScedastic, -1.6441246279717325, 0.11318778777444706},
                          {ttHeteroScedastic, -1.6441246279717328, 0.11384722641855798},
                          {ttPaired, -1.7020507076826776, 0.11448630803072156}};
    for (const Case& c : Cases) {
      SCOPED_TRACE(static_cast<int>(c.Version));
      Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0;
      ExpectRel(Perform2SampleTTest(a, b, c.Version, true, m1, v1, m2, v2, diff, se, t, df), c.p,
                1e-10);
      ExpectRel(t, c.t, 1e-10);
    }
  }
}

}  // namespace
}  // namespace kyt
