#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/KYT_math1.h"
#include "platform/rtl/random.h"

namespace kyt {
namespace {

// Number of steps of RandSeed := RandSeed x 134775813 + 1 (mod 2^32) from one seed to another
// (-1 when not reached within 1000 steps).
int DrawsBetween(Integer from, Integer to) {
  auto s = static_cast<std::uint32_t>(from);
  for (int n = 0; n <= 1000; ++n) {
    if (s == static_cast<std::uint32_t>(to)) return n;
    s = s * 134775813u + 1u;
  }
  return -1;
}

// The expected values below come from a few lines of python3 that implement the generators'
// formulas independently (integer arithmetic of the three streams with C-style remainders and
// 32-bit shifts; the LCG and the polar method for the shared generator).

TEST(LongRand, SeededSequences) {
  struct C {
    Integer seed;
    std::vector<Double> values;  // LongRand(seed), then LongRand(0) ...
  };
  const std::vector<C> cases = {
      {1, {0.2979690208513005, 0.6968748289645017, 0.6440085868716272}},
      {-5, {0.4707635423877477}},
      {123456789,
       {0.9715454786547153, 0.04369184231243661, 0.6405228147211792, 0.9670860364853303}},
      {2147483647,
       {0.5166717926221054, 0.7870059459445687, 0.7201846151086748, 0.20774704841535785}},
      {-2147483647 - 1,
       {0.38351777806779497, 0.3710590321710132, 0.3400243243337062, 0.8361647094981182}},
      {42, {0.8429925413113858, 0.4695157258371787, 0.6400033165736647, 0.9536213070296676}},
      // 990923 mod 990923 = 0: every stream state is 0 and stays 0.
      {990923, {0.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // The shared generator does not influence LongRand.
      RandSeed = static_cast<Integer>(i * 7919);
      EXPECT_EQ(LongRand(i == 0 ? c.seed : 0), c.values[i]) << "call " << i;
    }
  }
}

TEST(LongRand, StartUpDrawsItsStatesFromTheSharedGenerator) {
  // With RandSeed 2024 the three draws times 990000, rounded, are 507867, 277675 and 121596.
  RandSeed = 2024;
  detail::StartUpMath1();
  EXPECT_EQ(MathFeedBackProc.load(), nullptr);
  EXPECT_EQ(DrawsBetween(2024, RandSeed), 3);
  EXPECT_EQ(LongRand(0), 0.08930642700740554);
  EXPECT_EQ(LongRand(0), 0.6591343073178322);
  EXPECT_EQ(LongRand(0), 0.931473985232141);
  // The normal deviate's cache is empty after start-up: the next GRandom draws a pair.
  detail::StartUpMath1();
  const Integer before = RandSeed;
  GRandom();
  EXPECT_NE(RandSeed, before);
}

TEST(BRandom, DrawsAndFrequency) {
  RandSeed = 99;
  EXPECT_TRUE(BRandom(1.0));
  EXPECT_TRUE(BRandom(2.5));
  EXPECT_EQ(RandSeed, 99);  // no draw
  EXPECT_FALSE(BRandom(0));
  EXPECT_EQ(DrawsBetween(99, RandSeed), 1);
  EXPECT_FALSE(BRandom(-1));
  // p = 0.3 over 100000 draws: the frequency lies within 5 standard deviations
  // (sqrt(0.21 / 100000) = 0.00145) of 0.3.
  RandSeed = 4711;
  int hits = 0;
  for (int i = 0; i < 100000; ++i) hits += BRandom(0.3) ? 1 : 0;
  EXPECT_NEAR(hits / 100000.0, 0.3, 5 * 0.00145);
}

TEST(CRandom, ValueAndQuartiles) {
  RandSeed = 777;
  EXPECT_NEAR(CRandom(2, 3), 0.8362748312990531, 1e-14);
  // Location 2, scale 3: median 2, quartiles -1 and 5. Over 100000 draws each share lies
  // within 5 standard deviations (0.0016 for 0.5, 0.00137 for 0.25) of its expectation.
  RandSeed = 31337;
  int below = 0, inside = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const Double x = CRandom(2, 3);
    below += x < 2 ? 1 : 0;
    inside += (x > -1 && x < 5) ? 1 : 0;
  }
  EXPECT_NEAR(below / static_cast<Double>(n), 0.5, 5 * 0.0016);
  EXPECT_NEAR(inside / static_cast<Double>(n), 0.5, 5 * 0.0016);
}

// Brings the normal generator to an empty cache: a call that draws leaves a cached deviate,
// which the next call returns without drawing.
void EmptyGaussCache() {
  const Integer before = RandSeed;
  GRandom();
  if (RandSeed == before) return;  // that call returned the cached value; the cache is empty
  GRandom();
}

TEST(GRandom, PairsAndDraws) {
  EmptyGaussCache();
  RandSeed = 12345;
  const Double first = GRandom();
  const int draws = DrawsBetween(12345, RandSeed);
  EXPECT_GT(draws, 0);
  EXPECT_EQ(draws % 2, 0);
  const Integer after = RandSeed;
  const Double second = GRandom();
  EXPECT_EQ(RandSeed, after);  // the cached member, no draw
  EXPECT_NEAR(first, -1.5057133800161786, 1e-14);
  EXPECT_NEAR(second, -0.8195246095166311, 1e-14);
  EXPECT_NEAR(GRandom(), 0.10300223939504564, 1e-14);
  EXPECT_NEAR(GRandom(), -0.8074645314803998, 1e-14);
}

TEST(GRandom, PairWithAZeroMemberIsFinite) {
  // RandSeed -1498392781 makes the next draw exactly 0.5, so u = 0 and s = v^2 is tiny (the
  // shared generator cannot give 0.5 twice in a row, so s = 0 itself never occurs; should it,
  // the pair is drawn again). v x f = 9.270935788227272 and u x f = 0.
  EmptyGaussCache();
  RandSeed = -1498392781;
  EXPECT_NEAR(GRandom(), 9.270935788227272, 1e-12);
  EXPECT_EQ(GRandom(), 0.0);
}

TEST(GRandom, CoarseDistribution) {
  EmptyGaussCache();
  RandSeed = 2718;
  const int n = 200000;
  Double sum = 0, sumSq = 0;
  int within1 = 0, within2 = 0;
  for (int i = 0; i < n; ++i) {
    const Double x = GRandom();
    ASSERT_TRUE(std::isfinite(x));
    sum += x;
    sumSq += x * x;
    within1 += std::fabs(x) < 1 ? 1 : 0;
    within2 += std::fabs(x) < 2 ? 1 : 0;
  }
  const Double mean = sum / n;
  const Double var = sumSq / n - mean * mean;
  // Standard errors for n = 200000: mean 0.0022, variance 0.0032, shares 0.001 and 0.00047.
  EXPECT_NEAR(mean, 0, 5 * 0.0022);
  EXPECT_NEAR(var, 1, 5 * 0.0032);
  EXPECT_NEAR(within1 / static_cast<Double>(n), 0.6826894921370859, 5 * 0.00104);
  EXPECT_NEAR(within2 / static_cast<Double>(n), 0.9544997361036416, 5 * 0.00047);
}

}  // namespace
}  // namespace kyt
