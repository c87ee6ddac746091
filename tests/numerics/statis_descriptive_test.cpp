// Percentile, Gini coefficient, Akaike's criterion and the adaptive kernel
// density estimate. Reference values worked by hand in the comments or from scipy 1.10
// (command beside them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "numerics/KYT_statis.h"

namespace kyt {
namespace {

struct PercentileCase {
  TDoubleArray data;
  Double pct;
  Integer lo, hi;
  Integer status;
  Double value;
};

// k = Pct m / 100 rounded half to even, at most m - 1; the k-th smallest (zero-based).
const PercentileCase kPercentileCases[] = {
    {{5, 1, 3}, 50, 0, 2, 0, 5},          // k = round(1.5) = 2
    {{5, 1, 3}, 0, 0, 2, 0, 1},           // k = 0
    {{5, 1, 3}, 100, 0, 2, 0, 5},         // k = 3, limited to 2
    {{5, 1, 3}, 49, 0, 2, 0, 3},          // k = round(1.47) = 1
    {{9, 4, 7, 1, 8}, 50, 1, 3, 0, 7},    // (4, 7, 1): k = 2
    {{9, 4, 7, 1, 8}, 40, 1, 3, 0, 4},    // k = round(1.2) = 1
    {{9, 4, 7, 1, 8}, 50, 2, 2, 0, 7},    // one element
    {{9, 4, 7, 1, 8}, 83.4, 0, 4, 0, 9},  // k = round(4.17) = 4
    {{5, 1, 3}, 50, 2, 1, -3, 0},
    {{5, 1, 3}, 101, 0, 2, -2, 0},
    {{5, 1, 3}, -1, 0, 2, -2, 0},
    {{5, 1, 3}, NAN, 0, 2, -2, 0},
    {{5, 1, 3}, 50, 0, 3, -1, 0},
    {{5, 1, 3}, 50, -1, 2, -1, 0},
    {{5, 1, 3}, 50, 3, 1, -3, 0},   // outside and reversed: -3 wins
    {{5, 1, 3}, 150, 3, 1, -2, 0},  // all three: -2 wins
    {{}, 50, 0, 0, -1, 0},
    // A NaN in the range has no place in the order; an infinity is the largest value.
    {{NAN, 1, 3}, 50, 0, 2, -4, 0},
    {{5, NAN, 3}, 0, 0, 2, -4, 0},
    {{5, 1, NAN}, 100, 0, 2, -4, 0},
    {{5, 1, NAN}, 50, 0, 1, 0, 5},  // outside the range
    {{5, 1, INFINITY}, 100, 0, 2, 0, INFINITY},
    {{-INFINITY, 1, 3}, 0, 0, 2, 0, -INFINITY},
};

TEST(PercentileOfArray, Table) {
  for (const auto& pc : kPercentileCases) {
    SCOPED_TRACE(testing::Message() << "pct " << pc.pct << " range " << pc.lo << ".." << pc.hi);
    const TDoubleArray before = pc.data;
    Double value = -99;
    EXPECT_EQ(PercentileOfArray(pc.data, pc.pct, pc.lo, pc.hi, value), pc.status);
    EXPECT_EQ(value, pc.value);
    EXPECT_TRUE(std::equal(pc.data.begin(), pc.data.end(), before.begin(), before.end(),
                           [](Double x, Double y) { return x == y || (x != x && y != y); }));
  }
}

TEST(GiniCoeff, KnownValues) {
  EXPECT_EQ(GiniCoeff({}), 0.0);
  EXPECT_EQ(GiniCoeff({4, 4, 4}), 0.0);
  // (0,0,0,1): |0 - 1| in 6 ordered pairs: 6 / 1 / 2 / 4 = 0.75.
  EXPECT_NEAR(GiniCoeff({0, 0, 0, 1}), 0.75, 1e-15);
  EXPECT_NEAR(GiniCoeff({1, 0, 0, 0}), 0.75, 1e-15);
  // (1,2,3,4): unordered differences 1,2,3,1,2,1 sum to 10, ordered 20: 20 / 10 / 2 / 4.
  EXPECT_NEAR(GiniCoeff({3, 1, 4, 2}), 0.25, 1e-15);
  EXPECT_TRUE(std::isnan(GiniCoeff({-1, 1})));
  // (0.6, 0.9, 1.5) times 1E308, whose total overflows while their gaps do not: unordered
  // differences 0.3, 0.9, 0.6 sum to 1.8, ordered 3.6: 3.6 / 3 / 2 / 3 = 0.2 (it was 0).
  EXPECT_NEAR(GiniCoeff({0.6e308, 0.9e308, 1.5e308}), 0.2, 1e-15);
}

TEST(GiniCoeff, NaNGivesNaN) {
  // A NaN anywhere (the sort used to meet it, with no defined order): NaN, at every place and
  // for arrays long enough for the sort's partitioning.
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  for (const std::size_t n : {3u, 17u, 64u, 1000u})
    for (const std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
      SCOPED_TRACE(testing::Message() << n << ", " << at);
      TDoubleArray x(n);
      for (std::size_t i = 0; i < n; ++i) x[i] = i % 7 == 3 ? nan : static_cast<Double>(n - i);
      x[at] = nan;
      EXPECT_TRUE(std::isnan(GiniCoeff(x)));
    }
}

TEST(AkaikeInfCrit, KnownValues) {
  EXPECT_NEAR(AkaikeInfCrit(10, 2, 10), 4.0, 1e-15);
  // 5 ln(0.5) + 6 = 6 - 3.4657359027997265
  EXPECT_NEAR(AkaikeInfCrit(5, 3, 2.5), 2.5342640972002735, 1e-14);
  EXPECT_TRUE(std::isnan(AkaikeInfCrit(0, 2, 1)));
  EXPECT_TRUE(std::isnan(AkaikeInfCrit(10, 2, 0)));
  EXPECT_TRUE(std::isnan(AkaikeInfCrit(10, 2, -1)));
}

void Load(TVector& t, const std::vector<Double>& v) {
  t.Resize(static_cast<Integer>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) t.SetVal(static_cast<Integer>(i) + 1, v[i]);
}

TEST(EstimateProbDensity, AdaptiveWidths) {
  // Data (3, 0, 0.5), Window 1, BandScale 2. Sorted (0, 0.5, 3):
  //   x1: gap 0.5 to x2 (x2 within the window) -> w = 0.5;
  //   x2: upward x3 is outside; downward x1 inside (gap 0.5), then x2 itself (gap 2.5 to x3)
  //       -> w = 3 / 2 = 1.5;
  //   x3: no neighbour within 1 -> w = Window = 1.
  // Widths h = 2 w = (1, 3, 2). On -2 .. 5 in 10 steps:
  //   x = -2 + 0.7 * np.arange(11); [norm.pdf(v, [0,.5,3], [1,3,2]).sum()/3 for v in x]
  const Double expected[] = {0.05224191396557994, 0.10073949349103078, 0.16567833921489653,
                             0.1994905925538771,  0.1769783857011429,  0.13529357365809724,
                             0.11095515147760417, 0.10057944679588406, 0.0897583805101434,
                             0.07371472906518205, 0.05471979362257234};
  TVector data;
  Load(data, {3, 0, 0.5});
  TVector density;
  Integer ixMin = -1, ixMax = -1;
  std::vector<Integer> percents;
  ASSERT_EQ(EstimateProbDensity(data, density, -2, 5, 2, 1, 10, ixMin, ixMax,
                                [&](TObject* sender, Integer pct) {
                                  EXPECT_EQ(sender, nullptr);
                                  percents.push_back(pct);
                                }),
            0);
  EXPECT_EQ(data.GetVal(1), 0.0);  // the caller's data are left sorted
  EXPECT_EQ(data.GetVal(2), 0.5);
  EXPECT_EQ(data.GetVal(3), 3.0);
  ASSERT_EQ(density.NrOfElem(), 11);
  for (Integer k = 0; k <= 10; ++k) EXPECT_NEAR(density.GetVal(k + 1), expected[k], 1e-14) << k;
  EXPECT_EQ(ixMax, 4);
  EXPECT_EQ(ixMin, 1);
  // 3 data points and 11 grid points over n + NumSteps = 13: 100 i / 13 rounded; the last
  // is 100 * 14 / 13 = 107.7 -> 108.
  const std::vector<Integer> want = {8, 15, 23, 31, 38, 46, 54, 62, 69, 77, 85, 92, 100, 108};
  EXPECT_EQ(percents, want);
}

TEST(EstimateProbDensity, RunsOfNeighboursWithTies) {
  // Runs that reach the ends of the data, ties inside a run and a value without neighbours.
  // Reference: the spacing rule as literal loops in Python (from x_(i+1) down while
  // |x_j - x_i| < Window and j >= 2, adding x_j - x_(j-1); from x_(i-1) up while
  // |x_j - x_i| < Window and j <= n - 1, adding x_(j+1) - x_j), widths 1.5 w, and
  // sum(scipy.stats.norm.pdf(v, x, h)) / n on -1 .. 4 in steps of 0.5.
  const Double expected[] = {0.01862369087513886, 0.11362620334112647, 0.3687873931398795,
                             0.2788438653343098,  0.1537203030974152,  0.13519371864346413,
                             0.14128483920673435, 0.16991194777842838, 0.19648688978591528,
                             0.17491572633238167, 0.11828883933377014};
  TVector data;
  Load(data, {3.1, 0.2, 4.0, 0, 1.4, 3.0, 0.5, 1.5, 0.2, 3.05});
  TVector density;
  Integer ixMin = -1, ixMax = -1;
  ASSERT_EQ(EstimateProbDensity(data, density, -1, 4, 1.5, 0.6, 10, ixMin, ixMax, nullptr), 0);
  ASSERT_EQ(density.NrOfElem(), 11);
  for (Integer k = 0; k <= 10; ++k)
    EXPECT_NEAR(density.GetVal(k + 1), expected[k], 1e-14 * expected[k]) << k;
  EXPECT_EQ(ixMax, 3);
  EXPECT_EQ(ixMin, 1);
}

TEST(EstimateProbDensity, ShiftedDataGiveTheShiftedDensity) {
  // The spacing rule reads only gaps inside the data, so the estimate does not depend on where
  // the data lie relative to 0 (an element beyond the ends would otherwise count as 0).
  TVector nearZero;
  Load(nearZero, {0, 1, 2, 4});
  TVector farAway;
  Load(farAway, {1000, 1001, 1002, 1004});
  TVector d1, d2;
  Integer lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
  ASSERT_EQ(EstimateProbDensity(nearZero, d1, -3, 7, 1, 1.5, 20, lo1, hi1, nullptr), 0);
  ASSERT_EQ(EstimateProbDensity(farAway, d2, 997, 1007, 1, 1.5, 20, lo2, hi2, nullptr), 0);
  for (Integer k = 1; k <= 21; ++k) EXPECT_NEAR(d1.GetVal(k), d2.GetVal(k), 1e-12) << k;
  EXPECT_EQ(lo1, lo2);
  EXPECT_EQ(hi1, hi2);
}

TEST(EstimateProbDensity, GridNearTheLargestDouble) {
  // Data 1, 2, 4 and the grid 0 .. 5 in 10000 steps, all times s = 2^1010: k (HighX - LowX)
  // exceeds the largest Double from k = 6422 on, and those grid points were infinite (density
  // 0 there, the minimum at the wrong place). No neighbour lies within the Window of 0.5 s, so
  // every kernel has the width 1.2 * 0.5 s, and the density times s is
  //   f(x) = sum_i exp(-((x - x_i) / 0.6)^2 / 2) / 0.6 / (3 sqrt(2 pi))   (mpmath, 30 digits).
  constexpr Double s = 0x1p1010;
  TVector data, density;
  Load(data, {1 * s, 2 * s, 4 * s});
  Integer ixMin = -1, ixMax = -1;
  ASSERT_EQ(
      EstimateProbDensity(data, density, 0, 5 * s, 1.2, 0.5 * s, 10000, ixMin, ixMax, nullptr), 0);
  ASSERT_EQ(density.NrOfElem(), 10001);
  const struct {
    Integer Ix;
    Double f;
  } Points[] = {{1, 0.056121898821193773},
                {5001, 0.17609359799857757},
                {8001, 0.22249224784291029},
                {10001, 0.055265903111873566}};
  for (const auto& p : Points) EXPECT_NEAR(density.GetVal(p.Ix) * s, p.f, 1e-13) << p.Ix;
  EXPECT_EQ(ixMin, 10001);
  EXPECT_EQ(ixMax, 3003);
}

TEST(EstimateProbDensity, SinglePointIsOneGaussian) {
  // One value: no neighbour, w = Window = 2, h = 0.5 * 2 = 1.
  // scipy.stats.norm.pdf(np.linspace(0, 6, 11), 3, 1)
  const Double expected[] = {0.004431848411938008, 0.0223945302948429,  0.07895015830089415,
                             0.19418605498321292,  0.33322460289179967, 0.3989422804014327,
                             0.3332246028917997,   0.19418605498321292, 0.07895015830089419,
                             0.02239453029484293,  0.004431848411938008};
  for (const Double at : {3.0, 1000.0}) {
    SCOPED_TRACE(at);
    TVector data;
    Load(data, {at});
    TVector density;
    Integer ixMin = 0, ixMax = 0;
    ASSERT_EQ(EstimateProbDensity(data, density, at - 3, at + 3, 0.5, 2, 10, ixMin, ixMax, nullptr),
              0);
    for (Integer k = 0; k <= 10; ++k) EXPECT_NEAR(density.GetVal(k + 1), expected[k], 1e-12);
    EXPECT_EQ(ixMax, 6);
    EXPECT_EQ(ixMin, 1);
  }
}

TEST(EstimateProbDensity, ArgumentErrorsTouchNothing) {
  TVector data;
  Load(data, {3, 1, 2});
  TVector density;
  Integer ixMin = -7, ixMax = -7;
  EXPECT_EQ(EstimateProbDensity(data, density, 0, 1, 1, 1, 9, ixMin, ixMax, nullptr), -1);
  EXPECT_EQ(EstimateProbDensity(data, density, 0, 1, 1, 1, 10001, ixMin, ixMax, nullptr), -1);
  EXPECT_EQ(EstimateProbDensity(data, density, 0, 1, 0, 1, 100, ixMin, ixMax, nullptr), -2);
  EXPECT_EQ(EstimateProbDensity(data, density, 0, 1, 0, 1, 9, ixMin, ixMax, nullptr), -2);
  EXPECT_EQ(EstimateProbDensity(data, density, 0, 1, NAN, 1, 100, ixMin, ixMax, nullptr), -2);
  // A kernel cannot be placed at a NaN or an infinity, wherever it lies.
  for (const Double bad :
       {static_cast<Double>(NAN), static_cast<Double>(INFINITY), -static_cast<Double>(INFINITY)})
    for (Integer at = 1; at <= 3; ++at) {
      TVector d;
      Load(d, {3, 1, 2});
      d.SetVal(at, bad);
      EXPECT_EQ(EstimateProbDensity(d, density, 0, 1, 1, 1, 100, ixMin, ixMax, nullptr), -3);
      EXPECT_EQ(d.GetVal(at == 1 ? 2 : 1), at == 1 ? 1.0 : 3.0);  // not sorted
    }
  EXPECT_EQ(data.GetVal(1), 3.0);  // not sorted
  EXPECT_EQ(density.NrOfElem(), 1);
  EXPECT_EQ(ixMin, -7);
  EXPECT_EQ(ixMax, -7);
}

}  // namespace
}  // namespace kyt
