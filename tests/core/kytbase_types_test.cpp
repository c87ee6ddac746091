// Shared types of the foundation: record layouts, the rectangle's two names for the same
// storage, short names, and the in-out parameters of the event types.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>

#include "core/KYT_kytbase.h"

namespace kyt {
namespace {

TEST(KytBaseRecords, RectDoubleCornersShareStorageWithSides) {
  static_assert(std::is_standard_layout_v<TRectDouble>);
  // The size of just four Doubles proves that the corner points add no storage of their own and
  // lie over the sides.
  static_assert(sizeof(TRectDouble) == 4 * sizeof(Double));
  static_assert(offsetof(TRectDouble, Left) == 0 && offsetof(TRectDouble, Top) == 8);
  static_assert(offsetof(TRectDouble, Right) == 16 && offsetof(TRectDouble, Bottom) == 24);
  static_assert(offsetof(TRectDouble, TopLeft) == 0 && offsetof(TRectDouble, BottomRight) == 16);

  // Each side written by its own name is read back through the corner point, and the other
  // way round.
  TRectDouble r{};
  // Four different values make a swapped side visible, and each of them is exact in binary, so
  // EXPECT_EQ needs no tolerance.
  r.Left = 1.5;
  r.Top = -2.25;
  r.Right = 3e10;
  r.Bottom = 7.0;
  EXPECT_EQ(r.TopLeft.X, 1.5);
  EXPECT_EQ(r.TopLeft.Y, -2.25);
  EXPECT_EQ(r.BottomRight.X, 3e10);
  EXPECT_EQ(r.BottomRight.Y, 7.0);

  // One corner is written as a whole point and the other field by field, Y before X, to show that
  // neither way disturbs the neighbouring sides.
  r.TopLeft = TPointDouble{10.0, 20.0};
  r.BottomRight.Y = -1.0;
  r.BottomRight.X = 0.125;
  EXPECT_EQ(r.Left, 10.0);
  EXPECT_EQ(r.Top, 20.0);
  EXPECT_EQ(r.Right, 0.125);
  EXPECT_EQ(r.Bottom, -1.0);
}

TEST(KytBaseRecords, FieldOrderAndWidths) {
  static_assert(offsetof(TColoredPoint, X) == 0 && offsetof(TColoredPoint, Y) == 8);
  static_assert(offsetof(TColoredPoint, Flag) == 16 && sizeof(TColoredPoint::Flag) == 2);
  // Flag ends at byte 18, but the four-byte Color needs an address divisible by 4, so it starts at
  // 20 with two bytes of padding in between. Code that writes this record as raw bytes depends on
  // that gap.
  static_assert(offsetof(TColoredPoint, Color) == 20 && sizeof(TColor) == 4);
  static_assert(sizeof(TCellPosition4D) == 16 && offsetof(TCellPosition4D, T) == 12);
  static_assert(sizeof(TQuad) == 4 * sizeof(TPoint));
  static_assert(sizeof(TBuf4096) == 4096 && sizeof(TBuf16K) == 16384);
  static_assert(sizeof(TBoolArray::value_type) == 1);
  static_assert(std::is_same_v<TDouble2DArray::value_type, TDoubleArray>);
  static_assert(std::is_same_v<TInt4DArray::value_type::value_type::value_type, TIntArray>);
  static_assert(std::is_same_v<TArrayOfDouble2DArray::value_type, TDouble2DArray>);
  static_assert(std::is_same_v<TStr2DArray::value_type::value_type, String>);
  static_assert(std::is_same_v<TVariantArray::value_type, Variant>);
  // The checks above are done by the compiler, so this body has nothing left to test at run time
  // and simply reports success.
  SUCCEED();
}

TEST(KytBaseRecords, RaggedTwoDimensionalArrayIsAValue) {
  TDouble2DArray a{{1.0, 2.0, 3.0}, {4.0}};
  TDouble2DArray b = a;  // a copy, not a shared reference
  // Growing a row of b must leave a's row at one element. Code that expects a change made through
  // one variable to show in the other would not work with these types.
  b[1].push_back(5.0);
  EXPECT_EQ(a[1].size(), 1u);
  EXPECT_EQ(b[1].size(), 2u);
}

TEST(KytBaseShortText, NameStrHoldsFiftyCharacters) {
  const std::string fifty(50, 'n');
  // The assigned text has 53 characters; the assignment keeps the first 50 and drops "cut" without
  // an error.
  TNameStr n = fifty + "cut";
  EXPECT_EQ(n.Length(), 50u);
  EXPECT_EQ(n.View(), fifty);
  n = "Probe";
  EXPECT_EQ(n.Length(), 5u);
  // Characters count from 1, so n[1] is the first letter.
  EXPECT_EQ(n[1], 'P');
}

// The ordinals matter beyond this test, since text tables are indexed by these enumerators. A new
// enumerator placed before the last one raises the ordinal of those behind it and makes its case
// here fail.
TEST(KytBaseEnums, OrdinalsRunFromZeroInDeclaredOrder) {
  struct Case {
    const char* name;
    int ordinal;
    int expected;
  };
  const Case cases[] = {
      {"skRing", skRing, 3},
      {"bfTile", bfTile, 2},
      {"bbFaces", bbFaces, 2},
      {"csSystem", csSystem, 1},
      {"dsBoth", dsBoth, 3},
      {"ftUserText", ftUserText, 4},
      {"sctYR", sctYR, 3},
      {"vaBottom", vaBottom, 2},
      {"ylYYYY", ylYYYY, 2},
      {"doYYMMDD", doYYMMDD, 2},
      {"dtAllTicks", dtAllTicks, 3},
      {"ssBox", ssBox, 1},
      {"fsEngraved", fsEngraved, 5},
      {"dmUserDef", dmUserDef, 5},
      {"tfAMPM", tfAMPM, 2},
      {"dirRightward", dirRightward, 3},
      {"orHoriz", orHoriz, 1},
      {"apRows", apRows, 1},
      {"eopStdDev", eopStdDev, 4},
      {"atZAxis", atZAxis, 2},
      {"dimT", dimT, 3},
      {"tsUndefined", tsUndefined, 2},
      {"chBox", chBox, 5},
      {"tlamBoth", tlamBoth, 3},
      {"tlShadow", tlShadow, 4},
      {"dfNumeric", dfNumeric, 3},
      {"csvTab", csvTab, 5},
      {"zpmColZoomRight", zpmColZoomRight, 2},
      {"lgSpanish", lgSpanish, 4},
      {"sctUndefined", sctUndefined, 8},
      {"Bool", TVarKind::Bool, 5},
      {"strg", strg, 6},
      {"msFinished", msFinished, 3},
      {"maZoomPanColors", maZoomPanColors, 18},
      {"zsDrawWin", zsDrawWin, 1},
      {"taCenter", taCenter, 2},
      {"fsStrikeOut", fsStrikeOut, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ordinal, c.expected);
  }
  // One byte each is part of the layout: a record that holds such a field would change its size if
  // the enumeration grew wider.
  static_assert(sizeof(TMouseActMode) == 1 && sizeof(TVarKind) == 1);
}

TEST(KytBaseEvents, InOutParametersReachTheCaller) {
  // Abort is taken by reference, so the handler answers by changing the caller's variable. With a
  // value parameter abort would stay false.
  TOnCheckAbortEvent check = [](TObject*, Boolean& Abort) { Abort = true; };
  Boolean abort = false;
  check(nullptr, abort);
  EXPECT_TRUE(abort);

  TExportTextEvent exportText = [](TObject*, Integer mode, Integer index, String& OutText) {
    // Mode 4 and index 2 give 4 * 10 + 2 = 42. Appending to OutText shows that the handler sees
    // the caller's text "cell" as well as being able to change it.
    OutText += u"#" + IntToStr(mode * 10 + index);
  };
  String text = u"cell";
  exportText(nullptr, 4, 2, text);
  EXPECT_EQ(text, u"cell#42");

  TSelectRectEvent select;
  EXPECT_FALSE(select);  // an empty function is an unassigned handler
}

}  // namespace
}  // namespace kyt
