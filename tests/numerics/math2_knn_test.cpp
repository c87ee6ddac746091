#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math2.h"
#include "platform/rtl/random.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// A matrix with one object per row: Rows[r][c] is feature c + 1 of object r + 1.
void Load(TMatrix& M, const std::vector<std::vector<Double>>& Rows) {
  M.Resize(static_cast<Integer>(Rows[0].size()), static_cast<Integer>(Rows.size()));
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c)
      M.SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, Rows[r][c]);
}

// One feature per object.
void LoadColumn(TMatrix& M, const std::vector<Double>& Values) {
  M.Resize(1, static_cast<Integer>(Values.size()));
  for (std::size_t r = 0; r < Values.size(); ++r)
    M.SetVal(1, static_cast<Integer>(r) + 1, Values[r]);
}

void LoadVec(TVector& v, const std::vector<Double>& Values) {
  v.Resize(static_cast<Integer>(Values.size()));
  for (std::size_t i = 0; i < Values.size(); ++i) v.SetVal(static_cast<Integer>(i) + 1, Values[i]);
}

std::vector<Double> Elements(const TVector& v) {
  std::vector<Double> a;
  for (Integer i = 1; i <= v.NrOfElem(); ++i) a.push_back(v.GetVal(i));
  return a;
}

std::vector<Integer> Elements(const TIntVector& v) {
  std::vector<Integer> a;
  for (Integer i = 1; i <= v.NrOfElem(); ++i) a.push_back(v.GetVal(i));
  return a;
}

// Random objects with features uniform in -5 .. 5 from a fixed seed.
void LoadRandom(TMatrix& M, Integer Objects, Integer Features, unsigned Seed) {
  std::mt19937_64 Gen(Seed);
  std::uniform_real_distribution<Double> U(-5.0, 5.0);
  M.Resize(Features, Objects);
  for (Integer r = 1; r <= Objects; ++r)
    for (Integer c = 1; c <= Features; ++c) M.SetVal(c, r, U(Gen));
}

// ---------------------------------------------------------------------------------------------
// FindNearestNeighbors
// ---------------------------------------------------------------------------------------------

const std::vector<std::vector<Double>> kTwelve = {
    {0.5, 1.0, 2.0},   {1.5, -0.5, 0.0}, {3.0, 2.0, 1.0},  {-1.0, 0.0, 0.5},
    {2.0, 2.0, 2.0},   {0.0, 0.0, 0.0},  {4.0, -1.0, 3.0}, {1.0, 1.0, 1.0},
    {-2.0, 3.0, -1.0}, {2.5, 0.5, 1.5},  {0.2, -0.3, 0.9}, {3.5, 3.5, -0.5}};

TEST(FindNearestNeighbors, MatchesKdTree) {
  TMatrix Data, Nb;
  Load(Data, kTwelve);
  TVector q;
  LoadVec(q, {1.2, 0.4, 1.1});
  Nb.Resize(2, 5);
  FindNearestNeighbors(5, Data, 1, 12, q, Nb, nullptr);
  // scipy: d, i = cKDTree(X).query([1.2, 0.4, 1.1], k=5) with X the twelve rows above
  const std::vector<Double> Obj = {8, 11, 1, 10, 2};
  const std::vector<Double> Dist = {0.64031242, 1.23693169, 1.28840987, 1.36381817, 1.4525839};
  for (Integer r = 1; r <= 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Nb.Elem(1, r), Obj[static_cast<std::size_t>(r - 1)]);
    EXPECT_NEAR(Nb.Elem(2, r), Dist[static_cast<std::size_t>(r - 1)], 1e-8);
  }
}

TEST(FindNearestNeighbors, UnfilledRowsRangeCutAndListLength) {
  TMatrix Data, Nb;
  LoadColumn(Data, {5, 1, 3});
  TVector q;
  LoadVec(q, {0});
  Nb.Resize(2, 6);
  Nb.Fill(-7);
  // Objects 0 and 4 .. 10 do not exist; k = 5 is cut to the 3 rows of Data.
  FindNearestNeighbors(5, Data, 0, 10, q, Nb, nullptr);
  const std::vector<Double> Obj = {2, 3, 1};
  const std::vector<Double> Dist = {1, 3, 5};
  for (Integer r = 1; r <= 3; ++r) {
    EXPECT_EQ(Nb.Elem(1, r), Obj[static_cast<std::size_t>(r - 1)]);
    EXPECT_EQ(Nb.Elem(2, r), Dist[static_cast<std::size_t>(r - 1)]);
  }
  EXPECT_EQ(Nb.Elem(1, 4), -7);  // beyond min(k, 100, NrOfRows): untouched

  // Only objects 2 .. 3 searched: the third row is unfilled.
  FindNearestNeighbors(3, Data, 2, 3, q, Nb, nullptr);
  EXPECT_EQ(Nb.Elem(1, 3), 0);
  EXPECT_EQ(Nb.Elem(2, 3), static_cast<Double>(uc_MaxReal));
}

TEST(FindNearestNeighbors, EqualDistancesLaterObjectFirst) {
  TMatrix Data, Nb;
  LoadColumn(Data, {1, -1, 4});
  TVector q;
  LoadVec(q, {0});
  Nb.Resize(2, 2);
  FindNearestNeighbors(2, Data, 1, 3, q, Nb, nullptr);
  EXPECT_EQ(Nb.Elem(1, 1), 2);
  EXPECT_EQ(Nb.Elem(1, 2), 1);
}

Double DistanceToThreeAndAHalf(Integer ix) {
  return std::fabs(ix - 3.5);
}

TEST(FindNearestNeighbors, DistanceFunction) {
  TMatrix Data, Nb;
  LoadColumn(Data, {0, 0, 0, 0, 0, 0});
  TVector q;
  Nb.Resize(2, 3);
  FindNearestNeighbors(3, Data, 1, 6, q, Nb, &DistanceToThreeAndAHalf);
  EXPECT_EQ(Nb.Elem(1, 1), 4);  // 3 and 4 tie at 0.5: the later one first
  EXPECT_EQ(Nb.Elem(1, 2), 3);
  EXPECT_EQ(Nb.Elem(2, 2), 0.5);
  EXPECT_EQ(Nb.Elem(2, 3), 1.5);
}

TEST(FindNearestNeighbors, HugeDistancesStillEnter) {
  // Distances above uc_MaxReal (1.7E38) are real distances, not free list entries.
  TMatrix Data, Nb;
  LoadColumn(Data, {3e100, 1e100});
  TVector q;
  LoadVec(q, {0});
  Nb.Resize(2, 2);
  FindNearestNeighbors(2, Data, 1, 2, q, Nb, nullptr);
  EXPECT_EQ(Nb.Elem(1, 1), 2);
  EXPECT_EQ(Nb.Elem(2, 1), 1e100);  // sqrt(x * x) is x exactly
  EXPECT_EQ(Nb.Elem(1, 2), 1);
}

TEST(FindNearestNeighbors, QueryLongerThanFeaturesCountsZeros) {
  TMatrix Data, Nb;
  LoadColumn(Data, {1, 2});
  TVector q;
  LoadVec(q, {1, 3});  // the second feature of every object reads 0
  Nb.Resize(2, 1);
  FindNearestNeighbors(1, Data, 1, 2, q, Nb, nullptr);
  EXPECT_EQ(Nb.Elem(1, 1), 1);
  EXPECT_EQ(Nb.Elem(2, 1), 3);  // sqrt(0^2 + 3^2)
}

// The nearest objects by a brute-force loop through the accessors, ascending, the later object
// first among equal distances (as -object).
std::vector<std::pair<Double, Integer>> BruteForce(const TMatrix& Data, const TVector& q) {
  std::vector<std::pair<Double, Integer>> All;
  for (Integer j = 1; j <= Data.NrOfRows(); ++j) {
    Double s = 0;
    for (Integer c = 1; c <= q.NrOfElem(); ++c) {
      const Double t = Data.Elem(c, j) - q.GetVal(c);
      s = s + t * t;
    }
    All.push_back({std::sqrt(s), -j});
  }
  std::sort(All.begin(), All.end());
  return All;
}

// The 20 nearest of 5000 objects of 7 features, bit for bit on every kernel variant.
TEST(FindNearestNeighbors, EveryKernelVariantMatchesBruteForce) {
  TMatrix Data;
  LoadRandom(Data, 5000, 7, 42);
  TVector q;
  LoadVec(q, {0.3, -1.2, 2.5, 0.0, 4.1, -3.3, 1.0});
  const auto All = BruteForce(Data, q);
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    TMatrix Nb;
    Nb.Resize(2, 20);
    FindNearestNeighbors(20, Data, 1, 5000, q, Nb, nullptr);
    for (Integer r = 1; r <= 20; ++r) {
      SCOPED_TRACE(r);
      const auto& e = All[static_cast<std::size_t>(r - 1)];
      EXPECT_EQ(Nb.Elem(1, r), -e.second);
      EXPECT_TRUE(test::SameDouble(Nb.Elem(2, r), e.first));
    }
  });
}

// Distances a few ulps apart, many of whose square roots are equal: the objects whose root is
// never formed (their squared distance lies beyond the list's last entry) must be exactly those
// the list would refuse, ties included.
TEST(FindNearestNeighbors, DistancesUlpsApartMatchBruteForce) {
  std::mt19937_64 Gen(17);
  std::uniform_int_distribution<int> Ulps(-40, 40);
  std::vector<Double> Values(3000);
  for (Double& v : Values) {
    v = 3.0;
    const int u = Ulps(Gen);
    for (int i = 0; i < std::abs(u); ++i) v = std::nextafter(v, u < 0 ? 0.0 : 10.0);
  }
  TMatrix Data;
  LoadColumn(Data, Values);
  TVector q;
  LoadVec(q, {0.0});
  const auto All = BruteForce(Data, q);
  for (const Integer k : {1, 7, 50, 100}) {
    SCOPED_TRACE(k);
    TMatrix Nb;
    Nb.Resize(2, k);
    FindNearestNeighbors(k, Data, 1, 3000, q, Nb, nullptr);
    for (Integer r = 1; r <= k; ++r) {
      const auto& e = All[static_cast<std::size_t>(r - 1)];
      ASSERT_EQ(Nb.Elem(1, r), -e.second) << r;
      ASSERT_TRUE(test::SameDouble(Nb.Elem(2, r), e.first)) << r;
    }
  }
}

// A large matrix (2.1 million cells), read in place.
TEST(FindNearestNeighbors, LargeDataMatchesBruteForce) {
  TMatrix Data;
  LoadRandom(Data, 300000, 7, 5);
  TVector q;
  LoadVec(q, {-0.7, 2.2, 1.5, -4.0, 0.1, 3.3, -2.8});
  const auto All = BruteForce(Data, q);
  TMatrix Nb;
  Nb.Resize(2, 8);
  FindNearestNeighbors(8, Data, 1, 300000, q, Nb, nullptr);
  for (Integer r = 1; r <= 8; ++r) {
    const auto& e = All[static_cast<std::size_t>(r - 1)];
    EXPECT_EQ(Nb.Elem(1, r), -e.second) << r;
    EXPECT_EQ(Nb.Elem(2, r), e.first) << r;
  }
}

// ---------------------------------------------------------------------------------------------
// MeanDistanceKNN
// ---------------------------------------------------------------------------------------------

TEST(MeanDistanceKNN, HandWorkedMeans) {
  TMatrix Data;
  LoadColumn(Data, {0, 1, 3, 7});
  struct TCase {
    Integer k, First, Last;
    std::vector<Double> Expected;
  };
  // Distances of each object to the others: 0: 1 3 7; 1: 1 2 6; 3: 2 3 4; 7: 4 6 7.
  const TCase Cases[] = {
      {1, 1, 4, {0, 0, 0, 0}},                             // each object is its own nearest
      {2, 1, 4, {0.5, 0.5, 1, 2}},                         // nearest other / 2
      {3, 1, 4, {4.0 / 3, 1, 5.0 / 3, 10.0 / 3}},          // (0 + 1 + 3) / 3 ...
      {3, 4, 1, {4.0 / 3, 1, 5.0 / 3, 10.0 / 3}},          // reversed range
      {0, -5, 9, {0, 0, 0, 0}},                            // k raised to 1, range cut
      {99, 1, 4, {11.0 / 4, 9.0 / 4, 9.0 / 4, 17.0 / 4}},  // k cut to the 4 objects
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.k);
    TVector m;
    LoadVec(m, {-1, -1, -1, -1});
    MeanDistanceKNN(Data, c.k, c.First, c.Last, m);
    const std::vector<Double> Got = Elements(m);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(Got[i], c.Expected[i]);
  }
}

TEST(MeanDistanceKNN, SubRangeWritesOnlyItsObjectsAndNeverAveragesFreeEntries) {
  TMatrix Data;
  LoadColumn(Data, {0, 1, 3, 7});
  TVector m;
  LoadVec(m, {-1, -1, -1, -1, -1});
  // Objects 2 .. 3 only; k = 5 is cut to the two objects of the range: (0 + 2) / 2.
  MeanDistanceKNN(Data, 5, 2, 3, m);
  EXPECT_EQ(Elements(m), (std::vector<Double>{-1, 1, 1, -1, -1}));
}

// ---------------------------------------------------------------------------------------------
// EstimateByKNN
// ---------------------------------------------------------------------------------------------

// Objects x = 0 .. 9 (one feature), target x^2; the 3 neighbours of 4.2 are x = 4, 5, 3 at
// 0.2, 0.8, 1.2 (mean 2.2 / 3) with targets 16, 25, 9.
class EstimateByKNNLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Double> x(10), y(10);
    for (int i = 0; i < 10; ++i) {
      x[static_cast<std::size_t>(i)] = i;
      y[static_cast<std::size_t>(i)] = i * i;
    }
    LoadColumn(Data, x);
    LoadVec(Target, y);
    LoadVec(Query, {4.2});
  }
  TMatrix Data;
  TVector Target, Query;
};

TEST_F(EstimateByKNNLine, Weightings) {
  struct TCase {
    TKnnWMode Mode;
    Double Param, Expected;
  };
  const TCase Cases[] = {
      // numpy: d = [0.2, 0.8, 1.2]; y = [16, 25, 9]; m = d.mean();
      // w = exp(-(1.0 * d / m)**2); (w * y).sum() / w.sum()
      {kwmGauss, 1.0, 17.73428162827234},
      {kwmAverage, 0.0, 50.0 / 3},
      {kwmMedian, 0.0, 16.0},
      // w = 1 - (d / m) / 2 = [0.8636, 0.4545, 0.1818], all positive: (w * y).sum() / w.sum()
      {kwmLinear, 2.0, 17.87878787878788},
      // every weight negative
      {kwmLinear, 1e-6, 0.0},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    Double Estimate = -1, MeanDist = -1;
    EstimateByKNN(Data, Target, 3, c.Mode, c.Param, Query, Estimate, MeanDist);
    EXPECT_NEAR(Estimate, c.Expected, 1e-12);
    EXPECT_NEAR(MeanDist, 2.2 / 3, 1e-14);
  }
}

TEST_F(EstimateByKNNLine, KBeyondObjectsUsesAllAndKBelowOneIsNaN) {
  Double Estimate = 0, MeanDist = 0;
  EstimateByKNN(Data, Target, 50, kwmAverage, 0, Query, Estimate, MeanDist);
  EXPECT_NEAR(Estimate, 28.5, 1e-12);  // (0 + 1 + 4 + ... + 81) / 10 = 285 / 10
  // distances |x - 4.2| summed: 4.2 + 3.2 + 2.2 + 1.2 + 0.2 + 0.8 + 1.8 + 2.8 + 3.8 + 4.8 = 25
  EXPECT_NEAR(MeanDist, 2.5, 1e-12);
  EstimateByKNN(Data, Target, 0, kwmAverage, 0, Query, Estimate, MeanDist);
  EXPECT_TRUE(std::isnan(Estimate));
  EXPECT_TRUE(std::isnan(MeanDist));
}

TEST(EstimateByKNN, AtMostOneHundredNeighbours) {
  TMatrix Data;
  TVector Target, Query;
  std::vector<Double> x(200);
  std::iota(x.begin(), x.end(), 1.0);
  LoadColumn(Data, x);
  LoadVec(Target, x);
  LoadVec(Query, {0});
  Double Estimate = 0, MeanDist = 0;
  EstimateByKNN(Data, Target, 150, kwmAverage, 0, Query, Estimate, MeanDist);
  EXPECT_EQ(MeanDist, 50.5);  // distances 1 .. 100
  EXPECT_EQ(Estimate, 50.5);
}

TEST(EstimateByKNN, DistancesAndTargetsNearTheLargestDouble) {
  // Objects at 0, 1, 2, 3 times 2^1022 and the query at 0: the four distances sum to 6 times
  // 2^1022, beyond the Doubles, their mean is 1.5 times 2^1022. Every target is 6 times 2^1021
  // (their sum overflows too), so every weighting gives it (kwmLinear with Param 1.5 weighs
  // d / m = 0, 2/3, 4/3 with 1, 5/9, 1/9 and leaves out the farthest). Both came out infinite.
  constexpr Double D = 0x1p1022, Y = 6 * 0x1p1021;
  TMatrix Data(nullptr);
  LoadColumn(Data, {0, D, 2 * D, 3 * D});
  TVector Target(nullptr), Query(nullptr);
  LoadVec(Target, {Y, Y, Y, Y});
  LoadVec(Query, {0});
  for (const TKnnWMode Mode : {kwmGauss, kwmAverage, kwmMedian, kwmLinear}) {
    SCOPED_TRACE(static_cast<int>(Mode));
    Double Estimate = 0, MeanDist = 0;
    EstimateByKNN(Data, Target, 4, Mode, 1.5, Query, Estimate, MeanDist);
    EXPECT_EQ(MeanDist, 1.5 * D);
    EXPECT_NEAR(Estimate, Y, 1e-15 * Y);
  }
}

TEST(EstimateByKNN, QueryHoldingANaNOrAnInfinityHasNoEstimate) {
  // Every distance to such a query is NaN or infinite: the "nearest" objects are arbitrary and
  // their targets no estimate (numpy: a weighted mean with weights exp(-(inf/inf)^2) is nan).
  // The median and linear weightings once gave the targets of the first objects found.
  TMatrix Data(nullptr);
  LoadColumn(Data, {1, 2, 3, 4, 5, 6});
  TVector Target(nullptr), Query(nullptr);
  LoadVec(Target, {3, 3.2, 2.8, 3.1, 7, 7.4});
  for (const Double Bad :
       {std::numeric_limits<Double>::quiet_NaN(), std::numeric_limits<Double>::infinity(),
        -std::numeric_limits<Double>::infinity()}) {
    LoadVec(Query, {Bad});
    for (const TKnnWMode Mode : {kwmGauss, kwmAverage, kwmMedian, kwmLinear, kwmBiQuad}) {
      SCOPED_TRACE(testing::Message() << Bad << " mode " << static_cast<int>(Mode));
      Double Estimate = 0, MeanDist = 0;
      EstimateByKNN(Data, Target, 4, Mode, 1.5, Query, Estimate, MeanDist);
      EXPECT_TRUE(std::isnan(Estimate)) << Estimate;
    }
  }
}

TEST(EstimateByKNN, ZeroMeanDistanceWeighsWithAThousandth) {
  TMatrix Data;
  LoadColumn(Data, {2, 2, 2, 9});
  TVector Target, Query;
  LoadVec(Target, {1, 2, 6, 100});
  LoadVec(Query, {2});
  Double Estimate = 0, MeanDist = -1;
  EstimateByKNN(Data, Target, 3, kwmGauss, 1.0, Query, Estimate, MeanDist);
  EXPECT_EQ(MeanDist, 0);
  EXPECT_EQ(Estimate, 3);  // all weights exp(0) = 1
  EstimateByKNN(Data, Target, 3, kwmLinear, 1.0, Query, Estimate, MeanDist);
  EXPECT_EQ(Estimate, 3);
}

// f(x, y) = 1 + 2x - y + 0.5x^2 + 3y^2 - xy on the 4 x 4 grid 0 .. 3.
class EstimateByKNNQuadratic : public ::testing::Test {
 protected:
  static Double f(Double x, Double y) { return 1 + 2 * x - y + 0.5 * x * x + 3 * y * y - x * y; }
  void SetUp() override {
    std::vector<std::vector<Double>> Rows;
    std::vector<Double> y;
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        Rows.push_back({Double(a), Double(b)});
        y.push_back(f(a, b));
      }
    Load(Data, Rows);
    LoadVec(Target, y);
    LoadVec(Query, {1.3, 1.6});
  }
  TMatrix Data;
  TVector Target, Query;
};

TEST_F(EstimateByKNNQuadratic, ExactModelIsRecovered) {
  Double Estimate = 0, MeanDist = 0;
  EstimateByKNN(Data, Target, 9, kwmBiQuad, 0, Query, Estimate, MeanDist);
  EXPECT_NEAR(Estimate, f(1.3, 1.6), 1e-9);  // 8.445
}

TEST_F(EstimateByKNNQuadratic, FewerNeighboursThanTermsGiveTheMinimumNormFit) {
  // Neighbours (1, 2), (1, 1), (2, 2); numpy: A rows [1, x, y, x^2, y^2, xy], b = f;
  // c = np.linalg.lstsq(A, b, rcond=None)[0]; c @ [1, 1.3, 1.6, 1.69, 2.56, 2.08]
  Double Estimate = 0, MeanDist = 0;
  EstimateByKNN(Data, Target, 3, kwmBiQuad, 0, Query, Estimate, MeanDist);
  EXPECT_NEAR(Estimate, 8.657244525547444, 1e-9);
}

TEST(EstimateByKNN, QuadraticModelOfFeaturesFarFromZero) {
  // g(u, w) = 1 + 2u - 3w + 0.5u^2 - w^2 + 0.75uw on a 6 x 5 grid of steps 0.25 and 0.5,
  // the features u + Offset and w - Offset (exact Doubles), the query (Offset + 0.6,
  // -Offset + 0.8) as rounded to Doubles: g at the query's exact distances from the offsets,
  // in Python fractions. The twelve nearest neighbours determine the model.
  struct Case {
    Double Offset, Expected;
  };
  const Case cases[] = {
      {1e3, -0.29999999999973853},
      {1e6, -0.30000000026775525},
      {1e9, -0.2999997258186369},
      {1e12, -0.30028076469898224},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Offset);
    std::vector<std::vector<Double>> Rows;
    std::vector<Double> y;
    for (int i = 1; i <= 30; ++i) {
      const Double u = (i % 6) * 0.25, w = (i / 6) * 0.5;
      Rows.push_back({c.Offset + u, -c.Offset + w});
      y.push_back(1 + 2 * u - 3 * w + 0.5 * u * u - w * w + 0.75 * u * w);
    }
    TMatrix Data;
    TVector Target, Query;
    Load(Data, Rows);
    LoadVec(Target, y);
    LoadVec(Query, {c.Offset + 0.6, -c.Offset + 0.8});
    Double Estimate = 0, MeanDist = 0;
    EstimateByKNN(Data, Target, 12, kwmBiQuad, 0, Query, Estimate, MeanDist);
    EXPECT_NEAR(Estimate, c.Expected, 1e-12);
  }
}

// ---------------------------------------------------------------------------------------------
// FindCenters
// ---------------------------------------------------------------------------------------------

struct TCentersCase {
  const char* Name;
  std::vector<Double> Objects;  // one feature
  Integer First, Last, NumCenters;
  std::vector<Double> Centres;
  Double MeanDist;
};

class FindCentersTable : public ::testing::TestWithParam<TCentersCase> {};

TEST_P(FindCentersTable, MergesClosestPairs) {
  const TCentersCase& c = GetParam();
  TMatrix Data, Centers;
  LoadColumn(Data, c.Objects);
  const String Before = Data.CRCofData();
  Centers.Resize(1, static_cast<Integer>(c.Centres.size()));
  Double MeanDist = -1;
  FindCenters(Data, c.First, c.Last, c.NumCenters, Centers, MeanDist);
  for (std::size_t r = 0; r < c.Centres.size(); ++r)
    EXPECT_NEAR(Centers.Elem(1, static_cast<Integer>(r) + 1), c.Centres[r], 1e-12) << r;
  EXPECT_NEAR(MeanDist, c.MeanDist, 1e-9 * c.MeanDist);
  EXPECT_EQ(Data.CRCofData(), Before);
}

// Hand-worked: 0, 1, 10, 12 -> merge 0 and 1 (0.5, weight 2; 12 moves to row 2), then 12 and
// 10 (11); the centres are 10.5 apart.
// 0, 1, 2.2 -> 0.5 (weight 2), then (0.5 * 2 + 2.2) / 3: the centroid; one centre -> 1E5.
// 0, 1, 2: the pairs (1, 2) and (2, 3) tie, the first merges: 0.5 and 2.
// 0, 1E6, 3E6: clusters farther apart than 1E5 still merge and keep their true distance.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindCentersTable,
    ::testing::Values(TCentersCase{"pairs", {0, 1, 10, 12}, 1, 4, 2, {0.5, 11}, 10.5},
                      TCentersCase{"centroid", {0, 1, 2.2}, 1, 3, 1, {3.2 / 3}, 1e5},
                      TCentersCase{"tie", {0, 1, 2}, 1, 3, 2, {0.5, 2}, 1.5},
                      TCentersCase{"no_merge", {4, 0, 1}, 1, 3, 3, {4, 0, 1}, (3.0 + 1 + 1) / 3},
                      TCentersCase{"range", {100, 0, 1, 10, 12, -50}, 2, 5, 2, {0.5, 11}, 10.5},
                      TCentersCase{"far", {0, 1e6, 3e6}, 1, 3, 2, {5e5, 3e6}, 2.5e6}),
    [](const auto& Info) { return Info.param.Name; });

// Successive merging written plainly: every pass scans all pairs i < j of the remaining rows
// and merges the first strictly closest one (features in order, squared distance).
std::vector<std::vector<Double>> PlainMerge(std::vector<std::vector<Double>> Rows,
                                            std::size_t NumCenters) {
  std::vector<Double> w(Rows.size(), 1.0);
  std::size_t Last = Rows.size() - 1;
  while (Last + 1 > NumCenters) {
    Double Best = std::numeric_limits<Double>::infinity();
    std::size_t Bi = 0, Bj = 0;
    for (std::size_t i = 0; i < Last; ++i)
      for (std::size_t j = i + 1; j <= Last; ++j) {
        Double s = 0;
        for (std::size_t c = 0; c < Rows[i].size(); ++c) {
          const Double t = Rows[j][c] - Rows[i][c];
          s = s + t * t;
        }
        if (s < Best) {
          Best = s;
          Bi = i;
          Bj = j;
        }
      }
    for (std::size_t c = 0; c < Rows[Bi].size(); ++c) {
      Rows[Bi][c] = (Rows[Bi][c] * w[Bi] + Rows[Bj][c] * w[Bj]) / (w[Bi] + w[Bj]);
      Rows[Bj][c] = Rows[Last][c];
    }
    w[Bi] += w[Bj];
    w[Bj] = w[Last];
    --Last;
  }
  Rows.resize(NumCenters);
  return Rows;
}

// Points on a small integer grid (many equal distances and coincident points) and points in
// general position, merged down to several numbers of centres: the same centres to the bit.
TEST(FindCenters, MatchesPlainMergingWithManyTies) {
  std::mt19937_64 Gen(3);
  for (const bool Grid : {true, false}) {
    std::vector<std::vector<Double>> Rows(90, std::vector<Double>(3));
    std::uniform_int_distribution<int> Cell(0, 4);
    std::uniform_real_distribution<Double> U(-2.0, 2.0);
    for (auto& r : Rows)
      for (Double& v : r) v = Grid ? Cell(Gen) : U(Gen);
    TMatrix Data;
    Load(Data, Rows);
    for (const std::size_t NumCenters : {60u, 17u, 5u, 1u}) {
      SCOPED_TRACE(testing::Message() << Grid << " " << NumCenters);
      const auto Expected = PlainMerge(Rows, NumCenters);
      TMatrix Centers;
      Centers.Resize(3, static_cast<Integer>(NumCenters));
      Double MeanDist = 0;
      FindCenters(Data, 1, 90, static_cast<Integer>(NumCenters), Centers, MeanDist);
      for (std::size_t r = 0; r < NumCenters; ++r)
        for (std::size_t c = 0; c < 3; ++c)
          ASSERT_TRUE(test::SameDouble(
              Centers.Elem(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1),
              Expected[r][c]))
              << r << " " << c;
    }
  }
}

TEST(FindCenters, ProgressStepPerMerge) {
  TMatrix Data, Centers;
  LoadColumn(Data, {0, 1, 10, 12, 30});
  Centers.Resize(1, 2);
  Double MeanDist = 0;
  const Double Before = ProcStat;
  FindCenters(Data, 1, 5, 2, Centers, MeanDist);
  EXPECT_EQ(ProcStat - Before, 3);
}

// ---------------------------------------------------------------------------------------------
// kMeansClustering
// ---------------------------------------------------------------------------------------------

const std::vector<Double> kTwoGroups = {0, 0.1, 0.2, 10, 10.1, 10.2, 10.3, 10.4};

TEST(kMeansClustering, TwoGroupsFromTheFirstObjects) {
  TMatrix Data, Centers;
  LoadColumn(Data, kTwoGroups);
  TIntVector ClassNr, ClassCnt;
  const Double Wss = kMeansClustering(Data, 0, 0, 2, 0, Centers, ClassNr, ClassCnt);
  EXPECT_EQ(Centers.NrOfColumns(), 1);
  EXPECT_EQ(Centers.NrOfRows(), 2);
  EXPECT_NEAR(Centers.Elem(1, 1), 10.2, 1e-12);
  EXPECT_NEAR(Centers.Elem(1, 2), 0.1, 1e-12);
  EXPECT_EQ(Elements(ClassCnt), (std::vector<Integer>{5, 3}));
  EXPECT_EQ(Elements(ClassNr), (std::vector<Integer>{2, 2, 2, 1, 1, 1, 1, 1}));
  // 0.1^2 + 0 + 0.1^2 + 0.2^2 + 0.1^2 + 0 + 0.1^2 + 0.2^2
  EXPECT_NEAR(Wss, 0.12, 1e-12);

  TMatrix Centers2;
  TIntVector ClassNr2;
  EXPECT_NEAR(kMeansClustering(Data, 7, -3, 2, Centers2, ClassNr2), 0.12, 1e-12);
  EXPECT_EQ(Elements(ClassNr2), Elements(ClassNr));
}

TEST(kMeansClustering, StartAssignmentOnEntryStillCountsMembers) {
  // ClassNr already holds the assignment to the start centres (objects 1 and 2: 0 and 0.1),
  // so the first pass changes nothing: the start centres stay, the counts must be formed all
  // the same, and the renumbering follows them.
  TMatrix Data, Centers;
  LoadColumn(Data, kTwoGroups);
  TIntVector ClassNr, ClassCnt;
  ClassNr.Resize(8);
  ClassNr.Fill(2);
  ClassNr.SetVal(1, 1);
  kMeansClustering(Data, 0, 0, 2, 0, Centers, ClassNr, ClassCnt);
  EXPECT_EQ(Elements(ClassCnt), (std::vector<Integer>{7, 1}));
  EXPECT_EQ(Elements(ClassNr), (std::vector<Integer>{2, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Centers.Elem(1, 1), 0.1);
  EXPECT_EQ(Centers.Elem(1, 2), 0.0);
}

TEST(kMeansClustering, Errors) {
  TMatrix Data, Centers;
  LoadColumn(Data, {1, 2, 3});
  TIntVector ClassNr, ClassCnt;
  KYT_EXPECT_RAISES(kMeansClustering(Data, 0, 0, 4, 0, Centers, ClassNr, ClassCnt), EKYTMath2Error,
                    "kMeansClustering: number of clusters is greater than number of objects");
  KYT_EXPECT_RAISES(kMeansClustering(Data, 0, 0, 0, 0, Centers, ClassNr, ClassCnt), EKYTMath2Error,
                    "kMeansClustering: number of clusters is less than 1");
  EXPECT_EQ(Centers.NrOfRows(), 1);
  EXPECT_EQ(ClassNr.NrOfElem(), 1);
}

// A NaN or an infinity in the data is refused, as scikit-learn's KMeans does (ValueError
// "Input contains NaN" / "... infinity"); before, the two groups below came back merged into
// one cluster of seven beside a cluster of the bad object, with success. The message names the
// first object holding such a value, and no output changes. FindCenters refuses such an object
// within its range and clusters the range without it as before.
TEST(kMeansClustering, RefusesNaNAndInfinity) {
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  const struct {
    Integer Object, Feature;
    Double Value;
    const char16_t* Named;
  } Cases[] = {{1, 1, std::numeric_limits<Double>::quiet_NaN(), u"object 1 holds NaN in feature 1"},
               {5, 2, Inf, u"object 5 holds +Inf in feature 2"},
               {8, 1, -Inf, u"object 8 holds -Inf in feature 1"}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Object);
    TMatrix Data, Centers;
    Load(Data, {{1.03, 2.02},
                {1.47, 2.39},
                {0.81, 1.63},
                {1.26, 2.17},
                {5.09, 6.14},
                {5.58, 5.77},
                {4.71, 6.68},
                {5.23, 6.26}});
    Data.SetVal(c.Feature, c.Object, c.Value);
    if (c.Object == 5) Data.SetVal(1, 7, -Inf);  // a later object in an earlier feature
    TIntVector ClassNr, ClassCnt;
    ClassNr.Resize(3);
    ClassNr.Fill(7);
    KYT_EXPECT_RAISES(kMeansClustering(Data, 0, 0, 2, 0, Centers, ClassNr, ClassCnt),
                      EKYTMath2Error, String(u"kMeansClustering: ") + c.Named);
    EXPECT_EQ(Centers.NrOfRows(), 1);
    EXPECT_EQ(Elements(ClassNr), (std::vector<Integer>{7, 7, 7}));
    EXPECT_EQ(ClassCnt.NrOfElem(), 1);

    Centers.Resize(2, 2);
    Centers.Fill(9);
    Double MeanDist = 3;
    KYT_EXPECT_RAISES(FindCenters(Data, 8, 1, 2, Centers, MeanDist), EKYTMath2Error,
                      String(u"FindCenters: ") + c.Named);
    EXPECT_EQ(Centers.Elem(1, 1), 9);
    EXPECT_EQ(MeanDist, 3);
  }
  // Objects outside FindCenters' range are not read: 2, 3 and 4 merge into their centroid.
  TMatrix Data, Centers;
  LoadColumn(Data, {std::numeric_limits<Double>::quiet_NaN(), 1, 2, 6, Inf});
  Centers.Resize(1, 1);
  Double MeanDist = 0;
  FindCenters(Data, 2, 4, 1, Centers, MeanDist);
  EXPECT_EQ(Centers.Elem(1, 1), 3.0);
}

TEST(kMeansClustering, AbortReturnsAfterThePass) {
  TMatrix Data, Centers;
  LoadColumn(Data, kTwoGroups);
  TIntVector ClassNr, ClassCnt;
  const test::ScopedValue<std::atomic<bool>> Abort(AbortMathProc, true);
  const Double Before = ProcStat;
  kMeansClustering(Data, 0, 0, 2, 0, Centers, ClassNr, ClassCnt);
  EXPECT_EQ(ProcStat - Before, 1);
  // The first pass against the centres 0 and 0.1, not renumbered.
  EXPECT_EQ(Elements(ClassNr), (std::vector<Integer>{1, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(Elements(ClassCnt), (std::vector<Integer>{1, 7}));
  EXPECT_EQ(Centers.Elem(1, 1), 0.0);
  EXPECT_NEAR(Centers.Elem(1, 2), 51.3 / 7, 1e-12);
}

// Lloyd's iteration written plainly: assign to the nearest centre (squared distance, features
// in order, the lower cluster on ties), move each centre to the mean of its members (the zero
// vector for none), until an assignment pass changes nothing.
struct TLloyd {
  std::vector<std::vector<Double>> Centre;
  std::vector<Integer> Class, Count;
  Double Wss = 0;
};

TLloyd Lloyd(const TMatrix& Data, const std::vector<Integer>& StartObjects) {
  const Integer n = Data.NrOfRows(), p = Data.NrOfColumns();
  const auto K = StartObjects.size();
  TLloyd L;
  for (Integer s : StartObjects) {
    std::vector<Double> c;
    for (Integer f = 1; f <= p; ++f) c.push_back(Data.Elem(f, s));
    L.Centre.push_back(c);
  }
  L.Class.assign(static_cast<std::size_t>(n), -1);
  auto Dist = [&](Integer j, std::size_t k) {
    Double s = 0;
    for (Integer f = 1; f <= p; ++f) {
      const Double t = Data.Elem(f, j) - L.Centre[k][static_cast<std::size_t>(f - 1)];
      s = s + t * t;
    }
    return s;
  };
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (Integer j = 1; j <= n; ++j) {
      std::size_t Best = 0;
      for (std::size_t k = 1; k < K; ++k)
        if (Dist(j, k) < Dist(j, Best)) Best = k;
      if (L.Class[static_cast<std::size_t>(j - 1)] != static_cast<Integer>(Best)) Changed = true;
      L.Class[static_cast<std::size_t>(j - 1)] = static_cast<Integer>(Best);
    }
    if (!Changed) break;
    L.Count.assign(K, 0);
    for (auto& c : L.Centre) std::fill(c.begin(), c.end(), 0.0);
    for (Integer j = 1; j <= n; ++j) {
      const auto k = static_cast<std::size_t>(L.Class[static_cast<std::size_t>(j - 1)]);
      ++L.Count[k];
      for (Integer f = 1; f <= p; ++f)
        L.Centre[k][static_cast<std::size_t>(f - 1)] += Data.Elem(f, j);
    }
    for (std::size_t k = 0; k < K; ++k)
      if (L.Count[k] > 0)
        for (auto& v : L.Centre[k]) v /= L.Count[k];
  }
  for (Integer j = 1; j <= n; ++j)
    L.Wss += Dist(j, static_cast<std::size_t>(L.Class[static_cast<std::size_t>(j - 1)]));
  return L;
}

// Every object's cluster carries the reference's centre and count (the numbering may differ),
// bit for bit, and the counts descend.
void ExpectSameClustering(const TLloyd& L, const TMatrix& Centers, const TIntVector& ClassNr,
                          const TIntVector& ClassCnt, Double Wss) {
  EXPECT_TRUE(test::SameDouble(Wss, L.Wss));
  for (Integer j = 1; j <= ClassNr.NrOfElem(); ++j) {
    SCOPED_TRACE(j);
    const auto k = static_cast<std::size_t>(L.Class[static_cast<std::size_t>(j - 1)]);
    const Integer c = ClassNr.GetVal(j);
    EXPECT_EQ(ClassCnt.GetVal(c), L.Count[k]);
    for (Integer f = 1; f <= Centers.NrOfColumns(); ++f)
      ASSERT_TRUE(
          test::SameDouble(Centers.Elem(f, c), L.Centre[k][static_cast<std::size_t>(f - 1)]));
  }
  for (Integer r = 2; r <= ClassCnt.NrOfElem(); ++r)
    EXPECT_GE(ClassCnt.GetVal(r - 1), ClassCnt.GetVal(r));
}

TEST(kMeansClustering, MatchesLloydOnEveryKernelVariant) {
  TMatrix Data;
  LoadRandom(Data, 1300, 4, 7);
  const TLloyd L = Lloyd(Data, {1, 2, 3, 4, 5, 6});
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    TMatrix Centers;
    TIntVector ClassNr, ClassCnt;
    const Double Wss = kMeansClustering(Data, 0, 0, 6, 0, Centers, ClassNr, ClassCnt);
    ExpectSameClustering(L, Centers, ClassNr, ClassCnt, Wss);
  });
}

TEST(kMeansClustering, SeededStartDrawsObjects) {
  TMatrix Data;
  LoadRandom(Data, 200, 3, 11);
  // The start objects: Random(200) + 1 drawn four times after seeding with 12345.
  std::vector<Integer> Start;
  {
    const test::ScopedValue<Integer> Seed(RandSeed, 12345);
    for (int c = 0; c < 4; ++c) Start.push_back(Random(200) + 1);
  }
  const TLloyd L = Lloyd(Data, Start);
  TMatrix Centers;
  TIntVector ClassNr, ClassCnt;
  const test::ScopedValue<Integer> Keep(RandSeed, 0);
  const Double Wss = kMeansClustering(Data, 0, 0, 4, 12345, Centers, ClassNr, ClassCnt);
  ExpectSameClustering(L, Centers, ClassNr, ClassCnt, Wss);
}

TEST(kMeansEstimatedSteps, Values) {
  // python: v = 0.18232*sqrt(n*p) - 108 - 0.00092427*n - 0.00017557*(n*k) + 0.38775*sqrt(n*k);
  // max(20, round(v))
  struct TCase {
    Integer n, p, k, Expected;
  };
  const TCase Cases[] = {
      {10, 2, 2, 20},              // v = -105.46
      {100000, 10, 5, 168},        // v = 168.289
      {5000, 200, 4, 121},         // v = 121.023
      {10000, 1000000, 2, 18166},  // n p = 1E10 does not fit 32 bits; v = 18166.08
      {-10, 5, 5, 20},             // negative products
  };
  for (const TCase& c : Cases) EXPECT_EQ(kMeansEstimatedSteps(c.n, c.p, c.k), c.Expected) << c.n;
}

// ---------------------------------------------------------------------------------------------
// Gaussian similarity and ranks
// ---------------------------------------------------------------------------------------------

TEST(CalcGaussKernel, EqualMiddleAndFar) {
  TVector x, y;
  LoadVec(x, {1, 2});
  LoadVec(y, {1, 2});
  EXPECT_EQ(CalcGaussKernel(x, y, 3.0), 1.0);
  LoadVec(y, {2, 4});
  EXPECT_NEAR(CalcGaussKernel(x, y, 2.0), std::exp(-1.25), 1e-15);  // (1 + 4) / 2^2
  LoadVec(y, {100, -100});
  EXPECT_EQ(CalcGaussKernel(x, y, 1.0), std::exp(-20.0));
  TMatrix Data;
  Load(Data, {{9, 9}, {2, 4}});
  EXPECT_NEAR(CalcGaussKernelMat(x, Data, 2, 2.0), std::exp(-1.25), 1e-15);
  EXPECT_EQ(CalcGaussKernelMat(x, Data, 1, 0.1), std::exp(-20.0));
}

TEST(CalcRanks, MeanRanksForTies) {
  struct TCase {
    std::vector<Double> Values, Ranks;
    Double Ties;
  };
  // scipy.stats.rankdata for the ranks; ties t (t^2 - 1) by hand: 3 * 8 + 4 * 15 = 84.
  const TCase Cases[] = {
      {{10, 20, 20, 30}, {1, 2.5, 2.5, 4}, 6},
      {{3, 1, 2}, {3, 1, 2}, 0},
      {{5, 3, 5, 1, 3, 3, 9, 5, 5}, {6.5, 3, 6.5, 1, 3, 3, 9, 6.5, 6.5}, 84},
      {{7}, {1}, 0},
      {{2, 2}, {1.5, 1.5}, 6},
  };
  for (const TCase& c : Cases) {
    TVector Data, Ranks;
    LoadVec(Data, c.Values);
    EXPECT_EQ(CalcRanks(Data, Ranks), c.Ties);
    EXPECT_EQ(Elements(Ranks), c.Ranks);
    // In place.
    EXPECT_EQ(CalcRanks(Data, Data), c.Ties);
    EXPECT_EQ(Elements(Data), c.Ranks);
  }
}

TEST(CalcRanks, NaNRanksLast) {
  TVector Data, Ranks;
  LoadVec(Data, {2, std::numeric_limits<Double>::quiet_NaN(), 1, 2});
  EXPECT_EQ(CalcRanks(Data, Ranks), 6);
  EXPECT_EQ(Elements(Ranks), (std::vector<Double>{2.5, 4, 1, 2.5}));
}

}  // namespace
}  // namespace kyt
