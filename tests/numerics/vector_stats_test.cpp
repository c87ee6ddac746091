#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_vector.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Elements;
using test::MakeVector;
using test::TEventRecorder;

constexpr Double kInf = std::numeric_limits<Double>::infinity();

// The sample of most statistics tests.
const std::vector<Double> kSample = {2.5, -1.0, 4.0, 7.5, 3.0, 3.0, 10.25, -6.5};

// Relative closeness for values computed in a different summation order than the reference.
void ExpectClose(Double Actual, Double Expected, const char* What) {
  EXPECT_NEAR(Actual, Expected, 1e-13 * std::max(1.0, std::fabs(Expected))) << What;
}

TEST(VectorStats, MinMaxFindsFirstExtremesOfAnyMagnitude) {
  struct Case {
    const char* Name;
    std::vector<Double> Values;
    Integer Lo, Hi;
    Double Min, Max;
    Integer MinIx, MaxIx;
  };
  const std::vector<Case> Cases = {
      {"whole", kSample, 0, 0, -6.5, 10.25, 8, 7},
      {"range", kSample, 2, 5, -1.0, 7.5, 2, 4},
      {"reversed range", kSample, 5, 2, -1.0, 7.5, 2, 4},
      {"ties keep the first", {3, 1, 1, 3}, 0, 0, 1, 3, 2, 1},
      {"one element", {4}, 0, 0, 4, 4, 1, 1},
      // Values beyond 1.7E308 and infinities are extremes too.
      {"beyond 1.7E308", {1.75e308, 1.79e308}, 0, 0, 1.75e308, 1.79e308, 1, 2},
      {"below -1.7E308", {-1.79e308, -1.75e308}, 0, 0, -1.79e308, -1.75e308, 1, 2},
      {"infinities", {0.0, kInf, -kInf}, 0, 0, -kInf, kInf, 3, 2},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeVector(c.Values);
    Double Min = 0, Max = 0;
    Integer MinIx = -1, MaxIx = -1;
    v->MinMax(c.Lo, c.Hi, Min, Max, MinIx, MaxIx);
    EXPECT_EQ(Min, c.Min);
    EXPECT_EQ(Max, c.Max);
    EXPECT_EQ(MinIx, c.MinIx);
    EXPECT_EQ(MaxIx, c.MaxIx);
    Double Min2 = 0, Max2 = 0;
    v->MinMax(c.Lo, c.Hi, Min2, Max2);
    EXPECT_EQ(Min2, c.Min);
    EXPECT_EQ(Max2, c.Max);
  }
}

TEST(VectorStats, SumMeanAndVariance) {
  // Expected mean and variance: numpy x.mean(), x.var(ddof=1) (python3); below 3 values the
  // variance is 1.0 by definition.
  struct Case {
    const char* Name;
    std::vector<Double> Values;
    Integer Lo, Hi;
    Double Sum, Mean, Variance;
  };
  const std::vector<Case> Cases = {
      {"sample", kSample, 0, 0, 22.75, 2.84375, 25.731026785714285},
      {"two values", {1, 3}, 0, 0, 4, 2, 1.0},
      {"three values", {1, 2, 3}, 0, 0, 6, 2, 1.0},
      {"equal values", {2.5, 2.5, 2.5}, 0, 0, 7.5, 2.5, 0.0},
      {"one value", {7}, 0, 0, 7, 7, 1.0},
      {"range", kSample, 3, 6, 17.5, 4.375, 4.5625},  // 4, 7.5, 3, 3: hand computation
      // 1E9 + (4, 7, 13, 16): deviations -6, -3, 3, 6 give 90 / 3 exactly; a one-pass sum of
      // squares loses every digit of it.
      {"large offset", {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}, 0, 0, 4e9 + 40, 1e9 + 10, 30.0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeVector(c.Values);
    EXPECT_EQ(v->Sum(c.Lo, c.Hi), c.Sum);
    Double Mean = -1, Variance = -1;
    v->MeanVar(c.Lo, c.Hi, Mean, Variance);
    ExpectClose(Mean, c.Mean, "mean");
    ExpectClose(Variance, c.Variance, "variance");
  }
}

TEST(VectorStats, GeometricAndHarmonicMeans) {
  // scipy.stats.gmean / hmean of (1.5, 2, 0.25, 8, 4) (python3).
  auto v = MakeVector({1.5, 2.0, 0.25, 8.0, 4.0});
  ExpectClose(v->GeometricMean(0, 0), 1.888175022589804, "geometric");
  ExpectClose(v->HarmonicMean(0, 0), 0.9022556390977445, "harmonic");
  ExpectClose(v->GeometricMean(4, 5), std::sqrt(32.0), "geometric of 8, 4");
  EXPECT_EQ(MakeVector({4, 0, 9})->GeometricMean(0, 0), 0.0);
}

TEST(VectorStats, MeansOfNonPositiveValuesRaise) {
  auto v = MakeVector({4, -1, 0});
  v->SetName(u"Vec1");
  KYT_EXPECT_RAISES(v->GeometricMean(0, 0), EKYTVectorError,
                    "Component \"Vec1\": negative argument passed to GeometricMean");
  KYT_EXPECT_RAISES(v->HarmonicMean(3, 3), EKYTVectorError,
                    "Component \"Vec1\": negative or zero argument passed to HarmonicMean");
  KYT_EXPECT_RAISES(v->HarmonicMean(1, 2), EKYTVectorError,
                    "Component \"Vec1\": negative or zero argument passed to HarmonicMean");
}

TEST(VectorStats, SkewnessAndKurtosis) {
  // SkewKurt: g1 ((n-1)/n)^1.5 and (g2 + 3) ((n-1)/n)^2 - 3 from scipy.stats.skew(x) and
  // kurtosis(x) (moments about the mean over n, scaled by the sample standard deviation).
  // SkewKurtSample: scipy.stats.skew(x, bias=False), kurtosis(x, bias=False) (python3).
  struct Case {
    const char* Name;
    std::vector<Double> Values;
    Double G, K, Gs, Ks;
  };
  std::vector<Case> Cases = {
      {"sample", kSample, -0.3484420132107298, -0.8625847938552358, -0.530959258225874,
       0.9626245654256387},
      {"three values", {1, 5, 2}, 0, 0, 0, 0},
      {"equal values", {2, 2, 2, 2}, 0, 0, 0, 0},
  };
  // Data on a grid of 1/16 and the same data moved by large offsets (exact Doubles): the shape
  // does not depend on the offset (scipy of the grid itself), though the mean is rounded by
  // much against the spread there.
  const std::vector<Double> Grid = {1.0625, 2.5,    3.125,  7.0,    4.5625, 6.0,    0.875, 5.25,
                                    3.3125, 4.1875, 2.0,    5.9375, 1.5,    3.0625, 2.25,  5.125,
                                    4.0,    6.5,    1.1875, 4.75,   3.5,    2.875,  6.25,  4.375};
  for (const Double Offset : {0.0, 1e8, 1e12, -1e12}) {
    std::vector<Double> x = Grid;
    for (Double& e : x) e += Offset;
    Cases.push_back({"grid plus offset", x, 0.03909029457895236, -1.2234944121183655,
                     0.044498042840862756, -1.0276039464054652});
  }
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " " << c.Values[0]);
    auto v = MakeVector(c.Values);
    Double G = 9, K = 9;
    v->SkewKurt(0, 0, G, K);
    ExpectClose(G, c.G, "skewness");
    ExpectClose(K, c.K, "kurtosis");
    v->SkewKurtSample(0, 0, G, K);
    ExpectClose(G, c.Gs, "sample skewness");
    ExpectClose(K, c.Ks, "sample kurtosis");
  }
}

TEST(VectorStats, ModeIsTheSmallestOfTheLongestRuns) {
  struct Case {
    std::vector<Double> Values;
    Double Mode;
  };
  const std::vector<Case> Cases = {
      {{3, 1, 3, 1, 2}, 1}, {{5, 4, 6}, 4}, {{2, 7, 7, 7, 1, 1}, 7}, {{8}, 8}, {{-2, -2}, -2},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Values.size());
    EXPECT_EQ(MakeVector(c.Values)->Mode(0, 0), c.Mode);
  }
}

TEST(VectorStats, QuartilesFollowTheWeibullRuleAndStayOrdered) {
  // numpy.quantile(x, [0.25, 0.5, 0.75], method='weibull') (python3). For 2 and 3 values the
  // upper quartile is the largest value, never below the median.
  struct Case {
    std::vector<Double> Values;
    Double Q1, Q2, Q3;
  };
  const std::vector<Case> Cases = {
      {{1, 3}, 1, 2, 3}, {{1, 2, 3}, 1, 2, 3},           {{1, 2, 3, 4}, 1.25, 2.5, 3.75},
      {{5}, 5, 5, 5},    {{3, 1, 2, 9, 4}, 1.5, 3, 6.5}, {kSample, -0.125, 3.0, 6.625},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Values.size());
    Double Q1 = 0, Q2 = 0, Q3 = 0;
    EXPECT_TRUE(MakeVector(c.Values)->Quartiles(0, 0, Q1, Q2, Q3));
    ExpectClose(Q1, c.Q1, "Q1");
    ExpectClose(Q2, c.Q2, "Q2");
    ExpectClose(Q3, c.Q3, "Q3");
  }
}

TEST(VectorStats, PercentileInterpolatesLinearly) {
  // numpy.percentile(x, p) with the default 'linear' method (python3); p outside 0 .. 100 is
  // clamped.
  struct Case {
    std::vector<Double> Values;
    Double Prob;
    Double Expected;
  };
  const std::vector<Case> Cases = {
      {{1, 2, 3, 4}, 50, 2.5},
      {{1, 2, 3, 4}, 100, 4},
      {{1, 2, 3, 4}, -10, 1},
      {{1, 2, 3, 4}, 250, 4},
      {{6}, 30, 6},
      {kSample, 0, -6.5},
      {kSample, 10, -2.6499999999999995},
      {kSample, 25, 1.625},
      {kSample, 33.3, 2.6654999999999998},
      {kSample, 90, 8.325},
      {kSample, 99.9, 10.23075},
      {kSample, 100, 10.25},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Values.size() << " values, p = " << c.Prob);
    ExpectClose(MakeVector(c.Values)->Percentile(c.Prob, 0, 0), c.Expected, "percentile");
  }
  EXPECT_TRUE(std::isnan(MakeVector({1, 2})->Percentile(std::nan(""), 0, 0)));
}

TEST(VectorStats, OrderStatisticsOfDataHoldingANaNAreNaN) {
  // A NaN has no place in the order: the quartiles, percentiles and mode of such data are NaN
  // wherever it stands (numpy.percentile and numpy.quantile also give nan). The NaN was once
  // left where the sort met it, so that plausible numbers of the other values came out.
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const std::vector<Double> Base = {1, 5, 2, 8, 3, 9, 4};
  for (std::size_t Pos : {std::size_t{0}, std::size_t{3}, Base.size() - 1}) {
    SCOPED_TRACE(Pos);
    std::vector<Double> x = Base;
    x[Pos] = NaN;
    const auto v = MakeVector(x);
    Double Q1 = 0, Q2 = 0, Q3 = 0;
    EXPECT_TRUE(v->Quartiles(0, 0, Q1, Q2, Q3));
    EXPECT_TRUE(std::isnan(Q1) && std::isnan(Q2) && std::isnan(Q3)) << Q1 << " " << Q2 << " " << Q3;
    for (const Double p : {0.0, 37.0, 50.0, 100.0})
      EXPECT_TRUE(std::isnan(v->Percentile(p, 0, 0))) << p;
    EXPECT_TRUE(std::isnan(v->Mode(0, 0)));
    // A range that leaves the NaN out keeps its statistics.
    const Integer Lo = Pos == 0 ? 2 : 1;
    const Integer Hi = Pos == 0 ? 7 : static_cast<Integer>(Pos);
    v->Quartiles(Lo, Hi, Q1, Q2, Q3);
    EXPECT_FALSE(std::isnan(Q2));
  }
}

TEST(VectorStats, Histogram) {
  // Bins of width 1 from 0: [0,1) .. [9,10); 9.5 in bin 9, 10 overflow, -0.1 underflow.
  auto v = MakeVector({0.0, 9.5, 10.0, -0.1, 3.0, 3.99, 4.0});
  TIntArray Histo{7, 7};
  Integer Under = -1, Over = -1, MaxCnt = -1;
  ASSERT_TRUE(v->Histogram(1, 7, 0, 9, 1, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo, (TIntArray{1, 0, 0, 2, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Under, 1);
  EXPECT_EQ(Over, 1);
  EXPECT_EQ(MaxCnt, 2);
  // Elements outside the vector count as 0.0; a reversed element range counts nothing.
  ASSERT_TRUE(v->Histogram(6, 9, 0, 9, 1, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo, (TIntArray{2, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(v->Histogram(7, 6, 0, 9, 1, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(MaxCnt + Under + Over, 0);
  // 2.4 / 1 gives 3 bins; 3.2 lies beyond the third bin but below LastBin + BinWidth = 3.4 and
  // counts in the last bin.
  ASSERT_TRUE(MakeVector({3.2, 0.5})->Histogram(1, 2, 0, 2.4, 1, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo, (TIntArray{1, 0, 1}));
  EXPECT_EQ(Over, 0);
}

TEST(VectorStats, HistogramRefusesBadBinCounts) {
  const struct {
    const char* Name;
    Double First, Last, Width;
  } Cases[] = {
      {"901 bins", 0, 9, 0.01},      {"zero width", 0, 9, 0},
      {"negative width", 0, 9, -1},  {"NaN width", 0, 9, std::nan("")},
      {"infinite span", 0, kInf, 1}, {"NaN bound", std::nan(""), 9, 1},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TIntArray Histo{42};
    Integer Under = 5, Over = 6, MaxCnt = 7;
    EXPECT_FALSE(
        MakeVector({1})->Histogram(1, 1, c.First, c.Last, c.Width, Histo, Under, Over, MaxCnt));
    EXPECT_EQ(Histo, TIntArray{42});
    EXPECT_EQ(Under + Over + MaxCnt, 18);
  }
}

TEST(VectorStats, IsDichotomous) {
  struct Case {
    std::vector<Double> Values;
    bool Result;
    Double v1, v2;
  };
  const std::vector<Case> Cases = {
      {{2, 2, 2}, true, 2, 2}, {{1, 2, 3}, false, 1, 2}, {{5, 3, 5, 3}, true, 5, 3},
      {{1}, false, 0, 0},      {{0, -1}, true, 0, -1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Values.size());
    Double v1 = 9, v2 = 9;
    EXPECT_EQ(MakeVector(c.Values)->IsDichotomous(v1, v2), c.Result);
    EXPECT_EQ(v1, c.v1);
    EXPECT_EQ(v2, c.v2);
  }
}

TEST(VectorStats, FindAndFindExact) {
  auto v = MakeVector({4, 1, 7, 1.5, 2.5, 1});
  struct Case {
    Integer Lo, Hi;
    Double Value;
    Integer Closest, Exact;
  };
  const std::vector<Case> Cases = {
      {0, 0, 1.2, 2, 0},  // 1 at 2 and 6 equally close: the first wins
      {0, 0, 1.0, 2, 2}, {3, 6, 1.0, 6, 6},
      {0, 0, 100, 3, 0}, {0, 0, 2.0, 4, 0},  // 1.5 and 2.5 equally close: the first
      {6, 3, 7.0, 3, 3},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Lo << ".." << c.Hi << " " << c.Value);
    EXPECT_EQ(v->Find(c.Lo, c.Hi, c.Value), c.Closest);
    EXPECT_EQ(v->FindExact(c.Lo, c.Hi, c.Value), c.Exact);
  }
  // Distances beyond 1.7E308 are found; only infinite or NaN distances are not.
  EXPECT_EQ(MakeVector({1.79e308, 1.75e308})->Find(0, 0, 0.0), 2);
  EXPECT_EQ(MakeVector({kInf, 2})->Find(1, 1, 0), 0);
  EXPECT_EQ(v->Find(0, 0, std::nan("")), 0);
}

TEST(VectorStats, FindInSortedVector) {
  struct Case {
    std::vector<Double> Values;
    bool Ascending;
    Double Value;
    Integer Expected;
  };
  const std::vector<Case> Cases = {
      {{1, 3, 5, 7}, true, 5, 3},    {{1, 3, 5, 7}, true, 4, 3},  // tie: the upper one
      {{1, 3, 5, 7}, true, 1, 1},    {{1, 3, 5, 7}, true, 0, 1},  {{1, 3, 5, 7}, true, 99, 4},
      {{1, 3, 5, 7}, true, 6.5, 4},  {{7, 5, 3, 1}, false, 5, 2}, {{7, 5, 3, 1}, false, 6, 2},
      {{7, 5, 3, 1}, false, 1.5, 4}, {{2}, true, 10, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Values.size() << " " << c.Value);
    EXPECT_EQ(MakeVector(c.Values)->FindInSortedVector(c.Ascending, c.Value), c.Expected);
  }
}

TEST(VectorStats, SortElemsReportsEveryExchangeThenOneChange) {
  auto v = MakeVector({3, 1, 2});
  TEventRecorder Rec(*v);
  v->SortElems(true, 0, 0);
  EXPECT_EQ(Elements(*v), (std::vector<Double>{1, 2, 3}));
  // Gap 2 shrinks to 1 before the first pass: (1, 2) and (2, 3) are exchanged, then a pass of
  // gap 1 without exchange ends the sort.
  EXPECT_EQ(Rec.Events(),
            (std::vector<std::string>{"exchange 0 1 2 0 0", "exchange 0 2 3 0 0", "change"}));
  Rec.Clear();
  v->SortElems(true, 2, 2);
  EXPECT_TRUE(Rec.Events().empty());
}

TEST(VectorStats, SortElemsOrdersTheRangeOnly) {
  struct Case {
    std::vector<Double> Values;
    bool Ascending;
    Integer First, Last;
    std::vector<Double> Sorted;
  };
  const std::vector<Case> Cases = {
      {{5, 4, 3, 2, 1}, true, 2, 4, {5, 2, 3, 4, 1}},
      {{5, 4, 3, 2, 1}, true, 4, 2, {5, 2, 3, 4, 1}},
      {{1, 3, 2, 3, 1}, false, 0, 0, {3, 3, 2, 1, 1}},
      {{2, 1}, true, -7, 99, {1, 2}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Values.size());
    auto v = MakeVector(c.Values);
    v->SortElems(c.Ascending, c.First, c.Last);
    EXPECT_EQ(Elements(*v), c.Sorted);
  }
  std::mt19937 Gen(7);
  std::uniform_real_distribution<Double> U(-1e6, 1e6);
  std::vector<Double> Values(1001);
  for (Double& x : Values) x = U(Gen);
  auto v = MakeVector(Values);
  v->SortElems(false, 0, 0);
  std::sort(Values.begin(), Values.end(), std::greater<>());
  EXPECT_EQ(Elements(*v), Values);
}

TEST(VectorStats, MirrorAndShuffle) {
  auto v = MakeVector({1, 2, 3, 4, 5});
  TEventRecorder Rec(*v);
  v->Mirror();
  EXPECT_EQ(Elements(*v), (std::vector<Double>{5, 4, 3, 2, 1}));
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
  Rec.Clear();
  v->ShuffleElems();
  std::vector<Double> x = Elements(*v);
  std::sort(x.begin(), x.end());
  EXPECT_EQ(x, (std::vector<Double>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(Rec.Events().empty());
  TVector One(nullptr);
  TEventRecorder RecOne(One);
  One.Mirror();
  EXPECT_EQ(RecOne.Events(), std::vector<std::string>{"change"});
}

TEST(VectorStats, StandardizeAndQNormalizeWithoutEvents) {
  // z-scores: (x - x.mean()) / x.std(ddof=1); quantile normalization: (x - median) /
  // |median - percentile(x, 75)| with numpy's linear percentiles (python3).
  const std::vector<Double> z = {-0.06776635840911105, -0.7577510985746054, 0.2279413873761008,
                                 0.9179261275415952,   0.03080289018595957, 0.03080289018595957,
                                 1.4600569948144837,   -1.8420128331203824};
  const std::vector<Double> q = {
      -0.26666666666666666, -2.1333333333333333, 0.5333333333333333, 2.4, 0.0, 0.0,
      3.8666666666666667,   -5.066666666666666};
  auto v = MakeVector(kSample);
  TEventRecorder Rec(*v);
  Double Mean = 0, StdDev = 0;
  v->Standardize(Mean, StdDev);
  ExpectClose(Mean, 2.84375, "mean");
  ExpectClose(StdDev, std::sqrt(25.731026785714285), "standard deviation");
  for (Integer i = 1; i <= 8; ++i)
    ExpectClose(v->GetVal(i), z[static_cast<std::size_t>(i - 1)], "z");
  auto w = MakeVector(kSample);
  Double Median = 0, QuantDiff = 0;
  w->QNormalize(75, Median, QuantDiff);
  EXPECT_EQ(Median, 3.0);
  EXPECT_EQ(QuantDiff, 1.875);
  for (Integer i = 1; i <= 8; ++i)
    ExpectClose(w->GetVal(i), q[static_cast<std::size_t>(i - 1)], "q");
  auto c = MakeVector({1, 2, 6});
  EXPECT_EQ(c->MeanCenter(), 3.0);
  EXPECT_EQ(Elements(*c), (std::vector<Double>{-2, -1, 3}));
  // A constant vector has standard deviation 0 and stays as it is.
  auto k = MakeVector({4, 4, 4});
  k->Standardize(Mean, StdDev);
  EXPECT_EQ(StdDev, 0.0);
  EXPECT_EQ(Elements(*k), (std::vector<Double>{4, 4, 4}));
  EXPECT_TRUE(Rec.Events().empty());
}

}  // namespace
}  // namespace kyt
