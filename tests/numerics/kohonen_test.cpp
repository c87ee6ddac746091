// The self-organizing map TKohonen: construction, setters, the training schedule, the
// neighbourhood on plain and cyclic grids, abort and resume, standardization and lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "kohonen_test_util.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/kohonen/kohonen_kernels.h"
#include "platform/rtl/random.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using Access = detail::TKohonenTestAccess;

// A matrix of the given rows (one object each; every row as long as the first).
std::unique_ptr<TMatrix> MakeData(const std::vector<std::vector<Double>>& Rows) {
  auto m = std::make_unique<TMatrix>(nullptr);
  const Integer NC = static_cast<Integer>(Rows[0].size());
  const Integer NR = static_cast<Integer>(Rows.size());
  m->Resize(NC, NR);
  for (Integer r = 1; r <= NR; ++r)
    for (Integer c = 1; c <= NC; ++c) m->SetVal(c, r, Rows[r - 1][c - 1]);
  return m;
}

std::unique_ptr<TVector> MakeVector(const std::vector<Double>& v) {
  auto x = std::make_unique<TVector>(nullptr);
  x->SetNrOfElem(static_cast<Integer>(v.size()));
  for (Integer i = 1; i <= x->NrOfElem(); ++i) x->SetVal(i, v[i - 1]);
  return x;
}

// Every weight of the map, in storage order.
std::vector<Double> MapValues(TKohonen& k) {
  TMat3D& m = Access::Map(k);
  std::vector<Double> v;
  for (Integer x = 1; x <= m.NrOfColumns(); ++x)
    for (Integer y = 1; y <= m.NrOfRows(); ++y)
      for (Integer z = 1; z <= m.NrOfLayers(); ++z) v.push_back(m.GetVal(x, y, z));
  return v;
}

TEST(Kohonen, ConstructionDefaultsAndOneRandomWeight) {
  test::ScopedValue<Integer> Seed(RandSeed, 12345);
  TKohonen k(nullptr);
  EXPECT_EQ(k.SizeX(), 1);
  EXPECT_EQ(k.SizeY(), 1);
  EXPECT_EQ(k.NrOfInSens(), 1);
  EXPECT_EQ(k.NrOfTrnSteps(), 200);
  EXPECT_EQ(k.InitialNeighbors(), 2);
  EXPECT_EQ(k.InitialAlpha(), 1.0);
  EXPECT_FALSE(k.Cyclic());
  EXPECT_TRUE(k.Comment().empty());
  EXPECT_EQ(k.TrainData().NrOfColumns(), 1);
  EXPECT_EQ(k.TrainData().NrOfRows(), 1);
  // One draw of the shared generator: seed 12345 * 134775813 + 1 mod 2^32 = 1655067934,
  // r = 1655067934 / 2^32 = 0.3853505323641002, weight (r - 0.5) * 0.2 (python3).
  EXPECT_DOUBLE_EQ(k.Weights(1, 1, 1), -0.02292989352717996);
  EXPECT_EQ(RandSeed, static_cast<Integer>(1655067934));
}

TEST(Kohonen, SettersIgnoreNonPositiveValuesAndClearTheMap) {
  TKohonen k(nullptr);
  k.SetSizeX(0);
  k.SetSizeY(-3);
  k.SetNrOfInSens(0);
  EXPECT_EQ(k.SizeX(), 1);
  EXPECT_EQ(k.SizeY(), 1);
  EXPECT_EQ(k.NrOfInSens(), 1);
  EXPECT_NE(k.Weights(1, 1, 1), 0.0);  // still the random weight (never exactly 0 here)

  k.SetSizeX(3);
  k.SetSizeY(2);
  EXPECT_EQ(Access::Map(k).NrOfColumns(), 3);
  EXPECT_EQ(Access::Map(k).NrOfRows(), 2);
  for (Double w : MapValues(k)) EXPECT_EQ(w, 0.0);

  // Three input variables: map 3 x 2 x 3 of zeros, training data 3 columns x 1 object.
  k.SetNrOfInSens(3);
  EXPECT_EQ(Access::Map(k).NrOfLayers(), 3);
  EXPECT_EQ(k.TrainData().NrOfColumns(), 3);
  EXPECT_EQ(k.TrainData().NrOfRows(), 1);
  for (Double w : MapValues(k)) EXPECT_EQ(w, 0.0);
}

TEST(Kohonen, TrainDataIsACopyAndResetsMapAndScaling) {
  TKohonen k(nullptr);
  auto d = MakeData({{1, 2}, {3, 4}, {5, 6}});
  k.SetTrainData(*d);
  EXPECT_EQ(k.NrOfInSens(), 2);
  EXPECT_EQ(Access::NrTrnObj(k), 3);
  EXPECT_EQ(Access::Map(k).NrOfLayers(), 2);
  d->SetVal(1, 1, 99.0);
  EXPECT_EQ(k.TrainData().Elem(1, 1), 1.0);
  EXPECT_EQ(k.TrainData().Elem(2, 3), 6.0);
  k.StandardizeData();
  // Column 1: 1, 3, 5 -> mean 3, sd 2; the map is 0, so a weight reads as the mean.
  EXPECT_EQ(k.Weights(1, 1, 1), 3.0);
  // A new training set discards the scaling again (mean 0, sd 1).
  k.SetTrainData(k.TrainData());
  EXPECT_EQ(k.Weights(1, 1, 1), 0.0);
  EXPECT_EQ(k.TrainData().Elem(1, 1), -1.0);  // the standardized copy stays
}

// Progress of a default component: 199 steps, nint(step * 100 / 200) with halves to even.
TEST(Kohonen, DefaultTrainingReportsEachOf199Steps) {
  TKohonen k(nullptr);
  std::vector<Integer> Seen;
  k.OnFeedback = [&](TObject* Sender, Integer p) {
    EXPECT_EQ(Sender, &k);
    Seen.push_back(p);
  };
  k.Trainit();
  ASSERT_EQ(Seen.size(), 199u);
  // steps 1..5: 0.5 -> 0, 1 -> 1, 1.5 -> 2, 2 -> 2, 2.5 -> 2; step 198: 99; step 199: 99.5 -> 100.
  EXPECT_EQ(std::vector<Integer>(Seen.begin(), Seen.begin() + 5),
            (std::vector<Integer>{0, 1, 2, 2, 2}));
  EXPECT_EQ(Seen[197], 99);
  EXPECT_EQ(Seen[198], 100);
  EXPECT_EQ(Access::CurStep(k), 200);
}

// InitialNeighbors 5, 100 steps, InitialAlpha 0.5: step 1 has r = 0.99, radius
// nint(4 * 0.9801 + 1) = 5, rate 0.9801 * 0.5; step 50 has r = 0.5, radius nint(4 * 0.25 + 1)
// = 2, rate 0.125; step 99 has r = 0.01, radius nint(1.0004) = 1, rate 0.00005.
TEST(Kohonen, RadiusAndRateShrinkQuadratically) {
  TKohonen k(nullptr);
  k.SetInitialNeighbors(5);
  k.SetNrOfTrnSteps(100);
  k.SetInitialAlpha(0.5);
  std::vector<std::pair<Integer, Double>> Steps;
  k.OnFeedback = [&](TObject*, Integer) {
    Steps.push_back({Access::CurNeighb(k), Access::CurAlpha(k)});
  };
  k.Trainit();
  ASSERT_EQ(Steps.size(), 99u);
  EXPECT_EQ(Steps[0].first, 5);
  EXPECT_DOUBLE_EQ(Steps[0].second, 0.9801 * 0.5);
  EXPECT_EQ(Steps[49].first, 2);
  EXPECT_DOUBLE_EQ(Steps[49].second, 0.125);
  EXPECT_EQ(Steps[98].first, 1);
  EXPECT_DOUBLE_EQ(Steps[98].second, 0.00005);
}

TEST(Kohonen, AbortFromTheHandlerStopsAfterThatStepAndTrainingResumes) {
  TKohonen k(nullptr);
  k.SetNrOfTrnSteps(20);
  std::vector<Integer> Seen;
  k.OnFeedback = [&](TObject*, Integer p) {
    Seen.push_back(p);
    if (Seen.size() == 10) k.AbortTraining();
  };
  k.Trainit();
  EXPECT_EQ(Seen.size(), 10u);
  EXPECT_EQ(Seen.back(), 50);  // step 10 of 20
  EXPECT_EQ(Access::CurStep(k), 11);
  Seen.clear();
  k.ContinueTraining();
  ASSERT_EQ(Seen.size(), 9u);  // steps 11 .. 19
  EXPECT_EQ(Seen.front(), 55);
  EXPECT_EQ(Seen.back(), 95);
  EXPECT_EQ(Access::CurStep(k), 20);
}

TEST(Kohonen, ContinuingACompletedTrainingRunsOneStepWithoutChange) {
  TKohonen k(nullptr);
  k.SetSizeX(3);
  k.SetSizeY(3);
  k.SetTrainData(*MakeData({{1, 0}, {0, 1}, {0.5, 0.5}}));
  k.SetNrOfTrnSteps(5);
  k.Trainit();
  const std::vector<Double> Before = MapValues(k);
  std::vector<Integer> Seen;
  k.OnFeedback = [&](TObject*, Integer p) { Seen.push_back(p); };
  k.ContinueTraining();  // step 5 of 5: r = 0, rate 0
  EXPECT_EQ(Seen, std::vector<Integer>{100});
  EXPECT_EQ(Access::CurStep(k), 6);
  EXPECT_EQ(MapValues(k), Before);
}

TEST(Kohonen, TrainingNeedsAtLeastOneStep) {
  TKohonen k(nullptr);
  const std::vector<Double> Before = MapValues(k);
  for (Integer Steps : {0, -4}) {
    SCOPED_TRACE(Steps);
    k.SetNrOfTrnSteps(Steps);
    KYT_EXPECT_RAISES(k.Trainit(), EKYTError, "ContinueTraining: NrOfTrnSteps must be at least 1");
    KYT_EXPECT_RAISES(k.ContinueTraining(), EKYTError,
                      "ContinueTraining: NrOfTrnSteps must be at least 1");
    EXPECT_EQ(MapValues(k), Before);
    EXPECT_EQ(Access::CurStep(k), 1);
  }
}

// One training step on a 4 x 4 grid of one input variable: every weight 10 except cell
// (1, 1), which is 0, and one object of value 0. The winner is (1, 1) (distance 0) and does not
// move; a neighbour (distance^2 100) moves by h = alpha / (sqrt(100 - 0) + 1) = alpha / 11
// towards 0. With 2 steps the step 1 has r = 1/2, alpha = 0.25 and 10 - 0.25 / 11 * 10 =
// 9.772727272727273 (python3).
struct TNeighbourCase {
  const char* Name;
  Boolean Cyclic;
  Integer InitialNeighbors;
  std::set<std::pair<Integer, Integer>> Moved;
};

class KohonenNeighbourhood : public ::testing::TestWithParam<TNeighbourCase> {};

TEST_P(KohonenNeighbourhood, WindowAroundACornerWinner) {
  const TNeighbourCase& c = GetParam();
  TKohonen k(nullptr);
  k.SetSizeX(4);
  k.SetSizeY(4);
  k.SetTrainData(*MakeData({{0.0}}));
  k.SetCyclic(c.Cyclic);
  k.SetInitialNeighbors(c.InitialNeighbors);
  k.SetNrOfTrnSteps(2);
  Access::Map(k).Fill(10.0);
  Access::Map(k).SetVal(1, 1, 1, 0.0);
  Access::SetCurStep(k, 1);
  k.ContinueTraining();
  EXPECT_EQ(Access::CurStep(k), 2);
  for (Integer x = 1; x <= 4; ++x)
    for (Integer y = 1; y <= 4; ++y) {
      SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
      const Double w = k.Weights(x, y, 1);
      if (x == 1 && y == 1)
        EXPECT_EQ(w, 0.0);
      else if (c.Moved.count({x, y}) != 0)
        EXPECT_DOUBLE_EQ(w, 9.772727272727273);
      else
        EXPECT_EQ(w, 10.0);
    }
}

// Radius of step 1: nint((n - 1) * 0.25 + 1): 1 for InitialNeighbors 2, 3 for 10 (which the
// cyclic 4 x 4 grid limits to 4 div 2 - 1 = 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, KohonenNeighbourhood,
    ::testing::Values(
        TNeighbourCase{"PlainCornerClipped", false, 2, {{1, 2}, {2, 1}, {2, 2}}},
        TNeighbourCase{"PlainRadius3CoversTheGrid",
                       false,
                       10,
                       {{1, 2},
                        {1, 3},
                        {1, 4},
                        {2, 1},
                        {2, 2},
                        {2, 3},
                        {2, 4},
                        {3, 1},
                        {3, 2},
                        {3, 3},
                        {3, 4},
                        {4, 1},
                        {4, 2},
                        {4, 3},
                        {4, 4}}},
        TNeighbourCase{"CyclicWrapsToTheFarSide",
                       true,
                       2,
                       {{4, 4}, {4, 1}, {4, 2}, {1, 4}, {1, 2}, {2, 4}, {2, 1}, {2, 2}}},
        TNeighbourCase{"CyclicRadiusLimitedToOne",
                       true,
                       10,
                       {{4, 4}, {4, 1}, {4, 2}, {1, 4}, {1, 2}, {2, 4}, {2, 1}, {2, 2}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two well separated clusters of eight objects each, standardized and trained on a 3 x 3 grid
// with a fixed seed: the objects of each cluster map to cells of their own, whose prototypes
// (in the units of the data) lie in the cluster.
TEST(Kohonen, TwoSeparatedClustersMapToDistinctCells) {
  test::ScopedValue<Integer> Seed(RandSeed, 4711);
  std::vector<std::vector<Double>> Rows;
  for (Integer j = 0; j < 16; ++j) {
    const Double Base = j < 8 ? 0.0 : 10.0;
    Rows.push_back({Base + 0.1 * (j % 4) - 0.15, Base + 0.1 * ((j / 4) % 2) - 0.05});
  }
  TKohonen k(nullptr);
  k.SetSizeX(3);
  k.SetSizeY(3);
  k.SetTrainData(*MakeData(Rows));
  k.StandardizeData();
  k.Trainit();
  std::set<std::pair<Integer, Integer>> Cells[2];
  for (Integer j = 0; j < 16; ++j) {
    SCOPED_TRACE(j);
    auto In = MakeVector(Rows[j]);
    Integer bx = 0, by = 0;
    Double d = -1;
    k.ApplyIt(*In, bx, by, d);
    ASSERT_GE(bx, 1);
    ASSERT_GE(by, 1);
    Cells[j < 8 ? 0 : 1].insert({bx, by});
    const Double Base = j < 8 ? 0.0 : 10.0;
    EXPECT_NEAR(k.Weights(bx, by, 1), Base, 0.5);
    EXPECT_NEAR(k.Weights(bx, by, 2), Base, 0.5);
  }
  for (const auto& c : Cells[0]) EXPECT_EQ(Cells[1].count(c), 0u);
}

// Columns 1, 2, 3 (mean 2, sd 1) and 2, 4, 6 (mean 4, sd 2): standardizing and scaling back
// are exact, so an object equal to a cell's weights in data units is found at distance 0.
TEST(Kohonen, WeightsInDataUnitsAndLookupOfAPrototype) {
  TKohonen k(nullptr);
  k.SetSizeX(4);
  k.SetSizeY(3);
  k.SetTrainData(*MakeData({{1, 2}, {2, 4}, {3, 6}}));
  k.StandardizeData();
  EXPECT_EQ(k.TrainData().Elem(2, 1), -1.0);
  k.Trainit();
  TMat3D& m = Access::Map(k);
  for (Integer x = 1; x <= 4; ++x)
    for (Integer y = 1; y <= 3; ++y) {
      EXPECT_EQ(k.Weights(x, y, 1), m.GetVal(x, y, 1) * 1.0 + 2.0);
      EXPECT_EQ(k.Weights(x, y, 2), m.GetVal(x, y, 2) * 2.0 + 4.0);
    }
  // Make cell (3, 2) unique and look it up.
  m.SetVal(3, 2, 1, 7.25);
  m.SetVal(3, 2, 2, -3.5);
  auto In = MakeVector({k.Weights(3, 2, 1), k.Weights(3, 2, 2)});
  EXPECT_EQ(In->Elem(1), 9.25);
  EXPECT_EQ(In->Elem(2), -3.0);
  Integer bx = 0, by = 0;
  Double d = -1;
  k.ApplyIt(*In, bx, by, d);
  EXPECT_EQ(bx, 3);
  EXPECT_EQ(by, 2);
  EXPECT_EQ(d, 0.0);
  // Outside the map a weight reads 0: the mean of the variable, or 0 beyond the variables.
  EXPECT_EQ(k.Weights(5, 1, 2), 4.0);
  EXPECT_EQ(k.Weights(1, 1, 3), 0.0);
}

TEST(Kohonen, LookupWithoutANearerCellLeavesTheIndexes) {
  TKohonen k(nullptr);
  k.SetSizeX(2);
  auto In = MakeVector({std::numeric_limits<Double>::quiet_NaN()});
  Integer bx = -7, by = -8;
  Double d = 0;
  k.ApplyIt(*In, bx, by, d);
  EXPECT_EQ(bx, -7);
  EXPECT_EQ(by, -8);
  EXPECT_EQ(d, 1.7E308);
}

// The best match against a plain loop over the cells (x outer, y inner, first minimum wins),
// on every kernel variant, with a duplicated best cell to test the tie rule.
TEST(Kohonen, BestMatchEqualsPlainLoopOnEveryVariant) {
  const Integer NX = 7, NY = 5, NW = 13;
  TKohonen k(nullptr);
  k.SetSizeX(NX);
  k.SetSizeY(NY);
  k.SetNrOfInSens(NW);
  TMat3D& m = Access::Map(k);
  std::mt19937_64 Gen(99);
  std::uniform_real_distribution<Double> U(-1.0, 1.0);
  for (Integer x = 1; x <= NX; ++x)
    for (Integer y = 1; y <= NY; ++y)
      for (Integer z = 1; z <= NW; ++z) m.SetVal(x, y, z, U(Gen));
  std::vector<Double> q(NW);
  for (Double& v : q) v = U(Gen);
  // Cell (2, 4) is made nearest and copied to (6, 1), which comes later.
  for (Integer z = 1; z <= NW; ++z) {
    m.SetVal(2, 4, z, q[z - 1] + 0.01);
    m.SetVal(6, 1, z, q[z - 1] + 0.01);
  }
  Integer ex = 0, ey = 0;
  Double ed = 1.7E308;
  for (Integer x = 1; x <= NX; ++x)
    for (Integer y = 1; y <= NY; ++y) {
      Double s = 0.0;
      for (Integer z = 1; z <= NW; ++z) {
        const Double e = m.GetVal(x, y, z) - q[z - 1];
        s = s + e * e;
      }
      if (s < ed) {
        ed = s;
        ex = x;
        ey = y;
      }
    }
  ASSERT_EQ(ex, 2);
  ASSERT_EQ(ey, 4);
  auto In = MakeVector(q);
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    Integer bx = 0, by = 0;
    Double d = 0;
    k.ApplyIt(*In, bx, by, d);
    EXPECT_EQ(bx, ex);
    EXPECT_EQ(by, ey);
    EXPECT_TRUE(test::SameDouble(d, ed)) << d << " vs " << ed;
  });
}

TEST(KohonenKernel, CellDistancesEqualThePlainLoopBitForBit) {
  std::mt19937_64 Gen(5);
  std::uniform_real_distribution<Double> U(-100.0, 100.0);
  // Cells and weights below, at and past whole blocks of the variants (4 or 8 cells by 4 or 8
  // weights, two blocks of cells at a time).
  for (std::size_t nc : {1u, 3u, 4u, 8u, 15u, 16u, 17u, 33u, 100u})
    for (std::size_t nw : {1u, 2u, 4u, 5u, 8u, 12u, 16u, 20u, 31u}) {
      SCOPED_TRACE(testing::Message() << nc << " cells x " << nw);
      std::vector<Double> Cells(nc * nw), q(nw), Expected(nc);
      for (Double& v : Cells) v = U(Gen);
      for (Double& v : q) v = U(Gen);
      Cells[0] = std::numeric_limits<Double>::infinity();
      // The plain kernel, then the scaled one with weights taken in units 2^-600 and 2^600.
      for (const Double Scale : {0.0, 0x1p600, 0x1p-600}) {
        SCOPED_TRACE(Scale);
        for (std::size_t c = 0; c < nc; ++c) {
          Double s = 0.0;
          for (std::size_t k = 0; k < nw; ++k) {
            const Double w = Cells[c * nw + k];
            const Double e = (Scale == 0.0 ? w : w * Scale) - q[k];
            s = s + e * e;
          }
          Expected[c] = s;
        }
        test::ForEachKernelLevel(test::VectorLevels(), [&] {
          std::vector<Double> d(nc, -1.0);
          if (Scale == 0.0)
            detail::CellDistances(nc, nw, Cells.data(), q.data(), d.data());
          else
            detail::CellDistancesScaled(nc, nw, Cells.data(), Scale, q.data(), d.data());
          for (std::size_t c = 0; c < nc; ++c)
            EXPECT_TRUE(test::SameDouble(d[c], Expected[c])) << "cell " << c;
        });
      }
    }
}

// Training data holding NaN or an infinity are refused before anything changes: such an
// object would turn every weight it reaches into NaN.
TEST(Kohonen, TrainingRefusesDataThatAreNotFinite) {
  const Double Inf = std::numeric_limits<Double>::infinity();
  const struct {
    Double Value;
    const char* Message;
  } Cases[] = {
      {std::numeric_limits<Double>::quiet_NaN(),
       "ContinueTraining: the training data hold NaN (object 3, variable 2)"},
      {Inf, "ContinueTraining: the training data hold an infinity (object 3, variable 2)"},
      {-Inf, "ContinueTraining: the training data hold an infinity (object 3, variable 2)"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Value);
    TKohonen k(nullptr);
    k.SetSizeX(3);
    k.SetSizeY(2);
    k.SetTrainData(*MakeData({{0, 1}, {1, 0}, {2, c.Value}, {3, 3}}));
    TMat3D& m = Access::Map(k);
    m.SetVal(2, 1, 2, 0.25);
    const std::vector<Double> Before = MapValues(k);
    Access::SetCurStep(k, 5);
    KYT_EXPECT_RAISES(k.Trainit(), EKYTError, c.Message);
    KYT_EXPECT_RAISES(k.ContinueTraining(), EKYTError, c.Message);
    EXPECT_EQ(MapValues(k), Before);
    EXPECT_EQ(Access::CurStep(k), 5);
  }
}

// Data whose squared distances leave the Doubles: cells and objects of one input variable set
// by hand around 2^600 and 2^-600. The nearest cell follows from the differences alone (by
// hand: |q - w|), which the plain squares lose (both overflow to +Inf, or both vanish to 0,
// and the first cell won).
TEST(Kohonen, LookupOfHugeAndTinyData) {
  const struct {
    Double Cell1, Cell2, Query;
    Double Distance;  // squared distance to cell 2
  } Cases[] = {
      // Differences 3 * 2^560 and 2^560: the distance 2^1120 lies beyond the Doubles.
      {0x1p600 + 0x3p560, 0x1p600 - 0x1p560, 0x1p600, std::numeric_limits<Double>::infinity()},
      // Values near the largest Double: q - w overflows for cell 1, and its square for cell 2.
      {-1.7e308, 1e308, 1.7e308, std::numeric_limits<Double>::infinity()},
      // Differences 3 * 2^-600 and 2^-600: the distance 2^-1200 rounds to 0.
      {0x1p-600 * 4, 0.0, 0x1p-600, 0.0},
      // Subnormal data: differences 3 * 2^-1070 and 2^-1070.
      {0x1p-1070 * 4, 0.0, 0x1p-1070, 0.0},
      // Differences 3 * 2^-300 and 2^-300: the distance 2^-600 is a Double.
      {0x1p-300 * 4, 0.0, 0x1p-300, 0x1p-600},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Cell1 << " " << c.Cell2 << " " << c.Query);
    TKohonen k(nullptr);
    k.SetSizeX(2);
    TMat3D& m = Access::Map(k);
    m.SetVal(1, 1, 1, c.Cell1);
    m.SetVal(2, 1, 1, c.Cell2);
    auto In = MakeVector({c.Query});
    Integer bx = 0, by = 0;
    Double d = -1;
    k.ApplyIt(*In, bx, by, d);
    EXPECT_EQ(bx, 2);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(d, c.Distance);
  }
}

// Two clusters of objects near +-2^900 (unstandardized): the squared distances to the initial
// weights overflow. Training keeps finite weights and gives each cluster its own cell, whose
// weights lie in the cluster.
TEST(Kohonen, TrainingOnHugeDataKeepsTheWeightsFinite) {
  test::ScopedValue<Integer> Seed(RandSeed, 4711);
  std::vector<std::vector<Double>> Rows;
  for (Integer j = 0; j < 8; ++j) {
    const Double Base = j < 4 ? 0x1p900 : -0x1p900;
    Rows.push_back({Base * (1 + 0.01 * j), Base * (1 - 0.01 * j)});
  }
  TKohonen k(nullptr);
  k.SetSizeX(2);
  k.SetSizeY(2);
  k.SetNrOfTrnSteps(20);
  k.SetTrainData(*MakeData(Rows));
  k.Trainit();
  for (const Double w : MapValues(k)) EXPECT_TRUE(std::isfinite(w)) << w;
  std::set<std::pair<Integer, Integer>> Cells[2];
  for (Integer j = 0; j < 8; ++j) {
    SCOPED_TRACE(j);
    auto In = MakeVector(Rows[j]);
    Integer bx = 0, by = 0;
    Double d = -1;
    k.ApplyIt(*In, bx, by, d);
    ASSERT_GE(bx, 1);
    Cells[j < 4 ? 0 : 1].insert({bx, by});
    const Double Base = j < 4 ? 0x1p900 : -0x1p900;
    EXPECT_NEAR(k.Weights(bx, by, 1) / Base, 1.0, 0.1);
    EXPECT_NEAR(k.Weights(bx, by, 2) / Base, 1.0, 0.1);
  }
  for (const auto& c : Cells[0]) EXPECT_EQ(Cells[1].count(c), 0u);
}

}  // namespace
}  // namespace kyt
