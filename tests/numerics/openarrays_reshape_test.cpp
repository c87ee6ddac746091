// Reshaping arrays: serializing, removing rows and columns, sorting out duplicates,
// shuffling and flipping; and the progress hooks that none of the array routines touches.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "numerics/KYT_openarrays.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Small arrays with hand-worked results check the routines that change an array's shape or order.
// Arrays are lists of columns, so the outer index picks a column and the innermost one a cell in
// it. Most calls are checked twice, once for the returned status and once for the array, which
// shows that refused calls leave the data alone. Several tests reuse one array, so later
// expectations build on earlier calls. The last test sets the global progress and abort hooks and
// runs a chain of routines to show that they neither read nor change them.
constexpr Integer kMinInt = std::numeric_limits<Integer>::min();

TEST(SerializeArray, RowsOrColumnsOneAfterAnother) {
  const TDouble2DArray Data{{1, 2, 3}, {4, 5, 6}};  // two columns of three rows
  TDoubleArray Dest;
  SerializeArray(Data, true, Dest);
  EXPECT_EQ(Dest, (TDoubleArray{1, 2, 3, 4, 5, 6}));
  // With false the cells are taken across the columns: row 0 gives 1 and 4, row 1 gives 2 and 5,
  // row 2 gives 3 and 6.
  SerializeArray(Data, false, Dest);
  EXPECT_EQ(Dest, (TDoubleArray{1, 4, 2, 5, 3, 6}));
  TIntArray IDest{9};
  SerializeArray(TInt2DArray{}, true, IDest);
  EXPECT_EQ(IDest, TIntArray{9});
  // Columns without cells count as no data, so the 9 stays in the destination just as it does for
  // an array without columns.
  SerializeArray(TInt2DArray{{}, {}}, false, IDest);
  EXPECT_EQ(IDest, TIntArray{9});
  SerializeArray(TInt2DArray{{1, 2}, {3}}, false, IDest);  // ragged: nothing done
  EXPECT_EQ(IDest, TIntArray{9});
  SerializeArray(TInt2DArray{{1}, {kMinInt}, {3}}, false, IDest);
  EXPECT_EQ(IDest, (TIntArray{1, kMinInt, 3}));
  // The destination may be a column of the source.
  TInt2DArray Self{{1, 2}, {3, 4}};
  // The destination grows from two cells to four while it is also column 0 of the source. The 1
  // and 2 must therefore be read before that column is resized or overwritten.
  SerializeArray(Self, false, Self[0]);
  EXPECT_EQ(Self[0], (TIntArray{1, 3, 2, 4}));
}

TEST(RemoveRowColumn, RemovesOrRefuses) {
  TDouble2DArray D{{1, 2, 3}, {4, 5, 6}};
  EXPECT_TRUE(RemoveRow(D, 1));
  EXPECT_EQ(D, (TDouble2DArray{{1, 3}, {4, 6}}));
  // Only rows 0 and 1 are left after the first removal, so 2 is the first index past the end.
  EXPECT_FALSE(RemoveRow(D, 2));
  EXPECT_FALSE(RemoveRow(D, -1));
  EXPECT_EQ(D, (TDouble2DArray{{1, 3}, {4, 6}}));
  TInt2DArray I{{7}, {8}};
  EXPECT_TRUE(RemoveRow(I, 0));  // the only row: columns of length 0 remain
  EXPECT_EQ(I, (TInt2DArray{{}, {}}));
  EXPECT_FALSE(RemoveRow(I, 0));
  TInt2DArray None;
  EXPECT_FALSE(RemoveRow(None, 0));

  TInt2DArray C{{1, 2}, {3, 4}, {5, 6}};
  EXPECT_TRUE(RemoveColumn(C, 0));
  EXPECT_EQ(C, (TInt2DArray{{3, 4}, {5, 6}}));
  EXPECT_FALSE(RemoveColumn(C, -1));
  EXPECT_FALSE(RemoveColumn(C, 2));
  EXPECT_TRUE(RemoveColumn(C, 1));
  EXPECT_EQ(C, (TInt2DArray{{3, 4}}));
  EXPECT_FALSE(RemoveColumn(None, 0));
  TDouble2DArray Empties{{}, {}};
  // Columns without cells can still be removed, whereas RemoveRow refuses such an array because it
  // has no row to take out.
  EXPECT_TRUE(RemoveColumn(Empties, 1));
  EXPECT_EQ(Empties, (TDouble2DArray{{}}));
  TDouble2DArray Ragged{{1, 2}, {3}};
  EXPECT_FALSE(RemoveColumn(Ragged, 0));
  EXPECT_FALSE(RemoveRow(Ragged, 0));
  EXPECT_EQ(Ragged, (TDouble2DArray{{1, 2}, {3}}));
}

TEST(SortAndRemoveDuplicates, KeepsEachValueOnce) {
  struct Case {
    TIntArray Data;
    Boolean Ascending;
    // Number of values removed, not the number left: 3, 1, 3, 2, 1 shrinks from five to three,
    // giving 2. Inputs with fewer than two values give -1 and stay as they are.
    Integer Result;
    TIntArray After;
  };
  const Case Cases[] = {
      {{3, 1, 3, 2, 1}, true, 2, {1, 2, 3}},
      {{3, 1, 3, 2, 1}, false, 2, {3, 2, 1}},
      {{7}, true, -1, {7}},
      {{}, false, -1, {}},
      {{4, 4, 4}, true, 2, {4}},
      {{0, kMinInt, 5, kMinInt}, true, 1, {kMinInt, 0, 5}},
      {{1, 2}, false, 0, {2, 1}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Data));
    TIntArray Data = c.Data;
    EXPECT_EQ(SortAndRemoveDuplicates(Data, c.Ascending), c.Result);
    EXPECT_EQ(Data, c.After);
  }
}

TEST(ShuffleArray, OneCycleThroughAllPositions) {
  // Two values can form one cycle in only one way, by changing places, so this result is certain
  // whatever the random numbers are.
  TIntArray Two{1, 2};
  EXPECT_EQ(ShuffleArray(Two), 0);
  EXPECT_EQ(Two, (TIntArray{2, 1}));
  TDoubleArray One{5};
  EXPECT_EQ(ShuffleArray(One), -1);
  EXPECT_EQ(One, TDoubleArray{5});
  TIntArray None;
  EXPECT_EQ(ShuffleArray(None), -1);
  // Three values: only the two orders in which no value keeps its place, both about as often.
  std::map<TIntArray, int> Orders;
  for (int t = 0; t < 400; ++t) {
    TIntArray Three{1, 2, 3};
    ASSERT_EQ(ShuffleArray(Three), 0);
    ++Orders[Three];
  }
  // Checked before the lookups below, because operator[] on a map would add a missing order with a
  // count of 0.
  ASSERT_EQ(Orders.size(), 2u);
  // With even odds the count has mean 200 and standard deviation sqrt(400 * 0.5 * 0.5) = 10, so a
  // margin of 60 is six deviations and chance failures are very rare.
  EXPECT_NEAR((Orders[TIntArray{2, 3, 1}]), 200, 60);
  EXPECT_NEAR((Orders[TIntArray{3, 1, 2}]), 200, 60);
  // No reseeding: the same seed gives the same order.
  TDoubleArray A{1, 2, 3, 4, 5, 6}, B = A;
  // The seed is set again before each call, since the first shuffle uses up random numbers.
  RandSeed = 123;
  ShuffleArray(A);
  RandSeed = 123;
  ShuffleArray(B);
  EXPECT_EQ(A, B);
  // Position i held i + 1 at the start, and a single cycle through all positions leaves no value
  // in its old place.
  for (std::size_t i = 0; i < A.size(); ++i) EXPECT_NE(A[i], static_cast<Double>(i + 1));
}

TEST(FlipDimArray, ReversesOneDimension) {
  TDouble2DArray D{{1, 2, 3}, {4, 5, 6}};
  // Dimension 1 is the outermost index and higher numbers go inward. Here 2 reverses the cells
  // within each column, while 1 below exchanges whole columns.
  EXPECT_EQ(FlipDimArray(D, 2), 0);
  EXPECT_EQ(D, (TDouble2DArray{{3, 2, 1}, {6, 5, 4}}));
  TDouble2DArray E{{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(FlipDimArray(E, 1), 0);
  EXPECT_EQ(E, (TDouble2DArray{{4, 5, 6}, {1, 2, 3}}));
  EXPECT_EQ(FlipDimArray(E, 3), -2);
  EXPECT_EQ(FlipDimArray(E, 0), -2);
  EXPECT_EQ(E, (TDouble2DArray{{4, 5, 6}, {1, 2, 3}}));
  TIntArray I{1, 2, 3, 4};
  EXPECT_EQ(FlipDimArray(I, 1), 0);
  EXPECT_EQ(I, (TIntArray{4, 3, 2, 1}));
  EXPECT_EQ(FlipDimArray(I, 2), -2);
  TDoubleArray Single1{7};
  EXPECT_EQ(FlipDimArray(Single1, 1), 0);
  EXPECT_EQ(Single1, TDoubleArray{7});
  TIntArray Empty;
  EXPECT_EQ(FlipDimArray(Empty, 1), -1);
  // The empty first column alone decides the status, although the second one holds a cell.
  TInt2DArray EmptyFirst{{}, {1}};
  EXPECT_EQ(FlipDimArray(EmptyFirst, 1), -1);

  TInt3DArray I3{{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
  EXPECT_EQ(FlipDimArray(I3, 3), 0);
  EXPECT_EQ(I3, (TInt3DArray{{{2, 1}, {4, 3}}, {{6, 5}, {8, 7}}}));
  // Works on the result of the previous flip, so the innermost pairs are already reversed when the
  // middle level is turned round.
  EXPECT_EQ(FlipDimArray(I3, 2), 0);
  EXPECT_EQ(I3, (TInt3DArray{{{4, 3}, {2, 1}}, {{8, 7}, {6, 5}}}));
  TDouble3DArray D3{{{1}}, {{2}}, {{3}}};
  EXPECT_EQ(FlipDimArray(D3, 1), 0);
  EXPECT_EQ(D3, (TDouble3DArray{{{3}}, {{2}}, {{1}}}));
  EXPECT_EQ(FlipDimArray(D3, 4), -2);

  TInt4DArray I4{{{{1, 2, 3}}}};
  EXPECT_EQ(FlipDimArray(I4, 4), 0);
  EXPECT_EQ(I4, (TInt4DArray{{{{3, 2, 1}}}}));
  EXPECT_EQ(FlipDimArray(I4, 5), -2);
  TDouble4DArray D4{{{{1}, {2}}}, {{{3}, {4}}}};
  EXPECT_EQ(FlipDimArray(D4, 3), 0);
  EXPECT_EQ(D4, (TDouble4DArray{{{{2}, {1}}}, {{{4}, {3}}}}));
  // Again applied on top of the flip before it: the two outer blocks change places and keep their
  // reversed inner order.
  EXPECT_EQ(FlipDimArray(D4, 1), 0);
  EXPECT_EQ(D4, (TDouble4DArray{{{{4}, {3}}}, {{{2}, {1}}}}));
  TDouble4DArray D4Empty{{{{}}}};
  EXPECT_EQ(FlipDimArray(D4Empty, 1), -1);
  TInt3DArray Ragged{{{1}, {2}}, {{3}}};
  EXPECT_EQ(FlipDimArray(Ragged, 1), -2);
}

int g_FeedbackCalls = 0;
void CountFeedback(Double) {
  ++g_FeedbackCalls;
}

TEST(OpenArraysHooks, NoRoutineTouchesTheProgressHooks) {
  const test::ScopedValue<std::atomic<Double>> counter(ProcStat, 5.0);
  const test::ScopedValue<std::atomic<bool>> abort(AbortMathProc, true);  // would stop a routine
  const test::ScopedValue<std::atomic<FeedBackProcType>> feedBack(MathFeedBackProc, &CountFeedback);
  g_FeedbackCalls = 0;
  // The array starts as 1000 zeros; the serial fill makes the values distinct, which is why the
  // later sort removes none and returns 0.
  TIntArray I(1000);
  EXPECT_EQ(FillArraySerial(I), 0);
  EXPECT_EQ(ShuffleArray(I), 0);
  EXPECT_EQ(SortAndRemoveDuplicates(I, true), 0);
  EXPECT_EQ(I[999], 999);  // sorted to the end, not stopped
  TDouble2DArray D(30, TDoubleArray(30));
  EXPECT_EQ(FillRandomUniform(D, 0.0, 1.0), 0);
  TDouble2DArray C;
  EXPECT_EQ(CloneArray(D, C), 0);
  Double Lo, Hi;
  EXPECT_EQ(MinMaxArray(C, Lo, Hi), 0);
  EXPECT_EQ(FlipDimArray(C, 2), 0);
  EXPECT_EQ(CopyArray(D, 0, 0, C), 0);
  // An exact comparison is right here, as any progress step would have moved the counter away from
  // the 5.0 set above.
  EXPECT_EQ(ProcStat.load(), 5.0);
  EXPECT_TRUE(AbortMathProc.load());
  EXPECT_EQ(g_FeedbackCalls, 0);
}

}  // namespace
}  // namespace kyt
