// Statistical routines, array routines and containers on finite data near the top of the
// Double range, whose sums and differences overflow: the results are those of the same data
// scaled down. References: numpy and scipy 1.10 on the data divided by 1E300 (the statistics
// do not depend on the scale, the others are scaled back), or the same routine on ordinary
// data scaled by a power of two (exact), beside each value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "container_test_util.h"
#include "datatable_test_util.h"
#include "math2_curvefit_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"

namespace kyt {
namespace {

void ExpectRel(Double actual, Double expected, Double tol) {
  EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << "expected " << expected;
}

TDoubleArray Times(const TDoubleArray& x, Double s) {
  TDoubleArray r(x);
  for (Double& v : r) v *= s;
  return r;
}

const TDoubleArray kSmallX = {1.7, 1.6, -1.5, 1.75, 1.2, -1.79, 0.9, 1.1};
const TDoubleArray kSmallY = {1.7, -1.6, 1.5, 1.75, -1.2, 1.79, 0.9, -1.1};
const TDoubleArray kHugeX = Times(kSmallX, 1e308);
const TDoubleArray kHugeY = Times(kSmallY, 1e308);

TEST(HugeData, MeansAndDeviationsOfArrays) {
  Double Mean = 0;
  // numpy: mean(x) = 0.62, mean(|x - mean(x)|) = 1.1325 (times 1E308)
  ExpectRel(MeanAbsDev(kHugeX, 8, Mean), 1.1325e308, 1e-14);
  ExpectRel(Mean, 6.2e307, 1e-14);
  // The window of all eight values: their mean, and the median (1.1 + 1.2) / 2 = 1.15.
  ExpectRel(LocalMean(kHugeX, 0, 7, 0, 7), 6.2e307, 1e-14);
  ExpectRel(LocalMedian(kHugeX, 0, 7, 0, 7), 1.15e308, 1e-15);
}

TEST(HugeData, ContainerCorrelationAndOrderStatistics) {
  // scipy.stats.pearsonr(x, y) = -0.41469019837022153
  ExpectRel(test::MakeVector(kHugeX)->PearsonCorrCoeff(test::MakeVector(kHugeY).get()),
            -0.41469019837022153, 1e-12);
  // Two values of both signs: every interpolated order statistic is that of {-1.7, 1.7}
  // times 2^1022 (exact), whose middle is 0.
  const Double unit = std::ldexp(1.0, 1022);
  const TDoubleArray small = {-1.7, 1.7};
  const TDoubleArray huge = Times(small, unit);
  const auto vs = test::MakeVector(small), vh = test::MakeVector(huge);
  EXPECT_EQ(vh->Percentile(50, 0, 0), 0.0);
  for (const Double prob : {10.0, 25.0, 75.0, 90.0})
    ExpectRel(vh->Percentile(prob, 0, 0), unit * vs->Percentile(prob, 0, 0), 1e-15);
  Double q[3], r[3];
  ASSERT_TRUE(vh->Quartiles(0, 0, q[0], q[1], q[2]));
  ASSERT_TRUE(vs->Quartiles(0, 0, r[0], r[1], r[2]));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(q[i], unit * r[i]) << i;
  const auto th = test::MakeTable({huge}), ts = test::MakeTable({small});
  Integer n = 0;
  ASSERT_TRUE(th->QuartilesOfNumCells(0, 0, 0, 0, q[0], q[1], q[2], n));
  ASSERT_TRUE(ts->QuartilesOfNumCells(0, 0, 0, 0, r[0], r[1], r[2], n));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(q[i], unit * r[i]) << i;
  EXPECT_EQ(r[1], 0.0);
  for (const Double prob : {25.0, 50.0, 90.0})
    ExpectRel(th->PercentileOfNumCells(prob, 0, 0, 0, 0, n),
              unit * ts->PercentileOfNumCells(prob, 0, 0, 0, 0, n), 1e-15);
}

TEST(HugeData, CurveFitMeans) {
  // Ordinary pairs times 2^1019: the running sums overflow; the means are the plain ones
  // scaled (exact).
  const Double unit = std::ldexp(1.0, 1019);
  const auto big = test::FitOf(Times(test::kX, unit), Times(test::kY, unit));
  const auto plain = test::FitOf(test::kX, test::kY);
  ExpectRel(big->MeanX(), unit * plain->MeanX(), 1e-15);
  ExpectRel(big->MeanY(), unit * plain->MeanY(), 1e-15);
  // The prediction at x = 1 (times the unit) and its intervals scale with the data.
  Double pv = 0, piv = 0, civ = 0, pvs = 0, pivs = 0, civs = 0;
  ASSERT_EQ(big->Predict(rmLinear, unit, 0.95, 1, pv, piv, civ), 0);
  ASSERT_EQ(plain->Predict(rmLinear, 1, 0.95, 1, pvs, pivs, civs), 0);
  ExpectRel(pv, unit * pvs, 1e-12);
  ExpectRel(piv, unit * pivs, 1e-12);
  ExpectRel(civ, unit * civs, 1e-12);
}

TEST(HugeData, ThousandValuesNearTheTop) {
  // 1000 values 1E305 (1 + 9 i / 999), i = 0 .. 999, and a second sample shifted by half a
  // step: sums of them overflow. Scale-free statistics equal those of the values / 1E305:
  // the same routines on those (independent of the rescue, the sums stay small).
  TDoubleArray a, b;
  for (int i = 0; i < 1000; ++i) {
    a.push_back(1e305 * (1 + 9.0 * i / 999));
    b.push_back(1e305 * (1 + 9.0 * ((i * 7) % 1000 + 0.5) / 999));
  }
  const TDoubleArray sa = Times(a, 1e-305), sb = Times(b, 1e-305);
  // Gini: sum |xi - xj| / (2 n sum x) of the scaled values by numpy: 0.2729999999999999.
  ExpectRel(GiniCoeff(a), 0.273, 1e-12);
  Double r = 0, rs = 0;
  ASSERT_EQ(PearsonCorrCoeff(a, b, r), 0);
  ASSERT_EQ(PearsonCorrCoeff(sa, sb, rs), 0);
  ExpectRel(r, rs, 1e-12);
  Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0, t = 0, ts = 0;
  Integer df = 0;
  for (const TtTestVersion v : {ttPaired, ttHomoScedastic, ttHeteroScedastic}) {
    const Double p = Perform2SampleTTest(a, b, v, true, m1, v1, m2, v2, diff, se, t, df);
    const Double ps = Perform2SampleTTest(sa, sb, v, true, m1, v1, m2, v2, diff, se, ts, df);
    ExpectRel(p, ps, 1e-9);
    ExpectRel(t, ts, 1e-9);
  }
}

TEST(StatisHugeData, CorrelationAndShapeMeasures) {
  Double r = 0;
  ASSERT_EQ(PearsonCorrCoeff(kHugeX, kHugeY, r), 0);
  ExpectRel(r, -0.41469019837022153, 1e-12);  // scipy.stats.pearsonr(x, y)
  // sum |xi - xj| / (2 n sum x) by numpy on x / 1E300
  ExpectRel(GiniCoeff(kHugeX), 1.0831653225806452, 1e-12);
  // sum diff(x)^2 / sum x^2
  ExpectRel(DurbinWatson(kHugeX), 2.106044782114698, 1e-12);
  Double skew = 0, kurt = 0, se = 0, z = 0;
  EXPECT_GE(CalcAndTestSkewness(kHugeX, false, skew, se, z), 0);
  ExpectRel(skew, -1.0172869302070313, 1e-12);  // scipy.stats.skew(x)
  EXPECT_GE(CalcAndTestKurtosis(kHugeX, false, kurt, se, z), 0);
  ExpectRel(kurt, -0.746411812941222, 1e-12);  // scipy.stats.kurtosis(x)
  Double W = 0, p = 0;
  ASSERT_EQ(ShapiroWilkTest(kHugeX, 0, W, p), 0);
  ExpectRel(W, 0.7506974339485168, 1e-5);  // scipy.stats.shapiro(x)
  ExpectRel(p, 0.008314684964716434, 1e-3);
  Double G = 0;
  Integer ix = 0;
  ASSERT_EQ(GrubbsTest(kHugeX, 0.05, G, ix), 0);
  // max |x - mean| / std(x, ddof=1); critical value for n = 8 at 5 % is 2.13, no outlier
  ExpectRel(G, 1.6831349106651423, 1e-12);
  EXPECT_EQ(ix, -1);
}

TEST(StatisHugeData, MeanTests) {
  Double mean = 0, sd = 0, t = 0;
  Integer df = 0;
  // scipy.stats.ttest_1samp(x, 0): t 1.2247249586216502, p 0.2602897643113292
  ExpectRel(Perform1SampleTTest(kHugeX, 0, true, mean, sd, t, df), 0.2602897643113292, 1e-9);
  ExpectRel(t, 1.2247249586216502, 1e-12);
  ExpectRel(mean, 6.2e307, 1e-14);
  ExpectRel(sd, 1.4318519476538068e308, 1e-12);  // numpy.std(x, ddof=1)
  struct TCase {
    TtTestVersion Version;
    Double p, t;  // scipy.stats.ttest_ind(x, y, equal_var=...) / ttest_rel(x, y)
  };
  for (const TCase& c : {TCase{ttHomoScedastic, 0.8380313636164656, 0.2082521266461349},
                         TCase{ttHeteroScedastic, 0.8380371548272745, 0.2082521266461349},
                         TCase{ttPaired, 0.865947611599081, 0.17511402772165013}}) {
    Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0;
    ExpectRel(Perform2SampleTTest(kHugeX, kHugeY, c.Version, true, m1, v1, m2, v2, diff, se, t, df),
              c.p, 1e-9);
    ExpectRel(t, c.t, 1e-12);
  }
  Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, F = 0;
  Integer df1 = 0, df2 = 0;
  // var(x, ddof=1) / var(y, ddof=1) and 2 min(f.sf(F, 7, 7), f.cdf(F, 7, 7))
  ExpectRel(PerformFTest(kHugeX, kHugeY, true, m1, v1, m2, v2, F, df1, df2), 0.9101405065654149,
            1e-9);
  ExpectRel(F, 0.9153758574831852, 1e-12);
}

TEST(StatisHugeData, GroupTestsOnScaledData) {
  // Ordinary data times 2^1020: their sums overflow. scipy on the data as they are:
  // f_oneway 28.414691943127973, levene(center='mean') 0.5416666666666661,
  // ttest_rel(first six, last six) t 1.3043729868748775 p 0.24891813013208763.
  const TDoubleArray d = {2.1, 2.5, 1.9, 2.8, 3.1, 3.6, 2.9, 3.3, 1.2, 1.8, 1.5, 1.1};
  const TDoubleArray big = Times(d, std::ldexp(1.0, 1020));
  TVector data;
  TIntVector groups;
  data.SetNrOfElem(static_cast<Integer>(big.size()));
  groups.SetNrOfElem(static_cast<Integer>(big.size()));
  for (Integer i = 1; i <= data.NrOfElem(); ++i) {
    data.SetVal(i, big[static_cast<std::size_t>(i - 1)]);
    groups.SetVal(i, (i - 1) / 4);
  }
  Double SSB = 0, SSW = 0, SST = 0, F = 0;
  Integer dfB = 0, dfW = 0, dfT = 0;
  ExpectRel(Anova1F(data, groups, SSB, SSW, SST, dfB, dfW, dfT, F), 0.00012918206885331786, 1e-9);
  ExpectRel(F, 28.414691943127973, 1e-12);
  EXPECT_EQ(SST, std::numeric_limits<Double>::infinity());  // 2^2040 times the plain sum
  ExpectRel(LeveneTest(data, groups, F), 0.5996153377407244, 1e-9);
  ExpectRel(F, 0.5416666666666661, 1e-12);
  const TDoubleArray a(big.begin(), big.begin() + 6), b(big.begin() + 6, big.end());
  Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0, t = 0;
  Integer df = 0;
  ExpectRel(Perform2SampleTTest(a, b, ttPaired, true, m1, v1, m2, v2, diff, se, t, df),
            0.24891813013208763, 1e-9);
  ExpectRel(t, 1.3043729868748775, 1e-12);
}

TEST(StatisHugeData, ShapeOfOffsetDataKeepsItsDigits) {
  // 1E12 plus noise; moments of the exact Doubles with Python's fractions, then mpmath:
  // g1 = -0.030377251268891541, g2 = -0.58226240536828852.
  const TDoubleArray x = {1000000000000.3, 999999999998.8,  1000000000000.8, 1000000000002.5,
                          999999999999.6,  1000000000000.1, 999999999997.8,  1000000000001.7,
                          1000000000000.9, 999999999999.4};
  Double skew = 0, kurt = 0, se = 0, z = 0;
  EXPECT_GE(CalcAndTestSkewness(x, false, skew, se, z), 0);
  ExpectRel(skew, -0.030377251268891541, 1e-11);
  EXPECT_GE(CalcAndTestKurtosis(x, false, kurt, se, z), 0);
  ExpectRel(kurt, -0.58226240536828852, 1e-11);
}

}  // namespace
}  // namespace kyt
