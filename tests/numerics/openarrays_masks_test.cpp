// Masks and shapes, masked sums and fills, cell positions, thresholds, quantization and the
// bounding rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

// Masks are indexed column first, so this gives nc columns of nr cells. The cells start at 0, the
// value that the masked sums and fills below treat as free.
TBool2DArray FalseMask(int nc, int nr) {
  return TBool2DArray(nc, TBoolArray(nr, 0));
}

// Every cell of the mask against a predicate computed from the shape's formula.
template <class F>
void ExpectMask(const TBool2DArray& Mask, F Expected) {
  // The loops follow the mask's own size, so an empty mask would compare nothing; the callers here
  // pass 11 by 11.
  for (int x = 0; x < static_cast<int>(Mask.size()); ++x)
    for (int y = 0; y < static_cast<int>(Mask[x].size()); ++y) {
      SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
      // EXPECT rather than ASSERT lets the loop go on, so a wrong shape reports each differing
      // cell, not just the first.
      EXPECT_EQ(Mask[x][y] != 0, Expected(x, y));
    }
}

TEST(CreateMaskShape, CircleSetsTheFiveCellsOfRadiusOne) {
  TBool2DArray Mask = FalseMask(11, 11);
  EXPECT_EQ(CreateMaskShape(Mask, skCircle, {5, 5, 1}), 0);
  // On whole cells |dx| + |dy| <= 1 picks the same cells as dx^2 + dy^2 <= 1: the centre and its
  // four neighbours. A diagonal neighbour has squared distance 2 and stays out.
  ExpectMask(Mask, [](int x, int y) { return std::abs(x - 5) + std::abs(y - 5) <= 1; });
  // A second shape adds cells and clears none.
  EXPECT_EQ(CreateMaskShape(Mask, skRectangle, {0, 0, 1, 2}), 0);
  // The corners are inclusive: {0, 0, 1, 2} covers columns 0..1 and rows 0..2, six cells, none
  // shared with the circle.
  ExpectMask(Mask, [](int x, int y) {
    return std::abs(x - 5) + std::abs(y - 5) <= 1 || (x <= 1 && y <= 2);
  });
}

TEST(CreateMaskShape, ShapesMatchTheirFormulas) {
  struct Case {
    const char* Name;
    TShapeKind Shape;
    TIntArray Params;
    // A plain function pointer takes only lambdas without captures, so each formula repeats its
    // centre and radii as literals. Change them together with Params.
    bool (*Expected)(int x, int y);
  };
  const Case Cases[] = {
      {"circle r=3",
       skCircle,
       {6, 5, 3},
       [](int x, int y) { return (x - 6) * (x - 6) + (y - 5) * (y - 5) <= 9; }},
      // Radii given reversed: taken as 1 and 2; squared distances 1, 2 and 4, not the centre.
      {"ring 2,1",
       skRing,
       {5, 5, 2, 1},
       [](int x, int y) {
         // Both limits are inclusive: (7, 5) has d = 4 and is set, (7, 6) has d = 5 and is not.
         const int d = (x - 5) * (x - 5) + (y - 5) * (y - 5);
         return d >= 1 && d <= 4;
       }},
      {"ring 0,0", skRing, {3, 4, 0, 0}, [](int x, int y) { return x == 3 && y == 4; }},
      {"circle r=0", skCircle, {3, 4, 0}, [](int x, int y) { return x == 3 && y == 4; }},
      {"rectangle",
       skRectangle,
       {2, 3, 4, 7},
       [](int x, int y) { return x >= 2 && x <= 4 && y >= 3 && y <= 7; }},
      {"rectangle reversed", skRectangle, {4, 3, 2, 7}, [](int, int) { return false; }},
      {"ellipse reversed", skEllipse, {2, 7, 4, 3}, [](int, int) { return false; }},
      // Box 1..9 by 2..6: centre (5, 4), semi-axes 4 and 2: x'^2/16 + y'^2/4 <= 1.
      {"ellipse",
       skEllipse,
       {1, 2, 9, 6},
       [](int x, int y) { return (x - 5) * (x - 5) * 4 + (y - 4) * (y - 4) * 16 <= 64; }},
      // A box one column wide is a line.
      {"ellipse line",
       skEllipse,
       {3, 1, 3, 5},
       [](int x, int y) { return x == 3 && y >= 1 && y <= 5; }},
      // Shapes reaching beyond the mask set only the cells inside it.
      {"circle clipped", skCircle, {0, 0, 2}, [](int x, int y) { return x * x + y * y <= 4; }},
      {"rectangle clipped",
       skRectangle,
       {-5, -5, 1, 1},
       [](int x, int y) { return x <= 1 && y <= 1; }},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Each case needs a fresh mask, because a shape only adds cells and earlier ones would show
    // through.
    TBool2DArray Mask = FalseMask(11, 11);
    EXPECT_EQ(CreateMaskShape(Mask, c.Shape, c.Params), 0);
    ExpectMask(Mask, c.Expected);
  }
}

TEST(CreateMaskShape, RefusesWrongParameters) {
  struct Case {
    TShapeKind Shape;
    TIntArray Params;
    Integer Result;
  };
  // -1 is a wrong number of values, -2 a negative radius. The radius is judged first: a circle
  // with {5, 5, -1, 3} is wrong on both counts and gives -2, while {5, 5} has no radius to judge
  // and gives -1.
  const Case Cases[] = {
      {skCircle, {5, 5, 1, 1}, -1},  {skCircle, {5, 5}, -1},       {skCircle, {5, 5, -1}, -2},
      {skCircle, {5, 5, -1, 3}, -2}, {skRing, {5, 5, 1, -1}, -2},  {skRing, {5, 5, -1}, -2},
      {skRing, {5, 5, 1}, -1},       {skRectangle, {1, 2, 3}, -1}, {skEllipse, {}, -1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << int(c.Shape) << " with " << c.Params.size() << " values");
    TBool2DArray Mask = FalseMask(11, 11);
    EXPECT_EQ(CreateMaskShape(Mask, c.Shape, c.Params), c.Result);
    EXPECT_EQ(Mask, FalseMask(11, 11));
  }
}

TEST(SumArrayMasked, SumsTheFreeCells) {
  const TDouble2DArray D = {{1, 2}, {3, 4}};
  const TInt2DArray I = {{1, 2}, {3, 4}};
  Double Sum = 99;
  // An empty mask excludes nothing. The result is the number of cells summed, and negative values
  // are errors.
  EXPECT_EQ(SumArrayMasked(D, {}, Sum), 4);
  EXPECT_EQ(Sum, 10);
  EXPECT_EQ(SumArrayMasked(I, {}, Sum), 4);
  EXPECT_EQ(Sum, 10);
  // A non-zero mask cell excludes its data cell: Mask[0][1] drops the 2, leaving three cells.
  const TBool2DArray Mask = {{0, 1}, {0, 0}};
  EXPECT_EQ(SumArrayMasked(D, Mask, Sum), 3);
  EXPECT_EQ(Sum, 8);  // 1 + 3 + 4
  EXPECT_EQ(SumArrayMasked(I, Mask, Sum), 3);
  EXPECT_EQ(Sum, 8);
  Sum = 99;
  // The mask has three rows against two in the data. On an error Sum is set to 0, so the 99 does
  // not survive.
  EXPECT_EQ(SumArrayMasked(D, {{0, 0, 0}, {0, 0, 0}}, Sum), -1);
  EXPECT_EQ(Sum, 0);
  Sum = 99;
  EXPECT_EQ(SumArrayMasked(TDouble2DArray{}, {}, Sum), -2);
  EXPECT_EQ(Sum, 0);
  EXPECT_EQ(SumArrayMasked(TDouble2DArray{{}}, {}, Sum), -2);
}

TEST(FillArrayMasked, FillsTheFreeCells) {
  TDouble2DArray D = {{1, 2}, {3, 4}};
  EXPECT_EQ(FillArrayMasked(D, 7.0, {}), 4);
  EXPECT_EQ(D, (TDouble2DArray{{7, 7}, {7, 7}}));
  // The ones protect D[0][0] and D[1][1], which keep their 7; the other two cells are filled and
  // counted.
  EXPECT_EQ(FillArrayMasked(D, 5.0, {{1, 0}, {0, 1}}), 2);
  EXPECT_EQ(D, (TDouble2DArray{{7, 5}, {5, 7}}));
  EXPECT_EQ(FillArrayMasked(D, 1.0, {{0}, {0}}), -1);
  EXPECT_EQ(D, (TDouble2DArray{{7, 5}, {5, 7}}));

  TInt2DArray I = {{1, 2}, {3, 4}};
  EXPECT_EQ(FillArrayMasked(I, 9, {}), -2);  // the Integer form requires a mask
  EXPECT_EQ(I, (TInt2DArray{{1, 2}, {3, 4}}));
  // Unlike the Double form, success here returns 0, not the count of filled cells, which is two.
  EXPECT_EQ(FillArrayMasked(I, 9, {{0, 1}, {1, 0}}), 0);
  EXPECT_EQ(I, (TInt2DArray{{9, 2}, {3, 9}}));
  TInt2DArray Empty;
  EXPECT_EQ(FillArrayMasked(Empty, 9, {{0}}), -2);
}

TEST(ListCellPositions, ListsInScanOrder) {
  TIntArray P = {42};
  // The matches sit at indices 0, 2 and 3. The limit of 2 stops after the second, and the base of
  // 1 shifts the positions to 1 and 3.
  EXPECT_EQ(ListCellPositions(TBoolArray{1, 0, 1, 1}, true, 2, 1, P), 2);
  EXPECT_EQ(P, (TIntArray{1, 3}));
  // A limit of 0 means no limit.
  EXPECT_EQ(ListCellPositions(TBoolArray{1, 0, 1, 1}, true, 0, 1, P), 3);
  EXPECT_EQ(P, (TIntArray{1, 3, 4}));
  EXPECT_EQ(ListCellPositions(TBoolArray{1, 0, 1, 1}, false, 10, 0, P), 1);
  EXPECT_EQ(P, (TIntArray{1}));
  // No match empties the list and returns 0, whereas the empty input below returns -1 and leaves
  // the list as it was.
  EXPECT_EQ(ListCellPositions(TBoolArray{1, 1}, false, 0, 0, P), 0);
  EXPECT_TRUE(P.empty());
  P = {42};
  EXPECT_EQ(ListCellPositions(TBoolArray{}, true, 0, 0, P), -1);
  EXPECT_EQ(P, (TIntArray{42}));

  TInt2DArray P2;
  EXPECT_EQ(ListCellPositions(TBool2DArray{{0, 1}, {1, 0}}, true, 0, 0, P2), 2);
  EXPECT_EQ(P2, (TInt2DArray{{0, 1}, {1, 0}}));
  // One hit gives two vectors of one element: the outer index picks the coordinate, the inner one
  // the hit. Cell [0][0] becomes 1, 1 with base 1.
  EXPECT_EQ(ListCellPositions(TBool2DArray{{0, 1}, {1, 0}}, false, 1, 1, P2), 1);
  EXPECT_EQ(P2, (TInt2DArray{{1}, {1}}));
  EXPECT_EQ(ListCellPositions(TBool2DArray{{}}, true, 0, 0, P2), -1);
  EXPECT_EQ(P2, (TInt2DArray{{1}, {1}}));
}

TEST(BoundingRect, EnclosesTheNonZeroCells) {
  Integer lc, hc, lr, hr;
  BoundingRect(TInt2DArray{{0, 0, 0}, {0, 0, 0}, {0, 0, 5}}, lc, hc, lr, hr);
  EXPECT_EQ((TIntArray{lc, hc, lr, hr}), (TIntArray{2, 2, 2, 2}));
  // With no non-zero cell the four results are -1, the same as for an empty array.
  BoundingRect(TInt2DArray{{0, 0, 0}, {0, 0, 0}}, lc, hc, lr, hr);
  EXPECT_EQ((TIntArray{lc, hc, lr, hr}), (TIntArray{-1, -1, -1, -1}));
  BoundingRect(TInt2DArray{}, lc, hc, lr, hr);
  EXPECT_EQ((TIntArray{lc, hc, lr, hr}), (TIntArray{-1, -1, -1, -1}));
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  // NaN counts as non-zero. It sits at [1][1] and the 2 at [2][3], so the rectangle spans columns
  // 1..2 and rows 1..3.
  BoundingRect(TDouble2DArray{{0, 0, 0, 0}, {0, NaN, 0, 0}, {0, 0, 0, 2}, {0, 0, 0, 0}}, lc, hc, lr,
               hr);
  EXPECT_EQ((TIntArray{lc, hc, lr, hr}), (TIntArray{1, 2, 1, 3}));
}

TEST(DichotomizeArray, ThresholdAndBand) {
  TBoolArray B;
  // The threshold is strict: 5 is not above 5.
  EXPECT_EQ(DichotomizeArray(TIntArray{4, 5, 6}, 5, B), 0);
  EXPECT_EQ(B, (TBoolArray{0, 0, 1}));
  // The band includes both ends, and its limits may come in either order.
  EXPECT_EQ(DichotomizeArray(TIntArray{2, 3, 5, 7, 8}, 7, 3, B), 0);  // band 3..7
  EXPECT_EQ(B, (TBoolArray{0, 1, 1, 1, 0}));
  B = {1};
  EXPECT_EQ(DichotomizeArray(TIntArray{}, 7, B), -1);
  EXPECT_EQ(B, (TBoolArray{1}));

  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  TBool2DArray B2;
  // NaN gives 0 here and in the band form below, as comparisons with it are false.
  EXPECT_EQ(DichotomizeArray(TDouble2DArray{{5, 6}, {NaN, 5.5}}, 5.0, B2), 0);
  EXPECT_EQ(B2, (TBool2DArray{{0, 1}, {0, 1}}));
  EXPECT_EQ(DichotomizeArray(TDouble2DArray{{3, 7}, {NaN, 8}}, 7.0, 3.0, B2), 0);
  EXPECT_EQ(B2, (TBool2DArray{{1, 1}, {0, 0}}));
  EXPECT_EQ(DichotomizeArray(TInt2DArray{{5, 6}, {7, 1}}, 5, B2), 0);
  EXPECT_EQ(B2, (TBool2DArray{{0, 1}, {1, 0}}));
  EXPECT_EQ(DichotomizeArray(TInt2DArray{{5, 6}, {7, 1}}, 6, 7, B2), 0);
  EXPECT_EQ(B2, (TBool2DArray{{0, 1}, {1, 0}}));
  EXPECT_EQ(DichotomizeArray(TInt2DArray{{}}, 6, 7, B2), -1);
  EXPECT_EQ(B2, (TBool2DArray{{0, 1}, {1, 0}}));
}

TEST(DiscretizeArray, LevelsAndStatuses) {
  // Five levels, thresholds 0 and 3, values 0 and 4: dx = 3 / 3 = 1, dy = 4 / 4 = 1.
  TDouble2DArray D = {{-1, 0.5, 1}, {2.9, 3, 0}};
  // Values up to the lower threshold give 0 and values from the upper one give 4. Between them
  // 0.5, 1 and 2.9 fall in steps 1, 2 and 3, each times dy = 1.
  EXPECT_EQ(DiscretizeArray(D, 5, 0, 3, 0, 4), 0);
  EXPECT_EQ(D, (TDouble2DArray{{0, 1, 2}, {3, 4, 0}}));

  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  TDouble2DArray N = {{NaN, 1.5}};
  EXPECT_EQ(DiscretizeArray(N, 5, 0, 3, 0, 4), 0);
  EXPECT_TRUE(std::isnan(N[0][0]));  // the level stays in Double: NaN, not an integer
  EXPECT_EQ(N[0][1], 2);

  TDouble2DArray Keep = {{1, 2}};
  EXPECT_EQ(DiscretizeArray(Keep, 2, 0, 3, 0, 4), -1);
  // Two levels alone give -1, but with equal thresholds as well the result is -2, so the
  // thresholds are judged first.
  EXPECT_EQ(DiscretizeArray(Keep, 2, 3, 3, 0, 4), -2);
  // A NaN threshold must be refused too, which a bare low >= high test would miss because it is
  // false for NaN.
  EXPECT_EQ(DiscretizeArray(Keep, 5, NaN, 3, 0, 4), -2);
  EXPECT_EQ(DiscretizeArray(Keep, 5, 0, NaN, 0, 4), -2);
  EXPECT_EQ(Keep, (TDouble2DArray{{1, 2}}));
  TDouble2DArray Empty;
  // An empty array counts as success here, unlike in DichotomizeArray, which returns -1.
  EXPECT_EQ(DiscretizeArray(Empty, 5, 0, 3, 0, 4), 0);
}

}  // namespace
}  // namespace kyt
