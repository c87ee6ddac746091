// Data matrices: normalization, centring, correlation, break points, object distances, the
// hat matrix; window mean and variance, mean absolute deviation and rescaling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

TEST(NormalizeColumnsRows, EdgeCases) {
  TDouble2DArray a{{3, 4}, {0, 0}};
  EXPECT_EQ(NormalizeColumns(a), -1);
  EXPECT_EQ(a, (TDouble2DArray{{0.6, 0.8}, {0, 0}}));
  TDouble2DArray b{{3, 0}, {4, 0}};
  EXPECT_EQ(NormalizeRows(b), -1);
  EXPECT_EQ(b, (TDouble2DArray{{0.6, 0}, {0.8, 0}}));
  TDouble2DArray c{{1, 0}, {0, 2}};
  EXPECT_EQ(NormalizeColumns(c), 0);
  EXPECT_EQ(c, (TDouble2DArray{{1, 0}, {0, 1}}));
  TDouble2DArray Empty, NoRows{{}, {}};
  EXPECT_EQ(NormalizeColumns(Empty), 0);
  EXPECT_EQ(NormalizeRows(Empty), 0);
  EXPECT_EQ(NormalizeColumns(NoRows), -1);
  EXPECT_EQ(NormalizeRows(NoRows), 0);
  TDouble2DArray Ragged{{3, 4}, {1}};
  EXPECT_EQ(NormalizeColumns(Ragged), -2);
  EXPECT_EQ(Ragged, (TDouble2DArray{{3, 4}, {1}}));
}

TEST(NormalizeColumnsRows, NonFiniteAndHugeLines) {
  // A line holding a NaN or an infinity has no direction: it stays, reported by -1 as a line
  // without length is (an infinity once left 0 beside NaN). The other line is divided by its
  // length 5 (numpy: [3, 4] / 5).
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Inf = std::numeric_limits<Double>::infinity();
  for (const Double Bad : {NaN, Inf, -Inf}) {
    SCOPED_TRACE(Bad);
    TDouble2DArray a{{1, Bad, 2}, {3, 4, 0}};
    EXPECT_EQ(NormalizeColumns(a), -1);
    EXPECT_EQ(a[0][0], 1);
    EXPECT_EQ(a[0][2], 2);
    EXPECT_EQ(a[1], (TDoubleArray{0.6, 0.8, 0}));
    TDouble2DArray b{{1, 3}, {Bad, 4}, {2, 0}};
    EXPECT_EQ(NormalizeRows(b), -1);
    EXPECT_EQ(b[0][0], 1);
    EXPECT_EQ(b[2][0], 2);
    EXPECT_EQ(b[0][1], 0.6);
    EXPECT_EQ(b[1][1], 0.8);
  }
  // Finite cells whose length 2E308 lies beyond the Doubles: (1.2E308, 1.6E308) / 2E308 =
  // (0.6, 0.8) (they were 0).
  TDouble2DArray h{{1.2e308, 1.6e308}};
  EXPECT_EQ(NormalizeColumns(h), 0);
  EXPECT_NEAR(h[0][0], 0.6, 1e-15);
  EXPECT_NEAR(h[0][1], 0.8, 1e-15);
}

TEST(MeanCenter, ColumnsAndRows) {
  TDouble2DArray a{{1, 3}, {10, 20}};
  TDoubleArray Means{0};
  MeanCenterColumnsOfArray(a, Means);
  EXPECT_EQ(a, (TDouble2DArray{{-1, 1}, {-5, 5}}));
  EXPECT_EQ(Means, (TDoubleArray{2, 15}));
  TDouble2DArray b{{1, 3}, {10, 20}};
  TDoubleArray None;
  MeanCenterColumnsOfArray(b, None);
  EXPECT_EQ(b, a);
  EXPECT_TRUE(None.empty());
  TDouble2DArray c{{1, 3}, {5, 7}};  // rows (1, 5) and (3, 7)
  TDoubleArray RowMeans{9, 9, 9};
  MeanCenterRowsOfArray(c, RowMeans);
  EXPECT_EQ(c, (TDouble2DArray{{-2, -2}, {2, 2}}));
  EXPECT_EQ(RowMeans, (TDoubleArray{3, 5}));
  TDouble2DArray NoRows{{}, {}};
  TDoubleArray m{1};
  MeanCenterColumnsOfArray(NoRows, m);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_TRUE(std::isnan(m[0]));
}

TEST(PearsonCorrCoeffColsOfArray, Table) {
  struct Case {
    TDouble2DArray Data;
    Integer c1, c2;
    Double r;
  };
  const Case Cases[] = {
      {{{1, 2, 3}, {2, 4, 6}}, 0, 1, 1.0},
      {{{1, 2, 3}, {3, 2, 1}}, 0, 1, -1.0},
      {{{1, 2}, {2, 4}}, 0, 1, 0.0},
      {{{1, 2, 3}, {0, 0, 0}}, 0, 1, 0.0},
      {{{1, 2, 3}, {2, 4, 6}}, 0, 2, 0.0},  // column outside
      {{}, 0, 0, 0.0},
      // python3 statistics.correlation([1,2,3,4],[1,3,2,5]) = 0.8315218406202999
      {{{1, 2, 3, 4}, {1, 3, 2, 5}}, 0, 1, 0.8315218406202999},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.r);
    EXPECT_NEAR(PearsonCorrCoeffColsOfArray(c.Data, c.c1, c.c2), c.r, 1e-15);
  }
}

TEST(CheckLinearity, BreakPoints) {
  TIntArray Bp{77};
  EXPECT_EQ(CheckLinearity(TDoubleArray{0, 1, 2, 4, 6, 7}, 0.5, Bp), 2);
  EXPECT_EQ(Bp, (TIntArray{2, 4}));
  Bp = {77};
  EXPECT_EQ(CheckLinearity(TDoubleArray{1, 2}, 0.5, Bp), 0);
  EXPECT_EQ(Bp, TIntArray{77});
  EXPECT_EQ(CheckLinearity(TIntArray{0, 1, 2, 4, 6, 7}, Bp), 2);
  EXPECT_EQ(Bp, (TIntArray{2, 4}));
  // Steps that overflow 32 bits are compared exactly.
  EXPECT_EQ(CheckLinearity(TIntArray{-2147483647 - 1, 2147483647, -2147483647 - 1}, Bp), 1);
  EXPECT_EQ(CheckLinearity(TDoubleArray{0, 1, 2, 3}, 0.0, Bp), 0);
  EXPECT_TRUE(Bp.empty());
}

TEST(DistanceOfObjects, ModesAndStatuses) {
  const TDouble2DArray Data{{0, 3}, {0, 4}};  // rows (0, 0) and (3, 4)
  struct Case {
    TDistMode Mode;
    Double Dist;
  };
  for (const Case& c : {Case{dmEuclid, 5}, Case{dmManhattan, 7}, Case{dmEuclidSqr, 25},
                        Case{dmJaccard, 0}, Case{dmDice, 0}}) {
    SCOPED_TRACE(c.Mode);
    Double d = -1;
    EXPECT_EQ(DistanceOfObjects(Data, c.Mode, 0, 1, 0, 1, d), 0);
    EXPECT_EQ(d, c.Dist);
  }
  // Rows (1, 2) and (2, 1): Sxy 4, Sxx 5, Syy 5: Jaccard 4 / 6, Dice 8 / 10.
  const TDouble2DArray D2{{1, 2}, {2, 1}};
  Double d = 0;
  EXPECT_EQ(DistanceOfObjects(D2, dmJaccard, 0, 1, 0, 1, d), 0);
  EXPECT_DOUBLE_EQ(d, 4.0 / 6.0);
  EXPECT_EQ(DistanceOfObjects(D2, dmDice, 0, 1, 0, 1, d), 0);
  EXPECT_DOUBLE_EQ(d, 0.8);
  struct Bad {
    TDistMode Mode;
    Integer o1, o2, lo, hi, Status;
  };
  for (const Bad& b : {Bad{dmUserDef, 0, 1, 0, 1, -1}, Bad{dmUserDef, 0, 2, 0, 1, -2},
                       Bad{dmEuclid, -1, 0, 0, 1, -2}, Bad{dmEuclid, 0, 1, 0, 2, -3},
                       Bad{dmEuclid, 0, 1, 2, 1, -4}, Bad{dmEuclid, 0, 1, 1, 0, -4}}) {
    SCOPED_TRACE(b.Status);
    Double x = 9;
    EXPECT_EQ(DistanceOfObjects(Data, b.Mode, b.o1, b.o2, b.lo, b.hi, x), b.Status);
    EXPECT_EQ(x, 0);
  }
}

// Symmetric, idempotent, trace p.
TEST(CalcHatMatrix, ProjectionProperties) {
  TDouble2DArray H{{5}};
  EXPECT_EQ(CalcHatMatrix(TDouble2DArray{TDoubleArray(4, 1.0)}, H), 0);
  ASSERT_EQ(H.size(), 4u);
  for (const auto& Col : H)
    for (Double x : Col) EXPECT_NEAR(x, 0.25, 1e-15);

  std::uint32_t s = 12345;
  auto Next = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<Double>(s >> 8) / 16777216.0 - 0.5;
  };
  const std::size_t n = 12, p = 3;
  TDouble2DArray X(p, TDoubleArray(n));
  for (auto& Col : X)
    for (Double& x : Col) x = Next();
  ASSERT_EQ(CalcHatMatrix(X, H), 0);
  TDouble2DArray HH;
  ASSERT_EQ(MultiplyArrays(H, H, HH), 0);
  Double Trace = 0;
  ASSERT_EQ(TraceOfArray(H, Trace), 0);
  EXPECT_NEAR(Trace, static_cast<Double>(p), 1e-12);
  for (std::size_t c = 0; c < n; ++c)
    for (std::size_t r = 0; r < n; ++r) {
      EXPECT_NEAR(H[c][r], H[r][c], 1e-13);
      EXPECT_NEAR(HH[c][r], H[c][r], 1e-13);
    }

  TDouble2DArray Keep{{1}};
  EXPECT_EQ(CalcHatMatrix(TDouble2DArray{{1, 2}, {2, 4}}, Keep), -3);  // collinear columns
  EXPECT_EQ(CalcHatMatrix(TDouble2DArray{}, Keep), -1);
  EXPECT_EQ(Keep, TDouble2DArray{{1}});
}

// ---- window statistics and rescaling ---------------------------------------------------------

TEST(MeanVarArray, WindowsAndStatuses) {
  Double m = 9, v = 9;
  EXPECT_EQ(MeanVarArray(TDoubleArray{2, 4, 4, 4, 5, 5, 7, 9}, 0, 7, m, v), 0);
  EXPECT_EQ(m, 5.0);
  EXPECT_DOUBLE_EQ(v, 32.0 / 7.0);
  EXPECT_EQ(MeanVarArray(TIntArray{2, 4, 4, 4, 5, 5, 7, 9}, 0, 7, m, v), 0);
  EXPECT_DOUBLE_EQ(v, 32.0 / 7.0);
  const TDouble2DArray D{{100, 100, 100, 100}, {1, 2, 6, 100}};
  EXPECT_EQ(MeanVarArray(D, 1, 0, 1, 2, m, v), 0);
  EXPECT_EQ(m, 3.0);
  EXPECT_EQ(v, 7.0);  // (4 + 1 + 9) / 2
  EXPECT_EQ(MeanVarArray(TInt2DArray{{1, 3}}, 0, 0, 0, 1, m, v), 0);
  EXPECT_EQ(m, 2.0);
  EXPECT_EQ(v, 2.0);
  EXPECT_EQ(MeanVarArray(TDoubleArray{5}, 0, 0, m, v), 0);
  EXPECT_EQ(v, 0.0);
  struct Bad {
    Integer Lo, Hi, Status;
  };
  for (const Bad& b : {Bad{0, 8, -2}, Bad{-1, 3, -2}, Bad{3, 2, -2}}) {
    m = v = 9;
    EXPECT_EQ(MeanVarArray(TDoubleArray{2, 4, 4, 4, 5, 5, 7, 9}, b.Lo, b.Hi, m, v), b.Status);
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(MeanVarArray(TDoubleArray{}, 0, 0, m, v), -1);
  EXPECT_EQ(MeanVarArray(D, 0, 0, 2, 0, m, v), -2);
  EXPECT_EQ(MeanVarArray(TDouble2DArray{{}}, 0, 0, 0, 0, m, v), -1);
  EXPECT_EQ(MeanVarArray(TDouble2DArray{{1, 2}, {3}}, 0, 0, 1, 0, m, v), -1);  // ragged
}

TEST(MeanVarArray, LargeOffsetKeepsTheMean) {
  // 4000 values 1E15 + (i mod 100): every value and the mean 1E15 + 49.5 are exact Doubles
  // (the unit at 1E15 is 1/8). Each residue occurs 40 times, so the squared deviations add up
  // to 40 x sum over k = 0..99 of (k - 49.5)^2 = 40 x 83325 = 3333000, exactly; the sample
  // variance is 3333000 / 3999 = 833.458... A plain running sum (about 4E18, unit 512) loses
  // the residues and gives about 2157.
  TDoubleArray x(4000);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1e15 + static_cast<Double>(i % 100);
  Double m = 0, v = 0;
  EXPECT_EQ(MeanVarArray(x, 0, 3999, m, v), 0);
  EXPECT_EQ(m, 1e15 + 49.5);
  EXPECT_EQ(v, 3333000.0 / 3999.0);
  // The same data as one column of a 2-D array.
  EXPECT_EQ(MeanVarArray(TDouble2DArray{x}, 0, 0, 0, 3999, m, v), 0);
  EXPECT_EQ(m, 1e15 + 49.5);
  EXPECT_EQ(v, 3333000.0 / 3999.0);
}

TEST(MeanVarArray, DenormalDataOfMeanZero) {
  // k 2^-1074 for k = 3, -3, 17, -17, 40, -40, 1000, -1000: mean 0 exactly; the sample
  // deviation sqrt(2003796 / 7) = 535.0295... units of 2^-1074 rounds to 535 of them (mpmath);
  // the variance, some 1E-642, to 0. Standardized, each value is k / 535 (k 2^-1074 divided by
  // 535 2^-1074), rounded once.
  const Double k[] = {3, -3, 17, -17, 40, -40, 1000, -1000};
  TDoubleArray x;
  for (const Double v : k) x.push_back(std::ldexp(v, -1074));
  Double m = 1, v = 1, s = 0;
  EXPECT_EQ(MeanVarArray(x, 0, 7, m, v), 0);
  EXPECT_EQ(m, 0.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(StdDevArray(x, 0, 7, s), 0);
  EXPECT_EQ(s, std::ldexp(535.0, -1074));
  Double p1 = 1, p2 = 0;
  EXPECT_EQ(RescaleArray(x, 0, 7, sctStandardize, p1, p2), 0);
  EXPECT_EQ(p1, 0.0);
  EXPECT_EQ(p2, std::ldexp(535.0, -1074));
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i], k[i] / 535.0) << i;
}

TEST(MeanVarArray, DenormalDataOfNonzeroMeanAcrossBlocks) {
  // 1001 values k 2^-1074, k = (7919 i mod 20011) - 5000, with k = 2^52 + 12345 and
  // -2^52 + 7 (normal Doubles) at 500 and 501 and a -0 at 10: more than a few blocks of values
  // and an odd count. Exact fractions and mpmath: the mean is 5006928 / 1001 = 5001.926...
  // units, which rounds to 5002; the sample deviation is 201407098205138.916... units, which
  // rounds to 201407098205139; the variance, some 1E-615, to 0. Standardized, each value is
  // (k - 5002) / 201407098205139, both exact Doubles, rounded once.
  constexpr std::size_t n = 1001;
  std::vector<Double> k(n);
  for (std::size_t i = 0; i < n; ++i) k[i] = static_cast<Double>((7919 * i) % 20011) - 5000;
  k[500] = 0x1p52 + 12345;
  k[501] = -0x1p52 + 7;
  k[10] = -0.0;
  TDoubleArray x;
  for (const Double v : k) x.push_back(std::ldexp(v, -1074));
  const Double Sd = 201407098205139.0;
  Double m = 0, v = 1, s = 0;
  EXPECT_EQ(MeanVarArray(x, 0, n - 1, m, v), 0);
  EXPECT_EQ(m, std::ldexp(5002.0, -1074));
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(StdDevArray(x, 0, n - 1, s), 0);
  EXPECT_EQ(s, std::ldexp(Sd, -1074));
  Double p1 = 0, p2 = 0;
  EXPECT_EQ(RescaleArray(x, 0, n - 1, sctStandardize, p1, p2), 0);
  EXPECT_EQ(p1, std::ldexp(5002.0, -1074));
  EXPECT_EQ(p2, std::ldexp(Sd, -1074));
  for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(x[i], (k[i] - 5002.0) / Sd) << i;
}

TEST(MeanAbsDev, Values) {
  Double m = 9;
  // Mean of 1, 2, 3, 6 is 3; |d| = 2, 1, 0, 3: 6 / 4.
  EXPECT_EQ(MeanAbsDev(TDoubleArray{1, 2, 3, 6}, 4, m), 1.5);
  EXPECT_EQ(m, 3.0);
  EXPECT_EQ(MeanAbsDev(TIntArray{1, 2, 3, 6}, 99, m), 1.5);
  EXPECT_EQ(MeanAbsDev(TDoubleArray{1, 3, 100}, 2, m), 1.0);
  EXPECT_EQ(m, 2.0);
  EXPECT_EQ(MeanAbsDev(TDoubleArray{}, 3, m), 0.0);
  EXPECT_EQ(m, 0.0);
  EXPECT_EQ(MeanAbsDev(TDoubleArray{4}, 0, m), 0.0);
}

// Denormal data: the deviations are taken from the exact mean, not from the mean rounded to the
// denormals. Values in units of the least denormal u = 2^-1074, the results correctly rounded
// (exact fractions, by hand and with Python's fractions module).
TEST(MeanAbsDev, DenormalDataRoundOnce) {
  struct Case {
    std::vector<Double> Units;
    Double Mean, Mad;  // in units of u
  };
  const Case Cases[] = {
      // Mean 18/4 = 4.5 (4 as a denormal, ties to even); |d| = 6.5, 12.5, 26.5, 7.5: 53/4 =
      // 13.25 -> 13 (the deviations from 4 give 54/4 = 13.5 -> 14).
      {{11, 17, -22, 12}, 4, 13},
      // Mean 19/5 = 3.8 -> 4; |d| = 0.2, 8.8, 0.2, 8.2, 0.2: 17.6/5 = 3.52 -> 4 (the
      // deviations from 4 give 17/5 = 3.4 -> 3).
      {{4, -5, 4, 12, 4}, 4, 4},
      // Mean 50/4 = 12.5 -> 12; |d| = 27.5, 34.5, 4.5, 2.5: 69/4 = 17.25 -> 17 (the deviations
      // from 12 give 70/4 = 17.5 -> 18).
      {{40, -22, 17, 15}, 12, 17},
  };
  for (const Case& c : Cases) {
    TDoubleArray x;
    for (const Double k : c.Units) x.push_back(std::ldexp(k, -1074));
    Double m = 0;
    EXPECT_EQ(MeanAbsDev(x, static_cast<Integer>(x.size()), m), std::ldexp(c.Mad, -1074));
    EXPECT_EQ(m, std::ldexp(c.Mean, -1074));
  }
}

TEST(RescaleArray, Modes) {
  struct Case {
    TRescaleMode Mode;
    Double P1In;
    TDoubleArray After;
    Double P1, P2;
  };
  // Data 1, 2, 3, 6: mean 3, sample variance (4 + 1 + 0 + 9) / 3 = 14/3, sum 12, sum of
  // squares 50, max 6, range 5; median 2.5, 25 % percentile 1.75 by the (n - 1) p rule.
  const Double sd = std::sqrt(14.0 / 3.0);
  const Case Cases[] = {
      {sctMeanCenter, 0, {-2, -1, 0, 3}, 3, 1},
      {sctStandardize, 0, {-2 / sd, -1 / sd, 0, 3 / sd}, 3, sd},
      {sctConstSum, 0, {1 / 12.0, 2 / 12.0, 3 / 12.0, 6 / 12.0}, 0, 12},
      {sctConstSquaredSum,
       0,
       {1 / std::sqrt(50.0), 2 / std::sqrt(50.0), 3 / std::sqrt(50.0), 6 / std::sqrt(50.0)},
       0,
       std::sqrt(50.0)},
      {sctMaxAbs, 0, {1 / 6.0, 2 / 6.0, 3 / 6.0, 1}, 0, 6},
      {sctRange, 0, {0, 0.2, 0.4, 1}, 1, 5},
      {sctQNormalize, 25, {-2, -2.0 / 3.0, 2.0 / 3.0, 14.0 / 3.0}, 2.5, 0.75},
      {sctSquash, 0, {std::tanh(-2 / sd), std::tanh(-1 / sd), 0, std::tanh(3 / sd)}, 3, sd},
      {sctUndefined, 7, {1, 2, 3, 6}, 0, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Mode);
    TDoubleArray d{1, 2, 3, 6};
    Double p1 = c.P1In, p2 = -9;
    EXPECT_EQ(RescaleArray(d, 0, 3, c.Mode, p1, p2), 0);
    EXPECT_DOUBLE_EQ(p1, c.P1);
    EXPECT_DOUBLE_EQ(p2, c.P2);
    for (std::size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], c.After[i], 1e-15) << i;
  }
  // A window only; a constant window stays unchanged; failures change nothing.
  TDouble2DArray a{{5, 5}, {1, 3}};
  Double p1 = 0, p2 = 0;
  EXPECT_EQ(RescaleArray(a, 1, 0, 1, 1, sctMeanCenter, p1, p2), 0);
  EXPECT_EQ(a, (TDouble2DArray{{5, 5}, {-1, 1}}));
  EXPECT_EQ(RescaleArray(a, 0, 0, 0, 1, sctStandardize, p1, p2), 0);
  EXPECT_EQ(a, (TDouble2DArray{{5, 5}, {-1, 1}}));
  EXPECT_EQ(p2, 0.0);
  p1 = p2 = 7;
  EXPECT_EQ(RescaleArray(a, 0, 0, 2, 1, sctRange, p1, p2), -2);
  TDoubleArray e;
  EXPECT_EQ(RescaleArray(e, 0, 0, sctRange, p1, p2), -1);
  EXPECT_EQ(p1, 7);
  EXPECT_EQ(p2, 7);
}

TEST(RescaleArray, HugeCellsWhoseDifferenceFromTheMeanOverflows) {
  // Data 15, -15, -15, -15 times 2^1020: mean -7.5 u, deviations 22.5 u (beyond the Doubles,
  // 1.40625 * 2^1024) and -7.5 u, sample variance (22.5^2 + 3 * 7.5^2) / 3 = 225 u^2, standard
  // deviation 15 u; the standardized cells 1.5, -0.5, -0.5, -0.5 (u = 2^1020).
  const Double u = 0x1p1020;
  struct Case {
    TRescaleMode Mode;
    TDoubleArray After;
  };
  const Case Cases[] = {
      {sctStandardize, {1.5, -0.5, -0.5, -0.5}},
      {sctSquash, {std::tanh(1.5), std::tanh(-0.5), std::tanh(-0.5), std::tanh(-0.5)}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Mode);
    TDoubleArray d{15 * u, -15 * u, -15 * u, -15 * u};
    Double p1 = 0, p2 = 0;
    EXPECT_EQ(RescaleArray(d, 0, 3, c.Mode, p1, p2), 0);
    EXPECT_EQ(p1, -7.5 * u);
    EXPECT_EQ(p2, 15 * u);
    for (std::size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], c.After[i], 1e-15) << i;
  }
}

TEST(RescaleArray, DivisionByADenormalSumOfCellsOfEveryMagnitude) {
  // 2^40 and -2^40, zeros with 2^-1000 and -2^-1000 among them, then 301 denormals k 2^-1074
  // for k = 1 .. 301: the sum is exactly S = 301 * 302 / 2 = 45451 2^-1074, by which every cell
  // is divided (the quotients of exact values, correctly rounded: k / S, 2^74 / S, and the
  // infinities of the large cells, whose quotients lie beyond the Doubles).
  const Double Least = std::numeric_limits<Double>::denorm_min();
  TDoubleArray x(128, 0.0);
  x[0] = 0x1p40;
  x[1] = -0x1p40;
  x[70] = 0x1p-1000;
  x[71] = -0x1p-1000;
  for (int k = 1; k <= 301; ++k) x.push_back(k * Least);
  const Double S = 45451;
  Double p1 = 0, p2 = 0;
  ASSERT_EQ(RescaleArray(x, 0, static_cast<Integer>(x.size()) - 1, sctConstSum, p1, p2), 0);
  EXPECT_EQ(p2, S * Least);
  EXPECT_EQ(x[0], std::numeric_limits<Double>::infinity());
  EXPECT_EQ(x[1], -std::numeric_limits<Double>::infinity());
  EXPECT_EQ(x[70], 0x1p74 / S);
  EXPECT_EQ(x[71], -0x1p74 / S);
  for (std::size_t i = 2; i < 128; ++i)
    if (i != 70 && i != 71) EXPECT_EQ(x[i], 0.0) << i;
  for (int k = 1; k <= 301; ++k) EXPECT_EQ(x[static_cast<std::size_t>(127 + k)], k / S) << k;
}

TEST(RescaleArray, ModesOfCellsHoldingANaN) {
  // numpy's mean, std, sum, max(abs), ptp and percentile of data with a nan are all nan: the
  // constant Param2 is NaN, and so the cells stay (the rule for constants that are not finite).
  // Param1 is NaN where it is a statistic of the cells (mean, minimum, median), else 0. The
  // median once came from the other cells (5 for the NaN last: 1, 2, 8, 5 sorted around it),
  // and the largest magnitude and the range from the cells beside the NaN (8 and 7), by which
  // the cells were rescaled.
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const struct {
    TRescaleMode Mode;
    bool P1IsNaN;
  } Cases[] = {{sctStandardize, true}, {sctConstSum, false}, {sctConstSquaredSum, false},
               {sctMaxAbs, false},     {sctRange, true},     {sctQNormalize, true}};
  for (const auto& c : Cases) {
    for (std::size_t Pos = 0; Pos < 5; Pos += 2) {
      SCOPED_TRACE(testing::Message() << c.Mode << " " << Pos);
      TDoubleArray d{1, 5, 2, 8, 3};
      d[Pos] = NaN;
      const TDoubleArray Before = d;
      Double p1 = 25, p2 = -9;
      EXPECT_EQ(RescaleArray(d, 0, 4, c.Mode, p1, p2), 0);
      EXPECT_EQ(std::isnan(p1), c.P1IsNaN) << p1;
      if (!c.P1IsNaN) EXPECT_EQ(p1, 0);
      EXPECT_TRUE(std::isnan(p2)) << p2;
      for (std::size_t i = 0; i < d.size(); ++i)
        EXPECT_TRUE(i == Pos ? std::isnan(d[i]) : d[i] == Before[i]) << i;
    }
  }
}

}  // namespace
}  // namespace kyt
