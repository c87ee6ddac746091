// Copying blocks, rows and columns between arrays, and counting true cells.
#include <gtest/gtest.h>

#include <limits>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

// c columns of r rows, cell [i][j] = 10 * i + j.
TInt2DArray Numbered(int c, int r) {
  // The first index is the column and the second the row, so a[i] is a whole column: Numbered(2,
  // 2) is {{0, 1}, {10, 11}}. Cell values are distinct only while r is at most 10.
  TInt2DArray a(c, TIntArray(r));
  for (int i = 0; i < c; ++i)
    for (int j = 0; j < r; ++j) a[i][j] = 10 * i + j;
  return a;
}

TEST(CopyArray, OneDimensionWholeSource) {
  struct Case {
    TIntArray Dest;
    Integer DestElem, Status;
    TIntArray After;
  };
  // The whole source {1, 2} must fit from DestElem on: at 2 it fills cells 2 and 3, at 3 it would
  // need a cell 4 in an array of 4, so the status is -2. An empty destination gives -1 instead.
  const Case Cases[] = {
      {{0, 0, 0, 0}, 2, 0, {0, 0, 1, 2}},
      {{0, 0, 0, 0}, 0, 0, {1, 2, 0, 0}},
      {{0, 0, 0, 0}, 3, -2, {0, 0, 0, 0}},  // does not fit
      {{0, 0, 0, 0}, 4, -2, {0, 0, 0, 0}},
      {{0, 0, 0, 0}, -1, -2, {0, 0, 0, 0}},
      {{}, 0, -1, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.DestElem);
    // The table is const, so each case works on a copy. In the failing cases After equals the
    // starting cells: a refused copy writes nothing, not even the part that would fit.
    TIntArray Dest = c.Dest;
    EXPECT_EQ(CopyArray(TIntArray{1, 2}, c.DestElem, Dest), c.Status);
    EXPECT_EQ(Dest, c.After);
  }
  TIntArray Dest{0};
  EXPECT_EQ(CopyArray(TIntArray{}, 0, Dest), -1);
  TBoolArray B{0, 0, 0};
  EXPECT_EQ(CopyArray(TBoolArray{1, 1}, 1, B), 0);
  EXPECT_EQ(B, (TBoolArray{0, 1, 1}));
  TDoubleArray D{0, 0};
  EXPECT_EQ(CopyArray(TDoubleArray{0.5, 1.5}, 0, D), 0);
  EXPECT_EQ(D, (TDoubleArray{0.5, 1.5}));
}

TEST(CopyArray, OneDimensionWindow) {
  TDoubleArray Dest{0, 0, 0};
  // The window is given as first and last cell, both included, then the destination start: cells
  // 1..2 hold 6 and 7 and land in Dest[1] and Dest[2].
  EXPECT_EQ(CopyArray(TDoubleArray{5, 6, 7, 8}, 1, 2, 1, Dest), 0);
  EXPECT_EQ(Dest, (TDoubleArray{0, 6, 7}));
  EXPECT_EQ(CopyArray(TDoubleArray{5, 6, 7, 8}, 2, 1, 0, Dest), -2);  // reversed
  EXPECT_EQ(CopyArray(TDoubleArray{5, 6, 7, 8}, 2, 4, 0, Dest), -2);  // beyond the source
  EXPECT_EQ(CopyArray(TDoubleArray{5, 6, 7, 8}, 0, 3, 0, Dest), -2);  // does not fit
  EXPECT_EQ(Dest, (TDoubleArray{0, 6, 7}));
  TIntArray I{1, 2, 3, 4, 5};
  // Overlapping copy within one array, cell by cell from the low end.
  EXPECT_EQ(CopyArray(I, 0, 2, 1, I), 0);
  // Each step reads what the step before wrote: I[1] takes I[0] = 1, I[2] the new I[1], I[3] the
  // new I[2]. A copy with memmove would give {1, 1, 2, 3, 5} and fail here.
  EXPECT_EQ(I, (TIntArray{1, 1, 1, 1, 5}));
}

TEST(CopyArray, TwoDimensionWindow) {
  const TInt2DArray Src = Numbered(5, 5);
  TInt2DArray Dest(2, TIntArray(2, -1));
  // Corners are given column first: low corner (3, 0), high corner (4, 1), then the destination
  // corner (0, 0).
  EXPECT_EQ(CopyArray(Src, 3, 0, 4, 1, 0, 0, Dest), 0);
  EXPECT_EQ(Dest, (TInt2DArray{{30, 31}, {40, 41}}));
  // The same window from a 2 x 2 source lies outside it.
  TInt2DArray Big(5, TIntArray(5, -1));
  EXPECT_EQ(CopyArray(Numbered(2, 2), 3, 0, 4, 1, 0, 0, Big), -2);
  EXPECT_EQ(Big, TInt2DArray(5, TIntArray(5, -1)));
  // HighCol < LowCol.
  EXPECT_EQ(CopyArray(Src, 2, 0, 1, 1, 0, 0, Big), -2);
  TDouble2DArray D(3, TDoubleArray(3, 0));
  EXPECT_EQ(CopyArray(TDouble2DArray{{1, 2}, {3, 4}}, 0, 1, 0, 1, 2, 0, D), 0);
  EXPECT_EQ(D, (TDouble2DArray{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}));
  // Two columns placed from column 2 on would need a column 3, which a destination of three
  // columns does not have.
  EXPECT_EQ(CopyArray(TDouble2DArray{{1, 2}, {3, 4}}, 0, 0, 1, 1, 2, 0, D), -2);
}

TEST(CopyArray, TwoDimensionWholeSource) {
  TInt2DArray Dest(3, TIntArray(3, 0));
  EXPECT_EQ(CopyArray(Numbered(2, 2), 1, 1, Dest), 0);
  EXPECT_EQ(Dest, (TInt2DArray{{0, 0, 0}, {0, 0, 1}, {0, 10, 11}}));
  EXPECT_EQ(CopyArray(Numbered(2, 2), 2, 1, Dest), -2);
  EXPECT_EQ(CopyArray(Numbered(2, 2), 1, 3, Dest), -2);
  // The empty first column makes the array count as empty (-1), although the second one has a
  // cell. Ragged below does have a cell (0, 0) for the single source cell, yet columns of unequal
  // length give -2.
  TInt2DArray EmptyFirst{{}, {1}};
  EXPECT_EQ(CopyArray(Numbered(1, 1), 0, 0, EmptyFirst), -1);
  EXPECT_EQ(CopyArray(TInt2DArray{{}}, 0, 0, Dest), -1);
  TInt2DArray Ragged{{0, 0}, {0}};
  EXPECT_EQ(CopyArray(Numbered(1, 1), 0, 0, Ragged), -2);
  TBool2DArray B(2, TBoolArray(2, 0));
  EXPECT_EQ(CopyArray(TBool2DArray{{1}}, 1, 0, B), 0);
  EXPECT_EQ(B, (TBool2DArray{{0, 0}, {1, 0}}));
  TDouble2DArray D(1, TDoubleArray(2, 0));
  EXPECT_EQ(CopyArray(TDouble2DArray{{0.5, 0.25}}, 0, 0, D), 0);
  EXPECT_EQ(D, (TDouble2DArray{{0.5, 0.25}}));
}

TEST(CopyArray, ThreeAndFourDimensions) {
  TDouble3DArray Src(2, TDouble2DArray(2, TDoubleArray(2)));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) Src[i][j][k] = 100 * i + 10 * j + k;
  TDouble3DArray Dest(3, TDouble2DArray(3, TDoubleArray(3, -1)));
  EXPECT_EQ(CopyArray(Src, 1, 1, 1, Dest), 0);
  // Src starts at [1][1][1], so Dest[2][2][2] is Src[1][1][1] = 100 + 10 + 1, and Dest[1][1][1] is
  // Src[0][0][0] = 0. The -1 at [0][0][0] shows that cells outside the block are left alone.
  EXPECT_EQ(Dest[2][2][2], 111.0);
  EXPECT_EQ(Dest[1][1][1], 0.0);
  EXPECT_EQ(Dest[0][0][0], -1.0);
  EXPECT_EQ(CopyArray(Src, 2, 1, 1, Dest), -2);
  EXPECT_EQ(CopyArray(Src, 1, 0, 1, 1, 1, 1, 0, 0, 0, Dest), 0);  // window [1][0..1][1]
  EXPECT_EQ(Dest[0][0][0], 101.0);
  EXPECT_EQ(Dest[0][1][0], 111.0);
  EXPECT_EQ(CopyArray(Src, 0, 0, 1, 1, 1, 0, 0, 0, 0, Dest), -2);  // HighLayer < LowLayer
  TInt3DArray I3(1, TInt2DArray(1, TIntArray(1, 0)));
  EXPECT_EQ(CopyArray(TInt3DArray{{{7}}}, 0, 0, 0, I3), 0);
  EXPECT_EQ(I3[0][0][0], 7);
  EXPECT_EQ(CopyArray(TInt3DArray{{{7, 8}}}, 0, 0, 1, 0, 0, 1, 0, 0, 0, I3), 0);
  EXPECT_EQ(I3[0][0][0], 8);

  TInt4DArray I4(2, TInt3DArray(2, TInt2DArray(2, TIntArray(2, 0))));
  EXPECT_EQ(CopyArray(TInt4DArray{{{{5}}}}, 1, 1, 1, 1, I4), 0);
  EXPECT_EQ(I4[1][1][1][1], 5);
  EXPECT_EQ(CopyArray(TInt4DArray{{{{5}}}}, 1, 1, 1, 2, I4), -2);
  TInt4DArray Src4(1, TInt3DArray(1, TInt2DArray(1, TIntArray{1, 2, 3})));
  // Three groups of four indices: low corner, high corner, destination corner. Only the last index
  // spans more than one cell, 1..2, so 2 and 3 go to the start of I4[1][0][0].
  EXPECT_EQ(CopyArray(Src4, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0, I4), 0);
  EXPECT_EQ(I4[1][0][0], (TIntArray{2, 3}));
  EXPECT_EQ(CopyArray(Src4, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, I4), -2);  // 3 cells in 2
  TDouble4DArray D4(1, TDouble3DArray(1, TDouble2DArray(1, TDoubleArray(1, 0))));
  EXPECT_EQ(CopyArray(TDouble4DArray{{{{2.5}}}}, 0, 0, 0, 0, D4), 0);
  EXPECT_EQ(D4[0][0][0][0], 2.5);
  EXPECT_EQ(CopyArray(TDouble4DArray{{{{2.5, 3}}}}, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, D4), 0);
  EXPECT_EQ(D4[0][0][0][0], 3.0);
  EXPECT_EQ(CopyArray(TDouble4DArray{{{{}}}}, 0, 0, 0, 0, D4), -1);
}

TEST(CopyArrayColumnRow, StatusCodesInTheirOrder) {
  const TInt2DArray Src = Numbered(3, 4);  // 3 columns of 4 rows
  struct Case {
    bool Column;
    Integer Line, First, Last, Status;
    TIntArray Result;
  };
  // Line is the column or row to extract, First..Last the window along it. A bad window gives -2
  // and a missing line -3; column 9 with 3..2 is wrong in both ways and reports -2.
  const Case Cases[] = {
      {true, 1, 2, 3, 0, {12, 13}}, {true, 0, 0, 0, 0, {0}},
      {true, 3, 2, 3, -3, {}},      {true, -1, 2, 3, -3, {}},
      {true, 1, 3, 2, -2, {}},      {true, 9, 3, 2, -2, {}},  // range tested before the line
      {true, 1, 0, 4, -2, {}},      {false, 3, 0, 2, 0, {3, 13, 23}},
      {false, 2, 1, 1, 0, {12}},    {false, 4, 0, 2, -3, {}},
      {false, 0, 0, 3, -2, {}},     {false, 0, -1, 1, -2, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.Column << " " << c.Line << " " << c.First << ".." << c.Last);
    // One marker cell serves two checks: on success the destination takes the length of the
    // window, here up to three cells, and on failure it keeps both its length and the -7.
    TIntArray Dest{-7};
    const Integer Status = c.Column ? CopyArrayColumn(Src, c.Line, c.First, c.Last, Dest)
                                    : CopyArrayRow(Src, c.Line, c.First, c.Last, Dest);
    EXPECT_EQ(Status, c.Status);
    EXPECT_EQ(Dest, c.Status == 0 ? c.Result : TIntArray{-7});
  }
  TDoubleArray D{1};
  EXPECT_EQ(CopyArrayColumn(TDouble2DArray{}, 0, 0, 0, D), -1);
  EXPECT_EQ(CopyArrayRow(TDouble2DArray{{}, {}}, 0, 0, 0, D), -1);
  EXPECT_EQ(CopyArrayRow(TDouble2DArray{{1.5}, {2.5}}, 0, 0, 1, D), 0);
  EXPECT_EQ(D, (TDoubleArray{1.5, 2.5}));
  TBoolArray B;
  EXPECT_EQ(CopyArrayColumn(TBool2DArray{{1, 0, 1}}, 0, 1, 2, B), 0);
  EXPECT_EQ(B, (TBoolArray{0, 1}));
  EXPECT_EQ(CopyArrayRow(TBool2DArray{{1, 0}, {0, 1}}, 1, 0, 1, B), 0);
  EXPECT_EQ(B, (TBoolArray{0, 1}));
  // The destination may be a column of the source itself.
  TInt2DArray Self = Numbered(2, 3);
  // Self is {{0, 1, 2}, {10, 11, 12}}, and the source cell Self[0][2] lies in the destination,
  // which shrinks from three cells to two. The value must therefore be read before the destination
  // is resized or overwritten.
  EXPECT_EQ(CopyArrayRow(Self, 2, 0, 1, Self[0]), 0);
  EXPECT_EQ(Self[0], (TIntArray{2, 12}));
}

TEST(Copy2DColRowTo1DArray, CutAtTheEndOfTheDestination) {
  TDouble2DArray Src(2, TDoubleArray(6));
  for (int r = 0; r < 6; ++r) Src[1][r] = r + 1;
  for (int c = 0; c < 2; ++c) Src[c][2] = 100 + c;
  TDoubleArray Dest(4, 0);
  // Column 1 holds 1, 2, 101, 4, 5, 6. Rows 0..4 are five cells, but from Dest[1] on only three
  // fit, so the copy stops after 101 and still returns 0. A start at or past the end gives -4.
  EXPECT_EQ(Copy2DColTo1DArray(Src, 1, 0, 4, Dest, 1), 0);
  EXPECT_EQ(Dest, (TDoubleArray{0, 1, 2, 101}));
  EXPECT_EQ(Copy2DColTo1DArray(Src, 1, 0, 4, Dest, 4), -4);
  TDoubleArray Empty;
  EXPECT_EQ(Copy2DColTo1DArray(Src, 1, 0, 4, Empty, 0), -4);
  EXPECT_TRUE(Empty.empty());
  EXPECT_EQ(Copy2DColTo1DArray(Src, 2, 0, 4, Dest, 0), -3);
  // Column 2, row 6 and start 9 are all out of range, and the window's -2 is reported. With an
  // empty source as well, the next call gives -1, so that test comes first.
  EXPECT_EQ(Copy2DColTo1DArray(Src, 2, 0, 6, Dest, 9), -2);
  EXPECT_EQ(Copy2DColTo1DArray(TDouble2DArray{{}}, 2, 0, 6, Dest, 9), -1);
  EXPECT_EQ(Dest, (TDoubleArray{0, 1, 2, 101}));
  // Along row 2: columns 0..1.
  EXPECT_EQ(Copy2DRowTo1DArray(Src, 2, 0, 1, Dest, 3), 0);
  EXPECT_EQ(Dest, (TDoubleArray{0, 1, 2, 100}));
  EXPECT_EQ(Copy2DRowTo1DArray(Src, 2, 0, 1, Dest, 0), 0);
  EXPECT_EQ(Dest, (TDoubleArray{100, 101, 2, 100}));
  EXPECT_EQ(Copy2DRowTo1DArray(Src, 6, 0, 1, Dest, 0), -3);
  EXPECT_EQ(Copy2DRowTo1DArray(Src, 0, 1, 0, Dest, 0), -2);
}

TEST(CopyToArrayColumnRow, CopiesAsFarAsTheDestinationReaches) {
  TInt2DArray Dest(2, TIntArray(2, 0));
  // The window 0..0 names one cell, yet two are written: the upper bound is checked against the
  // source but does not end the copy, which runs on to the end of the destination column.
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 0, 0, 1, 0, Dest), 0);
  EXPECT_EQ(Dest, (TInt2DArray{{0, 0}, {1, 2}}));
  // Source window 5 on a source of 3 and DestCol 9 on 2 columns: the destination test wins.
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 5, 5, 9, 0, Dest), -2);
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 5, 5, 0, 0, Dest), -1);
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 0, 3, 0, 0, Dest), -1);
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 0, 1, 0, 2, Dest), -2);
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 0, 1, -1, 0, Dest), -2);
  // A reversed window copies nothing.
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 2, 1, 0, 0, Dest), 0);
  EXPECT_EQ(Dest, (TInt2DArray{{0, 0}, {1, 2}}));
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1, 2, 3}, 2, 2, 0, 1, Dest), 0);
  EXPECT_EQ(Dest, (TInt2DArray{{0, 3}, {1, 2}}));
  TInt2DArray None;
  EXPECT_EQ(CopyToArrayColumn(TIntArray{1}, 0, 0, 0, 0, None), -2);

  TDouble2DArray D(3, TDoubleArray(2, 0));
  EXPECT_EQ(CopyToArrayRow(TDoubleArray{}, 0, 0, 1, 1, D), 0);  // empty source: nothing
  EXPECT_EQ(D, TDouble2DArray(3, TDoubleArray(2, 0)));
  // Starting at source cell 1, the values 2 and 3 go to columns 1 and 2 of row 1. The 4 has no
  // column left and is dropped without an error.
  EXPECT_EQ(CopyToArrayRow(TDoubleArray{1, 2, 3, 4}, 1, 3, 1, 1, D), 0);
  EXPECT_EQ(D, (TDouble2DArray{{0, 0}, {0, 2}, {0, 3}}));
  EXPECT_EQ(CopyToArrayRow(TDoubleArray{1, 2}, 0, 0, 3, 0, D), -2);
  EXPECT_EQ(CopyToArrayRow(TDoubleArray{1, 2}, 0, 0, 0, 2, D), -2);
  TBool2DArray B(2, TBoolArray(2, 0));
  EXPECT_EQ(CopyToArrayRow(TBoolArray{1, 1, 1}, 0, 0, 0, 1, B), 0);
  EXPECT_EQ(B, (TBool2DArray{{0, 1}, {0, 1}}));
  EXPECT_EQ(CopyToArrayColumn(TBoolArray{1}, 0, 0, 0, 0, B), 0);
  EXPECT_EQ(B, (TBool2DArray{{1, 1}, {0, 1}}));
  TInt2DArray IRow(2, TIntArray(1, 0));
  EXPECT_EQ(CopyToArrayRow(TIntArray{4, 5}, 0, 0, 0, 0, IRow), 0);
  EXPECT_EQ(IRow, (TInt2DArray{{4}, {5}}));
  TDouble2DArray DCol(1, TDoubleArray(2, 0));
  EXPECT_EQ(CopyToArrayColumn(TDoubleArray{4, 5}, 0, 0, 0, 0, DCol), 0);
  EXPECT_EQ(DCol, (TDouble2DArray{{4, 5}}));
}

TEST(CountTrueCellsOfArray, WholeAndWindow) {
  EXPECT_EQ(CountTrueCellsOfArray(TBoolArray{1, 0, 1, 1}), 3);
  EXPECT_EQ(CountTrueCellsOfArray(TBoolArray{}), -1);
  // Any non-zero byte counts as true.
  EXPECT_EQ(CountTrueCellsOfArray(TBoolArray{2, 255, 0}), 2);
  const TBool2DArray Data{{1, 0, 1}, {0, 0, 1}, {1, 1, 1}};  // 3 x 3, six true cells
  EXPECT_EQ(CountTrueCellsOfArray(Data), 6);
  EXPECT_EQ(CountTrueCellsOfArray(TBool2DArray{{}, {1}}), -1);
  EXPECT_EQ(CountTrueCellsOfArray(TBool2DArray{}), -1);
  struct Case {
    Integer LowCol, HighCol, LowRow, HighRow, Count;
  };
  // Because 0, 0 stands for the whole dimension, column 0 or row 0 cannot be selected alone: {0,
  // 0, 2, 2} counts row 2 over all columns and gives 3, where the single cell Data[0][2] would
  // give 1.
  const Case Cases[] = {
      {0, 0, 0, 0, 6},   // (0, 0) is the whole dimension
      {2, 0, 0, 2, 6},   // reversed columns are exchanged
      {0, 0, 0, 3, -2},  // row 3 does not exist
      {1, 1, 0, 2, 1},   // column 1 only
      {0, 0, 2, 2, 3},   // all columns, row 2
      {1, 2, 1, 0, 2},   // reversed rows: columns 1..2, rows 0..1
      {-1, 2, 0, 2, -2}, {0, 3, 0, 2, -2},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.LowCol << " " << c.HighCol << " " << c.LowRow << " " << c.HighRow);
    EXPECT_EQ(CountTrueCellsOfArray(Data, c.LowCol, c.HighCol, c.LowRow, c.HighRow), c.Count);
  }
  EXPECT_EQ(CountTrueCellsOfArray(TBool2DArray{{}}, 0, 0, 0, 0), -1);
}

}  // namespace
}  // namespace kyt
