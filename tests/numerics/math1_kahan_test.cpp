/*
 * Tests the compensated summation of TKahanSum: what it recovers, what it cannot, how Reset clears
 * it and who frees it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "numerics/KYT_math1.h"

namespace kyt {
namespace {

TEST(TKahanSum, StartsAtZeroAndResets) {
  auto k = std::make_unique<TKahanSum>(nullptr);
  EXPECT_EQ(k->Sum, 0);
  EXPECT_EQ(k->ClassName(), u"TKahanSum");
  k->Add(3);
  k->Reset();
  EXPECT_EQ(k->Sum, 0);
  k->Add(1e-16);
  EXPECT_EQ(k->Sum, 1e-16);  // no compensation left from before the reset
}

TEST(TKahanSum, CompensatesSmallAddends) {
  TKahanSum k(nullptr);
  Double plain = 1.0;
  k.Add(1.0);
  for (int i = 0; i < 10; ++i) {
    k.Add(1e-16);
    // Doubles just above 1 lie 2.2e-16 apart, so each 1e-16 alone rounds away.
    plain += 1e-16;
  }
  EXPECT_EQ(plain, 1.0);
  // The correctly rounded sum: python3 math.fsum([1.0] + [1e-16] * 10) = 1.000000000000001.
  EXPECT_EQ(k.Sum, 1.000000000000001);
}

TEST(TKahanSum, AbsorbedValueIsNotRecovered) {
  TKahanSum k;
  k.Add(1e100);
  k.Add(1.0);
  // The pending correction of 1 is itself absorbed when combined with -1e100.
  k.Add(-1e100);
  EXPECT_EQ(k.Sum, 0);
}

TEST(TKahanSum, NaNStaysUntilReset) {
  TKahanSum k;
  // NaN spoils the compensation as well as the sum, so Reset must clear both.
  k.Add(std::numeric_limits<Double>::quiet_NaN());
  k.Add(1);
  EXPECT_TRUE(std::isnan(k.Sum));
  k.Reset();
  k.Add(2);
  EXPECT_EQ(k.Sum, 2);
}

TEST(TKahanSum, OwnedByItsOwner) {
  auto owner = std::make_unique<TComponent>(nullptr);
  // Deleting k here as well would free it twice.
  auto* k = new TKahanSum(owner.get());  // the owner deletes it
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), k);
}

}  // namespace
}  // namespace kyt
