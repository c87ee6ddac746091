// Element-wise products, sums, differences, scaling, increments, accumulation and squared
// distances.
#include <gtest/gtest.h>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

// The arithmetic tests use both ends of the 32-bit Integer range, because an overflowing result is
// expected to wrap modulo 2^32 rather than stop at a limit.
constexpr Integer IntMax = 2147483647;
// Written as a subtraction because 2147483648 does not fit an Integer, so the minimum cannot be
// formed by negating a literal.
constexpr Integer IntMin = -2147483647 - 1;

// Status 0 means done, -1 an empty operand and -2 operands of different shape. P is refilled with
// 9 before the refused calls so that any write to it would show.
TEST(MultiplyArraysElemw, ProductsAndStatuses) {
  TDoubleArray P = {9};
  EXPECT_EQ(MultiplyArraysElemw(TDoubleArray{1, 2, 3}, TDoubleArray{4, 5, 6}, P), 0);
  EXPECT_EQ(P, (TDoubleArray{4, 10, 18}));
  P = {9};
  EXPECT_EQ(MultiplyArraysElemw(TDoubleArray{1, 2, 3}, TDoubleArray{4, 5}, P), -2);
  EXPECT_EQ(MultiplyArraysElemw(TDoubleArray{1, 2, 3}, TDoubleArray{}, P), -1);
  EXPECT_EQ(P, (TDoubleArray{9}));
  TInt2DArray P2;
  // Both operands have six cells, yet 2 x 3 against 3 x 2 is refused: the shape counts, not the
  // total.
  EXPECT_EQ(MultiplyArraysElemw(TInt2DArray{{1, 2, 3}, {4, 5, 6}},
                                TInt2DArray{{1, 2}, {3, 4}, {5, 6}}, P2),
            -2);
  EXPECT_EQ(MultiplyArraysElemw(TInt2DArray{{65536, 2}}, TInt2DArray{{65536, -3}}, P2), 0);
  EXPECT_EQ(P2, (TInt2DArray{{0, -6}}));  // 2^32 wraps to 0
  // The operands differ in shape too, but an empty level is reported ahead of a mismatch, so this
  // is -1 and not -2.
  EXPECT_EQ(MultiplyArraysElemw(TInt2DArray{{1}}, TInt2DArray{{}}, P2), -1);
  TIntArray PI;
  // 2147483647 * 2 = 2^32 - 2, which wraps to -2.
  EXPECT_EQ(MultiplyArraysElemw(TIntArray{IntMax}, TIntArray{2}, PI), 0);
  EXPECT_EQ(PI, (TIntArray{-2}));
  TDouble2DArray A = {{1, 2}, {3, 4}};
  // One variable is both operands and the result, so shaping the result must not destroy cells
  // that are still to be read.
  EXPECT_EQ(MultiplyArraysElemw(A, A, A), 0);
  EXPECT_EQ(A, (TDouble2DArray{{1, 4}, {9, 16}}));
}

TEST(MultiplyArrayByScalar, ResultAndInPlace) {
  TIntArray I = {65536, 3};
  TIntArray P;
  // 65536 * 65536 = 2^32 wraps to 0, while 3 * 65536 = 196608 fits.
  EXPECT_EQ(MultiplyArrayByScalar(I, 65536, P), 0);
  EXPECT_EQ(P, (TIntArray{0, 196608}));
  TDoubleArray A = {1, -2.5};
  EXPECT_EQ(MultiplyArrayByScalar(A, 2.0, A), 0);
  EXPECT_EQ(A, (TDoubleArray{2, -5}));
  TDoubleArray Keep = {7};
  EXPECT_EQ(MultiplyArrayByScalar(TDoubleArray{}, 2.0, Keep), -1);
  EXPECT_EQ(Keep, (TDoubleArray{7}));
  // Three outer levels with one element each and an innermost level without cells. Both the form
  // with a result and the in-place form must look down to that last level before they answer -1.
  TDouble4DArray E4 = {{{{}}}};
  TDouble4DArray P4 = {{{{1}}}};
  EXPECT_EQ(MultiplyArrayByScalar(E4, 2.0, P4), -1);
  EXPECT_EQ(MultiplyArrayByScalar(E4, 2.0), -1);
  EXPECT_EQ(P4, (TDouble4DArray{{{{1}}}}));
  TInt3DArray I3 = {{{1, 2}}, {{3, -4}}};
  EXPECT_EQ(MultiplyArrayByScalar(I3, -3), 0);
  EXPECT_EQ(I3, (TInt3DArray{{{-3, -6}}, {{-9, 12}}}));
  TInt4DArray I4 = {{{{IntMin}}}};
  // The negation of IntMin would be 2^31, one more than IntMax, so it wraps back to IntMin.
  EXPECT_EQ(MultiplyArrayByScalar(I4, -1), 0);
  EXPECT_EQ(I4[0][0][0][0], IntMin);
}

TEST(AddSubtractArrays, SumsDifferencesAndStatuses) {
  TDoubleArray S;
  EXPECT_EQ(AddArrays(TDoubleArray{1.5}, TDoubleArray{2}, S), 0);
  EXPECT_EQ(S, (TDoubleArray{3.5}));
  TIntArray SI;
  // Going one step past either end of the range arrives at the other end, for the sum here and for
  // the difference below.
  EXPECT_EQ(AddArrays(TIntArray{IntMax}, TIntArray{1}, SI), 0);
  EXPECT_EQ(SI, (TIntArray{IntMin}));
  EXPECT_EQ(SubtractArrays(TIntArray{IntMin}, TIntArray{1}, SI), 0);
  EXPECT_EQ(SI, (TIntArray{IntMax}));
  TDouble2DArray S2 = {{8}};
  EXPECT_EQ(
      AddArrays(TDouble2DArray{{1, 2, 3}, {4, 5, 6}}, TDouble2DArray{{1, 2}, {3, 4}, {5, 6}}, S2),
      -2);
  // An empty operand gives -1 on either side and at either level, again ahead of the shape check.
  EXPECT_EQ(AddArrays(TDouble2DArray{}, TDouble2DArray{{1}}, S2), -1);
  EXPECT_EQ(AddArrays(TDouble2DArray{{1}}, TDouble2DArray{{}}, S2), -1);
  EXPECT_EQ(SubtractArrays(TDouble2DArray{{1, 2}}, TDouble2DArray{{1}}, S2), -2);
  // None of the four refused calls above may reshape or overwrite the result.
  EXPECT_EQ(S2, (TDouble2DArray{{8}}));
  TInt2DArray A = {{1, 2}, {3, 4}}, B = {{10, 20}, {30, 40}};
  EXPECT_EQ(AddArrays(A, B, A), 0);
  EXPECT_EQ(A, (TInt2DArray{{11, 22}, {33, 44}}));
  TInt2DArray D = {{5}};
  // The operands are the same variable, and D has to grow from one cell to 2 x 2.
  EXPECT_EQ(SubtractArrays(A, A, D), 0);
  EXPECT_EQ(D, (TInt2DArray{{0, 0}, {0, 0}}));
  TDouble3DArray S3;
  EXPECT_EQ(SubtractArrays(TDouble3DArray{{{5, 6}}}, TDouble3DArray{{{1, 2}}}, S3), 0);
  EXPECT_EQ(S3, (TDouble3DArray{{{4, 4}}}));
  EXPECT_EQ(AddArrays(TDouble3DArray{{{5, 6}}}, TDouble3DArray{{{1}}}, S3), -2);
  TInt4DArray S4;
  EXPECT_EQ(AddArrays(TInt4DArray{{{{1}, {2}}}}, TInt4DArray{{{{3}, {4}}}}, S4), 0);
  EXPECT_EQ(S4, (TInt4DArray{{{{4}, {6}}}}));
  // The outer three levels agree and only the innermost length differs, 1 against 2, which is
  // enough for -2.
  EXPECT_EQ(AddArrays(TInt4DArray{{{{1}, {2}}}}, TInt4DArray{{{{3, 5}, {4, 6}}}}, S4), -2);
  // After shaping a result that shared its storage with another variable, that variable keeps
  // its old content (vectors are values).
  TDoubleArray Old = {1, 1};
  TDoubleArray Out = Old;
  EXPECT_EQ(AddArrays(TDoubleArray{1, 2}, TDoubleArray{3, 4}, Out), 0);
  EXPECT_EQ(Old, (TDoubleArray{1, 1}));
}

TEST(AddScalarIncArray, ResultsAndEmptyLevels) {
  TDouble2DArray S;
  EXPECT_EQ(AddScalarToArray(TDouble2DArray{{1, 2}}, 0.5, S), 0);
  EXPECT_EQ(S, (TDouble2DArray{{1.5, 2.5}}));
  TDouble2DArray Empty = {{}};
  // One column without rows counts as empty, both when the sum goes to S and when the array is
  // changed in place.
  EXPECT_EQ(AddScalarToArray(Empty, 0.5, S), -1);
  EXPECT_EQ(IncArray(Empty, 0.5), -1);
  EXPECT_EQ(S, (TDouble2DArray{{1.5, 2.5}}));
  TInt3DArray I3 = {{{0, 5}}, {{IntMin, 1}}};
  // IntMin - 1 wraps to IntMax; the other cells drop by one as usual.
  EXPECT_EQ(IncArray(I3, -1), 0);
  EXPECT_EQ(I3, (TInt3DArray{{{-1, 4}}, {{IntMax, 0}}}));
  TIntArray SI;
  // IntMax + 2 = 2^31 + 1 wraps to IntMin + 1.
  EXPECT_EQ(AddScalarToArray(TIntArray{IntMax}, 2, SI), 0);
  EXPECT_EQ(SI, (TIntArray{IntMin + 1}));
  TDouble4DArray D4 = {{{{1}}}};
  EXPECT_EQ(IncArray(D4, 2.0), 0);
  EXPECT_EQ(D4, (TDouble4DArray{{{{3}}}}));
}

TEST(AccumulateArray, RunningWeightedSum) {
  // Accu := Accu + Factor * Data, cell by cell.
  TDoubleArray Accu = {1, 2};
  // 1 + 0.5 * 10 = 6 and 2 + 0.5 * 20 = 12. The next call continues from these sums: 6 - 6 = 0 and
  // 12 - 6 = 6.
  EXPECT_EQ(AccumulateArray(Accu, TDoubleArray{10, 20}, 0.5), 0);
  EXPECT_EQ(Accu, (TDoubleArray{6, 12}));
  EXPECT_EQ(AccumulateArray(Accu, TDoubleArray{1, 1}, -6.0), 0);
  EXPECT_EQ(Accu, (TDoubleArray{0, 6}));
  EXPECT_EQ(AccumulateArray(Accu, TDoubleArray{1}, 1.0), -2);
  EXPECT_EQ(AccumulateArray(Accu, TDoubleArray{}, 1.0), -1);
  EXPECT_EQ(Accu, (TDoubleArray{0, 6}));
  TInt2DArray AI = {{IntMax, 0}};
  EXPECT_EQ(AccumulateArray(AI, TInt2DArray{{1, 65536}}, 65536), 0);
  // 2147483647 + 65536 = 2^31 + 65535 wraps to -2147418113; 65536 * 65536 = 2^32 wraps to 0.
  EXPECT_EQ(AI, (TInt2DArray{{-2147418113, 0}}));
  TInt2DArray EmptyAccu = {{}};
  // The accumulator is checked for empty levels like the data; it is not created from the shape of
  // the data.
  EXPECT_EQ(AccumulateArray(EmptyAccu, TInt2DArray{{1}}, 1), -1);
  TDouble3DArray A3 = {{{1}}};
  EXPECT_EQ(AccumulateArray(A3, TDouble3DArray{{{2}}}, 3.0), 0);
  EXPECT_EQ(A3, (TDouble3DArray{{{7}}}));
  TInt4DArray A4 = {{{{1, 1}}}};
  EXPECT_EQ(AccumulateArray(A4, TInt4DArray{{{{2}}}}, 3), -2);
  EXPECT_EQ(A4, (TInt4DArray{{{{1, 1}}}}));
}

// A sum of squares cannot be negative, so the errors share the return value: -1 for empty, -2 for
// unequal lengths, -3 for a column that does not exist.
TEST(SumOfSquaredDiffs, VectorAndColumnForms) {
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 2}, TDoubleArray{1, 2}), 0.0);
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 2}, TDoubleArray{4, -2}), 25.0);  // 9 + 16
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 2}, TDoubleArray{1, 2, 3}), -2.0);
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{}, TDoubleArray{1}), -1.0);
  const TDouble2DArray D = {{1, 2}, {3, 5}};
  // The column number counts from 0, so the vector is compared with {3, 5}.
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 1}, D, 1), 20.0);  // 4 + 16
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 1}, D, 2), -3.0);
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 1}, D, -1), -3.0);
  // Length 3 against 2 rows and column 9 are both wrong; -2 shows that the length is judged before
  // the column.
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 1, 1}, D, 9), -2.0);
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 1}, TDouble2DArray{}, 0), -1.0);
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{}, D, 0), -1.0);
  // Column 0 has the two rows needed but the chosen column 1 has one, so the array is refused
  // instead of being read past its end.
  EXPECT_EQ(SumOfSquaredDiffs(TDoubleArray{1, 1}, TDouble2DArray{{1, 2}, {3}}, 1), -2.0);
}

}  // namespace
}  // namespace kyt
