// Equality and extremes of arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "container_test_util.h"
#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

using test::MakeMatrix;
using test::MakeVector;

constexpr Integer kMinInt = std::numeric_limits<Integer>::min();
constexpr Integer kMaxInt = std::numeric_limits<Integer>::max();
// Slightly below the largest finite Double, so the expected values must use this constant and not
// the numeric limit.
constexpr Double kUcMaxDouble = 1.7E308;  // the universal constant uc_MaxDouble
// Kept as a Double: the start values for Single data are compared at Double precision, without
// rounding to the nearest Single.
constexpr Double kUcMaxSingle = 3.4E38;   // the universal constant uc_MaxSingle
const Double kNaN = std::numeric_limits<Double>::quiet_NaN();
const Double kInf = std::numeric_limits<Double>::infinity();

// Arrays are equal when the lengths agree at every level and then all cells agree. Two empty
// arrays of the same shape are therefore equal.
TEST(EqualArrays, ShapeThenCells) {
  TInt2DArray A{{1, 2, 3}, {4, 5, 6}};
  TInt2DArray B{{1, 2, 3}, {4, 5, 6}};
  EXPECT_TRUE(EqualArrays(A, B));
  B[1][2] = 7;
  EXPECT_FALSE(EqualArrays(A, B));
  // 2 x 3 against 3 x 2.
  EXPECT_FALSE(EqualArrays(A, TInt2DArray{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_TRUE(EqualArrays(TIntArray{}, TIntArray{}));
  EXPECT_FALSE(EqualArrays(TIntArray{1}, TIntArray{}));
  EXPECT_TRUE(EqualArrays(TIntArray{kMinInt, 0}, TIntArray{kMinInt, 0}));
  // The same number of columns, all empty: no cell to compare.
  EXPECT_TRUE(EqualArrays(TInt2DArray{{}, {}}, TInt2DArray{{}, {}}));
  EXPECT_TRUE(EqualArrays(TInt3DArray{{}, {}}, TInt3DArray{{}, {}}));
  EXPECT_TRUE(EqualArrays(TInt4DArray{}, TInt4DArray{}));
  // One element that is itself empty against no element at all: neither has a cell, but the outer
  // lengths 1 and 0 differ.
  EXPECT_FALSE(EqualArrays(TInt4DArray{{}}, TInt4DArray{}));
}

TEST(EqualArrays, ThreeAndFourDimensions) {
  TInt3DArray A(2, TInt2DArray(2, TIntArray(2, 0)));
  TInt3DArray B(2, TInt2DArray(2, TIntArray(2, 0)));
  // The same cell is changed in both arrays, so they stay equal until the very last cell of B is
  // changed below.
  A[0][1][0] = B[0][1][0] = 9;
  EXPECT_TRUE(EqualArrays(A, B));
  B[1][1][1] = 1;
  EXPECT_FALSE(EqualArrays(A, B));
  TInt4DArray C(2, TInt3DArray(1, TInt2DArray(2, TIntArray(3, 5))));
  TInt4DArray D = C;
  EXPECT_TRUE(EqualArrays(C, D));
  D[1][0][1][2] = 6;
  EXPECT_FALSE(EqualArrays(C, D));
  // All cells hold 5 and only the innermost length differs, 2 against 3, so the shape alone must
  // decide.
  EXPECT_FALSE(EqualArrays(C, TInt4DArray(2, TInt3DArray(1, TInt2DArray(2, TIntArray(2, 5))))));
}

TEST(MaxMinArray, OneDimensionWithPosition) {
  // MaxIx and MinIx are 0-based positions. Where a value occurs more than once, the first
  // occurrence is expected.
  struct Case {
    TIntArray Data;
    Integer Max, MaxIx, Min, MinIx;
  };
  // In {3, 7, 7, 1} the maximum 7 stands at 1 and 2 and is reported at 1; in {3, 1, 2, 1} the
  // minimum 1 is reported at 1, not 3.
  const Case Cases[] = {
      {{3, 7, 7, 1}, 7, 1, 1, 3},
      {{3, 1, 2, 1}, 3, 0, 1, 1},
      {{0, 5}, 5, 1, 0, 0},
      {{9, 5}, 9, 0, 5, 1},
      {{kMinInt, kMaxInt}, kMaxInt, 1, kMinInt, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Data));
    // Not a valid position, so a call that forgets to store one is noticed, also when the first
    // element wins and 0 is expected.
    Integer Ix = -99;
    EXPECT_EQ(MaxArray(c.Data, Ix), c.Max);
    EXPECT_EQ(Ix, c.MaxIx);
    Ix = -99;
    EXPECT_EQ(MinArray(c.Data, Ix), c.Min);
    EXPECT_EQ(Ix, c.MinIx);
    // The forms without a position must agree with those that report one.
    EXPECT_EQ(MaxArray(c.Data), c.Max);
    EXPECT_EQ(MinArray(c.Data), c.Min);
  }
  Integer Ix = 55;
  EXPECT_EQ(MaxArray(TDoubleArray{1.5, -2, 8.25}, Ix), 8.25);
  EXPECT_EQ(Ix, 2);
  EXPECT_EQ(MinArray(TDoubleArray{1.5, -2, 8.25}, Ix), -2.0);
  EXPECT_EQ(Ix, 1);
}

TEST(MaxMinArray, NoCellGivesFixedValuesAndKeepsPositions) {
  Integer Ix = 13, Col = 14, Row = 15;
  // Without a cell the maximum is the lowest value and the minimum the highest. Data may hold the
  // same values, so the result alone does not tell an empty array from a filled one.
  EXPECT_EQ(MaxArray(TIntArray{}, Ix), kMinInt);
  EXPECT_EQ(MinArray(TIntArray{}, Ix), kMaxInt);
  // For Double data in one and two dimensions the fixed values are the Integer limits as Doubles.
  // Three and four dimensions, checked further down, use kUcMaxDouble instead.
  EXPECT_EQ(MaxArray(TDoubleArray{}, Ix), -2147483648.0);
  EXPECT_EQ(MinArray(TDoubleArray{}, Ix), 2147483647.0);
  // Positions are written only when there is a cell, so callers keep whatever they passed in.
  EXPECT_EQ(Ix, 13);
  EXPECT_EQ(MaxArray(TDouble2DArray{}, Col, Row), -2147483648.0);
  EXPECT_EQ(MinArray(TDouble2DArray{{}, {}}, Col, Row), 2147483647.0);
  EXPECT_EQ(MaxArray(TInt2DArray{{}}, Col, Row), kMinInt);
  EXPECT_EQ(MinArray(TInt2DArray{}), kMaxInt);
  EXPECT_EQ(Col, 14);
  EXPECT_EQ(Row, 15);
  EXPECT_EQ(MaxArray(TDouble3DArray{}), -kUcMaxDouble);
  EXPECT_EQ(MinArray(TDouble3DArray{{{}}}), kUcMaxDouble);
  EXPECT_EQ(MaxArray(TDouble4DArray{{{{}}}}), -kUcMaxDouble);
  EXPECT_EQ(MinArray(TDouble4DArray{{}}), kUcMaxDouble);
  EXPECT_EQ(MaxArray(TInt3DArray{{}}), kMinInt);
  EXPECT_EQ(MinArray(TInt4DArray{}), kMaxInt);
  // A ragged array is refused like one without cells.
  EXPECT_EQ(MaxArray(TInt2DArray{{1}, {2, 3}}, Col, Row), kMinInt);
  EXPECT_EQ(Col, 14);
}

TEST(MaxMinArray, TwoDimensionsScanColumnsFirst) {
  Integer Col = -1, Row = -1;
  // Columns [1, 5] and [5, 0]: the 5 of column 0 comes first.
  EXPECT_EQ(MaxArray(TInt2DArray{{1, 5}, {5, 0}}, Col, Row), 5);
  EXPECT_EQ(Col, 0);
  EXPECT_EQ(Row, 1);
  // The outer index is the column and the inner one the row: 0 is the second cell of the second
  // column.
  EXPECT_EQ(MinArray(TInt2DArray{{1, 5}, {5, 0}}, Col, Row), 0);
  EXPECT_EQ(Col, 1);
  EXPECT_EQ(Row, 1);
  // All cells are negative, so a search that started from 0 instead of from the data would return
  // 0.
  EXPECT_EQ(MaxArray(TDouble2DArray{{-1, -5}, {-0.5, -7}}, Col, Row), -0.5);
  EXPECT_EQ(Col, 1);
  EXPECT_EQ(Row, 0);
  EXPECT_EQ(MinArray(TDouble2DArray{{3}}, Col, Row), 3.0);
  EXPECT_EQ(Col, 0);
  EXPECT_EQ(Row, 0);
}

TEST(MaxMinArray, ThreeAndFourDimensions) {
  TInt3DArray I3(2, TInt2DArray(3, TIntArray(2, 0)));
  I3[1][2][1] = 9;
  I3[0][1][0] = -4;
  EXPECT_EQ(MaxArray(I3), 9);
  EXPECT_EQ(MinArray(I3), -4);
  TDouble4DArray D4(2, TDouble3DArray(2, TDouble2DArray(2, TDoubleArray(2, 1.0))));
  D4[1][0][1][1] = 2.5;
  // An infinity takes part like any other value and is the minimum here.
  D4[0][1][1][0] = -kInf;
  EXPECT_EQ(MaxArray(D4), 2.5);
  EXPECT_EQ(MinArray(D4), -kInf);
  TInt4DArray I4(1, TInt3DArray(1, TInt2DArray(1, TIntArray{kMinInt, 3})));
  EXPECT_EQ(MaxArray(I4), 3);
  // The minimum in the data equals the lowest Integer, so it must be found as a cell and not be
  // taken for an unset start value.
  EXPECT_EQ(MinArray(I4), kMinInt);
}

// A NaN is passed over wherever it stands, by every extreme of the arrays, the vector and the
// matrix. Data {3, -1, 8, 2} with a NaN inserted first, in the middle or last: numpy's
// nanmin / nanmax give -1 and 8 (by hand), at the positions the insertion shifts them to.
TEST(MaxMinArray, NaNIsPassedOverWhereverItStands) {
  // Before the first number, between the numbers and after the last one. A NaN in front is the
  // hardest case, since a search that starts from the first cell would never leave it: every
  // comparison with NaN is false.
  for (const std::size_t At : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
    TDoubleArray d{3, -1, 8, 2};
    // The iterator offset is signed, hence the cast from std::size_t.
    d.insert(d.begin() + static_cast<std::ptrdiff_t>(At), kNaN);
    // In {3, -1, 8, 2} the minimum is at 1 and the maximum at 2. An insertion at or before such a
    // position moves it up by one: with At = 2 the minimum stays at 1 and the maximum goes to 3.
    const Integer MinAt = At <= 1 ? 2 : 1;  // 0-based
    const Integer MaxAt = At <= 2 ? 3 : 2;
    SCOPED_TRACE(At);
    Integer Ix = -1, Col = -1, Row = -1;
    EXPECT_EQ(MaxArray(d, Ix), 8.0);
    EXPECT_EQ(Ix, MaxAt);
    EXPECT_EQ(MinArray(d, Ix), -1.0);
    EXPECT_EQ(Ix, MinAt);
    // The data forms a single column, so the position along it comes back as the row.
    EXPECT_EQ(MaxArray(TDouble2DArray{d}, Col, Row), 8.0);
    EXPECT_EQ(Row, MaxAt);
    EXPECT_EQ(MinArray(TDouble2DArray{d}, Col, Row), -1.0);
    EXPECT_EQ(Row, MinAt);
    EXPECT_EQ(MaxArray(TDouble3DArray{{d}}), 8.0);
    EXPECT_EQ(MinArray(TDouble4DArray{{{d}}}), -1.0);
    Double Lo = 0, Hi = 0;
    // Lo and Hi are captured by reference, and the call passed as the argument runs before the
    // body, so the checks see the values that call has just stored.
    const auto ExpectExtremes = [&](Integer Status) {
      EXPECT_EQ(Status, 0);
      EXPECT_EQ(Lo, -1.0);
      EXPECT_EQ(Hi, 8.0);
    };
    ExpectExtremes(MinMaxArray(d, Lo, Hi));
    ExpectExtremes(MinMaxArray(std::span<const Double>(d), Lo, Hi));
    ExpectExtremes(MinMaxArray(TDouble2DArray{d}, Lo, Hi));
    ExpectExtremes(MinMaxArray(TDouble3DArray{{d}}, Lo, Hi));
    ExpectExtremes(MinMaxArray(TDouble4DArray{{{d}}}, Lo, Hi));
    // Each cell is converted to Single. The extremes -1 and 8 are exact in both types, so the same
    // expected values serve.
    ExpectExtremes(MinMaxArray(TSingleArray(d.begin(), d.end()), Lo, Hi));
    const auto v = MakeVector(d);
    Integer LoIx = 0, HiIx = 0;
    // The vector counts from 1, for the range passed in as well as for the positions returned,
    // hence the + 1 below.
    v->MinMax(1, v->NrOfElem(), Lo, Hi, LoIx, HiIx);
    // No status is taken from the call above; the literal 0 satisfies that check and leaves the
    // extremes to be compared.
    ExpectExtremes(0);
    EXPECT_EQ(LoIx, MinAt + 1);
    EXPECT_EQ(HiIx, MaxAt + 1);
    // The second column has five zeros to match the five cells of d with its NaN. The call below
    // covers column 1 only, from row 1 to the last row.
    const auto m = MakeMatrix({d, {0, 0, 0, 0, 0}});
    m->MinMax(1, 1, 1, m->NrOfRows(), Lo, Hi);
    ExpectExtremes(0);
  }
}

// Without a number the extremes are NaN (numpy's nanmin / nanmax of all-NaN data are nan).
TEST(MaxMinArray, NoNumberGivesNaN) {
  const TDoubleArray d{kNaN, kNaN};
  Integer Ix = -1;
  EXPECT_TRUE(std::isnan(MaxArray(d, Ix)));
  // With no number to point at, the position is that of the first cell, 0 here and 1 for the
  // vector, which counts from 1.
  EXPECT_EQ(Ix, 0);
  EXPECT_TRUE(std::isnan(MinArray(TDouble3DArray{{d}})));
  Double Lo = 0, Hi = 0;
  // The status is 0, not -1: there are cells, even though none of them is a number.
  EXPECT_EQ(MinMaxArray(d, Lo, Hi), 0);
  EXPECT_TRUE(std::isnan(Lo) && std::isnan(Hi));
  const auto v = MakeVector(d);
  Integer LoIx = 0, HiIx = 0;
  v->MinMax(1, 2, Lo, Hi, LoIx, HiIx);
  EXPECT_TRUE(std::isnan(Lo) && std::isnan(Hi));
  EXPECT_EQ(LoIx, 1);
  EXPECT_EQ(HiIx, 1);
  const auto m = MakeMatrix({d});
  // Clears the NaNs left by the vector call, which would otherwise satisfy the check after the
  // matrix call.
  Lo = Hi = 0;
  m->MinMax(1, 1, 1, 2, Lo, Hi);
  EXPECT_TRUE(std::isnan(Lo) && std::isnan(Hi));
}

TEST(MinMaxArray, WholeArrayForms) {
  Double Lo = 0, Hi = 0;
  // One pass gives both extremes. The status is the return value, so the results come back through
  // the last two arguments.
  EXPECT_EQ(MinMaxArray(TDoubleArray{4, 2, 9, 2}, Lo, Hi), 0);
  EXPECT_EQ(Lo, 2.0);
  EXPECT_EQ(Hi, 9.0);
  // Single data is reported in Double outputs; 0.5 and -1.25 are exact in both types.
  EXPECT_EQ(MinMaxArray(TSingleArray{0.5f, -1.25f}, Lo, Hi), 0);
  EXPECT_EQ(Lo, -1.25);
  EXPECT_EQ(Hi, 0.5);
  EXPECT_EQ(MinMaxArray(TDouble2DArray{{1, 8}, {-3, 2}}, Lo, Hi), 0);
  EXPECT_EQ(Lo, -3.0);
  EXPECT_EQ(Hi, 8.0);
  EXPECT_EQ(MinMaxArray(TDouble3DArray{{{1}, {5}}, {{-2}, {0}}}, Lo, Hi), 0);
  EXPECT_EQ(Lo, -2.0);
  EXPECT_EQ(Hi, 5.0);
  // The infinity is a proper maximum, and 1 is still found as the minimum beside it.
  EXPECT_EQ(MinMaxArray(TDouble4DArray{{{{kInf, 1}}}}, Lo, Hi), 0);
  EXPECT_EQ(Lo, 1.0);
  EXPECT_EQ(Hi, kInf);
  Integer ILo = 0, IHi = 0;
  EXPECT_EQ(MinMaxArray(TIntArray{kMaxInt, kMinInt, 0}, ILo, IHi), 0);
  EXPECT_EQ(ILo, kMinInt);
  EXPECT_EQ(IHi, kMaxInt);
  // With all cells equal, both outputs must take that one value.
  EXPECT_EQ(MinMaxArray(TInt2DArray{{3, 3}, {3, 3}}, ILo, IHi), 0);
  EXPECT_EQ(ILo, 3);
  EXPECT_EQ(IHi, 3);
  EXPECT_EQ(MinMaxArray(TInt3DArray{{{3, -3}}}, ILo, IHi), 0);
  EXPECT_EQ(ILo, -3);
  EXPECT_EQ(MinMaxArray(TInt4DArray{{{{7}}}, {{{8}}}}, ILo, IHi), 0);
  EXPECT_EQ(ILo, 7);
  EXPECT_EQ(IHi, 8);
}

TEST(MinMaxArray, NoCellSetsStartValues) {
  Double Lo = 0, Hi = 0;
  // Unlike a refused clone or sum, a refused search does write its outputs: the minimum gets the
  // highest start value and the maximum the lowest, so Lo > Hi marks an empty result.
  EXPECT_EQ(MinMaxArray(TDoubleArray{}, Lo, Hi), -1);
  EXPECT_EQ(Lo, kUcMaxDouble);
  EXPECT_EQ(Hi, -kUcMaxDouble);
  // Zeroed so that the next checks see what the Single form writes, whose start values are smaller
  // than those for Double.
  Lo = Hi = 0;
  EXPECT_EQ(MinMaxArray(TSingleArray{}, Lo, Hi), -1);
  EXPECT_EQ(Lo, kUcMaxSingle);
  EXPECT_EQ(Hi, -kUcMaxSingle);
  Lo = Hi = 0;
  // The first column is empty and the second is not; this counts as no cells, -1, and the 1 is not
  // used.
  EXPECT_EQ(MinMaxArray(TDouble2DArray{{}, {1}}, Lo, Hi), -1);
  EXPECT_EQ(Lo, kUcMaxDouble);
  EXPECT_EQ(MinMaxArray(TDouble4DArray{{{}}}, Lo, Hi), -1);
  Integer ILo = 0, IHi = 0;
  EXPECT_EQ(MinMaxArray(TInt3DArray{{}}, ILo, IHi), -1);
  EXPECT_EQ(ILo, kMaxInt);
  EXPECT_EQ(IHi, kMinInt);
  // A ragged array has its own status, but the outputs are set to the start values just as for an
  // empty one.
  EXPECT_EQ(MinMaxArray(TInt2DArray{{1, 2}, {3}}, ILo, IHi), -2);  // ragged
  EXPECT_EQ(ILo, kMaxInt);
}

TEST(MinMaxArray, SpanFormsReadAPrivateCopy) {
  const Double Values[] = {4, -1, 6};
  Double Lo = 0, Hi = 0;
  EXPECT_EQ(MinMaxArray(std::span<const Double>(Values), Lo, Hi), 0);
  EXPECT_EQ(Lo, -1.0);
  EXPECT_EQ(Hi, 6.0);
  // A span of length 0 over real data: the length decides, so the cells behind it are not
  // considered.
  EXPECT_EQ(MinMaxArray(std::span<const Double>(Values, 0), Lo, Hi), -1);
  EXPECT_EQ(Lo, kUcMaxDouble);
  // Outputs that are elements of the sequence itself: the start values written first do not
  // change what is scanned.
  Integer Cells[] = {5, -2, 9};
  EXPECT_EQ(MinMaxArray(std::span<const Integer>(Cells), Cells[0], Cells[1]), 0);
  // Had the scan read the cells after the start values were stored there, it would have seen
  // kMaxInt, kMinInt and 9 and given kMinInt here.
  EXPECT_EQ(Cells[0], -2);
  EXPECT_EQ(Cells[1], 9);
  Integer ILo = 0, IHi = 0;
  EXPECT_EQ(MinMaxArray(std::span<const Integer>(Cells, 0), ILo, IHi), -1);
  EXPECT_EQ(ILo, kMaxInt);
  EXPECT_EQ(IHi, kMinInt);
}

TEST(MinMaxArray, OneDimensionalWindow) {
  const TDoubleArray Data{4, 2, 9, 2};
  // Low and High are 0-based and both belong to the window.
  struct Case {
    Integer Low, High, Status;
    Double Min, Max;
    Integer MinIx, MaxIx;
  };
  // For 1..3 the window holds 2, 9, 2. The positions 1 and 2 count from the start of the array,
  // not of the window, and the first 2 wins. High = 4 is one past the last index 3 and gives -2,
  // whereas a reversed window is accepted with status 0.
  const Case Cases[] = {
      {1, 3, 0, 2, 9, 1, 2},
      {0, 0, 0, 4, 4, 0, 0},
      {3, 1, 0, kUcMaxDouble, -kUcMaxDouble, 0, 0},  // reversed: no cell read
      {1, 4, -2, kUcMaxDouble, -kUcMaxDouble, 0, 0},
      {-1, 2, -2, kUcMaxDouble, -kUcMaxDouble, 0, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::Message() << c.Low << ".." << c.High);
    Double Lo = 0, Hi = 0;
    // 7 is no expected position, so the rows that expect 0 show that positions are reset even when
    // no cell is read.
    Integer LoIx = 7, HiIx = 7;
    EXPECT_EQ(MinMaxArray(Data, c.Low, c.High, Lo, Hi, LoIx, HiIx), c.Status);
    EXPECT_EQ(Lo, c.Min);
    EXPECT_EQ(Hi, c.Max);
    EXPECT_EQ(LoIx, c.MinIx);
    EXPECT_EQ(HiIx, c.MaxIx);
  }
  Double Lo = 0, Hi = 0;
  Integer LoIx = 7, HiIx = 7;
  // An empty array gives -1 even though the window 0..0 also lies outside it.
  EXPECT_EQ(MinMaxArray(TDoubleArray{}, 0, 0, Lo, Hi, LoIx, HiIx), -1);
  EXPECT_EQ(LoIx, 0);
  // The window starts from its first number: +infinity is the minimum of a window whose only
  // number it is (the NaN is passed over); the start values stay only without a number.
  EXPECT_EQ(MinMaxArray(TDoubleArray{kInf, kNaN}, 0, 1, Lo, Hi, LoIx, HiIx), 0);
  EXPECT_EQ(Lo, kInf);
  EXPECT_EQ(LoIx, 0);
  EXPECT_EQ(Hi, kInf);
  // Here the window form differs from the whole-array form: without a number it keeps the start
  // values instead of returning NaN, still with status 0.
  EXPECT_EQ(MinMaxArray(TDoubleArray{kNaN, kNaN}, 0, 1, Lo, Hi, LoIx, HiIx), 0);
  EXPECT_EQ(Lo, kUcMaxDouble);
  EXPECT_EQ(Hi, -kUcMaxDouble);
  Integer ILo = 0, IHi = 0;
  // The 5 at index 0 lies outside the window, so the maximum is 3 at index 2.
  EXPECT_EQ(MinMaxArray(TIntArray{5, kMinInt, 3}, 1, 2, ILo, IHi, LoIx, HiIx), 0);
  EXPECT_EQ(ILo, kMinInt);
  EXPECT_EQ(LoIx, 1);
  EXPECT_EQ(IHi, 3);
  EXPECT_EQ(HiIx, 2);
  EXPECT_EQ(MinMaxArray(TIntArray{5}, 0, 1, ILo, IHi, LoIx, HiIx), -2);
  EXPECT_EQ(ILo, kMaxInt);
  EXPECT_EQ(IHi, kMinInt);
}

TEST(MinMaxArray, TwoDimensionalWindow) {
  // 3 columns of 3 rows.
  const TDouble2DArray Data{{1, 2, 3}, {9, -5, 6}, {7, 8, -5}};
  // The bounds are passed as low column, low row, high column, high row, and the positions come
  // back as column then row, first for the minimum and then for the maximum.
  Double Lo = 0, Hi = 0;
  Integer MinC = 9, MinR = 9, MaxC = 9, MaxR = 9;
  // Columns 1 and 2, rows 1 and 2: the cells are -5, 6, 8, -5. The 9 in row 0 is larger but lies
  // outside.
  EXPECT_EQ(MinMaxArray(Data, 1, 1, 2, 2, Lo, Hi, MinC, MinR, MaxC, MaxR), 0);
  EXPECT_EQ(Lo, -5.0);  // first -5 in scan order: column 1, row 1
  EXPECT_EQ(MinC, 1);
  EXPECT_EQ(MinR, 1);
  EXPECT_EQ(Hi, 8.0);
  EXPECT_EQ(MaxC, 2);
  EXPECT_EQ(MaxR, 1);
  // The high row 3 is one past the last row 2, so the window is refused as a whole and not cut
  // down to the rows that exist.
  EXPECT_EQ(MinMaxArray(Data, 0, 0, 2, 3, Lo, Hi, MinC, MinR, MaxC, MaxR), -2);
  EXPECT_EQ(Lo, kUcMaxDouble);
  // After the first call the positions were 1, 1, 2 and 1; the refused window sets them back to 0.
  EXPECT_EQ(MinC + MinR + MaxC + MaxR, 0);
  // The columns run from 2 down to 0, which is an empty window and no error, as in one dimension.
  EXPECT_EQ(MinMaxArray(Data, 2, 0, 0, 0, Lo, Hi, MinC, MinR, MaxC, MaxR), 0);
  EXPECT_EQ(Hi, -kUcMaxDouble);
  const TInt2DArray IData{{1, 2}, {3, 4}};
  Integer ILo = 0, IHi = 0;
  // Row 1 of both columns: the cells are 2 and 4.
  EXPECT_EQ(MinMaxArray(IData, 0, 1, 1, 1, ILo, IHi, MinC, MinR, MaxC, MaxR), 0);
  EXPECT_EQ(ILo, 2);
  EXPECT_EQ(MinC, 0);
  EXPECT_EQ(MinR, 1);
  EXPECT_EQ(IHi, 4);
  EXPECT_EQ(MaxC, 1);
  EXPECT_EQ(MaxR, 1);
  // The array has no cell, which is reported as -1 before the bounds are judged; the next call has
  // cells but a negative column and gets -2.
  EXPECT_EQ(MinMaxArray(TInt2DArray{{}}, 0, 0, 0, 0, ILo, IHi, MinC, MinR, MaxC, MaxR), -1);
  EXPECT_EQ(MinMaxArray(IData, -1, 0, 1, 1, ILo, IHi, MinC, MinR, MaxC, MaxR), -2);
}

}  // namespace
}  // namespace kyt
