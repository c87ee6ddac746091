/*
 * Checks the generator behind Random, Randomize and RandG against hand-worked seeds, range limits
 * and sample moments. The draws share the global RandSeed, so tests that need a repeatable
 * sequence set it first. Each draw starts from the seed the previous one left, so reordering calls
 * changes the expected values.
 */
#include "platform/rtl/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace kyt {
namespace {

// Seeds worked from RandSeed := RandSeed * 134775813 + 1 (mod 2^32) starting at 1:
//   134775814, 3698175007, 870078620  (python3: s = (s * 134775813 + 1) % 2**32)
TEST(RandomGenerator, FirstValuesFromSeedOne) {
  RandSeed = 1;
  EXPECT_DOUBLE_EQ(Random(), 134775814.0 / 4294967296.0);
  EXPECT_EQ(static_cast<std::uint32_t>(RandSeed), 134775814u);
  EXPECT_DOUBLE_EQ(Random(), 3698175007.0 / 4294967296.0);
  // This seed exceeds 2^31 - 1, so a signed 32-bit RandSeed holds it as -596792289; the cast
  // compares it unsigned.
  EXPECT_EQ(static_cast<std::uint32_t>(RandSeed), 3698175007u);
  // Random(10) = (870078620 * 10) >> 32 = 2
  EXPECT_EQ(Random(10), 2);
  EXPECT_EQ(static_cast<std::uint32_t>(RandSeed), 870078620u);
}

TEST(RandomGenerator, RangeFormAndNegativeSeed) {
  // From -1 (0xFFFFFFFF): new seed 4160191484, (4160191484 * 1000) >> 32 = 968.
  RandSeed = -1;
  EXPECT_EQ(Random(1000), 968);
  RandSeed = 5;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-3), 0);
  for (int i = 0; i < 1000; ++i) {
    Integer v = Random(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
  }
}

TEST(RandomGenerator, RandomizeNeverRepeatsWithinOneTick) {
  std::set<Integer> seeds;
  for (int i = 0; i < 1000; ++i) {
    Randomize();
    seeds.insert(RandSeed);
  }
  // The set drops duplicates, so one repeated seed would make the count fall short.
  EXPECT_EQ(seeds.size(), 1000u);
}

TEST(RandomGenerator, RandGHasTheRequestedMoments) {
  RandSeed = 12345;
  const int n = 200000;
  double sum = 0, sq = 0;
  for (int i = 0; i < n; ++i) {
    double x = RandG(3.0, 2.0);
    ASSERT_TRUE(std::isfinite(x));
    sum += x;
    sq += x * x;
  }
  double mean = sum / n;
  // Mean square minus squared mean: ideally 13 - 9 = 4, whose root is 2.
  double sd = std::sqrt(sq / n - mean * mean);
  // Standard error of the mean is 2/sqrt(n) ~ 0.0045; allow about 5 of them.
  EXPECT_NEAR(mean, 3.0, 0.025);
  // The standard error here is about 2/sqrt(2n) ~ 0.0032, so this allows about six.
  EXPECT_NEAR(sd, 2.0, 0.02);
}

}  // namespace
}  // namespace kyt
