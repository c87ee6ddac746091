// Random generator with a tabulated density: table handling and the distribution of draws
// (chi-square goodness of fit with a fixed seed).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "numerics/KYT_statis.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Upper 0.1 % point of chi-square with 9 degrees of freedom:
//   /usr/bin/python3 -c "from scipy.stats import chi2; print(chi2.ppf(0.999, 9))"
//   -> 27.877164871256568
constexpr Double kChi2Crit9 = 27.877164871256568;

// Chi-square statistic of the counts of n draws in the ten unit intervals of 0 .. 10 against
// the expected probabilities.
Double Chi2OfDraws(const TRandGen& gen, Integer n, const std::vector<Double>& expected) {
  std::vector<Integer> counts(expected.size(), 0);
  for (Integer i = 0; i < n; ++i) {
    const Double x = gen.Random();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 10.0);
    ++counts[static_cast<std::size_t>(std::floor(x))];
  }
  Double chi2 = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Double e = n * expected[k];
    chi2 += (counts[k] - e) * (counts[k] - e) / e;
  }
  return chi2;
}

TEST(RandGen, NewComponent) {
  TRandGen gen;
  EXPECT_EQ(gen.Resolution(), 500);
  EXPECT_EQ(gen.LowBorder(), 0.0);
  EXPECT_EQ(gen.HighBorder(), 0.0);
  for (Integer i = 1; i <= 500; ++i) ASSERT_EQ(gen.Probability(i), 1.0);
  EXPECT_EQ(gen.Probability(0), 0.0);
  EXPECT_EQ(gen.Probability(501), 0.0);
  EXPECT_EQ(gen.Random(), 0.0);  // LowBorder + (k + u - 1) * 0
}

TEST(RandGen, ResolutionIsClampedAndResetsTable) {
  TRandGen gen;
  const struct { Integer asked, stored; } cases[] = {{5, 10}, {5000, 4000}, {37, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    gen.SetProbability(3, 0.25);
    gen.SetResolution(c.asked);
    EXPECT_EQ(gen.Resolution(), c.stored);
    for (Integer i = 1; i <= c.stored; ++i) ASSERT_EQ(gen.Probability(i), 1.0);
  }
}

TEST(RandGen, ProbabilityClampedAndOutOfRangeIgnored) {
  TRandGen gen;
  gen.SetResolution(10);
  gen.SetProbability(1, 2.5);
  EXPECT_EQ(gen.Probability(1), 1.0);
  gen.SetProbability(2, -0.5);
  EXPECT_EQ(gen.Probability(2), 0.0);
  gen.SetProbability(3, 0.3);
  EXPECT_EQ(gen.Probability(3), 0.3);
  gen.SetProbability(0, 0.5);
  gen.SetProbability(11, 0.5);
  for (Integer i = 4; i <= 10; ++i) EXPECT_EQ(gen.Probability(i), 1.0);
}

TEST(RandGen, LambdaAndIndexOfLambda) {
  TRandGen gen;
  gen.SetLowBorder(0);
  gen.SetHighBorder(10);
  gen.SetResolution(10);
  EXPECT_EQ(gen.Lambda(0), 0.0);
  EXPECT_EQ(gen.Lambda(1), 0.0);
  EXPECT_EQ(gen.Lambda(4), 3.0);
  EXPECT_EQ(gen.Lambda(11), 10.0);
  const struct {
    Double lambda;
    Integer ix;
  } cases[] = {{9.99, 10}, {10, 11}, {12, 11}, {-1, 0}, {0, 1}, {3.5, 4}, {NAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lambda);
    EXPECT_EQ(gen.IndexOfLambda(c.lambda), c.ix);
  }
}

TEST(RandGen, NormalizeAndStandardize) {
  TRandGen gen;
  gen.SetResolution(10);
  for (Integer i = 1; i <= 10; ++i) gen.SetProbability(i, 0.5);
  gen.Normalize();  // constant table: unchanged
  for (Integer i = 1; i <= 10; ++i) EXPECT_EQ(gen.Probability(i), 0.5);
  EXPECT_TRUE(gen.Standardize());
  for (Integer i = 1; i <= 10; ++i) EXPECT_EQ(gen.Probability(i), 1.0);

  for (Integer i = 1; i <= 10; ++i) gen.SetProbability(i, 0.2 + 0.05 * (i - 1));
  gen.Normalize();  // (p - 0.2) / 0.45
  EXPECT_DOUBLE_EQ(gen.Probability(1), 0.0);
  EXPECT_DOUBLE_EQ(gen.Probability(4), 0.15 / 0.45);
  EXPECT_DOUBLE_EQ(gen.Probability(10), 1.0);

  for (Integer i = 1; i <= 10; ++i) gen.SetProbability(i, 0);
  EXPECT_FALSE(gen.Standardize());
  EXPECT_EQ(gen.Probability(5), 0.0);
}

TEST(RandGen, ShapesSampleLeftEdges) {
  TRandGen gen;
  gen.SetLowBorder(-2);
  gen.SetHighBorder(2);
  gen.SetResolution(10);  // left edges -2, -1.6, ..., 1.6
  gen.NormalDistri(0, 1);
  EXPECT_DOUBLE_EQ(gen.Probability(1), std::exp(-2.0));
  EXPECT_DOUBLE_EQ(gen.Probability(6), 1.0);  // x = 0
  gen.Chi2Distri(3);
  EXPECT_EQ(gen.Probability(1), 0.0);  // x < 0
  // chi-square(3) density at 0.4: sqrt(x) exp(-x/2) / sqrt(2 pi)
  EXPECT_NEAR(gen.Probability(7), std::sqrt(0.4) * std::exp(-0.2) / std::sqrt(2 * M_PI), 1e-12);
  gen.FDistri(2, 4);
  EXPECT_EQ(gen.Probability(6), 1.0);  // x = 0: the density 1 of two numerator degrees
  // F(2, 4) density: (1 + x/2)^-3
  EXPECT_NEAR(gen.Probability(7), std::pow(1.2, -3.0), 1e-9);
  gen.tDistri(1);  // Cauchy: 1 / (pi (1 + x^2))
  EXPECT_NEAR(gen.Probability(6), 1 / M_PI, 1e-9);
  gen.WeibullDistri(1, 2);  // exponential with scale 2 for x >= 0
  EXPECT_NEAR(gen.Probability(8), 0.5 * std::exp(-0.4), 1e-12);
  gen.UniformDistri();
  for (Integer i = 1; i <= 10; ++i) EXPECT_EQ(gen.Probability(i), 1.0);
}

// A ramp P_i = i / 10 over ten unit bins. Inside bin k the acceptance rises linearly from P_k to
// P_(k+1) (to 0 in the last bin), so the mass of bin k is (P_k + P_(k+1)) / 2 for k < 10 and
// P_10 / 2 = 0.5 for the last; the masses sum to 4.95 + 0.5 = 5.45.
TEST(RandGen, RampTableDrawsFollowInterpolatedDensity) {
  kyt::test::ScopedValue<Integer> seed(RandSeed, 20261215);
  TRandGen gen;
  gen.SetLowBorder(0);
  gen.SetHighBorder(10);
  gen.SetResolution(10);
  for (Integer i = 1; i <= 10; ++i) gen.SetProbability(i, 0.1 * i);
  std::vector<Double> expected;
  for (Integer k = 1; k <= 9; ++k) expected.push_back((0.1 * k + 0.1 * (k + 1)) / 2 / 5.45);
  expected.push_back(0.5 / 5.45);
  EXPECT_LT(Chi2OfDraws(gen, 200000, expected), kChi2Crit9);
}

// Normal shape (mean 5, sd 1.5) finely tabulated on 0 .. 10: the unit intervals receive the
// truncated normal's probabilities Phi((k + 1 - 5)/1.5) - Phi((k - 5)/1.5), over the mass
// between 0 and 10 (Phi from std::erfc).
TEST(RandGen, NormalShapeDrawsFollowNormalDensity) {
  kyt::test::ScopedValue<Integer> seed(RandSeed, 777);
  TRandGen gen;
  gen.SetLowBorder(0);
  gen.SetHighBorder(10);
  gen.SetResolution(4000);
  gen.NormalDistri(5, 1.5);
  const auto phi = [](Double x) { return 0.5 * std::erfc(-(x - 5) / 1.5 / std::sqrt(2.0)); };
  const Double total = phi(10) - phi(0);
  std::vector<Double> expected;
  for (Integer k = 0; k < 10; ++k) expected.push_back((phi(k + 1) - phi(k)) / total);
  EXPECT_LT(Chi2OfDraws(gen, 200000, expected), kChi2Crit9);
}

// The shapes of the t, chi-square, F and Weibull densities on 0 .. 10, finely tabulated and
// standardized: the unit intervals receive the probabilities of the distribution truncated to
// 0 .. 10, from scipy 1.10.1:
//   c = d.cdf(numpy.arange(11.0)); numpy.diff(c) / (c[-1] - c[0])
// with d = scipy.stats.t(3), chi2(4), f(5, 10) and weibull_min(1.5, scale=3).
TEST(RandGen, ShapedDrawsFollowTheDistributions) {
  const struct {
    const char* Name;
    void (*Shape)(TRandGen&);
    std::vector<Double> Expected;
  } Cases[] = {
      {"t(3)",
       [](TRandGen& g) { g.tDistri(3); },
       {0.6102967360425758, 0.2522130604372819, 0.08183125249716944, 0.02972369349353555,
        0.012642927131045064, 0.006132776176056305, 0.003293469010919353, 0.001913751336464278,
        0.0011832839263158782, 0.0007690499486364056}},
      {"chi2(4)",
       [](TRandGen& g) { g.Chi2Distri(4); },
       {0.09400439001673455, 0.18136945382898195, 0.1854299864982062, 0.15821585076234784,
        0.1237096488703771, 0.09186303112141872, 0.06592525324460312, 0.04617685413108067,
        0.03176281027644641, 0.02154272124980343}},
      {"F(5, 10)",
       [](TRandGen& g) { g.FDistri(5, 10); },
       {0.5355263007124688, 0.30128776259188467, 0.09875646744327159, 0.03592558524724977,
        0.014824369752141976, 0.006801892803849636, 0.003400999933374076, 0.0018236186199012943,
        0.0010357573833939821, 0.0006172455124642891}},
      {"Weibull(1.5, 3)",
       [](TRandGen& g) { g.WeibullDistri(1.5, 3); },
       {0.175463677575618, 0.2452636514826839, 0.2128345383836615, 0.1537625230108845,
        0.09839931343502707, 0.05731589820691455, 0.03085703530226561, 0.015507231326177954,
        0.007325790316164512, 0.0032703409606023776}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    kyt::test::ScopedValue<Integer> seed(RandSeed, 20261218);
    TRandGen gen;
    gen.SetLowBorder(0);
    gen.SetHighBorder(10);
    gen.SetResolution(4000);
    c.Shape(gen);
    ASSERT_TRUE(gen.Standardize());
    EXPECT_LT(Chi2OfDraws(gen, 100000, c.Expected), kChi2Crit9);
  }
}

// Chi-square with one degree of freedom and F with one numerator degree have an infinite
// density at the left border 0: that bin holds its mean density, so that the table stays
// finite and standardizes. The share of draws below 1 is that of the distributions truncated to
// 0 .. 10 (scipy 1.10.1: chi2(1).cdf(1) / chi2(1).cdf(10) = 0.6837598513523242,
// f(1, 10).cdf(1) / f(1, 10).cdf(10) = 0.6658449251929658), to within the tabulation's error
// at the pole (the first bin holds 0.040 of the mass, which a linear interpolation cannot
// follow: at most about 0.01) and 4 standard deviations of 20000 draws (0.013).
TEST(RandGen, ShapesWithAPoleAtTheBorderStayFinite) {
  const struct {
    const char* Name;
    void (*Shape)(TRandGen&);
    Double BelowOne;
  } Cases[] = {
      {"chi2(1)", [](TRandGen& g) { g.Chi2Distri(1); }, 0.6837598513523242},
      {"F(1, 10)", [](TRandGen& g) { g.FDistri(1, 10); }, 0.6658449251929658},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    kyt::test::ScopedValue<Integer> seed(RandSeed, 4242);
    TRandGen gen;
    gen.SetLowBorder(0);
    gen.SetHighBorder(10);
    gen.SetResolution(4000);
    c.Shape(gen);
    ASSERT_TRUE(std::isfinite(gen.Probability(1)));
    ASSERT_TRUE(gen.Standardize());
    for (Integer i = 1; i <= 4000; ++i) ASSERT_TRUE(std::isfinite(gen.Probability(i))) << i;
    constexpr Integer N = 20000;
    Integer Below = 0;
    for (Integer i = 0; i < N; ++i) Below += gen.Random() < 1 ? 1 : 0;
    EXPECT_NEAR(static_cast<Double>(Below) / N, c.BelowOne, 0.025);
  }
}

// Parameters outside a shape's domain, and a NaN probability, are refused with the table left
// as it was (they made the table NaN, which no draw ever accepts).
TEST(RandGen, ParametersOutsideTheirDomainAreRefused) {
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Inf = std::numeric_limits<Double>::infinity();
  const char* const Normal =
      "Component \"\": NormalDistri: the mean must be finite and the deviation finite and "
      "positive";
  const char* const Weibull =
      "Component \"\": WeibullDistri: the shape and the scale must be finite and positive";
  const struct {
    const char* Message;
    std::function<void(TRandGen&)> Call;
  } Cases[] = {
      {Normal, [&](TRandGen& g) { g.NormalDistri(NaN, 1); }},
      {Normal, [&](TRandGen& g) { g.NormalDistri(Inf, 1); }},
      {Normal, [&](TRandGen& g) { g.NormalDistri(0, NaN); }},
      {Normal, [&](TRandGen& g) { g.NormalDistri(0, Inf); }},
      {Normal, [&](TRandGen& g) { g.NormalDistri(0, 0); }},
      {Normal, [&](TRandGen& g) { g.NormalDistri(0, -1); }},
      {"Component \"\": tDistri: the degrees of freedom must be at least 1",
       [](TRandGen& g) { g.tDistri(0); }},
      {"Component \"\": Chi2Distri: the degrees of freedom must be at least 1",
       [](TRandGen& g) { g.Chi2Distri(-3); }},
      {"Component \"\": FDistri: the degrees of freedom must be at least 1",
       [](TRandGen& g) { g.FDistri(0, 5); }},
      {"Component \"\": FDistri: the degrees of freedom must be at least 1",
       [](TRandGen& g) { g.FDistri(5, 0); }},
      {Weibull, [&](TRandGen& g) { g.WeibullDistri(NaN, 1); }},
      {Weibull, [&](TRandGen& g) { g.WeibullDistri(1, NaN); }},
      {Weibull, [&](TRandGen& g) { g.WeibullDistri(0, 1); }},
      {Weibull, [&](TRandGen& g) { g.WeibullDistri(1, -2); }},
      {Weibull, [&](TRandGen& g) { g.WeibullDistri(Inf, 1); }},
      {Weibull, [&](TRandGen& g) { g.WeibullDistri(1, Inf); }},
      {"Component \"\": SetProbability: the probability is NaN",
       [&](TRandGen& g) { g.SetProbability(3, NaN); }},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Message);
    TRandGen gen;
    gen.SetLowBorder(1);
    gen.SetHighBorder(3);
    gen.SetResolution(10);
    for (Integer i = 1; i <= 10; ++i) gen.SetProbability(i, 0.05 * i);
    KYT_EXPECT_RAISES(c.Call(gen), EKYTStatisError, c.Message);
    for (Integer i = 1; i <= 10; ++i) EXPECT_EQ(gen.Probability(i), 0.05 * i) << i;
  }
}

// Borders anywhere in the Doubles: -1.5 * 2^1023 .. 1.5 * 2^1023 (their difference overflows)
// in twelve bins of 2^1021 each, and the same scaled by 2^-1000 and by 2^-1070 (subnormal
// edges, still exact multiples of the smallest Double): the edges, the bins of the edges and
// the draws of one seed are those of the small-scale range times the scale.
TEST(RandGen, BordersAnywhereInTheDoubles) {
  const Double Scales[] = {0x1p1000, 1.0, 0x1p-1000, 0x1p-1070};
  std::vector<Double> Reference;  // the draws at scale 1 (-1.5 * 2^23 .. 1.5 * 2^23)
  {
    kyt::test::ScopedValue<Integer> seed(RandSeed, 99);
    TRandGen gen;
    gen.SetLowBorder(-0x3p22);
    gen.SetHighBorder(0x3p22);
    gen.SetResolution(12);
    for (Integer i = 0; i < 200; ++i) Reference.push_back(gen.Random());
  }
  for (const Double Scale : Scales) {
    SCOPED_TRACE(Scale);
    kyt::test::ScopedValue<Integer> seed(RandSeed, 99);
    TRandGen gen;
    gen.SetLowBorder(-0x3p22 * Scale);
    gen.SetHighBorder(0x3p22 * Scale);
    gen.SetResolution(12);
    for (Integer ix = 1; ix <= 12; ++ix) {
      // By hand: edge ix lies (ix - 1) bins of 2^21 above -1.5 * 2^23, times the scale.
      const Double Edge = (-0x3p22 + (ix - 1) * 0x1p21) * Scale;
      EXPECT_EQ(gen.Lambda(ix), Edge) << ix;
      EXPECT_EQ(gen.IndexOfLambda(Edge), ix) << ix;
    }
    for (Integer i = 0; i < 200; ++i) {
      const Double x = gen.Random();
      if (Scale == 0x1p-1070) {
        // Subnormal: the draws round to multiples of the smallest Double.
        ASSERT_NEAR(x, Reference[i] * Scale, 0x1p-1073) << i;
      } else {
        ASSERT_EQ(x, Reference[i] * Scale) << i;
      }
    }
  }
}

TEST(RandGen, AllZeroTableEndsAfterBoundedAttempts) {
  TRandGen gen;
  gen.SetLowBorder(1);
  gen.SetHighBorder(2);
  gen.SetResolution(10);
  for (Integer i = 1; i <= 10; ++i) gen.SetProbability(i, 0);
  const Double x = gen.Random();  // the last candidate of 100001
  EXPECT_GE(x, 1.0);
  EXPECT_LT(x, 2.0);
}

}  // namespace
}  // namespace kyt
