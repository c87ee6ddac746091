// Local mean and median, block mean and standard deviation, edge vectors, percentiles and
// frequency distributions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/KYT_univconst.h"
#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

const Double NaN = std::numeric_limits<Double>::quiet_NaN();

TEST(LocalMeanMedian, EdgeCases) {
  const TDoubleArray D = {1, 2, 3, 4, 5};
  const TIntArray I = {1, 2, 3, 4, 5};
  struct Case {
    Integer Ix, HalfWidth, Low, High;
    Double Mean;
  };
  // Worked by hand: centre Data[Ix limited to 0..4], neighbours Ix -+ k inside Low..High.
  const Case Cases[] = {
      {2, 1, 0, 4, 3},           // 2, 3, 4
      {0, 2, 0, 4, 2},           // 1, 2, 3
      {3, 0, 0, 4, 4},           // the centre alone
      {2, 2, 2, 4, 4},           // centre 3, neighbours 3 and 4: (3 + 4 + 5) / 3
      {7, 3, 0, 4, 5},           // centre Data[4] = 5, neighbour 7 - 3 = 4: (5 + 5) / 2
      {7, 4, 0, 4, 14.0 / 3.0},  // and 7 - 4 = 3: (5 + 5 + 4) / 3
      {2, 1, 3, 1, 3},           // LowElem above HighElem: no neighbour
      {-3, 9, 0, 4, 4.0 / 3.0},  // HalfWidth 4; centre 1, neighbours 0 and 1: (1 + 1 + 2) / 3
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Ix << "," << c.HalfWidth << "," << c.Low << "," << c.High);
    EXPECT_DOUBLE_EQ(LocalMean(D, c.Ix, c.HalfWidth, c.Low, c.High), c.Mean);
    EXPECT_DOUBLE_EQ(LocalMean(I, c.Ix, c.HalfWidth, c.Low, c.High), c.Mean);
  }
  EXPECT_EQ(LocalMean(TDoubleArray{}, 0, 1, 0, 0), 0);
  EXPECT_EQ(LocalMean(TIntArray{}, 0, 1, 0, 0), 0);
  EXPECT_EQ(LocalMedian(TDoubleArray{}, 0, 1, 0, 0), 0);
  EXPECT_EQ(LocalMedian(TIntArray{}, 0, 1, 0, 0), 0);
}

TEST(LocalMeanAndMedian, AWindowHoldingANaNGivesNaN) {
  // numpy.median of a window with a nan is nan. The median once came from the other values,
  // and which of them depended on where the sort had left the NaN (3 for the NaN first).
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  for (std::size_t Pos = 0; Pos < 5; Pos += 2) {
    SCOPED_TRACE(Pos);
    TDoubleArray D = {5, 1, 9, 3, 7};
    D[Pos] = NaN;
    EXPECT_TRUE(std::isnan(LocalMedian(D, 2, 2, 0, 4)));
    EXPECT_TRUE(std::isnan(LocalMedian(D, 2, 1, 0, 4)) == (Pos == 2));
    EXPECT_TRUE(std::isnan(LocalMean(D, 2, 2, 0, 4)));
  }
}

TEST(MeanArray, BlocksAndStatuses) {
  Double m = 99;
  EXPECT_EQ(MeanArray(TDoubleArray{1, 2, 3, 4}, 1, 2, m), 0);
  EXPECT_EQ(m, 2.5);
  m = 99;
  EXPECT_EQ(MeanArray(TDoubleArray{1, 2, 3, 4}, 2, 1, m), -2);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(MeanArray(TDoubleArray{1, 2, 3, 4}, 0, 4, m), -2);
  EXPECT_EQ(MeanArray(TDoubleArray{1, 2, 3, 4}, -1, 2, m), -2);
  m = 99;
  EXPECT_EQ(MeanArray(TDoubleArray{}, 0, 0, m), -1);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(MeanArray(TIntArray{2147483647, 2147483647}, 0, 1, m), 0);
  EXPECT_EQ(m, 2147483647.0);
  // Column 1 of two columns of three rows.
  EXPECT_EQ(MeanArray(TDouble2DArray{{1, 2, 3}, {10, 20, 60}}, 1, 0, 1, 2, m), 0);
  EXPECT_EQ(m, 30);
  EXPECT_EQ(MeanArray(TInt2DArray{{1, 2, 3}, {10, 20, 60}}, 0, 1, 1, 2, m), 0);
  EXPECT_EQ(m, (2 + 3 + 20 + 60) / 4.0);
  // Layer 1 of both columns: (2 + 4) / 2.
  EXPECT_EQ(MeanArray(TDouble3DArray{{{1, 2}}, {{3, 4}}}, 0, 0, 1, 1, 0, 1, m), 0);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(MeanArray(TInt3DArray{{{1, 2}}, {{3, 4}}}, 1, 0, 0, 1, 0, 1, m), 0);
  EXPECT_EQ(m, 3.5);
  EXPECT_EQ(MeanArray(TDouble4DArray{{{{1, 5}}}}, 0, 0, 0, 0, 0, 0, 0, 1, m), 0);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(MeanArray(TInt4DArray{{{{1, 5}}}}, 0, 0, 0, 1, 0, 0, 0, 1, m), 0);
  EXPECT_EQ(m, 5);
  m = 99;
  EXPECT_EQ(MeanArray(TDouble4DArray{{{{}}}}, 0, 0, 0, 0, 0, 0, 0, 0, m), -1);
  EXPECT_EQ(MeanArray(TInt4DArray{{{{}}}}, 0, 0, 0, 0, 0, 0, 0, 0, m), -1);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(MeanArray(TDouble2DArray{{1, 2}, {3}}, 0, 0, 1, 1, m), -2);  // ragged
}

TEST(StdDevArray, SampleValues) {
  Double s = 99;
  // Mean 5; squared deviations 9+1+1+1+0+0+4+16 = 32; 32 / 7 under the root (the population
  // value would be sqrt(32 / 8) = 2).
  EXPECT_EQ(StdDevArray(TDoubleArray{2, 4, 4, 4, 5, 5, 7, 9}, 0, 7, s), 0);
  EXPECT_NEAR(s, std::sqrt(32.0 / 7.0), 1e-15);
  EXPECT_NEAR(s, 2.1380899352993950, 1e-15);  // python3: statistics.stdev
  EXPECT_EQ(StdDevArray(TIntArray{2, 4, 4, 4, 5, 5, 7, 9}, 0, 7, s), 0);
  EXPECT_NEAR(s, std::sqrt(32.0 / 7.0), 1e-15);
  s = 99;
  EXPECT_EQ(StdDevArray(TDoubleArray{3, 8}, 1, 1, s), 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(StdDevArray(TDoubleArray{3, 3}, 0, 1, s), 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(StdDevArray(TDouble2DArray{{1, 2, 3}, {4, 5, 6}}, 0, 0, 1, 0, s), 0);
  EXPECT_NEAR(s, std::sqrt(4.5), 1e-15);  // cells 1 and 4: mean 2.5, (2.25 + 2.25) / 1
  EXPECT_EQ(StdDevArray(TInt3DArray{{{1, 3}}}, 0, 0, 0, 0, 0, 1, s), 0);
  EXPECT_NEAR(s, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(StdDevArray(TDouble4DArray{{{{1, 3}}}}, 0, 0, 0, 0, 0, 0, 0, 1, s), 0);
  EXPECT_NEAR(s, std::sqrt(2.0), 1e-15);
  s = 99;
  EXPECT_EQ(StdDevArray(TIntArray{}, 0, 0, s), -1);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(StdDevArray(TInt2DArray{{1}}, 0, 0, 0, 1, s), -2);
  EXPECT_EQ(StdDevArray(TInt4DArray{{{{}}}}, 0, 0, 0, 0, 0, 0, 0, 0, s), -1);
  s = 99;
  EXPECT_EQ(StdDevArray(TDouble2DArray{{1, 2}, {3}}, 0, 0, 1, 0, s), -2);  // ragged
  EXPECT_EQ(s, 0);
}

TEST(EdgeVector, ReductionsBothWays) {
  const TInt2DArray I = {{1, 2}, {3, 4}, {5, 6}};  // three columns of two rows
  const TDouble2DArray D = {{1, 2}, {3, 4}, {5, 6}};
  struct Case {
    TOrientation Orient;
    TEdgeOp Op;
    TIntArray EdgeIx;
    Integer Result;
    TDoubleArray Dest;
  };
  const Double Max = static_cast<Double>(uc_MaxDouble);
  const Case Cases[] = {
      {orHoriz, eopSum, {}, 0, {3, 7, 11}},
      {orVert, eopSum, {}, 0, {9, 12}},
      {orVert, eopMean, {}, 0, {3, 4}},
      {orHoriz, eopMax, {}, 0, {2, 4, 6}},
      {orHoriz, eopMin, {}, 0, {1, 3, 5}},
      {orVert, eopSum, {0, 2}, 0, {6, 8}},
      {orVert, eopMean, {0, 2}, 0, {2, 8.0 / 3.0}},  // divided by all three columns
      {orVert, eopSum, {0, 5}, -2, {1, 2}},
      {orVert, eopSum, {-1}, -2, {0, 0}},
      {orVert, eopMin, {7}, -2, {Max, Max}},
      {orVert, eopMax, {7}, -2, {-Max, -Max}},
      {orHoriz, eopMean, {9}, -2, {0, 0, 0}},  // nothing entered: 0
      {orHoriz, eopMean, {1}, 0, {2, 4, 6}},
      {orHoriz, eopStdDev, {}, 0, {0, 0, 0}},  // two cells: 0
      {orVert, eopStdDev, {}, 0, {2, 2}},      // [1, 3, 5] and [2, 4, 6]: sample value 2
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message()
                 << int(c.Orient) << " op " << int(c.Op) << " ix " << c.EdgeIx.size());
    TDoubleArray Dest;
    EXPECT_EQ(EdgeVector(I, c.Orient, c.Op, c.EdgeIx, Dest), c.Result);
    ASSERT_EQ(Dest.size(), c.Dest.size());
    for (std::size_t k = 0; k < Dest.size(); ++k) EXPECT_DOUBLE_EQ(Dest[k], c.Dest[k]);
    TDoubleArray DestD;
    EXPECT_EQ(EdgeVector(D, c.Orient, c.Op, c.EdgeIx, DestD), c.Result);
    EXPECT_EQ(DestD, Dest);
  }
  TDoubleArray Dest = {7};
  EXPECT_EQ(EdgeVector(TDouble2DArray{{}, {}}, orVert, eopSum, Dest), -1);
  EXPECT_EQ(EdgeVector(TInt2DArray{}, orHoriz, eopSum, Dest), -1);
  EXPECT_EQ(Dest, (TDoubleArray{7}));
  TDoubleArray Short;
  EXPECT_EQ(EdgeVector(TDouble2DArray{{2}, {4}, {6}}, orVert, eopStdDev, Short), 0);
  EXPECT_DOUBLE_EQ(Short[0], 2);
}

TEST(EdgeVector, ExtremesOfAnyMagnitudeAndDeviationsOfLargeValues) {
  // Extremes beyond 1.7E308 are found; the deviation of 1E9 + (1, 2, 4) is
  // numpy.std([1e9 + 1, 1e9 + 2, 1e9 + 4], ddof=1) (python3), which a one-pass sum of squares
  // loses entirely.
  const TDouble2DArray D = {{1.75e308, 1e9 + 1}, {1.79e308, 1e9 + 2}, {-1.79e308, 1e9 + 4}};
  TDoubleArray Dest;
  ASSERT_EQ(EdgeVector(D, orVert, eopMax, Dest), 0);
  EXPECT_EQ(Dest[0], 1.79e308);
  ASSERT_EQ(EdgeVector(D, orVert, eopMin, TIntArray{0, 1}, Dest), 0);
  EXPECT_EQ(Dest[0], 1.75e308);
  // Row 0's deviation (about 2.05E308, fractions) lies beyond the Double range: -3, the row
  // infinity, the other row complete.
  ASSERT_EQ(EdgeVector(D, orVert, eopStdDev, Dest), -3);
  EXPECT_EQ(Dest[0], std::numeric_limits<Double>::infinity());
  EXPECT_NEAR(Dest[1], 1.5275252316519474, 1e-14);
}

TEST(PercentileArray, RanksOfTheWindow) {
  const TDoubleArray D = {5, 1, 4, 2};
  struct Case {
    Double Prob, Value;
  };
  const Case Cases[] = {{50, 4}, {0, 1}, {100, 5}, {150, 5}, {-3, 1}, {25, 2}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Prob);
    EXPECT_EQ(PercentileArray(c.Prob, D), c.Value);
    EXPECT_EQ(PercentileArray(c.Prob, TIntArray{5, 1, 4, 2}), c.Value);
  }
  EXPECT_EQ(D, (TDoubleArray{5, 1, 4, 2}));  // the caller's order is kept
  EXPECT_EQ(PercentileArray(50, TDoubleArray{}), 0);
  EXPECT_EQ(PercentileArray(50, TIntArray{}), 0);
  EXPECT_EQ(PercentileArray(50, TDoubleArray{}, 0, 3), 0);
  EXPECT_EQ(PercentileArray(50, TDouble2DArray{}, 0, 0, 0, 0), 0);
  EXPECT_EQ(PercentileArray(50, TDouble2DArray{{}}, 0, 0, 0, 0), 0);
}

TEST(PercentileArray, AgainstASortedCopy) {
  // Ten values; rank k = Round(prob * m / 100) with halves to even, taken from a sorted copy.
  const TDoubleArray D = {9, -3, 7, 7, 0.5, 12, 4, -8, 2, 11};
  TDoubleArray Sorted = D;
  std::sort(Sorted.begin(), Sorted.end());
  const struct {
    Double Prob;
    std::size_t k;
  } Cases[] = {{0, 0}, {25, 2}, {35, 4}, {50, 5}, {5, 0}, {15, 2}, {95, 9}, {100, 9}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Prob);
    EXPECT_EQ(PercentileArray(c.Prob, D), Sorted[c.k]);
  }
  // Window 7, -2 on ten values: 0..7 after limiting and exchanging.
  TDoubleArray Window(D.begin(), D.begin() + 8);
  std::sort(Window.begin(), Window.end());
  EXPECT_EQ(PercentileArray(50, D, 7, -2), Window[4]);
  EXPECT_EQ(PercentileArray(100, D, 7, -2), Window[7]);
  // 2-D window: columns 1..2, rows 0..1 of a 3 x 2 array.
  const TDouble2DArray D2 = {{100, 200}, {3, 1}, {4, 2}};
  EXPECT_EQ(PercentileArray(50, D2, 1, 0, 2, 1), 3);  // 1 2 3 4: k = 2
  EXPECT_EQ(PercentileArray(0, D2, 1, -5, 9, 9), 1);  // bounds limited
  EXPECT_EQ(PercentileArray(50, D2, 2, 0, 1, 1), 0);  // reversed: no cell
}

TEST(PercentileArray, NaNProbabilityAndCells) {
  EXPECT_EQ(PercentileArray(NaN, TDoubleArray{1, 2, 3}), 0);
  EXPECT_EQ(PercentileArray(NaN, TDouble2DArray{{1, 2, 3}}, 0, 0, 0, 2), 0);
  // NaN cells rank above every number.
  EXPECT_EQ(PercentileArray(0, TDoubleArray{NaN, 3, NaN, 1}), 1);
  EXPECT_EQ(PercentileArray(25, TDoubleArray{NaN, 3, NaN, 1}), 3);
  EXPECT_TRUE(std::isnan(PercentileArray(100, TDoubleArray{NaN, 3, NaN, 1})));
}

TEST(PercentileArray, MedianOfManyEqualValuesIsNotQuadratic) {
  // A selection that went quadratic on ties would not finish within the test time-out.
  TDoubleArray Equal(1000000, 2.5);
  EXPECT_EQ(PercentileArray(50, Equal), 2.5);
  Equal[17] = 1;
  Equal[999] = 7;
  EXPECT_EQ(PercentileArray(50, Equal), 2.5);
  EXPECT_EQ(PercentileArray(0, Equal), 1);
  EXPECT_EQ(PercentileArray(100, Equal), 7);
  TDoubleArray NaNs(1000000, NaN);
  NaNs[5] = 4;
  EXPECT_EQ(PercentileArray(0, NaNs), 4);
}

TEST(FrequDistOfArray, BinsAndCounts) {
  const TDoubleArray D = {0.5, 1.0, 1.5, 2.0, 9.0, -1.0};
  TIntArray H;
  Integer u = -9, o = -9, m = -9;
  EXPECT_EQ(FrequDistOfArray(D, 0, 0, 0, 2, 1, H, u, o, m), 0);
  EXPECT_EQ(H, (TIntArray{1, 2, 1}));
  EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{1, 1, 2}));
  // Window 1..3 only.
  EXPECT_EQ(FrequDistOfArray(D, 1, 3, 0, 2, 1, H, u, o, m), 0);
  EXPECT_EQ(H, (TIntArray{0, 2, 1}));
  EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{0, 0, 2}));
  // NaN cells are skipped: counted nowhere.
  EXPECT_EQ(FrequDistOfArray(TDoubleArray{NaN, 0.5, NaN}, 0, 0, 0, 2, 1, H, u, o, m), 0);
  EXPECT_EQ(H, (TIntArray{1, 0, 0}));
  EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{0, 0, 1}));
  // 0 .. 2.5 by 1: Round(2.5) = 2, three bins; 2.9 lies below LastBin + BinWidth = 3.5 but its
  // bin 2 exists; 3.2 would fall into bin 3, beyond the histogram: counted as overflow.
  EXPECT_EQ(FrequDistOfArray(TDoubleArray{2.9, 3.2, 3.6}, 0, 0, 0, 2.5, 1, H, u, o, m), 0);
  EXPECT_EQ(H, (TIntArray{0, 0, 1}));
  EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{0, 2, 1}));
  // 2-D, whole array by the four zeros.
  EXPECT_EQ(
      FrequDistOfArray(TDouble2DArray{{0.5, 1.5}, {1.2, -4}}, 0, 0, 0, 0, 0, 1, 1, H, u, o, m), 0);
  EXPECT_EQ(H, (TIntArray{1, 2}));
  EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{1, 0, 2}));
}

TEST(FrequDistOfArray, FirstBinAndNarrowLastBin) {
  // FirstBin 1, LastBin 3.75, BinWidth 1: Round(2.75) + 1 = 4 bins, [1, 2), [2, 3), [3, 4) and
  // the last one cut short at LastBin + BinWidth = 4.75. A value on FirstBin is in bin 0, the
  // Double just below it underflows; 4.75 overflows, the Double just below it is in bin 3.
  const TDoubleArray D = {1.0, std::nextafter(1.0, 0.0), 4.5, 4.75, std::nextafter(4.75, 0.0)};
  TIntArray H;
  Integer u = -9, o = -9, m = -9;
  EXPECT_EQ(FrequDistOfArray(D, 0, 0, 1, 3.75, 1, H, u, o, m), 0);
  EXPECT_EQ(H, (TIntArray{1, 0, 0, 2}));
  EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{1, 1, 2}));
}

TEST(FrequDistOfArray, StatusesInOrder) {
  const TDoubleArray D = {1, 2, 3};
  const TDouble2DArray D2 = {{1, 2}, {3, 4}};
  struct Case {
    const char* Name;
    Integer First, Last;
    Double FirstBin, LastBin, BinWidth;
    Integer Result;
  };
  const Case Cases[] = {
      {"1000 bins", 0, 2, 0, 999, 1, 0},
      {"1001 bins", 0, 2, 0, 1000, 1, -5},
      {"quotient 999.5", 0, 2, 0, 999.5, 1, -5},
      {"quotient 999.4", 0, 2, 0, 999.4, 1, 0},
      {"index beyond", 0, 3, 0, 2, 1, -1},
      {"index negative", -1, 2, 0, 2, 1, -1},
      {"reversed before bins", 2, 1, 5, 2, 0, -2},
      {"FirstBin = LastBin, width 0", 0, 2, 2, 2, 0, -3},
      {"width 0", 0, 2, 0, 2, 0, -4},
      {"width negative", 0, 2, 0, 2, -1, -4},
      {"NaN FirstBin", 0, 2, NaN, 2, 1, -3},
      {"NaN LastBin", 0, 2, 0, NaN, 1, -3},
      {"NaN BinWidth", 0, 2, 0, 2, NaN, -4},
      {"tiny width", 0, 2, 0, 2, 1e-300, -5},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TIntArray H = {42};
    Integer u = 7, o = 8, m = 9;
    EXPECT_EQ(FrequDistOfArray(D, c.First, c.Last, c.FirstBin, c.LastBin, c.BinWidth, H, u, o, m),
              c.Result);
    if (c.Result != 0) {
      EXPECT_EQ(H, (TIntArray{42}));
      EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{7, 8, 9}));
    } else {
      EXPECT_EQ(H.size(), static_cast<std::size_t>(std::nearbyint(c.LastBin / c.BinWidth) + 1));
    }
  }
  TIntArray H;
  Integer u, o, m;
  EXPECT_EQ(FrequDistOfArray(TDoubleArray{}, 0, 0, 0, 2, 1, H, u, o, m), -1);
  EXPECT_EQ(FrequDistOfArray(D2, 0, 0, 1, 2, 0, 2, 1, H, u, o, m), -1);
  EXPECT_EQ(FrequDistOfArray(D2, 1, 0, 0, 1, 0, 2, 1, H, u, o, m), -2);
  EXPECT_EQ(FrequDistOfArray(D2, 0, 1, 1, 0, 0, 2, 1, H, u, o, m), -2);
  EXPECT_EQ(FrequDistOfArray(TDouble2DArray{}, 0, 0, 0, 0, 0, 2, 1, H, u, o, m), -1);
}

TEST(FrequDistOfArray, MaskedForm) {
  const TDouble2DArray D = {{0.5, 1.5}, {-2, 9}};
  TIntArray H = {42};
  Integer u = 7, o = 8, m = 9;
  EXPECT_EQ(FrequDistOfArray(D, TBool2DArray{}, 0, 0, 0, 0, 0, 1, 1, H, u, o, m), -6);
  EXPECT_EQ(FrequDistOfArray(D, TBool2DArray{{0, 0}}, 0, 0, 0, 0, 0, 1, 1, H, u, o, m), -6);
  EXPECT_EQ(H, (TIntArray{42}));
  // -4 comes before -6, -6 before -5.
  EXPECT_EQ(FrequDistOfArray(D, TBool2DArray{}, 0, 0, 0, 0, 0, 1, 0, H, u, o, m), -4);
  EXPECT_EQ(FrequDistOfArray(D, TBool2DArray{}, 0, 0, 0, 0, 0, 5000, 1, H, u, o, m), -6);
  // Masked cells (the 1.5 and the underflow -2) count nowhere.
  EXPECT_EQ(FrequDistOfArray(D, TBool2DArray{{0, 1}, {1, 0}}, 0, 0, 0, 0, 0, 1, 1, H, u, o, m), 0);
  EXPECT_EQ(H, (TIntArray{1, 0}));
  EXPECT_EQ((TIntArray{u, o, m}), (TIntArray{0, 1, 1}));
}

}  // namespace
}  // namespace kyt
