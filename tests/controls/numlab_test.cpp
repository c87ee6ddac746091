// TNumLab: the texts of the display types, the overflow indicator, positions, transparency.
#include <limits>
#include <string>
#include <vector>

#include "controls/KYT_NumLab.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class NumLab : public testing_util::ControlsTest {};

TEST(NumLabText, DisplayTypes) {
  struct Case {
    TDisplay Type;
    Double Value;
    Integer Precision;
    bool Comma, Plus;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {dtFixP, 3.14159, 2, true, false, u"3,14"},
      {dtFixP, 3.14159, 2, true, true, u"+3,14"},
      {dtFixP, 0, 2, false, true, u"0.00"},  // 0 never gets a plus sign
      {dtFixP, -1.5, 1, false, true, u"-1.5"},
      {dtInt, 2.5, 2, false, false, u"2"},  // halves to the even neighbour
      {dtInt, 3.5, 2, false, false, u"4"},
      {dtInt, -2.5, 2, false, false, u"-2"},
      {dtFloat, 1234.5678, 4, false, false, u"1235"},  // 4 significant digits
      {dtFloat, 0.5, 3, true, false, u"0,5"},
      {dtExp, 1234.5, 3, false, false, u"1.23E+003"},
      {dtZeroInt, 42, 5, false, false, u"00042"},
      {dtZeroInt, -42, 5, false, true, u"-00042"},
      {dtHex, 255, 2, true, true, u"000000FF"},  // no comma or plus for hex
      {dtHex, -1, 2, false, false, u"FFFFFFFF"},
      {dtBin, 5, 2, false, true, u"00000000000000000000000000000101"},
      {dtOct, 8, 2, false, true, u"+00000000010"},
      {dtDeg, 12.5, 2, true, false, u"12,50\u00B0"},
      {dtDegMin, 12.5, 1, false, false, u"12\u00B0 30.0'"},
      {dtEEng, 1234.5, 3, false, false, u"1.23k"},
      {dtEEngNoDP, 1234.5, 3, false, false, u"1k23"},
      // 2024-03-05 is day 45356 after 1899-12-30.
      {dtDateTime, 45356.25, 2, true, true, u"Mar-05, 2024"},
      {dtState, 7, 2, true, true, u"undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Type) << " " << c.Value);
    EXPECT_EQ(
        NumLabText(c.Type, c.Value, c.Precision, c.Comma, c.Plus, u"mmm-dd, yyyy", u"undefined"),
        String(c.Expected));
  }
}

// Whole-number texts of values outside the 64-bit range: the value's digits as the fixed form
// writes them (18 significant digits, then zeros; Python's "%.17e" of each value gives the
// same digits: 9.22337203685477581e+18, 1.00000000000000005e+300) or the name of NaN and the
// infinities, never the 64-bit minimum -9223372036854775808 that the rounding gives for them.
TEST(NumLabText, WholeNumbersBeyondSixtyFourBitsKeepTheirSign) {
  const Double kNaN = std::numeric_limits<Double>::quiet_NaN();
  const Double kInf = std::numeric_limits<Double>::infinity();
  const String e300 =
      u"10000000000000000"
      u"5" +
      String(283, u'0');
  struct Case {
    Double Value;
    String Expected;
  };
  const Case cases[] = {
      {1e19, u"10000000000000000000"},
      {9.3e18, u"9300000000000000000"},
      {9223372036854775808.0, u"9223372036854775810"},    // 2^63, one past the largest
      {-9223372036854775808.0, u"-9223372036854775808"},  // -2^63 itself fits
      {-1e19, u"-10000000000000000000"},
      {1e300, e300},
      {-1e300, u"-" + e300},
      {kNaN, u"NAN"},
      {kInf, u"INF"},
      {-kInf, u"-INF"},
  };
  for (const TDisplay type : {dtInt, dtZeroInt}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << int(type) << " " << c.Value);
      EXPECT_EQ(StringToUtf8(NumLabText(type, c.Value, 5, false, false, u"", u"")),
                StringToUtf8(c.Expected));
    }
  }
}

TEST(NumLabGeometry, AreaCodesAndTextPositions) {
  // LeftSpace 35, LabelWidth 80: the field covers x = 36 .. 115.
  EXPECT_EQ(NumLabAreaCode(35, 35, 80), 0);
  EXPECT_EQ(NumLabAreaCode(36, 35, 80), 1);
  EXPECT_EQ(NumLabAreaCode(115, 35, 80), 1);
  EXPECT_EQ(NumLabAreaCode(116, 35, 80), 2);
  // A 10-pixel text in a 160-pixel control.
  struct Case {
    bool Right;
    TAlignment Align;
    Integer Normal, Light;
  };
  const Case cases[] = {
      {false, taLeftJustify, 7, 8},     {false, taRightJustify, 20, 21},  // 35 - 10 - 5
      {false, taCenter, 12, 13},        {true, taLeftJustify, 122, 123},  // 115 + 7
      {true, taRightJustify, 144, 143},                                   // 160 - 10 - 6
      {true, taCenter, 133, 134},  // (160 - 35 - 80 - 10) div 2 + 35 + 80 + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Right << " " << int(c.Align));
    const TNumLabTextPos p = NumLabTextX(c.Right, c.Align, 35, 80, 160, 10);
    EXPECT_EQ(p.Normal, c.Normal);
    EXPECT_EQ(p.Light, c.Light);
  }
  EXPECT_EQ(NumLabValueX(taLeftJustify, 35, 80, 10), 39);
  EXPECT_EQ(NumLabValueX(taRightJustify, 35, 80, 10), 103);
  EXPECT_EQ(NumLabValueX(taCenter, 35, 80, 11), 71);  // 35 + 2 + 69 div 2
}

TEST_F(NumLab, DefaultsAndClamping) {
  TNumLab l;
  EXPECT_EQ(l.Width(), 160);
  EXPECT_EQ(l.Height(), 28);
  EXPECT_EQ(l.DisplayType(), dtFixP);
  EXPECT_EQ(l.OverflowIndicator(), u"*********");
  EXPECT_EQ(l.MouseAreaCode(), 0);
  l.SetPrecision(-1);
  EXPECT_EQ(l.Precision(), 2);
  l.SetPrecision(40);
  EXPECT_EQ(l.Precision(), 15);
  l.SetLeftSpace(500);
  EXPECT_EQ(l.LeftSpace(), 160);
  l.SetLeftSpace(-3);
  EXPECT_EQ(l.LeftSpace(), 160);
}

const TBitmap& Pixels(TNumLab& l) {
  return HeadlessBackend().SurfaceOf(l);
}

Integer Differences(TNumLab& a, TNumLab& b) {
  Integer n = 0;
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = 0; x < a.Width(); ++x)
      n += Pixels(a).GetPixel(x, y) != Pixels(b).GetPixel(x, y);
  return n;
}

TEST_F(NumLab, OverflowIndicatorReplacesTextsThatDoNotFit) {
  TNumLab wide, shown;
  wide.SetValue(123456789012.0);  // "123456789012.00" is far wider than 80 - 6 pixels
  shown.OnBeforeDisplay = [](TObject*, String& t) { t = u"*********"; };
  shown.SetValue(1);
  EXPECT_EQ(Differences(wide, shown), 0);
  // A handler sees every text before the test and may shorten it.
  TNumLab shortened, plain;
  shortened.OnBeforeDisplay = [](TObject*, String& t) { t = u"big"; };
  shortened.SetValue(123456789012.0);
  plain.OnBeforeDisplay = [](TObject*, String& t) { t = u"big"; };
  plain.SetValue(1);
  EXPECT_EQ(Differences(shortened, plain), 0);
  // dtState is never replaced: the indicator does not matter.
  TNumLab a, b;
  for (TNumLab* l : {&a, &b}) {
    l->SetStateText(u"a state text far too long for the field");
    l->SetDisplayType(dtState);
  }
  b.SetOverflowIndicator(u"X");
  EXPECT_EQ(Differences(a, b), 0);
  a.SetDisplayType(dtFixP);
  b.SetDisplayType(dtFixP);
  a.SetValue(123456789012.0);
  b.SetValue(123456789012.0);
  EXPECT_GT(Differences(a, b), 0);
}

TEST_F(NumLab, EmptyLeavesTheFieldInTheOuterColour) {
  TNumLab l;
  l.SetColorOutBakG(clYellow);
  l.SetColorLabBakG(clAqua);
  EXPECT_EQ(Pixels(l).GetPixel(40, 5), clAqua);  // field interior: x 38 .. 113, y 2 .. 24
  l.SetEmpty(true);
  EXPECT_EQ(Pixels(l).GetPixel(40, 5), clYellow);
  EXPECT_EQ(Pixels(l).GetPixel(36, 0), clGray);  // the lowered frame's outer top-left line
}

// On a yellow parent, a transparent label ANDs its picture onto what the parent drew: the
// white outside keeps the parent's yellow, and the field, filled first with ColorLabBakG on
// the parent's surface, keeps that colour (aqua AND aqua), where a plain AND would give lime.
TEST_F(NumLab, TransparentCombinesWithTheParentBackground) {
  TCustomControl parent;
  parent.SetBounds(0, 0, 200, 40);
  parent.SetColor(clYellow);
  TNumLab l;
  l.SetBounds(10, 5, 160, 28);
  l.SetParent(&parent);
  l.SetColorLabBakG(clAqua);
  l.SetColorOutBakG(clFuchsia);
  l.SetTransparent(true);
  Application().ProcessMessages();
  const TBitmap& s = Pixels(l);
  EXPECT_EQ(s.GetPixel(10 + 2, 5 + 2), clYellow);            // outer area, no text there
  EXPECT_EQ(s.GetPixel(10 + 40, 5 + 5), clAqua);             // field interior
  EXPECT_EQ(s.GetPixel(10 + 36, 5 + 0), clGray & clYellow);  // frame line ANDed: 0x008080
  l.SetTransparent(false);
  EXPECT_EQ(s.GetPixel(10 + 2, 5 + 2), clFuchsia);
}

TEST_F(NumLab, MouseAreaCodeAtTheBorders) {
  TForm form;
  form.SetBounds(0, 0, 200, 40);
  TNumLab l;
  l.SetParent(&form);
  form.Show();
  std::vector<Integer> codes;
  l.OnMouseMove = [&](TObject*, TShiftState, Integer, Integer) {
    codes.push_back(l.MouseAreaCode());
  };
  for (Integer x : {35, 36, 115, 116}) Desk().MouseMove(l, x, 10);
  EXPECT_EQ(codes, (std::vector<Integer>{0, 1, 1, 2}));
}

TEST_F(NumLab, AssignCopiesTheListedSettings) {
  TNumLab a, b;
  a.SetValue(7);
  a.SetComma(true);
  a.SetDisplayType(dtInt);
  a.SetLeftText(u"U");
  a.SetDTFormat(u"yyyy");
  b.Assign(&a);
  EXPECT_EQ(b.Value(), 7.0);
  EXPECT_EQ(b.DisplayType(), dtInt);
  EXPECT_EQ(b.LeftText(), u"U");
  EXPECT_FALSE(b.Comma());
  EXPECT_EQ(b.DTFormat(), u"mmm-dd, yyyy");
}

}  // namespace
}  // namespace kyt
