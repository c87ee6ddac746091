// Statistics of the numeric containers on data with a large offset and on tiny and huge data:
// the mean from a compensated sum, the deviations scaled before their powers are summed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "container_test_util.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"
#include "numerics/matrix/mat4d.h"

namespace kyt {
namespace {

// x_i = 1E9 + 10 u_i^3, u_i = (i * 2654435761 mod 2^32) / 2^32 - 0.5, i = 1 .. 100000: an
// offset of 1E9 over a spread near 0.5, the same Doubles in Python.
std::vector<Double> OffsetData() {
  std::vector<Double> x;
  for (std::uint64_t i = 1; i <= 100000; ++i) {
    const Double u = static_cast<Double>(i * 2654435761ULL % 4294967296ULL) / 4294967296.0 - 0.5;
    x.push_back(1e9 + 10 * (u * u * u));
  }
  return x;
}

TEST(ContainerStatsScale, LargeOffset) {
  // mpmath at 50 digits on the same Doubles: m = fsum(x)/n, S_k = fsum((x - m)^k),
  // sd = sqrt(S2/(n - 1)): skewness S3/n/sd^3 = 9.9142430879849557e-5, kurtosis
  // S4/n/sd^4 - 3 = 0.76918665018521451, variance 0.22320445222383499, mean - 1E9 =
  // 1.3519296646118164e-5. (scipy.stats.skew is off by 3e-7 here; a plain sum of the values
  // moves the skewness by some 1e-5.)
  const std::vector<Double> x = OffsetData();
  auto v = test::MakeVector(x);
  const Integer n = v->NrOfElem();
  Double Mean = 0, Var = 0, Skew = 0, Kurt = 0;
  v->MeanVar(1, n, Mean, Var);
  EXPECT_NEAR(Mean - 1e9, 1.3519296646118164e-5, 1.2e-7);  // one ulp of 1E9
  EXPECT_NEAR(Var, 0.22320445222383499, 1e-9);
  v->SkewKurt(1, n, Skew, Kurt);
  EXPECT_NEAR(Skew, 9.9142430879849557e-5, 1e-6);
  EXPECT_NEAR(Kurt, 0.76918665018521451, 1e-6);
  // The matrix visits the same values.
  TMatrix m(nullptr);
  m.Resize(1, n);
  for (Integer i = 1; i <= n; ++i) m.SetVal(1, i, x[static_cast<std::size_t>(i - 1)]);
  m.SkewKurt(1, 1, 1, n, Skew, Kurt);
  EXPECT_NEAR(Skew, 9.9142430879849557e-5, 1e-6);
  EXPECT_NEAR(Kurt, 0.76918665018521451, 1e-6);
  m.MeanVar(1, 1, 1, n, Mean, Var);
  EXPECT_NEAR(Mean - 1e9, 1.3519296646118164e-5, 1.2e-7);
  EXPECT_NEAR(Var, 0.22320445222383499, 1e-9);
}

TEST(ContainerStatsScale, TinyAndHugeData) {
  // (1, 2, 3, 7) s against (1, 3, 2, 5) s: by hand, the deviations (-2.25, -1.25, -0.25, 3.75)
  // and (-1.75, 0.25, -0.75, 2.25) give r = 12.25 / sqrt(20.75 * 8.75) = 0.9091..., and the
  // moment skewness of (1, 2, 3, 7) is unit-free.
  auto x1 = test::MakeVector({1, 2, 3, 7});
  auto y1 = test::MakeVector({1, 3, 2, 5});
  const Double r = 12.25 / std::sqrt(20.75 * 8.75);
  Double Skew1 = 0, Kurt1 = 0;
  x1->SkewKurt(1, 4, Skew1, Kurt1);
  for (Double s : {1e-200, 1e-300, 1e200, 1e300}) {
    SCOPED_TRACE(s);
    auto x = test::MakeVector({s, 2 * s, 3 * s, 7 * s});
    auto y = test::MakeVector({s, 3 * s, 2 * s, 5 * s});
    EXPECT_NEAR(x->PearsonCorrCoeff(y.get()), r, 1e-15);
    Double Skew = 0, Kurt = 0;
    x->SkewKurt(1, 4, Skew, Kurt);
    EXPECT_NEAR(Skew, Skew1, 1e-14);
    EXPECT_NEAR(Kurt, Kurt1, 1e-14);
    Double Mean = 0, Var = 0;
    x->MeanVar(1, 4, Mean, Var);
    EXPECT_NEAR(Mean, 3.25 * s, 1e-15 * s);
    // The variance 20.75 s^2 / 3 itself: infinity where it overflows, 0 where it underflows.
    if (s > 1e160) {
      EXPECT_EQ(Var, std::numeric_limits<Double>::infinity());
    } else {
      EXPECT_EQ(Var, 0.0);
    }
  }
  auto x = test::MakeVector({1e-100, 2e-100, 3e-100, 7e-100});
  Double Mean = 0, Var = 0;
  x->MeanVar(1, 4, Mean, Var);
  EXPECT_NEAR(Var, 20.75 / 3 * 1e-200, 1e-214);
}

// Denormal data k 2^-1074, k = 3, -7, 12, 40, -25, 9, 1000, -3, 17, 5, -60, 22, in a vector
// and in a matrix of 3 columns and 4 rows: the moments do not depend on the unit, so they are
// those of the integers k (Python's fractions and mpmath at 300 bits: skewness S3/n/sd^3 =
// 2.6100002272626384, kurtosis S4/n/sd^4 - 3 = 5.356952550540214, sd the sample deviation);
// the mean 1013/12 2^-1074 rounds to 84 2^-1074; the variance, some 1E-640, to 0.
TEST(ContainerStatsScale, DenormalData) {
  const std::vector<Double> k = {3, -7, 12, 40, -25, 9, 1000, -3, 17, 5, -60, 22};
  std::vector<Double> x;
  for (const Double v : k) x.push_back(std::ldexp(v, -1074));
  auto v = test::MakeVector(x);
  TMatrix m(nullptr);
  m.Resize(3, 4);
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 4; ++r)
      m.SetVal(c, r, x[static_cast<std::size_t>((c - 1) * 4 + r - 1)]);
  Double Skew = 0, Kurt = 0, Mean = 0, Var = -1;
  v->SkewKurt(1, 12, Skew, Kurt);
  EXPECT_NEAR(Skew, 2.6100002272626384, 1e-14);
  EXPECT_NEAR(Kurt, 5.356952550540214, 1e-14);
  m.SkewKurt(1, 1, 3, 4, Skew, Kurt);
  EXPECT_NEAR(Skew, 2.6100002272626384, 1e-14);
  EXPECT_NEAR(Kurt, 5.356952550540214, 1e-14);
  v->MeanVar(1, 12, Mean, Var);
  EXPECT_EQ(Mean, std::ldexp(84.0, -1074));
  EXPECT_EQ(Var, 0.0);
  Var = -1;
  m.MeanVar(1, 1, 3, 4, Mean, Var);
  EXPECT_EQ(Mean, std::ldexp(84.0, -1074));
  EXPECT_EQ(Var, 0.0);
}

// Data near a large offset on a grid of 1/16 (every value an exact Double, the mean not): the
// mean within one unit of 1E12 (2^-13) and the variance as the exact one, in every container.
// A plain running sum of the 7200 values moved the mean by 0.028; the squared deviations about
// the rounded mean, without the correction -(sum of deviations)^2 / n, moved the variance of the
// three values by 1.3E-8 of itself.
TEST(ContainerStatsScale, OffsetDataOnAGrid) {
  struct Case {
    std::vector<Double> x;
    Double Mean, Var, Sd, Tol;
  };
  // Python fractions on the same Doubles: 1E12 + (0, 3/8, 7/8) has mean 1E12 + 5/12 and
  // variance 37/192 (sd 0.43898557303553078535 by mpmath); 1E12 + k_i / 16, k_i = (i 2654435761
  // mod 2^32) mod 4096 - 2048, i = 1 .. 7200, has mean 1E12 + 0.024583333333333332 and
  // variance 5461.372459542992 (sd 73.901099176825455945).
  std::vector<Double> Grid;
  for (std::uint64_t i = 1; i <= 7200; ++i)
    Grid.push_back(1e12 + static_cast<Double>(
                              static_cast<Int64>(i * 2654435761ULL % 4294967296ULL % 4096) - 2048) /
                              16);
  const Case Cases[] = {
      {{1e12, 1e12 + 0.375, 1e12 + 0.875},
       1e12 + 5.0 / 12,
       37.0 / 192,
       0.43898557303553078535,
       1e-15},
      {Grid, 1e12 + 0.024583333333333332, 5461.372459542992, 73.901099176825455945, 1e-13}};
  for (const Case& k : Cases) {
    const auto n = static_cast<Integer>(k.x.size());
    SCOPED_TRACE(n);
    const auto Check = [&](const char* Name, Double Mean, Double Var, Double Sd) {
      SCOPED_TRACE(Name);
      EXPECT_NEAR(Mean, k.Mean, 0x1p-13);
      if (!std::isnan(Var)) EXPECT_NEAR(Var, k.Var, k.Tol * k.Var);
      if (!std::isnan(Sd)) EXPECT_NEAR(Sd, k.Sd, k.Tol * k.Sd);
    };
    const Double None = std::numeric_limits<Double>::quiet_NaN();
    Double m = 0, v = 0, sd = 0;
    auto t = test::MakeTable({k.x});
    EXPECT_EQ(t->MeanVarOfNumCells(1, 1, 1, n, m, v), n);
    Check("MeanVarOfNumCells", m, v, None);
    ASSERT_EQ(MeanVarArray(k.x, 0, n - 1, m, v), 0);
    Check("MeanVarArray", m, v, None);
    ASSERT_EQ(StdDevArray(k.x, 0, n - 1, sd), 0);
    Check("StdDevArray", k.Mean, None, sd);
    std::vector<Double> y = k.x;
    RescaleArray(y, 0, n - 1, sctStandardize, m, sd);
    Check("RescaleArray", m, None, sd);
    auto vec = test::MakeVector(k.x);
    vec->MeanVar(1, n, m, v);
    Check("TVector", m, v, None);
    TMatrix mat(nullptr);
    mat.Resize(1, n);
    TMat4D m4(nullptr);
    m4.Resize(1, n, 1, 1);
    for (Integer r = 1; r <= n; ++r) {
      mat.SetVal(1, r, k.x[static_cast<std::size_t>(r - 1)]);
      m4.SetVal(1, r, 1, 1, k.x[static_cast<std::size_t>(r - 1)]);
    }
    mat.MeanVar(1, 1, 1, n, m, v);
    Check("TMatrix", m, v, None);
    m4.MeanVar(1, 1, 1, n, 1, 1, 1, 1, m, v);
    Check("TMat4D", m, v, None);
  }
}

}  // namespace
}  // namespace kyt
