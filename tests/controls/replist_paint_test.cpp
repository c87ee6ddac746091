// TReportListView drawing: colour bands, selection and highlight colours, check and radio marks
// against masks worked from their line tables, the password mask, shortened texts, the empty
// message, the inter-row indicator and the column widths.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/focus_frame.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::FillCells;
using testing_util::MakeViewOnForm;
using testing_util::SaveViewPicture;
using testing_util::ViewPixels;

class ReportListPaint : public testing_util::ControlsTest {};

// Geometry of a fresh view with the column headers only: columns 64 wide with a 1-pixel line
// (grid column g starts at 65 g), header row 20 high with its line (data rows start at 21),
// data rows 24 high, each followed by the line space of the fixed line option (pitch 25).
TPoint CellCentre(TReportListView& V, Integer GridCol, Integer GridRow) {
  const TRect r = V.CellRect(GridCol, GridRow);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Gives the focus to an edit below the view, so that the pictures that follow are those of a
// view without the focus (no focus frame over its current row).
TEdit* FocusElsewhere(testing_util::TViewOnForm& F) {
  auto* other = new TEdit(F.Form.get());
  other->SetParent(F.Form.get());
  other->SetBounds(0, F.View->Height() + 4, 40, 20);
  other->SetFocus();
  return other;
}

Integer CountColour(const TBitmap& B, const TRect& R, TColor C) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) n += B.GetPixel(x, y) == C ? 1 : 0;
  return n;
}

TEST_F(ReportListPaint, ShadingBandsFollowRowColPattern) {
  auto f = MakeViewOnForm(2, 6);
  TReportListView& v = *f.View;
  const TColor N = 0xFFFFFF, S = 0xF0EFE8;
  struct Case {
    Integer Pattern;
    std::vector<TColor> Rows;  // data rows 1..6
  };
  // Band index q = (data row - 1) div pattern; even q shaded (the first band is shaded).
  const Case cases[] = {{2, {S, S, N, N, S, S}},
                        {1, {S, N, S, N, S, N}},
                        {3, {S, S, S, N, N, N}},
                        {0, {N, N, N, N, N, N}},
                        {-1, {N, N, N, N, N, N}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Pattern);
    v.SetRowColPattern(k.Pattern);
    const TBitmap& px = ViewPixels(v);
    for (Integer d = 1; d <= 6; ++d) {
      const TPoint p = CellCentre(v, 1, d);
      EXPECT_EQ(px.GetPixel(p.X, p.Y), k.Rows[static_cast<std::size_t>(d - 1)]) << "row " << d;
    }
  }
}

TEST_F(ReportListPaint, SelectionHighlightAndDisabledColours) {
  auto f = MakeViewOnForm(2, 6);
  TReportListView& v = *f.View;
  v.SetRowColPattern(0);
  v.SetColorSelectedCol(0x00AA00);
  v.SetColorSelectedBoth(0x0000AA);
  v.SetRowSelectMode(2);
  v.SetSelectedRows({1, 2, 3, 5});
  v.SetHighLightRow(2);
  v.SetRowEnabled(3, false);
  v.SetColumnSelected(2, true);
  struct Probe {
    const char* Name;
    Integer GridCol, Row;
    TColor Want;
  };
  const Probe probes[] = {
      {"selected row", 0, 1, 0x94BAED},
      {"selected row that is the highlight row", 0, 2, 0xCC9966},
      {"highlight wins over a selected column", 1, 2, 0xCC9966},
      {"disabled selected row", 0, 3, 0xF0F0F0},
      {"disabled row in a selected column", 1, 3, 0xF0F0F0},
      {"selected column", 1, 4, 0x00AA00},
      {"plain cell", 0, 4, 0xFFFFFF},
      {"selected row and column", 1, 5, 0x0000AA},
  };
  const TBitmap& px = ViewPixels(v);
  for (const Probe& p : probes) {
    const TPoint c = CellCentre(v, p.GridCol, p.Row);
    EXPECT_EQ(px.GetPixel(c.X, c.Y), p.Want) << p.Name;
  }
  v.SetHighLightRow(0);
  v.SetHighLightColumn(1);
  const TPoint c = CellCentre(v, 0, 6);
  EXPECT_EQ(ViewPixels(v).GetPixel(c.X, c.Y), TColor(0xCC9966)) << "highlight column";
  SaveViewPicture(*f.Form, "replist_selection");
}

TEST_F(ReportListPaint, FixedFirstColumnAndBoldHighlight) {
  auto f = MakeViewOnForm(2, 3);
  FocusElsewhere(f);
  TReportListView& v = *f.View;
  v.SetRowColPattern(0);
  FillCells(v, {{u"fix", u"Bold"}, {u"", u""}, {u"", u""}});
  v.SetFixedFirstColumn(true);
  v.SetHighLightRow(1);
  v.SetHighLightBold(true);
  const TBitmap& px = ViewPixels(v);
  // A data cell of the fixed column: ColorColumnHd behind a raised edge. The lines leave out
  // their end points: white (L, B-1)-(L, T)-(R, T) covers x = L, y = T+1..B-1 and y = T,
  // x = L..R-1; grey (L+1, B-1)-(R-1, B-1)-(R-1, T) covers y = B-1, x = L+1..R-2 and x = R-1,
  // y = T+1..B-1.
  const TRect r = v.CellRect(0, 2);
  const TColor face = ColorToRGB(clBtnFace), white = 0xFFFFFF, grey = 0x808080;
  EXPECT_EQ(px.GetPixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), face);
  EXPECT_EQ(px.GetPixel(r.Left, r.Top + 5), white);
  EXPECT_EQ(px.GetPixel(r.Left + 5, r.Top), white);
  EXPECT_EQ(px.GetPixel(r.Right - 1, r.Top), white);
  EXPECT_EQ(px.GetPixel(r.Left + 5, r.Bottom - 1), grey);
  EXPECT_EQ(px.GetPixel(r.Right - 1, r.Top + 5), grey);
  EXPECT_EQ(px.GetPixel(r.Left + 1, r.Top + 5), face);
  // The highlight row in bold: "Bold" drawn in fsBold, ColorHighText on ColorHigh.
  const TRect cell = v.CellRect(1, 1);
  const TRect text{cell.Left + 4, cell.Top + 2, cell.Right - 6, cell.Bottom};
  TBitmap want(v.Width(), v.Height());
  TCanvas& c = want.Canvas();
  c.Font().Assign(&v.Font());
  c.Font().SetStyle(TFontStyles{fsBold});
  c.Font().SetColor(0xFFFFFF);
  c.Brush().SetColor(0xCC9966);
  c.TextRect(text, text.Left, cell.Top + 1, u"Bold");
  Integer diff = 0;
  for (Integer y = text.Top; y < text.Bottom; ++y)
    for (Integer x = text.Left; x < text.Right; ++x)
      diff += ViewPixels(v).GetPixel(x, y) != want.GetPixel(x, y) ? 1 : 0;
  EXPECT_EQ(diff, 0);
  SaveViewPicture(*f.Form, "replist_fixed_bold");
}

TEST_F(ReportListPaint, DisabledControlKeepsSelectionBackgroundsAndGreysTexts) {
  auto f = MakeViewOnForm(2, 3);
  TReportListView& v = *f.View;
  v.Font().SetQuality(fqNonAntialiased);
  v.SetRowColPattern(0);
  FillCells(v, {{u"WWWW", u"MMMM"}, {u"WWWW", u""}});
  v.SelectRow(1);
  const TRect text1 = v.CellRect(0, 1), text2 = v.CellRect(0, 2);
  EXPECT_GT(CountColour(ViewPixels(v), text1, 0x800000), 0) << "selected row text";
  v.SetEnabled(false);
  const TBitmap& px = ViewPixels(v);
  const TColor inactive = ColorToRGB(clInactiveCaption);
  const TPoint c = CellCentre(v, 1, 1);
  EXPECT_EQ(px.GetPixel(c.X + 25, c.Y), TColor(0x94BAED)) << "selection background kept";
  EXPECT_EQ(CountColour(px, text1, 0x800000), 0);
  EXPECT_GT(CountColour(px, text1, inactive), 0);
  EXPECT_GT(CountColour(px, text2, inactive), 0);
  EXPECT_EQ(CountColour(px, text2, 0x002000), 0);
  // The column headers take the disabled colours: ColorDisabledBkgd behind ColorDisabledText.
  const TRect head = v.CellRect(0, 0);
  EXPECT_EQ(px.GetPixel(head.Right - 10, 10), TColor(0xF0F0F0));
  EXPECT_GT(
      CountColour(px, {head.Left + 4, head.Top + 2, head.Right - 6, head.Bottom - 1}, 0xC0C0C0), 0);
  SaveViewPicture(*f.Form, "replist_disabled");
}

// The marks of checked cells against the pixels of their line tables, worked by hand with
// lines that leave out their end point (offsets from the cell's top-left corner):
// - box tick, k = 0..2: (6,8+k)-(9,11+k) covers (6,8+k) (7,9+k) (8,10+k); (8,10+k)-(13,5+k)
//   covers (8,10+k) (9,9+k) (10,8+k) (11,7+k) (12,6+k); the box is the rectangle 4..14 in
//   clBtnShadow;
// - radio dot: row 7 x 8..10; rows 8..10 x 7..11; row 11 x 8..10.
std::vector<TPoint> BoxMark() {
  std::vector<TPoint> v;
  for (Integer k = 0; k < 3; ++k) {
    for (Integer i = 0; i < 3; ++i) v.push_back({6 + i, 8 + k + i});
    for (Integer i = 0; i < 5; ++i) v.push_back({8 + i, 10 + k - i});
  }
  return v;
}
std::vector<TPoint> RadioMark() {
  std::vector<TPoint> v;
  for (Integer x = 8; x <= 10; ++x) v.push_back({x, 7});
  for (Integer y = 8; y <= 10; ++y)
    for (Integer x = 7; x <= 11; ++x) v.push_back({x, y});
  for (Integer x = 8; x <= 10; ++x) v.push_back({x, 11});
  return v;
}
bool Contains(const std::vector<TPoint>& v, Integer x, Integer y) {
  return std::any_of(v.begin(), v.end(), [&](const TPoint& p) { return p.X == x && p.Y == y; });
}

TEST_F(ReportListPaint, CheckAndRadioMarksMatchTheirLineTables) {
  auto f = MakeViewOnForm(2, 3);
  FocusElsewhere(f);
  TReportListView& v = *f.View;
  v.SetRowColPattern(0);
  v.SetColumnCheckMode(1, cmBox);
  v.SetColumnCheckMode(2, cmRadio);
  v.SetElemChecked(1, 1, true);  // stored "X"
  v.SetElemChecked(2, 1, true);
  const TColor bg = 0xFFFFFF, ink = 0x002000, box = ColorToRGB(clBtnShadow);
  const TBitmap& px = ViewPixels(v);
  const TRect b = v.CellRect(0, 1), r = v.CellRect(1, 1);
  const std::vector<TPoint> tick = BoxMark(), dot = RadioMark();
  for (Integer y = 0; y < 16; ++y) {
    for (Integer x = 0; x < 16; ++x) {
      TColor want = bg;
      if (Contains(tick, x, y))
        want = ink;
      else if ((x == 4 || x == 14) && y >= 4 && y <= 14)
        want = box;
      else if ((y == 4 || y == 14) && x >= 4 && x <= 14)
        want = box;
      EXPECT_EQ(px.GetPixel(b.Left + x, b.Top + y), want) << "box " << x << "," << y;
      if (Contains(dot, x, y))
        EXPECT_EQ(px.GetPixel(r.Left + x, r.Top + y), ink) << "dot " << x << "," << y;
    }
  }
  // Inside the circle but off the dot: background.
  for (const TPoint p : {TPoint{6, 9}, TPoint{12, 9}, TPoint{9, 6}, TPoint{9, 12}})
    EXPECT_EQ(px.GetPixel(r.Left + p.X, r.Top + p.Y), bg) << p.X << "," << p.Y;
  // An unchecked radio cell: the circle without the dot.
  v.SetElem(2, 2, u"");
  const TRect r2 = v.CellRect(1, 2);
  for (const TPoint& p : dot)
    EXPECT_NE(ViewPixels(v).GetPixel(r2.Left + p.X, r2.Top + p.Y), ink) << p.X << "," << p.Y;
  // ShowEmptyCheckBoxes false: a cell holding only its mark shows its background only.
  v.SetShowEmptyCheckBoxes(false);
  EXPECT_EQ(CountColour(ViewPixels(v), {b.Left, b.Top, b.Left + 16, b.Top + 16}, bg), 256);
  // Read-only marks: no box, the tick stays.
  v.SetShowEmptyCheckBoxes(true);
  v.SetCheckMarksReadOnly(true);
  EXPECT_EQ(ViewPixels(v).GetPixel(b.Left + 4, b.Top + 9), bg);
  EXPECT_EQ(ViewPixels(v).GetPixel(b.Left + 7, b.Top + 9), ink);
}

// Renders Text the way a plain cell draws it (background, then the text clipped to the text
// rectangle at the given x) and compares the text rectangle with the view's pixels.
void ExpectCellText(TReportListView& V, Integer GridCol, Integer GridRow, const String& Text,
                    TAlignment Align, TColor Background) {
  const TRect cell = V.CellRect(GridCol, GridRow);
  const TRect text{cell.Left + 4, cell.Top + 2, cell.Right - 6, cell.Bottom};
  TBitmap want(V.Width(), V.Height());
  TCanvas& c = want.Canvas();
  c.Font().Assign(&V.Font());
  c.Font().SetColor(0x002000);
  c.Brush().SetColor(Background);
  const Integer tw = c.TextWidth(Text);
  const Integer x = Align == taRightJustify ? text.Right - tw
                    : Align == taCenter     ? (text.Left + text.Right) / 2 - tw / 2
                                            : text.Left;
  c.TextRect(text, x, cell.Top + 1, Text);
  const TBitmap& got = ViewPixels(V);
  Integer diff = 0;
  for (Integer y = text.Top; y < text.Bottom; ++y)
    for (Integer xx = text.Left; xx < text.Right; ++xx)
      diff += got.GetPixel(xx, y) != want.GetPixel(xx, y) ? 1 : 0;
  EXPECT_EQ(diff, 0) << StringToUtf8(Text);
}

TEST_F(ReportListPaint, LongTextsAreShortenedByTheirMeasuredWidth) {
  auto f = MakeViewOnForm(3, 2);
  FocusElsewhere(f);
  TReportListView& v = *f.View;
  v.SetRowColPattern(0);
  const String longText = u"abcdefghijABCDEFGHIJabcdefghijABCDEFGHIJ";  // 40 characters
  FillCells(v, {{longText, longText, u"short"}});
  v.SetColumnAlignment(2, taRightJustify);
  v.SetColumnAlignment(3, taCenter);
  v.SetColWidths(1, 60);
  v.SetColWidths(2, 60);
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  // tw: width of the text without its first character; avail = 60 + 1 - 4 - 6 = 51;
  // w = Round(40 * 51 / tw - 4): left keeps the first w characters, right the first one and
  // the last w.
  const Integer tw = probe.Canvas().TextWidth(longText.substr(1));
  ASSERT_GT(tw, 51);
  const auto w = static_cast<std::size_t>(
      std::max(1.0, std::nearbyint(40.0 * 51.0 / static_cast<double>(tw) - 4.0)));
  const String left = longText.substr(0, w) + u"...";
  const String right = longText.substr(0, 1) + u"..." + longText.substr(40 - w);
  ExpectCellText(v, 0, 1, left, taLeftJustify, 0xFFFFFF);
  ExpectCellText(v, 1, 1, right, taRightJustify, 0xFFFFFF);
  ExpectCellText(v, 2, 1, u"short", taCenter, 0xFFFFFF);
  // A password column shows six asterisks whatever it holds.
  v.SetColumnIsPwd(3, true);
  ExpectCellText(v, 2, 1, u"******", taCenter, 0xFFFFFF);
  ExpectCellText(v, 2, 2, u"******", taCenter, 0xFFFFFF);
}

TEST_F(ReportListPaint, ColumnOrderDecidesWhatEachGridColumnShows) {
  auto f = MakeViewOnForm(3, 1);
  FocusElsewhere(f);
  TReportListView& v = *f.View;
  v.SetRowColPattern(0);
  FillCells(v, {{u"one", u"two", u"three"}});
  v.SetColumnAlignment(3, taRightJustify);
  ASSERT_TRUE(v.SetColumnOrder({3, 1, 2}));
  v.Repaint();  // the order itself does not repaint
  // Grid column 0 shows data column 3 with its alignment, 1 shows column 1, 2 column 2.
  ExpectCellText(v, 0, 1, u"three", taRightJustify, 0xFFFFFF);
  ExpectCellText(v, 1, 1, u"one", taLeftJustify, 0xFFFFFF);
  ExpectCellText(v, 2, 1, u"two", taLeftJustify, 0xFFFFFF);
}

TEST_F(ReportListPaint, EmptyMessageLinesAreCentredInTheEmptyArea) {
  auto f = MakeViewOnForm(2, 0, 300, 200);
  TReportListView& v = *f.View;
  v.Font().SetQuality(fqNonAntialiased);
  const TColor red = 0x0000FF;
  v.SetColorEmptyMsg(red);
  v.SetEmptyMessage(u"No rows|to show yet");
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  // hh = 20 (the header row); th = height of the whole message; y0 = hh - 2 th; line i at
  // x = (300 - tw_i) div 2, y = (y0 - 2) + (200 - y0) div 2 + (i - 1) th.
  const Integer th = probe.Canvas().TextHeight(u"No rows|to show yet");
  const Integer y0 = 20 - 2 * th;
  const String lines[] = {u"No rows", u"to show yet"};
  std::vector<TRect> boxes;
  for (Integer i = 0; i < 2; ++i) {
    const Integer tw = probe.Canvas().TextWidth(lines[i]);
    const Integer x = (300 - tw) / 2, y = (y0 - 2) + (200 - y0) / 2 + i * th;
    boxes.push_back({x, y, x + tw, y + th});
  }
  const TBitmap& px = ViewPixels(v);
  for (const TRect& b : boxes) EXPECT_GT(CountColour(px, b, red), 0);
  Integer outside = 0;
  for (Integer y = 0; y < 200; ++y)
    for (Integer x = 0; x < 300; ++x)
      if (px.GetPixel(x, y) == red && std::none_of(boxes.begin(), boxes.end(), [&](const TRect& b) {
            return x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
          }))
        ++outside;
  EXPECT_EQ(outside, 0);
  SaveViewPicture(*f.Form, "replist_empty");
}

TEST_F(ReportListPaint, InterRowIndicator) {
  auto f = MakeViewOnForm(2, 5, 300, 200);
  TReportListView& v = *f.View;
  const TColor red = 0x0000FF;
  // Position NrOfRows + 1: y = hh + (6 - 1) * (24 + 1) = 20 + 125 = 145, below row 5.
  v.SetInterRowIndicatorPos(6);
  EXPECT_EQ(ViewPixels(v).GetPixel(50, 145), red);
  EXPECT_EQ(ViewPixels(v).GetPixel(250, 145), red);
  // Position 2: y = 20 + 25 = 45, the line between rows 1 and 2.
  v.SetInterRowIndicatorPos(2);
  EXPECT_EQ(ViewPixels(v).GetPixel(50, 45), red);
  EXPECT_NE(ViewPixels(v).GetPixel(50, 145), red);
  // Above the top row, or beyond NrOfRows + 1: nothing.
  auto g = MakeViewOnForm(2, 30, 300, 200);
  g.View->SetTopRow(5);
  for (const Integer pos : {3, 32, 0}) {
    g.View->SetInterRowIndicatorPos(pos);
    EXPECT_EQ(CountColour(ViewPixels(*g.View), {0, 0, 300, 200}, red), 0) << pos;
  }
}

// The focused view frames its current row across the shown cells, or the first data row while
// the grid's current cell lies in the header (as in a fresh view). Three columns 64 wide with
// their 1-pixel lines (grid column g at 65 g) end at x = 194; the header row is 20 high with
// its line, data rows 24 high at a pitch of 25: data row 1 is the rectangle (0, 21, 194, 45),
// data row 2 (0, 46, 194, 70). Shift+Tab from an edit after the view: the only pixels that
// change are the frame's; Tab on: the picture without the focus again.
TEST_F(ReportListPaint, TheFocusedViewFramesItsCurrentRowOrItsFirstDataRow) {
  using testing_util::ClientPixels;
  using testing_util::FramesMovedWrongly;
  struct Case {
    const char* Name;
    Integer GridRow;  // the grid's current row (0: the header)
    TRect Frame;
  };
  const Case cases[] = {
      {"current cell in the header", 0, {0, 21, 194, 45}},
      {"current row on data row 2", 2, {0, 46, 194, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto f = MakeViewOnForm(3, 4);
    TReportListView& v = *f.View;
    FillCells(v, {{u"one", u"two", u"three"}, {u"four", u"five", u"six"}});
    if (c.GridRow > 0) v.SetRow(c.GridRow);
    ASSERT_EQ(v.Row(), c.GridRow);
    TEdit* other = FocusElsewhere(f);
    const testing_util::TPixels plain = ClientPixels(v);
    Desk().PressKey(VK_TAB, {ssShift});
    ASSERT_TRUE(v.Focused());
    const testing_util::TPixels focused = ClientPixels(v);
    SaveViewPicture(*f.Form, c.GridRow == 0 ? "replist_focus_first_row" : "replist_focus_row2");
    EXPECT_EQ(FramesMovedWrongly(plain, focused, {0, 0, 300, 200}, {c.Frame}), 0);
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(other->Focused());
    EXPECT_EQ(ClientPixels(v).Px, plain.Px);
  }
}

TEST_F(ReportListPaint, ColumnWidthsFromTheMeasuredCells) {
  auto f = MakeViewOnForm(3, 2, 300, 200);
  TReportListView& v = *f.View;
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  // Empty cells, header excluded: 0 + 10; Addon -8 gives 2, kept at 4.
  v.AutoColWidth(1, false, 0);
  EXPECT_EQ(v.ColWidths(1), 10);
  v.AutoColWidth(1, false, -8);
  EXPECT_EQ(v.ColWidths(1), 4);
  FillCells(v, {{u"ab", u"x"}, {u"abcdef", u""}});
  v.SetHeader(1, TNameStrType("A rather long header"));
  v.AutoColWidth(1, false, 0);
  EXPECT_EQ(v.ColWidths(1), probe.Canvas().TextWidth(u"abcdef") + 10);
  v.AutoColWidth(1, true, 5);
  EXPECT_EQ(v.ColWidths(1), probe.Canvas().TextWidth(u"A rather long header") + 10 + 5);
  v.AutoColWidth(1, true, 5, 40);
  EXPECT_EQ(v.ColWidths(1), 40);
  // A check column counts its box (16) and the stored mark.
  v.SetColumnCheckMode(2, cmBox);
  v.AutoColWidth(2, false, 0);
  EXPECT_EQ(v.ColWidths(2), probe.Canvas().TextWidth(u" x") + 16 + 10);
  // The sorted column's header has room for its arrow (13).
  v.Sort(1, -1, true);
  v.AutoColWidth(1, true, 0);
  EXPECT_EQ(v.ColWidths(1), probe.Canvas().TextWidth(u"A rather long header") + 13 + 10);
  // Expanding: what the others leave of the client width, at least 16.
  v.SetColWidths(1, 100);
  v.SetColWidths(2, 120);
  v.ExpandColWidth(3, 20);
  EXPECT_EQ(v.ColWidths(3), 300 - 20 - 220);
  v.SetColWidths(2, 250);
  v.ExpandColWidth(3, 0);
  EXPECT_EQ(v.ColWidths(3), 16);
  // Everything at once: columns 1 and 2 by their texts, 3 takes the rest.
  v.FitAllColWidths(3, false, 0, 1000, 0);
  EXPECT_EQ(v.ColWidths(1), probe.Canvas().TextWidth(u"abcdef") + 10);
  EXPECT_EQ(v.ColWidths(3), 300 - v.ColWidths(1) - v.ColWidths(2));
}

// Compares the text rectangle of a left-aligned column header (without the edge line at its
// bottom) with Name drawn there in the header colours.
void ExpectHeaderText(TReportListView& V, Integer GridCol, const String& Name) {
  const TRect cell = V.CellRect(GridCol, 0);
  const TRect text{cell.Left + 4, cell.Top + 2, cell.Right - 6, cell.Bottom - 1};
  TBitmap want(V.Width(), V.Height());
  TCanvas& c = want.Canvas();
  c.Font().Assign(&V.Font());
  c.Font().SetColor(0);
  c.Brush().SetColor(clBtnFace);
  c.TextRect(text, text.Left, cell.Top + 2, Name);
  const TBitmap& got = ViewPixels(V);
  Integer diff = 0;
  for (Integer y = text.Top; y < text.Bottom; ++y)
    for (Integer x = text.Left; x < text.Right; ++x)
      diff += got.GetPixel(x, y) != want.GetPixel(x, y) ? 1 : 0;
  EXPECT_EQ(diff, 0) << StringToUtf8(Name);
}

TEST_F(ReportListPaint, DefaultListStartsWithItsFirstColumn) {
  // A default list (5 columns of 64 pixels, 325 with their lines) in a view 300 wide: the
  // columns do not all fit, but the unscrolled view starts with column 1, "C-1", at x = 0.
  TForm form(nullptr);
  form.SetBounds(100, 100, 340, 260);
  auto* v = new TReportListView(&form);  // owned by the form
  v->SetBorderStyle(bsNone);
  v->SetScrollBars(ssNone);
  v->SetBounds(0, 0, 300, 220);
  v->SetParent(&form);
  form.Show();
  Application().ProcessMessages();
  EXPECT_EQ(v->LeftCol(), 1);
  EXPECT_EQ(v->TCustomGrid::LeftCol(), 0);
  EXPECT_EQ(v->CellRect(0, 0).Left, 0);
  EXPECT_EQ(v->MouseCell(30, 10).X, 1);
  ExpectHeaderText(*v, 0, u"C-1");
  ExpectHeaderText(*v, 1, u"C-2");
  SaveViewPicture(form, "replist_default");
  // Fixing the first column and letting it go again keeps column 1 in view; a view scrolled
  // sideways stays where it was.
  v->SetFixedFirstColumn(true);
  EXPECT_EQ(v->TCustomGrid::LeftCol(), 1);
  v->SetFixedFirstColumn(false);
  EXPECT_EQ(v->TCustomGrid::LeftCol(), 0);
  ExpectHeaderText(*v, 0, u"C-1");
  // (8 columns, so that grid column 2 stays a valid left column with and without the fixed
  // one: 65 + 3 * 65 and 4 * 65 of the last columns fit into 300.)
  v->SetNrCols(8);
  v->SetFixedFirstColumn(true);
  v->SetLeftCol(3);
  ASSERT_EQ(v->TCustomGrid::LeftCol(), 2);
  v->SetFixedFirstColumn(false);
  EXPECT_EQ(v->LeftCol(), 3);
}

TEST_F(ReportListPaint, HeaderNamesAreShortenedAndTheSortedOneGetsItsArrow) {
  auto f = MakeViewOnForm(2, 2);
  TReportListView& v = *f.View;
  const String longName = u"A very long column name";  // 23 characters
  v.SetHeader(1, TNameStrType(StringToAnsi(longName)));
  v.SetHeader(2, TNameStrType("Name"));
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  // Column 1 (64 wide, not sorted): avail = 64 + 1 - 4 - 6 = 55 against tw of the whole name;
  // w = Round(23 * 55 / tw - 3) characters and "...".
  const Integer tw = probe.Canvas().TextWidth(longName);
  ASSERT_GT(tw, 55);
  const auto w = static_cast<std::size_t>(
      std::max(1.0, std::nearbyint(23.0 * 55.0 / static_cast<double>(tw) - 3.0)));
  ExpectHeaderText(v, 0, longName.substr(0, w) + u"...");
  // Column 2 sorted ascending: arrow at x = L + 4 + min(tw + 10, 64 - 12), y = T + 2 + h div 2
  // (h the name's height); lines leave out their end points: grey (x-4, y+3)-(x, y-3), white
  // (x, y-3)-(x+4, y+3)-(x-4, y+3). Descending: white (x+4, y-3)-(x, y+3), grey (x, y+3)-
  // (x-4, y-3)-(x+4, y-3).
  const TRect cell = v.CellRect(1, 0);
  const Integer x = cell.Left + 4 + std::min(probe.Canvas().TextWidth(u"Name") + 10, 64 - 12);
  const Integer y = cell.Top + 2 + probe.Canvas().TextHeight(u"Name") / 2;
  const TColor white = 0xFFFFFF, grey = 0x808080;
  struct Probe {
    Integer Dx, Dy;
    TColor Colour;
  };
  v.Sort(2, -1, true);
  for (const Probe& p : {Probe{-4, 3, grey}, Probe{0, -3, white}, Probe{0, 3, white},
                         Probe{3, 3, white}, Probe{4, 3, white}, Probe{2, 0, white}}) {
    EXPECT_EQ(ViewPixels(v).GetPixel(x + p.Dx, y + p.Dy), p.Colour)
        << "ascending " << p.Dx << "," << p.Dy;
  }
  v.Sort(2, -1, false);
  for (const Probe& p : {Probe{4, -3, white}, Probe{0, 3, grey}, Probe{-4, -3, grey},
                         Probe{0, -3, grey}, Probe{-2, 0, grey}}) {
    EXPECT_EQ(ViewPixels(v).GetPixel(x + p.Dx, y + p.Dy), p.Colour)
        << "descending " << p.Dx << "," << p.Dy;
  }
  SaveViewPicture(*f.Form, "replist_header_arrow");
}

TEST_F(ReportListPaint, CommonHeaderSpansTheVisibleColumns) {
  auto f = MakeViewOnForm(2, 2);
  TReportListView& v = *f.View;
  v.SetCommonHeaderVisible(true);
  v.SetCommonHeaderHeight(40);
  v.SetCommonHeader(u"Top line\nsecond");
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  // RE = right edge of the last visible column: 2 columns of 64 with their lines, 129. h = the
  // height of the whole header text; line i at y = 2 + (i - 1) h, the first clipped to
  // (0, 0, RE, 40), the second to the band 2 + h .. 2 + 2 h; x by the alignment (tw of the
  // line): left 4, right RE - tw - 6, centre RE div 2 - tw div 2.
  const Integer RE = 129, B = 40;
  const Integer h = probe.Canvas().TextHeight(u"Top line\nsecond");
  const String lines[] = {u"Top line", u"second"};
  for (const TAlignment align : {taLeftJustify, taRightJustify, taCenter}) {
    SCOPED_TRACE(static_cast<int>(align));
    v.SetCommonHeaderAlignment(align);
    TBitmap want(v.Width(), v.Height());
    TCanvas& c = want.Canvas();
    c.Font().Assign(&v.Font());
    c.Font().SetColor(0);
    c.Brush().SetColor(clBtnFace);
    c.FillRect({0, 0, RE, B});
    for (Integer i = 1; i <= 2; ++i) {
      const String& line = lines[i - 1];
      const Integer tw = c.TextWidth(line);
      const Integer x = align == taLeftJustify    ? 4
                        : align == taRightJustify ? RE - tw - 6
                                                  : RE / 2 - tw / 2;
      const TRect clip =
          i == 1 ? TRect{0, 0, RE, B} : TRect{0, std::min(2 + h, B), RE, std::min(2 + 2 * h, B)};
      c.TextRect(clip, x, 2 + (i - 1) * h, line);
    }
    const TBitmap& got = ViewPixels(v);
    Integer diff = 0;
    for (Integer y = 1; y < B - 1; ++y)
      for (Integer x = 1; x < RE - 1; ++x) diff += got.GetPixel(x, y) != want.GetPixel(x, y);
    EXPECT_EQ(diff, 0);
    // The edge: white along the top, grey inside the right end, black at RE.
    EXPECT_EQ(got.GetPixel(60, 0), TColor(0xFFFFFF));
    EXPECT_EQ(got.GetPixel(0, 20), TColor(0xFFFFFF));
    EXPECT_EQ(got.GetPixel(60, B - 1), TColor(0x808080));
    EXPECT_EQ(got.GetPixel(RE - 1, 20), TColor(0x808080));
    EXPECT_EQ(got.GetPixel(RE, 20), TColor(0));
  }
  SaveViewPicture(*f.Form, "replist_common_header");
}

TEST_F(ReportListPaint, Showcase) {
  auto f = MakeViewOnForm(4, 8, 420, 260);
  TReportListView& v = *f.View;
  v.SetCommonHeaderVisible(true);
  v.SetCommonHeader(u"Samples of the week\nsecond line");
  v.SetCommonHeaderHeight(36);
  v.SetColumnHeadersHeight(34);
  v.SetHeader(1, TNameStrType("Name"));
  v.SetHeader(2, TNameStrType("Done\nflag"));
  v.SetHeader(3, TNameStrType("Pick"));
  v.SetHeader(4, TNameStrType("Secret"));
  v.SetColumnCheckMode(2, cmBox);
  v.SetColumnCheckMode(3, cmRadio);
  v.SetColumnIsPwd(4, true);
  v.SetColumnAlignment(1, taLeftJustify);
  v.SetRowColPattern(2);
  v.SetRowSelectMode(2);
  FillCells(v, {{u"alpha", u"first", u"a", u"pw"},
                {u"beta", u"second", u"b", u"pw"},
                {u"gamma with a very long name indeed", u"third", u"c", u""},
                {u"delta", u"", u"", u""},
                {u"epsilon", u"x", u"y", u"z"}});
  v.SetElemChecked(2, 1, true);
  v.SetElemChecked(2, 3, true);
  v.SetElemChecked(3, 2, true);
  v.Sort(1, -1, false);
  v.SetSelectedRows({2, 3});
  v.SetHighLightRow(5);
  v.SetRowEnabled(4, false);
  v.SetInterRowIndicatorPos(7);
  v.SetColWidths(1, 120);
  SaveViewPicture(*f.Form, "replist_showcase");
  v.SetFixedFirstColumn(true);
  v.SetCommonHeaderAlignment(taLeftJustify);
  SaveViewPicture(*f.Form, "replist_fixedcol");
  EXPECT_EQ(v.FixedCols(), 1);
  // Scrolled right past the fixed column, a right-aligned column sorted ascending.
  v.SetColWidths(1, 300);
  v.SetHeader(3, TNameStrType("Pick one"));
  v.SetColumnAlignment(3, taRightJustify);
  v.Sort(3, -1, true);
  v.SetLeftCol(3);
  SaveViewPicture(*f.Form, "replist_scrolled");
  EXPECT_EQ(v.LeftCol(), 3);
}

}  // namespace
}  // namespace kyt
