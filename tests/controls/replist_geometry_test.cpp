// Geometry of the report list view and its row editor: header heights, shading bands, the
// shortening of texts, the check marks and sort arrows as line segments, the format strings as
// the row editor reads them, and the editor's layout.
#include "controls/replist/replist_geometry.h"

#include <vector>

#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using detail::TLineSeg;

TEST(RepListGeometry, HeaderHeightsAndBands) {
  EXPECT_EQ(detail::ClampHeaderHeight(200), 127);
  EXPECT_EQ(detail::ClampHeaderHeight(3), 8);
  EXPECT_EQ(detail::ClampHeaderHeight(20), 20);
  struct Case {
    bool Com, Col;
    Integer Row0, Row1;
  };
  // common 30, columns 22, default 18
  const Case cases[] = {
      {true, true, 30, 22}, {true, false, 30, 18}, {false, true, 22, 18}, {false, false, 18, 18}};
  for (const Case& c : cases) {
    Integer h0 = 0, h1 = 0;
    detail::HeaderRowHeights(c.Com, c.Col, 30, 22, 18, h0, h1);
    EXPECT_EQ(h0, c.Row0);
    EXPECT_EQ(h1, c.Row1);
  }
  // RowColPattern 2: data rows 1-2 shaded, 3-4 normal, 5-6 shaded (0-based indexes 0..5)
  std::vector<bool> bands;
  for (Integer i = 0; i < 6; ++i) bands.push_back(detail::RowBandShaded(i, 2));
  EXPECT_EQ(bands, (std::vector<bool>{true, true, false, false, true, true}));
  EXPECT_FALSE(detail::RowBandShaded(0, 0));
  EXPECT_FALSE(detail::RowBandShaded(3, -1));
  EXPECT_TRUE(detail::RowBandShaded(2, 1));
}

TEST(RepListGeometry, ShortenedTexts) {
  struct Case {
    const char* Text;
    Integer Avail, Tw;
    double Minus;
    bool Right;
    const char* Expected;
  };
  // 40 characters measured 280 pixels wide in 100 pixels: 40 * 100 / 280 - 4 = 10.29 -> 10;
  // a header line (minus 3): 11.29 -> 11. 10 characters of 70 in 50: 7.14 - 4 = 3.14 -> 3.
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", 100, 280, 4.0, false, "abcdefghij..."},
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", 100, 280, 4.0, true, "a...456789ABCD"},
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", 100, 280, 3.0, false, "abcdefghijk..."},
      {"0123456789", 50, 70, 4.0, false, "012..."},
      {"0123456789", 70, 70, 4.0, false, "0123456789"},  // fits
      {"0123456789", 5, 70, 4.0, false, "0..."},         // at least one character
      {"0123456789", -20, 70, 4.0, true, "0...9"},
      {"x", 0, 0, 4.0, false, "x"},                   // nothing measured
      {"0123456789", 55, 70, 4.0, false, "0123..."},  // 7.857 - 4 = 3.857 -> 4
      {"01234567", 35, 56, 4.0, false, "0..."},       // 5 - 4 = 1
      {"0123456789ab", 15, 40, 4.0, false, "0..."},   // 4.5 - 4 = 0.5 -> 0 (to even) -> 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(
        StringToUtf8(detail::ShortenedText(Utf8ToString(c.Text), c.Avail, c.Tw, c.Minus, c.Right)),
        c.Expected);
  }
}

TEST(RepListGeometry, MarksAndArrows) {
  EXPECT_EQ(detail::CheckMarkLines(cmRadio, 10, 20), (std::vector<TLineSeg>{{18, 27, 21, 27},
                                                                            {17, 28, 22, 28},
                                                                            {17, 29, 22, 29},
                                                                            {17, 30, 22, 30},
                                                                            {18, 31, 21, 31}}));
  EXPECT_EQ(detail::CheckMarkLines(cmBox, 0, 0), (std::vector<TLineSeg>{{6, 8, 9, 11},
                                                                        {8, 10, 13, 5},
                                                                        {6, 9, 9, 12},
                                                                        {8, 11, 13, 6},
                                                                        {6, 10, 9, 13},
                                                                        {8, 12, 13, 7}}));
  EXPECT_TRUE(detail::CheckMarkLines(cmNone, 0, 0).empty());
  EXPECT_EQ(detail::SortArrowLines(true, 50, 10),
            (std::vector<TLineSeg>{
                {46, 13, 50, 7, false}, {50, 7, 54, 13, true}, {54, 13, 46, 13, true}}));
  EXPECT_EQ(detail::SortArrowLines(false, 50, 10),
            (std::vector<TLineSeg>{
                {54, 7, 50, 13, true}, {50, 13, 46, 7, false}, {46, 7, 54, 7, false}}));
}

TEST(RepListGeometry, EditorFormats) {
  struct Case {
    const char* Format;
    char Kind;
    bool ReadOnly;
    Integer Width;
    const char* Default;
    Integer DropDown;
    const char* DateFormat;
  };
  const Case cases[] = {
      {"[#s][150]abc", 's', true, 150, "abc", 0, ""},
      {"[l:5][120]red|green|blue", 'l', false, 120, "red|green|blue", 5, ""},
      {"[c:12]a|b", 'c', false, 200, "a|b", 12, ""},
      {"abc", 's', false, 200, "abc", 0, ""},
      {"[ddd.MM.yyyy][100]", 'd', false, 100, "", 0, "dd.MM.yyyy"},
      {"[i][0]rix3", 'i', false, 200, "rix3", 0, ""},
      {"[f][ 80 ]", 'f', false, 80, "", 0, ""},
      {"[e]", 'e', false, 200, "", 0, ""},
      {"[h][-5]x", 'h', false, 200, "x", 0, ""},
      {"a]b[c", 's', false, 200, "b[c", 0, ""},  // "[" after "]": type s, then no width group
      {"[]x", '\0', false, 200, "x", 0, ""},
      {"", 's', false, 200, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    const detail::TEditorFormat f = detail::ParseEditorFormat(Utf8ToString(c.Format));
    EXPECT_EQ(f.Kind, static_cast<Char>(c.Kind));
    EXPECT_EQ(f.ReadOnly, c.ReadOnly);
    EXPECT_EQ(f.Width, c.Width);
    EXPECT_EQ(StringToUtf8(f.Default), c.Default);
    EXPECT_EQ(f.DropDownCount, c.DropDown);
    EXPECT_EQ(StringToUtf8(f.DateFormat), c.DateFormat);
  }
}

TEST(RepListGeometry, RowEditorLayout) {
  // Own form: LW 60, MW 150, OFF 45.
  detail::TRowEditorLayout own{60, 150, 45, 0, 0};
  EXPECT_EQ(own.LabelRect(2, 17), Bounds(8, 45 + 25 + 3, 60, 17));
  EXPECT_EQ(own.EditorPos(1), (TPoint{72, 45}));
  EXPECT_EQ(own.OKButton(), Bounds(56, 4, 81, 29));
  EXPECT_EQ(own.CancelButton(), Bounds(141, 4, 81, 29));
  EXPECT_EQ(own.FormWidth(), 238);
  EXPECT_EQ(own.FormHeight(3), 3 * 25 + 45 + 38);
  // Supplied form at offset (10, 20): no OFF.
  detail::TRowEditorLayout inForm{60, 150, 0, 10, 20};
  EXPECT_EQ(inForm.LabelRect(1, 17), Bounds(18, 23, 60, 17));
  EXPECT_EQ(inForm.EditorPos(3), (TPoint{82, 70}));
  EXPECT_EQ(inForm.FormHeight(3), 113);
}

TEST(RepListGeometry, RowEditorButtonsStayOnNarrowForms) {
  // The buttons stand right-aligned over MW + LW (OK at MW + LW - 154, Cancel 85 pixels to its
  // right, the form MW + LW + 28 wide) until OK would come closer than 8 pixels to the left edge
  // (MW + LW < 162): from there on they keep OK at 8 and Cancel at 93 and the form 190 wide.
  const struct {
    Integer LW, MW, OKLeft, CancelLeft, Width;
  } cases[] = {
      {60, 150, 56, 141, 238},  // wide enough: the layout as it stands
      {12, 150, 8, 93, 190},    // MW + LW = 162: the last width that needs no shift
      {11, 150, 8, 93, 190},    // one pixel narrower
      {20, 20, 8, 93, 190},     // narrow editors: OK would start at -114
      {0, 0, 8, 93, 190},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "LW " << k.LW << " MW " << k.MW);
    const detail::TRowEditorLayout own{k.LW, k.MW, 45, 0, 0};
    EXPECT_EQ(own.OKButton(), Bounds(k.OKLeft, 4, 81, 29));
    EXPECT_EQ(own.CancelButton(), Bounds(k.CancelLeft, 4, 81, 29));
    EXPECT_EQ(own.FormWidth(), k.Width);
  }
}

}  // namespace
}  // namespace kyt
