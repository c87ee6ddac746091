// Named cases of results at the magnitudes data can take: fits in the units a measurement
// comes in, regressions on data with a large offset or a tiny unit, sums near the top of the
// Double range and sums that hold an infinity. The table of the scale check covers the
// routines at every power of ten; these cases pin the values a user met.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "container_test_util.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "scale_range.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using scale::ExpectRel;
using scale::kInf;
using scale::Values;

// A spectral line y = 3 exp(-(x - 500.3 nm)^2 / 2 nm^2) sampled every 0.5 nm from 497 nm to
// 503 nm, with x given in the unit Unit (metres: 1E-9 per nm, picometres: 1000 per nm). The
// points lie on the model exactly, so the fit gives k0 = 3, k1 = 500.3 nm, k2 = 2 nm^2 (in
// the unit squared) and R^2 = 1, whatever the unit.
struct TLineCase {
  const char* Name;
  Double Unit;
};

class GaussFitOfASpectralLine : public ::testing::TestWithParam<TLineCase> {};

TEST_P(GaussFitOfASpectralLine, GivesTheLineInAnyUnit) {
  const Double u = GetParam().Unit;
  TCurveFit f;
  for (int i = -6; i <= 6; ++i) {
    const Double nm = 500 + 0.5 * i;
    f.EnterStatValue(nm * u, 3 * std::exp(-(nm - 500.3) * (nm - 500.3) / 2));
  }
  Double k0 = 0, k1 = 0, k2 = 0, q = 0;
  f.CalcGaussFit(k0, k1, k2, q);
  ExpectRel(k0, 3, 1e-9);
  ExpectRel(k1, 500.3 * u, 1e-12);
  ExpectRel(k2, 2 * u * u, 1e-9);
  EXPECT_NEAR(q, 1, 1e-12);
  ExpectRel(f.Evaluate(500.8 * u), 3 * std::exp(-0.25 / 2), 1e-9);
}

// Metres and picometres failed ("fit is undefined"; k0 = inf with R^2 0.116), nanometres
// fitted; points 1E7 apart (the unit of x a factor 2E7 above nm) gave a width of 15.4.
INSTANTIATE_TEST_SUITE_P(Units, GaussFitOfASpectralLine,
                         ::testing::Values(TLineCase{"nanometres", 1}, TLineCase{"metres", 1e-9},
                                           TLineCase{"picometres", 1e3},
                                           TLineCase{"points_1E7_apart", 2e7},
                                           TLineCase{"femtometres", 1e6}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ScaleRangeCases, GaussFitWhoseWidthLeavesTheRangeIsAnError) {
  // The line in units of 1E-160 nm: the width 2E320 lies beyond the Double range.
  TCurveFit f;
  for (int i = -6; i <= 6; ++i) {
    const Double nm = 500 + 0.5 * i;
    f.EnterStatValue(nm * 1e160, 3 * std::exp(-(nm - 500.3) * (nm - 500.3) / 2));
  }
  Double k0 = 0, k1 = 0, k2 = 0, q = 0;
  KYT_EXPECT_RAISES(f.CalcGaussFit(k0, k1, k2, q), EKYTMath2Error,
                    "CalcGaussFit: parameter out of range");
  EXPECT_EQ(f.RegModel(), rmNone);
}

TEST(ScaleRangeCases, VarianceInflationOfOffsetAndTinyColumns) {
  // statsmodels' variance_inflation_factor on the columns a, b, c beside a constant:
  // 6.265084646415887, 5.7095472882115645, 2.2834620556494154. The factors do not change when
  // the columns are moved by 1E13 (the values stay exact) or multiplied by 1E-15; they gave
  // 6.26 5.13 2.16 and 1 1 1 (the columns looked singular beside the constant term).
  const Values a = {1, 2, 4, 3, 7, 5, 8, 6, 9, 10};
  const Values b = {2, 1, 3, 5, 4, 7, 6, 9, 8, 11};
  const Values c = {5, 3, 6, 2, 8, 1, 7, 4, 9, 2};
  const Values Want = {6.265084646415887, 5.7095472882115645, 2.2834620556494154};
  for (const auto& [Offset, Unit] :
       {std::pair{0.0, 1.0}, {1e13, 1.0}, {0.0, 1e-15}, {0.0, 1e200}}) {
    SCOPED_TRACE(testing::Message() << Offset << " " << Unit);
    TDouble2DArray Cols;
    for (const Values* v : {&a, &b, &c}) {
      Cols.emplace_back();
      for (const Double e : *v) Cols.back().push_back(e * Unit + Offset);
    }
    const auto m = test::MakeMatrix(Cols);
    TDoubleArray Vif;
    ASSERT_EQ(VarInflatFactor(m.get(), {1, 2, 3}, Vif, nullptr), 0);
    ASSERT_EQ(Vif.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) ExpectRel(Vif[i], Want[i], 1e-9);
  }
}

TEST(ScaleRangeCases, DurbinWatsonOfResidualsWhoseSquaresNearlyOverflow) {
  // Ten residuals alternating +-2.65E153: every step is 5.3E153, so
  // DW = 9 (2 a)^2 / (10 a^2) = 3.6 (by hand). Each squared residual (7.0E306) and their sum
  // (7.0E307) lie in the Double range, the sum of the squared steps (2.5E308) does not.
  Values e;
  for (int i = 0; i < 10; ++i) e.push_back(i % 2 == 0 ? 2.65e153 : -2.65e153);
  ExpectRel(DurbinWatson(e), 3.6, 1e-15);
  // The same far below 1: the squares of the steps lie below the normal Doubles.
  for (Double& v : e) v *= 1e-300;
  ExpectRel(DurbinWatson(e), 3.6, 1e-15);
}

TEST(ScaleRangeCases, CompensatedSumHoldingAnInfinity) {
  // The compensation of an infinite sum is no number; the sum stays infinite (it became NaN
  // with the next value), and infinities of both signs give NaN.
  TKahanSum k;
  for (const Double v : {1.0, kInf, 2.0, -3.5}) k.Add(v);
  EXPECT_EQ(k.Sum, kInf);
  k.Reset();
  for (const Double v : {1e308, 1e308, 1.0}) k.Add(v);  // beyond the Double range
  EXPECT_EQ(k.Sum, kInf);
  k.Reset();
  for (const Double v : {-kInf, 4.0, -1.0}) k.Add(v);
  EXPECT_EQ(k.Sum, -kInf);
  k.Add(kInf);
  EXPECT_TRUE(std::isnan(k.Sum));
  k.Reset();
  for (const Double v : {0.1, 0.2, 0.3}) k.Add(v);
  EXPECT_EQ(k.Sum, 0.6);  // the compensation still works
}

TEST(ScaleRangeCases, StatisticsOfFiniteDataNearTheTopOfTheRange) {
  // 1.7E308, 1.6E308, 1.5E308, 1.75E308: their sum overflows, their mean 1.6375E308 does not.
  // Exact rational arithmetic (fractions) and mpmath at 200 bits: standard deviation
  // 1.1086778913041725E307 (the variance 1.2E614 lies beyond the range), mean absolute
  // deviation 8.749999999999999E306, standardized values below. They were NaN with status 0.
  // The variance is reported as beyond the range (-3), the mean given.
  const Values x = {1.7e308, 1.6e308, 1.5e308, 1.75e308};
  Double m = 0, v = 0, sd = 0;
  ASSERT_EQ(MeanVarArray(x, 0, 3, m, v), -3);
  ExpectRel(m, 1.6375e308, 1e-15);
  EXPECT_EQ(v, kInf);
  ASSERT_EQ(StdDevArray(x, 0, 3, sd), 0);
  ExpectRel(sd, 1.1086778913041725e307, 1e-15);
  Double Centre = 0;
  ExpectRel(MeanAbsDev(x, 4, Centre), 8.749999999999999e306, 1e-15);
  ExpectRel(Centre, 1.6375e308, 1e-15);
  Double Mean = 0;
  ASSERT_EQ(MeanArray(x, 0, 3, Mean), 0);
  ExpectRel(Mean, 1.6375e308, 1e-15);
  Values z = x;
  Double p1 = 0, p2 = 0;
  ASSERT_EQ(RescaleArray(z, 0, 3, sctStandardize, p1, p2), 0);
  const Values Want = {0.5637345210021213, -0.3382407126012731, -1.2402159462046674,
                       1.0147221378038194};
  for (std::size_t i = 0; i < 4; ++i) ExpectRel(z[i], Want[i], 1e-14);
  ExpectRel(p1, 1.6375e308, 1e-15);
  ExpectRel(p2, 1.1086778913041725e307, 1e-15);
  // The containers' statistics likewise.
  const auto vec = test::MakeVector(x);
  vec->MeanVar(1, 4, m, v);
  ExpectRel(m, 1.6375e308, 1e-15);
  EXPECT_EQ(v, kInf);
}

TEST(ScaleRangeCases, MeanOfASumThatOverflowsKeepsItsSmallValues) {
  // 1.5E308 twice, -1.5E308 twice and 3E-10: the running sum overflows, the mean is 6E-11
  // (fractions: the Double nearest 3E-10 / 5). The second attempt divided the values by
  // 2^1023, which left 3E-10 as a denormal of some 20 bits (relative error near 1E-7).
  const Values x = {1.5e308, 1.5e308, -1.5e308, -1.5e308, 3e-10};
  const Double kMean = 6e-11;
  Double m = 0, v = 0;
  ASSERT_EQ(MeanArray(x, 0, 4, m), 0);
  ExpectRel(m, kMean, 1e-15);
  MeanVarArray(x, 0, 4, m, v);
  ExpectRel(m, kMean, 1e-15);
  EXPECT_EQ(test::MakeTable({x})->MeanVarOfNumCells(1, 1, 1, 5, m, v), 5);
  ExpectRel(m, kMean, 1e-15);
  test::MakeVector(x)->MeanVar(1, 5, m, v);
  ExpectRel(m, kMean, 1e-15);
}

TEST(ScaleRangeCases, MeanAndDeviationOfDenormals) {
  // k 2^-1074 for k = 3, -5, 7, 1000, -2^51 + 1, 2^52 - 1, 12345, -678 (denormals of both
  // signs, the largest): mean 1.390671161574827E-309, sample standard deviation
  // 9.2843761175076755907E-309 (fractions and mpmath at 300 bits), each within the least
  // denormal, in which unit they are rounded. Then 1E10 added, which these units cannot
  // hold: mean 1111111111.1111112, deviation 3333333333.3333335, variance 1.111111111111111E19.
  const Double Least = std::numeric_limits<Double>::denorm_min();
  Values x;
  for (const Double k : {3.0, -5.0, 7.0, 1000.0, -0x1p51 + 1, 0x1p52 - 1, 12345.0, -678.0})
    x.push_back(k * Least);
  Double m = 0, v = 0, sd = 0;
  ASSERT_EQ(MeanVarArray(x, 0, 7, m, v), 0);
  EXPECT_NEAR(m, 1.390671161574827e-309, Least);
  EXPECT_EQ(v, 0.0);  // below the least denormal
  ASSERT_EQ(StdDevArray(x, 0, 7, sd), 0);
  EXPECT_NEAR(sd, 9.2843761175076755907e-309, Least);
  x.push_back(1e10);
  ASSERT_EQ(MeanVarArray(x, 0, 8, m, v), 0);
  ExpectRel(m, 1111111111.1111112, 1e-15);
  ExpectRel(v, 1.111111111111111e19, 1e-15);
  ASSERT_EQ(StdDevArray(x, 0, 8, sd), 0);
  ExpectRel(sd, 3333333333.3333335, 1e-15);
}

// Denormal data as multiples m of the least denormal, and the mean and sample standard
// deviation each rounded once to that grid (ties to even), from Python's fractions and mpmath
// at 400 bits. "Three near the top" has the sum 3 2^52 - 5, which a Double sum rounds up to an
// even number: the mean taken from that sum came out one unit high (arrays, matrices, tables).
struct TDenormalCase {
  const char* Name;
  std::vector<std::int64_t> m;
  std::int64_t Mean, StdDev;
};

std::vector<std::int64_t> Multiples(int n, std::int64_t (*Of)(std::int64_t)) {
  std::vector<std::int64_t> m;
  for (std::int64_t i = 0; i < n; ++i) m.push_back(Of(i));
  return m;
}

const std::int64_t kTop = std::int64_t{1} << 52;  // 2^52: the first multiple that is normal

const TDenormalCase kDenormalCases[] = {
    {"three near the top", {kTop - 1, kTop - 1, kTop - 3}, kTop - 2, 1},
    {"both signs",
     {3, -5, 7, 1000, -kTop / 2 + 1, kTop - 1, 12345, -678},
     281474976712240,
     1879178646736134},
    {"a tie below zero", {-1, -2}, -2, 1},
    // (i 2654435761 mod 2^52) - 2^51, i = 1 .. 4097: pieces of 1024 and a rest.
    {"4097 spread",
     Multiples(4097,
               [](std::int64_t i) {
                 return static_cast<std::int64_t>(
                            (static_cast<std::uint64_t>(i + 1) * 2654435761u) %
                            static_cast<std::uint64_t>(kTop)) -
                        kTop / 2;
               }),
     -2246360874810959, 3139789665000},
    // sd 0.50008 units: 1.
    {"3001 alternating at the top",
     Multiples(3001, [](std::int64_t i) { return kTop - 1 - i % 2; }), kTop - 1, 1},
    {"5000 at the bottom", Multiples(5000, [](std::int64_t i) { return -(kTop - 1) + i * i % 7; }),
     -(kTop - 3), 1},
};

TEST(ScaleRangeCases, MeanAndDeviationOfDenormalsRoundedOnce) {
  const Double Least = std::numeric_limits<Double>::denorm_min();
  for (const TDenormalCase& c : kDenormalCases) {
    SCOPED_TRACE(c.Name);
    Values x;
    for (const std::int64_t m : c.m) x.push_back(static_cast<Double>(m) * Least);
    const auto Last = static_cast<Integer>(x.size()) - 1;
    const Double Mean = static_cast<Double>(c.Mean) * Least;
    const Double Sd = static_cast<Double>(c.StdDev) * Least;
    Double m = 0, v = 1, sd = 0;
    ASSERT_EQ(MeanVarArray(x, 0, Last, m, v), 0);
    EXPECT_EQ(m, Mean);
    EXPECT_EQ(v, 0.0);  // below the least denormal
    ASSERT_EQ(StdDevArray(x, 0, Last, sd), 0);
    EXPECT_EQ(sd, Sd);
    test::MakeMatrix({x})->MeanVar(1, 1, 1, Last + 1, m, v);
    EXPECT_EQ(m, Mean);
    EXPECT_EQ(test::MakeTable({x})->MeanVarOfNumCells(1, 1, 1, Last + 1, m, v), Last + 1);
    EXPECT_EQ(m, Mean);
  }
}

// Data that begin with denormals and hold a normal value beyond the first pieces: the exact
// form gives way to the general one. 3000 values 2^-1074 (the least denormal), then 2^-1000:
// mean (3000 2^-1074 + 2^-1000) / 3001 and sample variance below the least denormal, standard
// deviation sqrt((3000 (2^-1074 - mean)^2 + (2^-1000 - mean)^2) / 3000), from mpmath at 400 bits:
// mean 3.10984211430596094E-305, deviation 1.70361454107755312E-303.
TEST(ScaleRangeCases, DenormalsFollowedByANormalValue) {
  Values x(3000, std::numeric_limits<Double>::denorm_min());
  x.push_back(0x1p-1000);
  Double m = 0, v = 1, sd = 0;
  ASSERT_EQ(MeanVarArray(x, 0, 3000, m, v), 0);
  ExpectRel(m, 3.10984211430596094e-305, 1e-15);
  ASSERT_EQ(StdDevArray(x, 0, 3000, sd), 0);
  ExpectRel(sd, 1.70361454107755312e-303, 1e-15);
}

}  // namespace
}  // namespace kyt
