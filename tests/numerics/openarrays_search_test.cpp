// Index sort, searches, counting, monotony and dichotomy.
#include <gtest/gtest.h>

#include <limits>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_openarrays.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Sorting with a permutation, searching, counting and order tests are checked mostly through
// tables of inputs and expected results. Only the sorting tests need a fixture, because SortArray
// reports progress and obeys an abort flag through global hooks. Searches answer with zero-based
// positions, whereas the permutation from SortArray is one-based. Negative results are statuses:
// -1 mostly stands for empty or too short data, -2 for an abort, no match or bounds that do not
// fit. NaN cells get rows of their own, since every ordered comparison with NaN is false.
const Double NaN = std::numeric_limits<Double>::quiet_NaN();

// Shared by both callbacks below; as a global it outlives each test, so the fixture sets it back
// to 0.
int FeedBackCalls = 0;
void CountFeedBack(Double) {
  ++FeedBackCalls;
}
// Raises the flag from inside the progress call, so the sort meets it at its first report, after
// it has already cleared the flag on entry.
void AbortOnFirstCall(Double) {
  ++FeedBackCalls;
  AbortMathProc = true;
}

class IndexSort : public testing::Test {
 protected:
  void SetUp() override { FeedBackCalls = 0; }
  // Each test starts with the hooks cleared and leaves them as it found them.
  const test::ScopedValue<std::atomic<bool>> Abort{AbortMathProc, false};
  // No callback is installed by default; a test that wants one assigns MathFeedBackProc itself,
  // and this member puts the earlier value back when the fixture is destroyed.
  const test::ScopedValue<std::atomic<FeedBackProcType>> FeedBack{MathFeedBackProc, nullptr};
};

TEST_F(IndexSort, SortsAndReportsThePermutation) {
  TDoubleArray D = {3, 1, 2};
  // Longer than the data on purpose: the sort must cut the permutation down to three entries.
  TIntArray Ix = {9, 9, 9, 9, 9};
  EXPECT_EQ(SortArray(true, D, Ix), 0);
  EXPECT_EQ(D, (TDoubleArray{1, 2, 3}));
  // Entry j holds the old one-based position of the value now at j: the 1 came from position 2,
  // the 2 from position 3 and the 3 from position 1.
  EXPECT_EQ(Ix, (TIntArray{2, 3, 1}));
  D = {3, 1, 2};
  EXPECT_EQ(SortArray(false, D, Ix), 0);
  EXPECT_EQ(D, (TDoubleArray{3, 2, 1}));
  EXPECT_EQ(Ix, (TIntArray{1, 3, 2}));
  TIntArray I = {5, -2, 5, 7, 0};
  const TIntArray Before = I;
  EXPECT_EQ(SortArray(true, I, Ix), 0);
  EXPECT_EQ(I, (TIntArray{-2, 0, 5, 5, 7}));
  // The two equal 5s may land in either order, so the permutation is checked by looking values up
  // in the unsorted copy instead of against a fixed list. The - 1 turns its entries into
  // zero-based indices.
  for (std::size_t j = 0; j < I.size(); ++j) EXPECT_EQ(Before[Ix[j] - 1], I[j]);
}

TEST_F(IndexSort, ShortInputsAndProgress) {
  MathFeedBackProc = &CountFeedBack;
  TDoubleArray D;
  TIntArray Ix = {4};
  // The fixture does not reset ProcStat, so progress is measured from whatever value it has now.
  const Double Start = ProcStat;
  EXPECT_EQ(SortArray(true, D, Ix), -1);
  EXPECT_TRUE(Ix.empty());
  EXPECT_EQ(ProcStat, Start);
  EXPECT_EQ(FeedBackCalls, 0);
  D = {8};
  EXPECT_EQ(SortArray(true, D, Ix), -1);
  // A single value still gets its permutation although the status is -1.
  EXPECT_EQ(Ix, (TIntArray{1}));
  // Two values in order: gap 1 at once, one pass without an exchange.
  D = {1, 2};
  EXPECT_EQ(SortArray(true, D, Ix), 0);
  EXPECT_EQ(ProcStat, Start + 1);
  EXPECT_EQ(FeedBackCalls, 1);
}

TEST_F(IndexSort, AbortStopsBeforeTheFirstPass) {
  MathFeedBackProc = &AbortOnFirstCall;
  TIntArray D = {4, 3, 2, 1};
  TIntArray Ix;
  EXPECT_EQ(SortArray(true, D, Ix), -2);
  EXPECT_EQ(D, (TIntArray{4, 3, 2, 1}));
  // The identity permutation is written before the first pass, so after an abort it still matches
  // the untouched data.
  EXPECT_EQ(Ix, (TIntArray{1, 2, 3, 4}));
  // A flag left set before the call is cleared on entry.
  MathFeedBackProc = nullptr;
  AbortMathProc = true;
  // The data is still in descending order from the aborted call, so a result of 0 with sorted
  // values proves that a full sort took place.
  EXPECT_EQ(SortArray(true, D, Ix), 0);
  EXPECT_EQ(D, (TIntArray{1, 2, 3, 4}));
}

// The median of LocalMedian sorts with the comb sort, but without progress steps.
TEST_F(IndexSort, LocalMedianSortsAPrivateCopyWithoutProgress) {
  TDoubleArray D = {5, 1, 9, 3};
  const Double Before = ProcStat;
  MathFeedBackProc = &CountFeedBack;
  EXPECT_EQ(LocalMedian(D, 1, 1, 0, 3), 5);  // 5, 1, 9
  EXPECT_EQ(LocalMedian(D, 1, 2, 0, 3), 4);  // 1, 5, 9, 3: (3 + 5) / 2
  EXPECT_EQ(LocalMedian(TIntArray{5, 1, 9, 3}, 1, 2, 0, 3), 4);
  EXPECT_EQ(ProcStat, Before);
  EXPECT_EQ(FeedBackCalls, 0);
  // The caller's order must survive, because the window is sorted in a copy.
  EXPECT_EQ(D, (TDoubleArray{5, 1, 9, 3}));
}

TEST(FindInArray, IntegersAndTexts) {
  // Of two equal values the first position is returned.
  EXPECT_EQ(FindInArray(3, TIntArray{1, 3, 3}), 1);
  EXPECT_EQ(FindInArray(4, TIntArray{1, 3, 3}), -2);
  EXPECT_EQ(FindInArray(4, TIntArray{}), -1);
  struct Case {
    String Find;
    TStrArray Data;
    bool IgnoreCase, Partial;
    Integer Result;
  };
  // An empty search text matches an empty entry only when whole texts are compared; the partial
  // search finds nothing for it, even with an empty entry present.
  const Case Cases[] = {
      {u"ab", {u"xAbc", u"ab"}, true, true, 0},
      {u"ab", {u"xAbc", u"ab"}, true, false, 1},
      {u"ab", {u"AB"}, false, false, -2},
      {u"ab", {u"xAbc", u"zab"}, false, true, 1},
      {u"", {u"a", u""}, false, false, 1},
      {u"", {u"a", u""}, false, true, -2},
      {u"\u00c4", {u"\u00e4", u"\u00c4"}, true, false, 1},  // only A-Z fold
      {u"x", {}, true, true, -1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.IgnoreCase << c.Partial << " " << c.Data.size());
    EXPECT_EQ(FindInArray(c.Find, c.Data, c.IgnoreCase, c.Partial), c.Result);
  }
}

TEST(FindInSortedArray, NearestAndOutside) {
  struct Case {
    Double Value;
    TDoubleArray Data;
    bool Ascending;
    Integer Result;
  };
  // The result is the position of the nearest value. In 3, 2, 1 the value 2.6 is 0.4 from the 3
  // and 0.6 from the 2, giving 0. Values beyond either end are not drawn to it but give -2.
  const Case Cases[] = {
      {2.4, {1, 2, 3}, true, 1},
      {2.5, {1, 2, 3}, true, 2},  // tie: the later
      {3.5, {1, 2, 3}, true, -2},
      {0.5, {1, 2, 3}, true, -2},
      {2, {3, 2, 1}, false, 1},
      {2.6, {3, 2, 1}, false, 0},
      {1, {1}, true, 0},
      {1, {}, true, -1},
      {6, {1, 2, 3, 4, 5, 6, 7, 8}, true, 5},
      {1, {1, 2, 3, 4, 5, 6, 7, 8}, true, 0},
      {8, {1, 2, 3, 4, 5, 6, 7, 8}, true, 7},
      // NaN value: not in the range of any data, and no endless bisection.
      {NaN, {1, 2, 3}, true, -2},
      {NaN, {3, 2, 1}, false, -2},
      // NaN cells met by the bisection: the range still shrinks every step. It ends between
      // positions 0 and 1; the distance to the NaN is no smaller, so the later one is taken.
      {2.2, {1, NaN, NaN, NaN, NaN, 9}, true, 1},
      {8, {9, NaN, NaN, NaN, 1}, false, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Value << " in " << c.Data.size() << " values");
    EXPECT_EQ(FindInSortedArray(c.Value, c.Data, c.Ascending), c.Result);
  }
}

TEST(CountValues, WindowsRangesAndStatuses) {
  const TDoubleArray D = {1, 2, 3, 4};
  // Both the index window and the value range include their ends, so the 2 and the 3 count.
  EXPECT_EQ(CountValues(D, 0, 3, 2.0, 3.0), 2);
  EXPECT_EQ(CountValues(D, 0, 3, 3.0, 2.0), -2);
  EXPECT_EQ(CountValues(D, 0, 4, 2.0, 3.0), -2);
  EXPECT_EQ(CountValues(D, 2, 1, 2.0, 3.0), -2);
  EXPECT_EQ(CountValues(TDoubleArray{}, 0, 0, 2.0, 3.0), -1);
  // A NaN lies in no range, however wide, so only the 2 is counted.
  EXPECT_EQ(CountValues(TDoubleArray{NaN, 2, NaN}, 0, 2, -1e308, 1e308), 1);
  EXPECT_EQ(CountValues(TIntArray{1, 2, 3, 4}, 1, 3, 2, 3), 2);
  const TInt2DArray I2 = {{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(CountValues(I2, 0, 1, 1, 2, 2, 5), 3);  // 2, 3, 5
  // Row 3 is one past the last row, and the whole call is refused rather than the window being cut
  // to fit.
  EXPECT_EQ(CountValues(I2, 0, 1, 1, 3, 2, 5), -2);
  EXPECT_EQ(CountValues(TInt2DArray{{}}, 0, 0, 0, 0, 2, 5), -1);
  EXPECT_EQ(CountValues(TDouble2DArray{{1, 2}, {3, 4}}, 1, 1, 0, 1, 3.0, 3.5), 1);
  const TDouble3DArray D3 = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
  // Index bounds come in pairs from the outermost level inward. The last pair, 1 to 1, picks the
  // second cell of each innermost list: 2, 4, 6 and 8, of which the 2 is too small.
  EXPECT_EQ(CountValues(D3, 0, 1, 0, 1, 1, 1, 4.0, 8.0), 3);  // 4, 6, 8
  EXPECT_EQ(CountValues(TInt3DArray{{{}}}, 0, 0, 0, 0, 0, 0, 4, 8), -1);
  EXPECT_EQ(CountValues(TInt3DArray{{{1, 2}}}, 0, 0, 0, 0, 0, 1, 2, 8), 1);
  const TDouble4DArray D4 = {{{{1, 2}}}, {{{3, 4}}}};
  EXPECT_EQ(CountValues(D4, 0, 1, 0, 0, 0, 0, 0, 1, 2.0, 3.0), 2);
  // The 4-D forms: an empty fourth level is a bound outside (-2), an empty third level -1.
  EXPECT_EQ(CountValues(TDouble4DArray{{{{}}}}, 0, 0, 0, 0, 0, 0, 0, 0, 2.0, 3.0), -2);
  EXPECT_EQ(CountValues(TInt4DArray{{{{}}}}, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3), -2);
  EXPECT_EQ(CountValues(TInt4DArray{{{}}}, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3), -1);
  EXPECT_EQ(CountValues(TInt4DArray{{{{5}}}}, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5), 1);
}

TEST(Monotony, Predicates) {
  const struct {
    TDoubleArray Data;
    // Equal neighbours are allowed for Monotone but not for Strict. Arrays with fewer than two
    // values have no pair that could break either rule, so both are true.
    bool Monotone, Strict;
  } Cases[] = {
      {{1, 1, 1}, true, false},  {{1, 2, 2, 3}, true, false}, {{3, 3, 2, 2, 1}, true, false},
      {{1, 3, 2}, false, false}, {{5}, true, true},           {{}, true, true},
      {{1, 2, 3}, true, true},   {{3, 2, 1}, true, true},     {{1, 1, 2}, true, false},
      {{2, 1}, true, true},      {{2, 2}, true, false},       {{1, NaN, 3}, true, false},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Data.size() << " values");
    EXPECT_EQ(IsMonotone(c.Data), c.Monotone);
    EXPECT_EQ(IsStrictlyMonotone(c.Data), c.Strict);
    // Only a NaN differs from itself. Such a row is kept from the Integer form because converting
    // NaN to an integer is undefined. The size is tested first so that Data[1] is not read in rows
    // of one or no value.
    if (c.Data.size() != 3 || c.Data[1] == c.Data[1]) {  // no NaN
      const TIntArray I(c.Data.begin(), c.Data.end());
      EXPECT_EQ(IsMonotone(I), c.Monotone);
      EXPECT_EQ(IsStrictlyMonotone(I), c.Strict);
    }
  }
  // The first pair rises although its difference does not fit in 32 bits.
  EXPECT_TRUE(IsMonotone(TIntArray{-2147483647 - 1, 1, 2}));
  EXPECT_TRUE(IsStrictlyMonotone(TIntArray{-2147483647 - 1, 2147483647}));
  // The first step up is too large for a 32-bit difference; it must still count as a rise for the
  // following fall to break the order.
  EXPECT_FALSE(IsMonotone(TIntArray{-2147483647 - 1, 2147483647, 0}));
}

TEST(IsDichotomous, BoundsAndResults) {
  const struct {
    TDoubleArray Data;
    bool Result;
    // The bounds are filled even when the answer is false: 1, 2, 3 leaves the first two distinct
    // values, 1 and 2, while fewer than two cells give 0 and 0.
    Double Lo, Hi;
  } Cases[] = {
      {{3, 1, 3, 1}, true, 1, 3},
      {{2, 2, 2}, false, 2, 2},
      {{1, 2, 3}, false, 1, 2},
      {{7}, false, 0, 0},
      {{}, false, 0, 0},
      {{5, 5, 4, 4, 5}, true, 4, 5},
      {{4, 9, 4, NaN}, false, 4, 9},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Data.size() << " values");
    // Preset to a value that no row expects, so a bound left unwritten would show up.
    Double Lo = -9, Hi = -9;
    EXPECT_EQ(IsDichotomous(c.Data, Lo, Hi), c.Result);
    EXPECT_EQ(Lo, c.Lo);
    EXPECT_EQ(Hi, c.Hi);
  }
  Integer Lo = -9, Hi = -9;
  // The Integer form accepts a constant array, with both bounds equal, whereas the Double form
  // above answers false for the same 2, 2, 2.
  EXPECT_TRUE(IsDichotomous(TIntArray{2, 2, 2}, Lo, Hi));
  EXPECT_EQ(Lo, 2);
  EXPECT_EQ(Hi, 2);
  EXPECT_TRUE(IsDichotomous(TIntArray{9, 4, 4}, Lo, Hi));
  EXPECT_EQ(Lo, 4);
  EXPECT_EQ(Hi, 9);
  // Lo and Hi still hold 4 and 9 from the call before, so the zeros show that they are reset.
  EXPECT_FALSE(IsDichotomous(TIntArray{9}, Lo, Hi));
  EXPECT_EQ(Lo, 0);
  EXPECT_EQ(Hi, 0);
}

}  // namespace
}  // namespace kyt
