/*
 * Checks two bounded stacks (texts and 2D arrays), a byte FIFO and a counting list of distinct
 * texts, through their public calls alone. Each test builds its own objects, so no state passes
 * from one test to another. In the stacks and the counting list positions start at 1, which leaves
 * 0 free to mean "not found"; FIFO distances start at 0. Hand-written cases pin down the limits,
 * and the FIFO and the counting list also run long random sequences beside standard containers
 * that model them, with fixed seeds so that a failure repeats.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "core/KYT_dstruct.h"

namespace kyt {
namespace {

// ---- TStringStack -----------------------------------------------------------------------------

TEST(StringStack, TwentyPushesFitTheTwentyFirstIsRefused) {
  TStringStack s;
  EXPECT_EQ(s.MaxSize(), 20);
  // Push returns the new entry's position, which equals the count after the push.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(s.Push(u"x" + IntToStr(i)), i);
  EXPECT_EQ(s.Push(u"extra"), -1);
  EXPECT_EQ(s.NumEntries(), 20);
  String v;
  // Pop returns 0 for success, not the number of entries left. The text is x20 because the refused
  // "extra" was never stored.
  EXPECT_EQ(s.Pop(v), 0);
  EXPECT_EQ(v, u"x20");
  EXPECT_EQ(s.NumEntries(), 19);
}

TEST(StringStack, PopOnEmptyGivesMinusOneAndEmptyText) {
  TStringStack s;
  // Starts non-empty so that the check below proves Pop overwrites the text when it fails.
  String v = u"old";
  EXPECT_EQ(s.Pop(v), -1);
  EXPECT_EQ(v, u"");
}

TEST(StringStack, MaxSizeOutsideOneTo999IsIgnoredSameSizeEmpties) {
  TStringStack s;
  s.Push(u"a");
  s.Push(u"b");
  // The two entries must survive as well: a refused size neither changes the capacity nor empties
  // the stack.
  for (Integer n : {1000, 0, -5}) {
    SCOPED_TRACE(n);
    s.SetStackSize(n);
    EXPECT_EQ(s.MaxSize(), 20);
    EXPECT_EQ(s.NumEntries(), 2);
  }
  // Setting the current size is not a no-op here: it discards the entries, unlike TFifo::SetSize,
  // which keeps its bytes in that case.
  s.SetMaxSize(20);
  EXPECT_EQ(s.NumEntries(), 0);
  s.SetMaxSize(999);
  EXPECT_EQ(s.MaxSize(), 999);
  s.SetMaxSize(1);
  EXPECT_EQ(s.Push(u"a"), 1);
  EXPECT_EQ(s.Push(u"b"), -1);
}

TEST(StringStack, CloneStringAndFindString) {
  TStringStack s;
  s.Push(u"ABC");
  s.Push(u"xyz abc");
  s.Push(u"abc");
  String v = u"old";
  // Position 1 is the oldest entry. Cloning leaves the stack as it is, so the count is still 3
  // further down.
  EXPECT_EQ(s.CloneString(1, v), 0);
  EXPECT_EQ(v, u"ABC");
  EXPECT_EQ(s.CloneString(0, v), -1);
  EXPECT_EQ(v, u"");
  EXPECT_EQ(s.CloneString(4, v), -1);
  EXPECT_EQ(s.NumEntries(), 3);
  struct Case {
    const char16_t* str;
    bool sub, ignore;
    Integer expected;
  };
  // The search runs from the oldest entry and returns the first hit. Ignoring case, "abc" stops at
  // ABC in position 1 although position 3 matches exactly; as a case-sensitive substring it stops
  // at "xyz abc" in position 2. An empty substring matches nothing.
  const Case cases[] = {
      {u"ABC", false, false, 1}, {u"abc", false, false, 3}, {u"abc", false, true, 1},
      {u"Abc", false, false, 0}, {u"abc", true, false, 2},  {u"ABC", true, true, 1},
      {u"yz a", true, false, 2}, {u"", true, false, 0},     {u"", true, true, 0},
      {u"", false, false, 0},    {u"q", true, true, 0},     {u"xyz", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.str));
    EXPECT_EQ(s.FindString(c.str, c.sub, c.ignore), c.expected);
  }
  // As a whole text, the empty string can be found once such an entry exists: here the fourth.
  s.Push(u"");
  EXPECT_EQ(s.FindString(u"", false, false), 4);
  s.Clear();
  EXPECT_EQ(s.NumEntries(), 0);
  EXPECT_EQ(s.FindString(u"ABC", false, false), 0);
}

// ---- TD2DArrayStack ---------------------------------------------------------------------------

TEST(D2DArrayStack, PushPopKeepsCopiesAndNames) {
  TD2DArrayStack s;
  EXPECT_EQ(s.MaxSize(), 20);
  TDouble2DArray a{{1, 2}, {3, 4}, {5, 6}};
  EXPECT_EQ(s.Push(a, u"First"), 1);
  // Pushed without a name, so Pop must overwrite the old name with an empty one.
  EXPECT_EQ(s.Push(TDouble2DArray{{7}}), 2);
  a[0][0] = 99;  // the stack holds its own copy
  TDouble2DArray out;
  EXPECT_EQ(s.CloneArray(1, out), 0);
  EXPECT_EQ(out, (TDouble2DArray{{1, 2}, {3, 4}, {5, 6}}));
  out[1][1] = -1;  // and hands out fresh copies
  String name = u"old";
  EXPECT_EQ(s.Pop(out, name), 0);
  EXPECT_EQ(out, (TDouble2DArray{{7}}));
  EXPECT_EQ(name, u"");
  EXPECT_EQ(s.Pop(out, name), 0);
  EXPECT_EQ(out, (TDouble2DArray{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(name, u"First");
  EXPECT_EQ(s.Pop(out, name), -1);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(name, u"");
}

// Fault guarded: a ragged array was copied with the first column's length for every column,
// reading past the end of shorter columns.
TEST(D2DArrayStack, PushCopiesEachColumnWithItsOwnLength) {
  TD2DArrayStack s;
  const TDouble2DArray ragged{{1, 2, 3}, {4}, {}, {5, 6}};
  EXPECT_EQ(s.Push(ragged, u"r"), 1);
  TDouble2DArray out;
  EXPECT_EQ(s.Pop(out), 0);
  EXPECT_EQ(out, ragged);
  // An array without columns is still an entry. Cloning it returns 0, so only the return value,
  // not an empty result, tells success from a position outside the stack.
  EXPECT_EQ(s.Push(TDouble2DArray{}, u"empty"), 1);
  EXPECT_EQ(s.CloneArray(1, out), 0);
  EXPECT_TRUE(out.empty());
}

TEST(D2DArrayStack, FullStackAndCapacity) {
  TD2DArrayStack s;
  s.SetMaxSize(2);
  EXPECT_EQ(s.Push(TDouble2DArray{{1}}), 1);
  EXPECT_EQ(s.Push(TDouble2DArray{{2}}), 2);
  EXPECT_EQ(s.Push(TDouble2DArray{{3}}), -1);
  s.SetMaxSize(1000);
  s.SetMaxSize(0);
  EXPECT_EQ(s.MaxSize(), 2);
  EXPECT_EQ(s.NumEntries(), 2);
  s.SetMaxSize(2);
  EXPECT_EQ(s.NumEntries(), 0);
}

TEST(D2DArrayStack, CloneArrayOutsideLeavesNameAndGivesEmpty) {
  TD2DArrayStack s;
  s.SetName(u"Keeper");
  s.Push(TDouble2DArray{{1}}, u"a");
  TDouble2DArray out{{5}};
  for (Integer ix : {0, 2, -1}) {
    SCOPED_TRACE(ix);
    // Refilled each round, so that an empty result can only come from this call.
    out = {{5}};
    EXPECT_EQ(s.CloneArray(ix, out), -1);
    EXPECT_TRUE(out.empty());
  }
  EXPECT_EQ(s.Name(), u"Keeper");
}

TEST(D2DArrayStack, NamesAndFindByName) {
  TD2DArrayStack s;
  s.Push(TDouble2DArray{{1}}, u"Alpha");
  s.Push(TDouble2DArray{{2}}, u"beta");
  s.Push(TDouble2DArray{{3}}, u"ALPHA");
  // Names match whole and without regard to case, lowest position first: "alpha" gives 1 although
  // ALPHA also stands at 3, and the prefix "Alph" gives 0.
  const std::pair<const char16_t*, Integer> cases[] = {
      {u"alpha", 1}, {u"BETA", 2}, {u"gamma", 0}, {u"", 0}, {u"Alph", 0}};
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(StringToUtf8(name));
    EXPECT_EQ(s.FindByName(name), expected);
  }
  EXPECT_EQ(s.ArrayName(2), u"beta");
  EXPECT_EQ(s.GetArrayName(0), u"");
  EXPECT_EQ(s.GetArrayName(4), u"");
  s.SetArrayName(2, u"Gamma");
  s.SetArrayName(4, u"ignored");
  EXPECT_EQ(s.FindByName(u"gamma"), 2);
  EXPECT_EQ(s.GetArrayName(4), u"");
  s.Clear();
  EXPECT_EQ(s.NumEntries(), 0);
  EXPECT_EQ(s.FindByName(u"alpha"), 0);
}

// ---- TFifo ------------------------------------------------------------------------------------

TEST(Fifo, SizeFourHoldsThreeBytesForceDiscardsOldest) {
  TFifo f;
  EXPECT_EQ(f.Size(), 256);
  f.SetSize(4);
  EXPECT_TRUE(f.PutByte(1));
  EXPECT_TRUE(f.PutByte(2));
  EXPECT_TRUE(f.PutByte(3));
  EXPECT_FALSE(f.PutByte(4));
  EXPECT_EQ(f.CountBytes(), 3);
  // The result tells whether a byte was discarded, not whether the new one was stored. With 1 2 3
  // held, forcing 4 drops 1 and leaves 2 3 4, so the next byte read is 2.
  EXPECT_TRUE(f.ForceByte(4));
  EXPECT_EQ(f.CountBytes(), 3);
  Byte b = 0;
  ASSERT_TRUE(f.GetByte(b));
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(f.ForceByte(5));  // not full: nothing discarded
  EXPECT_EQ(f.CountBytes(), 3);
}

TEST(Fifo, LoadBackAndSenseByte) {
  TFifo f;
  f.SetSize(4);
  f.PutByte('A');
  f.PutByte('B');
  // LoadBack puts the byte in front of the oldest one, so X is read before A and B.
  EXPECT_TRUE(f.LoadBack('X'));
  EXPECT_EQ(f.CountBytes(), 3);
  EXPECT_FALSE(f.LoadBack('Y'));  // full now
  Byte b = 0;
  EXPECT_TRUE(f.SenseByte(0, b));
  EXPECT_EQ(b, 'X');
  EXPECT_TRUE(f.SenseByte(2, b));
  EXPECT_EQ(b, 'B');
  EXPECT_FALSE(f.SenseByte(3, b));  // distance equal to CountBytes
  EXPECT_FALSE(f.SenseByte(-1, b));
  std::string order;
  while (f.GetByte(b)) order += static_cast<char>(b);
  EXPECT_EQ(order, "XAB");
  EXPECT_FALSE(f.GetByte(b));
  f.PutByte(1);
  f.Clear();
  EXPECT_EQ(f.CountBytes(), 0);
}

TEST(Fifo, SetSizeIgnoresZeroNegativeAndSame) {
  TFifo f;
  f.PutByte(7);
  for (Integer n : {0, -3, 256}) {
    f.SetSize(n);
    EXPECT_EQ(f.Size(), 256);
    EXPECT_EQ(f.CountBytes(), 1);
  }
}

// Fault guarded: resizing while bytes are held left the positions beyond the new buffer. The
// held bytes that fit are kept in order (oldest first); the newest beyond Size - 1 are dropped.
TEST(Fifo, SetSizeWithHeldBytesKeepsThoseThatFitInOrder) {
  struct Case {
    Integer from, to, skip, put;
    std::vector<int> expected;
  };
  // Third row traced from the second case: bytes 0 to 4 pass through, 5 to 10 are held, and size 4
  // has room for three, so 5, 6 and 7 remain.
  const Case cases[] = {
      {8, 4, 0, 5, {0, 1, 2}},     // shrink: newest two dropped
      {8, 4, 5, 6, {5, 6, 7}},     // wrapped content, shrink
      {4, 16, 2, 3, {2, 3, 4}},    // wrapped content, grow
      {8, 1, 0, 5, {}},            // size 1 holds nothing
      {8, 6, 6, 4, {6, 7, 8, 9}},  // wrapped, fits entirely
  };
  for (const Case& c : cases) {
    // Shows the sizes as one number: 8 to 4 appears as 804, for both cases with that pair.
    SCOPED_TRACE(c.from * 100 + c.to);
    TFifo f;
    f.SetSize(c.from);
    Byte b = 0;
    int next = 0;
    // Advance the positions by c.skip bytes, then hold c.put bytes.
    for (Integer i = 0; i < c.skip; ++i) {
      f.PutByte(static_cast<Byte>(next++));
      f.GetByte(b);
    }
    for (Integer i = 0; i < c.put; ++i) f.PutByte(static_cast<Byte>(next++));
    f.SetSize(c.to);
    EXPECT_EQ(f.Size(), c.to);
    std::vector<int> got;
    while (f.GetByte(b)) got.push_back(b);
    EXPECT_EQ(got, c.expected);
    // The FIFO works normally afterwards.
    for (Integer i = 0; i < c.to - 1; ++i) EXPECT_TRUE(f.PutByte(static_cast<Byte>(i)));
    // For size 1 the loop above does not run, and the very first byte is refused.
    EXPECT_FALSE(f.PutByte(0));
  }
}

TEST(Fifo, RandomOperationsAgreeWithADequeModel) {
  std::mt19937 gen(12345);
  for (Integer size : {2, 3, 5, 17}) {
    SCOPED_TRACE(size);
    TFifo f;
    f.SetSize(size);
    std::deque<Byte> model;
    const std::size_t cap = static_cast<std::size_t>(size - 1);
    for (int step = 0; step < 4000; ++step) {
      const Byte v = static_cast<Byte>(gen() & 0xFF);
      Byte b = 0;
      switch (gen() % 7) {
        case 0:
        case 1: {
          const bool ok = model.size() < cap;
          if (ok) model.push_back(v);
          ASSERT_EQ(f.PutByte(v), ok);
          break;
        }
        case 2: {
          // When full, the model drops its oldest byte before appending. The tests on cap matter
          // only for a size of 1, which the list above does not include.
          const bool full = model.size() == cap;
          if (full && !model.empty()) model.pop_front();
          if (cap > 0) model.push_back(v);
          ASSERT_EQ(f.ForceByte(v), full && cap > 0);
          break;
        }
        case 3:
        case 4: {
          const bool ok = !model.empty();
          ASSERT_EQ(f.GetByte(b), ok);
          if (ok) {
            ASSERT_EQ(b, model.front());
            model.pop_front();
          }
          break;
        }
        case 5: {
          const bool ok = model.size() < cap;
          ASSERT_EQ(f.LoadBack(v), ok);
          if (ok) model.push_front(v);
          break;
        }
        default: {
          // Yields -1 to cap, so both neighbours of the valid range occur: for size 5, cap is 4
          // and the distances run from -1 to 4. The cast comes before the subtraction so that 0
          // becomes -1 in signed arithmetic.
          const Integer ix = static_cast<Integer>(gen() % (cap + 2)) - 1;
          const bool ok = ix >= 0 && static_cast<std::size_t>(ix) < model.size();
          ASSERT_EQ(f.SenseByte(ix, b), ok);
          if (ok) {
            ASSERT_EQ(b, model[static_cast<std::size_t>(ix)]);
          }
        }
      }
      ASSERT_EQ(f.CountBytes(), static_cast<Integer>(model.size()));
    }
  }
}

// ---- TStringAccu ------------------------------------------------------------------------------

TEST(StringAccu, CaseSensitiveCounting) {
  TStringAccu a;
  a.Add(u"a");
  a.Add(u"A");
  a.Add(u"a");
  EXPECT_EQ(a.Size(), 2);
  EXPECT_EQ(a.Elem(1), u"a");
  EXPECT_EQ(a.Count(1), 2);
  EXPECT_EQ(a.GetString(2), u"A");
  EXPECT_EQ(a.GetCount(2), 1);
  EXPECT_EQ(a.GetString(0), u"");
  EXPECT_EQ(a.GetCount(3), 0);
  a.Add(u"");
  EXPECT_EQ(a.Size(), 3);
  // The count is what proves the empty text was stored, since GetString also returns an empty text
  // for a position outside the list.
  EXPECT_EQ(a.GetCount(3), 1);
  a.Clear();
  EXPECT_EQ(a.Size(), 0);
  EXPECT_EQ(a.GetString(1), u"");
}

TEST(StringAccu, RandomAddsAgreeWithAMapModel) {
  std::mt19937 gen(777);
  // The words differ by case, a trailing space or a non-ASCII letter, so folding or trimming would
  // merge entries and break the counts.
  const String words[] = {u"x", u"X", u"xy", u"", u"y", u"yx", u"Y ", u"\u00e9"};
  TStringAccu a;
  std::map<String, Integer> counts;
  std::vector<String> order;
  for (int step = 0; step < 2000; ++step) {
    if (gen() % 500 == 0) {
      a.Clear();
      counts.clear();
      order.clear();
      continue;
    }
    const String& w = words[gen() % std::size(words)];
    a.Add(w);
    // A missing key starts at 0, so each word joins the order list at its first Add only. The
    // separate list is needed because the map iterates in sorted order, while positions follow
    // first appearance.
    if (counts[w]++ == 0) order.push_back(w);
    ASSERT_EQ(a.Size(), static_cast<Integer>(order.size()));
  }
  // Covers the words added since the last Clear, as that empties the model too.
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(a.GetString(static_cast<Integer>(i + 1)), order[i]);
    EXPECT_EQ(a.GetCount(static_cast<Integer>(i + 1)), counts[order[i]]);
  }
}

}  // namespace
}  // namespace kyt
