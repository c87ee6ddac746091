/*
 * Checks exchange, comb sort, sorted insertion, insertion at a position and selection, in typed
 * form over spans and, apart from the selection, in untyped form where a kind constant names the
 * element type. The table tests copy each input, because the routines work in place, and compare
 * both the returned value and the array left behind; random input is compared with std::sort and
 * std::nth_element. Progress runs through the globals ProcStat, MathFeedBackProc and
 * AbortMathProc, which tests hold in ScopedValue guards or set through WithFeedback. Typed
 * insertion returns a 0-based index or -1, untyped insertion a 1-based position or 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numerics/KYT_math1.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The feedback procedure takes a value and no context, so the recorder has to store what it sees
// at namespace level. WithFeedback clears the vector before each run, and values of an earlier
// test do not leak in.
std::vector<Double> g_feedback;
void RecordFeedback(Double v) {
  g_feedback.push_back(v);
}

// Runs f with ProcStat at 0 and the feedback recorder assigned; returns the values it saw.
template <class F>
std::vector<Double> WithFeedback(F&& f) {
  ProcStat = 0.0;  // left as the routine counted it, for the caller to check
  // The guard is alive while f runs and ends with this function, whereas ProcStat is assigned
  // directly and keeps its count after the return.
  const test::ScopedValue<std::atomic<FeedBackProcType>> feedBack(MathFeedBackProc,
                                                                  &RecordFeedback);
  g_feedback.clear();
  f();
  return g_feedback;
}

// Gives 1, 2, ..., n in ascending order, so the same call serves as sorted input and as the
// expected result of an ascending sort.
std::vector<Double> Counting(std::size_t n) {
  std::vector<Double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<Double>(i + 1);
  return v;
}

// Works on copies and compares with the untouched parameters. Callers name T explicitly, so that
// plain literals such as 255 or 1 are converted to the type under test.
template <class T>
void ExpectExchanged(T a0, T b0) {
  T a = a0, b = b0;
  ExChange(a, b);
  EXPECT_EQ(a, b0);
  EXPECT_EQ(b, a0);
}

TEST(ExChange, EverySimpleType) {
  ExpectExchanged<Integer>(-7, 2147483647);
  ExpectExchanged<Cardinal>(1u, 4294967295u);
  ExpectExchanged<Int64>(-1, 9223372036854775807LL);
  ExpectExchanged<ShortInt>(-128, 127);
  ExpectExchanged<Byte>(0, 255);
  ExpectExchanged<Word>(1, 65535);
  ExpectExchanged<Char>(u'a', u'\u00e9');
  ExpectExchanged<Boolean>(true, false);
  ExpectExchanged<Single>(1.5f, -2.25f);
  // The comparison treats -0.0 and 0.0 as equal, so this pair shows the values change places but
  // says nothing about the sign; FloatsBitForBit covers that.
  ExpectExchanged<Double>(1e300, -0.0);
  ExpectExchanged<Extended>(1.0L, 3.0L);
}

TEST(ExChange, FloatsBitForBit) {
  // A NaN payload and the sign of zero survive the exchange.
  const std::uint64_t nanBits = 0x7ff8000000000123ull;
  Double a, b = -0.0;
  // The NaN is built and later read back through its bytes. A NaN is unequal to itself, so
  // comparing the Doubles would fail even after a perfect exchange.
  std::memcpy(&a, &nanBits, sizeof a);
  ExChange(a, b);
  std::uint64_t got;
  std::memcpy(&got, &b, sizeof got);
  EXPECT_EQ(got, nanBits);
  // Needs signbit, because a == -0.0 would also hold for a positive zero.
  EXPECT_TRUE(std::signbit(a));
}

TEST(ExChange, StringsWithoutCopy) {
  String a = u"first text, long enough to live on the heap";
  String b = u"second";
  // Taken before the exchange. The text must be too long for a string's internal buffer:
  // characters kept inside the object itself would have to be copied, and the pointer comparison
  // below would fail.
  const Char* pa = a.data();
  ExChange(a, b);
  EXPECT_EQ(a, u"second");
  EXPECT_EQ(b, u"first text, long enough to live on the heap");
  EXPECT_EQ(b.data(), pa);  // the buffer moved, no character was copied
}

// The arrays hold four bytes but only three are exchanged, so the 4 and the 6 at the ends reveal a
// count that runs too far. A count of 0 then has to leave the result of the first exchange in
// place.
TEST(ExChange, MemoryBlocks) {
  Byte a[4] = {1, 2, 3, 4};
  Byte b[4] = {9, 8, 7, 6};
  ExChange(a, b, 3);
  EXPECT_EQ(std::vector<Byte>(a, a + 4), (std::vector<Byte>{9, 8, 7, 4}));
  EXPECT_EQ(std::vector<Byte>(b, b + 4), (std::vector<Byte>{1, 2, 3, 6}));
  ExChange(a, b, 0);
  EXPECT_EQ(a[0], 9);
  EXPECT_EQ(b[0], 1);
}

// One row of the sort table. The length of the feedback list doubles as the expected end value of
// ProcStat, since WithFeedback starts it at 0 and each pass adds 1.
struct SortCase {
  const char* name;
  std::vector<Double> data;
  bool ascending;
  std::vector<Double> expected;
  std::vector<Double> feedback;  // the values of ProcStat passed to the feedback procedure
};

// The ties row shows how passes are counted: for 1, 2, 2, 3 in descending order the gaps are 3, 2,
// 1, the first pass exchanges the outer 1 and 3, and the other two find nothing to do, which makes
// three reports. With fewer than two elements there is no pass and no report.
TEST(SortArray, CasesAndProgress) {
  const std::vector<SortCase> cases = {
      {"empty", {}, true, {}, {}},
      {"one element", {5}, true, {5}, {}},
      // gaps 2, 1, 1: [2,1,3], [1,2,3], no exchange
      {"three ascending", {3, 1, 2}, true, {1, 2, 3}, {1, 2, 3}},
      {"two in order", {1, 2}, true, {1, 2}, {1}},
      {"descending with ties", {1, 2, 2, 3}, false, {3, 2, 2, 1}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = c.data;
    const auto seen = WithFeedback([&] { SortArray(std::span<Double>(d), c.ascending); });
    EXPECT_EQ(d, c.expected);
    EXPECT_EQ(seen, c.feedback);
    EXPECT_EQ(ProcStat.load(), static_cast<Double>(c.feedback.size()));
  }
}

TEST(SortArray, GapSequenceOfTen) {
  // n = 10 runs the gaps 7, 5, 3, 2, 1, 1, ...: an array already in order ends after the
  // first pass at gap 1 (five passes); 10..1 needs the gaps 7, 5, 3, 2, 1, 1 (six passes,
  // counted with a ten-line python3 model of the comb sort).
  auto d = Counting(10);
  auto seen = WithFeedback([&] { SortArray(std::span<Double>(d), true); });
  EXPECT_EQ(seen, (std::vector<Double>{1, 2, 3, 4, 5}));
  // Turns the sorted array into 10..1. After the pass at gap 2 it reads 1 2 3 4 6 5 7 8 9 10, so
  // the first pass at gap 1 still exchanges 6 and 5, and a sixth pass is needed to find everything
  // in order.
  std::reverse(d.begin(), d.end());
  seen = WithFeedback([&] { SortArray(std::span<Double>(d), true); });
  EXPECT_EQ(seen, (std::vector<Double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(d, Counting(10));
}

TEST(SortArray, ProgressWithoutHandlerOnlyCounts) {
  auto d = Counting(10);
  // The counter continues from whatever it holds: 100 plus the five passes that ten sorted
  // elements take gives 105. No handler is assigned here, and the counting must not depend on one.
  const test::ScopedValue<std::atomic<Double>> counter(ProcStat, 100.0);
  SortArray(std::span<Double>(d), true);
  EXPECT_EQ(ProcStat.load(), 105.0);
}

// Raises the flag from inside the running sort; the reported value is not used but belongs to the
// signature of a feedback procedure.
void SetAbortFeedback(Double) {
  AbortMathProc = true;
}

TEST(SortArray, AbortFlagNeitherStopsNorIsCleared) {
  // The comb sorts cannot be stopped: a flag set before the call or while it runs leaves the
  // sort complete and the flag as it is.
  std::vector<Double> d = {5, 4, 3, 2, 1, 0};
  {
    const test::ScopedValue<std::atomic<bool>> abort(AbortMathProc, true);
    SortArray(std::span<Double>(d), true);
    EXPECT_TRUE(AbortMathProc.load());
    EXPECT_EQ(d, (std::vector<Double>{0, 1, 2, 3, 4, 5}));
  }
  // Starts from false, so the true found at the end can only come from the handler during the
  // second sort. This guard has to outlive the inner block, or the flag could not be checked after
  // it.
  const test::ScopedValue<std::atomic<bool>> abort(AbortMathProc, false);
  std::vector<Integer> e = {5, 4, 3, 2, 1, 0};
  {
    const test::ScopedValue<std::atomic<FeedBackProcType>> feedBack(MathFeedBackProc,
                                                                    &SetAbortFeedback);
    SortArray(std::span<Integer>(e), true);
  }
  EXPECT_TRUE(AbortMathProc.load());
  EXPECT_EQ(e, (std::vector<Integer>{0, 1, 2, 3, 4, 5}));
}

TEST(SortArray, AgreesWithStdSortOnRandomData) {
  // A fixed seed gives the same data in each run, so a failure can be repeated.
  std::mt19937 gen(12345);
  for (std::size_t n : {2u, 3u, 17u, 100u, 1000u, 4099u}) {
    SCOPED_TRACE(n);
    std::uniform_real_distribution<Double> u(-1e6, 1e6);
    std::uniform_int_distribution<Integer> ui(-50, 50);  // many ties
    std::vector<Double> d(n);
    std::vector<Integer> i(n);
    std::vector<Single> s(n);
    for (std::size_t k = 0; k < n; ++k) {
      d[k] = u(gen);
      i[k] = ui(gen);
      s[k] = static_cast<Single>(u(gen));
    }
    // The copies must be taken before the first sort, since SortArray overwrites its argument; d3
    // is needed for the descending run of the same data.
    auto d2 = d, d3 = d;
    auto i2 = i;
    auto s2 = s;
    SortArray(std::span<Double>(d), true);
    SortArray(std::span<Double>(d3), false);
    SortArray(std::span<Integer>(i), true);
    SortArray(std::span<Single>(s), false);
    std::sort(d2.begin(), d2.end());
    std::sort(i2.begin(), i2.end());
    std::sort(s2.begin(), s2.end(), std::greater<>());
    EXPECT_EQ(d, d2);
    EXPECT_EQ(i, i2);
    EXPECT_EQ(s, s2);
    // Reversing the ascending reference gives the descending one. That holds with ties too,
    // because equal numbers cannot be told apart by the comparison.
    std::reverse(d2.begin(), d2.end());
    EXPECT_EQ(d3, d2);
  }
}

TEST(SortArray, PartOfAnArray) {
  // A caller may pass a part of an array: the elements outside stay where they are.
  std::vector<Integer> v = {9, 5, 4, 3, 0};
  // The part covers indexes 1 to 3, the values 5, 4, 3. The 9 in front and the 0 behind are both
  // on the wrong side for an ascending sort, so a range one element too wide would move them.
  SortArray(std::span<Integer>(v).subspan(1, 3), true);
  EXPECT_EQ(v, (std::vector<Integer>{9, 3, 4, 5, 0}));
}

// The element type is known to the routine only through the kind, so the kind must fit the buffer.
// Here dnum and rnum are both used on Double data, and inum and lnum both on Integer data.
TEST(SortArray, UntypedBuffers) {
  std::vector<Double> d = {3, 1, 2};
  SortArray(d.data(), 3, dnum, true);
  EXPECT_EQ(d, (std::vector<Double>{1, 2, 3}));
  d = {3, 1, 2};
  SortArray(d.data(), 3, rnum, false);
  EXPECT_EQ(d, (std::vector<Double>{3, 2, 1}));
  std::vector<Single> s = {2.5f, -1.0f, 0.0f};
  SortArray(s.data(), 3, snum, true);
  EXPECT_EQ(s, (std::vector<Single>{-1.0f, 0.0f, 2.5f}));
  std::vector<Integer> i = {-3, 7, 0, -9};
  SortArray(i.data(), 4, inum, true);
  EXPECT_EQ(i, (std::vector<Integer>{-9, -3, 0, 7}));
  SortArray(i.data(), 4, lnum, false);
  EXPECT_EQ(i, (std::vector<Integer>{7, 0, -3, -9}));
  // Only the first NrElem elements are sorted.
  i = {5, 4, 3, 2};
  SortArray(i.data(), 2, inum, true);
  EXPECT_EQ(i, (std::vector<Integer>{4, 5, 3, 2}));
}

// The input is in reverse order, so any sorting would show. A refused kind must also leave no
// trace in the progress: no report, and ProcStat still at the 0 set by WithFeedback.
TEST(SortArray, UntypedUnsupportedKindsChangeNothing) {
  for (TVarKind kind : {TVarKind::Bool, strg}) {
    std::vector<Integer> i = {3, 2, 1};
    const auto seen = WithFeedback([&] { SortArray(i.data(), 3, kind, true); });
    EXPECT_EQ(i, (std::vector<Integer>{3, 2, 1}));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ProcStat.load(), 0.0);
  }
}

// Ordered comparisons with a NaN are false, so the one pair of this array is not seen as out of
// order and stays put, although the array is not sorted in any useful sense.
TEST(SortArray, NaNIsNeverMovedByItsOwnComparisons) {
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  std::vector<Double> d = {nan, 1.0};
  SortArray(std::span<Double>(d), true);
  EXPECT_TRUE(std::isnan(d[0]));
  EXPECT_EQ(d[1], 1.0);
}

// The list keeps its length on insertion: the elements behind the new one move up by one and the
// last is dropped. The result is the index of the new element, or -1 when nothing was inserted.
struct IntoCase {
  const char* name;
  std::vector<Double> list;
  Double value;
  bool ascending, allowDup;
  Integer result;
  std::vector<Double> after;
};

// Inserting 4 into 1, 3, 5, 7 puts it at index 2, moves 5 to index 3 and drops 7. A permitted
// duplicate takes the index of its equal, so 3 gives index 1; for 7 the array looks unchanged and
// only the result 3 tells that an insertion took place.
TEST(SortIntoArray, Cases) {
  const std::vector<IntoCase> cases = {
      {"between", {1, 3, 5, 7}, 4, true, false, 2, {1, 3, 4, 5}},
      {"behind the last", {1, 3, 5, 7}, 9, true, false, -1, {1, 3, 5, 7}},
      {"duplicate refused", {1, 3, 5, 7}, 3, true, false, -1, {1, 3, 5, 7}},
      {"duplicate allowed", {1, 3, 5, 7}, 3, true, true, 1, {1, 3, 3, 5}},
      {"equal to the last", {1, 3, 5, 7}, 7, true, true, 3, {1, 3, 5, 7}},
      {"in front", {1, 3, 5, 7}, 0, true, false, 0, {0, 1, 3, 5}},
      {"descending", {9, 6, 3}, 7, false, false, 1, {9, 7, 6}},
      {"descending behind", {9, 6, 3}, 2, false, false, -1, {9, 6, 3}},
      {"one element", {5}, 4, true, false, 0, {4}},
      {"empty list", {}, 4, true, true, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = c.list;
    EXPECT_EQ(SortIntoArray(std::span<Double>(d), c.value, c.ascending, c.allowDup), c.result);
    EXPECT_EQ(d, c.after);
    // The Single and Integer forms behave alike on these whole numbers.
    std::vector<Single> s(c.list.begin(), c.list.end());
    std::vector<Integer> i(c.list.begin(), c.list.end());
    EXPECT_EQ(
        SortIntoArray(std::span<Single>(s), static_cast<Single>(c.value), c.ascending, c.allowDup),
        c.result);
    EXPECT_EQ(SortIntoArray(std::span<Integer>(i), static_cast<Integer>(c.value), c.ascending,
                            c.allowDup),
              c.result);
    EXPECT_EQ(std::vector<Double>(s.begin(), s.end()), c.after);
    EXPECT_EQ(std::vector<Double>(i.begin(), i.end()), c.after);
    // Untyped form: 1-based result, 0 for no insertion.
    auto d2 = c.list;
    // Adding 1 covers both outcomes: index 2 becomes position 3, and -1 becomes 0. The value goes
    // in by address, so it has to be a Double to fit dnum.
    EXPECT_EQ(SortIntoArray(d2.data(), static_cast<Integer>(d2.size()), dnum, &c.value, c.ascending,
                            c.allowDup),
              c.result + 1);
    EXPECT_EQ(d2, c.after);
  }
}

TEST(SortIntoArray, UntypedIntegersAndUnsupportedKinds) {
  std::vector<Integer> i = {1, 3, 5, 7};
  const Integer v = 4;
  EXPECT_EQ(SortIntoArray(i.data(), 4, inum, &v, true, false), 3);
  EXPECT_EQ(i, (std::vector<Integer>{1, 3, 4, 5}));
  std::vector<Single> s = {1, 3, 5, 7};
  const Single sv = 6;
  EXPECT_EQ(SortIntoArray(s.data(), 4, snum, &sv, true, false), 4);
  EXPECT_EQ(s, (std::vector<Single>{1, 3, 5, 6}));
  // The list still holds the outcome of the insertion above, and the check after both refused
  // kinds confirms that neither changed it.
  EXPECT_EQ(SortIntoArray(i.data(), 4, strg, &v, true, false), 0);
  EXPECT_EQ(SortIntoArray(i.data(), 4, TVarKind::Bool, &v, true, false), 0);
  EXPECT_EQ(i, (std::vector<Integer>{1, 3, 4, 5}));
}

// The position decides alone, without comparing values. At position 1, 10, 20, 30 becomes 10, 15,
// 20 and the 30 is lost; position 3, one past the end, and -1 change nothing.
TEST(InsertIntoArray, Cases) {
  struct C {
    Integer position;
    std::vector<Double> after;
  };
  const std::vector<C> cases = {{0, {15, 10, 20}},
                                {1, {10, 15, 20}},
                                {2, {10, 20, 15}},
                                {3, {10, 20, 30}},
                                {-1, {10, 20, 30}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    std::vector<Double> d = {10, 20, 30};
    InsertIntoArray(std::span<Double>(d), 15, c.position);
    EXPECT_EQ(d, c.after);
    std::vector<Single> s = {10, 20, 30};
    InsertIntoArray(std::span<Single>(s), 15, c.position);
    EXPECT_EQ(std::vector<Double>(s.begin(), s.end()), c.after);
    std::vector<Integer> i = {10, 20, 30};
    InsertIntoArray(std::span<Integer>(i), 15, c.position);
    EXPECT_EQ(std::vector<Double>(i.begin(), i.end()), c.after);
    // Untyped: 1-based positions.
    std::vector<Integer> u = {10, 20, 30};
    const Integer v = 15;
    // Shifting by 1 keeps the invalid cases invalid: -1 becomes 0 and 3 becomes 4, both outside
    // 1..3.
    InsertIntoArray(u.data(), 3, inum, &v, c.position + 1);
    EXPECT_EQ(std::vector<Double>(u.begin(), u.end()), c.after);
  }
  std::vector<Integer> u = {10, 20, 30};
  const Integer v = 15;
  // Position 1 is valid here, so only the kind can be the cause of the refusal.
  InsertIntoArray(u.data(), 3, strg, &v, 1);
  EXPECT_EQ(u, (std::vector<Integer>{10, 20, 30}));
}

// The expected number is what index k would hold if Data[lo..hi] alone were sorted. The index k
// counts from the start of the array and not from lo.
TEST(QuickSelect, Cases) {
  struct C {
    std::vector<Double> data;
    Integer k, lo, hi;
    Double expected;
  };
  const std::vector<C> cases = {
      {{2, 1}, 0, 0, 1, 1},          {{2, 1}, 1, 0, 1, 2},
      {{5, 2, 9, 1, 7}, 0, 0, 4, 1}, {{5, 2, 9, 1, 7}, 1, 0, 4, 2},
      {{5, 2, 9, 1, 7}, 2, 0, 4, 5}, {{5, 2, 9, 1, 7}, 3, 0, 4, 7},
      {{5, 2, 9, 1, 7}, 4, 0, 4, 9}, {{5, 2, 9}, 0, 2, 1, 0},  // Hi < Lo
      {{3, 3, 1, 3, 3}, 3, 0, 4, 3}, {{3, 3, 1, 3, 3}, 0, 0, 4, 1},
      {{9, 8, 7, 6}, 2, 1, 3, 7},  // a part of the array: 8, 7, 6 sorted -> index 2 holds 7
      {{1, 2}, 5, 0, 1, 1},        // k above Hi: the value first read at Data[Lo]
      {{1, 2}, 0, 0, 2, 0},          {{1, 2}, 0, 1, 1, 0},  // outside the array or k below Lo: 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "k=" << c.k << " lo=" << c.lo << " hi=" << c.hi);
    auto d = c.data;
    EXPECT_EQ(QuickSelect(std::span<Double>(d), c.k, c.lo, c.hi), c.expected);
  }
}

TEST(QuickSelect, AllEqualMovesNothingAndOutsideRangeUntouched) {
  std::vector<Double> d = {4, 4, 4};
  EXPECT_EQ(QuickSelect(std::span<Double>(d), 1, 0, 2), 4);
  // The range 1..5 sorts to 1, 2, 5, 7, 9, so index 3 holds 5. The outer 100 and -100 would be the
  // largest and smallest values if they were included by mistake.
  std::vector<Double> e = {100, 5, 2, 9, 1, 7, -100};
  EXPECT_EQ(QuickSelect(std::span<Double>(e), 3, 1, 5), 5);
  EXPECT_EQ(e.front(), 100);
  EXPECT_EQ(e.back(), -100);
  std::vector<Double> mid(e.begin() + 1, e.end() - 1);
  std::sort(mid.begin(), mid.end());
  EXPECT_EQ(mid, (std::vector<Double>{1, 2, 5, 7, 9}));  // a permutation of the range
}

TEST(QuickSelect, AgreesWithNthElement) {
  std::mt19937 gen(777);
  std::uniform_int_distribution<int> small(0, 9);
  for (int round = 0; round < 50; ++round) {
    // Yields 50 different sizes between 1 and 61, since 7 and 61 have no common factor; round 0
    // gives 1 and round 9 gives 63 % 61 + 1 = 3.
    const std::size_t n = 1 + static_cast<std::size_t>(round * 7 % 61);
    std::vector<Double> d(n);
    for (auto& x : d) x = small(gen);  // many ties
    for (Integer k = 0; k < static_cast<Integer>(n); ++k) {
      auto a = d, b = d;
      std::nth_element(b.begin(), b.begin() + k, b.end());
      ASSERT_EQ(QuickSelect(std::span<Double>(a), k, 0, static_cast<Integer>(n) - 1), b[k]);
      // The read-only form is expected to rank the whole array even with Lo and Hi both 0, and
      // must leave d intact, as d is the source for the next k.
      ASSERT_EQ(QuickSelect(std::span<const Double>(d), k, 0, 0, 3.0), b[k]);
    }
  }
}

TEST(QuickSelect, ManyEqualValuesInLinearTime) {
  // 300000 elements of three values: a selection that narrowed by one element per round
  // among the equal ones would need billions of steps; the result must match nth_element.
  std::vector<Double> d(300000);
  // As 7 leaves remainder 1 on division by 3, this is 0, 1, 2, 0, 1, 2, ... with 100000 of each.
  // The chosen k hit the first and last 0, the first 1, the middle of the ones and the last 2.
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<Double>((i * 7) % 3);
  for (Integer k : {0, 99999, 100000, 150000, 299999}) {
    SCOPED_TRACE(k);
    auto a = d, b = d;
    std::nth_element(b.begin(), b.begin() + k, b.end());
    EXPECT_EQ(QuickSelect(std::span<Double>(a), k, 0, 299999), b[k]);
  }
}

TEST(QuickSelect, NaNsRankBehindEveryNumber) {
  // A NaN is unordered: the selection ranks the numbers and puts the NaNs after them, and the
  // cells outside Lo .. Hi stay where they are.
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  // The -7 at both ends is below all the numbers in the range, so it would come out first if the
  // selection looked outside 1..5.
  const std::vector<Double> d = {-7, 3, nan, 1, nan, 2, -7};
  const Double expected[] = {1, 2, 3, nan, nan};
  for (Integer k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    auto a = d;
    const Double v = QuickSelect(std::span<Double>(a), k, 1, 5);
    // A NaN never compares equal, so the two ranks held by NaNs need isnan; k starts at 1, hence
    // the index k - 1.
    if (std::isnan(expected[k - 1]))
      EXPECT_TRUE(std::isnan(v));
    else
      EXPECT_EQ(v, expected[k - 1]);
    EXPECT_EQ(a.front(), -7);
    EXPECT_EQ(a.back(), -7);
  }
}

TEST(QuickSelect, SortedAndReversedInputInLinearTime) {
  // Orders that make a plain quickselect with a fixed pivot rule quadratic: sorted, reversed,
  // organ pipe (rising then falling), each with its median against the index.
  const std::size_t n = 200001;
  std::vector<Double> up(n), down(n), pipe(n);
  for (std::size_t i = 0; i < n; ++i) {
    up[i] = static_cast<Double>(i);
    down[i] = static_cast<Double>(n - 1 - i);
    // Even numbers rise and odd ones fall. For n = 5 this gives 0, 2, 5, 3, 1, sorted 0, 1, 2, 3,
    // 5: apart from the largest, each value equals its sorted index, so the median can be compared
    // with k as in the other two orders.
    pipe[i] = static_cast<Double>(i < n / 2 ? 2 * i : 2 * (n - 1 - i) + 1);
  }
  const auto k = static_cast<Integer>(n / 2);
  EXPECT_EQ(QuickSelect(std::span<Double>(up), k, 0, static_cast<Integer>(n) - 1), k);
  EXPECT_EQ(QuickSelect(std::span<Double>(down), k, 0, static_cast<Integer>(n) - 1), k);
  EXPECT_EQ(QuickSelect(std::span<Double>(pipe), k, 0, static_cast<Integer>(n) - 1), k);
}

// Passes 0 as the extra value, which three of the five cells hold. The result must equal that of a
// full sort, 0, 0, 0, 3, 5, and the input is read without being reordered.
TEST(QuickSelect, WithValue) {
  const std::vector<Double> d = {0, 5, 0, 3, 0};
  const std::vector<Double> expected = {0, 0, 0, 3, 5};
  for (Integer k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(QuickSelect(d, k, 0, 4, 0.0), expected[k]);
  }
  EXPECT_EQ(d, (std::vector<Double>{0, 5, 0, 3, 0}));
  // Every cell equal to Value.
  const std::vector<Double> z = {2, 2};
  EXPECT_EQ(QuickSelect(z, 1, 0, 1, 2.0), 2);
}

// The result is not simply whether the values changed: a tie reports true when ascending and false
// when descending, while the pair reads 1, 1 either way.
TEST(SortSwap, Cases) {
  struct C {
    Double a, b;
    bool ascending, result;
    Double a2, b2;
  };
  const std::vector<C> cases = {{1, 2, true, false, 1, 2},
                                {2, 1, true, true, 1, 2},
                                {1, 2, false, true, 2, 1},
                                {1, 1, false, false, 1, 1},
                                {1, 1, true, true, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b << "," << c.ascending);
    Double a = c.a, b = c.b;
    EXPECT_EQ(SortSwap(a, b, c.ascending), c.result);
    EXPECT_EQ(a, c.a2);
    EXPECT_EQ(b, c.b2);
  }
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

TEST(SortArray, DynamicArraysPassDirectly) {
  // The foundation's dynamic arrays convert to the open-array parameters without a cast.
  TDoubleArray d = {3, 1, 2};
  TIntArray i = {3, 1, 2};
  TSingleArray s = {3, 1, 2};
  SortArray(d, true);
  SortArray(i, false);
  SortArray(s, true);
  EXPECT_EQ(d, (TDoubleArray{1, 2, 3}));
  EXPECT_EQ(i, (TIntArray{3, 2, 1}));
  EXPECT_EQ(s, (TSingleArray{1, 2, 3}));
  // Works on the arrays sorted above: 1.5 enters 1, 2, 3 at index 1 and pushes out the 3, while 4
  // goes to the front of the descending 3, 2, 1. The later selection on d therefore sees 1, 1.5,
  // 2.
  EXPECT_EQ(SortIntoArray(d, 1.5, true, false), 1);
  EXPECT_EQ(SortIntoArray(i, 4, false, false), 0);
  InsertIntoArray(s, 0.5f, 0);
  EXPECT_EQ(s, (TSingleArray{0.5f, 1, 2}));
  EXPECT_EQ(QuickSelect(d, 0, 0, 2), 1);
  EXPECT_EQ(QuickSelect(TDoubleArray{4, 0, 1}, 2, 0, 2, 0.0), 4);
}

}  // namespace
}  // namespace kyt
