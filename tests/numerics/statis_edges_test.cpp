// Statistical tests and distributions at the edges of their ranges: order of the arguments,
// the centre of exact distributions, arguments near the end of the Double range, data with a
// large offset, tiny or constant data, far tails, and invalid input. Reference values from
// independent tools (scipy 1.10, mpmath at 50 digits, exact rational arithmetic in Python);
// the command is beside each value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"

namespace kyt {
namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();

void ExpectRel(Double actual, Double expected, Double tol) {
  EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << "expected " << expected;
}

TDoubleArray Range(Integer from, Integer to) {
  TDoubleArray v;
  for (Integer i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TDoubleArray Scaled(const TDoubleArray& x, Double s) {
  TDoubleArray r(x);
  for (Double& v : r) v *= s;
  return r;
}

// ---- Mann-Whitney: both orders of the samples give the same small p-value ----

TEST(MannWhitneyEdges, SmallPValuesDoNotDependOnTheOrder) {
  // Completely separated samples: P = 2 / C(n1 + n2, n1) two-sided, exact in Python:
  //   2 / math.comb(40, 20) = 1.4508889103849688e-11, 2 / math.comb(60, 30)
  //   = 1.6911233892144735e-17
  // (scipy.stats.mannwhitneyu(x, y, method='exact') agrees in both orders).
  struct TCase {
    Integer n;
    Double TwoSided;
  };
  for (const TCase c : {TCase{20, 1.4508889103849688e-11}, TCase{30, 1.6911233892144735e-17}}) {
    SCOPED_TRACE(c.n);
    const TDoubleArray low = Range(1, c.n), high = Range(c.n + 1, 2 * c.n);
    Double U = -1;
    ExpectRel(PerformMannWhitneyUTest(high, low, true, U), c.TwoSided, 1e-12);
    EXPECT_EQ(U, static_cast<Double>(c.n) * c.n);
    ExpectRel(PerformMannWhitneyUTest(low, high, true, U), c.TwoSided, 1e-12);
    EXPECT_EQ(U, 0);
    // One-sided: P(U' >= U) for Data1 above (half the two-sided value), 1 for Data1 below.
    ExpectRel(PerformMannWhitneyUTest(high, low, false, U), c.TwoSided / 2, 1e-12);
    EXPECT_EQ(PerformMannWhitneyUTest(low, high, false, U), 1.0);
  }
}

// ---- the exact U distribution keeps its digits at its centre ----

TEST(UDistributionEdges, CentreOfLargeBalancedSamples) {
  // Exact counts (the Gaussian binomial coefficients in Python integers, /tmp script
  //   G_i[k] = G_i[k-i] + G_(i-1)[k] - G_(i-1)[k-n-i], divided by math.comb(2n, n) as Fractions).
  struct TCase {
    Integer n, u;
    Double Density, Cumulative;  // Cumulative 0: not checked
  };
  const TCase Cases[] = {
      {300, 45000, 0.0001877656082471973, 0.5000938828041236},
      {300, 100, 1.4104965939409244e-171, 1.2160592069756195e-170},
      {460, 105924, 9.889976150322783e-05, 0},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.u);
    ExpectRel(UDistriDensity(c.n, c.n, c.u), c.Density, 1e-13);
    if (c.Cumulative != 0) ExpectRel(UDistriIntegral(c.n, c.n, c.u), c.Cumulative, 1e-13);
  }
}

// ---- binomial point probability with p near 1 ----

TEST(BinomialEdges, SuccessProbabilityNearOne) {
  // mpmath (50 digits): binomial(n, k) p^k (1 - p)^(n - k) with p = mpf(0.999999999),
  // n = 10^9, k = n - 1 -> 0.36787944135538189516; its mirror k = 1 with p = 1 - that p.
  ExpectRel(BinomDistriDensity(1000000000, 0.999999999, 999999999), 0.36787944135538189516, 1e-13);
  const Double q = 1 - 0.999999999;
  ExpectRel(BinomDistriDensity(1000000000, q, 1), 0.36787944135538189516, 1e-13);
}

// ---- data with a large common offset ----

TEST(OffsetData, AnovaKeepsTheGroupDifferences) {
  // Exact rational arithmetic on the Doubles (Python fractions.Fraction):
  //   SSB = 0.005697328967419442, SSW = 0.1708580000801092, F = 0.050018105368916016;
  //   scipy.stats.f_oneway -> p = 0.9519885653433069.
  const Double v[] = {999999999.549, 999999999.279, 999999999.105,
                      999999999.585, 999999999.504, 999999999.308};
  TVector data(nullptr);
  TIntVector groups(nullptr);
  data.Resize(6);
  groups.Resize(6);
  for (Integer i = 1; i <= 6; ++i) {
    data.SetVal(i, v[i - 1]);
    groups.SetVal(i, (i + 1) / 2);
  }
  Double SSB = 0, SSW = 0, SST = 0, F = 0;
  Integer dfB = 0, dfW = 0, dfT = 0;
  const Double p = Anova1F(data, groups, SSB, SSW, SST, dfB, dfW, dfT, F);
  ExpectRel(SSB, 0.005697328967419442, 1e-9);
  ExpectRel(SSW, 0.1708580000801092, 1e-9);
  ExpectRel(F, 0.050018105368916016, 1e-9);
  ExpectRel(p, 0.9519885653433069, 1e-9);
}

TEST(OffsetData, GiniCoefficient) {
  // 1E12 + 0 .. 999: sum over pairs i < j of (j - i) / (n sum x), exact with Python fractions:
  //   sum(k * (n - k) for k in 1 .. n-1) / (n * sum(x)) = 1.666664999167501e-10
  TDoubleArray x;
  for (Integer i = 0; i < 1000; ++i) x.push_back(1e12 + i);
  ExpectRel(GiniCoeff(x), 1.666664999167501e-10, 1e-12);
}

// ---- constant samples are recognized whatever the rounding of their mean ----

TEST(ConstantData, NoSpreadIsReportedAsSuch) {
  for (std::size_t n : {3u, 10u, 13u, 7u}) {
    SCOPED_TRACE(n);
    const TDoubleArray c(n, 3.7);
    Double Mean = 0, Sd = 0, t = 0, V1 = 0, V2 = 0, M2 = 0, F = 0;
    Integer df = 0, df2 = 0;
    EXPECT_EQ(Perform1SampleTTest(c, 0, true, Mean, Sd, t, df), -2.0);
    EXPECT_EQ(PerformFTest(c, c, true, Mean, V1, M2, V2, F, df, df2), -2.0);
    TDoubleArray y;
    for (std::size_t i = 0; i < n; ++i) y.push_back(static_cast<Double>(i * i));
    Double r = -1;
    EXPECT_EQ(PearsonCorrCoeff(c, y, r), 0);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(PearsonCorrCoeff(y, c, r), 0);
    EXPECT_EQ(r, 0.0);
  }
}

// ---- tiny and huge data: the squares would under- or overflow ----

TEST(ScaledData, TestsDoNotDependOnTheUnit) {
  const TDoubleArray a = {1.2, 3.4, 2.2, 5.1, 4.4, 2.9};
  const TDoubleArray b = {2.5, 2.9, 3.1, 2.2, 2.8, 3.6, 2.7};
  Double r = 0;
  ASSERT_EQ(PearsonCorrCoeff(a, Scaled(a, 0.5), r), 0);
  EXPECT_NEAR(r, 1.0, 1e-15);
  // Unscaled results as the reference: a unit change does not change t, F or r.
  Double M = 0, Sd = 0, t1 = 0, t2 = 0;
  Integer df = 0;
  const Double p1 = Perform1SampleTTest(a, 2.0, true, M, Sd, t1, df);
  Double rab = 0;
  ASSERT_EQ(PearsonCorrCoeff(a, TDoubleArray(b.begin(), b.begin() + 6), rab), 0);
  Double M1 = 0, V1 = 0, M2 = 0, V2 = 0, F1 = 0, F2 = 0;
  Integer d1 = 0, d2 = 0;
  const Double pF = PerformFTest(a, b, true, M1, V1, M2, V2, F1, d1, d2);
  Double Diff = 0, Se = 0, tw1 = 0, tw2 = 0;
  const Double pW =
      Perform2SampleTTest(a, b, ttHeteroScedastic, true, M1, V1, M2, V2, Diff, Se, tw1, df);
  for (Double s : {1e-201, 1e-300, 1e200, 1e300}) {
    SCOPED_TRACE(s);
    const TDoubleArray as = Scaled(a, s), bs = Scaled(b, s);
    ASSERT_EQ(PearsonCorrCoeff(as, as, r), 0);
    EXPECT_NEAR(r, 1.0, 1e-15);
    ASSERT_EQ(PearsonCorrCoeff(as, TDoubleArray(bs.begin(), bs.begin() + 6), r), 0);
    EXPECT_NEAR(r, rab, 1e-14);
    ExpectRel(Perform1SampleTTest(as, 2.0 * s, true, M, Sd, t2, df), p1, 1e-12);
    ExpectRel(t2, t1, 1e-13);
    EXPECT_GT(Sd, 0);
    ExpectRel(PerformFTest(as, bs, true, M1, V1, M2, V2, F2, d1, d2), pF, 1e-12);
    ExpectRel(F2, F1, 1e-13);
    ExpectRel(
        Perform2SampleTTest(as, bs, ttHeteroScedastic, true, M1, V1, M2, V2, Diff, Se, tw2, df), pW,
        1e-12);
    ExpectRel(tw2, tw1, 1e-13);
  }
}

// ---- far tails of the F and t distributions ----

TEST(FarTails, FAndTDoNotUnderflowBeforeTheirValues) {
  // mpmath (50 digits): betainc(d1/2, d2/2, 0, d1 x / (d1 x + d2), regularized=True)
  //   F(1, 1000) at 2.2e-308 -> 1.1831582280561601e-154
  ExpectRel(FDistriIntegral(2.2e-308, 1, 1000), 1.1831582280561601e-154, 1e-12);
  //   the x with F(1, 1000)(x) = 1e-153, by bisection in mpmath -> 1.5715819212095991e-306
  ExpectRel(FDistriQuantile(1e-153, 1, 1000), 1.5715819212095991e-306, 1e-10);
  // Monotone down there: smaller probabilities, smaller quantiles (down to quantiles near
  // 1E-312, where subnormal Doubles still carry some 38 bits).
  Double last = 0;
  for (Double p : {1e-156, 1e-155, 1e-154, 1e-153, 1e-152, 1e-150}) {
    const Double x = FDistriQuantile(p, 1, 1000);
    EXPECT_GT(x, last) << p;
    ExpectRel(FDistriIntegral(x, 1, 1000), p, 1e-9);
    last = x;
  }
  //   betainc(df/2, 1/2, 0, df/(df + t^2), regularized=True)/2:
  //   t(1) at -1e155 -> 3.1830988618379067e-156 (= atan2(1, 1e155)/pi),
  //   t(3) at -1e100 -> 1.102657790843584e-300, t(2) at -1e150 -> 5.0000000000000002e-301
  ExpectRel(tDistriIntegral(-1e155, 1), 3.1830988618379067e-156, 1e-12);
  ExpectRel(tDistriIntegral(-1e100, 3), 1.102657790843584e-300, 1e-12);
  ExpectRel(tDistriIntegral(-1e150, 2), 5.0000000000000002e-301, 1e-12);
  EXPECT_EQ(tDistriIntegral(1e155, 1), 1.0);
  // The density 1 / (pi (1 + t^2)) of t(1) at 1e150: 3.183098861837907e-301.
  ExpectRel(tDistriDensity(1e150, 1), 3.183098861837907e-301, 1e-12);
}

// ---- Fisher's exact test never exceeds 1 ----

TEST(FisherEdges, ProbabilitiesAtMostOne) {
  // scipy.stats.fisher_exact([[2, 1], [1, 2]]) -> p = 1.0: every table is as likely or less.
  const TInt2DArray t = {{2, 1}, {1, 2}};
  Double pLow = 0, pHigh = 0, p2 = 0;
  ASSERT_EQ(FisherExactTest(t, pLow, pHigh, p2), 0);
  EXPECT_EQ(p2, 1.0);
  EXPECT_LE(pLow, 1.0);
  EXPECT_LE(pHigh, 1.0);
}

// ---- invalid input is reported, not computed ----

TEST(InvalidInput, NaNAndInfinityAreRefused) {
  const TDoubleArray good = {2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8};
  TDoubleArray withNaN = good, withInf = good;
  withNaN[3] = kNaN;
  withInf[5] = kInf;
  Double W = 7, p = 7;
  EXPECT_EQ(ShapiroWilkTest(withInf, 0, W, p), -4);
  EXPECT_EQ(ShapiroWilkTest(withNaN, 0, W, p), -4);
  EXPECT_EQ(W, 7);
  EXPECT_EQ(p, 7);
  Double M1 = 5, V1 = 5, M2 = 5, V2 = 5, Diff = 5, Se = 5, t = 5, F = 5;
  Integer df = 5, df2 = 5;
  for (const TDoubleArray* bad : {&withNaN, &withInf}) {
    for (TtTestVersion v : {ttPaired, ttHomoScedastic, ttHeteroScedastic})
      EXPECT_TRUE(
          std::isnan(Perform2SampleTTest(*bad, good, v, true, M1, V1, M2, V2, Diff, Se, t, df)));
    EXPECT_TRUE(std::isnan(PerformFTest(good, *bad, true, M1, V1, M2, V2, F, df, df2)));
    EXPECT_TRUE(std::isnan(Perform1SampleTTest(*bad, 0, true, M1, V1, t, df)));
    EXPECT_TRUE(std::isnan(Perform1SampleChi2Test(*bad, 1, true, M1, V1, t, df)));
    Double Chi2 = 5;
    EXPECT_TRUE(std::isnan(BartlettTest({good, *bad}, {7, 7}, Chi2)));
    EXPECT_EQ(Chi2, 5);
    Double r = 5;
    ASSERT_EQ(PearsonCorrCoeff(good, *bad, r), 0);
    EXPECT_TRUE(std::isnan(r));
  }
  // Outputs untouched.
  EXPECT_EQ(M1, 5);
  EXPECT_EQ(Se, 5);
  EXPECT_EQ(df, 5);
  EXPECT_EQ(LnGamma(kInf), kInf);
  EXPECT_EQ(LnGamma(kNaN), 0);
}

// ---- Shapiro-Wilk at the boundary of its two p-value branches ----

TEST(ShapiroWilkEdges, ElevenValues) {
  // scipy.stats.shapiro([2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 6.1, 3.9, 4.7, 2.5])
  //   -> W = 0.9543954133987427, p = 0.7004050016403198 (single-precision AS R94 in scipy)
  const TDoubleArray x = {2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 6.1, 3.9, 4.7, 2.5};
  Double W = 0, p = 0;
  ASSERT_EQ(ShapiroWilkTest(x, 0, W, p), 0);
  EXPECT_NEAR(W, 0.9543954133987427, 1e-6);
  EXPECT_NEAR(p, 0.7004050016403198, 1e-5);
}

}  // namespace
}  // namespace kyt
