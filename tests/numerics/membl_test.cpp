#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "numerics/KYT_membl.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

constexpr Double kFar = std::numeric_limits<Double>::max();

// Fills the learner's table from columns (Cols[c - 1][r - 1]) with one change event at the end.
void SetModel(TMemBasedLearner& L, const TDouble2DArray& Cols) {
  L.ModelData->Resize(static_cast<Integer>(Cols.size()), static_cast<Integer>(Cols[0].size()));
  ASSERT_EQ(L.ModelData->CopyDataFromArray(Cols, 0, 0, 0, 0, 1, 1), 0);
}

void SetRoles(TMemBasedLearner& L, const std::vector<TMBLVarType>& Roles) {
  for (std::size_t c = 0; c < Roles.size(); ++c)
    L.SetVarType(static_cast<Integer>(c) + 1, Roles[c]);
}

// Records the calls of OnModelApplied.
struct TAppliedLog {
  Integer Calls = 0;
  Integer Tag = 0;
  Integer Status = 99;
  TIntArray Obj;
  TDoubleArray Dist;
  void Attach(TMemBasedLearner& L) {
    L.OnModelApplied = [this](TObject*, Integer tag, const TIntArray& o, const TDoubleArray& d,
                              Integer st) {
      ++Calls;
      Tag = tag;
      Status = st;
      Obj = o;
      Dist = d;
    };
  }
};

TEST(MemBasedLearner, NewLearnerHasTheDocumentedSettings) {
  TMemBasedLearner L;
  EXPECT_EQ(L.ModelName(), u"undefined");
  EXPECT_EQ(L.Comment(), u"");
  EXPECT_EQ(L.NumNearestNb(), 3);
  EXPECT_EQ(L.LocalModel(), mblLMAverage);
  EXPECT_EQ(L.DistMode(), mblDistEuclid);
  EXPECT_EQ(L.ScalingMode(), mblUnscaled);
  EXPECT_EQ(L.ModelData->NrOfRows(), 1);
  EXPECT_EQ(L.kNNOfModelData(1, 1), -1);
  EXPECT_EQ(L.kNNDistOfModelData(1, 1), -1.0);
}

TEST(MemBasedLearner, NumNearestNbIsLimitedToRowsAndListLength) {
  TMemBasedLearner L;
  L.SetNumNearestNb(10);  // one-row model
  EXPECT_EQ(L.NumNearestNb(), 1);
  L.ModelData->Resize(2, 1000);
  L.SetNumNearestNb(500);
  EXPECT_EQ(L.NumNearestNb(), 100);
  L.SetNumNearestNb(0);
  EXPECT_EQ(L.NumNearestNb(), 1);
  L.SetNumNearestNb(-7);
  EXPECT_EQ(L.NumNearestNb(), 1);
  L.SetNumNearestNb(42);
  EXPECT_EQ(L.NumNearestNb(), 42);
}

TEST(MemBasedLearner, RolesLiveInTheColumnAttributes) {
  TMemBasedLearner L;
  L.ModelData->Resize(4, 3);
  L.SetAllVars(mblVarIndep);
  EXPECT_EQ(L.CountIndependentVars(), 4);
  L.SetVarType(2, mblVarTarget);
  L.SetVarType(4, mblVarIgnore);
  L.SetVarType(5, mblVarTarget);  // outside: ignored
  L.SetVarType(0, mblVarTarget);
  EXPECT_EQ(L.ModelData->ColAttrib(2), 2);
  EXPECT_EQ(L.CountIndependentVars(), 2);
  EXPECT_EQ(L.CountTargetVars(), 1);
  EXPECT_EQ(L.VarType(2), mblVarTarget);
  EXPECT_EQ(L.VarType(5), mblVarIgnore);
  L.ModelData->SetColAttrib(1, 300);  // not a role
  EXPECT_EQ(L.VarType(1), mblVarIgnore);
}

TEST(MemBasedLearner, ColumnStatisticsFollowTheTable) {
  TMemBasedLearner L;
  // Column 1: 0 1 3 6, mean 10/4 = 2.5, sample variance (6.25+2.25+0.25+12.25)/3 = 7.
  SetModel(L, {{0, 1, 3, 6}, {5, 5, 5, 5}});
  EXPECT_DOUBLE_EQ(L.MeanVarRange()->Elem(1, 1), 2.5);
  EXPECT_DOUBLE_EQ(L.MeanVarRange()->Elem(1, 2), 7.0);
  EXPECT_DOUBLE_EQ(L.MeanVarRange()->Elem(2, 1), 5.0);
  EXPECT_DOUBLE_EQ(L.MeanVarRange()->Elem(2, 2), 0.0);
  L.ModelData->SetElem(1, 4, 2.0);  // 0 1 3 2: mean 1.5, variance (2.25+.25+2.25+.25)/3
  EXPECT_DOUBLE_EQ(L.MeanVarRange()->Elem(1, 1), 1.5);
  EXPECT_DOUBLE_EQ(L.MeanVarRange()->Elem(1, 2), 5.0 / 3.0);
}

// The hand-worked model: x = 0 1 3 6 (independent), y = 10 20 30 40 (target), query x = 2.
// Distances 2 1 1 4: rows 2 and 3 tie at 1 and the later row (3) ranks first.
class HandModel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModel(L, {{0, 1, 3, 6}, {10, 20, 30, 40}});
    SetRoles(L, {mblVarIndep, mblVarTarget});
    Log.Attach(L);
  }
  Double Apply(Integer k, TMBLLocalModel lm, Integer exclude = 0) {
    L.SetNumNearestNb(k);
    L.SetLocalModel(lm);
    TDoubleArray s{2.0, -1.0};
    status = L.ApplyModel(s, exclude, 17);
    return s[1];
  }
  TMemBasedLearner L;
  TAppliedLog Log;
  Integer status = 99;
};

TEST_F(HandModel, NeighbourListAndAverage) {
  EXPECT_DOUBLE_EQ(Apply(2, mblLMAverage), 25.0);  // (30 + 20) / 2
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Log.Calls, 1);
  EXPECT_EQ(Log.Tag, 17);
  EXPECT_EQ(Log.Status, 0);
  ASSERT_EQ(Log.Obj.size(), 100u);
  ASSERT_EQ(Log.Dist.size(), 100u);
  EXPECT_EQ((TIntArray(Log.Obj.begin(), Log.Obj.begin() + 5)), (TIntArray{3, 2, 1, 4, 0}));
  EXPECT_EQ((TDoubleArray(Log.Dist.begin(), Log.Dist.begin() + 4)),
            (TDoubleArray{1.0, 1.0, 2.0, 4.0}));
  EXPECT_EQ(Log.Dist[4], kFar);
  EXPECT_EQ(Log.Dist[99], kFar);
  EXPECT_DOUBLE_EQ(Apply(3, mblLMAverage), 20.0);  // (30 + 20 + 10) / 3
}

TEST_F(HandModel, ManhattanRanksAlike) {
  L.SetDistMode(mblDistManhattan);
  EXPECT_DOUBLE_EQ(Apply(3, mblLMAverage), 20.0);
  EXPECT_EQ((TIntArray(Log.Obj.begin(), Log.Obj.begin() + 4)), (TIntArray{3, 2, 1, 4}));
  EXPECT_EQ(L.CalcDist({2.0, 0.0}, 4), 4.0);
  EXPECT_EQ(L.CalcDist({2.0, 0.0}, 0), 2.0);  // an object outside the table reads as 0
}

TEST_F(HandModel, GaussWeights) {
  // All four distances 2 1 1 4: mean 2, squared deviations 0 1 1 4, sd = sqrt(6 / 3).
  // k = 3: weights exp(-1/2), exp(-1/2), exp(-4/2) on y = 30, 20, 10:
  // python3 -c "from math import exp as e; print((e(-.5)*30+e(-.5)*20+e(-2)*10)/(2*e(-.5)+e(-2)))"
  EXPECT_NEAR(Apply(3, mblLMWgtGauss), 23.494486529748222, 1e-12);
  // k = 2: equal distances, equal weights.
  EXPECT_DOUBLE_EQ(Apply(2, mblLMWgtGauss), 25.0);
}

TEST_F(HandModel, GaussWeightsOfAFarQueryDoNotVanish) {
  // Query 1e6: distances about 1e6 with sd about 2.6: exp(-(d/sd)^2) underflows for every
  // neighbour, yet the ratio is that of the nearest neighbours: y of row 4 dominates.
  L.SetNumNearestNb(2);
  L.SetLocalModel(mblLMWgtGauss);
  TDoubleArray s{1e6, 0.0};
  EXPECT_EQ(L.ApplyModel(s, 0, 0), 0);
  EXPECT_DOUBLE_EQ(s[1], 40.0);
}

TEST_F(HandModel, ExcludedObjectIsNeverANeighbour) {
  TDoubleArray s{3.0, 0.0};  // identical to row 3
  L.SetNumNearestNb(1);
  ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
  EXPECT_EQ(Log.Obj[0], 3);
  EXPECT_EQ(Log.Dist[0], 0.0);
  EXPECT_EQ(s[1], 30.0);
  s = {3.0, 0.0};
  ASSERT_EQ(L.ApplyModel(s, 3, 0), 0);
  EXPECT_EQ(std::count(Log.Obj.begin(), Log.Obj.end(), 3), 0);
  EXPECT_EQ(Log.Obj[0], 2);  // 2 away; rows 1 and 4 are 3 away
  EXPECT_EQ(s[1], 20.0);
}

// A model object at a NaN distance (a NaN cell) is never a neighbour; a NaN or an infinity in
// the query, or too few objects at a finite distance, leave no estimate: status -4, NaN.
TEST_F(HandModel, NaNOrInfinityInModelOrQuery) {
  constexpr Double NaN = std::numeric_limits<Double>::quiet_NaN();
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  struct Case {
    const char* name;
    TMBLScalingMode scaling;
    std::vector<std::pair<Integer, Double>> cells;  // (row, x) replaced in the model
    Double query;
    Integer k;
    Integer status;
    Double estimate;  // NaN: expected NaN
  };
  const std::vector<Case> cases = {
      // Row 3 left out: distances 2 1 4 of rows 1 2 4; (20 + 10) / 2 and (20 + 10 + 40) / 3.
      {"model NaN, unscaled", mblUnscaled, {{3, NaN}}, 2.0, 2, 0, 15.0},
      {"model NaN, unscaled, all others", mblUnscaled, {{3, NaN}}, 2.0, 3, 0, 70.0 / 3.0},
      {"model +Inf, unscaled", mblUnscaled, {{3, Inf}}, 2.0, 2, 0, 15.0},
      {"two NaN rows, too few left", mblUnscaled, {{3, NaN}, {4, NaN}}, 2.0, 3, -4, NaN},
      // The column's mean and deviation are NaN: no object lies at a finite distance.
      {"model NaN, standardized", mblStandardized, {{1, NaN}}, 2.0, 2, -4, NaN},
      {"query NaN", mblUnscaled, {}, NaN, 2, -4, NaN},
      {"query +Inf", mblUnscaled, {}, Inf, 2, -4, NaN},
      {"query -Inf, standardized", mblStandardized, {}, -Inf, 2, -4, NaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetModel(L, {{0, 1, 3, 6}, {10, 20, 30, 40}});
    SetRoles(L, {mblVarIndep, mblVarTarget});
    for (const auto& [row, x] : c.cells) L.ModelData->SetElem(1, row, x);
    L.SetScalingMode(c.scaling);
    L.SetNumNearestNb(c.k);
    TDoubleArray s{c.query, -1.0};
    const Integer calls = Log.Calls;
    EXPECT_EQ(L.ApplyModel(s, 0, 0), c.status);
    EXPECT_EQ(Log.Calls, calls + 1);
    EXPECT_EQ(Log.Status, c.status);
    if (std::isnan(c.estimate))
      EXPECT_TRUE(std::isnan(s[1])) << s[1];
    else
      EXPECT_DOUBLE_EQ(s[1], c.estimate);
  }
}

TEST_F(HandModel, WrongSensorLengthZeroesAndFiresNothing) {
  TDoubleArray s{2.0};
  EXPECT_EQ(L.ApplyModel(s, 0, 0), -3);
  EXPECT_EQ(s, TDoubleArray{0.0});
  TDoubleArray t{2.0, 1.0, 5.0};
  EXPECT_EQ(L.ApplyModel(t, 0, 0), -3);
  EXPECT_EQ(t, (TDoubleArray{0.0, 0.0, 0.0}));
  EXPECT_EQ(Log.Calls, 0);
}

TEST(MemBasedLearner, TooFewModelObjectsZeroesAndReports) {
  TMemBasedLearner L;
  SetModel(L, {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}});
  SetRoles(L, {mblVarIndep, mblVarTarget});
  L.SetNumNearestNb(5);
  TAppliedLog log;
  log.Attach(L);
  TDoubleArray s{2.5, 7.0};
  EXPECT_EQ(L.ApplyModel(s, 0, 4), -2);
  EXPECT_EQ(s, (TDoubleArray{0.0, 0.0}));
  EXPECT_EQ(log.Calls, 1);
  EXPECT_EQ(log.Status, -2);
  EXPECT_EQ((TIntArray(log.Obj.begin(), log.Obj.begin() + 6)), (TIntArray{3, 2, 4, 1, 5, 0}));
}

TEST(MemBasedLearner, StandardizedScalingOfAConstantColumnSubtractsTheMean) {
  TMemBasedLearner L;
  // Column 1: 0 1 3 6 (mean 2.5, variance 7); column 2 constant 5 (variance 0).
  SetModel(L, {{0, 1, 3, 6}, {5, 5, 5, 5}, {0, 0, 0, 0}});
  SetRoles(L, {mblVarIndep, mblVarIndep, mblVarTarget});
  L.SetScalingMode(mblStandardized);
  // Object 4 against (2, 8): ((2 - 2.5) / sqrt 7 - (6 - 2.5) / sqrt 7)^2 + ((8 - 5) - 0)^2
  // = 16 / 7 + 9.
  EXPECT_NEAR(L.CalcDist({2.0, 8.0, 0.0}, 4), std::sqrt(16.0 / 7.0 + 9.0), 1e-14);
  L.SetDistMode(mblDistManhattan);
  EXPECT_NEAR(L.CalcDist({2.0, 8.0, 0.0}, 4), 4.0 / std::sqrt(7.0) + 3.0, 1e-14);
}

TEST(MemBasedLearner, NominalValuesAreReadRounded) {
  TMemBasedLearner L;
  SetModel(L, {{0.4, 2.6}, {0, 0}});
  SetRoles(L, {mblVarIndep, mblVarTarget});
  EXPECT_DOUBLE_EQ(L.CalcDist({0.0, 0.0}, 2), 2.6);
  L.ModelData->SetMScaleType(1, stNominal);
  EXPECT_DOUBLE_EQ(L.CalcDist({0.0, 0.0}, 2), 3.0);
  EXPECT_DOUBLE_EQ(L.CalcDist({0.0, 0.0}, 1), 0.0);
}

TEST(MemBasedLearner, MajorityVote) {
  TMemBasedLearner L;
  // x = 1..6, class y = 1 1 2 2 2 9 (sd of y about 3.06). Query x = 3.4, k = 5: neighbours by
  // distance 3 (.4), 4 (.6), 2 (1.4), 5 (1.6), 1 (2.4), classes 2 2 1 2 1; each lies within one
  // sd of all five: counts all 5, the first neighbour's class wins.
  SetModel(L, {{1, 2, 3, 4, 5, 6}, {1, 1, 2, 2, 2, 9}});
  SetRoles(L, {mblVarIndep, mblVarTarget});
  L.SetLocalModel(mblLMMajority);
  L.SetNumNearestNb(5);
  TDoubleArray s{3.4, 0.0};
  ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
  EXPECT_EQ(s[1], 2.0);
  // Query 5.6, k = 3: neighbours 6 (.4), 5 (.6), 4 (1.6) with y 9, 2, 2; |9 - 2| = 7 > sd, so
  // counts 1, 2, 2: the first with two (row 5) gives 2.
  s = {5.6, 0.0};
  L.SetNumNearestNb(3);
  ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
  EXPECT_EQ(s[1], 2.0);
  // A constant target column gives its first value.
  L.ModelData->CopyDataFromArray(TDouble2DArray{{7, 7, 7, 7, 7, 7}}, 0, 0, 0, 0, 2, 1);
  s = {5.6, 0.0};
  ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
  EXPECT_EQ(s[1], 7.0);
}

TEST(MemBasedLearner, LocalRegressionReproducesAPlane) {
  TMemBasedLearner L;
  // y = 2 x1 - 3 x2 + 1 exactly; the local plane through any three or more non-collinear
  // neighbours is that plane, so the estimate at (2.5, 1.5) is 5 - 4.5 + 1 = 1.5.
  TDoubleArray x1{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}, x2{0, 0, 0, 0, 0, 1, 1, 3, 2, 2}, y(10);
  for (std::size_t i = 0; i < 10; ++i) y[i] = 2 * x1[i] - 3 * x2[i] + 1;
  SetModel(L, {x1, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, x2, y});
  SetRoles(L, {mblVarIndep, mblVarIgnore, mblVarIndep, mblVarTarget});
  L.SetLocalModel(mblLMRegress);
  L.SetNumNearestNb(5);
  TDoubleArray s{2.5, 0.0, 1.5, 0.0};
  EXPECT_EQ(L.ApplyModel(s, 0, 0), 0);
  EXPECT_NEAR(s[3], 1.5, 1e-12);
  EXPECT_EQ(s[1], 0.0);  // an ignored column keeps its value
}

TEST(MemBasedLearner, LocalRegressionOnCollinearNeighboursReportsFailure) {
  TMemBasedLearner L;
  // The independent variables x1 and x2 = 2 x1 are collinear: the fit fails, -1, the (minimum
  // norm) estimate is still stored.
  SetModel(L, {{1, 2, 3, 4, 5, 6}, {2, 4, 6, 8, 10, 12}, {3, 5, 7, 9, 11, 13}});
  SetRoles(L, {mblVarIndep, mblVarIndep, mblVarTarget});
  L.SetLocalModel(mblLMRegress);
  L.SetNumNearestNb(4);
  TAppliedLog log;
  log.Attach(L);
  TDoubleArray s{3.5, 7.0, 0.0};
  EXPECT_EQ(L.ApplyModel(s, 0, 0), -1);
  EXPECT_EQ(log.Status, -1);
  EXPECT_TRUE(std::isfinite(s[2]));
}

TEST(MemBasedLearner, SearchFollowsChangesOfTheTable) {
  TMemBasedLearner L;
  SetModel(L, {{5, 6, 9}, {2, 8, 1}, {50, 60, 90}});
  SetRoles(L, {mblVarIndep, mblVarIgnore, mblVarTarget});
  L.SetNumNearestNb(1);
  auto nearest = [&](TDoubleArray s) {
    EXPECT_EQ(L.ApplyModel(s, 0, 0), 0);
    return s[2];
  };
  EXPECT_EQ(nearest({8.8, 8.0, 0}), 90.0);
  L.ModelData->SetElem(1, 2, 8.7);  // a value: row 2 is now the nearest
  EXPECT_EQ(nearest({8.8, 8.0, 0}), 60.0);
  L.SetVarType(1, mblVarIgnore);  // roles: the distance is taken over column 2 alone
  L.SetVarType(2, mblVarIndep);
  EXPECT_EQ(nearest({8.8, 1.2, 0}), 90.0);
  L.ModelData->Resize(3, 4);  // a new row (values 0) without a change event
  EXPECT_EQ(nearest({8.8, 0.1, 0}), 0.0);
  L.SetDistMode(mblDistManhattan);
  L.SetScalingMode(mblStandardized);
  EXPECT_EQ(nearest({8.8, 7.9, 0}), 60.0);
}

// ---- brute force ------------------------------------------------------------------------------

struct TBruteCase {
  TMBLDistMode Dist;
  TMBLScalingMode Scaling;
  Integer K;
  Integer Exclude;
};

class BruteForce : public ::testing::TestWithParam<TBruteCase> {};

// A plainly written nearest-neighbour search: every distance, sorted by distance and, among
// equal distances, by descending row number.
TEST_P(BruteForce, PredictionsMatchAPlainSearch) {
  const TBruteCase& tc = GetParam();
  const Integer rows = 150, cols = 5;  // roles: indep, target, indep, ignore, indep
  std::mt19937 gen(12345);
  std::uniform_real_distribution<Double> u(-3.0, 3.0);
  TDouble2DArray data(cols, TDoubleArray(rows));
  for (auto& col : data)
    for (Double& v : col) v = u(gen);
  for (Double& v : data[2]) v = 1000.0 + 50.0 * v;  // a column on another scale
  TMemBasedLearner L;
  SetModel(L, data);
  SetRoles(L, {mblVarIndep, mblVarTarget, mblVarIndep, mblVarIgnore, mblVarIndep});
  L.SetDistMode(tc.Dist);
  L.SetScalingMode(tc.Scaling);
  L.SetNumNearestNb(tc.K);
  TAppliedLog log;
  log.Attach(L);

  const std::vector<std::size_t> indep{0, 2, 4};
  std::vector<Double> mean(cols, 0.0), sd(cols, 1.0);
  if (tc.Scaling == mblStandardized)
    for (std::size_t c : indep) {
      mean[c] = std::accumulate(data[c].begin(), data[c].end(), 0.0) / rows;
      Double ss = 0.0;
      for (Double v : data[c]) ss += (v - mean[c]) * (v - mean[c]);
      sd[c] = std::sqrt(ss / (rows - 1));
    }
  auto plainDist = [&](const TDoubleArray& q, Integer r) {
    Double sum = 0.0;
    for (std::size_t c : indep) {
      const Double a = (q[c] - mean[c]) / sd[c];
      const Double b = (data[c][static_cast<std::size_t>(r - 1)] - mean[c]) / sd[c];
      sum += tc.Dist == mblDistManhattan ? std::fabs(a - b) : (a - b) * (a - b);
    }
    return tc.Dist == mblDistManhattan ? sum : std::sqrt(sum);
  };

  for (Integer query = 0; query < 20; ++query) {
    SCOPED_TRACE(query);
    TDoubleArray q(cols);
    for (Double& v : q) v = u(gen);
    q[2] = 1000.0 + 50.0 * q[2];
    std::vector<std::pair<Double, Integer>> ranked;
    for (Integer r = 1; r <= rows; ++r)
      if (r != tc.Exclude) ranked.push_back({plainDist(q, r), r});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    Double sum = 0.0;
    for (Integer i = 0; i < tc.K; ++i)
      sum += data[1][static_cast<std::size_t>(ranked[i].second - 1)];

    TDoubleArray s = q;
    ASSERT_EQ(L.ApplyModel(s, tc.Exclude, query), 0);
    EXPECT_NEAR(s[1], sum / tc.K, 1e-12);
    EXPECT_EQ(s[0], q[0]);
    for (std::size_t i = 0; i < 100; ++i) {
      EXPECT_EQ(log.Obj[i], ranked[i].second) << "rank " << i + 1;
      EXPECT_NEAR(log.Dist[i], ranked[i].first, 1e-12) << "rank " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(MemBasedLearner, BruteForce,
                         ::testing::Values(TBruteCase{mblDistEuclid, mblUnscaled, 1, 0},
                                           TBruteCase{mblDistEuclid, mblUnscaled, 7, 0},
                                           TBruteCase{mblDistEuclid, mblStandardized, 7, 33},
                                           TBruteCase{mblDistManhattan, mblUnscaled, 100, 0},
                                           TBruteCase{mblDistManhattan, mblStandardized, 12, 150}));

TEST(MemBasedLearner, ManyEqualDistancesRankTheLaterObjectFirst) {
  // 700 objects on four values: long runs of equal distances across the whole table. The list
  // is the start of the order "distance ascending, later object first", as a sorted insertion
  // of every object in turn gives it.
  const Integer rows = 700;
  TDoubleArray x(rows), y(rows);
  for (Integer r = 0; r < rows; ++r) {
    x[static_cast<std::size_t>(r)] = (r * 7) % 4;
    y[static_cast<std::size_t>(r)] = r + 1;
  }
  TMemBasedLearner L;
  SetModel(L, {x, y});
  SetRoles(L, {mblVarIndep, mblVarTarget});
  L.SetNumNearestNb(4);
  TAppliedLog log;
  log.Attach(L);
  for (Double q : {0.0, 1.2, 3.0, 10.0}) {
    SCOPED_TRACE(q);
    TIntArray objs;
    TDoubleArray dists;
    for (Integer r = 1; r <= rows; ++r) {  // sorted insertion, plainly
      const Double d = std::fabs(q - x[static_cast<std::size_t>(r - 1)]);
      std::size_t at = 0;
      while (at < dists.size() && dists[at] < d) ++at;
      dists.insert(dists.begin() + static_cast<std::ptrdiff_t>(at), d);
      objs.insert(objs.begin() + static_cast<std::ptrdiff_t>(at), r);
    }
    TDoubleArray s{q, 0.0};
    ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
    EXPECT_EQ(log.Obj, TIntArray(objs.begin(), objs.begin() + 100));
    EXPECT_EQ(log.Dist, TDoubleArray(dists.begin(), dists.begin() + 100));
  }
}

TEST(MemBasedLearner, EveryKernelVariantGivesTheDistancesOfCalcDist) {
  const Integer rows = 77, cols = 19;
  std::mt19937 gen(7);
  std::uniform_real_distribution<Double> u(-1.0, 1.0);
  TDouble2DArray data(cols, TDoubleArray(rows));
  for (auto& col : data)
    for (Double& v : col) v = u(gen);
  TDoubleArray q(cols);
  for (Double& v : q) v = u(gen);
  for (TMBLDistMode dm : {mblDistEuclid, mblDistManhattan, mblDistMahalanobis}) {
    SCOPED_TRACE(static_cast<int>(dm));
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      TMemBasedLearner L;
      SetModel(L, data);
      L.SetAllVars(mblVarIndep);
      L.SetVarType(5, mblVarTarget);
      L.SetDistMode(dm);
      L.SetScalingMode(mblStandardized);
      L.SetNumNearestNb(10);
      TAppliedLog log;
      log.Attach(L);
      TDoubleArray s = q;
      ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
      for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i)
        EXPECT_TRUE(test::SameDouble(log.Dist[i], L.CalcDist(q, log.Obj[i]))) << i;
    });
  }
}

// ---- Mahalanobis ------------------------------------------------------------------------------

// X = (1,2) (2,1) (4,5) (5,4) (7,8) (9,7), query (3, 6). Expected values from
//   /usr/bin/python3 -c "import numpy as np; from scipy.spatial.distance import mahalanobis;
//   X=np.array([[1,2],[2,1],[4,5],[5,4],[7,8],[9,7]],float); VI=np.linalg.inv(np.cov(X.T));
//   print([mahalanobis([3,6],x,VI) for x in X]); print([mahalanobis(X[0],x,VI) for x in X])"
TEST(MemBasedLearner, MahalanobisDistanceMatchesScipy) {
  TMemBasedLearner L;
  SetModel(L, {{1, 2, 4, 5, 7, 9}, {0, 0, 0, 0, 0, 0}, {2, 1, 5, 4, 8, 7}});
  SetRoles(L, {mblVarIndep, mblVarTarget, mblVarIndep});
  L.SetDistMode(mblDistMahalanobis);
  const TDoubleArray fromQuery{2.068806351021328,  3.4781000937053013, 1.5391827653321968,
                               3.0783655306643936, 1.6911594073259049, 3.7908566524090284};
  const TDoubleArray fromRow1{0.0,
                              1.5391827653321968,
                              1.095858724658829,
                              1.6911594073259049,
                              2.191717449317658,
                              2.9428938768827786};
  for (TMBLScalingMode sm : {mblUnscaled, mblStandardized}) {  // scale-invariant
    L.SetScalingMode(sm);
    for (Integer r = 1; r <= 6; ++r) {
      SCOPED_TRACE(r);
      EXPECT_NEAR(L.CalcDist({3, 0, 6}, r), fromQuery[static_cast<std::size_t>(r - 1)], 1e-13);
    }
  }
  // The nearest three of the query: rows 3, 5, 1.
  TAppliedLog log;
  log.Attach(L);
  TDoubleArray s{3, 0, 6};
  L.SetNumNearestNb(3);
  ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
  EXPECT_EQ((TIntArray(log.Obj.begin(), log.Obj.begin() + 7)), (TIntArray{3, 5, 1, 4, 2, 6, 0}));
  L.CalcNNOfModelData();
  for (Integer k = 1; k <= 6; ++k) {
    const Integer obj = L.kNNOfModelData(k, 1);
    ASSERT_GE(obj, 1);
    EXPECT_NEAR(L.kNNDistOfModelData(k, 1), fromRow1[static_cast<std::size_t>(obj - 1)], 1e-13);
  }
  EXPECT_EQ(L.kNNOfModelData(1, 1), 1);
}

TEST(MemBasedLearner, MahalanobisRefusesASingularCovariance) {
  const String msg =
      u"Component \"\": covariance matrix of the independent variables is singular "
      u"(Mahalanobis distance)";
  struct TCase {
    const char* Name;
    TDouble2DArray Cols;
  };
  const std::vector<TCase> cases{
      {"constant column", {{1, 2, 4, 5}, {3, 3, 3, 3}}},
      {"collinear columns", {{1, 2, 4, 5, 7}, {0.3, 0.6, 1.2, 1.5, 2.1}}},
      {"fewer rows than variables", {{1, 2}, {5, 3}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemBasedLearner L;
    SetModel(L, c.Cols);
    L.SetAllVars(mblVarIndep);
    L.SetDistMode(mblDistMahalanobis);
    L.SetNumNearestNb(1);
    TDoubleArray s(c.Cols.size(), 1.0);
    KYT_EXPECT_RAISES(L.ApplyModel(s, 0, 0), EKYTMemBasedLearnerError, msg);
    KYT_EXPECT_RAISES(L.CalcDist(s, 1), EKYTMemBasedLearnerError, msg);
    KYT_EXPECT_RAISES(L.CalcNNOfModelData(), EKYTMemBasedLearnerError, msg);
    L.SetDistMode(mblDistEuclid);  // the other distances still work
    EXPECT_EQ(L.ApplyModel(s, 0, 0), 0);
  }
}

// A NaN or an infinity among the independent values leaves no covariance: the error names it.
TEST(MemBasedLearner, MahalanobisNamesANonFiniteValue) {
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  const std::pair<Double, const char16_t*> bad[] = {
      {std::numeric_limits<Double>::quiet_NaN(), u"NaN"}, {Inf, u"+Inf"}, {-Inf, u"-Inf"}};
  for (const auto& [v, shown] : bad) {
    for (const Integer row : {1, 3, 5}) {
      SCOPED_TRACE(testing::Message() << v << " in row " << row);
      TMemBasedLearner L;
      SetModel(L, {{1, 2, 4, 5, 7}, {0.3, 0.1, 1.2, 0.5, 2.1}});
      L.ModelData->SetElem(2, row, v);
      L.SetAllVars(mblVarIndep);
      L.SetDistMode(mblDistMahalanobis);
      L.SetNumNearestNb(1);
      TDoubleArray s(2, 1.0);
      KYT_EXPECT_RAISES(L.ApplyModel(s, 0, 0), EKYTMemBasedLearnerError,
                        u"Component \"\": variable 2 of object " + IntToStr(row) + u" is " + shown +
                            u" (Mahalanobis distance)");
    }
  }
}

TEST(MemBasedLearner, WithoutIndependentVariablesEveryDistanceIsZero) {
  for (TMBLDistMode dm : {mblDistEuclid, mblDistManhattan, mblDistMahalanobis}) {
    SCOPED_TRACE(static_cast<int>(dm));
    TMemBasedLearner L;
    SetModel(L, {{1, 2, 4}, {3, 5, 9}});
    L.SetAllVars(mblVarTarget);
    L.SetDistMode(dm);
    L.SetNumNearestNb(2);
    EXPECT_EQ(L.CalcDist({7, 7}, 2), 0.0);
    TDoubleArray s{0, 0};
    ASSERT_EQ(L.ApplyModel(s, 0, 0), 0);
    EXPECT_EQ(s, (TDoubleArray{3.0, 7.0}));  // rows 3 and 2 (equal distances, later first)
  }
}

// ---- neighbour lists and contingency tables ----------------------------------------------------

// 1-D points in pairs: x = 0 1 10 11 20 21, classes 1 1 2 2 3 3.
class PairsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModel(L, {{0, 1, 10, 11, 20, 21}, {1, 1, 2, 2, 3, 3}});
    L.SetVarType(1, mblVarIndep);
    L.ModelData->SetMScaleType(2, stNominal);
  }
  TMemBasedLearner L;
};

TEST_F(PairsModel, NeighbourListsOfTheModelData) {
  L.CalcNNOfModelData();
  // Object 1 (x = 0): itself, 2 (1), 3 (10), 4 (11), 5 (20), 6 (21).
  for (Integer k = 1; k <= 6; ++k) EXPECT_EQ(L.kNNOfModelData(k, 1), k);
  EXPECT_EQ(L.kNNDistOfModelData(2, 1), 1.0);
  EXPECT_EQ(L.kNNDistOfModelData(6, 1), 21.0);
  // Object 3 (x = 10): itself, 4 (1), 2 (9), 1 (10), 5 (10, later so before 1)...
  EXPECT_EQ(L.kNNOfModelData(3, 3), 2);
  EXPECT_EQ(L.kNNOfModelData(4, 3), 5);
  EXPECT_EQ(L.kNNOfModelData(5, 3), 1);
  EXPECT_EQ(L.kNNOfModelData(7, 3), 0);  // beyond the objects
  EXPECT_EQ(L.kNNDistOfModelData(7, 3), kFar);
  EXPECT_EQ(L.kNNOfModelData(100, 6), 0);
  EXPECT_EQ(L.kNNOfModelData(101, 1), -1);
  EXPECT_EQ(L.kNNOfModelData(1, 7), -1);
  EXPECT_EQ(L.kNNOfModelData(0, 1), -1);
  EXPECT_EQ(L.kNNDistOfModelData(1, 0), -1.0);
}

TEST_F(PairsModel, ContingencyTableOfPairs) {
  TInt2DArray tab;
  ASSERT_EQ(L.CalcContingencyTable(2, 1, tab), 0);
  // Each object's nearest other object is its partner, of the same class.
  EXPECT_EQ(tab, (TInt2DArray{{2, 0, 0, 2}, {0, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 6}}));
  ASSERT_EQ(L.CalcContingencyTable(2, 2, tab), 0);
  // Rank 3: 1 -> 3 (x 10), 2 -> 3 (9 away), 3 -> 2 (9), 4 -> 5 (9), 5 -> 4 (9), 6 -> 4 (10).
  EXPECT_EQ(tab, (TInt2DArray{{2, 2, 0, 4}, {1, 2, 1, 4}, {0, 2, 2, 4}, {3, 6, 3, 12}}));
  EXPECT_EQ(tab[3][3], L.ModelData->NrOfRows() * 2);
}

TEST_F(PairsModel, ContingencyTableRefusals) {
  TInt2DArray tab{{42}};
  EXPECT_EQ(L.CalcContingencyTable(1, 1, tab), -2);  // interval column
  EXPECT_EQ(L.CalcContingencyTable(3, 1, tab), -2);  // outside
  EXPECT_EQ(L.CalcContingencyTable(0, 1, tab), -2);
  L.ModelData->SetElem(2, 1, 0);  // smallest code 0
  EXPECT_EQ(L.CalcContingencyTable(2, 1, tab), -4);
  L.ModelData->SetElem(2, 1, 1);
  L.ModelData->SetElem(2, 6, 101);  // 101 classes
  EXPECT_EQ(L.CalcContingencyTable(2, 1, tab), -3);
  L.ModelData->CopyDataFromArray(TDouble2DArray{{4, 4, 4, 4, 4, 4}}, 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(L.CalcContingencyTable(2, 1, tab), -3);  // one class
  EXPECT_EQ(tab, TInt2DArray{{42}});
}

TEST_F(PairsModel, ContingencyTableCountsOnlyCodesInsideTheTable) {
  // Codes 2 2 3 3 3 3: lo 2, hi 3, two classes, so code 3 has no place in a 3 x 3 table; only
  // the pairs of code-2 objects (1 and 2, partners) are counted.
  L.ModelData->CopyDataFromArray(TDouble2DArray{{2, 2, 3, 3, 3, 3}}, 0, 0, 0, 0, 2, 1);
  TInt2DArray tab;
  ASSERT_EQ(L.CalcContingencyTable(2, 1, tab), 0);
  EXPECT_EQ(tab, (TInt2DArray{{0, 0, 0}, {0, 2, 2}, {0, 2, 2}}));
}

TEST_F(PairsModel, ContingencyTableLimitsTheRanks) {
  TInt2DArray tab;
  // At most rows - 1 = 5 further ranks: every pair of objects once in each direction.
  ASSERT_EQ(L.CalcContingencyTable(2, 1000, tab), 0);
  EXPECT_EQ(tab, (TInt2DArray{{2, 4, 4, 10}, {4, 2, 4, 10}, {4, 4, 2, 10}, {10, 10, 10, 30}}));
  ASSERT_EQ(L.CalcContingencyTable(2, 0, tab), 0);
  EXPECT_EQ(tab, (TInt2DArray(4, TIntArray(4, 0))));
  ASSERT_EQ(L.CalcContingencyTable(2, -5, tab), 0);
  EXPECT_EQ(tab[3][3], 0);
}

TEST(MemBasedLearner, PercentDoneIsForwarded) {
  TMemBasedLearner L;
  std::vector<Integer> seen;
  L.OnPercentDone = [&](TObject* Sender, Integer p) {
    EXPECT_EQ(Sender, &L);
    seen.push_back(p);
  };
  L.ModelData->OnPercentDone(L.ModelData, 40);
  EXPECT_EQ(seen, std::vector<Integer>{40});
}

}  // namespace
}  // namespace kyt
