#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/KYT_dstruct.h"
#include "platform/rtl/numtext.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace detail {
// Reaches the pool bookkeeping that the tests check.
struct TStringArrayTestAccess {
  static Integer& FirstFree(TStringArray& t, Integer page) { return t.FFirstFree[page - 1]; }
  static Integer Allocated(const TStringArray& t) { return t.FRAllocated; }
  static void SetMaxPages(TStringArray& t, Integer n) { t.FMaxPages = n; }
  // Where the cell address of column c, shown row r, is kept.
  static const Cardinal* Entry(TStringArray& t, Integer c, Integer r) {
    return t.FCells.Find(t.Index(c, t.StoredRow(r)));
  }
};
}  // namespace detail

namespace {
using Access = detail::TStringArrayTestAccess;

std::string Txt(const TStringArray& t, Integer c, Integer r) {
  return t.GetString(c, r).Str();
}

// A table with a change counter attached.
struct Counted {
  TStringArray t{nullptr};
  int changes = 0;
  Counted() {
    t.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &t);
      ++changes;
    };
  }
};

// Fills column 1 (rows 1..n) with the given texts, resizing to n rows.
void LoadColumn(TStringArray& t, const std::vector<std::string>& texts, Integer col = 1) {
  if (t.NrOfRows() != static_cast<Integer>(texts.size()))
    t.Resize(std::max(t.NrOfColumns(), col), static_cast<Integer>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i)
    t.SetString(col, static_cast<Integer>(i + 1), texts[i]);
}

std::vector<std::string> Column(const TStringArray& t, Integer col) {
  std::vector<std::string> v;
  for (Integer r = 1; r <= t.NrOfRows(); ++r) v.push_back(Txt(t, col, r));
  return v;
}

// ---- storage, cells and attributes -------------------------------------------------------------

TEST(TStringArray, CellViewReadsTheStoredTextInPlace) {
  TStringArray t(nullptr);
  t.Resize(2, 3);
  const std::string longest(255, 'w');
  t.SetString(0, 1, "row name");
  t.SetString(1, 1, "a");
  t.SetString(2, 2, longest);
  t.SetString(1, 3, "\xE9t\xE9");  // bytes beyond ASCII as they are stored
  struct Case {
    Integer c, r;
    std::string text;
  };
  const Case cases[] = {
      {0, 1, "row name"}, {1, 1, "a"}, {2, 2, longest}, {1, 3, "\xE9t\xE9"}, {2, 1, ""},
      {1, 0, ""},         {1, 4, ""},  {3, 1, ""},      {-1, 1, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c << "," << k.r);
    EXPECT_EQ(t.CellView(k.c, k.r), k.text);
  }
  // A view read after other cells changed sees the cell's current text.
  t.SetString(1, 1, "changed");
  t.SetString(2, 3, "more");
  EXPECT_EQ(t.CellView(1, 1), "changed");
  EXPECT_EQ(t.CellView(2, 2), longest);
}

TEST(TStringArray, NewTableAndReadsOutsideTheTable) {
  Counted x;
  EXPECT_EQ(x.t.NrOfColumns(), 1);
  EXPECT_EQ(x.t.NrOfRows(), 1);
  EXPECT_EQ(x.t.NumBuffers(), 1);
  EXPECT_EQ(x.t.AllocRowsBy(), 10);
  EXPECT_EQ(Access::Allocated(x.t), 10);
  EXPECT_EQ(Access::FirstFree(x.t, 1), 1);
  const std::vector<std::pair<Integer, Integer>> cells = {{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 2}};
  for (auto [c, r] : cells) {
    SCOPED_TRACE(testing::Message() << c << "," << r);
    EXPECT_EQ(Txt(x.t, c, r), "");
  }
  x.t.SetString(2, 1, "x");
  x.t.SetString(1, 0, "x");
  x.t.SetRowAttrib(2, 1);
  x.t.SetColAttrib(0, 1);
  x.t.SetColAttrib(2, 1);
  EXPECT_EQ(x.changes, 0);
  EXPECT_EQ(x.t.GetSortOrder(0), -1);
  EXPECT_EQ(x.t.GetSortOrder(2), -1);
  EXPECT_EQ(x.t.GetSortOrder(1), 1);
  EXPECT_EQ(x.t.GetRowAttrib(1), 0);
  EXPECT_EQ(x.t.GetColAttrib(1), 0);
}

TEST(TStringArray, SlotsAreReusedWhenTheTextIsNotLonger) {
  Counted x;
  x.t.SetString(1, 1, "abc");
  EXPECT_EQ(Access::FirstFree(x.t, 1), 5);  // length byte + 3 characters from offset 1
  x.t.SetString(1, 1, "ab");
  EXPECT_EQ(Access::FirstFree(x.t, 1), 5);
  EXPECT_EQ(Txt(x.t, 1, 1), "ab");
  x.t.SetString(1, 1, "abc");  // capacity is now 2: a new slot
  EXPECT_EQ(Access::FirstFree(x.t, 1), 9);
  x.t.SetString(1, 1, "abcd");
  EXPECT_EQ(Access::FirstFree(x.t, 1), 14);
  EXPECT_EQ(Txt(x.t, 1, 1), "abcd");
  x.t.SetString(0, 1, "");  // an empty text takes a 1-byte slot
  EXPECT_EQ(Access::FirstFree(x.t, 1), 15);
  EXPECT_EQ(x.changes, 5);
  // Longer texts are cut at 255 characters.
  x.t.SetString(1, 1, std::string(300, 'z'));
  EXPECT_EQ(Txt(x.t, 1, 1), std::string(255, 'z'));
}

TEST(TStringArray, LastByteOfAPageIsNeverUsed) {
  TStringArray t(nullptr);
  const std::string s255(255, 'q');
  Access::FirstFree(t, 1) = 32512;  // 32512 + 255 = 32767 still fits
  t.SetString(1, 1, s255);
  EXPECT_EQ(t.NumBuffers(), 1);
  EXPECT_EQ(Access::FirstFree(t, 1), 32768);
  EXPECT_EQ(Txt(t, 1, 1), s255);
  Access::FirstFree(t, 1) = 32513;
  t.SetString(0, 1, s255);
  EXPECT_EQ(t.NumBuffers(), 2);
  EXPECT_EQ(Access::FirstFree(t, 2), 257);
  EXPECT_EQ(Txt(t, 0, 1), s255);
  EXPECT_EQ(Txt(t, 1, 1), s255);
}

TEST(TStringArray, ResizeEdgeCases) {
  Counted x;
  x.t.Resize(2, 3);
  LoadColumn(x.t, {"b", "a", "c"});
  x.t.Sort(1, 0, true);
  x.changes = 0;
  const std::vector<std::pair<Integer, Integer>> bad = {{0, 3}, {2, 0}, {-1, -1}};
  for (auto [c, r] : bad) {
    SCOPED_TRACE(testing::Message() << c << "," << r);
    EXPECT_FALSE(x.t.Resize(c, r));
    EXPECT_EQ(x.t.NrOfColumns(), 2);
    EXPECT_EQ(x.t.NrOfRows(), 3);
  }
  EXPECT_TRUE(x.t.Resize(2, 3));
  EXPECT_EQ(x.changes, 0);
  EXPECT_EQ(Column(x.t, 1), (std::vector<std::string>{"a", "b", "c"}));  // order kept
  EXPECT_TRUE(x.t.Resize(2, 4));
  EXPECT_EQ(x.changes, 1);
  EXPECT_EQ(Column(x.t, 1), (std::vector<std::string>{"b", "a", "c", ""}));  // order dropped
}

TEST(TStringArray, RowsThatReturnAreEmpty) {
  for (bool changeColumns : {false, true}) {
    SCOPED_TRACE(changeColumns);
    TStringArray t(nullptr);
    t.Resize(2, 5);
    for (Integer r = 1; r <= 5; ++r) {
      for (Integer c = 0; c <= 2; ++c) t.SetString(c, r, std::to_string(c * 10 + r));
      t.SetRowAttrib(r, static_cast<Byte>(r));
    }
    t.SetColAttrib(2, 9);
    t.Resize(2, 2);
    if (changeColumns) {
      t.Resize(1, 2);
      t.Resize(2, 2);
    }
    t.Resize(2, 5);
    for (Integer r = 1; r <= 5; ++r)
      for (Integer c = 0; c <= 2; ++c) {
        SCOPED_TRACE(testing::Message() << c << "," << r);
        EXPECT_EQ(Txt(t, c, r),
                  (r <= 2 && (c < 2 || !changeColumns)) ? std::to_string(c * 10 + r) : "");
      }
    EXPECT_EQ(t.GetRowAttrib(2), 2);
    for (Integer r = 3; r <= 5; ++r) EXPECT_EQ(t.GetRowAttrib(r), 0);
    EXPECT_EQ(t.GetColAttrib(2), changeColumns ? 0 : 9);
  }
}

TEST(TStringArray, RowStorageGrowsInSteps) {
  TStringArray t(nullptr);
  EXPECT_TRUE(t.Resize(1, 11));
  EXPECT_EQ(Access::Allocated(t), 20);
  EXPECT_TRUE(t.Resize(1, 20));
  EXPECT_EQ(Access::Allocated(t), 20);
  EXPECT_TRUE(t.Resize(1, 21));
  EXPECT_EQ(Access::Allocated(t), 30);
  EXPECT_EQ(t.AddRow(), 22);
  EXPECT_EQ(Access::Allocated(t), 30);
}

// Fault mended: an AllocRowsBy below 1 made the next growth divide by zero.
TEST(TStringArray, AllocRowsByBelowOneCountsAsOne) {
  for (Integer step : {0, -5}) {
    SCOPED_TRACE(step);
    TStringArray t(nullptr);
    t.SetAllocRowsBy(step);
    EXPECT_EQ(t.AllocRowsBy(), 1);
    EXPECT_TRUE(t.Resize(3, 13));
    EXPECT_EQ(Access::Allocated(t), 13);
    t.SetString(3, 13, "end");
    EXPECT_EQ(Txt(t, 3, 13), "end");
  }
}

// Fault mended: page numbers of 32768 and more made the address negative.
TEST(TStringArray, CellAddressesOfHighPages) {
  struct Case {
    Cardinal page, offset, address;
  };
  // page * 65536 + offset, computed by hand.
  const std::vector<Case> cases = {{1, 1, 65537},
                                   {32767, 32767, 2147450879u},
                                   {32768, 1, 2147483649u},
                                   {40000, 5, 2621440005u},
                                   {65535, 32767, 4294934527u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(detail::StrArrayCellAddress(c.page, c.offset), c.address);
    EXPECT_EQ(detail::StrArrayAddressPage(c.address), c.page);
    EXPECT_EQ(detail::StrArrayAddressOffset(c.address), c.offset);
  }
}

// Fault mended: a text that needs a page beyond the addressable ones raises the out-of-memory
// error instead of writing an address that points elsewhere.
TEST(TStringArray, TooManyPagesRaiseOutOfMemory) {
  TStringArray t(nullptr);
  Access::SetMaxPages(t, 2);
  t.Resize(3, 200);
  const std::string s255(255, 'k');
  Integer written = 0;
  const auto fill = [&] {
    for (Integer r = 1; r <= 200; ++r)
      for (Integer c = 0; c <= 3; ++c) {
        t.SetString(c, r, s255);
        ++written;
      }
  };
  KYT_EXPECT_RAISES(fill(), EOutOfMemory, u"Out of memory");
  // 127 slots of 256 bytes per page (32767 usable bytes).
  EXPECT_EQ(written, 254);
  EXPECT_EQ(t.NumBuffers(), 2);
  for (Integer k = 0; k < written; ++k) EXPECT_EQ(Txt(t, k % 4, k / 4 + 1), s255);
  EXPECT_EQ(Txt(t, written % 4, written / 4 + 1), "");
}

TEST(TStringArray, ReadingNumbers) {
  TStringArray t(nullptr);
  t.Resize(2, 5);
  struct Case {
    std::string text;
    Integer asInteger;
  };
  const std::vector<Case> cases = {{"", 0},
                                   {"   ", 0},
                                   {"3,5", 4},
                                   {"2.5", 2},
                                   {"-2.5", -2},
                                   {"1e12", 2147483647},
                                   {"-1e12", -2147483647},
                                   {" 42 ", 42},
                                   {"-2147483648", -2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t.SetString(2, 5, c.text);
    EXPECT_EQ(t.AsInteger(2, 5), c.asInteger);
  }
  t.SetString(1, 1, " 1,25 ");
  EXPECT_DOUBLE_EQ(t.AsNumber(1, 1), 1.25);
  t.SetString(2, 5, "12x");
  KYT_EXPECT_RAISES((void)t.GetAsInteger(2, 5), EKYTDStructError,
                    u"Class TStringArray: invalid numeric string: [2,5]: 12x");
  t.SetString(1, 2, " 1 2 ");
  KYT_EXPECT_RAISES((void)t.GetAsNumber(1, 2), EKYTDStructError,
                    u"Class TStringArray: invalid numeric string: [1,2]:  1 2 ");
}

TEST(TStringArray, ReadingNumbersIgnoresTheProcessDecimalSeparator) {
  // Cells are read with the point (commas taken as points) whatever FormatSettings says; a
  // text holding the process separator itself is not a number.
  TStringArray t(nullptr);
  t.Resize(1, 3);
  t.SetString(1, 1, "2.25");
  t.SetString(1, 2, "-0,5");
  t.SetString(1, 3, "1;5");
  for (Char sep : {u'.', u',', u';'}) {
    SCOPED_TRACE(static_cast<int>(sep));
    const test::ScopedValue separator(FormatSettings.DecimalSeparator, sep);
    EXPECT_EQ(t.AsNumber(1, 1), 2.25);
    EXPECT_EQ(t.AsNumber(1, 2), -0.5);
    EXPECT_THROW((void)t.AsNumber(1, 3), EKYTDStructError);
  }
  KYT_EXPECT_RAISES((void)t.GetAsNumber(1, 3), EKYTDStructError,
                    u"Class TStringArray: invalid numeric string: [1,3]: 1;5");
}

TEST(TStringArray, ClearAndFill) {
  for (bool viaFill : {false, true}) {
    SCOPED_TRACE(viaFill);
    Counted x;
    x.t.Resize(3, 4);
    // Alternating lengths in the same cells: every longer text takes a new slot.
    for (Integer k = 0; k < 400; ++k)
      x.t.SetString(k % 4, k % 4 + 1, std::string((k / 4) % 2 ? 200 : 100, 'a'));
    x.t.SetRowAttrib(2, 5);
    x.t.SetColAttrib(3, 5);
    LoadColumn(x.t, {"d", "c", "b", "a"});
    x.t.Sort(1, 0, true);
    ASSERT_GT(x.t.NumBuffers(), 1);
    x.changes = 0;
    if (viaFill)
      x.t.Fill("");
    else
      x.t.Clear();
    EXPECT_EQ(x.changes, 0);
    EXPECT_EQ(x.t.NrOfColumns(), 3);
    EXPECT_EQ(x.t.NrOfRows(), 4);
    EXPECT_EQ(x.t.NumBuffers(), 1);
    EXPECT_EQ(Access::FirstFree(x.t, 1), 1);
    for (Integer r = 1; r <= 4; ++r) {
      EXPECT_EQ(x.t.GetSortOrder(r), r);
      EXPECT_EQ(x.t.GetRowAttrib(r), 0);
      for (Integer c = 0; c <= 3; ++c) EXPECT_EQ(Txt(x.t, c, r), "");
    }
    EXPECT_EQ(x.t.GetColAttrib(3), 0);
  }
  Counted x;
  x.t.Resize(2, 3);
  x.t.Fill("ab");
  EXPECT_EQ(x.changes, 1 + 9);
  for (Integer r = 1; r <= 3; ++r)
    for (Integer c = 0; c <= 2; ++c) EXPECT_EQ(Txt(x.t, c, r), "ab");
}

TEST(TStringArray, GarbageCollectionKeepsEveryCell) {
  std::mt19937 rng(7);
  TStringArray t(nullptr);
  t.Resize(4, 60);
  std::vector<std::vector<std::string>> expect(5, std::vector<std::string>(61));
  for (int k = 0; k < 3000; ++k) {
    const Integer c = static_cast<Integer>(rng() % 5);
    const Integer r = static_cast<Integer>(rng() % 60 + 1);
    std::string s(rng() % 120, static_cast<char>('A' + rng() % 26));
    if (!s.empty()) s[0] = static_cast<char>(0x80 + rng() % 128);  // 8-bit characters too
    t.SetString(c, r, s);
    expect[c][r] = s;
  }
  const Integer pages = t.NumBuffers();
  ASSERT_GT(pages, 2);
  t.GarbageCollection();
  EXPECT_EQ(t.NumBuffers(), pages);
  for (Integer c = 0; c <= 4; ++c)
    for (Integer r = 1; r <= 60; ++r) ASSERT_EQ(Txt(t, c, r), expect[c][r]) << c << "," << r;
  // Each page now holds exactly its live slots: a second compaction changes nothing.
  std::vector<Integer> used;
  for (Integer p = 1; p <= pages; ++p) used.push_back(Access::FirstFree(t, p));
  t.GarbageCollection();
  for (Integer p = 1; p <= pages; ++p) EXPECT_EQ(Access::FirstFree(t, p), used[p - 1]);
  // Writing keeps working after compaction.
  t.SetString(4, 60, "after");
  EXPECT_EQ(Txt(t, 4, 60), "after");
}

TEST(TStringArray, GarbageCollectionEmptiesAbandonedPages) {
  TStringArray t(nullptr);
  t.Resize(1, 200);
  // Slots of 201 bytes: 163 fit page 1 (1 + 162 * 201 + 200 < 32768), leaving its first free
  // offset at 1 + 163 * 201 = 32764; the other 37 go to page 2.
  const std::string s200(200, 'w');
  for (Integer r = 1; r <= 200; ++r) t.SetString(1, r, s200);
  ASSERT_EQ(t.NumBuffers(), 2);
  ASSERT_EQ(Access::FirstFree(t, 1), 32764);
  // Longer texts take new slots on later pages: page 1 holds only abandoned slots. Not even
  // 4 characters fit its tail (32764 + 4 is not below 32768).
  const std::string s201(201, 'v');
  for (Integer r = 1; r <= 200; ++r) t.SetString(1, r, s201);
  t.SetString(0, 1, "col0");
  t.GarbageCollection();
  EXPECT_EQ(Access::FirstFree(t, 1), 1);
  EXPECT_EQ(Txt(t, 0, 1), "col0");
  for (Integer r = 1; r <= 200; ++r) ASSERT_EQ(Txt(t, 1, r), s201);
  // The freed page is used again.
  t.SetString(0, 2, "reuse");
  EXPECT_EQ(Access::FirstFree(t, 1), 7);
}

TEST(TStringArray, AssignCopiesEverythingAndTheHandlers) {
  TStringArray a(nullptr), b(nullptr);
  int changesA = 0;
  a.OnChange = [&](TObject*) { ++changesA; };
  a.OnPercentDone = [](TObject*, Integer) {};
  a.OnBeforeSortExchange = [](TObject*, const String&, String&) {};
  a.Resize(2, 3);
  LoadColumn(a, {"z", "y", "x"});
  a.SetRowAttrib(2, 7);
  a.SetColAttrib(2, 8);
  a.Sort(1, 0, true);
  changesA = 0;
  b.Assign(&a);
  EXPECT_EQ(changesA, 0);
  EXPECT_EQ(Column(b, 1), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(b.GetRowAttrib(2), 7);
  EXPECT_EQ(b.GetColAttrib(2), 8);
  EXPECT_TRUE(static_cast<bool>(b.OnPercentDone));
  EXPECT_TRUE(static_cast<bool>(b.OnBeforeSortExchange));
  b.SetString(1, 1, "changed");
  EXPECT_EQ(changesA, 1);  // b fires a's handler
  EXPECT_EQ(Txt(a, 1, 1), "x");
  TStringArray c(nullptr);
  a.AssignTo(&c);
  EXPECT_EQ(Column(c, 1), (std::vector<std::string>{"x", "y", "z"}));
  TComponent other(nullptr);
  EXPECT_THROW(a.AssignTo(&other), EConvertError);
}

// ---- sorting
// -------------------------------------------------------------------------------------

TEST(TStringArray, SortingOneRowReportsProgressOnly) {
  Counted x;
  std::vector<Integer> progress;
  x.t.OnPercentDone = [&](TObject*, Integer p) { progress.push_back(p); };
  x.t.Sort(1, 0, true);
  EXPECT_EQ(progress, (std::vector<Integer>{0, 100}));
  EXPECT_EQ(x.changes, 0);
}

TEST(TStringArray, SortFoldsOnlyAtoZ) {
  struct Case {
    std::vector<std::string> in, out;
    bool ascending;
  };
  const std::vector<Case> cases = {
      {{"B", "a", "C"}, {"a", "B", "C"}, true},
      {{"B", "a", "C"}, {"C", "B", "a"}, false},
      {{"ab", "a", "", "b"}, {"", "a", "ab", "b"}, true},
      // \xC4 (A with diaeresis) and \xE4 (its small form) are not folded; both sort after z.
      {{"\xE4", "z", "\xC4", "A"}, {"A", "z", "\xC4", "\xE4"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in[0]);
    Counted x;
    LoadColumn(x.t, c.in);
    x.changes = 0;
    x.t.Sort(1, 0, c.ascending);
    EXPECT_EQ(Column(x.t, 1), c.out);
    EXPECT_EQ(x.changes, 1);
  }
}

TEST(TStringArray, SecondaryKeyAndColumnZero) {
  TStringArray t(nullptr);
  t.Resize(2, 4);
  LoadColumn(t, {"a", "b", "a", "b"}, 1);
  LoadColumn(t, {"2", "1", "1", "2"}, 2);
  LoadColumn(t, {"4", "3", "2", "1"}, 0);
  t.Sort(1, 2, false, true);
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"b", "b", "a", "a"}));
  EXPECT_EQ(Column(t, 2), (std::vector<std::string>{"1", "2", "1", "2"}));
  // SecCol 0 means no secondary key: column 0 is not consulted.
  std::vector<std::string> keysAsked;
  t.OnBeforeSortExchange = [&](TObject*, const String& in, String& out) {
    EXPECT_EQ(in, out);
    keysAsked.push_back(StringToUtf8(in));
  };
  t.UnSort();
  t.Sort(1, 0, true);
  for (const std::string& k : keysAsked) EXPECT_TRUE(k == "a" || k == "b") << k;
  // Sorting by column 0.
  t.OnBeforeSortExchange = nullptr;
  t.Sort(0, 0, true);
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(TStringArray, SecondaryKeyInColumnOne) {
  // Column 0 the primary key (groups p and q), column 1 the secondary key, column 2 the row's
  // number; every (primary, secondary) pair differs, so the order is worked out by hand:
  // p holds rows 2 (a), 5 (b), 4 (c), q rows 1 (b), 3 (c).
  struct Case {
    bool AscendPrim, AscendSec;
    std::vector<std::string> Rows;
  };
  const Case cases[] = {
      {true, true, {"2", "5", "4", "1", "3"}},
      {true, false, {"4", "5", "2", "3", "1"}},
      {false, true, {"1", "3", "2", "5", "4"}},
      {false, false, {"3", "1", "4", "5", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.AscendPrim << c.AscendSec);
    TStringArray t(nullptr);
    t.Resize(2, 5);
    LoadColumn(t, {"q", "p", "q", "p", "p"}, 0);
    LoadColumn(t, {"b", "a", "c", "c", "b"}, 1);
    LoadColumn(t, {"1", "2", "3", "4", "5"}, 2);
    t.Sort(0, 1, c.AscendPrim, c.AscendSec);
    EXPECT_EQ(Column(t, 2), c.Rows);
  }
}

TEST(TStringArray, SortByHandlerKeys) {
  TStringArray t(nullptr);
  LoadColumn(t, {"ab", "ba", "ca", "ac"});
  t.OnBeforeSortExchange = [](TObject*, const String& in, String& out) {
    out = String(in.rbegin(), in.rend());
  };
  t.Sort(1, 0, true);
  // keys ba, ab, ac, ca sort as ab (ba), ac (ca), ba (ab), ca (ac)
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"ba", "ca", "ab", "ac"}));
}

// Each cell's key is asked for once, so that a sort of many rows costs n log n comparisons of
// keys fetched n times (not a fetch per comparison, which also grows with the passes); rows of
// equal keys keep their display order.
TEST(TStringArray, SortFetchesEachKeyOnceAndKeepsTiesInOrder) {
  constexpr Integer n = 1000;
  TStringArray t(nullptr);
  t.Resize(2, n);
  for (Integer r = 1; r <= n; ++r) {
    // Keys "k0" .. "k9" cycling, from the last row up; column 2 the row's number.
    t.SetString(1, r, "k" + std::to_string((n - r) % 10));
    t.SetString(2, r, std::to_string(r));
  }
  Integer asked = 0;
  t.OnBeforeSortExchange = [&asked](TObject*, const String&, String&) { ++asked; };
  t.Sort(1, 0, true);
  EXPECT_EQ(asked, n);
  // Ascending: the rows of key k0 first (rows 10, 20, ..., 1000), each group in row order.
  std::vector<std::string> expected;
  for (int k = 0; k < 10; ++k)
    for (Integer r = 1; r <= n; ++r)
      if ((n - r) % 10 == k) expected.push_back(std::to_string(r));
  EXPECT_EQ(Column(t, 2), expected);
  asked = 0;
  t.Sort(1, 2, false, true);
  EXPECT_EQ(asked, 2 * n) << "the secondary keys are fetched once as well";
}

TEST(TStringArray, UnSortAndCommitSorting) {
  Counted x;
  x.t.Resize(2, 4);
  LoadColumn(x.t, {"d", "b", "c", "a"});
  for (Integer r = 1; r <= 4; ++r) x.t.SetRowAttrib(r, static_cast<Byte>(10 + r));
  x.t.Sort(1, 0, true);
  x.changes = 0;
  x.t.UnSort();
  EXPECT_EQ(x.changes, 1);
  EXPECT_EQ(Column(x.t, 1), (std::vector<std::string>{"d", "b", "c", "a"}));
  x.t.Sort(1, 0, true);
  x.changes = 0;
  x.t.CommitSorting();
  EXPECT_EQ(x.changes, 0);
  EXPECT_EQ(Column(x.t, 1), (std::vector<std::string>{"a", "b", "c", "d"}));
  for (Integer r = 1; r <= 4; ++r) EXPECT_EQ(x.t.GetSortOrder(r), r);
  EXPECT_EQ(x.t.GetRowAttrib(1), 14);
  EXPECT_EQ(x.t.GetRowAttrib(4), 11);
}

// The sort agrees with a sort of the folded keys done here, by two columns in every direction,
// and its progress ends at 100.
TEST(TStringArray, SortAgreesWithAKeySort) {
  std::mt19937 rng(11);
  auto fold = [](std::string s) {
    for (char& ch : s)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
  };
  for (int trial = 0; trial < 8; ++trial) {
    const bool ascP = trial & 1, ascS = trial & 2;
    const Integer n = 5 + static_cast<Integer>(rng() % 80);
    TStringArray t(nullptr);
    t.Resize(3, n);
    std::vector<std::pair<std::string, std::string>> rows;
    for (Integer r = 1; r <= n; ++r) {
      std::string p(1 + rng() % 2, 'a'), s(1 + rng() % 3, 'a');
      for (char& ch : p) ch = "aAbBc"[rng() % 5];
      for (char& ch : s) ch = "xyZ"[rng() % 3];
      t.SetString(2, r, p);
      t.SetString(3, r, s);
      rows.emplace_back(fold(p), fold(s));
    }
    std::vector<Integer> progress;
    t.OnPercentDone = [&](TObject*, Integer v) { progress.push_back(v); };
    t.Sort(2, 3, ascP, ascS);
    std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return ascP ? a.first < b.first : a.first > b.first;
      return ascS ? a.second < b.second : a.second > b.second;
    });
    for (Integer r = 1; r <= n; ++r) {
      ASSERT_EQ(fold(Txt(t, 2, r)), rows[r - 1].first) << trial << " row " << r;
      ASSERT_EQ(fold(Txt(t, 3, r)), rows[r - 1].second) << trial << " row " << r;
    }
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // Passes report the comparisons so far (over 100 when several passes of gap 1 run).
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
  }
}

TEST(TStringArray, PrimaryColumnOutsideLeavesTheOrder) {
  TStringArray t(nullptr);
  LoadColumn(t, {"c", "a", "b"});
  t.Sort(5, 0, true);
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"c", "a", "b"}));
}

// ---- searching
// -----------------------------------------------------------------------------------

TEST(TStringArray, FindCellRanges) {
  TStringArray t(nullptr);
  t.Resize(3, 8);
  t.SetString(0, 7, "needle zero");
  t.SetString(2, 3, "a Needle");
  t.SetString(3, 3, "needle");
  struct Case {
    const char16_t* what;
    bool matchCase;
    Integer colLow, colHigh, rowLow, rowHigh;
    bool found;
    Integer col, row;
  };
  const std::vector<Case> cases = {
      {u"needle", false, -1, 1, -1, -1, true, 2, 3},  // ColLow -1: all columns
      {u"needle", true, -1, 1, -1, -1, true, 3, 3},   // case matters
      {u"needle", true, 0, 0, -1, -1, true, 0, 7},    // column 0 only
      {u"needle", false, -1, 3, -1, 5, true, 2, 3},   // RowLow -1 clamps to 1
      {u"zero", false, 3, 0, 8, 4, true, 0, 7},       // bounds put in order
      {u"needle", false, 1, 3, 4, 6, false, 0, 0},
      {u"", false, -1, -1, -1, -1, false, 0, 0},    // empty text never found
      {u"NEEDLE", false, 2, 9, 1, 99, true, 2, 3},  // clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.what));
    Integer col = -5, row = -5;
    EXPECT_EQ(t.FindCell(c.what, c.matchCase, c.colLow, c.colHigh, c.rowLow, c.rowHigh, col, row),
              c.found);
    if (c.found) {
      EXPECT_EQ(col, c.col);
      EXPECT_EQ(row, c.row);
    } else {
      EXPECT_EQ(col, -5);
      EXPECT_EQ(row, -5);
    }
  }
}

TEST(TStringArray, FindCellExact) {
  TStringArray t(nullptr);
  t.Resize(2, 3);
  t.Fill("x");
  t.SetString(1, 2, "");
  t.SetString(2, 3, "Word");
  Integer col = 0, row = 0;
  EXPECT_TRUE(t.FindCellExact(u"", true, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 2);
  EXPECT_TRUE(t.FindCellExact(u"word", false, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 3);
  EXPECT_FALSE(t.FindCellExact(u"word", true, -1, -1, -1, -1, col, row));
  EXPECT_FALSE(t.FindCellExact(u"Wor", true, -1, -1, -1, -1, col, row));
}

TEST(TStringArray, FindCellInSortedColumn) {
  struct Case {
    std::vector<std::string> column;
    const char16_t* what;
    bool ascending;
    bool found;
    Integer row;
  };
  const std::vector<Case> cases = {
      {{"x"}, u"x", true, true, 1},
      {{"a", "b", "c"}, u"c", true, true, 3},
      {{"a", "b", "c"}, u"a", true, true, 1},
      {{"a", "b", "b", "b", "c"}, u"b", true, true, 2},
      {{"c", "b", "b", "a"}, u"b", false, true, 2},
      {{"c", "b", "a"}, u"a", false, true, 3},
      {{"", "b", "c"}, u"", true, true, 1},
      {{"a", "c", "e"}, u"d", true, false, 3},
      {{"a", "c", "e"}, u"0", true, false, 1},
      {{"A", "b", "C"}, u"c", true, false, 3},  // the case counts with MatchCase
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << StringToUtf8(c.what) << " in " << c.column.size());
    TStringArray t(nullptr);
    LoadColumn(t, c.column);
    Integer row = 0;
    EXPECT_EQ(t.FindCellInSortedColumn(c.what, true, 1, -1, -1, c.ascending, row), c.found);
    EXPECT_EQ(row, c.row);
  }
  TStringArray t(nullptr);
  LoadColumn(t, {"A", "b", "C"});
  Integer row = 0;
  EXPECT_TRUE(t.FindCellInSortedColumn(u"c", false, 1, -1, -1, true, row));
  EXPECT_EQ(row, 3);
}

TEST(TStringArray, RowAndColumnEmpty) {
  TStringArray t(nullptr);
  t.Resize(2, 2);
  t.SetString(0, 1, "only in column 0");
  t.SetString(2, 2, "   ");
  EXPECT_TRUE(t.RowEmpty(1));
  EXPECT_FALSE(t.ColumnEmpty(0));
  EXPECT_TRUE(t.ColumnEmpty(2));
  EXPECT_TRUE(t.RowEmpty(2));
  EXPECT_TRUE(t.ColumnEmpty(3));
  EXPECT_TRUE(t.RowEmpty(0));
  t.SetString(1, 2, " x");
  EXPECT_FALSE(t.RowEmpty(2));
  EXPECT_FALSE(t.ColumnEmpty(1));
}

// ---- rows and columns
// ----------------------------------------------------------------------------

TEST(TStringArray, RowEditingEdgeCases) {
  Counted x;
  x.t.Resize(2, 1);
  x.t.SetString(0, 1, "a");
  x.t.SetString(2, 1, "b");
  x.t.SetRowAttrib(1, 3);
  x.t.RemoveRow(1);
  EXPECT_EQ(x.t.NrOfRows(), 1);
  EXPECT_EQ(Txt(x.t, 0, 1), "");
  EXPECT_EQ(Txt(x.t, 2, 1), "");
  EXPECT_EQ(x.t.GetRowAttrib(1), 0);
  x.changes = 0;
  x.t.InsertRow(2);
  x.t.InsertRow(0);
  x.t.RemoveRow(2);
  x.t.CopyRow(1, 2);
  EXPECT_EQ(x.changes, 0);
  EXPECT_EQ(x.t.NrOfRows(), 1);
}

// Fault mended: InsertRow and RemoveRow kept the sort order of the other rows only by luck; the
// table now grows and shrinks without dropping it.
TEST(TStringArray, InsertAndRemoveRowKeepTheSortOrder) {
  TStringArray t(nullptr);
  t.Resize(2, 6);
  LoadColumn(t, {"e", "b", "f", "a", "d", "c"});
  for (Integer r = 1; r <= 6; ++r) t.SetRowAttrib(r, static_cast<Byte>(r));
  t.Sort(1, 0, true);
  t.InsertRow(3);
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"a", "b", "", "c", "d", "e", "f"}));
  EXPECT_EQ(t.GetRowAttrib(3), 0);
  EXPECT_EQ(t.GetRowAttrib(1), 4);  // "a" kept its attribute
  t.SetString(1, 3, "bb");
  t.RemoveRow(5);  // "d"
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"a", "b", "bb", "c", "e", "f"}));
  t.RemoveRow(1);
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"b", "bb", "c", "e", "f"}));
  // Committing shows nothing differently.
  t.CommitSorting();
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"b", "bb", "c", "e", "f"}));
  // Inserting at the last position across a reallocation (AllocRowsBy 10, 10 rows).
  t.Resize(2, 10);
  LoadColumn(t, {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"});
  t.Sort(1, 0, true);
  t.InsertRow(10);
  EXPECT_EQ(Column(t, 1),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "", "j"}));
}

// Fault mended: InsertRow and RemoveRow moved every later cell one by one, each move telling
// OnChange (a view repainted for each), so that inserting rows at the top one by one was
// quadratic. The rows now move in one block per column and OnChange hears of the move once:
// the number of notifications does not depend on how many rows move.
TEST(TStringArray, InsertAndRemoveRowTellOnChangeOncePerMove) {
  struct Case {
    Integer Rows, At;
    bool Insert;
    std::vector<std::string> After;  // column 1 of the first four rows and of the last
  };
  const Case cases[] = {
      {4, 1, true, {"", "r1", "r2", "r3", "r4"}},
      {400, 1, true, {"", "r1", "r2", "r3", "r400"}},
      {4, 2, false, {"r1", "r3", "r4"}},
      {400, 2, false, {"r1", "r3", "r4", "r5", "r400"}},
      {400, 400, false, {"r1", "r2", "r3", "r4", "r399"}},
  };
  std::vector<Integer> changes;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rows) + (c.Insert ? " insert at " : " remove at ") +
                 std::to_string(c.At));
    Counted x;
    x.t.Resize(2, c.Rows);
    for (Integer r = 1; r <= c.Rows; ++r) {
      x.t.SetString(1, r, "r" + std::to_string(r));
      x.t.SetRowAttrib(r, static_cast<Byte>(r % 200 + 1));
    }
    x.changes = 0;
    c.Insert ? x.t.InsertRow(c.At) : x.t.RemoveRow(c.At);
    const Integer n = x.t.NrOfRows();
    std::vector<std::string> shown;
    for (Integer r = 1; r <= std::min<Integer>(4, n); ++r) shown.push_back(Txt(x.t, 1, r));
    if (n > 4) shown.push_back(Txt(x.t, 1, n));
    EXPECT_EQ(shown, c.After);
    // The attributes moved with their rows, the inserted row has none.
    for (Integer r = 1; r <= n; ++r) {
      const std::string text = Txt(x.t, 1, r);
      const Integer was = text.empty() ? 0 : std::stoi(text.substr(1));
      ASSERT_EQ(x.t.GetRowAttrib(r), was == 0 ? 0 : was % 200 + 1) << r;
    }
    changes.push_back(x.changes);
  }
  // A handful each (the move, the resize), whatever the number of rows.
  EXPECT_EQ(changes[0], changes[1]);
  EXPECT_EQ(changes[2], changes[3]);
  EXPECT_LE(changes[1], 2);
  EXPECT_LE(changes[3], 2);
}

// Fault mended: a row inserted or removed at the front moved every row after it, so that
// working at the top of a long table one by one was quadratic. The rows in front move now (into
// room kept before the first row): the entries of the later rows stay where they are.
TEST(TStringArray, RowsNearTheFrontMoveNoLaterRow) {
  struct Case {
    const char* Name;
    bool Insert;
    Integer At;  // shown row, from the front
  };
  const Case cases[] = {
      {"insert at 1", true, 1},
      {"insert at 3", true, 3},
      {"remove 1", false, 1},
      {"remove 3", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStringArray t(nullptr);
    t.Resize(3, 1000);
    for (Integer r = 1; r <= 1000; ++r) t.SetString(2, r, "r" + std::to_string(r));
    // The first insert makes the room; the entries then stay for a while.
    t.InsertRow(1);
    const Integer n = t.NrOfRows();
    const Cardinal* last = Access::Entry(t, 2, n);
    const Cardinal* middle = Access::Entry(t, 2, 500);
    for (int i = 0; i < 5; ++i) {
      c.Insert ? t.InsertRow(c.At) : t.RemoveRow(c.At);
      const Integer shift = c.Insert ? i + 1 : -(i + 1);
      ASSERT_EQ(t.NrOfRows(), n + shift);
      EXPECT_EQ(Access::Entry(t, 2, n + shift), last) << i;
      EXPECT_EQ(Access::Entry(t, 2, 500 + shift), middle) << i;
      EXPECT_EQ(Txt(t, 2, n + shift), "r1000");
    }
  }
}

// After rows were inserted and removed at either end, every other operation of the table sees
// the rows as a plain list of rows would: a model of the shown rows (texts of columns 0..2 and
// the row attribute) checked after each follow-up operation.
TEST(TStringArray, OperationsAfterEditsAtEitherEndAgreeWithAModel) {
  struct Row {
    std::vector<std::string> Cells;  // columns 0..2
    int Attr = 0;
  };
  using Rows = std::vector<Row>;
  auto read = [](const TStringArray& t) {
    Rows rows;
    for (Integer r = 1; r <= t.NrOfRows(); ++r) {
      Row row;
      for (Integer c = 0; c <= t.NrOfColumns(); ++c) row.Cells.push_back(Txt(t, c, r));
      row.Attr = t.GetRowAttrib(r);
      rows.push_back(row);
    }
    return rows;
  };
  auto same = [](const Rows& a, const Rows& b) {
    if (a.size() != b.size())
      return testing::AssertionFailure() << a.size() << " rows, not " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].Cells != b[i].Cells || a[i].Attr != b[i].Attr)
        return testing::AssertionFailure() << "row " << i + 1;
    return testing::AssertionSuccess();
  };
  // The edits: front inserts and removes, interleaved, then some near the end.
  enum TEdit { FrontInserts, FrontRemoves, SecondRowRemoves, Mixed };
  // The follow-up operations, each applied to the table and to the model.
  const std::vector<std::pair<const char*, std::function<void(TStringArray&, Rows&)>>> after = {
      {"nothing", [](TStringArray&, Rows&) {}},
      {"AddRow",
       [](TStringArray& t, Rows& m) {
         for (int i = 0; i < 40; ++i) t.AddRow();
         t.SetString(1, t.NrOfRows(), "added");
         m.resize(m.size() + 40, Row{{"", "", ""}, 0});
         m.back().Cells[1] = "added";
       }},
      {"Resize more columns",
       [](TStringArray& t, Rows& m) {
         t.Resize(3, t.NrOfRows() + 1);
         for (Row& row : m) row.Cells.push_back("");
         m.push_back(Row{{"", "", "", ""}, 0});
       }},
      {"Resize fewer rows, then more",
       [](TStringArray& t, Rows& m) {
         t.Resize(2, 5);
         t.Resize(2, 7);
         m.resize(5);
         m.resize(7, Row{{"", "", ""}, 0});
       }},
      {"Clear",
       [](TStringArray& t, Rows& m) {
         t.Clear();
         for (Row& row : m) row = Row{{"", "", ""}, 0};
       }},
      {"Assign",
       [](TStringArray& t, Rows&) {
         TStringArray copy(nullptr);
         copy.Assign(&t);
         t.Resize(1, 1);
         t.Assign(&copy);
         t.AddRow();  // grows the assigned storage
         t.RemoveRow(t.NrOfRows());
       }},
      {"RemoveRows",
       [](TStringArray& t, Rows& m) {
         t.RemoveRows({1, 2, 5, static_cast<Integer>(m.size())});
         m.erase(m.end() - 1);
         m.erase(m.begin() + 4);
         m.erase(m.begin(), m.begin() + 2);
       }},
      {"Sort, CommitSorting",
       [](TStringArray& t, Rows& m) {
         // Descending by column 2, then by column 1 (unique): one order only.
         t.Sort(2, 1, false, false);
         t.CommitSorting();
         std::sort(m.begin(), m.end(), [](const Row& a, const Row& b) {
           return std::tie(a.Cells[2], a.Cells[1]) > std::tie(b.Cells[2], b.Cells[1]);
         });
       }},
      {"GarbageCollection", [](TStringArray& t, Rows&) { t.GarbageCollection(); }},
      {"InsertColumn, RemoveColumn",
       [](TStringArray& t, Rows& m) {
         t.InsertColumn(1);
         t.SetString(1, 1, "new");
         t.RemoveColumn(2);
         for (Row& row : m) row.Cells[1] = "";
         m.front().Cells[1] = "new";
       }},
      {"XML",
       [](TStringArray& t, Rows& m) {
         const test::TempDir dir;
         const String path = Utf8ToString(dir.Path("t.xml"));
         t.SaveAsXMLFile(path, u"t");
         TStringArray back(nullptr);
         ASSERT_TRUE(back.LoadFromXMLFile(path, u"t"));
         t.Assign(&back);
         for (Row& row : m) row.Attr = 0;  // attributes are not stored
       }},
  };
  for (TEdit edit : {FrontInserts, FrontRemoves, SecondRowRemoves, Mixed})
    for (const auto& [name, op] : after) {
      SCOPED_TRACE(testing::Message() << "edit " << edit << ", then " << name);
      TStringArray t(nullptr);
      t.SetAllocRowsBy(4);
      t.Resize(2, 30);
      Rows m;
      for (Integer r = 1; r <= 30; ++r) {
        const std::string k = std::to_string(r);
        Row row{{"z" + k, "a" + k, std::to_string(r * 7 % 30 + 10)}, r % 5};
        for (Integer c = 0; c <= 2; ++c) t.SetString(c, r, row.Cells[c]);
        t.SetRowAttrib(r, static_cast<Byte>(row.Attr));
        m.push_back(row);
      }
      auto insert = [&](Integer r, const std::string& text) {
        t.InsertRow(r);
        t.SetString(1, r, text);
        m.insert(m.begin() + (r - 1), Row{{"", text, ""}, 0});
      };
      auto remove = [&](Integer r) {
        t.RemoveRow(r);
        m.erase(m.begin() + (r - 1));
      };
      for (int i = 0; i < 25; ++i) switch (edit) {
          case FrontInserts:
            insert(1, "f" + std::to_string(i));
            break;
          case FrontRemoves:
            if (i < 20) remove(1);
            break;
          case SecondRowRemoves:
            if (i < 20) remove(2);
            break;
          case Mixed:
            i % 3 == 0 ? remove(1) : insert(i % 2 == 0 ? 2 : t.NrOfRows(), "m" + std::to_string(i));
            if (i % 4 == 0) remove(t.NrOfRows() - 1);
            break;
        }
      ASSERT_TRUE(same(read(t), m));
      op(t, m);
      EXPECT_TRUE(same(read(t), m));
    }
}

// Rows added one by one (AddRow drops the shown order) across many allocations (AllocRowsBy 10):
// each keeps its text and row attribute, shows in stored order, and every row that joins is
// empty; the same after a sort, after a shrink of a sorted table and after SetSortOrder.
TEST(TStringArray, RowsAddedOneByOneShowInStoredOrder) {
  TStringArray t(nullptr);
  t.Resize(3, 1);
  auto expectStoredOrder = [&t](const char* When) {
    SCOPED_TRACE(When);
    for (Integer r = 1; r <= t.NrOfRows(); ++r) ASSERT_EQ(t.GetSortOrder(r), r) << r;
  };
  for (Integer r = 2; r <= 95; ++r) {
    ASSERT_EQ(t.AddRow(), r);
    ASSERT_EQ(Txt(t, 2, r), "");
    ASSERT_EQ(t.GetRowAttrib(r), 0);
    t.SetString(2, r, std::to_string(1000 - r));  // descending, so that a sort reverses
    t.SetRowAttrib(r, static_cast<Byte>(r));
  }
  expectStoredOrder("added");
  EXPECT_EQ(Txt(t, 2, 57), "943");
  EXPECT_EQ(t.GetRowAttrib(95), 95);
  // Sorted: row 1 (empty) first, then 905 .. 998; an added row drops that order.
  t.Sort(2, 0, true);
  EXPECT_EQ(t.GetSortOrder(2), 95);
  t.AddRow();
  expectStoredOrder("added after a sort");
  EXPECT_EQ(Txt(t, 2, 2), "998");
  EXPECT_EQ(Txt(t, 2, 96), "");
  // A sorted table shrunk and grown again: the rows that come back are empty and in place.
  t.Sort(2, 0, true);
  t.Resize(3, 40);
  for (Integer r = 41; r <= 60; ++r) {
    t.AddRow();
    ASSERT_EQ(Txt(t, 2, r), "") << r;
  }
  expectStoredOrder("shrunk and grown");
  t.SetSortOrder(1, 2);
  t.SetSortOrder(2, 1);
  t.AddRow();
  expectStoredOrder("added after SetSortOrder");
  EXPECT_EQ(Txt(t, 2, 2), "998");
  // Rows removed from a sorted table (which keeps its order), the order made permanent, rows
  // added again.
  t.Sort(2, 0, false);
  for (int i = 0; i < 5; ++i) t.RemoveRow(1);
  t.CommitSorting();
  for (int i = 0; i < 5; ++i) t.AddRow();
  expectStoredOrder("removed, committed and added");
  EXPECT_EQ(Txt(t, 2, 1), "993");
  for (Integer r = 57; r <= 61; ++r) EXPECT_EQ(Txt(t, 2, r), "") << r;
}

TEST(TStringArray, StoredRowsOfInsertAndRemove) {
  TStringArray t(nullptr);
  LoadColumn(t, {"c", "a", "b"});
  t.Sort(1, 0, true);  // shows stored rows 2, 3, 1
  t.InsertRow(2);      // s = 3: stored 3 moves to 4, new empty stored row 3
  std::vector<Integer> order;
  for (Integer i = 1; i <= 4; ++i) order.push_back(t.GetSortOrder(i));
  EXPECT_EQ(order, (std::vector<Integer>{2, 3, 4, 1}));
  t.RemoveRow(1);  // s = 2
  order.clear();
  for (Integer i = 1; i <= 3; ++i) order.push_back(t.GetSortOrder(i));
  EXPECT_EQ(order, (std::vector<Integer>{2, 3, 1}));
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"", "b", "c"}));
}

TEST(TStringArray, CopyRow) {
  Counted x;
  x.t.Resize(2, 3);
  x.t.SetString(0, 1, "zero");
  x.t.SetString(2, 1, "two");
  x.t.SetRowAttrib(1, 6);
  x.t.SetString(1, 3, "old");
  x.changes = 0;
  x.t.CopyRow(1, 3);
  EXPECT_EQ(x.changes, 4);
  EXPECT_EQ(Txt(x.t, 0, 3), "zero");
  EXPECT_EQ(Txt(x.t, 1, 3), "");
  EXPECT_EQ(Txt(x.t, 2, 3), "two");
  EXPECT_EQ(x.t.GetRowAttrib(3), 6);
  x.t.SetString(2, 3, "changed");  // the copy has slots of its own
  EXPECT_EQ(Txt(x.t, 2, 1), "two");
}

TEST(TStringArray, ColumnEditing) {
  TStringArray t(nullptr);
  t.Resize(3, 3);
  for (Integer c = 0; c <= 3; ++c) LoadColumn(t, {std::to_string(c) + "c", "b", "a"}, c);
  for (Integer c = 1; c <= 3; ++c) t.SetColAttrib(c, static_cast<Byte>(c));
  t.Sort(1, 0, true);
  t.InsertColumn(2);
  EXPECT_EQ(t.NrOfColumns(), 4);
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"1c", "b", "a"}));  // stored order
  EXPECT_EQ(Column(t, 2), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Column(t, 3), (std::vector<std::string>{"2c", "b", "a"}));
  EXPECT_EQ(Column(t, 4), (std::vector<std::string>{"3c", "b", "a"}));
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"0c", "b", "a"}));
  EXPECT_EQ(t.GetColAttrib(1), 1);
  EXPECT_EQ(t.GetColAttrib(2), 0);
  EXPECT_EQ(t.GetColAttrib(3), 2);
  EXPECT_EQ(t.GetColAttrib(4), 3);
  t.InsertColumn(5);
  t.InsertColumn(0);
  EXPECT_EQ(t.NrOfColumns(), 4);
  t.RemoveColumn(1);
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Column(t, 2), (std::vector<std::string>{"2c", "b", "a"}));
  EXPECT_EQ(t.GetColAttrib(2), 2);
  EXPECT_EQ(t.GetColAttrib(3), 3);
  // A one-column table keeps its column and its sort order.
  TStringArray one(nullptr);
  LoadColumn(one, {"b", "a"});
  LoadColumn(one, {"x", "y"}, 0);
  one.SetColAttrib(1, 4);
  one.Sort(1, 0, true);
  one.RemoveColumn(1);
  EXPECT_EQ(one.NrOfColumns(), 1);
  EXPECT_EQ(Column(one, 1), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Column(one, 0), (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(one.GetColAttrib(1), 0);
}

// Random edits agree with a simple model: the rows in shown order, each a vector of the texts of
// columns 0..n, with the row attributes and the column attributes beside them.
void RandomEditsAgreeWithAModel(unsigned Seed, Integer MaxRows, int Steps, int CheckEvery);

// Small tables, and tables of up to a few thousand rows, mostly empty, whose rows and columns span
// several blocks of the cell storage (checked every few steps).
TEST(TStringArray, RandomEditsAgreeWithAModel) {
  const struct {
    unsigned Seed;
    Integer MaxRows;
    int Steps, CheckEvery;
  } Runs[] = {{2024, 25, 3000, 1}, {7, 300, 1200, 1}, {11, 1500, 1000, 20}};
  for (const auto& Run : Runs) {
    SCOPED_TRACE(Run.MaxRows);
    RandomEditsAgreeWithAModel(Run.Seed, Run.MaxRows, Run.Steps, Run.CheckEvery);
    if (testing::Test::HasFatalFailure()) return;
  }
}

void RandomEditsAgreeWithAModel(unsigned Seed, Integer MaxRows, int Steps, int CheckEvery) {
  struct Model {
    std::vector<std::vector<std::string>> rows;  // shown order; [r][c], c = 0..cols
    std::vector<int> rowAttr;
    std::vector<int> colAttr;  // columns 1..cols
    Integer cols = 1;
  };
  std::mt19937 rng(Seed);
  TStringArray t(nullptr);
  t.SetAllocRowsBy(3);
  Model m;
  m.rows.assign(1, std::vector<std::string>(2));
  m.rowAttr.assign(1, 0);
  m.colAttr.assign(1, 0);
  auto randomText = [&] {
    std::string s(rng() % 12, 'a');
    for (char& ch : s) ch = static_cast<char>("abcXYZ \xE9"[rng() % 8]);
    return s;
  };
  auto check = [&](int step) {
    ASSERT_EQ(t.NrOfRows(), static_cast<Integer>(m.rows.size())) << step;
    ASSERT_EQ(t.NrOfColumns(), m.cols) << step;
    for (Integer r = 1; r <= t.NrOfRows(); ++r) {
      ASSERT_EQ(t.GetRowAttrib(r), m.rowAttr[r - 1]) << step;
      for (Integer c = 0; c <= m.cols; ++c)
        ASSERT_EQ(Txt(t, c, r), m.rows[r - 1][c]) << step << " cell " << c << "," << r;
    }
    for (Integer c = 1; c <= m.cols; ++c) ASSERT_EQ(t.GetColAttrib(c), m.colAttr[c - 1]) << step;
  };
  // Puts the model rows in stored order, as the table shows them once its sort order is dropped.
  auto toStored = [&] {
    const auto n = static_cast<Integer>(m.rows.size());
    auto rows = m.rows;
    auto attr = m.rowAttr;
    for (Integer i = 1; i <= n; ++i) {
      rows[t.GetSortOrder(i) - 1] = m.rows[i - 1];
      attr[t.GetSortOrder(i) - 1] = m.rowAttr[i - 1];
    }
    m.rows = rows;
    m.rowAttr = attr;
  };
  for (int step = 0; step < Steps; ++step) {
    const auto n = static_cast<Integer>(m.rows.size());
    const Integer r = 1 + static_cast<Integer>(rng() % n);
    const Integer c = static_cast<Integer>(rng() % (m.cols + 1));
    switch (rng() % 13) {
      case 0:
      case 1:
      case 2: {
        const std::string s = randomText();
        t.SetString(c, r, s);
        m.rows[r - 1][c] = s;
        break;
      }
      case 3: {
        const Integer nr = 1 + static_cast<Integer>(rng() % MaxRows);
        const Integer nc = 1 + static_cast<Integer>(rng() % 5);
        if (nr == n && nc == m.cols) break;
        toStored();  // a resize drops the sort order
        ASSERT_TRUE(t.Resize(nc, nr));
        m.rows.resize(nr, std::vector<std::string>(nc + 1));
        for (auto& row : m.rows) row.resize(nc + 1);
        m.rowAttr.resize(nr, 0);
        m.colAttr.resize(nc, 0);
        m.cols = nc;
        break;
      }
      case 4:
        t.InsertRow(r);
        m.rows.insert(m.rows.begin() + (r - 1), std::vector<std::string>(m.cols + 1));
        m.rowAttr.insert(m.rowAttr.begin() + (r - 1), 0);
        break;
      case 5:
        t.RemoveRow(r);
        if (n == 1) {
          m.rows[0].assign(m.cols + 1, "");
          m.rowAttr[0] = 0;
        } else {
          m.rows.erase(m.rows.begin() + (r - 1));
          m.rowAttr.erase(m.rowAttr.begin() + (r - 1));
        }
        break;
      case 6: {
        const Integer target = 1 + static_cast<Integer>(rng() % n);
        t.CopyRow(r, target);
        m.rows[target - 1] = m.rows[r - 1];
        m.rowAttr[target - 1] = m.rowAttr[r - 1];
        break;
      }
      case 7: {
        const auto b = static_cast<Byte>(rng() % 256);
        t.SetRowAttrib(r, b);
        m.rowAttr[r - 1] = b;
        if (c >= 1) {
          t.SetColAttrib(c, b);
          m.colAttr[c - 1] = b;
        }
        break;
      }
      case 8: {
        // Sort: the model takes the order the table shows, which must be a permutation of the
        // rows and sorted by the folded keys of the column.
        std::vector<Integer> before(n);
        for (Integer i = 1; i <= n; ++i) before[i - 1] = t.GetSortOrder(i);
        t.Sort(c, 0, rng() % 2 == 0);
        auto rows = m.rows;
        auto attr = m.rowAttr;
        for (Integer i = 1; i <= n; ++i) {
          const auto from = std::find(before.begin(), before.end(), t.GetSortOrder(i));
          ASSERT_NE(from, before.end());
          m.rows[i - 1] = rows[from - before.begin()];
          m.rowAttr[i - 1] = attr[from - before.begin()];
        }
        break;
      }
      case 9:
        if (c >= 1 && rng() % 2 == 0) {
          toStored();
          t.InsertColumn(c);
          for (auto& row : m.rows) row.insert(row.begin() + c, "");
          m.colAttr.insert(m.colAttr.begin() + (c - 1), 0);
          ++m.cols;
        } else if (c >= 1) {
          if (m.cols > 1) toStored();
          t.RemoveColumn(c);
          if (m.cols == 1) {
            for (auto& row : m.rows) row[1] = "";
            m.colAttr[0] = 0;
          } else {
            for (auto& row : m.rows) row.erase(row.begin() + c);
            m.colAttr.erase(m.colAttr.begin() + (c - 1));
            --m.cols;
          }
        }
        break;
      case 10:
        if (rng() % 4 == 0) t.GarbageCollection();
        break;
      case 11:
        if (rng() % 3 == 0) t.CommitSorting();
        break;
      case 12: {
        // Some shown positions at once; when every row goes, one emptied row stays.
        std::vector<Integer> gone;
        for (Integer i = 1; i <= n; ++i)
          if (rng() % 8 == 0 || (n <= 3 && rng() % 2 == 0)) gone.push_back(i);
        EXPECT_EQ(t.RemoveRows(gone), static_cast<Integer>(gone.size()));
        if (static_cast<Integer>(gone.size()) == n) {
          m.rows.assign(1, std::vector<std::string>(m.cols + 1));
          m.rowAttr.assign(1, 0);
        } else {
          for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            m.rows.erase(m.rows.begin() + (*it - 1));
            m.rowAttr.erase(m.rowAttr.begin() + (*it - 1));
          }
        }
        break;
      }
    }
    if (step % CheckEvery != 0 && step + 1 != Steps) continue;
    check(step);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// RemoveRows takes many rows in one pass; what it leaves is what RemoveRow leaves taking the
// same rows one by one from the last position to the first: the texts and attributes at every
// position, the stored row behind each position (the sort order), the row count. Random tables
// of 1 to 30 rows, sorted by a column (so that positions and stored rows differ), lose random
// sets of rows: none, some, every row, with repeats and positions outside the table.
TEST(TStringArray, RemoveRowsAgreesWithRemoveRowOneByOne) {
  std::mt19937 rng(83);
  for (int round = 0; round < 400; ++round) {
    TStringArray a(nullptr);
    const auto rows = static_cast<Integer>(1 + rng() % 30);
    const auto cols = static_cast<Integer>(1 + rng() % 4);
    a.SetAllocRowsBy(1 + static_cast<Integer>(rng() % 8));
    ASSERT_TRUE(a.Resize(cols, rows));
    for (Integer r = 1; r <= rows; ++r) {
      a.SetRowAttrib(r, static_cast<Byte>(rng() % 256));
      for (Integer c = 0; c <= cols; ++c)
        if (rng() % 4 != 0) a.SetString(c, r, std::string(1 + rng() % 3, "abcde"[rng() % 5]));
    }
    if (rng() % 4 != 0) a.Sort(1 + static_cast<Integer>(rng() % cols), -1, rng() % 2 == 0);
    TStringArray b(nullptr);
    b.Assign(&a);
    std::vector<Integer> gone;
    const int kind = static_cast<int>(rng() % 5);
    for (Integer r = 1; r <= rows; ++r)
      if (kind == 0 || (kind > 1 && rng() % 3 == 0)) gone.push_back(r);  // 0: all, 1: none
    for (int k = 0; k < 3; ++k) gone.push_back(static_cast<Integer>(rng() % (rows + 3)) - 1);
    std::shuffle(gone.begin(), gone.end(), rng);
    if (!gone.empty()) gone.push_back(gone.front());  // a repeat
    std::vector<Integer> oneByOne;
    for (Integer r : gone)
      if (r >= 1 && r <= rows) oneByOne.push_back(r);
    std::sort(oneByOne.begin(), oneByOne.end(), std::greater<>());
    oneByOne.erase(std::unique(oneByOne.begin(), oneByOne.end()), oneByOne.end());
    for (Integer r : oneByOne) b.RemoveRow(r);
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(a.RemoveRows(gone), static_cast<Integer>(oneByOne.size()));
    ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
    for (Integer r = 1; r <= a.NrOfRows(); ++r) {
      ASSERT_EQ(a.GetRowAttrib(r), b.GetRowAttrib(r)) << r;
      ASSERT_EQ(a.GetSortOrder(r), b.GetSortOrder(r)) << r;
      for (Integer c = 0; c <= cols; ++c) ASSERT_EQ(Txt(a, c, r), Txt(b, c, r)) << c << "," << r;
    }
    // The stored rows agree too: the shown order made permanent shows the same rows.
    a.CommitSorting();
    b.CommitSorting();
    for (Integer r = 1; r <= a.NrOfRows(); ++r)
      for (Integer c = 0; c <= cols; ++c) ASSERT_EQ(Txt(a, c, r), Txt(b, c, r)) << c << "," << r;
  }
}

}  // namespace
}  // namespace kyt
