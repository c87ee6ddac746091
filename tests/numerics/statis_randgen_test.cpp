// Random generator with a tabulated density: table handling and the distribution of draws
// (chi-square goodness of fit with a fixed seed).
#include <gtest/gtest.h>

#include <cmath>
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
  EXPECT_EQ(gen.Probability(6), 0.0);  // x = 0 is outside the support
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
