/*
 * Exercises TAssocArray in memory as a map from text keys to Variant values. Entries can be
 * reached by key, through Resolve and its typed forms, or by position from 1 to NumEntries, and
 * the tests check both ways after entries are added, replaced, renamed or removed. The storage
 * behind them grows in steps of Granularity, which the growth tests observe through a small access
 * type that reads the size of the data array. Every test builds its own arrays, so the tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"

namespace kyt {

namespace detail {
// Lies in the named namespace detail because a type in an unnamed namespace is a different type in
// each source file, so a class in a header could not grant it access.
struct TAssocArrayTestAccess {
  static Integer Capacity(const TAssocArray& a) {
    // Counts the slots held, not the entries used: four entries at a granularity of 3 give 6 here
    // while NumEntries is 4.
    return static_cast<Integer>(a.FDataArray.size());
  }
};
}  // namespace detail

namespace {

using detail::TAssocArrayTestAccess;

TEST(AssocArray, CaseOptions) {
  TAssocArray a;
  EXPECT_TRUE(a.IgnoreCase());
  EXPECT_EQ(a.Granularity(), 1024);
  a.Add(u"Alpha", Variant(1));
  EXPECT_EQ(a.Resolve(u"ALPHA").AsInteger(), 1);
  // Add stores the folded key, so the spelling "Alpha" is lost.
  EXPECT_EQ(a.Keys(1), u"alpha");
  a.Add(u"aLPHA", Variant(2));  // the same key: replaced
  EXPECT_EQ(a.NumEntries(), 1);
  EXPECT_EQ(a.ResolveAsInt(u"alpha"), 2);

  TAssocArray b;
  // Switched off before the first Add, since folding happens as a key is stored.
  b.SetIgnoreCase(false);
  b.Add(u"Alpha", Variant(1));
  b.Add(u"alpha", Variant(2));
  EXPECT_EQ(b.NumEntries(), 2);
  EXPECT_EQ(b.Keys(1), u"Alpha");
  EXPECT_EQ(b.ResolveAsInt(u"Alpha"), 1);
  EXPECT_EQ(b.ResolveAsInt(u"alpha"), 2);
  EXPECT_TRUE(VarIsNull(b.Resolve(u"ALPHA")));
}

TEST(AssocArray, RemoveMovesTheLastEntryIntoTheGap) {
  TAssocArray a;
  a.Add(u"one", Variant(1));
  a.Add(u"two", Variant(2));
  a.Add(u"three", Variant(3));
  EXPECT_FALSE(a.Remove(u"four"));
  // Remove folds its argument as the lookups do, so "ONE" finds "one".
  EXPECT_TRUE(a.Remove(u"ONE"));
  ASSERT_EQ(a.NumEntries(), 2);
  // "three" moved from place 3 to place 1 while "two" kept place 2, so a position held across a
  // Remove may name another entry.
  EXPECT_EQ(a.Keys(1), u"three");
  EXPECT_EQ(a.Values(1).AsInteger(), 3);
  EXPECT_EQ(a.Keys(2), u"two");
  EXPECT_TRUE(a.Remove(u"two"));
  EXPECT_TRUE(a.Remove(u"three"));
  EXPECT_EQ(a.NumEntries(), 0);
  EXPECT_FALSE(a.Remove(u"three"));
}

TEST(AssocArray, TypedLookups) {
  TAssocArray a;
  struct Case {
    const char* name;
    Variant value;
    Double number;
    Integer integer;
  };
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Texts are read up to the
  // first character that does not fit: " 2.75e2xyz" is 275 as a number, but its integer stops at
  // the point and is 2. A currency has a number but the integer 0; booleans, dates, OLE strings,
  // null and empty give 0 for both.
  const Case cases[] = {
      {"smallint", Variant(SmallInt{-300}), -300, -300},
      {"integer", Variant(Integer{123456}), 123456, 123456},
      {"shortint", Variant(ShortInt{-5}), -5, -5},
      {"byte", Variant(Byte{200}), 200, 200},
      {"word", Variant(Word{65535}), 65535, 65535},
      {"longword", Variant(Cardinal{7}), 7, 7},
      {"int64", Variant(Int64{-9}), -9, -9},
      {"uint64", Variant(UInt64{11}), 11, 11},
      {"single", Variant(Single{0.5f}), 0.5, 0},  // 0.5 rounds to the even 0
      {"double", Variant(2.5), 2.5, 2},           // halves to even
      {"double2", Variant(3.5), 3.5, 4},
      {"doubleneg", Variant(-2.7), -2.7, -3},
      {"currency", Variant::FromCurrency(12.3456), 12.3456, 0},
      {"comma", Variant(String(u"1,5")), 1.5, 1},
      {"point", Variant(String(u" 2.75e2xyz")), 275, 2},
      {"ansi", Variant(AnsiString("-4.5")), -4.5, -4},
      {"text", Variant(String(u"abc")), 0, 0},
      {"boolean", Variant(true), 0, 0},
      {"date", Variant::FromDate(45000.5), 0, 0},
      {"olestr", Variant::FromOleStr(u"12"), 0, 0},
      {"null", Variant::Null(), 0, 0},
      {"empty", Variant(), 0, 0},
  };
  for (const Case& c : cases) a.Add(Utf8ToString(c.name), c.value);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String k = Utf8ToString(c.name);
    EXPECT_DOUBLE_EQ(a.ResolveAsNumber(k), c.number);
    EXPECT_EQ(a.ResolveAsInt(k), c.integer);
  }
  // An absent key gives the same 0 as a stored 0; only Resolve, which returns null, tells them
  // apart.
  EXPECT_EQ(a.ResolveAsNumber(u"absent"), 0);
  EXPECT_EQ(a.ResolveAsInt(u"absent"), 0);
  EXPECT_EQ(a.ResolveAsString(u"absent"), u"");
  EXPECT_EQ(a.ResolveAsString(u"null"), u"");
  EXPECT_EQ(a.ResolveAsString(u"double"), u"2.5");
  EXPECT_EQ(a.ResolveAsString(u"boolean"), u"True");
  // 2^40 is 1099511627776, above the Integer limit of 2147483647, and raises instead of being cut
  // to its low bits.
  a.Add(u"huge", Variant(Int64{1} << 40));
  EXPECT_THROW(a.ResolveAsInt(u"huge"), EVariantOverflowError);
}

TEST(AssocArray, PositionsOutsideAndAccessors) {
  TAssocArray a;
  a.Add(u"k", Variant(1));
  // A position outside 1..NumEntries yields an empty Unicode string, whereas an absent key yields
  // null.
  const Variant v0 = a.Values(0);
  EXPECT_EQ(VarType(v0), varUString);
  EXPECT_EQ(VarToStr(v0), u"");
  EXPECT_EQ(VarType(a.GetValues(2)), varUString);
  EXPECT_TRUE(VarIsNull(a.Resolve(u"absent")));
  EXPECT_EQ(a.GetKeys(0), u"");
  a.SetKeys(1, u"NewKey");  // as given, not folded
  EXPECT_EQ(a.Keys(1), u"NewKey");
  // The stored key now has capitals, yet the lookup finds it, so the comparison ignores case on
  // the stored side too.
  EXPECT_EQ(a.ResolveAsInt(u"newkey"), 1);
  // With one entry, positions 2 and 5 are outside: the setters ignore them and do not extend the
  // array.
  a.SetKeys(2, u"x");
  a.SetValues(1, Variant(String(u"v")));
  a.SetValues(5, Variant(3));
  EXPECT_EQ(a.NumEntries(), 1);
  EXPECT_EQ(a.ResolveAsString(u"NEWKEY"), u"v");
}

TEST(AssocArray, AnnouncedEntryCountTakesNoStorage) {
  // An element announcing 2^31 - 1 entries holds two: the array takes the two and keeps the
  // capacity of Granularity (3) entries.
  const std::string xml =
      "<assocarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"A\">\r\n"
      "  <numentries>2147483647</numentries>\r\n"
      "  <assoc key=\"x\" type=\"3\">1</assoc>\r\n"
      "  <assoc key=\"y\" type=\"3\">2</assoc>\r\n"
      "</assocarray>\r\n";
  TMemoryStream s;
  s.WriteBuffer(xml.data(), static_cast<Int64>(xml.size()));
  s.SetPosition(0);
  TAssocArray a;
  a.SetGranularity(3);
  ASSERT_TRUE(a.ReadFromXMLStream(s, u"A"));
  EXPECT_EQ(a.NumEntries(), 2);
  EXPECT_EQ(a.ResolveAsInt(u"y"), 2);
  EXPECT_EQ(TAssocArrayTestAccess::Capacity(a), 3);
}

TEST(AssocArray, CapacityGrowsByGranularity) {
  TAssocArray a;
  EXPECT_EQ(TAssocArrayTestAccess::Capacity(a), 1024);
  a.SetGranularity(3);
  // Clear follows SetGranularity so that the storage restarts at one step of 3 instead of the
  // default 1024.
  a.Clear();
  EXPECT_EQ(TAssocArrayTestAccess::Capacity(a), 3);
  // The fourth entry finds the 3 slots full and adds one step: 3 + 3 = 6.
  for (int i = 0; i < 4; ++i) a.Add(IntToStr(i), Variant(i));
  EXPECT_EQ(TAssocArrayTestAccess::Capacity(a), 6);
  a.SetDataID(u"id");
  TAssocArray b;
  b.Assign(&a);
  // The copy is sized to the 4 entries, not to the source's 6 slots, so the next Add takes it to 4
  // + 3 = 7.
  EXPECT_EQ(TAssocArrayTestAccess::Capacity(b), 4);
  EXPECT_EQ(b.Granularity(), 3);
  EXPECT_EQ(b.DataID(), u"id");
  EXPECT_EQ(b.NumEntries(), 4);
  EXPECT_EQ(b.ResolveAsInt(u"3"), 3);
  b.Add(u"new", Variant(9));
  EXPECT_EQ(TAssocArrayTestAccess::Capacity(b), 7);
  TAssocArray c;
  a.AssignTo(&c);
  EXPECT_EQ(c.NumEntries(), 4);
  TStringStack other;
  EXPECT_THROW(c.Assign(&other), EConvertError);
}

// Fault guarded: a granularity of 0 or less never grew the storage and wrote past its end.
TEST(AssocArray, GranularityBelowOneIsTakenAsOne) {
  for (Integer g : {0, -5}) {
    SCOPED_TRACE(g);
    TAssocArray a;
    a.SetGranularity(g);
    EXPECT_EQ(a.Granularity(), 1);
    a.Clear();
    // With a step of 1 the storage grows only by the slot needed, so five entries end at exactly
    // 5.
    for (int i = 0; i < 5; ++i) a.Add(IntToStr(i), Variant(i));
    EXPECT_EQ(a.NumEntries(), 5);
    EXPECT_EQ(TAssocArrayTestAccess::Capacity(a), 5);
    EXPECT_EQ(a.ResolveAsInt(u"4"), 4);
  }
}

}  // namespace
}  // namespace kyt
