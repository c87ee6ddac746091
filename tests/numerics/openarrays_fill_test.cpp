// Filling arrays with constants, series, diagonals and random values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "numerics/KYT_openarrays.h"
#include "platform/rtl/random.h"

namespace kyt {
namespace {

constexpr Integer kMinInt = std::numeric_limits<Integer>::min();
constexpr Integer kMaxInt = std::numeric_limits<Integer>::max();

// The expected arrays are built cell by cell to the same shape, so each comparison shows both that
// no cell was missed and that the fill left the extents alone.
TEST(FillArray, WholeArrays) {
  TBoolArray B(3, 0);
  EXPECT_EQ(FillArray(B, true), 0);
  EXPECT_EQ(B, TBoolArray(3, 1));
  TBool2DArray B2(2, TBoolArray(2, 1));
  EXPECT_EQ(FillArray(B2, false), 0);
  EXPECT_EQ(B2, TBool2DArray(2, TBoolArray(2, 0)));
  TIntArray I(2);
  EXPECT_EQ(FillArray(I, kMinInt), 0);
  EXPECT_EQ(I, TIntArray(2, kMinInt));
  TInt4DArray I4(2, TInt3DArray(1, TInt2DArray(2, TIntArray(3))));
  EXPECT_EQ(FillArray(I4, 7), 0);
  EXPECT_EQ(I4, TInt4DArray(2, TInt3DArray(1, TInt2DArray(2, TIntArray(3, 7)))));
  TDouble3DArray D3(1, TDouble2DArray(2, TDoubleArray(2)));
  EXPECT_EQ(FillArray(D3, 2.5), 0);
  EXPECT_EQ(D3, TDouble3DArray(1, TDouble2DArray(2, TDoubleArray(2, 2.5))));
}

// An empty level gives -1 and columns of unequal length give -2. The old contents are compared
// after both kinds of failure, because the shape has to be tested before the first cell is
// written.
TEST(FillArray, EmptyLevelsAndRaggedArrays) {
  TIntArray I;
  EXPECT_EQ(FillArray(I, 1), -1);
  // Only the first column is empty. The 5 in the second one must survive, so a fill that wrote
  // column by column until it met the empty one would not do.
  TInt2DArray I2{{}, {5}};
  EXPECT_EQ(FillArray(I2, 1), -1);
  EXPECT_EQ(I2, (TInt2DArray{{}, {5}}));
  // The three outer levels hold one element each and the innermost array is empty. That still
  // counts as empty here, unlike in the 4-D form of FillArraySerial, which returns 0 for such a
  // shape.
  TDouble4DArray D4{{{{}}}};
  EXPECT_EQ(FillArray(D4, 1.0), -1);
  TDouble2DArray Ragged{{1, 2}, {3}};
  EXPECT_EQ(FillArray(Ragged, 0.0), -2);
  EXPECT_EQ(Ragged, (TDouble2DArray{{1, 2}, {3}}));
  TBool2DArray B2;
  EXPECT_EQ(FillArray(B2, true), -1);
  // The row bounds 0..0 do not exist in an empty column either, yet the status is -1 and not -2:
  // emptiness takes precedence over the range test.
  TInt2DArray EmptyFirst{{}};
  EXPECT_EQ(FillArray(EmptyFirst, 2, 0, 0, 0, 0), -1);
}

// The block forms take the value, then the low index of every dimension, then the high index of
// every dimension, both ends included. In the first call 2, 0, 2, 1 means columns 2..2 and rows
// 0..1, so only the last column becomes 9, 9.
TEST(FillArray, Blocks) {
  TInt2DArray Data(3, TIntArray(2, 0));  // 3 columns of 2 rows
  EXPECT_EQ(FillArray(Data, 9, 2, 0, 2, 1), 0);
  EXPECT_EQ(Data, (TInt2DArray{{0, 0}, {0, 0}, {9, 9}}));
  // The columns have two rows, so the highest valid row is 1; a high index equal to the length is
  // already refused.
  EXPECT_EQ(FillArray(Data, 5, 2, 0, 2, 2), -2);
  EXPECT_EQ(FillArray(Data, 5, 1, 0, 0, 1), -2);  // HighCol < LowCol
  EXPECT_EQ(FillArray(Data, 5, -1, 0, 0, 1), -2);
  EXPECT_EQ(Data, (TInt2DArray{{0, 0}, {0, 0}, {9, 9}}));
  EXPECT_EQ(FillArray(Data, 4, 1, 1, 1, 1), 0);  // one cell
  EXPECT_EQ(Data, (TInt2DArray{{0, 0}, {0, 4}, {9, 9}}));

  TIntArray I(4, 0);
  EXPECT_EQ(FillArray(I, 3, 1, 2), 0);
  EXPECT_EQ(I, (TIntArray{0, 3, 3, 0}));
  // Index 4 is one past the end of four cells. The block is refused with -2, not clipped to cells
  // 2..3.
  EXPECT_EQ(FillArray(I, 3, 2, 4), -2);
  TDoubleArray D(3, 0);
  EXPECT_EQ(FillArray(D, 1.5, 0, 0), 0);
  EXPECT_EQ(D, (TDoubleArray{1.5, 0, 0}));
  EXPECT_EQ(FillArray(D, 1.5, 2, 1), -2);
  TDouble2DArray D2(2, TDoubleArray(2, 0));
  // Columns 0..1 and row 1 only: the block cuts across the columns, so the second cell of each one
  // changes.
  EXPECT_EQ(FillArray(D2, -1.0, 0, 1, 1, 1), 0);
  EXPECT_EQ(D2, (TDouble2DArray{{0, -1}, {0, -1}}));

  TInt3DArray I3(2, TInt2DArray(2, TIntArray(2, 0)));
  // The lows are 1, 0, 1 and the highs 1, 1, 1: the first index stays at 1, the second runs over
  // 0..1 and the last stays at 1, which makes two cells.
  EXPECT_EQ(FillArray(I3, 1, 1, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(I3, (TInt3DArray{{{0, 0}, {0, 0}}, {{0, 1}, {0, 1}}}));
  EXPECT_EQ(FillArray(I3, 1, 0, 0, 0, 1, 1, 2), -2);
  TDouble3DArray D3(2, TDouble2DArray(1, TDoubleArray(1, 0)));
  EXPECT_EQ(FillArray(D3, 8.0, 0, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(D3, TDouble3DArray(2, TDouble2DArray(1, TDoubleArray(1, 8))));

  TInt4DArray I4(2, TInt3DArray(2, TInt2DArray(2, TIntArray(2, 0))));
  // Only the last index has a range, 0..1, so exactly the two cells of I4[1][1][1] are written;
  // the neighbour I4[0][1][1] shows that the first low bound is respected.
  EXPECT_EQ(FillArray(I4, 6, 1, 1, 1, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(I4[1][1][1], (TIntArray{6, 6}));
  EXPECT_EQ(I4[0][1][1], (TIntArray{0, 0}));
  // The last low index 1 lies above the last high index 0, while the other three pairs are valid;
  // one reversed pair is enough for -2.
  EXPECT_EQ(FillArray(I4, 6, 0, 0, 0, 1, 1, 1, 1, 0), -2);
  TDouble4DArray D4(1, TDouble3DArray(1, TDouble2DArray(1, TDoubleArray(3, 0))));
  EXPECT_EQ(FillArray(D4, 2.0, 0, 0, 0, 2, 0, 0, 0, 2), 0);
  EXPECT_EQ(D4[0][0][0], (TDoubleArray{0, 0, 2}));
  EXPECT_EQ(FillArray(D4, 2.0, 0, 0, 0, 0, 0, 0, 0, 3), -2);
}

TEST(FillArraySerial, OneDimensionFromTheIndex) {
  TDoubleArray D(4);
  EXPECT_EQ(FillArraySerial(D, 1.0, 0.5), 0);
  EXPECT_EQ(D, (TDoubleArray{1.0, 1.5, 2.0, 2.5}));
  // Cell 10 is 0 + 10 * 0.1, exactly 1.0 (python3: 10 * 0.1 == 1.0), not the sum of ten
  // steps 0.1, which is 0.9999999999999999 (python3: sum([0.1] * 10)).
  TDoubleArray E(11);
  EXPECT_EQ(FillArraySerial(E, 0.0, 0.1), 0);
  EXPECT_EQ(E[10], 1.0);
  // Without further arguments the series starts at 0 with step 1, so each cell holds its own
  // index.
  EXPECT_EQ(FillArraySerial(E), 0);
  EXPECT_EQ(E[10], 10.0);
  TIntArray I(3);
  EXPECT_EQ(FillArraySerial(I, kMaxInt, 1), 0);  // wraps around
  EXPECT_EQ(I, (TIntArray{kMaxInt, kMinInt, kMinInt + 1}));
  // Cell 2 would be 2 * -2^31 = -2^32, which wraps to 0 in a 32-bit Integer.
  EXPECT_EQ(FillArraySerial(I, 0, kMinInt), 0);
  EXPECT_EQ(I, (TIntArray{0, kMinInt, 0}));
  EXPECT_EQ(FillArraySerial(I), 0);
  EXPECT_EQ(I, (TIntArray{0, 1, 2}));
}

// The last index runs fastest and the numbering carries on from one column to the next: with start
// 10 and three rows, column 0 ends at 12 and column 1 begins at 13.
TEST(FillArraySerial, MoreDimensionsColumnByColumn) {
  TInt2DArray I2(2, TIntArray(3));
  EXPECT_EQ(FillArraySerial(I2, 10, 1), 0);
  EXPECT_EQ(I2, (TInt2DArray{{10, 11, 12}, {13, 14, 15}}));
  EXPECT_EQ(FillArraySerial(I2), 0);
  EXPECT_EQ(I2, (TInt2DArray{{0, 1, 2}, {3, 4, 5}}));
  TInt3DArray I3(2, TInt2DArray(1, TIntArray(2)));
  // The overflow falls between I3[0] and I3[1], so the wrapped value has to be carried across the
  // outer index.
  EXPECT_EQ(FillArraySerial(I3, kMaxInt - 1, 1), 0);
  EXPECT_EQ(I3, (TInt3DArray{{{kMaxInt - 1, kMaxInt}}, {{kMinInt, kMinInt + 1}}}));
  EXPECT_EQ(FillArraySerial(I3), 0);
  EXPECT_EQ(I3[1][0][1], 3);
  // A running value: the eleventh cell holds the sum of ten steps 0.1 (python3:
  // sum([0.1] * 10) == 0.9999999999999999).
  TDouble2DArray D2(1, TDoubleArray(11));
  EXPECT_EQ(FillArraySerial(D2, 0.0, 0.1), 0);
  EXPECT_EQ(D2[0][10], 0.9999999999999999);
  // Steps of 1 add up without rounding, so the running value reaches exactly 10.0 here, the same
  // as the index-based 1-D form.
  EXPECT_EQ(FillArraySerial(D2), 0);
  EXPECT_EQ(D2[0][10], 10.0);
  TDouble3DArray D3(2, TDouble2DArray(2, TDoubleArray(1)));
  EXPECT_EQ(FillArraySerial(D3, 1.0, 2.0), 0);
  EXPECT_EQ(D3, (TDouble3DArray{{{1}, {3}}, {{5}, {7}}}));
  EXPECT_EQ(FillArraySerial(D3), 0);
  EXPECT_EQ(D3, (TDouble3DArray{{{0}, {1}}, {{2}, {3}}}));
  TDouble4DArray D4(2, TDouble3DArray(1, TDouble2DArray(1, TDoubleArray(2))));
  EXPECT_EQ(FillArraySerial(D4, 0.0, -1.0), 0);
  EXPECT_EQ(D4[1][0][0], (TDoubleArray{-2, -3}));
}

TEST(FillArraySerial, EmptyLevels) {
  TIntArray I;
  EXPECT_EQ(FillArraySerial(I), -1);
  TDoubleArray D;
  EXPECT_EQ(FillArraySerial(D), -1);
  TInt2DArray I2{{}};
  EXPECT_EQ(FillArraySerial(I2, 1, 1), -1);
  TDouble3DArray D3{{}};
  EXPECT_EQ(FillArraySerial(D3), -1);
  // The 4-D form tests three levels only: empty innermost arrays give 0 and no write.
  TDouble4DArray D4(2, TDouble3DArray(2, TDouble2DArray(2)));
  EXPECT_EQ(FillArraySerial(D4, 1.0, 1.0), 0);
  EXPECT_EQ(D4, TDouble4DArray(2, TDouble3DArray(2, TDouble2DArray(2))));
  // Here the third level itself is empty, which is the deepest level the 4-D form tests, so the
  // status is -1.
  TDouble4DArray D4b{{{}}};
  EXPECT_EQ(FillArraySerial(D4b, 1.0, 1.0), -1);
}

// Cells whose indices are all equal get the value and the others are set to 0, which requires the
// same extent in every dimension. Unequal extents give -2 and an empty level gives -1.
TEST(FillDiagArray, SquareCubeAndFourEqualExtents) {
  TInt2DArray Rect(3, TIntArray(2, 5));
  EXPECT_EQ(FillDiagArray(Rect, 1), -2);
  EXPECT_EQ(Rect, TInt2DArray(3, TIntArray(2, 5)));
  TDouble2DArray One(1, TDoubleArray(1, 0));
  EXPECT_EQ(FillDiagArray(One, 4.5), 0);
  EXPECT_EQ(One, (TDouble2DArray{{4.5}}));
  // Starting from 9 shows that the cells off the diagonal are really cleared and not just left as
  // they were.
  TInt2DArray Sq(3, TIntArray(3, 9));
  EXPECT_EQ(FillDiagArray(Sq, 1), 0);
  EXPECT_EQ(Sq, (TInt2DArray{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  TInt3DArray Cube(2, TInt2DArray(2, TIntArray(2, 9)));
  EXPECT_EQ(FillDiagArray(Cube, 7), 0);
  EXPECT_EQ(Cube, (TInt3DArray{{{7, 0}, {0, 0}}, {{0, 0}, {0, 7}}}));
  TDouble3DArray DCube(2, TDouble2DArray(2, TDoubleArray(3, 1)));
  EXPECT_EQ(FillDiagArray(DCube, 7.0), -2);
  TDouble4DArray D4(2, TDouble3DArray(2, TDouble2DArray(2, TDoubleArray(2, 3))));
  EXPECT_EQ(FillDiagArray(D4, 2.0), 0);
  // The 16 cells start at 3. Two diagonal cells of 2.0 add up to 4.0, so together with the two
  // corner checks the sum exposes an off-diagonal cell that kept its 3.
  Double Sum = 0;
  for (const auto& a : D4)
    for (const auto& b : a)
      for (const auto& c : b)
        for (Double x : c) Sum += x;
  EXPECT_EQ(Sum, 4.0);
  EXPECT_EQ(D4[1][1][1][1], 2.0);
  EXPECT_EQ(D4[0][0][0][0], 2.0);
  TInt4DArray I4(1, TInt3DArray(1, TInt2DArray(1, TIntArray(2))));
  EXPECT_EQ(FillDiagArray(I4, 2), -2);
  TInt4DArray Empty4{{}};
  EXPECT_EQ(FillDiagArray(Empty4, 2), -1);
  TDouble2DArray Empty2;
  EXPECT_EQ(FillDiagArray(Empty2, 2.0), -1);
}

// ---- random fills ----

TEST(FillRandomUniform, DoublesCoverTheRangeUniformly) {
  TDoubleArray D(20000);
  ASSERT_EQ(FillRandomUniform(D, -2.0, 3.0), 0);
  int Bins[10] = {};
  Double Sum = 0;
  for (Double x : D) {
    // These are ASSERTs because x selects the bin below: a value outside the range would index
    // outside Bins, so the test must stop first.
    ASSERT_GE(x, -2.0);
    ASSERT_LT(x, 3.0);
    Sum += x;
    // Ten bins of width 0.5 cover -2..3. For example, x = -2.0 gives bin 0 and x = 2.9 gives 4.9 *
    // 2 = 9.8, cut to bin 9.
    ++Bins[static_cast<int>((x + 2.0) * 2.0)];
  }
  // Mean 0.5; its standard error is 5 / sqrt(12 * 20000) = 0.01.
  EXPECT_NEAR(Sum / D.size(), 0.5, 0.06);
  // 2000 expected per bin, standard deviation about 42.
  for (int b : Bins) EXPECT_NEAR(b, 2000, 250);
  TDouble4DArray D4(2, TDouble3DArray(2, TDouble2DArray(2, TDoubleArray(2))));
  // Equal bounds are accepted and give a constant array; only Lo > Hi is an error, as the last
  // call of this test shows.
  ASSERT_EQ(FillRandomUniform(D4, 5.0, 5.0), 0);
  EXPECT_EQ(D4[1][1][1][1], 5.0);
  // The start value -1 lies outside 0..1, so a cell the fill skipped would fail the range check.
  TDouble2DArray D2(3, TDoubleArray(3, -1));
  ASSERT_EQ(FillRandomUniform(D2, 0.0, 1.0), 0);
  for (const auto& c : D2)
    for (Double x : c) EXPECT_TRUE(x >= 0.0 && x < 1.0);
  TDouble3DArray D3{{}};
  EXPECT_EQ(FillRandomUniform(D3, 0.0, 1.0), -1);
  EXPECT_EQ(FillRandomUniform(D2, 1.0, 0.0), -2);
}

TEST(FillRandomUniform, IntegersRunFromLoToHiMinusOne) {
  TIntArray I(4000);
  ASSERT_EQ(FillRandomUniform(I, 3, 5), 0);
  const auto Threes = std::count(I.begin(), I.end(), 3);
  // The 3s and 4s together make up all 4000 cells, so neither Hi itself nor any other value
  // occurs.
  EXPECT_EQ(Threes + std::count(I.begin(), I.end(), 4), 4000);
  EXPECT_NEAR(Threes, 2000, 200);
  TInt2DArray I2(3, TIntArray(3));
  // Lo = Hi yields Lo, although Hi is otherwise excluded.
  ASSERT_EQ(FillRandomUniform(I2, 7, 7), 0);
  EXPECT_EQ(I2, TInt2DArray(3, TIntArray(3, 7)));
  // The widest span: the values stay inside Lo .. Hi - 1 and spread over both signs.
  TInt3DArray I3(10, TInt2DArray(10, TIntArray(10)));
  ASSERT_EQ(FillRandomUniform(I3, kMinInt, kMaxInt), 0);
  int Negative = 0;
  for (const auto& a : I3)
    for (const auto& b : a)
      for (Integer x : b) {
        EXPECT_LT(x, kMaxInt);
        Negative += x < 0;
      }
  EXPECT_NEAR(Negative, 500, 100);
  // Next to the top of the Integer range every value is Lo.
  TInt4DArray I4(10, TInt3DArray(10, TInt2DArray(10, TIntArray(10))));
  ASSERT_EQ(FillRandomUniform(I4, kMaxInt - 1, kMaxInt), 0);
  for (const auto& a : I4)
    for (const auto& b : a)
      for (const auto& c : b)
        for (Integer x : c) ASSERT_EQ(x, kMaxInt - 1);
  EXPECT_EQ(FillRandomUniform(I, 5, 3), -2);
  TIntArray Empty;
  EXPECT_EQ(FillRandomUniform(Empty, 0, 3), -1);
}

TEST(FillRandomUniform, ReseedsFromTheClockAtEveryCall) {
  // Two calls right after each other, and two calls after the same seed, give different
  // arrays: the fill does not depend on a seed set beforehand.
  TDoubleArray A(64), B(64);
  ASSERT_EQ(FillRandomUniform(A, 0.0, 1.0), 0);
  ASSERT_EQ(FillRandomUniform(B, 0.0, 1.0), 0);
  EXPECT_NE(A, B);
  TIntArray C(64), D(64);
  // The same seed is set before both fills, so a fill that used it would produce equal arrays.
  // With 64 cells and a million possible values, a chance match is out of the question.
  RandSeed = 4711;
  ASSERT_EQ(FillRandomUniform(C, 0, 1000000), 0);
  RandSeed = 4711;
  ASSERT_EQ(FillRandomUniform(D, 0, 1000000), 0);
  EXPECT_NE(C, D);
  RandSeed = 4711;
  // 0..999999 is exactly 1000000 values, which the form without repeats still accepts; 1000001
  // values give -4 in WithoutRepeatsStatusCodes.
  ASSERT_EQ(FillRandomUniform(C, 0, 999999, false), 0);
  RandSeed = 4711;
  ASSERT_EQ(FillRandomUniform(D, 0, 999999, false), 0);
  EXPECT_NE(C, D);
  // The plain forms reseed before their tests, even when they fail.
  RandSeed = 4711;
  EXPECT_EQ(FillRandomUniform(C, 1, 0), -2);
  EXPECT_NE(RandSeed, 4711);
  TDoubleArray E;
  RandSeed = 4711;
  EXPECT_EQ(FillRandomUniform(E, 0.0, 1.0), -1);
  EXPECT_NE(RandSeed, 4711);
}

// With the fourth argument Hi is included, unlike in the three-argument form: -1..1 has three
// values, about 1000 of each in 3000 cells.
TEST(FillRandomUniform, WithRepeatsCoversLoToHi) {
  TIntArray I(3000);
  ASSERT_EQ(FillRandomUniform(I, -1, 1, true), 0);
  for (Integer v = -1; v <= 1; ++v) EXPECT_NEAR(std::count(I.begin(), I.end(), v), 1000, 150);
  ASSERT_EQ(FillRandomUniform(I, 1, 1000001, true), 0);
  for (Integer x : I) ASSERT_TRUE(x >= 1 && x <= 1000001);
  // This span holds 2^32 values, more than an Integer can count. The next check catches a fill
  // that collapses to one constant.
  ASSERT_EQ(FillRandomUniform(I, kMinInt, kMaxInt, true), 0);
  EXPECT_NE(std::count(I.begin(), I.end(), I[0]), 3000);
}

TEST(FillRandomUniform, WithoutRepeatsStatusCodes) {
  struct Case {
    std::size_t Cells;
    Integer Lo, Hi, Status;
  };
  // The order of the tests shows in the row with 2000000 cells: there are also fewer values than
  // cells, which alone would be -3, but the limit on the number of values is reported first as -4.
  const Case Cases[] = {
      {5, 1, 5, 0},
      {6, 1, 5, -3},
      {1, 1, 1000001, -4},
      {2000000, 1, 1500000, -4},
      {0, 1, 5, -1},
      {3, 5, 1, -2},
      {1, 1000000, 1000000, 0},
      {1, kMinInt, kMaxInt, -4},  // 2^32 values: a 32-bit range would wrap to 0 and give -3
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::Message() << c.Cells << " " << c.Lo << ".." << c.Hi);
    // -9 lies outside the ranges of the rows that succeed, so it marks both an array left alone
    // after a failure and a cell missed in a success.
    TIntArray I(c.Cells, -9);
    RandSeed = 99;
    EXPECT_EQ(FillRandomUniform(I, c.Lo, c.Hi, false), c.Status);
    if (c.Status != 0) {
      EXPECT_EQ(I, TIntArray(c.Cells, -9));
      EXPECT_EQ(RandSeed, 99);  // reseeds only when the tests pass
    } else {
      // The set drops duplicates, so a size equal to the number of cells proves there were no
      // repeats. It is also sorted, so its first and last elements are the minimum and maximum.
      const std::set<Integer> Distinct(I.begin(), I.end());
      EXPECT_EQ(Distinct.size(), c.Cells);
      EXPECT_GE(*Distinct.begin(), c.Lo);
      EXPECT_LE(*Distinct.rbegin(), c.Hi);
    }
  }
  TIntArray Few(3);
  EXPECT_EQ(FillRandomUniform(Few, 1, 1000001, true), 0);  // repeats allowed: no -4
}

TEST(FillRandomUniform, WithoutRepeatsEveryPositionCanHoldEveryValue) {
  // One value from 1..2: a selection that took the first value of a single-cycle shuffle
  // would always give 2.
  int Ones = 0;
  for (int t = 0; t < 400; ++t) {
    TIntArray One(1);
    ASSERT_EQ(FillRandomUniform(One, 1, 2, false), 0);
    Ones += One[0] == 1;
  }
  // The count has a standard deviation of sqrt(400 * 0.25) = 10, so the tolerance of 60 leaves six
  // deviations for chance.
  EXPECT_NEAR(Ones, 200, 60);
  // All of 1..3 in three cells: every one of the 6 orders occurs, each about as often.
  std::map<TIntArray, int> Orders;
  int Seen[3][3] = {};
  for (int t = 0; t < 1200; ++t) {
    TIntArray Three(3);
    ASSERT_EQ(FillRandomUniform(Three, 1, 3, false), 0);
    ++Orders[Three];
    // Seen[p][v] counts how often value v + 1 landed in position p; 1200 runs over three values
    // give about 400 per entry.
    for (int p = 0; p < 3; ++p) ++Seen[p][Three[p] - 1];
  }
  // The map has keys only for orders that occurred, so the loop over the counts cannot notice a
  // missing one; this size check does.
  EXPECT_EQ(Orders.size(), 6u);
  for (const auto& [Order, Count] : Orders) EXPECT_NEAR(Count, 200, 70);
  for (const auto& Row : Seen)
    for (int Count : Row) EXPECT_NEAR(Count, 400, 90);
}

TEST(FillRandomNormal, MeanDeviationAndStatus) {
  TDoubleArray D(20000);
  ASSERT_EQ(FillRandomNormal(D, 10.0, 2.0), 0);
  Double Sum = 0, SumSq = 0;
  int Within1 = 0;
  for (Double x : D) {
    Sum += x;
    SumSq += x * x;
    Within1 += std::fabs(x - 10.0) < 2.0;
  }
  const Double Mean = Sum / D.size();
  // The variance is the mean of the squares minus the square of the mean, here about 104 - 100 =
  // 4.
  const Double Sd = std::sqrt(SumSq / D.size() - Mean * Mean);
  EXPECT_NEAR(Mean, 10.0, 0.1);  // standard error 2 / sqrt(20000) = 0.014
  EXPECT_NEAR(Sd, 2.0, 0.1);
  EXPECT_NEAR(Within1 / 20000.0, 0.6827, 0.03);  // one standard deviation: 68.27 %
  TDouble3DArray D3(2, TDouble2DArray(2, TDoubleArray(2)));
  // A deviation of 0 is valid and makes every cell equal to the mean; only a negative one gives
  // -2.
  ASSERT_EQ(FillRandomNormal(D3, -3.0, 0.0), 0);
  EXPECT_EQ(D3, TDouble3DArray(2, TDouble2DArray(2, TDoubleArray(2, -3.0))));
  TDouble2DArray D2(2, TDoubleArray(2, 1.0));
  RandSeed = 4711;
  EXPECT_EQ(FillRandomNormal(D2, 0.0, -1.0), -2);
  EXPECT_NE(RandSeed, 4711);  // reseeded before the test
  EXPECT_EQ(D2, TDouble2DArray(2, TDoubleArray(2, 1.0)));
  TDouble4DArray D4(1, TDouble3DArray(1, TDouble2DArray(1, TDoubleArray(3))));
  ASSERT_EQ(FillRandomNormal(D4, 1.0, 1.0), 0);
  // Neighbouring cells differ, so a new value is drawn for each cell and not one for the whole
  // innermost array.
  EXPECT_NE(D4[0][0][0][0], D4[0][0][0][1]);
  TDouble4DArray Empty{{{}}};
  EXPECT_EQ(FillRandomNormal(Empty, 0.0, 1.0), -1);
}

}  // namespace
}  // namespace kyt
