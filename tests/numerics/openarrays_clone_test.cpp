// Cloning, converting, reversing and absolute values of arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

// Values outside this range are limited to its ends when a Double becomes an Integer, unlike the
// wrapping that AbsValArray shows at the minimum.
constexpr Integer kMinInt = std::numeric_limits<Integer>::min();
constexpr Integer kMaxInt = std::numeric_limits<Integer>::max();
const Double kInf = std::numeric_limits<Double>::infinity();
// A NaN compares unequal to everything, itself included, so results that should be NaN are tested
// with std::isnan.
const Double kNaN = std::numeric_limits<Double>::quiet_NaN();

TEST(CloneArray, DoubleToIntegerLimitsThenRoundsHalvesToEven) {
  struct Case {
    Double In;
    Integer Out;
  };
  // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -7.5 gives -8. Values beyond
  // the range, infinities included, end at the nearer limit.
  const Case Cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-2.5, -2},
      {7.49, 7},
      {-7.5, -8},
      {3e9, kMaxInt},
      {-3e9, kMinInt},
      {1e10, kMaxInt},
      {-1e10, kMinInt},
      {kInf, kMaxInt},
      {-kInf, kMinInt},
      {2147483647.4, kMaxInt},
      {-2147483648.6, kMinInt},
      {kNaN, 0},  // our choice for NaN
  };
  for (const Case& c : Cases) {
    // All cases fail at the same source lines, so the trace names the input value that was being
    // converted.
    SCOPED_TRACE(c.In);
    TIntArray Out;
    ASSERT_EQ(CloneArray(TDoubleArray{c.In}, Out), 0);
    EXPECT_EQ(Out, TIntArray{c.Out});
  }
  // The list of the conversion rules as one array.
  TIntArray Out{99};
  // Out starts with one element and ends with seven: the destination is reshaped and its old
  // content dropped.
  EXPECT_EQ(CloneArray(TDoubleArray{0.5, 1.5, 2.5, -2.5, 3e9, -3e9, 7.49}, Out), 0);
  EXPECT_EQ(Out, (TIntArray{0, 2, 2, -2, kMaxInt, kMinInt, 7}));
}

TEST(CloneArray, DoubleToSingleAndBack) {
  TSingleArray S;
  // 1e300 is beyond the largest Single and becomes an infinity of the same sign, with no limiting
  // as for Integer. The other values round to the nearest Single.
  ASSERT_EQ(CloneArray(TDoubleArray{1e300, -1e300, 0.1, -0.0}, S), 0);
  // Stops the test on a wrong size, because the lines below index S directly.
  ASSERT_EQ(S.size(), 4u);
  EXPECT_EQ(S[0], std::numeric_limits<Single>::infinity());
  EXPECT_EQ(S[1], -std::numeric_limits<Single>::infinity());
  EXPECT_EQ(S[2], 0.1f);
  // -0.0 == 0.0 holds, so an equality check could not tell whether the sign survived.
  EXPECT_TRUE(std::signbit(S[3]));
  TDoubleArray D;
  ASSERT_EQ(CloneArray(TSingleArray{0.1f, 3.0f}, D), 0);
  // Widening is exact but does not restore 0.1: the expected value is the Single nearest to 0.1,
  // written as a Double.
  EXPECT_EQ(D, (TDoubleArray{static_cast<Double>(0.1f), 3.0}));
  // A Double has 53 significant bits, so both ends of the Integer range convert without rounding.
  ASSERT_EQ(CloneArray(TIntArray{kMinInt, kMaxInt}, D), 0);
  EXPECT_EQ(D, (TDoubleArray{-2147483648.0, 2147483647.0}));
}

TEST(CloneArray, AllRanksCopyEveryCell) {
  const TInt2DArray I2{{1, 2, 3}, {4, 5, 6}};
  TDouble2DArray D2;
  ASSERT_EQ(CloneArray(I2, D2), 0);
  EXPECT_EQ(D2, (TDouble2DArray{{1, 2, 3}, {4, 5, 6}}));
  const TDouble3DArray D3{{{1.5, -2.5}, {0.5, 9}}, {{2.5, 3.5}, {-1, 1}}};
  TInt3DArray I3{{{7}}};
  // The 1 x 1 x 1 destination must become 2 x 2 x 2, and the tie rule applies at this rank too:
  // 2.5 gives 2, 3.5 gives 4, 0.5 gives 0.
  ASSERT_EQ(CloneArray(D3, I3), 0);
  EXPECT_EQ(I3, (TInt3DArray{{{2, -2}, {0, 9}}, {{2, 4}, {-1, 1}}}));
  const TInt4DArray I4{{{{1, 2}}, {{3, 4}}}, {{{5, 6}}, {{7, 8}}}};
  TInt4DArray C4;
  ASSERT_EQ(CloneArray(I4, C4), 0);
  EXPECT_EQ(C4, I4);
  TDouble4DArray D4;
  ASSERT_EQ(CloneArray(I4, D4), 0);
  // The last cell along every dimension, so a loop that ends early at some level would miss it.
  EXPECT_EQ(D4[1][1][0][1], 8.0);
  const TBool2DArray B2{{1, 0}, {0, 1}};
  TBool2DArray CB;
  ASSERT_EQ(CloneArray(B2, CB), 0);
  EXPECT_EQ(CB, B2);
}

TEST(CloneArray, EmptyLevelGivesMinusOneAndKeepsDestination) {
  const TDoubleArray Old1{4, 5};
  TDoubleArray Dest1 = Old1;
  EXPECT_EQ(CloneArray(TDoubleArray{}, Dest1), -1);
  EXPECT_EQ(Dest1, Old1);

  // Three columns whose first column is empty.
  const TDouble2DArray Old2{{1}};
  TDouble2DArray Dest2 = Old2;
  // The column lengths 0, 2, 2 are also uneven, but an empty first column is reported as -1, ahead
  // of the -2 for a ragged source.
  EXPECT_EQ(CloneArray(TDouble2DArray{{}, {1, 2}, {3, 4}}, Dest2), -1);
  EXPECT_EQ(CloneArray(TDouble2DArray{}, Dest2), -1);
  EXPECT_EQ(Dest2, Old2);

  TInt3DArray Dest3{{{1}}};
  // Here the innermost level is empty, in the next call the middle one; both count as no cells.
  EXPECT_EQ(CloneArray(TInt3DArray{{{}, {}}}, Dest3), -1);
  EXPECT_EQ(CloneArray(TInt3DArray{{}}, Dest3), -1);
  EXPECT_EQ(Dest3, (TInt3DArray{{{1}}}));

  TDouble4DArray Dest4{{{{1}}}};
  EXPECT_EQ(CloneArray(TDouble4DArray{{{{}}}}, Dest4), -1);
  EXPECT_EQ(Dest4, (TDouble4DArray{{{{1}}}}));
}

TEST(CloneArray, RaggedSourceIsRefusedWithoutReadingBeyondIt) {
  TDouble2DArray Dest{{9}};
  // The first column sets the expected length. A shorter later column and, in the next call, a
  // longer one are both refused.
  EXPECT_EQ(CloneArray(TDouble2DArray{{1, 2, 3}, {4}}, Dest), -2);
  EXPECT_EQ(CloneArray(TDouble2DArray{{1}, {4, 5}}, Dest), -2);
  EXPECT_EQ(Dest, (TDouble2DArray{{9}}));
  TInt4DArray Dest4;
  // The uneven lengths, 2 and 1, sit at the innermost level, so the check has to go down through
  // all four.
  EXPECT_EQ(CloneArray(TInt4DArray{{{{1, 2}, {3}}}}, Dest4), -2);
  EXPECT_TRUE(Dest4.empty());
}

TEST(CloneArray, SameVariableAndIndependentCopies) {
  TDouble2DArray A{{1, 2}, {3, 4}};
  // Source and destination are one variable, so the destination must not be cleared before the
  // source has been read.
  EXPECT_EQ(CloneArray(A, A), 0);
  EXPECT_EQ(A, (TDouble2DArray{{1, 2}, {3, 4}}));

  TDouble2DArray B{{7}};
  const TDouble2DArray SharedBefore = B;  // another holder of B's old content
  ASSERT_EQ(CloneArray(A, B), 0);
  // Writing to the clone must reach neither A, from which it was copied, nor the copy taken of B's
  // earlier content.
  B[0][0] = 100;
  EXPECT_EQ(A[0][0], 1);
  EXPECT_EQ(SharedBefore, (TDouble2DArray{{7}}));
}

TEST(CloneAndReverseArray, ReversesAndConverts) {
  TIntArray I;
  EXPECT_EQ(CloneAndReverseArray(TIntArray{1, 2, 3}, I), 0);
  EXPECT_EQ(I, (TIntArray{3, 2, 1}));
  EXPECT_EQ(CloneAndReverseArray(TIntArray{42}, I), 0);
  EXPECT_EQ(I, TIntArray{42});
  // The cells are rounded and reversed: 0.4 gives 0, 2.6 gives 3, and the 3 comes first.
  EXPECT_EQ(CloneAndReverseArray(TDoubleArray{0.4, 2.6}, I), 0);
  EXPECT_EQ(I, (TIntArray{3, 0}));
  TDoubleArray D;
  EXPECT_EQ(CloneAndReverseArray(TDoubleArray{1.5, -2}, D), 0);
  EXPECT_EQ(D, (TDoubleArray{-2, 1.5}));
  EXPECT_EQ(CloneAndReverseArray(TSingleArray{0.5f, 0.25f}, D), 0);
  EXPECT_EQ(D, (TDoubleArray{0.25, 0.5}));
  EXPECT_EQ(CloneAndReverseArray(TIntArray{kMinInt, 1}, D), 0);
  EXPECT_EQ(D, (TDoubleArray{1, -2147483648.0}));
  TSingleArray S;
  // The overflow follows its cell: 1e300 stood first, so the infinity ends up last.
  EXPECT_EQ(CloneAndReverseArray(TDoubleArray{1e300, 2}, S), 0);
  EXPECT_EQ(S, (TSingleArray{2.0f, std::numeric_limits<Single>::infinity()}));
  TBoolArray B;
  EXPECT_EQ(CloneAndReverseArray(TBoolArray{1, 0, 0}, B), 0);
  EXPECT_EQ(B, (TBoolArray{0, 0, 1}));
  // The same variable as source and destination.
  EXPECT_EQ(CloneAndReverseArray(B, B), 0);
  // Copying from the far end straight into the same storage would lose a cell: {0, 0, 1} would
  // become {1, 0, 1} instead of {1, 0, 0}.
  EXPECT_EQ(B, (TBoolArray{1, 0, 0}));
}

TEST(CloneAndReverseArray, EmptySourceKeepsDestination) {
  TDoubleArray D{1, 2};
  EXPECT_EQ(CloneAndReverseArray(TDoubleArray{}, D), -1);
  EXPECT_EQ(D, (TDoubleArray{1, 2}));
  TIntArray I{5};
  // The refusal also holds where the element type changes, and it leaves the old Integer content
  // in place.
  EXPECT_EQ(CloneAndReverseArray(TDoubleArray{}, I), -1);
  EXPECT_EQ(I, TIntArray{5});
}

TEST(BoolToNumArray, TrueAndFalseValues) {
  TIntArray I;
  // The value for false comes before the value for true: 0 stands for false and 5 for true.
  EXPECT_EQ(BoolToNumArray(TBoolArray{1, 0, 1}, 0, 5, I), 0);
  EXPECT_EQ(I, (TIntArray{5, 0, 5}));
  TDoubleArray D;
  EXPECT_EQ(BoolToNumArray(TBoolArray{0, 1}, -1.5, 2.5, D), 0);
  EXPECT_EQ(D, (TDoubleArray{-1.5, 2.5}));
  TInt2DArray I2;
  EXPECT_EQ(BoolToNumArray(TBool2DArray{{1, 0}, {0, 0}}, 7, 8, I2), 0);
  EXPECT_EQ(I2, (TInt2DArray{{8, 7}, {7, 7}}));
  TDouble2DArray D2;
  EXPECT_EQ(BoolToNumArray(TBool2DArray{{1}, {1}}, 0.0, 1.0, D2), 0);
  EXPECT_EQ(D2, (TDouble2DArray{{1}, {1}}));

  EXPECT_EQ(BoolToNumArray(TBoolArray{}, 0, 1, I), -1);
  // Still the result of the first call; an empty source does not clear the destination.
  EXPECT_EQ(I, (TIntArray{5, 0, 5}));
  EXPECT_EQ(BoolToNumArray(TBool2DArray{}, 0.0, 1.0, D2), -1);
  EXPECT_EQ(BoolToNumArray(TBool2DArray{{}, {1}}, 0.0, 1.0, D2), -1);
  EXPECT_EQ(D2, (TDouble2DArray{{1}, {1}}));
}

TEST(AbsValArray, IntegersWrapAtMinimum) {
  // kMinInt has no positive counterpart within the range and stays negative, whereas -kMaxInt
  // turns into kMaxInt. Callers cannot rely on a result that is never negative.
  TIntArray I{-3, 0, 4, kMinInt, kMaxInt, -kMaxInt};
  EXPECT_EQ(AbsValArray(I), 0);
  EXPECT_EQ(I, (TIntArray{3, 0, 4, kMinInt, kMaxInt, kMaxInt}));
  TInt4DArray I4{{{{-1, 2}}}, {{{-3, kMinInt}}}};
  EXPECT_EQ(AbsValArray(I4), 0);
  EXPECT_EQ(I4, (TInt4DArray{{{{1, 2}}}, {{{3, kMinInt}}}}));
}

TEST(AbsValArray, DoublesLoseTheirSign) {
  TDoubleArray D{-0.0, -1.5, -kInf, kNaN, 2};
  EXPECT_EQ(AbsValArray(D), 0);
  EXPECT_EQ(D[0], 0.0);
  // The comparison above also holds for -0.0, so the sign bit is tested separately.
  EXPECT_FALSE(std::signbit(D[0]));
  EXPECT_EQ(D[1], 1.5);
  EXPECT_EQ(D[2], kInf);
  EXPECT_TRUE(std::isnan(D[3]));
  EXPECT_EQ(D[4], 2.0);
  TDouble3DArray D3{{{-1}, {-2}}, {{3}, {-4}}};
  EXPECT_EQ(AbsValArray(D3), 0);
  EXPECT_EQ(D3, (TDouble3DArray{{{1}, {2}}, {{3}, {4}}}));
}

TEST(AbsValArray, EmptyLevelChangesNothing) {
  TDouble2DArray D2{{}, {-1}};
  // The -1 in the second column must keep its sign: the shape is checked before the first cell is
  // changed.
  EXPECT_EQ(AbsValArray(D2), -1);
  EXPECT_EQ(D2, (TDouble2DArray{{}, {-1}}));
  // The first plane has one column and the second none. An empty level after a filled one makes
  // the array ragged, hence -2 and not -1.
  TInt3DArray I3{{{-1}}, {}};
  EXPECT_EQ(AbsValArray(I3), -2);  // ragged: refused
  EXPECT_EQ(I3, (TInt3DArray{{{-1}}, {}}));
  TIntArray I;
  EXPECT_EQ(AbsValArray(I), -1);
}

}  // namespace
}  // namespace kyt
