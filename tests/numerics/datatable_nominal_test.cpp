/*
 * Checks the lists of identifiers that give the categories of a column their names, and the cells
 * that are read and written through them. A cell stores the 0-based position of its identifier as
 * a number, and the column's list turns it back into text while its scale type is categorial.
 * Positions run from 0 to 150, and an empty identifier marks a free one. Where events matter, a
 * recorder is attached to the table, and its Take or Clear comes before the next step so that only
 * that step's events are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TTableRecorder;
using Events = std::vector<std::string>;

TEST(DataTableNominal, AddAndLookUpIdentifiers) {
  TDataTable t(nullptr);
  TTableRecorder rec(t);
  // Adding an identifier makes the interval column nominal and returns the position given to it.
  EXPECT_EQ(t.AddNominalID(1, "red"), 0);
  EXPECT_EQ(t.MScaleType(1), stNominal);
  EXPECT_EQ(rec.Take(), Events{"setup"});
  EXPECT_EQ(t.AddNominalID(1, "RED"), 0);  // known, ignoring case
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ(t.AddNominalID(1, "green"), 1);
  EXPECT_EQ(t.AddNominalID(2, "x"), -1);  // outside

  // The last argument says whether case is ignored, so "Red" finds "red" only when it is true.
  EXPECT_EQ(t.OrdinalOfNominalID(1, "Red", false), -1);
  EXPECT_EQ(t.OrdinalOfNominalID(1, "Red", true), 0);
  EXPECT_EQ(t.OrdinalOfNominalID(1, "green", false), 1);
  EXPECT_EQ(t.OrdinalOfNominalID(1, "", true), -1);
  EXPECT_EQ(t.OrdinalOfNominalID(0, "red", true), -1);
  EXPECT_EQ(t.NominalID(1, 1).Str(), "green");

  t.SetMScaleType(1, stInterval);  // the list stays, but is no longer read
  EXPECT_EQ(t.OrdinalOfNominalID(1, "red", false), -1);
  EXPECT_EQ(t.OrdinalOfNominalID(1, "Red", true), -1);
  EXPECT_EQ(t.NominalID(1, 0).Length(), 0u);
  EXPECT_EQ(t.CountNominalIDs(1), 2);
}

TEST(DataTableNominal, IdentifiersAreCutToTenCharacters) {
  TDataTable t(nullptr);
  EXPECT_EQ(t.AddNominalID(1, "abcdefghijklmn"), 0);
  EXPECT_EQ(t.NominalID(1, 0).Str(), "abcdefghij");
  // Only the first ten characters of the searched text count, so the longer text still finds the
  // stored one.
  EXPECT_EQ(t.OrdinalOfNominalID(1, "abcdefghijXYZ", false), 0);
}

TEST(DataTableNominal, FreePositionsAreReused) {
  TDataTable t(nullptr);
  t.AddNominalID(1, "a");
  t.AddNominalID(1, "b");
  t.SetNominalID(1, 5, "f");
  TTableRecorder rec(t);
  t.SetNominalID(1, 5, "");
  EXPECT_EQ(rec.Take(), Events{"setup"});
  // New identifiers take the lowest free position. Setting position 5 directly left 2 to 4 free,
  // and clearing it freed 5 as well, so "h" is the first to go beyond it.
  EXPECT_EQ(t.AddNominalID(1, "c"), 2);
  EXPECT_EQ(t.AddNominalID(1, "d"), 3);
  EXPECT_EQ(t.AddNominalID(1, "e"), 4);
  EXPECT_EQ(t.AddNominalID(1, "g"), 5);
  EXPECT_EQ(t.AddNominalID(1, "h"), 6);
}

TEST(DataTableNominal, SetNominalIdOnlyInCategorialColumns) {
  TDataTable t(nullptr);
  t.Resize(2, 1);
  TTableRecorder rec(t);
  t.SetNominalID(1, 3, "x");  // interval column: refused, but announced
  EXPECT_EQ(rec.Take(), Events{"setup"});
  EXPECT_EQ(t.CountNominalIDs(1), 0);
  t.SetMScaleType(2, stOrdinal);
  rec.Clear();
  t.SetNominalID(2, 150, "top");
  t.SetNominalID(2, 151, "no");
  t.SetNominalID(2, -1, "no");
  t.SetNominalID(3, 0, "no");
  // Only position 150 produced an event. A position or column out of range is refused silently,
  // unlike the wrong scale type above.
  EXPECT_EQ(rec.Take(), Events{"setup"});
  EXPECT_EQ(t.NominalID(2, 150).Str(), "top");
  EXPECT_EQ(t.NominalID(2, 151).Length(), 0u);
  // Duplicates are allowed; lookups find the lower position.
  t.SetNominalID(2, 7, "top");
  EXPECT_EQ(t.OrdinalOfNominalID(2, "top", false), 7);
  t.ClearNominalIDs(2);
  EXPECT_EQ(t.CountNominalIDs(2), 0);
  EXPECT_EQ(t.MScaleType(2), stOrdinal);
}

TEST(DataTableNominal, FullColumn) {
  TDataTable t(nullptr);
  t.SetName(u"Tab");
  for (Integer k = 0; k <= 150; ++k) ASSERT_EQ(t.AddNominalID(1, std::to_string(k)), k);
  EXPECT_EQ(t.CountNominalIDs(1), 151);
  EXPECT_EQ(t.AddNominalID(1, "new"), -1);
  // Where AddNominalID reports a full list by -1, writing a cell raises, and the cell keeps its
  // old value.
  KYT_EXPECT_RAISES(t.SetElemNominal(1, 1, "new"), EKYTDataTableError,
                    "Component \"Tab\": number of available nominal values exceeded");
  EXPECT_EQ(t.Elem(1, 1), 0.0);
  // A full list still resolves identifiers it already holds.
  EXPECT_EQ(t.AddNominalID(1, "17"), 17);
  t.SetElemNominal(1, 1, "42");
  EXPECT_EQ(t.Elem(1, 1), 42.0);
}

TEST(DataTableNominal, CellsThroughTheirIdentifiers) {
  TDataTable t(nullptr);
  t.Resize(2, 1);
  t.AddNominalID(1, "a");
  t.AddNominalID(1, "b");
  t.AddNominalID(1, "c");
  struct Case {
    Double Stored;
    const char* Read;
  };
  // 2.5 reads as position 2. Values outside 0 .. 150 come back as their number text, cut to ten
  // characters including the sign; 9 is in range but has no identifier, so it reads as empty.
  for (const Case& k : {Case{2.5, "c"}, Case{1.0, "b"}, Case{151, "151"}, Case{-3, "-3"},
                        Case{9, ""}, Case{-1234567890123.0, "-123456789"}}) {
    SCOPED_TRACE(k.Stored);
    // Writing to the matrix directly puts in values that no identifier would produce.
    t.NumericData()->SetVal(1, 1, k.Stored);
    EXPECT_EQ(t.ElemNominal(1, 1).Str(), k.Read);
  }
  EXPECT_EQ(t.ElemNominal(2, 1).Length(), 0u);  // interval column
  EXPECT_EQ(t.ElemNominal(3, 1).Length(), 0u);  // outside

  TTableRecorder rec(t);
  t.SetElemNominal(1, 1, "B");
  EXPECT_EQ(t.Elem(1, 1), 1.0);
  EXPECT_EQ(rec.Take(), (Events{"change", "change"}));
  t.SetElemNominal(1, 1, "d");  // unknown: next free position, no setup event
  EXPECT_EQ(t.Elem(1, 1), 3.0);
  EXPECT_EQ(t.NominalID(1, 3).Str(), "d");
  EXPECT_EQ(rec.Take(), (Events{"change", "change"}));
  t.SetCellState(1, 1, 2);
  t.SetElemNominal(1, 1, "a");
  EXPECT_EQ(t.CellState(1, 1), 2);  // the state is not touched
}

TEST(DataTableNominal, IntervalColumnAndEmptyText) {
  TDataTable t(nullptr);
  // In an interval column the lookup always fails: every call takes a new position.
  t.SetElemNominal(1, 1, "x");
  t.SetElemNominal(1, 1, "x");
  // The first call took position 0 and the second position 1, which is what the cell now holds.
  // Unlike AddNominalID, SetElemNominal leaves the scale type at interval, so the cell reads as
  // empty text.
  EXPECT_EQ(t.Elem(1, 1), 1.0);
  EXPECT_EQ(t.CountNominalIDs(1), 2);
  EXPECT_EQ(t.ElemNominal(1, 1).Length(), 0u);
  EXPECT_EQ(t.MScaleType(1), stInterval);

  TDataTable u(nullptr);
  TTableRecorder rec(u);
  EXPECT_EQ(u.AddNominalID(1, ""), 0);  // never found; the position stays empty
  EXPECT_EQ(u.MScaleType(1), stNominal);
  EXPECT_EQ(rec.Take(), Events{"setup"});
  EXPECT_EQ(u.CountNominalIDs(1), 0);
  u.AddNominalID(1, "z");
  // "z" took position 0, which the empty text had left free. The empty text is not found again and
  // gets the next free position, 1.
  u.SetElemNominal(1, 1, "");
  EXPECT_EQ(u.Elem(1, 1), 1.0);
}

TEST(DataTableNominal, ScaleLevelsAndCategorialColumns) {
  TDataTable t(nullptr);
  t.Resize(4, 1);
  const TMScaleType Types[] = {stInterval, stNominal, stRatio, stOrdinal};
  for (Integer c = 1; c <= 4; ++c) t.SetMScaleType(c, Types[c - 1]);
  EXPECT_EQ(t.ListOfCategorialVars(), (TIntArray{2, 4}));
  EXPECT_EQ(t.FindHighestMLevel(0, 0), stRatio);
  EXPECT_EQ(t.FindLowestMLevel(0, 0), stNominal);
  // Reversed bounds are accepted: columns 2 to 4 are nominal, ratio and ordinal, so ratio is the
  // highest.
  EXPECT_EQ(t.FindHighestMLevel(4, 2), stRatio);
  EXPECT_EQ(t.FindLowestMLevel(3, 3), stRatio);
  t.SetMScaleType(2, stInterval);
  t.SetMScaleType(4, stInterval);
  EXPECT_EQ(t.FindLowestMLevel(0, 0), stInterval);
  EXPECT_TRUE(t.ListOfCategorialVars().empty());
  t.SetMScaleType(1, stUnknown);
  t.SetMScaleType(2, stUnknown);
  // The two searches treat unknown differently: two unknown columns give nominal as the highest
  // level, while the lowest level does report unknown.
  EXPECT_EQ(t.FindHighestMLevel(1, 2), stNominal);
  EXPECT_EQ(t.FindLowestMLevel(0, 0), stUnknown);
}

}  // namespace
}  // namespace kyt
